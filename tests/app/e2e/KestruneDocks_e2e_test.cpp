// The real program docked beside other docks under openbox: a panel that starts after it,
// changes, goes and comes back; a dock that only resizes its window costs no strut write;
// every workspace; a plain window again after undocking; two copies on one edge; a window
// manager that is replaced; a dock that places itself beside every other.

#include "KestruneApp.h"
#include "XWindowEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

constexpr int kW = 1024;
constexpr int kH = 768;

XSession::Options SmallScreen()
{
    XSession::Options options;
    options.width = kW;
    options.height = kH;
    return options;
}

// Settings for a start at a placement (4 floats), docking at the top when it docks, with no
// update check.
void WriteSettings(const Kestrune& app, int place)
{
    std::filesystem::create_directories(app.DataFolder());
    std::ofstream(app.DataFolder() + "Kestrune.ini", std::ios::binary)
        << "[MainForm.rsPropSaver]\r\nDockHeight=50\r\nLastPlace=1\r\nPlace=" << place
        << "\r\n\r\n[OptionsForm.rsPropSaver]\r\nCheckBoxCheckUpdatesStart.Checked=\"False\"\r\n\r\n";
}

// A panel stand-in: a dock window across an edge that reserves its thickness.
struct Panel {
    XSession& session;
    pid_t pid = -1;
    std::string id;

    bool Start(int edge, int thickness)
    {
        pid = session.Start({KESTRUNE_TEST_DOCK, std::to_string(edge), std::to_string(thickness), "TestPanel"});
        return pid > 0 && XSession::WaitUntil(
                              [&] {
                                  id = session.Run({"xdotool", "search", "--name", "^TestPanel$"});
                                  id = id.substr(0, id.find('\n'));
                                  return !id.empty();
                              },
                              10s);
    }
    // A top panel grows or shrinks, as a panel whose size the user changes.
    void ResizeTop(int thickness)
    {
        session.Run({"xprop", "-id", id, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set", "_NET_WM_STRUT_PARTIAL",
                     "0,0," + std::to_string(thickness) + ",0,0,0,0,0,0," + std::to_string(kW - 1) + ",0,0"});
        session.Run({"xprop", "-id", id, "-f", "_NET_WM_STRUT", "32c", "-set", "_NET_WM_STRUT",
                     "0,0," + std::to_string(thickness) + ",0"});
        session.Run({"xdotool", "windowsize", id, std::to_string(kW), std::to_string(thickness)});
    }
    void Kill()
    {
        session.Signal(pid, SIGKILL);
        session.Wait(pid, 5s);
    }
};

std::vector<long long> Strut(XSession& session, const std::string& id)
{
    return Cardinals(session.Run({"xprop", "-id", id, "_NET_WM_STRUT_PARTIAL"}));
}

// The bar lies against the edge (1 top, 3 bottom) `from` pixels in and reserves exactly that
// and its own thickness, which is `thickness` when given.
bool SitsAt(XSession& session, const std::string& id, int edge, int from, int thickness = -1)
{
    int r[4];
    if (!ClientRect(session, id, r) || (thickness >= 0 && r[3] != thickness))
        return false;
    const std::vector<long long> strut = Strut(session, id);
    if (strut.size() != 12)
        return false;
    return edge == 1 ? r[1] == from && strut[2] == from + r[3] : r[1] + r[3] == kH - from && strut[3] == from + r[3];
}

// The work area of every workspace leaves out `top` pixels at the top and `bottom` at the bottom.
bool WorkAreasLeave(XSession& session, int top, int bottom)
{
    std::istringstream lines(session.Run({"wmctrl", "-d"}));
    int desktops = 0;
    for (std::string line; std::getline(lines, line); ++desktops) {
        int x = -1, y = -1, w = -1, h = -1;
        const auto at = line.find("WA: ");
        if (at == std::string::npos || std::sscanf(line.c_str() + at, "WA: %d,%d %dx%d", &x, &y, &w, &h) != 4 ||
            x != 0 || y != top || w != kW || h != kH - top - bottom)
            return false;
    }
    return desktops > 1;
}

std::string Describe(XSession& session, const std::string& id)
{
    return session.Run({"xdotool", "getwindowgeometry", id}) + session.Run({"xprop", "-id", id, "_NET_WM_STRUT"}) +
           session.RootProperty("_NET_WORKAREA") + "\n" + session.RootProperty("_NET_CLIENT_LIST");
}

