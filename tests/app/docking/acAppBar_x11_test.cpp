// Docking on a real X server with openbox: the host window docks, reserves and gives back
// screen space, follows drags and sizing, yields to an earlier panel and hides to a strip;
// started docked, it floats onto its saved rectangle (also with no window manager at all).
#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using kestrune_test::TestOutputDir;
using kestrune_test::XSession;

namespace {

constexpr int kW = 1024;
constexpr int kH = 768;

std::vector<long long> Numbers(const std::string& text)
{
    std::vector<long long> out;
    const size_t eq = text.find('=');
    std::string rest = eq == std::string::npos ? text : text.substr(eq + 1);
    for (char& c : rest)
        if (!(c >= '0' && c <= '9') && c != '-')
            c = ' ';
    std::istringstream in(rest);
    long long v;
    while (in >> v)
        out.push_back(v);
    return out;
}

class DockX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XSession::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        XSession::Options options;
        options.width = kW;
        options.height = kH;
        options.windowManager = WithWindowManager();
        session = std::make_unique<XSession>(options);
        ASSERT_TRUE(session->Ok()) << session->Error();
        // Under the sanitizers the host keeps address checks; the desktop libraries it loads
        // (D-Bus) keep a few bytes to the end, which are not ours to report.
        session->SetEnv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
        if (options.windowManager) {
            ASSERT_TRUE(Eventually([&] { return WorkArea().size() == 4; }, std::chrono::seconds(3)));
        }
    }
    virtual bool WithWindowManager() const { return true; }

    // A condition that should come true soon; bounded, checked every 20 ms.
    static bool Eventually(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return XSession::WaitUntil(condition, timeout);
    }
    std::vector<long long> WorkArea()
    {
        std::vector<long long> v = Numbers(session->RootProperty("_NET_WORKAREA"));
        if (v.size() > 4)
            v.resize(4);
        return v;
    }
    bool WaitWorkArea(const std::vector<long long>& expected)
    {
        return Eventually([&] { return WorkArea() == expected; });
    }
    pid_t StartHost(std::vector<std::string> args, const std::string& title = "KestruneDockHost")
    {
        args.insert(args.begin(), KESTRUNE_APPBAR_HOST);
        args.push_back("--title");
        args.push_back(title);
        const pid_t pid = session->Start(args);
        // Generous: a loaded machine (or a sanitizer build) starts Qt slowly.
        EXPECT_TRUE(Eventually([&] { return !WindowId(title).empty(); }, std::chrono::seconds(20)));
        return pid;
    }
    // The host's window, waiting for it to be shown (a search can miss it while it is being
    // re-mapped, and a docked window is given its place before it is mapped, so a click that
    // comes before the mapping would land on the desktop).
    std::string HostId()
    {
        std::string id;
        Eventually([&] {
            id = WindowId();
            return !id.empty() && session->Run({"xwininfo", "-id", id}).find("IsViewable") != std::string::npos;
        });
        return id;
    }
    std::string WindowId(const std::string& title = "KestruneDockHost")
    {
        const std::string out = session->Run({"xdotool", "search", "--name", "^" + title + "$"});
        const size_t end = out.find('\n');
        return out.substr(0, end);
    }
    std::string Prop(const std::string& id, const std::string& name)
    {
        return session->Run({"xprop", "-id", id, name});
    }
    // The window's rectangle: x, y, width, height (empty when it is gone).
    std::vector<long long> Geometry(const std::string& id)
    {
        const std::string out = session->Run({"xdotool", "getwindowgeometry", "--shell", id});
        std::vector<long long> g;
        for (const char* key : {"X=", "Y=", "WIDTH=", "HEIGHT="}) {
            const size_t at = out.find(std::string("\n") + key);
            if (at == std::string::npos)
                return {};
            g.push_back(std::atoll(out.c_str() + at + 1 + std::strlen(key)));
        }
        return g;
    }
    // The window's outer frame: its client rectangle grown by the frame the window manager
    // reports (x, y, width, height; empty when it is gone).
    std::vector<long long> OuterFrame(const std::string& id)
    {
        const std::string info = session->Run({"xwininfo", "-id", id});
        std::vector<long long> client;
        for (const char* key : {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"}) {
            const size_t at = info.find(key);
            if (at == std::string::npos)
                return {};
            client.push_back(std::atoll(info.c_str() + at + std::strlen(key)));
        }
        std::vector<long long> e = Numbers(Prop(id, "_NET_FRAME_EXTENTS"));
        if (e.size() != 4)
            e = {0, 0, 0, 0};
        return {client[0] - e[0], client[1] - e[2], client[2] + e[0] + e[1], client[3] + e[2] + e[3]};
    }
    void Xdo(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        session->Run(args);
    }
    // A drag with the first button through the given points, a few steps between each.
    void DragPath(const std::vector<QPoint>& points)
    {
        Xdo({"mousemove", std::to_string(points[0].x()), std::to_string(points[0].y())});
        Xdo({"mousedown", "1"});
        QPoint last = points[0];
        for (size_t i = 1; i < points.size(); ++i) {
            for (int s = 1; s <= 4; ++s) {
                const QPoint p = last + (points[i] - last) * s / 4;
                Xdo({"mousemove", std::to_string(p.x()), std::to_string(p.y())});
            }
            last = points[i];
        }
        Xdo({"mouseup", "1"});
    }
    void Shot(const std::string& name) { session->Screenshot(TestOutputDir() + "dock-" + name + ".png"); }
    // Another program's small window (xmessage) of the given class name; its id, empty when it
    // did not come up.
    std::string StartOther(const std::string& name, const std::string& geometry)
    {
        if (session->Start({"xmessage", "-name", name, "-geometry", geometry, name}) <= 0)
            return {};
        std::string id;
        Eventually([&] {
            id = session->Run({"xdotool", "search", "--classname", "^" + name + "$"});
            id = id.substr(0, id.find('\n'));
            return !id.empty();
        });
        return id;
    }
    // Another window made full screen in front and back: the host's title says it noticed both.
    bool FullScreenTransitionsNoticed()
    {
        const std::string otherId = StartOther("movie", "200x100+300+300");
        if (otherId.empty())
            return false;
        Xdo({"windowactivate", otherId});
        session->Run({"wmctrl", "-i", "-r", otherId, "-b", "add,fullscreen"});
        const bool opened = Eventually([&] { return !WindowId("KestruneDockHost fullscreen").empty(); });
        session->Run({"wmctrl", "-i", "-r", otherId, "-b", "remove,fullscreen"});
        return opened && Eventually([&] { return !WindowId("KestruneDockHost").empty(); });
    }

    std::unique_ptr<XSession> session;
};

