// The real program on two 1280 x 1024 monitors side by side under openbox, at scales 1, 1.5 and
// 2 (QT_SCALE_FACTOR): the edge between them never holds the bar (a drag there leaves the
// window floating, a bar saved there or left there by a monitor added beside it docks where it
// reserves space, the outer edges still dock and reserve), and the floating window dragged
// from one monitor to the other stays above other windows while it is active.

#include "KestruneApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

constexpr int kW = 2560;  // the X screen: two monitors of 1280 x 1024
constexpr int kH = 1024;

class KestruneMonitorsE2E : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite()
    {
        XSession::Options options;
        options.width = kW;
        options.height = kH;
        options.monitors = {{"L", 0, 0, 1280, 1024}, {"R", 1280, 0, 1280, 1024}};
        session_ = std::make_unique<XSession>(options);
    }
    static void TearDownTestSuite() { session_.reset(); }

    void SetUp() override
    {
        REQUIRE_SESSION(*session_);
        ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session()).size() == 4; }, 10s));
        std::filesystem::remove_all(app.DataFolder());
        session().SetEnv("QT_SCALE_FACTOR", GetParam());
        scale = std::stod(GetParam());
    }

    static XSession& session() { return *session_; }

    // The sample settings with the given keys of the main section set (and no update check).
    void WriteSettings(const std::vector<std::pair<std::string, std::string>>& keys)
    {
        std::string text = Read(kRuntime + "Kestrune_sample.ini");
        const auto set = [&](const std::string& key, const std::string& value) {
            const auto at = text.find("\r\n" + key + "=");
            ASSERT_NE(at, std::string::npos) << key;
            text.replace(at, text.find("\r\n", at + 2) - at, "\r\n" + key + "=" + value);
        };
        for (const auto& [key, value] : keys)
            set(key, value);
        set("CheckBoxCheckUpdatesStart.Checked", "\"False\"");
        std::filesystem::create_directories(app.DataFolder());
        std::ofstream(app.DataFolder() + "Kestrune.ini", std::ios::binary) << text;
    }
    void Start()
    {
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
        ASSERT_TRUE(app.Settled());
        id = app.WindowId();
    }
    // The main section of the settings file saved at exit.
    std::string ExitAndMainSection()
    {
        EXPECT_EQ(app.Exit(), 0);
        const std::string text = Read(app.DataFolder() + "Kestrune.ini");
        return text.substr(0, text.find("[OptionsForm"));
    }

    // A drag with the first button through the points, a few steps between each; settled after.
    void Drag(const std::vector<std::pair<int, int>>& points)
    {
        const auto move = [&](int x, int y) {
            session().Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        };
        move(points[0].first, points[0].second);
        session().Run({"xdotool", "mousedown", "1"});
        for (size_t i = 1; i < points.size(); ++i)
            for (int step = 1; step <= 4; ++step)
                move(points[i - 1].first + (points[i].first - points[i - 1].first) * step / 4,
                     points[i - 1].second + (points[i].second - points[i - 1].second) * step / 4);
        session().Run({"xdotool", "mouseup", "1"});
        ASSERT_TRUE(app.Settled());
    }
    // The free margin left of the bars' names, where a press drags the window.
    std::pair<int, int> Grip()
    {
        int r[4] = {};
        EXPECT_TRUE(AbsoluteRect(session(), id, r));
        return {r[0] + 3, r[1] + r[3] / 2};
    }

    std::vector<long long> Strut() { return Cardinals(session().Run({"xprop", "-id", id, "_NET_WM_STRUT_PARTIAL"})); }
    bool IsDock() { return Contains(session().Run({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}), "_TYPE_DOCK"); }
    // Floating: a normal window reserving nothing, the whole screen free.
    bool Floating()
    {
        return !IsDock() && Strut().empty() && WorkArea(session()) == std::vector<long long>{0, 0, kW, kH};
    }
    // Docked at the left (0) or right (2) edge of the screen, over its whole height and not a
    // pixel past it, reserving exactly its width.
    bool DockedAtScreenSide(int edge)
    {
        int r[4] = {};
        const std::vector<long long> strut = Strut();
        if (!IsDock() || !ClientRect(session(), id, r) || strut.size() != 12 || r[1] != 0)
            return false;
        const long long width = r[2];
        const long long height = r[3];
        const std::vector<long long> area = WorkArea(session());
        if (height != kH)
            return false;
        if (edge == 0)
            return r[0] == 0 && strut[0] == width && area == std::vector<long long>{width, 0, kW - width, kH};
        return r[0] + width == kW && strut[1] == width && area == std::vector<long long>{0, 0, kW - width, kH};
    }
    // A point given in device-independent pixels, on the screen.
    int Physical(int dip) const { return int(std::lround(dip * scale)); }
    std::string Describe()
    {
        return session().Run({"xdotool", "getwindowgeometry", id}) +
               session().Run({"xprop", "-id", id, "_NET_WM_STRUT_PARTIAL", "_NET_WM_WINDOW_TYPE"}) +
               session().RootProperty("_NET_WORKAREA");
    }
    bool Active() { return WindowIdIn(session().RootProperty("_NET_ACTIVE_WINDOW")) == id; }
    bool Above() { return Contains(app.NetState(), "_NET_WM_STATE_ABOVE"); }
    // The window's centre lies on the monitor from x0 to x0 + 1280.
    bool OnMonitorFrom(int x0)
    {
        int r[4] = {};
        return AbsoluteRect(session(), id, r) && r[0] + r[2] / 2 >= x0 && r[0] + r[2] / 2 < x0 + 1280;
    }

    static std::unique_ptr<XSession> session_;
    Kestrune app{session()};
    std::string id;
    double scale = 1.0;
};

