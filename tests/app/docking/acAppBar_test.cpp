// The docking component against the simulated desktop: docked rectangles and work areas,
// other bars, dragging between edges and monitors, sizing, hit-testing, the hook's order
// and the guards for damaged saved values.
#include "acAppBar.h"
#include "AppBarMoveSizeLoop.h"
#include "AppBarSim.h"
#include "AppBarSimFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr AbRect kScreen{0, 0, 1024, 768};
constexpr AbRect kFloat{100, 100, 400, 160};  // 300 x 60

class AppBarTest : public AppBarSimFixture {
protected:
    void Build(std::vector<AbRect> monitors = {kScreen}) { BuildBar(std::move(monitors), kFloat); }
    void SetUp() override { Build(); }

    // A drag with the pointer from one point through others (Ctrl as set on the shell).
    void Drag(QPoint from, const std::vector<QPoint>& path)
    {
        AppBarMoveSizeLoop loop(*bar);
        shell->SetCursor(from);
        ASSERT_TRUE(loop.Begin(from, acmsg::HTCAPTION));
        for (QPoint p : path) {
            shell->SetCursor(p);
            loop.Motion(p);
        }
        loop.End();
        form->pump();
    }
    int HitTest(QPoint p, int formAnswer = 0)
    {
        TacMessage m;
        m.Msg = acmsg::NCHITTEST;
        m.Pos = p;
        m.Result = formAnswer;
        shell->SetCursor(p);
        bar->Dispatch(m);
        return int(m.Result);
    }
};

TEST_F(AppBarTest, EachEdgeGivesItsRectangleAndShrinksTheWorkArea)
{
    struct Row {
        const char* name;
        TacAppBarPlacement placement;
        AbRect rect;
        AbRect workArea;
    } rows[] = {
        {"left", bpLeft, {0, 0, 40, 768}, {40, 0, 1024, 768}},
        {"top", bpTop, {0, 0, 1024, 32}, {0, 32, 1024, 768}},
        {"right", bpRight, {984, 0, 1024, 768}, {0, 0, 984, 768}},
        {"bottom", bpBottom, {0, 736, 1024, 768}, {0, 0, 1024, 736}},
        {"float", bpFloat, kFloat, kScreen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bar->SetPlacement(row.placement);
        EXPECT_EQ(bar->GetPlacement(), row.placement);
        EXPECT_EQ(form->OuterRect(), row.rect);
        EXPECT_EQ(shell->WorkArea(0), row.workArea);
        EXPECT_EQ(form->Docked(), row.placement != bpFloat);
        EXPECT_EQ(form->Decorated(), row.placement == bpFloat);
    }
}

TEST_F(AppBarTest, NonStretchedRectangles)
{
    struct Row {
        const char* name;
        TacAppBarPlacement placement;
        int offset, length;
        AbRect rect;
    } rows[] = {
        {"top, remembered", bpTop, 200, 500, {200, 0, 700, 32}},
        {"top, offset 0 centres the float width", bpTop, 0, 500, {362, 0, 662, 32}},
        {"top, unset centres", bpTop, -1, -1, {362, 0, 662, 32}},
        {"top, length 0 uses the float width", bpTop, 200, 0, {200, 0, 500, 32}},
        {"top, past the right side is clamped", bpTop, 900, 500, {900, 0, 1023, 32}},
        {"top, offset off the monitor ends at its side", bpTop, 5000, 500, {523, 0, 1023, 32}},
        {"left, remembered", bpLeft, 100, 300, {0, 100, 40, 400}},
        {"left, centred with the float height", bpLeft, 0, 0, {0, 354, 40, 414}},
        {"bottom, huge offset and length", bpBottom, 2000000000, 2000000000, {0, 736, 1023, 768}},
    };
    bar->CenterNotStretch = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bar->Docking.NonfullHorzLeft = bar->Docking.NonfullVertTop = row.offset;
        bar->Docking.NonfullHorzWidth = bar->Docking.NonfullVertHeight = row.length;
        bar->SetPlacement(bpFloat);
        bar->SetPlacement(row.placement);
        EXPECT_EQ(form->OuterRect(), row.rect);
    }
}

