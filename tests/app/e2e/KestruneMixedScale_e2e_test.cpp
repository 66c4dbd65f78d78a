// The real floating window on two monitors of different scale factors (a 4K one at 2 beside a
// 1080p one at 1, each way round, the primary on either side; one ctest entry per layout, the
// factors given by QT_SCREEN_SCALE_FACTORS): started and ended three times on each monitor it
// stays where and as large as it was saved, and dragged with real pointer input from the
// monitor at 2 onto the one at 1 and back, inside the window or (on one layout of each order
// of the factors) by the window manager's title bar, it keeps its size on the screen, in the
// file and at the next start.

#include "KestruneApp.h"
#include "TitleBarDrag.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

struct Layout {
    const char* name;
    const char* factors;                     // QT_SCREEN_SCALE_FACTORS
    std::vector<XSession::Monitor> screens;  // the first one listed is the primary
};

// Qt keeps each monitor's physical corner, so a device-independent point on a monitor is its
// corner plus the offset divided by the factor.
struct Monitor {
    XSession::Monitor m;
    int factor = 1;
    long long ToPhysicalX(long long dip) const { return m.x + (dip - m.x) * factor; }
    long long ToPhysicalY(long long dip) const { return m.y + (dip - m.y) * factor; }
    std::pair<int, int> Centre() const { return {m.x + m.width / 2, m.y + m.height / 2}; }
};

const XSession::Monitor kLargeLeft{"L", 0, 0, 3840, 2160}, kSmallRight{"R", 3840, 0, 1920, 1080};
const XSession::Monitor kSmallLeft{"L", 0, 0, 1920, 1080}, kLargeRight{"R", 1920, 0, 3840, 2160};

const Layout kLayouts[] = {
    {"PrimaryAt2Left", "L=2;R=1", {kLargeLeft, kSmallRight}},
    {"PrimaryAt1Right", "L=2;R=1", {kSmallRight, kLargeLeft}},
    {"PrimaryAt1Left", "L=1;R=2", {kSmallLeft, kLargeRight}},
    {"PrimaryAt2Right", "L=1;R=2", {kLargeRight, kSmallLeft}},
};

XSession::Options Screens(const Layout& layout)
{
    XSession::Options options;
    options.width = 5760;
    options.height = 2160;
    options.monitors = layout.screens;
    return options;
}

// A number the settings file's main section holds; -1 when it holds none.
long long Entry(const std::string& section, const std::string& key)
{
    const auto at = section.find("\r\n" + key + "=");
    return at == std::string::npos ? -1 : std::atoll(section.c_str() + at + key.size() + 3);
}

class KestruneMixedScaleE2E : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override
    {
        if (!XSession::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        ASSERT_TRUE(session.Ok()) << session.Error();
        ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session).size() == 4; }, 10s));
        session.SetEnv("QT_SCREEN_SCALE_FACTORS", GetParam().factors);
        for (const XSession::Monitor& m : GetParam().screens)
            (m.width == 3840 ? large : small) = {m, m.width == 3840 ? 2 : 1};
    }

    // The sample settings, floating at 300,200 (device-independent) from the monitor's corner.
    void FloatOn(const Monitor& on)
    {
        std::string text = Read(kRuntime + "Kestrune_sample.ini");
        const auto set = [&](const std::string& key, long long value) {
            const auto at = text.find("\r\n" + key + "=");
            ASSERT_NE(at, std::string::npos) << key;
            text.replace(at, text.find("\r\n", at + 2) - at, "\r\n" + key + "=" + std::to_string(value));
        };
        set("FloatLeft", on.m.x + 300);
        set("FloatTop", on.m.y + 200);
        std::filesystem::remove_all(app.DataFolder());
        std::filesystem::create_directories(app.DataFolder());
        std::ofstream(app.DataFolder() + "Kestrune.ini", std::ios::binary) << text;
    }
    void StartSettled() { ASSERT_TRUE(app.StartSettled()); }
    std::string ExitAndMainSection() { return app.ExitAndMainSection(); }
    // The window's own rectangle (without the frame) in physical pixels.
    Rect Physical() { return ClientOf(session, app.WindowId()); }
    // Where the saved client rectangle puts the window on the monitor, in physical pixels.
    static Rect SavedOn(const Monitor& on, const std::string& saved)
    {
        return {on.ToPhysicalX(Entry(saved, "FloatLeft")), on.ToPhysicalY(Entry(saved, "FloatTop")),
                Entry(saved, "FloatWidth") * on.factor, Entry(saved, "FloatHeight") * on.factor};
    }
    // Pressed on the free margin left of the bars' names, dragged in a few steps through the
    // points, released there; then settled.
    void DragWindowTo(const std::vector<std::pair<int, int>>& points, int factor)
    {
        const Rect r = Physical();
        std::pair<int, int> at{int(r.x + 3 * factor), int(r.y + r.h / 2)};
        session.Run({"xdotool", "mousemove", std::to_string(at.first), std::to_string(at.second)});
        session.Run({"xdotool", "mousedown", "1"});
        for (const auto& to : points) {
            for (int step = 1; step <= 4; ++step)
                session.Run({"xdotool", "mousemove", std::to_string(at.first + (to.first - at.first) * step / 4),
                             std::to_string(at.second + (to.second - at.second) * step / 4)});
            at = to;
        }
        session.Run({"xdotool", "mouseup", "1"});
        ASSERT_TRUE(app.Settled());
    }

    XSession session{Screens(GetParam())};
    Kestrune app{session};
    Monitor large, small;
};