// The bar's own height once docked and settled.
int Thickness(XSession& session, const std::string& id)
{
    int r[4];
    return ClientRect(session, id, r) ? r[3] : -1;
}

// Started docked at the top (1) or bottom (3) edge, alone there, and settled: its window's id
// and its thickness; a thickness of -1 when it did not come up so.
std::pair<std::string, int> StartDocked(XSession& session, Kestrune& app, int edge)
{
    WriteSettings(app, edge);
    if (!app.Start())
        return {"", -1};
    const std::string id = app.FolderWindowId();
    if (!XSession::WaitUntil([&] { return SitsAt(session, id, edge, 0); }, 10s) || !app.Settled()) {
        ADD_FAILURE() << Describe(session, id);
        return {id, -1};
    }
    return {id, Thickness(session, id)};
}

std::set<std::string> StatesOf(XSession& session, const std::string& id)
{
    std::set<std::string> states;
    std::istringstream in(session.Run({"xprop", "-id", id, "_NET_WM_STATE"}));
    for (std::string word; in >> word;) {
        if (!word.empty() && word.back() == ',')
            word.pop_back();
        if (word.rfind("_NET_WM_STATE_", 0) == 0)
            states.insert(word);
    }
    return states;
}

std::string DesktopOf(XSession& session, const std::string& id)
{
    return session.Run({"xprop", "-id", id, "_NET_WM_DESKTOP"});
}

bool IsDock(XSession& session, const std::string& id)
{
    return Contains(session.Run({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}), "_TYPE_DOCK");
}

// A drag with the first button through the points, a few steps between each.
void Drag(XSession& session, const std::vector<std::pair<int, int>>& points)
{
    session.Run({"xdotool", "mousemove", std::to_string(points[0].first), std::to_string(points[0].second)});
    session.Run({"xdotool", "mousedown", "1"});
    for (size_t i = 1; i < points.size(); ++i)
        for (int step = 1; step <= 4; ++step)
            session.Run({"xdotool", "mousemove",
                         std::to_string(points[i - 1].first + (points[i].first - points[i - 1].first) * step / 4),
                         std::to_string(points[i - 1].second + (points[i].second - points[i - 1].second) * step / 4)});
    session.Run({"xdotool", "mouseup", "1"});
}

// How often the windows' struts were written while `act` ran and for a while after (none for
// bars that have settled).
int StrutWritesDuring(XSession& session, const std::vector<std::string>& ids, std::chrono::milliseconds span,
                      const std::function<void()>& act = {})
{
    XWindowEvents events(session, ids, {"_NET_WM_STRUT_PARTIAL"});
    if (!events.Ok())
        return -1;
    if (act)
        act();
    XSession::WaitUntil(
        [&] {
            events.Read();
            return false;
        },
        span);
    return int(events.Of(XWindowEvents::Kind::Property).size());
}

}  // namespace

TEST(KestruneDocksE2E, APanelThatStartsLaterIsRespectedAsItChangesGoesAndComesBack)
{
    XSession session(SmallScreen());
    REQUIRE_SESSION(session);
    Kestrune app{session};
    const auto [id, thickness] = StartDocked(session, app, 1);
    ASSERT_GT(thickness, 0);
    // Beside the panel, reserving exactly the panel and itself on every workspace.
    const auto beside = [&](int panelThickness) {
        return XSession::WaitUntil(
            [&] {
                return SitsAt(session, id, 1, panelThickness, thickness) &&
                       WorkAreasLeave(session, panelThickness + thickness, 0);
            },
            10s);
    };

    Panel panel{session, -1, ""};
    ASSERT_TRUE(panel.Start(1, 27));
    EXPECT_TRUE(beside(27)) << Describe(session, id);
    panel.ResizeTop(40);
    EXPECT_TRUE(beside(40)) << Describe(session, id);
    panel.Kill();
    EXPECT_TRUE(beside(0)) << Describe(session, id);
    ASSERT_TRUE(panel.Start(1, 27));
    EXPECT_TRUE(beside(27)) << Describe(session, id);
    session.Screenshot(TestOutputDir() + "kestrune_docks_beside_panel.png");
    EXPECT_EQ(app.Exit(), 0);
}

