/*
 * Exercises the screen-geometry decisions as pure functions over rectangles, then the window and
 * combo-box helpers on real Qt widgets. Each geometry table pairs inputs with the expected result,
 * and the comments on the cases trace how the numbers arise. The widget tests query
 * QGuiApplication's primary screen and show real windows, so they need a running application with
 * a screen.
 */
#include "Ztutils_win_gui.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <climits>
#include <optional>

namespace {

TEST(ScreenDecisions, FullScreenNeedsTheMonitorsSizeLessOnePixel)
{
    const QRect monitor(0, 0, 1920, 1080);
    struct Case {
        ZtForegroundWindowInfo info;
        bool fullScreen;
    };
    // A frame one pixel short of the monitor in either direction still counts, and two pixels
    // short does not. A frame larger than the monitor counts. The second flag set, or the first
    // flag clear, refuses full screen. A frame equal to a 10x10 monitor is refused while 11x11
    // passes.
    const Case cases[] = {
        {{true, false, QRect(0, 0, 1920, 1080), monitor}, true},
        {{true, false, QRect(0, 0, 1919, 1080), monitor}, true},
        {{true, false, QRect(0, 0, 1920, 1079), monitor}, true},
        {{true, false, QRect(0, 0, 1918, 1080), monitor}, false},
        {{true, false, QRect(0, 0, 1920, 1078), monitor}, false},
        {{true, false, QRect(-500, 300, 2500, 1200), monitor}, true},
        {{true, true, QRect(0, 0, 1920, 1080), monitor}, false},
        {{false, false, QRect(0, 0, 1920, 1080), monitor}, false},
        {{true, false, QRect(0, 0, 10, 10), QRect(0, 0, 10, 10)}, false},
        {{true, false, QRect(0, 0, 11, 11), QRect(0, 0, 11, 11)}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZtIsFullScreenDecision(c.info), c.fullScreen) << c.info.frame.width() << "x" << c.info.frame.height();
}

TEST(ScreenDecisions, KeepOnDesktopAllowsTwentyPixelsOfSlack)
{
    const QRect desktop(0, 0, 1000, 800);
    // The slack is 20 pixels. At x 721 the right edge is 1021, which is 21 past 1000, so the form
    // moves to 700. At x 720 it is only 20 past and stays. A form wider than 1020 is shrunk to
    // 1000 and placed at x 0. Coordinates near INT_MAX must not overflow, and end at the bottom
    // right.
    const std::pair<QRect, QRect> cases[] = {
        {QRect(721, 100, 300, 200), QRect(700, 100, 300, 200)},  // 21 past the right edge
        {QRect(720, 100, 300, 200), QRect(720, 100, 300, 200)},  // 20 past: stays
        {QRect(100, 621, 300, 200), QRect(100, 600, 300, 200)},  // past the bottom
        {QRect(-21, -20, 300, 200), QRect(0, -20, 300, 200)},    // past the left, top within slack
        {QRect(-50, 0, 1100, 200), QRect(0, 0, 1000, 200)},      // too wide: shrunk, then in
        {QRect(0, 0, 1020, 820), QRect(0, 0, 1020, 820)},        // larger by the slack only
        {QRect(INT_MAX - 400, INT_MAX - 400, 300, 200), QRect(700, 600, 300, 200)},
    };
    for (const auto& [form, kept] : cases)
        EXPECT_EQ(ZtKeepRectOnDesktop(form, desktop), kept) << form.x() << "," << form.y();
    // A desktop with a negative origin ends at x 1920, so a 300-wide form is pulled back to 1620.
    EXPECT_EQ(ZtKeepRectOnDesktop(QRect(1800, 0, 300, 200), QRect(-1920, 0, 3840, 1080)), QRect(1620, 0, 300, 200));
}

// The dialog's frame on openbox at scale 2 (1, 1, 20, 5 physical pixels, rounded up).
TEST(ScreenDecisions, ADialogFitsTheWorkAreaWithItsFrame)
{
    const QSize designed(640, 560);
    const QMargins frame(1, 10, 1, 3);
    struct Case {
        const char* name;
        QSize size;
        std::optional<QPoint> at;
        QRect area;
        QSize minimum;
        QRect client;
    };
    // Centred: the framed size is 762x573, x = (1920-762)/2 + 1 = 580 and y = floor((1080-573)/2)
    // + 10 = 263. At 960x540 the height allowed is 540 - 13 = 527, so both the minimum and the
    // client height shrink to 527. Past the bottom right: x = 1920 - 1 - 700 = 1219 and y = 1080 -
    // 3 - 600 = 477.
    const Case cases[] = {
        {"room for all: centred", {760, 560}, std::nullopt, {0, 0, 1920, 1080}, designed, {580, 263, 760, 560}},
        {"1080p at scale 2: the height held",
         {760, 560},
         std::nullopt,
         {0, 0, 960, 540},
         {640, 527},
         {100, 10, 760, 527}},
        {"a panel's share of the area", {760, 560}, std::nullopt, {0, 27, 960, 513}, {640, 500}, {100, 37, 760, 500}},
        {"narrower than designed", {760, 560}, std::nullopt, {0, 0, 600, 400}, {598, 387}, {1, 10, 598, 387}},
        {"placed, kept where it fits", {700, 600}, QPoint(40, 50), {0, 0, 1920, 1080}, designed, {41, 60, 700, 600}},
        {"placed past the bottom right",
         {700, 600},
         QPoint(1500, 900),
         {0, 0, 1920, 1080},
         designed,
         {1219, 477, 700, 600}},
        {"placed past the top left",
         {700, 600},
         QPoint(-300, -40),
         {100, 20, 1820, 1060},
         designed,
         {101, 30, 700, 600}},
        {"placed larger than the area", {1200, 900}, QPoint(10, 10), {0, 0, 960, 540}, {640, 527}, {1, 10, 958, 527}},
        {"smaller than designed grows", {300, 200}, QPoint(0, 0), {0, 0, 1920, 1080}, designed, {1, 10, 640, 560}},
        {"a saved placement at the end of int",
         {700, 600},
         QPoint(INT_MAX, INT_MAX),
         {0, 0, 1920, 1080},
         designed,
         {1219, 477, 700, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZtDialogFit fit = ZtFitDialogToArea(designed, c.size, c.at, frame, c.area);
        EXPECT_EQ(fit.minimum, c.minimum);
        EXPECT_EQ(fit.client, c.client);
        // The client plus its frame must always lie inside the area.
        EXPECT_TRUE(c.area.contains(fit.client.marginsAdded(frame)));
    }
}

// Qt gives a monitor's whole rectangle as its work area where there are several monitors; the
// desktop's work area (physical pixels) cuts it, taken onto the monitor at its factor.
TEST(ScreenDecisions, AMonitorsWorkAreaHeldToTheDesktops)
{
    struct Case {
        const char* name;
        QRect available, monitor;
        double ratio;
        QRect desktop, area;
    };
    // At factor 2, a desktop 1026 physical pixels high becomes 513 logical. A 27-pixel top panel
    // gives 27/2 = 13.5, rounded inward to 14, and the height becomes 2160/2 - 14 = 1066. At 1.5,
    // 1027/1.5 = 684.7 is rounded down to 684. With no overlap, an empty desktop or a zero factor,
    // Qt's rectangle is kept.
    const Case cases[] = {
        {"one monitor: Qt's already",
         {0, 0, 1920, 1026},
         {0, 0, 1920, 1080},
         1,
         {0, 0, 1920, 1026},
         {0, 0, 1920, 1026}},
        {"at 2 left of a monitor at 1, a panel along the bottom of both",
         {0, 0, 960, 540},
         {0, 0, 960, 540},
         2,
         {0, 0, 3840, 1026},
         {0, 0, 960, 513}},
        {"the monitor at 1 right of it",
         {1920, 0, 1920, 1080},
         {1920, 0, 1920, 1080},
         1,
         {0, 0, 3840, 1026},
         {1920, 0, 1920, 1026}},
        {"at 2 right of one at 1, a 27-pixel panel at the top: rounded inward",
         {1920, 0, 1920, 1080},
         {1920, 0, 1920, 1080},
         2,
         {0, 27, 5760, 2133},
         {1920, 14, 1920, 1066}},
        {"at 1.5: rounded inward", {0, 0, 1280, 720}, {0, 0, 1280, 720}, 1.5, {0, 0, 1920, 1027}, {0, 0, 1280, 684}},
        {"Qt's smaller", {0, 30, 1920, 1000}, {0, 0, 1920, 1080}, 1, {0, 0, 1920, 1080}, {0, 30, 1920, 1000}},
        {"no desktop's", {0, 0, 960, 540}, {0, 0, 960, 540}, 2, {}, {0, 0, 960, 540}},
        {"the desktop's elsewhere",
         {1920, 0, 1920, 1080},
         {1920, 0, 1920, 1080},
         1,
         {0, 0, 1920, 1080},
         {1920, 0, 1920, 1080}},
        {"the desktop's at the end of int",
         {0, 0, 1920, 1080},
         {0, 0, 1920, 1080},
         1,
         {INT_MAX - 10, INT_MAX - 10, 10, 10},
         {0, 0, 1920, 1080}},
        {"no factor", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 0, {0, 0, 1920, 1026}, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZtMonitorWorkArea(c.available, c.monitor, c.ratio, c.desktop), c.area) << c.name;
}

TEST(WindowHelpers, StayOnTopSwitchesInPlace)
{
    QWidget form;
    form.setGeometry(120, 140, 300, 200);
    form.show();
    const QPoint where = form.pos();
    for (bool onTop : {true, true, false, false, true}) {
        // Returns 1 each time, repeats included. The window is neither hidden nor moved by the
        // switch.
        EXPECT_EQ(Ztb_SetFormStayOnTop(&form, onTop), 1);
        EXPECT_EQ(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.pos(), where);
    }
    QWidget hidden;
    // A hidden form gets its window handle and the flag, but stays hidden.
    EXPECT_EQ(Ztb_SetFormStayOnTop(&hidden, true), 1);
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_TRUE(hidden.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Ztb_SetFormStayOnTop(nullptr, true), 0);
}

TEST(WindowHelpers, MonitorFullScreenAndDesktop)
{
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect monitor;
    // With no window, the primary screen's rectangle is reported.
    EXPECT_TRUE(ZT_GetWindowMonitorRect(nullptr, monitor));
    EXPECT_EQ(monitor, screen);
    QRect desktop;
    Ztb_GetDesktopRect(desktop);
    EXPECT_TRUE(desktop.contains(screen));

    QWidget form;
    form.setGeometry(screen);
    form.show();
    EXPECT_TRUE(ZT_IsWindowFullScreen(form.windowHandle()));
    form.resize(screen.width() / 2, screen.height());
    EXPECT_FALSE(ZT_IsWindowFullScreen(form.windowHandle()));

    // The form starts 100 pixels inside the right edge but is 300 wide. Keeping it on the desktop
    // moves its frame flush with that edge and leaves its top where it was.
    form.setGeometry(desktop.right() - 100, 50, 300, 200);
    const int top = form.frameGeometry().top();
    Ztb_KeepFormOnDesktop(&form);
    EXPECT_EQ(form.frameGeometry().right() + 1, desktop.x() + desktop.width());
    EXPECT_EQ(form.frameGeometry().top(), top);

    // Nothing to see without X11; these must simply be harmless.
    ztb_StopAppWindowFromAppearingOnTaskbar();
    ztb_UnStopAppWindowFromAppearingOnTaskbar();
    ZT_InitCommonControlsProgress();
}

TEST(ComboHelpers, SelectsPreferredThenTextThenDefault)
{
    struct Case {
        const char* text;
        int defaultIndex;
        const char* preferred;
        int before, after;
    };
    // The text matches regardless of case, and a preferred text takes precedence over it. An
    // unmatched preferred text falls back to the text, and an unmatched text falls back to the
    // default. A default of 2, past both items, leaves index 0. A default of -1 clears the
    // selection.
    const Case cases[] = {
        {"beta", 0, "", 0, 1}, {"Alpha", 0, "BETA", 0, 1}, {"Alpha", 1, "zzz", 1, 0},
        {"zzz", 2, "", 0, 0},  {"zzz", -1, "", 1, -1},     {"", 1, "", 0, 1},
    };
    QComboBox combo;
    combo.addItems({"Alpha", "Beta"});
    for (const auto& c : cases) {
        combo.setCurrentIndex(c.before);
        Ztb_SelectComboItem(&combo, c.text, c.defaultIndex, c.preferred);
        EXPECT_EQ(combo.currentIndex(), c.after) << c.text << "/" << c.preferred;
    }
}

TEST(ComboHelpers, EditableComboTakesASavedTextBack)
{
    // A saved text matching an item regardless of case selects that item. One that matches no item
    // takes the index passed to Ztb_SetComboDropDownList.
    const std::pair<const char*, int> cases[] = {{"beta", 1}, {"Dark\\Night", 0}};
    for (const auto& [saved, index] : cases) {
        QComboBox combo;
        combo.addItems({"Alpha", "Beta"});
        Ztb_SetComboEditable(&combo);
        EXPECT_TRUE(combo.isEditable());
        combo.setEditText(saved);
        EXPECT_EQ(combo.currentText(), saved);
        Ztb_SetComboDropDownList(&combo, 0);
        EXPECT_FALSE(combo.isEditable());
        EXPECT_EQ(combo.currentIndex(), index) << saved;
    }
}

}  // namespace
