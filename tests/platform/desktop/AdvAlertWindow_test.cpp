/*
 * Tests the alert message list, the helpers for display time and window position, and the alert
 * window that shows the list. The list tests run table-driven edits, render each list as tags with
 * the active one bracketed, and check the position text and that Active is null exactly when the
 * list is empty. The window tests use a fixture that adds a message, shows the box and moves to
 * the newest message, as the owner does for each alert. They drive fades, clicks, links and
 * auto-hide by direct calls instead of timers or input events. One test renders the box to an
 * image for a person to inspect.
 */
#include "AdvAlertWindow.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tags and active index as a compact text: "a b [c]" marks the active message.
std::string Describe(const TAlertMessageList& list)
{
    std::string text;
    for (int i = 0; i < list.Count(); ++i) {
        if (!text.empty())
            text += ' ';
        const std::string tag = std::to_string(list.Item(i).Tag);
        // An active index of -1 brackets nothing, and an empty list gives the empty string.
        text += i == list.ActiveIndex() ? "[" + tag + "]" : tag;
    }
    return text;
}

// The message text is derived from the tag. The cases below show that the first Add makes its
// message active and later adds leave that choice alone.
TAlertMessageList ListOf(const std::vector<TAlertTag>& tags)
{
    TAlertMessageList list;
    for (TAlertTag tag : tags)
        list.Add(QStringLiteral("message %1").arg(tag), tag);
    return list;
}