// A dock on the left whose window changes again and again while its strut stays: the bar
// at the top checks its place each time and finds it unchanged, and its strut is never
// written again.
TEST(KestruneDocksE2E, APanelThatOnlyResizesItsWindowCostsNoStrutWrite)
{
    XSession session(SmallScreen());
    REQUIRE_SESSION(session);
    Kestrune app{session};
    const auto [id, thickness] = StartDocked(session, app, 1);
    ASSERT_GT(thickness, 0);
    Panel dock{session, -1, ""};
    ASSERT_TRUE(dock.Start(0, 40));
    // The window manager reserves the dock's strut (where it places the dock's window is its
    // own affair: below the bar, it leaves the bar as it is).
    const auto besideTheDock = [&] {
        const std::vector<long long> area = Cardinals(session.RootProperty("_NET_WORKAREA"));
        return SitsAt(session, id, 1, 0, thickness) && area.size() >= 2 && area[0] == 40 && area[1] == thickness;
    };
    ASSERT_TRUE(XSession::WaitUntil(besideTheDock, 10s)) << Describe(session, id);
    ASSERT_TRUE(app.Settled());
    const std::vector<long long> strut = Strut(session, id);

    const auto resize = [&] {
        for (int i = 0; i < 20; ++i)
            session.Run({"xdotool", "windowsize", dock.id, "40", std::to_string(i % 2 ? kH : kH - 100)});
    };
    EXPECT_EQ(StrutWritesDuring(session, {id}, 2s, resize), 0);
    EXPECT_TRUE(besideTheDock()) << Describe(session, id);
    EXPECT_EQ(Strut(session, id), strut);
    EXPECT_EQ(app.Exit(), 0);
}

TEST(KestruneDocksE2E, DockedItIsOnEveryWorkspaceAndUndockedItIsAPlainWindowAgain)
{
    XSession session(SmallScreen());
    REQUIRE_SESSION(session);
    Kestrune app{session};
    WriteSettings(app, 4);
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    ASSERT_TRUE(app.Settled());
    const std::string id = app.WindowId();
    ASSERT_TRUE(XSession::WaitUntil([&] { return Contains(app.NetState(), "_NET_WM_STATE_ABOVE"); }, 10s));
    // What a freshly started floating window has.
    const std::set<std::string> fresh = StatesOf(session, id);
    EXPECT_TRUE(Contains(DesktopOf(session, id), "= 0")) << DesktopOf(session, id);
    EXPECT_FALSE(fresh.count("_NET_WM_STATE_SKIP_PAGER"));

    // Dragged to the top edge: docked, on every workspace, reserving its space on each.
    // Pressed on the free margin left of the bars' names.
    int r[4];
    ASSERT_TRUE(AbsoluteRect(session, id, r));
    Drag(session, {{r[0] + 3, r[1] + r[3] / 2}, {r[0] + 3, 150}, {500, 40}, {500, 3}});
    ASSERT_TRUE(XSession::WaitUntil([&] { return IsDock(session, id) && SitsAt(session, id, 1, 0); }, 10s))
        << Describe(session, id);
    ASSERT_TRUE(app.Settled());
    const int thickness = Thickness(session, id);
    EXPECT_TRUE(XSession::WaitUntil([&] { return Contains(DesktopOf(session, id), "4294967295"); }, 10s))
        << DesktopOf(session, id);
    EXPECT_TRUE(WorkAreasLeave(session, thickness, 0)) << session.Run({"wmctrl", "-d"});
    for (const char* workspace : {"1", "3", "2"}) {
        SCOPED_TRACE(workspace);
        session.Run({"wmctrl", "-s", workspace});
        EXPECT_TRUE(XSession::WaitUntil(
            [&] {
                return Contains(session.Run({"wmctrl", "-d"}), std::string(workspace) + "  * ");
            },
            10s));
        EXPECT_TRUE(app.Mapped());
    }

    // Pulled off on the third workspace (pressed on the margin above the bars): a plain
    // floating window there, in the pager.
    Drag(session, {{500, 3}, {500, 150}, {500, 400}});
    ASSERT_TRUE(XSession::WaitUntil([&] { return !IsDock(session, id) && Strut(session, id).empty(); }, 10s))
        << Describe(session, id);
    EXPECT_TRUE(XSession::WaitUntil([&] { return WorkAreasLeave(session, 0, 0); }, 10s))
        << session.Run({"wmctrl", "-d"});
    EXPECT_TRUE(XSession::WaitUntil([&] { return StatesOf(session, id) == fresh; }, 10s))
        << app.NetState() << ::testing::PrintToString(fresh);
    EXPECT_TRUE(XSession::WaitUntil([&] { return Contains(DesktopOf(session, id), "= 2"); }, 10s))
        << DesktopOf(session, id);
    session.Screenshot(TestOutputDir() + "kestrune_docks_undocked.png");
    EXPECT_EQ(app.Exit(), 0);
}

