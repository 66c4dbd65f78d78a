// The real program docked beside a 27 px top panel and a 49 px bottom panel on two monitors of
// 1600 x 1080 side by side (xrandr --setmonitor), at the scale factors 1, 1.5 and 2 from
// QT_SCALE_FACTOR and 1.5 and 2 from the desktop's font resolution (Xft.dpi 144 and 192, as
// XFCE scales), one X session and one ctest entry each. Two copies dock at once, one on each
// monitor, at every edge that can reserve: each window lies exactly beside the panels and
// inside its monitor in physical pixels, its thickness the device-independent one scaled as Qt
// sizes a window, and its strut reserves exactly the window's pixels.

#include "KestruneApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

constexpr int kMonitorW = 1600;  // each monitor, in physical pixels
constexpr int kH = 1080;
constexpr int kTopPanel = 27;
constexpr int kBottomPanel = 49;
// Odd, so that at 1.5 each is half a physical pixel off whole.
constexpr int kDockHeight = 57;
constexpr int kDockWidth = 361;

struct Scaling {
    const char* name;
    const char* qtFactor;  // QT_SCALE_FACTOR, without Xft.dpi
    int xftDpi;            // 0: none set
    double factor;
};

class KestruneDockPixelsE2E : public ::testing::TestWithParam<Scaling> {
protected:
    enum Edge { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

    static XSession::Options TwoMonitors()
    {
        XSession::Options options;
        options.width = 2 * kMonitorW;
        options.height = kH;
        options.monitors = {{"L", 0, 0, kMonitorW, kH}, {"R", kMonitorW, 0, kMonitorW, kH}};
        return options;
    }