TEST_F(AppBarTest, OtherBarsPushOursInWheneverTheyCameButNotOneBesideIt)
{
    // Mapped before ours: pushes it in.
    bar.reset();
    form.reset();
    shell = std::make_unique<AppBarSimShell>(std::vector<AbRect>{kScreen});
    shell->AddBar(0, {0, 0, 50, 768});
    form = std::make_unique<AppBarSimForm>(*shell, kFloat);
    bar = std::make_unique<TacAppBar>(*form, *shell);
    bar->FormIsReadyAndInitialized();
    form->pump();
    bar->Docking.Height = 32;
    bar->SetPlacement(bpTop);
    EXPECT_EQ(form->OuterRect(), (AbRect{50, 0, 1024, 32}));

    // A panel that starts after ours, at the edge, pushes it in too, as it changes and goes.
    // Each change comes a while after the last, as a panel's do: a bar follows only a few
    // moves within a moment (TacAppBarSettle).
    const auto later = [&] { shell->Advance(TacAppBarSettle::kWindowMs); };
    int notices = 0;
    bar->OnOtherAppBarPosChanged = [&](TacAppBar*) { ++notices; };
    const int panel = shell->AddBar(1, {0, 0, 1024, 25});
    EXPECT_EQ(form->OuterRect(), (AbRect{50, 0, 1024, 32})) << "notices wait in the queue";
    form->pump();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(form->OuterRect(), (AbRect{50, 25, 1024, 57}));
    EXPECT_EQ(shell->WorkArea(0), (AbRect{50, 57, 1024, 768}));
    later();
    shell->MoveBar(panel, {0, 0, 1024, 40});
    form->pump();
    EXPECT_EQ(form->OuterRect(), (AbRect{50, 40, 1024, 72}));
    later();
    shell->RemoveBar(panel);
    form->pump();
    EXPECT_EQ(form->OuterRect(), (AbRect{50, 0, 1024, 32}));
    EXPECT_EQ(notices, 3);

    // A bar that started later and sits beside ours, counting ours, leaves it where it is.
    const int beside = shell->AddBar(1, {0, 0, 1024, 60}, {0, 32, 1024, 60});
    form->pump();
    EXPECT_EQ(form->OuterRect(), (AbRect{50, 0, 1024, 32}));
    EXPECT_EQ(shell->WorkArea(0), (AbRect{50, 60, 1024, 768}));
    // Moved over ours, it counts.
    later();
    shell->MoveBar(beside, {0, 0, 1024, 28}, {0, 0, 1024, 28});
    form->pump();
    EXPECT_EQ(form->OuterRect(), (AbRect{50, 28, 1024, 60}));

    // Beside ours again, it does not.
    later();
    shell->MoveBar(beside, {0, 0, 1024, 92}, {0, 60, 1024, 92});
    form->pump();
    EXPECT_EQ(form->OuterRect(), (AbRect{50, 0, 1024, 32}));
    // Docked anew, ours is mapped after it, and goes beside it.
    bar->SetPlacement(bpFloat);
    bar->SetPlacement(bpTop);
    EXPECT_EQ(form->OuterRect(), (AbRect{50, 92, 1024, 124}));
}