// Two copies with data folders of their own docked at the top: the one the window manager
// mapped first sits at the edge, the other beside it, and neither moves any more. When the
// first ends, the other takes the edge; started again, the first now comes beside it.
TEST(KestruneDocksE2E, TwoCopiesOnOneEdgeSettleBesideEachOther)
{
    XSession session(SmallScreen());
    REQUIRE_SESSION(session);
    Kestrune first{session};
    const auto [a, ta] = StartDocked(session, first, 1);
    ASSERT_GT(ta, 0);

    Kestrune second = PortableCopy(session, session.Home().Path() + "portable/");
    WriteSettings(second, 1);
    ASSERT_TRUE(second.Start());
    const std::string b = second.FolderWindowId();
    ASSERT_NE(a, b);
    const auto settled = [&](const std::string& edgeBar, const std::string& besideBar, int edgeThickness) {
        return XSession::WaitUntil(
            [&] {
                return SitsAt(session, edgeBar, 1, 0, edgeThickness) && SitsAt(session, besideBar, 1, edgeThickness);
            },
            10s);
    };
    EXPECT_TRUE(settled(a, b, ta)) << Describe(session, a) << Describe(session, b);
    ASSERT_TRUE(second.Settled());
    const int tb = Thickness(session, b);
    EXPECT_TRUE(WorkAreasLeave(session, ta + tb, 0)) << session.Run({"wmctrl", "-d"});
    EXPECT_EQ(StrutWritesDuring(session, {a, b}, 2s), 0);
    EXPECT_TRUE(SitsAt(session, a, 1, 0, ta) && SitsAt(session, b, 1, ta, tb));

    session.Signal(first.pid, SIGTERM);
    EXPECT_EQ(session.Wait(first.pid, 20s), 0);
    EXPECT_TRUE(XSession::WaitUntil([&] { return SitsAt(session, b, 1, 0, tb); }, 10s)) << Describe(session, b);
    ASSERT_TRUE(first.Start());
    const std::string again = first.FolderWindowId();
    EXPECT_TRUE(settled(b, again, tb)) << Describe(session, b) << Describe(session, again);
    ASSERT_TRUE(first.Settled());
    EXPECT_EQ(StrutWritesDuring(session, {again, b}, 2s), 0);
    EXPECT_TRUE(WorkAreasLeave(session, ta + tb, 0)) << session.Run({"wmctrl", "-d"});
    session.Screenshot(TestOutputDir() + "kestrune_docks_two_copies.png");

    for (Kestrune* copy : {&first, &second}) {
        session.Signal(copy->pid, SIGTERM);
        EXPECT_EQ(session.Wait(copy->pid, 20s), 0);
    }
}

// A window manager that takes over (openbox --replace): the bar at the bottom still sits
// beside the panel, on every workspace, and still follows the panel.
TEST(KestruneDocksE2E, AWindowManagerThatTakesOverKeepsTheBarBesideThePanel)
{
    XSession session(SmallScreen());
    REQUIRE_SESSION(session);
    Kestrune app{session};
    const auto [id, thickness] = StartDocked(session, app, 3);
    ASSERT_GT(thickness, 0);
    Panel panel{session, -1, ""};
    ASSERT_TRUE(panel.Start(3, 49));
    ASSERT_TRUE(XSession::WaitUntil([&] { return SitsAt(session, id, 3, 49, thickness); }, 10s))
        << Describe(session, id);

    const std::string before = session.RootProperty("_NET_SUPPORTING_WM_CHECK");
    ASSERT_GT(session.Start({"openbox", "--replace", "--sm-disable"}), 0);
    ASSERT_TRUE(XSession::WaitUntil(
        [&] {
            const std::string now = session.RootProperty("_NET_SUPPORTING_WM_CHECK");
            return !now.empty() && now != before && Contains(session.RootProperty("_NET_WORKAREA"), "=");
        },
        10s));
    EXPECT_TRUE(XSession::WaitUntil(
        [&] { return SitsAt(session, id, 3, 49, thickness) && WorkAreasLeave(session, 0, 49 + thickness); }, 10s))
        << Describe(session, id) << session.Run({"wmctrl", "-d"});
    EXPECT_TRUE(Contains(DesktopOf(session, id), "4294967295")) << DesktopOf(session, id);
    panel.Kill();
    EXPECT_TRUE(XSession::WaitUntil(
        [&] { return SitsAt(session, id, 3, 0, thickness) && WorkAreasLeave(session, 0, thickness); }, 10s))
        << Describe(session, id) << session.Run({"wmctrl", "-d"});
    EXPECT_EQ(app.Exit(), 0);
}