std::unique_ptr<XSession> KestruneMonitorsE2E::session_;

TEST_P(KestruneMonitorsE2E, TheEdgeBetweenMonitorsNeverHoldsTheBar)
{
    // Fresh: the sample's floating window at 100,100 on the left monitor, 360 wide.
    WriteSettings({});
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Floating()) << Describe();

    // Dragged by the caption area toward the right monitor, to 3 pixels from the edge of the
    // left one: still floating there, reserving nothing.
    ASSERT_NO_FATAL_FAILURE(Drag({{Physical(130), Physical(160)}, {700, 300}, {1277, 500}}));
    EXPECT_TRUE(Floating()) << Describe();
    int r[4] = {};
    ASSERT_TRUE(AbsoluteRect(session(), id, r));
    EXPECT_LT(r[0], 1277);
    EXPECT_GT(r[0] + r[2], 1277) << "the window stays where the drag left it";

    // On to the far edge of the right monitor: docked there, reserving its width.
    const auto [x, y] = Grip();
    ASSERT_NO_FATAL_FAILURE(Drag({{x, y}, {2000, 500}, {2557, 500}}));
    EXPECT_TRUE(XSession::WaitUntil([&] { return DockedAtScreenSide(2); }, 10s)) << Describe();
    std::string saved = ExitAndMainSection();
    EXPECT_TRUE(Contains(saved, "\r\nPlace=2\r\n")) << saved;
    EXPECT_TRUE(Contains(saved, "\r\nAppBarMonitorId=1\r\n")) << saved;

    // Saved at the right edge of the left monitor, the edge between the two: it starts docked at
    // that monitor's left edge, which reserves space, and is saved there.
    WriteSettings({{"Place", "2"}, {"AppBarMonitorId", "0"}});
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(XSession::WaitUntil([&] { return DockedAtScreenSide(0); }, 10s)) << Describe();
    session().Screenshot(TestOutputDir() + "kestrune_monitors_" + GetParam() + "_inner_edge_saved.png");
    saved = ExitAndMainSection();
    EXPECT_TRUE(Contains(saved, "\r\nPlace=0\r\n")) << saved;
    EXPECT_TRUE(Contains(saved, "\r\nAppBarMonitorId=0\r\n")) << saved;
}

TEST_P(KestruneMonitorsE2E, AMonitorAddedBesideTheBarMovesItToAnEdgeThatReserves)
{
    // Docked at the right edge of the right monitor; that monitor goes, so the bar is at the
    // right edge of the left one, which is the screen's outer edge now.
    WriteSettings({{"Place", "2"}, {"AppBarMonitorId", "1"}});
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return DockedAtScreenSide(2); }, 10s)) << Describe();
    // The later tests of the session have the monitor whatever happens here.
    const auto addRight = [] {
        int status = -1;
        session().Run({"xrandr", "--setmonitor", "R", "1280/339x1024/271+1280+0", "none"}, &status);
        return status == 0;
    };
    struct Restore {
        decltype(addRight)& add;
        ~Restore() { add(); }
    } restore{addRight};
    int status = -1;
    session().Run({"xrandr", "--delmonitor", "R"}, &status);
    ASSERT_EQ(status, 0);
    const auto atRightOfLeftMonitor = [&] {
        int r[4] = {};
        const std::vector<long long> strut = Strut();
        return ClientRect(session(), id, r) && r[0] + r[2] == 1280 && strut.size() == 12 && strut[1] == kW - r[0];
    };
    EXPECT_TRUE(XSession::WaitUntil(atRightOfLeftMonitor, 10s)) << Describe();

    // The monitor comes back: that edge lies between the two again, and the bar moves to the
    // left monitor's left edge.
    ASSERT_TRUE(addRight());
    EXPECT_TRUE(XSession::WaitUntil([&] { return DockedAtScreenSide(0); }, 10s)) << Describe();
    EXPECT_EQ(app.Exit(), 0);
}

TEST_P(KestruneMonitorsE2E, DraggedToTheOtherMonitorItStaysAboveWhileActive)
{
    // Kept on top (the sample's default) and floating on the left monitor.
    WriteSettings({});
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return Above(); }, 10s)) << app.NetState();

    // To the right monitor past the top edge of the left one, where the window shows it would
    // dock before it floats on; then straight back.
    auto [x, y] = Grip();
    ASSERT_NO_FATAL_FAILURE(Drag({{x, y}, {640, 4}, {1900, 500}}));
    ASSERT_TRUE(OnMonitorFrom(1280)) << Describe();
    ASSERT_TRUE(Active()) << session().RootProperty("_NET_ACTIVE_WINDOW");
    EXPECT_TRUE(Above()) << app.NetState();
    std::tie(x, y) = Grip();
    ASSERT_NO_FATAL_FAILURE(Drag({{x, y}, {1300, 500}, {600, 500}}));
    ASSERT_TRUE(OnMonitorFrom(0)) << Describe();
    ASSERT_TRUE(Active()) << session().RootProperty("_NET_ACTIVE_WINDOW");
    EXPECT_TRUE(Above()) << app.NetState();
    EXPECT_EQ(app.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, KestruneMonitorsE2E, ::testing::Values("1", "1.5", "2"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
