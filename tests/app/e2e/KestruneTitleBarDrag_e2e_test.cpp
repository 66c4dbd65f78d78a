// The real program dragged by the window manager's title bar, with real pointer input, under
// openbox and under xfwm4 (one X session and one ctest entry each), beside a 27-pixel panel at
// the top: a drop at each edge docks there and reserves the bar's space as a drop inside the
// window does, a drop in the middle leaves a floating window where the window manager put it,
// and a click or a double-click on the title bar docks nothing. Docked by drops again and
// again, at 1, 1.5 and 2, each dock is counted in the work area and shown once where it stays.
// A docked bar that the program moves itself under a held button (the panel beside it dragged
// away) is never taken for a title-bar drag.

#include "KestruneApp.h"
#include "TitleBarDrag.h"
#include "XWindowEvents.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

constexpr int kW = 1600;
constexpr int kH = 900;
constexpr int kPanel = 27;

class KestruneTitleBarDragE2E : public ::testing::TestWithParam<XSession::Wm> {
protected:
    static XSession::Options Desktop()
    {
        XSession::Options options;
        options.width = kW;
        options.height = kH;
        options.wm = GetParam();
        return options;
    }

    void SetUp() override
    {
        if (!XSession::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        if (GetParam() == XSession::Wm::Xfwm4 && !XSession::Installed("xfwm4"))
            GTEST_SKIP() << "xfwm4 is not installed";
        ASSERT_TRUE(session.Ok()) << session.Error();
        // A panel across the top, as a desktop's own.
        ASSERT_GT(session.Start({KESTRUNE_TEST_DOCK, "1", std::to_string(kPanel), "TestPanel"}), 0);
        ASSERT_TRUE(XSession::WaitUntil(
            [&] {
                return WorkArea(session) == std::vector<long long>{0, kPanel, kW, kH - kPanel};
            },
            10s))
            << session.RootProperty("_NET_WORKAREA");
    }

    // A first start with the sample settings: floating at 100,100.
    void StartFloating()
    {
        std::filesystem::remove_all(app.DataFolder());
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
        ASSERT_TRUE(app.Settled());
        id = app.WindowId();
    }

    std::vector<long long> Extents() { return FrameExtentsOf(session, id); }
    Rect Client() { return ClientOf(session, id); }
    Rect Frame() { return FrameOf(session, id); }
    QPoint TitleBar() { return TitleBarOf(session, id); }
    void Pointer(const char* action, QPoint p = {})
    {
        if (std::string(action) == "mousemove")
            MovePointer(session, p);
        else
            session.Run({"xdotool", action, "1"});
    }
    void DragTitleBar(QPoint to, const std::function<bool()>& ready)
    {
        kestrune_test::DragTitleBar(session, id, to, ready);
    }
    // Pulled off the edge from inside the bar (its free margin at the left) into the middle:
    // floating again.
    void Undock()
    {
        const Rect r = Client();
        const QPoint grip(int(r.x + 3), int(r.y + r.h / 2));
        Pointer("mousemove", grip);
        Pointer("mousedown");
        for (int step = 1; step <= 4; ++step)
            Pointer("mousemove", grip + (QPoint(kW / 2, kH / 2) - grip) * step / 4);
        Pointer("mouseup");
        ASSERT_TRUE(XSession::WaitUntil([&] { return !IsDock() && Strut().empty() && Extents().size() == 4; }, 10s))
            << Describe();
        ASSERT_TRUE(app.Settled());
    }
    std::vector<long long> Strut() { return Cardinals(session.Run({"xprop", "-id", id, "_NET_WM_STRUT_PARTIAL"})); }
    bool IsDock() { return Contains(session.Run({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}), "_TYPE_DOCK"); }
    std::string Describe()
    {
        return session.Run({"xwininfo", "-id", id}) + session.Run({"xprop", "-id", id}) +
               session.RootProperty("_NET_WORKAREA");
    }
    std::string ExitAndMainSection()
    {
        EXPECT_EQ(app.Exit(), 0);
        const std::string text = Read(app.DataFolder() + "Kestrune.ini");
        return text.substr(0, text.find("[OptionsForm"));
    }

    XSession session{Desktop()};
    Kestrune app{session};
    std::string id;
};

TEST_P(KestruneTitleBarDragE2E, ADropAtAnEdgeDocksAndAnywhereElseLeavesItFloating)
{
    // A click on the title bar and a double-click (which maximises under openbox) dock nothing.
    StartFloating();
    const Rect placed = Client();
    Pointer("mousemove", TitleBar());
    Pointer("click");
    session.Run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
    if (GetParam() == XSession::Wm::Openbox) {
        ASSERT_TRUE(XSession::WaitUntil([&] { return Contains(app.NetState(), "MAXIMIZED"); })) << Describe();
        Pointer("mousemove", TitleBar());
        session.Run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
    }
    ASSERT_TRUE(XSession::WaitUntil([&] { return !Contains(app.NetState(), "MAXIMIZED") && Client() == placed; }))
        << Describe();
    ASSERT_TRUE(app.Settled());
    EXPECT_FALSE(IsDock());
    EXPECT_TRUE(Strut().empty()) << Describe();
    EXPECT_EQ(Client(), placed);

    // Dropped in the middle: floating where the window manager put it, and saved there.
    const Rect before = Frame();
    const QPoint by(300, 200);
    DragTitleBar(TitleBar() + by, [&] { return Frame().x == before.x + by.x() && Frame().y == before.y + by.y(); });
    ASSERT_TRUE(app.Settled());
    const Rect moved{placed.x + by.x(), placed.y + by.y(), placed.w, placed.h};
    EXPECT_EQ(Client(), moved) << Describe();
    EXPECT_FALSE(IsDock());
    EXPECT_TRUE(Strut().empty()) << Describe();
    std::string saved = ExitAndMainSection();
    EXPECT_TRUE(Contains(saved, "\r\nPlace=4\r\n")) << saved;
    for (const std::string& entry : {"FloatLeft=" + std::to_string(moved.x), "FloatTop=" + std::to_string(moved.y)})
        EXPECT_TRUE(Contains(saved, "\r\n" + entry + "\r\n")) << entry << "\n" << saved;

    // Dropped at each edge, the pointer on the screen's last pixel (x=0 on the left): docked
    // there beside the panel, reserving its thickness from the screen's edge.
    struct Row {
        const char* name;
        int edge;
        QPoint drop;
    } rows[] = {
        {"top", 1, {800, 2}},
        {"bottom", 3, {800, kH - 1}},
        {"left", 0, {0, 450}},
        {"right", 2, {kW - 1, 450}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartFloating();
        // While the pointer is at the edge the decorations go, as in a drag inside the window.
        DragTitleBar(row.drop, [&] {
            const std::vector<long long> e = Extents();
            return e == std::vector<long long>{0, 0, 0, 0};
        });
        const auto docked = [&] {
            const Rect r = Client();
            const std::vector<long long> s = Strut();
            if (!IsDock() || s.size() != 12)
                return false;
            switch (row.edge) {
            case 0:
                return r.x == 0 && r.y == kPanel && r.y + r.h == kH && s[0] == r.w;
            case 1:
                return r.x == 0 && r.y == kPanel && r.w == kW && s[2] == kPanel + r.h;
            case 2:
                return r.x + r.w == kW && r.y == kPanel && r.y + r.h == kH && s[1] == r.w;
            default:
                return r.x == 0 && r.w == kW && r.y + r.h == kH && s[3] == r.h;
            }
        };
        EXPECT_TRUE(XSession::WaitUntil(docked, 10s)) << Describe();
        saved = ExitAndMainSection();
        EXPECT_TRUE(Contains(saved, "\r\nPlace=" + std::to_string(row.edge) + "\r\n")) << saved;
    }
}

TEST_P(KestruneTitleBarDragE2E, EachDockADropMakesIsCountedInTheWorkAreaAndShownOnceWhereItStays)
{
    // A window manager may count a dock's strut only as it shows it: the bar is shown as a dock
    // once, at its final place and size, with its strut set; it never shows another size after
    // (as two passes of the fit to the bars would), nor does its strut take another value.
    const struct {
        const char* scale;
        std::vector<int> edges;
    } rows[] = {{"1", {3, 1, 3}}, {"1.5", {3}}, {"2", {3}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scale);
        session.SetEnv("QT_SCALE_FACTOR", row.scale);
        StartFloating();
        for (const int edge : row.edges) {
            SCOPED_TRACE(edge);
            XWindowEvents events(session, {id}, {"_NET_WM_STRUT_PARTIAL"});
            ASSERT_TRUE(events.Ok());
            DragTitleBar(QPoint(kW / 2, edge == 1 ? 2 : kH - 1), [&] {
                return Extents() == std::vector<long long>{0, 0, 0, 0};
            });
            // At its edge, reserving from the screen's edge to its inner side, and counted.
            const auto counted = [&] {
                events.Read();
                const Rect r = Client();
                const std::vector<long long> s = Strut();
                if (!IsDock() || s.size() != 12 || r.x != 0 || r.w != kW)
                    return false;
                if (edge == 1)
                    return r.y == kPanel && s[2] == r.y + r.h &&
                           WorkArea(session) == std::vector<long long>{0, s[2], kW, kH - s[2]};
                return r.y + r.h == kH && s[3] == kH - r.y &&
                       WorkArea(session) == std::vector<long long>{0, kPanel, kW, kH - kPanel - s[3]};
            };
            EXPECT_TRUE(XSession::WaitUntil(counted, 10s)) << Describe();
            // Once the bars are fitted nothing changes any more.
            EXPECT_TRUE(events.ReadUntilQuiet(1s, 20s));
            EXPECT_TRUE(counted()) << Describe();
            const Rect placed = Client();
            const std::vector<long long> strut = Strut();
            for (const XWindowEvents::Event& write : events.Of(XWindowEvents::Kind::Property))
                EXPECT_EQ(write.values, strut);
            const std::vector<XWindowEvents::Event>& all = events.Events();
            const auto map =
                std::find_if(all.begin(), all.end(), [](const auto& e) { return e.kind == XWindowEvents::Kind::Map; });
            ASSERT_NE(map, all.end()) << "shown anew as a dock";
            EXPECT_EQ(events.Of(XWindowEvents::Kind::Map).size(), 1u);
            const auto sized = [&](const XWindowEvents::Event& e) {
                return e.width == placed.w && e.height == placed.h;
            };
            const auto before = std::find_if(std::make_reverse_iterator(map), all.rend(),
                                             [](const auto& e) { return e.kind == XWindowEvents::Kind::Configure; });
            ASSERT_NE(before, all.rend());
            EXPECT_TRUE(sized(*before)) << "shown at " << before->width << "x" << before->height;
            for (auto e = map; e != all.end(); ++e) {
                if (e->kind == XWindowEvents::Kind::Configure) {
                    EXPECT_TRUE(sized(*e)) << "then " << e->width << "x" << e->height;
                }
            }
            Undock();
        }
        EXPECT_EQ(app.Exit(), 0);
    }
}

// The panel beside the docked bar is dragged to the bottom, as xfce4-panel's handle drags it:
// the first button is pressed on the desktop and held over the place the bar comes to, the
// panel gives up its strut at the top and takes one at the bottom, and the button is let go in
// the middle of the screen. The bar only moves up into the panel's place: still docked there.
TEST_P(KestruneTitleBarDragE2E, ABarMovedBesideAPanelUnderAHeldButtonStaysDocked)
{
    StartFloating();
    DragTitleBar({800, 2}, [&] { return Extents() == std::vector<long long>{0, 0, 0, 0}; });
    const auto dockedAt = [&](int top) {
        const Rect r = Client();
        const std::vector<long long> s = Strut();
        return IsDock() && r.y == top && r.w == kW && s.size() == 12 && s[2] == top + r.h;
    };
    ASSERT_TRUE(XSession::WaitUntil([&] { return dockedAt(kPanel); }, 10s)) << Describe();
    ASSERT_TRUE(app.Settled());
    std::string panel = session.Run({"xdotool", "search", "--name", "^TestPanel$"});
    panel = panel.substr(0, panel.find('\n'));
    ASSERT_FALSE(panel.empty());

    Pointer("mousemove", {800, 450});
    Pointer("mousedown");
    Pointer("mousemove", {800, 5});
    for (const char* strut : {"_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"})
        session.Run({"xprop", "-id", panel, "-remove", strut});
    session.Run({"xdotool", "windowmove", panel, "0", std::to_string(kH - kPanel)});
    session.Run({"xprop", "-id", panel, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set", "_NET_WM_STRUT_PARTIAL",
                 "0,0,0," + std::to_string(kPanel) + ",0,0,0,0,0,0,0," + std::to_string(kW - 1)});
    EXPECT_TRUE(XSession::WaitUntil([&] { return dockedAt(0); }, 10s)) << Describe();
    // The bar has taken in its own move before the pointer leaves it.
    ASSERT_TRUE(app.Settled());
    Pointer("mousemove", {800, 450});
    Pointer("mouseup");
    ASSERT_TRUE(app.Settled());
    EXPECT_TRUE(dockedAt(0)) << Describe();
    const Rect bar = Client();
    EXPECT_TRUE(XSession::WaitUntil([&] {
        return WorkArea(session) == std::vector<long long>{0, bar.h, kW, kH - bar.h - kPanel};
    })) << Describe();
    const std::string saved = ExitAndMainSection();
    EXPECT_TRUE(Contains(saved, "\r\nPlace=1\r\n")) << saved;
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, KestruneTitleBarDragE2E,
                         ::testing::Values(XSession::Wm::Openbox, XSession::Wm::Xfwm4),
                         [](const ::testing::TestParamInfo<XSession::Wm>& wm) {
                             return std::string(wm.param == XSession::Wm::Openbox ? "openbox" : "xfwm4");
                         });

}  // namespace