TEST_P(KestruneMixedScaleE2E, StartsAndDragsKeepTheWindowsPlaceAndSize)
{
    // Three starts and exits on each monitor: the window is where the file says, and neither
    // it nor the file moves.
    for (const Monitor* on : {&large, &small}) {
        SCOPED_TRACE(on->m.name);
        FloatOn(*on);
        StartSettled();
        const Rect first = Physical();
        const std::string saved = ExitAndMainSection();
        EXPECT_EQ(Entry(saved, "FloatLeft"), on->m.x + 300) << saved;
        EXPECT_EQ(Entry(saved, "FloatTop"), on->m.y + 200) << saved;
        EXPECT_EQ(Entry(saved, "FloatWidth"), 360) << saved;
        EXPECT_EQ(first, SavedOn(*on, saved));
        for (int start = 2; start <= 3; ++start) {
            SCOPED_TRACE(start);
            StartSettled();
            EXPECT_EQ(Physical(), first);
            EXPECT_EQ(ExitAndMainSection(), saved);
        }
    }

    // Dragged from the monitor at 2 onto the one at 1, and back: the same size in
    // device-independent pixels on the screen and in the file.
    FloatOn(large);
    StartSettled();
    const Rect before = Physical();
    ASSERT_EQ(before.w, 360 * 2);
    const long long height = before.h / 2;
    const auto [sx, sy] = small.Centre();
    DragWindowTo({large.Centre(), {sx, sy}, {sx + 40, sy - 30}}, 2);
    const Rect onSmall = Physical();
    EXPECT_EQ(onSmall.w, 360);
    EXPECT_EQ(onSmall.h, height);
    std::string saved = ExitAndMainSection();
    EXPECT_EQ(Entry(saved, "Place"), 4) << saved;
    EXPECT_EQ(SavedOn(small, saved), onSmall) << saved;
    session.Screenshot(TestOutputDir() + "kestrune_mixed_" + GetParam().name + "_dragged.png");

    StartSettled();
    EXPECT_EQ(Physical(), onSmall);
    const auto [lx, ly] = large.Centre();
    DragWindowTo({{lx, ly}, {lx - 80, ly + 60}}, 1);
    const Rect back = Physical();
    EXPECT_EQ(back.w, 360 * 2);
    EXPECT_EQ(back.h, height * 2);
    saved = ExitAndMainSection();
    EXPECT_EQ(Entry(saved, "Place"), 4) << saved;
    EXPECT_EQ(SavedOn(large, saved), back) << saved;
}

// The window manager carries the window at its physical size; the drop gives it back its size.
// Both ways round, on one layout of each order of the factors.
using KestruneMixedScaleTitleBarE2E = KestruneMixedScaleE2E;

TEST_P(KestruneMixedScaleTitleBarE2E, ATitleBarDragOntoTheOtherFactorKeepsTheSize)
{
    FloatOn(small);
    StartSettled();
    const long long height = Physical().h;
    ASSERT_EQ(Physical().w, 360);
    // Dragged onto the monitor, past its top edge (where the bar shows that it would dock
    // there, so the program is known to follow the drag) and on until the window's corner comes
    // to `corner` from the monitor's, in physical pixels, and dropped there; settled at its
    // size on that monitor.
    const auto dragTo = [&](const Monitor& on, QPoint corner) {
        const std::string id = app.WindowId();
        const Rect r = Physical();
        const std::vector<long long> framed = FrameExtentsOf(session, id);
        // Where the pointer holds the title bar, from the window's corner.
        const QPoint grip = TitleBarOf(session, id) - QPoint(int(r.x), int(r.y));
        const auto cornerAt = [&](QPoint p) {
            const Rect now = Physical();
            return now.x == p.x() && now.y == p.y() && FrameExtentsOf(session, id) == framed;
        };
        const QPoint middle(on.m.x + on.m.width / 2, on.m.y + on.m.height / 2);
        const QPoint target(on.m.x + corner.x(), on.m.y + corner.y());
        const auto undecorated = [&] { return FrameExtentsOf(session, id) == std::vector<long long>{0, 0, 0, 0}; };
        DragTitleBar(session, id,
                     {{middle, [&] { return cornerAt(middle - grip); }},
                      {{middle.x(), on.m.y + 2}, undecorated},
                      {target + grip, [&] { return cornerAt(target); }}});
        const Rect sized{target.x(), target.y(), 360 * on.factor, height * on.factor};
        EXPECT_TRUE(XSession::WaitUntil([&] { return Physical() == sized; }, 10s))
            << ::testing::PrintToString(Physical());
        EXPECT_TRUE(app.Settled());
        EXPECT_EQ(Physical(), sized);
    };
    const auto saved = [&](const Monitor& on) {
        const Rect shown = Physical();
        const std::string section = ExitAndMainSection();
        EXPECT_EQ(Entry(section, "Place"), 4) << section;
        EXPECT_EQ(Entry(section, "FloatWidth"), 360) << section;
        EXPECT_EQ(Entry(section, "FloatHeight"), height) << section;
        EXPECT_EQ(SavedOn(on, section), shown) << section;
    };

    dragTo(large, {1500, 800});
    const Rect onLarge = Physical();
    saved(large);
    StartSettled();
    EXPECT_EQ(Physical(), onLarge) << "at the next start";
    dragTo(small, {600, 400});
    saved(small);
    session.Screenshot(TestOutputDir() + "kestrune_mixed_" + GetParam().name + "_titlebar.png");
}

std::string LayoutName(const ::testing::TestParamInfo<Layout>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, KestruneMixedScaleE2E, ::testing::ValuesIn(kLayouts), LayoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, KestruneMixedScaleTitleBarE2E, ::testing::Values(kLayouts[0], kLayouts[2]),
                         LayoutName);

}  // namespace