TEST(AppBarRules, DragRuleWithInsetMonitorHopAndAllowedEdges)
{
    TacDragRuleInput in;
    in.monitors = {{{0, 0, 1024, 768}, {0, 0, 1024, 740}}, {{1024, 0, 2048, 768}, {1024, 0, 2048, 768}}};
    struct Row {
        const char* name;
        QPoint p;
        TacAppBarEdges allowed;
        TacAppBarPlacement expected;
        int hop;
    } rows[] = {
        {"middle floats", {500, 400}, kacAllEdges, bpFloat, -1},
        {"inset left bound floats", {17, 400}, kacAllEdges, bpFloat, -1},
        {"one pixel nearer docks left", {16, 400}, kacAllEdges, bpLeft, -1},
        {"inset top bound floats", {500, 17}, kacAllEdges, bpFloat, -1},
        {"top", {500, 16}, kacAllEdges, bpTop, -1},
        {"work-area bottom inset reaches bottom", {500, 723}, kacAllEdges, bpBottom, -1},
        {"right inside the last column", {1023, 400}, kacAllEdges, bpRight, -1},
        {"128 past the right stays on this monitor", {1023 + 128, 400}, kacAllEdges, bpRight, -1},
        {"129 past the right hops", {1023 + 129, 400}, kacAllEdges, bpFloat, 1},
        {"off every monitor uses the form's", {-20, 400}, kacAllEdges, bpLeft, -1},
        {"corner: horizontal distance equal picks top", {0, 0}, kacAllEdges, bpTop, -1},
        {"edge not allowed floats", {5, 400}, kacAllEdges & ~acEdge(bpLeft), bpFloat, -1},
        {"no float allowed keeps current", {5, 400}, acEdge(bpTop), bpTop, -1},
        {"no edge allowed floats", {5, 400}, acEdge(bpFloat), bpFloat, -1},
        {"huge pointer does not overflow", {2147483647, -2147483647 - 1}, kacAllEdges, bpRight, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        in.p = row.p;
        in.allowed = row.allowed;
        in.current = bpTop;
        int hop = -7;
        EXPECT_EQ(acDragRule(in, hop), row.expected);
        EXPECT_EQ(hop, row.hop);
    }
}

// The monitors as rectangles, each with the sides on which it can reserve space.
std::vector<AppBarMonitor> Desktop(const std::vector<AbRect>& rects)
{
    std::vector<AppBarMonitor> out;
    for (size_t i = 0; i < rects.size(); ++i)
        out.push_back({rects[i], rects[i], AbOuterEdges(rects, int(i))});
    return out;
}

TEST(AppBarRules, DragRuleNeverOffersAnEdgeBetweenMonitors)
{
    TacDragRuleInput in;
    in.monitors = Desktop({{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}});
    struct Row {
        const char* name;
        QPoint p;
        int currentMonitor;
        TacAppBarEdges allowed;
        TacAppBarPlacement expected;
    } rows[] = {
        {"inner right edge of the left monitor floats", {1277, 500}, 0, kacAllEdges, bpFloat},
        {"inner left edge of the right monitor floats", {1282, 500}, 1, kacAllEdges, bpFloat},
        {"top nearer than the inner edge docks at the top", {1277, 1}, 0, kacAllEdges, bpTop},
        {"bottom beside the inner edge", {1270, 1022}, 0, kacAllEdges, bpBottom},
        {"outer left edge", {3, 500}, 0, kacAllEdges, bpLeft},
        {"outer right edge", {2557, 500}, 1, kacAllEdges, bpRight},
        {"no float allowed keeps current", {1277, 500}, 0, kacAllEdges & ~acEdge(bpFloat), bpBottom},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        in.p = row.p;
        in.currentMonitor = row.currentMonitor;
        in.formMonitor = row.currentMonitor;
        in.allowed = row.allowed;
        in.current = bpBottom;
        int hop = -7;
        EXPECT_EQ(acDragRule(in, hop), row.expected);
        EXPECT_EQ(hop, -1);
    }
}

TEST(AppBarRules, ADockThatCannotReserveGoesWhereItCan)
{
    const std::vector<AbRect> pair{{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};
    const std::vector<AbRect> row3{{0, 0, 1024, 768}, {1024, 0, 2048, 768}, {2048, 0, 3072, 768}};
    const std::vector<AbRect> stacked{{0, 0, 1024, 768}, {0, 768, 1024, 1536}};
    const std::vector<AbRect> grid{
        {0, 0, 1024, 768}, {1024, 0, 2048, 768}, {0, 768, 1024, 1536}, {1024, 768, 2048, 1536}};
    const TacAppBarEdges noLeft = kacAllEdges & ~acEdge(bpLeft);
    struct Row {
        const char* name;
        const std::vector<AbRect>& monitors;
        int monitor;
        TacAppBarPlacement asked;
        TacAppBarEdges allowed;
        TacDockTarget expected;
    } rows[] = {
        {"an outer edge stays", pair, 0, bpLeft, kacAllEdges, {bpLeft, 0}},
        {"top of either stays", pair, 1, bpTop, kacAllEdges, {bpTop, 1}},
        {"inner right: this monitor's left", pair, 0, bpRight, kacAllEdges, {bpLeft, 0}},
        {"inner left: this monitor's right", pair, 1, bpLeft, kacAllEdges, {bpRight, 1}},
        {"opposite not allowed: the same edge of the other", pair, 0, bpRight, noLeft, {bpRight, 1}},
        {"nothing else allowed floats", pair, 0, bpRight, acEdge(bpFloat), {bpFloat, 0}},
        {"nothing allowed at all stays as asked", pair, 0, bpRight, 0, {bpRight, 0}},
        {"an outer edge not allowed stays (only drags ask)", pair, 0, bpLeft, noLeft, {bpLeft, 0}},
        {"middle of three, right: the right one's", row3, 1, bpRight, kacAllEdges, {bpRight, 2}},
        {"middle of three, left: the left one's", row3, 1, bpLeft, kacAllEdges, {bpLeft, 0}},
        {"upper of two, bottom: its top", stacked, 0, bpBottom, kacAllEdges, {bpTop, 0}},
        {"lower of two, top: its bottom", stacked, 1, bpTop, kacAllEdges, {bpBottom, 1}},
        {"grid corner, right: its left", grid, 0, bpRight, kacAllEdges, {bpLeft, 0}},
        {"grid corner, bottom: its top", grid, 3, bpTop, kacAllEdges, {bpBottom, 3}},
        {"grid, right not opposite: nearest right", grid, 2, bpRight, noLeft, {bpRight, 3}},
        {"floating stays", pair, 0, bpFloat, kacAllEdges, {bpFloat, 0}},
        {"a monitor past the last counts as the last", pair, 5, bpLeft, kacAllEdges, {bpRight, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TacDockTarget got = acReservingDock(Desktop(row.monitors), row.monitor, row.asked, row.allowed);
        EXPECT_EQ(got.placement, row.expected.placement);
        EXPECT_EQ(got.monitor, row.expected.monitor);
    }
}

TEST_F(AppBarTest, DragDocksUndocksAndCtrlKeepsFloating)
{
    std::vector<TacAppBarPlacement> moves;
    std::vector<TacAppBarPlacement> docked;
    bar->OnDockMove = [&](TacAppBar*, TacAppBarPlacement p) { moves.push_back(p); };
    bar->OnDocked = [&](TacAppBar*, TacAppBarPlacement p) { docked.push_back(p); };

    // To within a scroll-bar width of the bottom: docked across the bottom.
    Drag({250, 130}, {{300, 400}, {300, 760}});
    EXPECT_EQ(bar->GetPlacement(), bpBottom);
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 736, 1024, 768}));
    EXPECT_EQ(shell->WorkArea(0), (AbRect{0, 0, 1024, 736}));
    EXPECT_EQ(moves, (std::vector<TacAppBarPlacement>{bpBottom}));
    EXPECT_EQ(docked, (std::vector<TacAppBarPlacement>{bpBottom}));
    EXPECT_EQ(bar->GetDragPlacement(), kacNoDragPlacement);
    EXPECT_FALSE(bar->GetInSizeMove());

    // Pulled off into the middle: float size, centred on the pointer, top half an icon above it.
    docked.clear();
    bar->OnDocked = [&](TacAppBar*, TacAppBarPlacement p) { docked.push_back(p); };
    Drag({500, 750}, {{500, 600}, {510, 400}});
    EXPECT_EQ(bar->GetPlacement(), bpFloat);
    EXPECT_EQ(form->OuterRect(), (AbRect{360, 392, 660, 452}));
    EXPECT_EQ(bar->GetFloatRect(), form->OuterRect());
    EXPECT_EQ(shell->WorkArea(0), kScreen);
    EXPECT_EQ(shell->ReservedEdge(), -1);

    // With Ctrl held the window stays floating at the edge.
    shell->SetCtrl(true);
    Drag({500, 400}, {{500, 100}, {500, 3}});
    EXPECT_EQ(bar->GetPlacement(), bpFloat);
    EXPECT_EQ(form->OuterRect().top, 392 - 397);
    shell->SetCtrl(false);

    // While a drag runs the placement reported is the one the window will snap to.
    AppBarMoveSizeLoop loop(*bar);
    ASSERT_TRUE(loop.Begin({500, 100}, acmsg::HTCAPTION));
    shell->SetCursor({1020, 300});
    loop.Motion({1020, 300});
    EXPECT_EQ(bar->GetPlacement(), bpRight);
    EXPECT_FALSE(form->Decorated());
    EXPECT_FALSE(form->Docked()) << "the window type waits for the drop";
    loop.End();
    EXPECT_TRUE(form->Docked());
    EXPECT_EQ(form->OuterRect(), (AbRect{984, 0, 1024, 768}));
}

TEST_F(AppBarTest, DragPastTheMonitorFloatsThereAndMakesItCurrent)
{
    Build({kScreen, {1024, 0, 2048, 768}});
    bar->SetPlacement(bpRight);
    Drag({1000, 300}, {{1100, 300}, {1300, 300}});
    EXPECT_EQ(bar->GetPlacement(), bpFloat);
    EXPECT_EQ(bar->GetCurrentMonitorId(), 1);
    // Then to the far right edge of the second monitor: docked there.
    Drag({1300, 300}, {{2040, 300}});
    EXPECT_EQ(bar->GetPlacement(), bpRight);
    EXPECT_EQ(form->OuterRect(), (AbRect{2008, 0, 2048, 768}));
    EXPECT_EQ(shell->ReservedEdge(), 2);
    // The side between the two monitors cannot be reserved: asked for it, the bar takes the
    // monitor's other side instead.
    bar->SetPlacement(bpLeft);
    EXPECT_EQ(bar->GetPlacement(), bpRight);
    EXPECT_EQ(form->OuterRect(), (AbRect{2008, 0, 2048, 768}));
    EXPECT_EQ(shell->ReservedEdge(), 2);
}

// Two 1280 x 1024 monitors side by side.
const std::vector<AbRect> kPair{{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};

TEST_F(AppBarTest, AnEdgeBetweenMonitorsIsNoDragTarget)
{
    Build(kPair);
    // Toward the other monitor, to the last columns of this one: still floating, where the
    // drag left it, reserving nothing.
    Drag({130, 130}, {{700, 300}, {1277, 500}});
    EXPECT_EQ(bar->GetPlacement(), bpFloat);
    EXPECT_EQ(form->OuterRect(), (AbRect{1247, 470, 1547, 530}));
    EXPECT_TRUE(form->Decorated());
    EXPECT_EQ(shell->ReservedEdge(), -1);
    // Into the top corner beside it, where the top edge is the nearer one: docked at the top.
    Drag({1260, 500}, {{1277, 2}});
    EXPECT_EQ(bar->GetPlacement(), bpTop);
    EXPECT_EQ(shell->ReservedEdge(), 1);
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1280, 32}));
    // From the top to the inner edge: pulled off, floating.
    Drag({600, 10}, {{900, 300}, {1276, 500}});
    EXPECT_EQ(bar->GetPlacement(), bpFloat);
    EXPECT_EQ(shell->ReservedEdge(), -1);
}