TEST_F(DockX11Test, EachEdgeReservesItsThicknessAndExitGivesItBack)
{
    struct Row {
        const char* name;
        int placement;
        std::vector<long long> workArea;
    } rows[] = {
        {"left", 0, {40, 0, kW - 40, kH}},
        {"top", 1, {0, 40, kW, kH - 40}},
        {"right", 2, {0, 0, kW - 40, kH}},
        {"bottom", 3, {0, 0, kW, kH - 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const pid_t host = StartHost({"--placement", std::to_string(row.placement), "--thickness", "40"});
        ASSERT_GT(host, 0);
        EXPECT_TRUE(WaitWorkArea(row.workArea));
        const std::string id = HostId();
        EXPECT_NE(Prop(id, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DOCK"), std::string::npos);
        EXPECT_EQ(Numbers(Prop(id, "_NET_WM_STRUT_PARTIAL")).size(), 12u);
        Shot(row.name);
        session->Signal(host, SIGTERM);
        EXPECT_EQ(session->Wait(host, std::chrono::seconds(5)), 0);
        EXPECT_TRUE(WaitWorkArea({0, 0, kW, kH}));
    }
    // Killed outright, the window goes and its strut with it.
    const pid_t host = StartHost({"--placement", "1"});
    ASSERT_TRUE(WaitWorkArea({0, 40, kW, kH - 40}));
    session->Signal(host, SIGKILL);
    session->Wait(host, std::chrono::seconds(5));
    EXPECT_TRUE(WaitWorkArea({0, 0, kW, kH}));
}

TEST_F(DockX11Test, DraggingMovesBetweenEdgesUndocksAndCtrlKeepsFloating)
{
    const pid_t host = StartHost({"--placement", "1", "--thickness", "40"});
    ASSERT_GT(host, 0);
    ASSERT_TRUE(WaitWorkArea({0, 40, kW, kH - 40}));
    // Top to right.
    DragPath({{500, 20}, {800, 300}, {1015, 380}});
    EXPECT_TRUE(WaitWorkArea({0, 0, kW - 40, kH}));
    // Off the edge into the middle: floating, nothing reserved, decorated again.
    DragPath({{1000, 380}, {800, 380}, {500, 400}});
    EXPECT_TRUE(WaitWorkArea({0, 0, kW, kH}));
    const std::string id = HostId();
    EXPECT_TRUE(Eventually(
        [&] { return Prop(id, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_NORMAL") != std::string::npos; }));
    Shot("floating");
    // With Ctrl held a drag to the bottom edge stays floating.
    const auto grabPoint = [&] {
        const std::vector<long long> g = Geometry(id);
        return g.size() == 4 ? QPoint(int(g[0] + 20), int(g[1] + 5)) : QPoint(-1, -1);
    };
    const QPoint grab = grabPoint();
    ASSERT_GE(grab.x(), 0);
    Xdo({"keydown", "ctrl"});
    DragPath({grab, {grab.x(), 600}, {grab.x(), 758}});
    Xdo({"keyup", "ctrl"});
    EXPECT_FALSE(Eventually(
        [&] {
            return WorkArea() != std::vector<long long>{0, 0, kW, kH};
        },
        std::chrono::milliseconds(500)));
    const QPoint moved = grabPoint();
    EXPECT_GT(moved.y(), grab.y() + 300) << "it moved as a floating window";
    // Without it, a drag to the bottom edge docks there.
    DragPath({moved, {moved.x(), 740}, {moved.x(), 762}});
    EXPECT_TRUE(WaitWorkArea({0, 0, kW, kH - 40}));
    session->Signal(host, SIGTERM);
    EXPECT_EQ(session->Wait(host, std::chrono::seconds(5)), 0);
}

TEST_F(DockX11Test, StartedDockedTheFirstUndockLandsOnTheSavedFloatRect)
{
    // Docked before it is ever shown, as the program starts with a docked settings file: the
    // window manager has never framed the floating window.
    const std::vector<long long> saved{180, 150, 320, 90};
    const pid_t host =
        StartHost({"--placement", "1", "--thickness", "40", "--dock-before-show", "--saved-float", "180,150,320,90"});
    ASSERT_GT(host, 0);
    ASSERT_TRUE(WaitWorkArea({0, 40, kW, kH - 40}));
    const std::string id = HostId();
    const auto floating = [&] {
        return Prop(id, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_NORMAL") != std::string::npos;
    };
    // A double-click on the bar is the caption's: docked, it floats; floating, it docks.
    const auto doubleClick = [&](int x, int y) {
        Xdo({"mousemove", std::to_string(x), std::to_string(y)});
        Xdo({"click", "--repeat", "2", "--delay", "50", "1"});
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("undock " + std::to_string(round));
        doubleClick(500, 20);
        ASSERT_TRUE(WaitWorkArea({0, 0, kW, kH}));
        ASSERT_TRUE(Eventually(floating));
        // Exactly: the frame is asked for before the window floats, so no pixel is lost.
        EXPECT_TRUE(Eventually([&] { return OuterFrame(id) == saved; }))
            << "outer " << ::testing::PrintToString(OuterFrame(id)) << ", frame " << Prop(id, "_NET_FRAME_EXTENTS");
        EXPECT_NE(Numbers(Prop(id, "_NET_FRAME_EXTENTS")), (std::vector<long long>{0, 0, 0, 0}))
            << "the floating window has a frame, or this proves nothing";
        if (round == 1) {
            Shot("undocked-first");
            doubleClick(saved[0] + 60, saved[1] + saved[3] - 30);
            ASSERT_TRUE(WaitWorkArea({0, 40, kW, kH - 40}));
        }
    }
    session->Signal(host, SIGTERM);
    EXPECT_EQ(session->Wait(host, std::chrono::seconds(5)), 0);
}

// The host on scaled screens (QT_SCALE_FACTOR 1.5 and 2): the bar's thickness is in
// device-independent pixels; the struts, the pointer and other windows in physical ones.
class DockX11ScaledTest : public DockX11Test, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        DockX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session->SetEnv("QT_SCALE_FACTOR", GetParam());
        scale = std::stod(GetParam());
    }
    // The part of the window on the screen, across its edge (physical pixels).
    long long VisibleThickness(const std::string& id, int edge)
    {
        const std::vector<long long> g = Geometry(id);
        if (g.size() != 4)
            return -1;
        const bool vertical = edge == 0 || edge == 2;
        const long long from = vertical ? g[0] : g[1];
        const long long extent = vertical ? kW : kH;
        return std::min(from + (vertical ? g[2] : g[3]), extent) - std::max(from, 0LL);
    }
    // 40 device-independent pixels; a pixel less where the screen's size is not a multiple of
    // the ratio (Qt's device-independent screen then ends half a pixel beyond it).
    bool Forty(long long physical) const { return std::llabs(physical - std::llround(40 * scale)) <= 1; }
    double scale = 1.0;
};

TEST_P(DockX11ScaledTest, EdgesDragsAndFullScreenAreConvertedAtTheX11Boundary)
{
    const int strutSide[] = {0, 2, 1, 3};  // left, top, right, bottom in the strut's order
    for (int edge = 0; edge <= 3; ++edge) {
        SCOPED_TRACE(edge);
        const pid_t host = StartHost({"--placement", std::to_string(edge), "--thickness", "40"});
        ASSERT_GT(host, 0);
        const std::string id = HostId();
        long long visible = -1;
        EXPECT_TRUE(Eventually([&] {
            visible = VisibleThickness(id, edge);
            const std::vector<long long> strut = Numbers(Prop(id, "_NET_WM_STRUT_PARTIAL"));
            return strut.size() == 12 && strut[size_t(strutSide[edge])] == visible && Forty(visible);
        })) << visible
            << " " << Prop(id, "_NET_WM_STRUT_PARTIAL") << session->Run({"xwininfo", "-id", id});
        const std::vector<long long> workArea[] = {
            {visible, 0, kW - visible, kH},
            {0, visible, kW, kH - visible},
            {0, 0, kW - visible, kH},
            {0, 0, kW, kH - visible},
        };
        EXPECT_TRUE(WaitWorkArea(workArea[edge])) << session->RootProperty("_NET_WORKAREA");
        if (edge == 1) {
            // The physical pointer drags the bar from the top to the right edge.
            DragPath({{500, 10}, {800, 300}, {1018, 380}});
            EXPECT_TRUE(Eventually([&] { return VisibleThickness(id, 2) > 0 && WorkArea()[2] < kW; }));
            EXPECT_TRUE(Forty(kW - WorkArea()[2])) << session->RootProperty("_NET_WORKAREA");
        }
        if (edge == 3) {
            // Another window filling the physical screen fills the device-independent one.
            EXPECT_TRUE(FullScreenTransitionsNoticed());
        }
        session->Signal(host, SIGTERM);
        EXPECT_EQ(session->Wait(host, std::chrono::seconds(5)), 0);
        EXPECT_TRUE(WaitWorkArea({0, 0, kW, kH}));
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, DockX11ScaledTest, ::testing::Values("1.5", "2"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param) == "1.5" ? std::string("1_5") : std::string(param.param);
                         });

// The same desktop without a window manager: nobody frames the window or answers a
// question about frames.
class DockX11NoWindowManagerTest : public DockX11Test {
protected:
    bool WithWindowManager() const override { return false; }
};

TEST_F(DockX11NoWindowManagerTest, StartedDockedItStillFloatsOnTheSavedRect)
{
    const pid_t host =
        StartHost({"--placement", "1", "--thickness", "40", "--dock-before-show", "--saved-float", "180,150,320,90"});
    ASSERT_GT(host, 0);
    const std::string id = HostId();
    ASSERT_TRUE(Eventually([&] {
        return OuterFrame(id) == std::vector<long long>{0, 0, kW, 40};
    })) << ::testing::PrintToString(OuterFrame(id));
    Xdo({"mousemove", "500", "20"});
    Xdo({"click", "--repeat", "2", "--delay", "50", "1"});
    // No frame: the window itself lies on the saved rectangle.
    EXPECT_TRUE(Eventually([&] {
        return OuterFrame(id) == std::vector<long long>{180, 150, 320, 90};
    })) << ::testing::PrintToString(OuterFrame(id));
    session->Signal(host, SIGTERM);
    EXPECT_EQ(session->Wait(host, std::chrono::seconds(5)), 0);
}

TEST_F(DockX11Test, InnerSideSizesTheBar)
{
    const pid_t host = StartHost({"--placement", "1", "--thickness", "40"});
    ASSERT_TRUE(WaitWorkArea({0, 40, kW, kH - 40}));
    // Grabbed 2 px above its lower side, the side follows the pointer by the same steps.
    DragPath({{500, 38}, {500, 60}, {500, 90}});
    EXPECT_TRUE(WaitWorkArea({0, 92, kW, kH - 92}));
    session->Signal(host, SIGTERM);
    session->Wait(host, std::chrono::seconds(5));
}

TEST_F(DockX11Test, EarlierPanelPushesTheBarInAndMovingItMovesOurs)
{
    const std::string panelId = StartOther("panel", "300x30+0+0");
    ASSERT_FALSE(panelId.empty());
    const auto setStrut = [&](int top) {
        session->Run({"xprop", "-id", panelId, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set", "_NET_WM_STRUT_PARTIAL",
                      "0,0," + std::to_string(top) + ",0,0,0,0,0,0,1023,0,0"});
    };
    setStrut(30);
    ASSERT_TRUE(WaitWorkArea({0, 30, kW, kH - 30}));
    const pid_t host = StartHost({"--placement", "1", "--thickness", "40"});
    EXPECT_TRUE(WaitWorkArea({0, 70, kW, kH - 70}));
    const std::string id = HostId();
    EXPECT_TRUE(Eventually([&] {
        const auto g = Geometry(id);
        return g.size() >= 2 && g[1] == 30;
    })) << session->Run({"xdotool", "getwindowgeometry", id});
    setStrut(50);
    EXPECT_TRUE(WaitWorkArea({0, 90, kW, kH - 90}));
    session->Signal(host, SIGTERM);
    session->Wait(host, std::chrono::seconds(5));
}

TEST_F(DockX11Test, HiddenWindowFreesItsSpace)
{
    const pid_t host = StartHost({"--placement", "0", "--thickness", "40", "--below"});
    ASSERT_TRUE(WaitWorkArea({40, 0, kW - 40, kH}));
    // Not kept on top: a dock window that must not cover others is kept below them.
    const std::string id = HostId();
    EXPECT_TRUE(Eventually([&] { return Prop(id, "_NET_WM_STATE").find("_NET_WM_STATE_BELOW") != std::string::npos; }))
        << Prop(id, "_NET_WM_STATE");
    EXPECT_EQ(Prop(id, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
    session->Signal(host, SIGUSR1);
    EXPECT_TRUE(WaitWorkArea({0, 0, kW, kH}));
    session->Signal(host, SIGUSR1);
    EXPECT_TRUE(WaitWorkArea({40, 0, kW - 40, kH}));
    session->Signal(host, SIGTERM);
    session->Wait(host, std::chrono::seconds(5));
}

TEST_F(DockX11Test, FullScreenWindowIsNoticedOnTransitions)
{
    const pid_t host = StartHost({"--placement", "1", "--thickness", "40"});
    ASSERT_TRUE(WaitWorkArea({0, 40, kW, kH - 40}));
    EXPECT_NE(Prop(HostId(), "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
    EXPECT_TRUE(FullScreenTransitionsNoticed());
    session->Signal(host, SIGTERM);
    session->Wait(host, std::chrono::seconds(5));
}

TEST_F(DockX11Test, AutoHideStripIsFaintAndShowsWhenThePointerRests)
{
    Xdo({"mousemove", "500", "400"});
    const pid_t host = StartHost({"--placement", "1", "--thickness", "40", "--autohide"});
    ASSERT_GT(host, 0);
    const std::string id = HostId();
    const auto opacity = [&] { return Numbers(Prop(id, "_NET_WM_WINDOW_OPACITY")); };
    const auto height = [&] {
        const auto g = Geometry(id);
        return g.size() >= 4 ? g[3] : -1;
    };
    EXPECT_TRUE(Eventually([&] { return height() == 6; }))
        << height() << " id " << id << ": " << session->Run({"xdotool", "getwindowgeometry", "--shell", id})
        << session->Run({"xdotool", "search", "--name", "KestruneDockHost"});
    EXPECT_TRUE(Eventually([&] { return opacity() == std::vector<long long>{1077952576}; }));
    EXPECT_EQ(WorkArea(), (std::vector<long long>{0, 0, kW, kH})) << "an auto-hide bar reserves nothing";
    Shot("strip");
    // In the top-right corner zone the bar stays hidden.
    Xdo({"mousemove", "1010", "2"});
    EXPECT_FALSE(Eventually([&] { return height() == 40; }, std::chrono::milliseconds(600)));
    // Resting on the strip shows it, fully opaque.
    Xdo({"mousemove", "500", "2"});
    EXPECT_TRUE(Eventually([&] { return height() == 40; })) << height();
    EXPECT_TRUE(Eventually([&] { return opacity() == std::vector<long long>{4294967295}; }));
    // Away again: hidden again.
    Xdo({"mousemove", "500", "400"});
    EXPECT_TRUE(Eventually([&] { return height() == 6; }));
    session->Signal(host, SIGTERM);
    EXPECT_EQ(session->Wait(host, std::chrono::seconds(5)), 0);
}

}  // namespace
