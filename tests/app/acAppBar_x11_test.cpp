// Docking on a real X server with openbox: the host window docks, reserves and gives back
// screen space, follows drags and sizing, yields to an earlier panel and hides to a strip.
#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

using kestrune_test::TestOutputDir;
using kestrune_test::XSession;

namespace {

// The virtual screen size. Each expected work area is built from it, so a 40-pixel dock at the
// left gives {40, 0, 984, 768}.
constexpr int kW = 1024;
constexpr int kH = 768;

// Collects every signed integer after the first '='. Any character other than a digit or '-'
// becomes a space, so "_NET_WORKAREA(CARDINAL) = 0, 40, 1024, 728" yields {0, 40, 1024, 728}. Text
// without '=' is scanned whole.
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
        session = std::make_unique<XSession>(options);
        ASSERT_TRUE(session->Ok()) << session->Error();
        // The fixture polls for up to three seconds until the window manager has published a work
        // area, so no test reads the root property too early.
        ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea().size() == 4; }, std::chrono::seconds(3)));
    }

    std::vector<long long> WorkArea()
    {
        // _NET_WORKAREA can list one rectangle per desktop, and only the first desktop's x, y,
        // width and height are compared.
        std::vector<long long> v = Numbers(session->RootProperty("_NET_WORKAREA"));
        if (v.size() > 4)
            v.resize(4);
        return v;
    }
    bool WaitWorkArea(const std::vector<long long>& expected)
    {
        return XSession::WaitUntil([&] { return WorkArea() == expected; }, std::chrono::seconds(5));
    }
    pid_t StartHost(std::vector<std::string> args, const std::string& title = "KestruneDockHost")
    {
        // The host binary goes first and the title last. Whether the window appeared in time is
        // not returned, so a slow start shows up in the later checks.
        args.insert(args.begin(), KESTRUNE_APPBAR_HOST);
        args.push_back("--title");
        args.push_back(title);
        const pid_t pid = session->Start(args);
        XSession::WaitUntil([&] { return !WindowId(title).empty(); }, std::chrono::seconds(5));
        return pid;
    }
    std::string WindowId(const std::string& title = "KestruneDockHost")
    {
        // The anchors make the title match exactly. Only the first matching window id is returned.
        const std::string out = session->Run({"xdotool", "search", "--name", "^" + title + "$"});
        const size_t end = out.find('\n');
        return out.substr(0, end);
    }
    std::string Prop(const std::string& id, const std::string& name)
    {
        return session->Run({"xprop", "-id", id, name});
    }
    // The window's outer rectangle: x, y, width, height.
    std::vector<long long> Geometry(const std::string& id)
    {
        // Numbers keeps only the text after the first '=', so the leading "=" makes the whole
        // xdotool output count.
        return Numbers("=" + session->Run({"xdotool", "getwindowgeometry", id}));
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
                // Each leg is cut into four moves. From (0,0) to (100,40) the pointer visits
                // (25,10), (50,20), (75,30) and (100,40). Multiplying before the integer division
                // keeps small steps from rounding to zero.
                const QPoint p = last + (points[i] - last) * s / 4;
                Xdo({"mousemove", std::to_string(p.x()), std::to_string(p.y())});
            }
            last = points[i];
        }
        Xdo({"mouseup", "1"});
    }
    void Shot(const std::string& name) { session->Screenshot(TestOutputDir() + "dock-" + name + ".png"); }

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
        // Every row starts a fresh host and expects a 40-pixel strip taken from its own edge.
        const pid_t host = StartHost({"--placement", std::to_string(row.placement), "--thickness", "40"});
        ASSERT_GT(host, 0);
        EXPECT_TRUE(WaitWorkArea(row.workArea));
        const std::string id = WindowId();
        EXPECT_NE(Prop(id, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DOCK"), std::string::npos);
        // The strut property must carry all twelve cardinals of the partial strut.
        EXPECT_EQ(Numbers(Prop(id, "_NET_WM_STRUT_PARTIAL")).size(), 12u);
        Shot(row.name);
        session->Signal(host, SIGTERM);
        // A clean SIGTERM exit must return 0 and put the full screen back before the next row
        // starts.
        EXPECT_EQ(session->Wait(host, std::chrono::seconds(5)), 0);
        EXPECT_TRUE(WaitWorkArea({0, 0, kW, kH}));
    }
    // Killed outright, the window goes and its strut with it.
    const pid_t host = StartHost({"--placement", "1"});
    // No --thickness is given here, yet the top dock is still expected to take 40 pixels.
    ASSERT_TRUE(WaitWorkArea({0, 40, kW, kH - 40}));
    session->Signal(host, SIGKILL);
    session->Wait(host, std::chrono::seconds(5));
    EXPECT_TRUE(WaitWorkArea({0, 0, kW, kH}));
}

}  // namespace