TEST_F(AppBarTest, APlacementThatCannotReserveMovesWhereItCan)
{
    // Saved at the inner edge: the monitor's other side.
    Build(kPair);
    bar->SetPlacement(bpRight);
    EXPECT_EQ(bar->GetPlacement(), bpLeft);
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 40, 1024}));
    EXPECT_EQ(shell->ReservedEdge(), 0);
    EXPECT_EQ(bar->GetCurrentMonitorId(), 0);

    // A monitor added beside a bar docked at the right edge, with and without auto-hide: the
    // bar leaves the edge that is now between two monitors.
    for (const bool autoHide : {false, true}) {
        SCOPED_TRACE(autoHide);
        Build({kPair[0]});
        bar->SetAutoHide(autoHide);
        bar->SetPlacement(bpRight);
        ASSERT_EQ(bar->GetPlacement(), bpRight);
        shell->SetMonitors(kPair);
        form->pump();
        EXPECT_EQ(bar->GetPlacement(), bpLeft);
        EXPECT_EQ(bar->GetCurrentMonitorId(), 0);
        EXPECT_EQ(form->OuterRect().left, 0);
        EXPECT_EQ(shell->ReservedEdge(), autoHide ? -1 : 0);
    }
}

TEST_F(AppBarTest, InnerSideSizesAndSnapsWhileOtherSidesDoNot)
{
    bar->SetPlacement(bpTop);
    struct Row {
        const char* name;
        QPoint p;
        int expected;
    } rows[] = {
        {"inner band", {500, 30}, acmsg::HTBOTTOM}, {"outermost inner row", {500, 31}, acmsg::HTBOTTOM},
        {"docked edge", {500, 0}, acmsg::HTBORDER}, {"ends", {0, 15}, acmsg::HTBORDER},
        {"middle", {500, 15}, acmsg::HTCLIENT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HitTest(row.p), row.expected);
    }
    // With a press on free client area the window moves; on a child it does not.
    shell->SetButton(true);
    EXPECT_EQ(HitTest({500, 15}), acmsg::HTCAPTION);
    form->SetChildUnderCursor(true);
    EXPECT_EQ(HitTest({500, 15}), acmsg::HTCLIENT);
    shell->SetButton(false);

    // Sizing by the inner side with increments of 10 from the minimum 5.
    bar->Sizing.VerticalIncrement = 10;
    bar->Docking.MinHeight = 5;
    AppBarMoveSizeLoop loop(*bar);
    ASSERT_TRUE(loop.Begin({500, 31}, HitTest({500, 31})));
    loop.Motion({500, 60});
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 65}));
    loop.End();
    form->pump();
    EXPECT_EQ(bar->Docking.Height, 65);
    EXPECT_EQ(shell->WorkArea(0).top, 65);
    // A zero increment turns every sizing code into a plain border.
    bar->Sizing.VerticalIncrement = 0;
    EXPECT_EQ(HitTest({500, 63}), acmsg::HTBORDER);
}