// Rules taken from the table: SetActiveIndex clamps out-of-range values to the last message, and
// out-of-range deletes do nothing. Deleting a message before the active one keeps the same message
// active at a lower index. Deleting the active message activates the one that moves into its
// index, or the new last one if it was last. Clear or removing the only message leaves the list
// empty.
TEST(AlertMessageList, EditsKeepTheActiveMessageInStep)
{
    struct Case {
        const char* name;
        std::vector<TAlertTag> tags;
        int active;
        std::function<void(TAlertMessageList&)> edit;
        std::string expected;
        std::string position;
    };
    // The second DeleteByTag argument spares the last message. With tags 5 6 5 only the first 5
    // goes (count 1). With 5 6 the last does not match, so every match goes, again count 1. With 5
    // 6 5 7 5 and the active fifth message removed, the active moves to 7.
    const std::vector<Case> cases = {
        {"first add becomes active", {}, -1, [](TAlertMessageList& l) { l.Add("x", 7); }, "[7]", "1 of 1"},
        {"later adds leave the active one",
         {1, 2},
         0,
         [](TAlertMessageList& l) { l.Add("x", 3); },
         "[1] 2 3",
         "1 of 3"},
        {"last moves to the newest", {1, 2, 3}, 0, [](TAlertMessageList& l) { l.Last(); }, "1 2 [3]", "3 of 3"},
        {"next stops at the end", {1, 2}, 1, [](TAlertMessageList& l) { EXPECT_FALSE(l.Next()); }, "1 [2]", "2 of 2"},
        {"previous stops at the start",
         {1, 2},
         0,
         [](TAlertMessageList& l) { EXPECT_FALSE(l.Previous()); },
         "[1] 2",
         "1 of 2"},
        {"next and previous",
         {1, 2, 3},
         0,
         [](TAlertMessageList& l) {
             EXPECT_TRUE(l.Next());
             EXPECT_TRUE(l.Next());
             EXPECT_TRUE(l.Previous());
         },
         "1 [2] 3",
         "2 of 3"},
        {"delete before the active keeps it",
         {1, 2, 3},
         2,
         [](TAlertMessageList& l) { l.Delete(0); },
         "2 [3]",
         "2 of 2"},
        {"delete the active shows the next",
         {1, 2, 3},
         1,
         [](TAlertMessageList& l) { l.Delete(1); },
         "1 [3]",
         "2 of 2"},
        {"delete the active last shows the new last",
         {1, 2, 3},
         2,
         [](TAlertMessageList& l) { l.Delete(2); },
         "1 [2]",
         "2 of 2"},
        {"delete after the active", {1, 2, 3}, 0, [](TAlertMessageList& l) { l.Delete(2); }, "[1] 2", "1 of 2"},
        {"delete outside does nothing",
         {1, 2},
         0,
         [](TAlertMessageList& l) {
             l.Delete(-1);
             l.Delete(2);
         },
         "[1] 2",
         "1 of 2"},
        {"delete the only one empties", {1}, 0, [](TAlertMessageList& l) { l.Delete(0); }, "", ""},
        {"clear", {1, 2, 3}, 1, [](TAlertMessageList& l) { l.Clear(); }, "", ""},
        {"active index is clamped", {1, 2}, 0, [](TAlertMessageList& l) { l.SetActiveIndex(9); }, "1 [2]", "2 of 2"},
        {"by tag removes every match",
         {5, 6, 5, 7, 5},
         4,
         [](TAlertMessageList& l) { EXPECT_EQ(l.DeleteByTag(5, false), 3); },
         "6 [7]",
         "2 of 2"},
        {"by tag keeping the last one",
         {5, 6, 5},
         0,
         [](TAlertMessageList& l) { EXPECT_EQ(l.DeleteByTag(5, true), 1); },
         "[6] 5",
         "1 of 2"},
        {"by tag keeping the last, which does not match",
         {5, 6},
         1,
         [](TAlertMessageList& l) { EXPECT_EQ(l.DeleteByTag(5, true), 1); },
         "[6]",
         "1 of 1"},
        {"by tag of the active one",
         {1, 2, 3},
         1,
         [](TAlertMessageList& l) { l.DeleteByTag(2, false); },
         "1 [3]",
         "2 of 2"},
        {"by tag with no match",
         {1, 2},
         1,
         [](TAlertMessageList& l) { EXPECT_EQ(l.DeleteByTag(9, false), 0); },
         "1 [2]",
         "2 of 2"},
        {"by tag on an empty list", {}, -1, [](TAlertMessageList& l) { EXPECT_EQ(l.DeleteByTag(1, true), 0); }, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAlertMessageList list = ListOf(c.tags);
        // A negative active index marks cases that keep whatever the adds left active.
        if (c.active >= 0)
            list.SetActiveIndex(c.active);
        c.edit(list);
        EXPECT_EQ(Describe(list), c.expected);
        EXPECT_EQ(list.PositionText(QStringLiteral("%d of %d")).toStdString(), c.position);
        EXPECT_EQ(list.Active() == nullptr, list.IsEmpty());
    }
}

// OnChange fires only for edits that change something: two adds, one move, one delete and one
// clear give 5. A Next at the end and a by-tag delete that removes nothing do not fire.
TEST(AlertMessageList, ReportsEveryChange)
{
    TAlertMessageList list;
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    list.Add("a", 1);
    list.Add("b", 2);
    list.Next();
    list.Next();                 // at the end: no change
    list.DeleteByTag(9, false);  // nothing removed: no change
    list.Delete(0);
    list.Clear();
    EXPECT_EQ(changes, 5);
}

// The first %d becomes the 1-based active position and the second becomes the count, and %% gives
// one %. A third %d becomes empty, while %s and a % not followed by d or % are kept as written.
TEST(AlertMessageList, PositionFormat)
{
    TAlertMessageList list = ListOf({1, 2, 3});
    list.SetActiveIndex(1);
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%d of %d", "2 of 3"},
        {"Alert %d/%d", "Alert 2/3"},
        {"%d%% of %d", "2% of 3"},
        {"%d", "2"},
        {"%d %d %d %s", "2 3  %s"},
        {"100%", "100%"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(list.PositionText(QString::fromUtf8(c.format)).toStdString(), c.expected);
    }
}

// Seconds are multiplied by 1000 and capped at INT_MAX (2147483647). 2147483 s gives 2147483000,
// which fits, and 2147484 s gives 2147484000, which does not. At 4294968 s a 32-bit product would
// wrap to 4294968000 - 4294967296 = 704 ms, and UINT64_MAX times 1000 would overflow 64 bits; both
// are still capped.
TEST(AlertDisplayTime, SecondsTimesThousandCappedAtIntMax)
{
    const struct {
        const char* name;
        std::uint64_t seconds;
        int expected;
    } cases[] = {
        {"zero", 0, 0},
        {"default delay", 8, 8000},
        {"largest exact", 2147483, 2147483000},
        {"first capped", 2147484, INT_MAX},
        {"32-bit wrap would give a small time", 4294968, INT_MAX},
        {"largest number edit value", 4294967295u, INT_MAX},
        {"64-bit product would overflow", UINT64_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZtAlertDisplayTimeMs(c.seconds), c.expected);
    }
}

// The box's bottom-right corner meets the work area's, offset by its origin. The first case gives
// 1920 - 300 = 1620 and 1040 - 150 = 890. The second gives 1920 + 1280 - 300 = 2900 and 30 + 994 -
// 150 = 874.
TEST(AlertWindowRect, BottomRightOfTheWorkArea)
{
    EXPECT_EQ(ZtAlertWindowRect(QRect(0, 0, 1920, 1040), QSize(300, 150)), QRect(1620, 890, 300, 150));
    // A work area that does not start at the origin (a panel on the left, a second screen).
    EXPECT_EQ(ZtAlertWindowRect(QRect(1920, 30, 1280, 994), QSize(300, 150)), QRect(2900, 874, 300, 150));
}

class AlertWindowTest : public ::testing::Test {
protected:
    // Adds a message and shows the box, as the main window does for each alert.
    void Alert(const QString& html, TAlertTag tag)
    {
        box.AlertMessages().Add(html, tag);
        box.ShowAlertWindow();
        // Last is needed because a later Add does not activate its message, so without it the box
        // would keep showing the first alert.
        box.AlertMessages().Last();
    }

    TAdvAlertWindow box;
};

// The box is a parentless, frameless tool window that refuses focus, is shown without activation
// and carries no stay-on-top hint.
TEST_F(AlertWindowTest, NeverTakesTheFocusAndIsNotKeptAbove)
{
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(box.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(box.parentWidget(), nullptr);

    // The window system decides about activation (the test platform activates every
    // window it shows); what the box controls is that nothing in it takes the focus.
    Alert(QStringLiteral("Click <a href=\"disablezeno\">here</a>"), 1);
    box.FinishFade();
    QApplication::processEvents();
    EXPECT_TRUE(box.isVisible());
    QWidget* const focus = QApplication::focusWidget();
    // The focus may lie elsewhere or nowhere; the only requirement is that it is not inside the
    // box.
    EXPECT_TRUE(focus == nullptr || !box.isAncestorOf(focus));
    for (QWidget* child : box.findChildren<QWidget*>()) {
        SCOPED_TRACE(child->metaObject()->className());
        EXPECT_EQ(child->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(AlertWindowTest, PopsUpAtTheBottomRightOfTheAvailableGeometry)
{
    Alert(QStringLiteral("Hello"), 1);
    // The expected corner comes from the primary screen's available geometry, so the position
    // follows whatever screen the test platform reports.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(box.geometry().size(), QSize(300, 150));
    EXPECT_EQ(box.geometry().bottomRight(), work.bottomRight());
}

TEST_F(AlertWindowTest, ShowsTheActiveMessageAndCounter)
{
    Alert(QStringLiteral("<b>first</b>"), 1);
    Alert(QStringLiteral("<b>second</b>"), 2);
    EXPECT_EQ(box.ShownHtml(), QStringLiteral("<b>second</b>"));
    EXPECT_EQ(box.ShownPositionText(), QStringLiteral("2 of 2"));
    box.ClickPrevious();
    EXPECT_EQ(box.ShownHtml(), QStringLiteral("<b>first</b>"));
    EXPECT_EQ(box.ShownPositionText(), QStringLiteral("1 of 2"));
    box.ClickNext();
    // Next returns to the second message and Delete removes it, so the first becomes active as 1
    // of 1 and the box stays up.
    box.ClickDelete();
    EXPECT_EQ(box.ShownHtml(), QStringLiteral("<b>first</b>"));
    EXPECT_EQ(box.ShownPositionText(), QStringLiteral("1 of 1"));
    EXPECT_TRUE(box.IsShowing());
}

// AnchorClick carries the tag of the message active when the link is activated, which is why the
// click after ClickPrevious reports 41.
TEST_F(AlertWindowTest, ReportsLinksWithTheActiveTagAndNeverOpensThem)
{
    std::vector<std::pair<TAlertTag, QString>> anchors;
    QObject::connect(&box, &TAdvAlertWindow::AnchorClick,
                     [&](TAlertTag tag, const QString& anchor) { anchors.emplace_back(tag, anchor); });
    Alert(QStringLiteral("Click <a href=\"disablezeno\">here</a>"), 41);
    Alert(QStringLiteral("Alert number #1<br/><a href=\"beep\">configure</a>"), 42);

    // The message body is taken to be the rich-text QLabel; if there are several, the last one
    // found is used.
    QLabel* text = nullptr;
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::RichText)
            text = label;
    }
    ASSERT_NE(text, nullptr);
    // The label must not open links itself; every activation goes to the box, which only reports
    // it.
    EXPECT_FALSE(text->openExternalLinks());
    Q_EMIT text->linkActivated(QStringLiteral("beep"));
    box.ClickPrevious();
    Q_EMIT text->linkActivated(QStringLiteral("disablezeno"));

    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[0].first, 42u);
    EXPECT_EQ(anchors[0].second, QStringLiteral("beep"));
    EXPECT_EQ(anchors[1].first, 41u);
    EXPECT_EQ(anchors[1].second, QStringLiteral("disablezeno"));

    // With no message there is nothing to report.
    box.AlertMessages().Clear();
    // With an empty list, ClickAnchor emits nothing.
    box.ClickAnchor(QStringLiteral("disablezeno"));
    EXPECT_EQ(anchors.size(), 2u);
}

// A fade-in starts at alpha 0 and one FadeTick raises it to 10. FinishFade jumps to the end of the
// current fade: 255 when fading in, hidden when fading out. Closed fires once, when the fade-out
// ends, and a HideAlertWindow on a box that is already hidden does not fire it again.
TEST_F(AlertWindowTest, FadesInAndOutAndReportsTheCloseOnce)
{
    int closed = 0;
    QObject::connect(&box, &TAdvAlertWindow::Closed, [&] { ++closed; });
    Alert(QStringLiteral("Hello"), 1);
    EXPECT_EQ(box.FadeState(), TAdvAlertWindow::TFadeState::FadingIn);
    EXPECT_EQ(box.Alpha(), 0);
    box.FadeTick();
    EXPECT_EQ(box.Alpha(), 10);
    box.FinishFade();
    EXPECT_EQ(box.FadeState(), TAdvAlertWindow::TFadeState::Shown);
    EXPECT_EQ(box.Alpha(), 255);

    box.ClickClose();
    EXPECT_EQ(box.FadeState(), TAdvAlertWindow::TFadeState::FadingOut);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(closed, 0);
    box.FinishFade();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(closed, 1);
    // The messages are the owner's to clear.
    EXPECT_EQ(box.AlertMessages().Count(), 1);

    box.HideAlertWindow();
    box.FinishFade();
    EXPECT_EQ(closed, 1);
}

// An alert that arrives mid fade-out turns the fade back to a fade-in, so Closed never fires and
// both messages stay.
TEST_F(AlertWindowTest, AnAlertDuringTheFadeOutCancelsTheClose)
{
    int closed = 0;
    QObject::connect(&box, &TAdvAlertWindow::Closed, [&] { ++closed; });
    Alert(QStringLiteral("old"), 1);
    box.FinishFade();
    box.ClickClose();
    box.FadeTick();
    box.FadeTick();

    Alert(QStringLiteral("new"), 2);
    box.FinishFade();
    EXPECT_EQ(box.FadeState(), TAdvAlertWindow::TFadeState::Shown);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(box.AlertMessages().Count(), 2);
    EXPECT_EQ(box.ShownHtml(), QStringLiteral("new"));
}

// The owner clears the messages a short while after the close is reported, unless a new
// alert came in between: the box shows it again and the list it shows is intact.
TEST_F(AlertWindowTest, AShowRightAfterTheCloseShowsTheNewMessage)
{
    bool clearPending = false;
    QObject::connect(&box, &TAdvAlertWindow::Closed, [&] { clearPending = true; });
    Alert(QStringLiteral("old"), 1);
    box.FinishFade();
    box.ClickClose();
    box.FinishFade();
    ASSERT_TRUE(clearPending);

    clearPending = false;  // a new alert stops the pending clear
    Alert(QStringLiteral("new"), 2);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.FadeState(), TAdvAlertWindow::TFadeState::FadingIn);
    EXPECT_EQ(box.ShownHtml(), QStringLiteral("new"));
    // "2 of 2" shows that the old message is still in the list, because the pending clear was
    // dropped.
    EXPECT_EQ(box.ShownPositionText(), QStringLiteral("2 of 2"));
}

// Deleting the last message starts the fade-out at once, so IsShowing is already false, and Closed
// follows when the fade ends.
TEST_F(AlertWindowTest, DeletingTheLastMessageClosesTheBox)
{
    int closed = 0;
    QObject::connect(&box, &TAdvAlertWindow::Closed, [&] { ++closed; });
    Alert(QStringLiteral("a"), 1);
    Alert(QStringLiteral("b"), 2);
    box.FinishFade();
    box.ClickDelete();
    EXPECT_TRUE(box.IsShowing());
    box.ClickDelete();
    EXPECT_FALSE(box.IsShowing());
    box.FinishFade();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(box.AlertMessages().IsEmpty());
}

// The defaults are AutoHide off and 5000 ms. The countdown runs only with AutoHide on and the box
// shown, and each SetDisplayTime restarts it with the new value. A negative time is stored as 0.
// AutoHideTick stops the countdown and starts the fade-out, so Closed arrives after FinishFade.
TEST_F(AlertWindowTest, AutoHideCountsDownFromTheLatestSettings)
{
    int closed = 0;
    QObject::connect(&box, &TAdvAlertWindow::Closed, [&] { ++closed; });
    EXPECT_FALSE(box.AutoHide());
    EXPECT_EQ(box.DisplayTime(), 5000);
    Alert(QStringLiteral("a"), 1);
    EXPECT_FALSE(box.AutoHideCountdownActive());

    // Set after the box is shown, as each alert does.
    box.SetAutoHide(true);
    box.SetDisplayTime(ZtAlertDisplayTimeMs(4294967295u));
    EXPECT_TRUE(box.AutoHideCountdownActive());
    EXPECT_EQ(box.AutoHideCountdownMs(), INT_MAX);
    box.SetDisplayTime(8000);
    EXPECT_EQ(box.AutoHideCountdownMs(), 8000);
    box.SetDisplayTime(-5);
    EXPECT_EQ(box.DisplayTime(), 0);

    box.AutoHideTick();
    EXPECT_FALSE(box.AutoHideCountdownActive());
    box.FinishFade();
    EXPECT_EQ(closed, 1);

    // With AutoHide off, a new alert starts no countdown.
    box.SetAutoHide(false);
    Alert(QStringLiteral("b"), 2);
    EXPECT_FALSE(box.AutoHideCountdownActive());
}

TEST_F(AlertWindowTest, ACloseFromTheWindowManagerFadesOutLikeTheButton)
{
    int closed = 0;
    QObject::connect(&box, &TAdvAlertWindow::Closed, [&] { ++closed; });
    Alert(QStringLiteral("a"), 1);
    box.FinishFade();
    // The close request is refused (close returns false) and turned into the same fade-out, so the
    // box stays visible until the fade ends.
    EXPECT_FALSE(box.close());
    EXPECT_TRUE(box.isVisible());
    box.FinishFade();
    EXPECT_EQ(closed, 1);
}

// The box as it looks, for a person to check: test-output/alert.png.
TEST_F(AlertWindowTest, Screenshot)
{
    Alert(QStringLiteral("<center><b>KESTRUNE - ZENO ALERT:<br/>Exam</b></center><br/><br/>"
                         "2 days, 0 hours remaining for event.<br/>1 day, 0 hours until next zeno alert.<br/><br/>"
                         "Click <a href=\"disablezeno\">here</a> to disable future zeno alerts for this item."),
          1);
    Alert(QStringLiteral("<center><b>KESTRUNE - EVENT ALARM:<br/>Holiday</b></center><br/><br/>Event has occurred."
                         "<br/><br/>Click <a href=\"disablezeno\">here</a> to disable future alarms for this item."),
          2);
    box.ClickPrevious();
    box.FinishFade();
    // Filling with white first gives the render a known background wherever the box leaves pixels
    // transparent.
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    box.render(&image);
    // The caption and the body are painted in their own colours.
    EXPECT_NE(image.pixelColor(150, 5), image.pixelColor(150, 140));
    // The file name is appended without a separator, so the directory text is expected to end with
    // one.
    const std::string dir = kestrune_test::TestOutputDir();
    QDir().mkpath(QString::fromStdString(dir));
    EXPECT_TRUE(image.save(QString::fromStdString(dir + "alert.png")));
}

}  // namespace