    void SetUp() override
    {
        REQUIRE_SESSION(session);
        if (GetParam().xftDpi > 0)
            ASSERT_TRUE(SetXftDpi(session, GetParam().xftDpi));
        else
            session.SetEnv("QT_SCALE_FACTOR", GetParam().qtFactor);
        for (const auto& [edge, thickness] : {std::pair{kTop, kTopPanel}, std::pair{kBottom, kBottomPanel}})
            ASSERT_GT(session.Start({KESTRUNE_TEST_DOCK, std::to_string(edge), std::to_string(thickness)}), 0);
        const std::vector<long long> panelsOnly = {0, kTopPanel, 2 * kMonitorW, kH - kTopPanel - kBottomPanel};
        ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session) == panelsOnly; }, 10s))
            << session.RootProperty("_NET_WORKAREA");
    }

    // Docked at the edge of the monitor (0 left, 1 right) with the thickness given, which is
    // not fitted to the bars, and no update check.
    static void WriteSettings(const Kestrune& app, int monitor, Edge edge)
    {
        std::filesystem::create_directories(app.DataFolder());
        std::ofstream(app.DataFolder() + "Kestrune.ini", std::ios::binary)
            << "[MainForm.rsPropSaver]\r\nAppBarMonitorId=" << monitor << "\r\nDockHeight=" << kDockHeight
            << "\r\nDockWidth=" << kDockWidth << "\r\nPlace=" << edge
            << "\r\n\r\n[OptionsForm.rsPropSaver]\r\nCheckBoxAutosizeWhenDocked.Checked=\"False\"\r\n"
               "CheckBoxCheckUpdatesStart.Checked=\"False\"\r\n\r\n";
    }

    long long Physical(int dip) const { return std::llround(dip * GetParam().factor); }

    // Where a bar docked at the edge must be (x, y, width, height in physical pixels): against
    // the left monitor's left or top edge, or the right monitor's right or bottom edge.
    Rect Expected(Edge edge) const
    {
        const long long between = kH - kTopPanel - kBottomPanel;
        const long long width = Physical(kDockWidth), height = Physical(kDockHeight);
        switch (edge) {
        case kLeft:
            return {0, kTopPanel, width, between};
        case kTop:
            return {0, kTopPanel, kMonitorW, height};
        case kRight:
            return {2 * kMonitorW - width, kTopPanel, width, between};
        case kBottom:
            return {kMonitorW, kH - kBottomPanel - height, kMonitorW, height};
        }
        return {};
    }
    // The partial strut that reserves exactly the rectangle at the edge.
    static std::vector<long long> StrutOf(Edge edge, const Rect& r)
    {
        std::vector<long long> strut(12, 0);
        const bool vertical = edge == kLeft || edge == kRight;
        const long long start = vertical ? r.y : r.x, end = start + (vertical ? r.h : r.w) - 1;
        const long long depth[] = {r.x + r.w, r.y + r.h, 2 * kMonitorW - r.x, kH - r.y};
        const int side[] = {0, 2, 1, 3};  // left, top, right, bottom in the strut's order
        strut[size_t(side[edge])] = depth[edge];
        strut[size_t(4 + 2 * side[edge])] = start;
        strut[size_t(5 + 2 * side[edge])] = end;
        return strut;
    }
    struct Seen {
        Rect window;
        std::vector<long long> strut;
        bool operator==(const Seen&) const = default;
    };
    Seen Look(Kestrune& app)
    {
        Seen seen;
        const std::string id = app.FolderWindowId();
        int r[4] = {};
        if (!id.empty() && AbsoluteRect(session, id, r))
            seen.window = {r[0], r[1], r[2], r[3]};
        seen.strut = Cardinals(session.Run({"xprop", "-id", id, "_NET_WM_STRUT_PARTIAL"}));
        return seen;
    }
    static std::string Describe(const Seen& seen)
    {
        return ::testing::PrintToString(seen.window) + " strut " + ::testing::PrintToString(seen.strut);
    }

    // Two copies docked at once, each at its edge of its monitor: both lie and reserve exactly
    // where they must, and stay there once the deferred work of a start has run (unchanged for
    // a second).
    void DockBoth(Edge onLeftMonitor, Edge onRightMonitor, bool shot)
    {
        struct Copy {
            Kestrune* app;
            int monitor;
            Edge edge;
        } copies[] = {{&first, 0, onLeftMonitor}, {&second, 1, onRightMonitor}};
        for (const Copy& c : copies) {
            WriteSettings(*c.app, c.monitor, c.edge);
            ASSERT_TRUE(c.app->Launch());
        }
        ASSERT_TRUE(XSession::WaitUntil([&] { return first.Published() && second.Published(); }, 20s));
        std::vector<Seen> seen(2), expected;
        for (const Copy& c : copies)
            expected.push_back({Expected(c.edge), StrutOf(c.edge, Expected(c.edge))});
        const auto look = [&] {
            for (size_t i = 0; i < seen.size(); ++i)
                seen[i] = Look(*copies[i].app);
            return seen;
        };
        const auto describe = [&] {
            std::string text;
            for (size_t i = 0; i < seen.size(); ++i)
                text += "\nedge " + std::to_string(copies[i].edge) + " of monitor " +
                        std::to_string(copies[i].monitor) + ": " + Describe(seen[i]) + ", expected " +
                        Describe(expected[i]);
            return text;
        };
        EXPECT_TRUE(XSession::WaitUntil([&] { return look() == expected; }, 10s)) << describe();
        std::vector<Seen> last;
        auto since = std::chrono::steady_clock::now();
        EXPECT_TRUE(XSession::WaitUntil(
            [&] {
                if (look() != last) {
                    last = seen;
                    since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - since >= 1s;
            },
            20s));
        EXPECT_EQ(seen, expected) << "moved again" << describe();
        if (shot)
            session.Screenshot(TestOutputDir() + "kestrune_dock_pixels_" + GetParam().name + ".png");
        for (const Copy& c : copies) {
            session.Signal(c.app->pid, SIGTERM);
            EXPECT_EQ(session.Wait(c.app->pid, 20s), 0);
        }
    }

    XSession session{TwoMonitors()};
    Kestrune first{session};
    Kestrune second = PortableCopy(session, session.Home().Path() + "portable/");
};

TEST_P(KestruneDockPixelsE2E, ExactlyBesideThePanelsAndInsideItsMonitorAtEveryEdge)
{
    DockBoth(kTop, kBottom, true);
    DockBoth(kLeft, kRight, false);
}

INSTANTIATE_TEST_SUITE_P(Scalings, KestruneDockPixelsE2E,
                         ::testing::Values(Scaling{"Qt1", "1", 0, 1.0}, Scaling{"Qt1_5", "1.5", 0, 1.5},
                                           Scaling{"Qt2", "2", 0, 2.0}, Scaling{"XftDpi144", "", 144, 1.5},
                                           Scaling{"XftDpi192", "", 192, 2.0}),
                         [](const ::testing::TestParamInfo<Scaling>& param) { return std::string(param.param.name); });

}  // namespace
