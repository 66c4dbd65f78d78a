// The real program docked with auto-hide under openbox, with real pointer input: at each edge
// the hidden bar shows when the pointer rests on its strip and hides when the pointer goes
// away (the poll waits for the X server's crossing events); beside a panel across the top,
// the strip and the bar slid out lie beside the panel at the top and below it at the left, so
// the pointer on the panel never slides the bar out over it.

#include "KestruneApp.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

constexpr int kW = 1024;
constexpr int kH = 768;
constexpr int kStrip = 6;
// Away from the bar at every edge (200 wide at the sides; at the top and bottom as high as
// the bars, far less than half the screen).
const QPoint kAway{512, 384};

class KestruneAutoHideE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SESSION(session);
        Pointer(kAway);
    }

    static XSession::Options SmallScreen()
    {
        XSession::Options options;
        options.width = kW;
        options.height = kH;
        return options;
    }

    // Started docked at the edge with auto-hide ("Slide dock out of the way"), without an
    // update check; the window's id, empty when it did not come up.
    std::string StartAutoHidden(int edge)
    {
        std::filesystem::create_directories(app.DataFolder());
        std::ofstream(app.DataFolder() + "Kestrune.ini", std::ios::binary)
            << "[MainForm.rsPropSaver]\r\nDockHeight=100\r\nDockWidth=200\r\nLastPlace=1\r\nPlace=" << edge
            << "\r\n\r\n[OptionsForm.rsPropSaver]\r\nCheckBoxCheckUpdatesStart.Checked=\"False\"\r\n"
            << "ComboBox_DockMode.ItemIndex=0\r\n\r\n";
        if (!app.Start())
            return {};
        return app.FolderWindowId();
    }
    Rect Client(const std::string& id)
    {
        int r[4] = {-1, -1, -1, -1};
        ClientRect(session, id, r);
        return {r[0], r[1], r[2], r[3]};
    }
    // The window's depth from the edge (0 left, 1 top, 2 right, 3 bottom).
    static long long Thickness(const Rect& r, int edge) { return edge == 0 || edge == 2 ? r.w : r.h; }
    // Lies against the edge within the room (x, y, width, height) the panels leave, as thick as
    // `thickness` when given, else thicker than the strip.
    static bool Against(const Rect& r, int edge, const Rect& room, long long thickness = -1)
    {
        const long long t = Thickness(r, edge);
        if (thickness >= 0 ? t != thickness : t <= kStrip)
            return false;
        switch (edge) {
        case 0:
            return r.x == room.x && r.y == room.y && r.h == room.h;
        case 1:
            return r.y == room.y && r.x == room.x && r.w == room.w;
        case 2:
            return r.x + r.w == room.x + room.w && r.y == room.y && r.h == room.h;
        default:
            return r.y + r.h == room.y + room.h && r.x == room.x && r.w == room.w;
        }
    }
    void Pointer(QPoint p) { session.Run({"xdotool", "mousemove", std::to_string(p.x()), std::to_string(p.y())}); }
    static QPoint Middle(const Rect& r) { return QPoint(int(r.x + r.w / 2), int(r.y + r.h / 2)); }

    // Hidden to its strip in the room, shown while the pointer rests on the strip, hidden
    // again once the pointer is away.
    void ShowsAndHides(const std::string& id, int edge, const Rect& room)
    {
        ASSERT_TRUE(XSession::WaitUntil([&] { return Against(Client(id), edge, room, kStrip); }, 10s))
            << ::testing::PrintToString(Client(id));
        Pointer(Middle(Client(id)));
        EXPECT_TRUE(XSession::WaitUntil([&] { return Against(Client(id), edge, room); }, 10s))
            << ::testing::PrintToString(Client(id));
        Pointer(kAway);
        EXPECT_TRUE(XSession::WaitUntil([&] { return Against(Client(id), edge, room, kStrip); }, 10s))
            << ::testing::PrintToString(Client(id));
    }

    XSession session{SmallScreen()};
    Kestrune app{session};
};

TEST_F(KestruneAutoHideE2E, TheHiddenBarShowsAndHidesAtEachEdge)
{
    for (int edge : {0, 1, 2, 3}) {
        SCOPED_TRACE(edge);
        const std::string id = StartAutoHidden(edge);
        ASSERT_FALSE(id.empty());
        ShowsAndHides(id, edge, {0, 0, kW, kH});
        EXPECT_EQ(WorkArea(session), (std::vector<long long>{0, 0, kW, kH})) << "an auto-hide bar reserves nothing";
        EXPECT_EQ(app.Exit(), 0);
    }
}

TEST_F(KestruneAutoHideE2E, BesideATopPanelThePanelStaysReachable)
{
    constexpr int kPanel = 30;
    ASSERT_GT(session.Start({KESTRUNE_TEST_DOCK, "1", std::to_string(kPanel), "TestPanel"}), 0);
    std::string panel;
    ASSERT_TRUE(XSession::WaitUntil(
        [&] {
            panel = session.Run({"xdotool", "search", "--name", "^TestPanel$"});
            panel = panel.substr(0, panel.find('\n'));
            return !panel.empty() && WorkArea(session) == std::vector<long long>{0, kPanel, kW, kH - kPanel};
        },
        10s))
        << session.RootProperty("_NET_WORKAREA");
    // The stand-in asks for no place of its own, and openbox puts a window without one in the
    // middle: moved where a panel puts itself, so that the pointer below is really on it.
    session.Run({"xdotool", "windowmove", panel, "0", "0"});
    ASSERT_TRUE(XSession::WaitUntil(
        [&] {
            return Client(panel) == Rect{0, 0, kW, kPanel};
        },
        10s))
        << ::testing::PrintToString(Client(panel));
    const Rect room{0, kPanel, kW, kH - kPanel};
    // At the top beside the panel, and at the left below it: the pointer on the panel where
    // the strip would lie without it (its Applications button at the left end).
    const struct {
        int edge;
        QPoint onPanel;
    } rows[] = {{1, {500, 10}}, {0, {3, 10}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edge);
        const std::string id = StartAutoHidden(row.edge);
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(XSession::WaitUntil([&] { return Against(Client(id), row.edge, room, kStrip); }, 10s))
            << ::testing::PrintToString(Client(id));
        // The appear delay is 100 ms: a second is plenty for a bar that would slide out.
        Pointer(row.onPanel);
        EXPECT_FALSE(XSession::WaitUntil([&] { return Thickness(Client(id), row.edge) > kStrip; }, 1s))
            << ::testing::PrintToString(Client(id));
        Pointer(kAway);
        ShowsAndHides(id, row.edge, room);
        session.Screenshot(TestOutputDir() + "kestrune_autohide_beside_panel_" + std::to_string(row.edge) + ".png");
        EXPECT_EQ(app.Exit(), 0);
    }
}

}  // namespace