TEST_F(AppBarTest, HitTestAtTheEndsWhenNotStretched)
{
    bar->CenterNotStretch = true;
    bar->Docking.NonfullHorzLeft = 200;
    bar->Docking.NonfullHorzWidth = 500;
    bar->SetPlacement(bpTop);
    ASSERT_EQ(form->OuterRect(), (AbRect{200, 0, 700, 32}));
    struct Row {
        const char* name;
        QPoint p;
        int expected;
    } rows[] = {
        {"left end", {200, 15}, acmsg::HTLEFT},          {"right end", {699, 15}, acmsg::HTRIGHT},
        {"inner side", {400, 31}, acmsg::HTBOTTOM},      {"docked edge", {400, 0}, acmsg::HTBORDER},
        {"corner on the edge", {201, 1}, acmsg::HTLEFT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HitTest(row.p), row.expected);
    }
    // Sizing the right end and moving along the edge are remembered.
    AppBarMoveSizeLoop loop(*bar);
    ASSERT_TRUE(loop.Begin({699, 15}, acmsg::HTRIGHT));
    loop.Motion({799, 15});
    loop.End();
    form->pump();
    EXPECT_EQ(bar->Docking.NonfullHorzLeft, 200);
    EXPECT_EQ(bar->Docking.NonfullHorzWidth, 600);
    EXPECT_EQ(form->OuterRect(), (AbRect{200, 0, 800, 32}));
}