// A dock that places itself beside every other top strut, mapped before the program, answers
// each of the bar's moves with one of its own. The bar moves beside it only a few times and
// then holds still: docked at the top, on the screen and reserving where it is. It still
// follows a change elsewhere later.
TEST(KestruneDocksE2E, BesideADockThatFollowsItTheBarSettles)
{
    // A tall screen, so that a bar pushed on and on ends far from where a few moves take it.
    constexpr int kTall = 1536;
    XSession::Options tall = SmallScreen();
    tall.height = kTall;
    XSession session(tall);
    REQUIRE_SESSION(session);
    ASSERT_GT(session.Start({KESTRUNE_TEST_DOCK, "1", "27", "GreedyDock", "greedy"}), 0);
    std::string dockId;
    ASSERT_TRUE(XSession::WaitUntil(
        [&] {
            dockId = session.Run({"xdotool", "search", "--name", "^GreedyDock$"});
            dockId = dockId.substr(0, dockId.find('\n'));
            return !dockId.empty() && WorkArea(session) == std::vector<long long>{0, 27, kW, kTall - 27};
        },
        10s))
        << session.RootProperty("_NET_WORKAREA");
    // Each move of the dock is one answer to the bar, from the bar's start on.
    XWindowEvents dock(session, {dockId}, {"_NET_WM_STRUT_PARTIAL"});
    ASSERT_TRUE(dock.Ok());
    Kestrune app{session};
    WriteSettings(app, 1);
    ASSERT_TRUE(app.Start());
    const std::string id = app.FolderWindowId();
    XWindowEvents bar(session, {id}, {"_NET_WM_STRUT_PARTIAL"});
    ASSERT_TRUE(bar.Ok());
    // Still: neither writes nor moves anything for two seconds, which an endless loop never gives.
    const auto still = [&] {
        auto since = std::chrono::steady_clock::now();
        return XSession::WaitUntil(
            [&] {
                if (dock.Read() + bar.Read() > 0)
                    since = std::chrono::steady_clock::now();
                return std::chrono::steady_clock::now() - since >= 2s;
            },
            30s);
    };
    EXPECT_TRUE(still()) << Describe(session, id);
    const size_t answers = dock.Of(XWindowEvents::Kind::Property).size();
    const size_t writes = bar.Of(XWindowEvents::Kind::Property).size();
    EXPECT_LE(answers, 10u);
    EXPECT_LE(writes, 20u);
    const auto docked = [&](int left) {
        int r[4];
        const std::vector<long long> strut = Strut(session, id);
        return ClientRect(session, id, r) && IsDock(session, id) && app.Mapped() && r[0] == left && r[2] == kW - left &&
               r[1] >= 27 && r[1] + r[3] <= kTall && strut.size() == 12 && strut[2] == r[1] + r[3] &&
               strut[8] == left && strut[9] == kW - 1;
    };
    EXPECT_TRUE(docked(0)) << Describe(session, id);
    // A few moves from the edge, not pushed across the screen.
    int r[4];
    ASSERT_TRUE(ClientRect(session, id, r));
    EXPECT_LE(r[1], kTall / 2) << Describe(session, id);

    Panel left{session, -1, ""};
    ASSERT_TRUE(left.Start(0, 40));
    EXPECT_TRUE(XSession::WaitUntil([&] { return docked(40); }, 10s)) << Describe(session, id);
    EXPECT_TRUE(still()) << Describe(session, id);
    EXPECT_TRUE(docked(40)) << Describe(session, id);
    std::printf("beside a dock that follows it: %zu answers of the dock, %zu strut writes of the bar\n", answers,
                writes);
    EXPECT_EQ(app.Exit(), 0);
}