TEST(AppBarRules, SnapSize)
{
    struct Row {
        int size, increment, base, expected;
    } rows[] = {{57, 1, 0, 57},  {57, 10, 0, 60}, {54, 10, 0, 50}, {57, 10, 5, 55},
                {61, 10, 5, 65}, {57, 0, 0, 57},  {57, -4, 0, 57}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.size << "/" << row.increment << "/" << row.base);
        EXPECT_EQ(acSnapSize(row.size, row.increment, row.base), row.expected);
    }
}

TEST_F(AppBarTest, DoubleClickTogglesBetweenFloatingAndLastEdge)
{
    int dockedSeen = 0;
    bar->OnDocked = [&](TacAppBar*, TacAppBarPlacement) {
        // The handler runs before the window moves.
        if (dockedSeen++ == 0) {
            EXPECT_EQ(form->OuterRect(), kFloat);
        }
    };
    bool formSaw = false;
    bar->SetFormProc([&](TacMessage& m) { formSaw = formSaw || m.Msg == acmsg::NCLBUTTONDBLCLK; });
    bar->Perform(acmsg::NCLBUTTONDBLCLK);
    EXPECT_EQ(bar->GetPlacement(), bpTop) << "bpTop on a fresh start";
    EXPECT_FALSE(formSaw) << "the form never maximises";
    bar->Perform(acmsg::NCLBUTTONDBLCLK);
    EXPECT_EQ(bar->GetPlacement(), bpFloat);
    EXPECT_EQ(form->OuterRect(), kFloat);
    bar->SetPlacement(bpRight);
    bar->Perform(acmsg::NCLBUTTONDBLCLK);
    bar->Perform(acmsg::NCLBUTTONDBLCLK);
    EXPECT_EQ(bar->GetPlacement(), bpRight);
}

TEST_F(AppBarTest, HiddenBarFreesItsSpaceAndShowingTakesItBack)
{
    bar->SetPlacement(bpLeft);
    ASSERT_EQ(shell->WorkArea(0).left, 40);
    form->SetVisible(false);
    bar->Perform(acmsg::SHOWWINDOW, 0);
    form->pump();
    EXPECT_EQ(shell->WorkArea(0), kScreen);
    form->SetVisible(true);
    bar->Perform(acmsg::SHOWWINDOW, 1);
    form->pump();
    EXPECT_EQ(shell->WorkArea(0).left, 40);
    // Exit: the registration goes and the space with it.
    bar.reset();
    EXPECT_EQ(shell->WorkArea(0), kScreen);
    EXPECT_FALSE(shell->Registered());
}

TEST_F(AppBarTest, FullScreenWindowSendsTheBarDownAndBack)
{
    bar->SetPlacement(bpTop);
    form->SetTopmost(true);
    std::vector<bool> seen;
    bar->OnFullScreenApp = [&](TacAppBar*, bool open) { seen.push_back(open); };
    shell->SetForeground(7);
    shell->SetFullScreenApp(true);
    form->pump();
    EXPECT_TRUE(bar->GetIsFullScreenAppOpen());
    EXPECT_EQ(form->ToBottomCount(), 1);
    shell->SetFullScreenApp(false);
    form->pump();
    EXPECT_FALSE(bar->GetIsFullScreenAppOpen());
    EXPECT_TRUE(form->IsTopmost());
    // Our own window in front is never a full-screen application.
    shell->SetForeground(form->WindowId());
    shell->SetFullScreenApp(true);
    form->pump();
    EXPECT_FALSE(bar->GetIsFullScreenAppOpen());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(AppBarTest, DamagedSavedValuesGetTheirRule)
{
    // A capture change with no drag running changes nothing.
    bar->SetPlacement(bpTop);
    bar->Perform(acmsg::CAPTURECHANGED);
    EXPECT_EQ(bar->GetPlacement(), bpTop);
    // Placements outside 0..4 never reach the shell or the docked event.
    std::vector<int> docked;
    bar->OnDocked = [&](TacAppBar*, TacAppBarPlacement p) { docked.push_back(int(p)); };
    for (int bad : {-1, 5, 255, 1 << 30}) {
        SCOPED_TRACE(bad);
        bar->SetPlacement(bpTop);
        bar->SetPlacement(bad);
        EXPECT_EQ(bar->GetPlacement(), bpFloat);
        bar->SetLastDockingPlace(bad);
        EXPECT_EQ(bar->LastDockingPlace, bpTop);
    }
    for (int p : docked)
        EXPECT_TRUE(p >= 0 && p <= 4);

    // Thicknesses that are not positive, wrap at 16 bits or exceed the monitor keep the old one.
    bar->SetPlacement(bpTop);
    for (int bad : {0, -5, 65536 + 20, 769, 1 << 30}) {
        SCOPED_TRACE(bad);
        bar->Docking.SetHeight(bad);
        EXPECT_EQ(bar->Docking.Height, 32);
    }
    bar->Docking.SetHeight(50);
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 50}));
    // Even a stored field too large gives no bar larger than its monitor.
    bar->Docking.Width = 60000;
    bar->SetPlacement(bpLeft);
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 768}));

    // A float rectangle without area keeps its size; one off every monitor comes back.
    bar->SetFloatRect({10, 20, 10, -5});
    EXPECT_EQ(bar->GetFloatRect(), (AbRect{10, 20, 310, 80}));
    bar->SetFloatRect({50000, 50000, 50300, 50060});
    bar->SetPlacement(bpFloat);
    EXPECT_EQ(form->OuterRect(), (AbRect{362, 354, 662, 414}));

    // Monitor ids are clamped to the monitors present.
    for (int id : {-3, 1, 99, 1 << 30}) {
        SCOPED_TRACE(id);
        bar->SetCurrentMonitorId(id);
        EXPECT_EQ(bar->GetCurrentMonitorId(), 0);
    }
}

TEST_F(AppBarTest, RemovedMonitorMapsToTheLastOne)
{
    Build({kScreen, {1024, 0, 2048, 768}, {2048, 0, 3072, 768}});
    bar->SetCurrentMonitorId(2);
    bar->SetPlacement(bpTop);
    EXPECT_EQ(form->OuterRect(), (AbRect{2048, 0, 3072, 32}));
    shell->SetMonitors({kScreen, {1024, 0, 2048, 768}});
    form->pump();
    EXPECT_EQ(bar->GetCurrentMonitorId(), 1);
    EXPECT_EQ(form->OuterRect(), (AbRect{1024, 0, 2048, 32}));
}

TEST_F(AppBarTest, HookRunsBeforeFormAfterAndHandledStopsTheForm)
{
    std::vector<unsigned> formSaw;
    bar->SetFormProc([&](TacMessage& m) {
        formSaw.push_back(m.Msg);
        if (m.Msg == acmsg::NCHITTEST)
            m.Result = acmsg::HTCAPTION;  // the form's own answer, seen by the hook after it
    });
    bar->SetPlacement(bpTop);
    shell->SetCursor({500, 31});
    EXPECT_EQ(bar->Perform(acmsg::NCHITTEST), acmsg::HTBOTTOM) << "after the form";
    bar->Perform(acmsg::NCLBUTTONDBLCLK);
    EXPECT_EQ(formSaw, (std::vector<unsigned>{acmsg::NCHITTEST}));

    // Topmost: read back from the form; the message makes it so.
    form->SetTopmost(false);
    EXPECT_FALSE(bar->GetAlwaysOnTop());
    bar->SetAlwaysOnTop(true);
    EXPECT_TRUE(form->IsTopmost());
    EXPECT_EQ(formSaw.back(), acmsg::TOPMOST);
    bar->Perform(acmsg::TOPMOST, 0);
    EXPECT_FALSE(bar->GetAlwaysOnTop());
}

}  // namespace
