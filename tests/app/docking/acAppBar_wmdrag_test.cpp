// The docking component with drags the window manager runs itself (by its title bar), against
// the simulated desktop: a drop at an edge docks as a drop inside the window does, a drop in the
// middle leaves the window where the window manager put it at the size it had, and moves that
// are no such drag (no button, the program's own press or request, a docked bar re-placed, a
// double-click that maximises) dock nothing.
#include "AppBarSimFixture.h"
#include "AppBarWmDrag.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr AbRect kScreen{0, 0, 1024, 768};
constexpr AbRect kFloat{100, 100, 400, 160};  // 300 x 60
// Where the pointer holds the title bar: 150 right of the frame's left, 10 below its top.
constexpr QPoint kGrip{150, 10};

class WmDragTest : public AppBarSimFixture {
protected:
    void Build(std::vector<AbRect> monitors)
    {
        drag.reset();
        BuildBar(std::move(monitors), kFloat);
        drag = std::make_unique<AppBarWmDrag>(*bar);
        // The frame as the window manager first reports it.
        drag->FrameMoved(false);
        form->ClearMoves();
    }
    void SetUp() override { Build({kScreen}); }

    // The window manager moves the frame so that the title bar stays under the pointer.
    void WmStep(QPoint pointer, bool ownPress = false)
    {
        shell->SetCursor(pointer);
        form->SetRect(kFloat.MovedTo(pointer.x() - kGrip.x(), pointer.y() - kGrip.y()));
        drag->FrameMoved(ownPress);
    }
    // A drag by the title bar through the points, released at the last one.
    void TitleBarDrag(const std::vector<QPoint>& path)
    {
        shell->SetButton(true);
        for (QPoint p : path)
            WmStep(p);
        Release();
    }
    void Release()
    {
        shell->SetButton(false);
        drag->Poll();
        form->pump();
    }

    std::unique_ptr<AppBarWmDrag> drag;
};

TEST_F(WmDragTest, ADropAtAnEdgeDocksThereAsADropInsideTheWindow)
{
    struct Row {
        const char* name;
        QPoint drop;
        TacAppBarPlacement placement;
        AbRect rect;
    } rows[] = {
        {"top", {500, 3}, bpTop, {0, 0, 1024, 32}},
        {"bottom", {500, 765}, bpBottom, {0, 736, 1024, 768}},
        {"left, the pointer at x=0", {0, 400}, bpLeft, {0, 0, 40, 768}},
        {"right", {1023, 400}, bpRight, {984, 0, 1024, 768}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build({kScreen});
        TitleBarDrag({{260, 120}, {400, 300}, row.drop});
        EXPECT_FALSE(drag->Running());
        EXPECT_EQ(bar->GetPlacement(), row.placement);
        EXPECT_EQ(form->OuterRect(), row.rect);
        EXPECT_EQ(shell->ReservedEdge(), int(row.placement));
        EXPECT_TRUE(form->Docked());
        EXPECT_EQ(bar->GetFloatRect(), kFloat) << "the float rectangle is the one before the drag";
        EXPECT_EQ(bar->GetDragPlacement(), kacNoDragPlacement);
        EXPECT_FALSE(bar->GetInSizeMove());
    }
}

TEST_F(WmDragTest, WhileTheWindowManagerDragsTheEdgeShowsButTheWindowStaysWhereItIsPut)
{
    std::vector<TacAppBarPlacement> moves;
    bar->OnDockMove = [&](TacAppBar*, TacAppBarPlacement p) { moves.push_back(p); };
    shell->SetButton(true);
    WmStep({260, 120});
    EXPECT_TRUE(drag->Running());
    EXPECT_TRUE(bar->GetInSizeMove());
    WmStep({1020, 300});
    // The edge it will dock at is reported and the decorations go, as inside the window.
    EXPECT_EQ(bar->GetPlacement(), bpRight);
    EXPECT_FALSE(form->Decorated());
    EXPECT_FALSE(form->Docked()) << "the window type waits for the drop";
    WmStep({500, 300});
    EXPECT_EQ(bar->GetPlacement(), bpFloat);
    EXPECT_TRUE(form->Decorated());
    EXPECT_EQ(moves, (std::vector<TacAppBarPlacement>{bpRight, bpFloat}));
    // The window manager owns the window's place until the drop.
    EXPECT_TRUE(form->Moves().empty());
    // Still held: no drop yet.
    drag->Poll();
    EXPECT_TRUE(drag->Running());
}

TEST_F(WmDragTest, ADropInTheMiddleLeavesAFloatingWindowWhereTheWindowManagerPutIt)
{
    TitleBarDrag({{260, 120}, {500, 20}, {600, 400}});
    const AbRect put = kFloat.MovedTo(600 - kGrip.x(), 400 - kGrip.y());
    EXPECT_EQ(bar->GetPlacement(), bpFloat);
    EXPECT_EQ(form->OuterRect(), put);
    EXPECT_EQ(bar->GetFloatRect(), put);
    EXPECT_EQ(shell->ReservedEdge(), -1);
    EXPECT_TRUE(form->Decorated());
    EXPECT_FALSE(form->Docked());
    for (const AbRect& r : form->Moves())
        EXPECT_EQ(r, put) << "never moved elsewhere";

    // With Ctrl held the drop at an edge keeps it floating, as inside the window.
    shell->SetCtrl(true);
    TitleBarDrag({{600, 300}, {600, 2}});
    EXPECT_EQ(bar->GetPlacement(), bpFloat);
    EXPECT_EQ(form->OuterRect().top, 2 - kGrip.y());
}

TEST_F(WmDragTest, ADropPastTheMonitorFloatsThereThenItsEdgeDocks)
{
    Build({kScreen, {1024, 0, 2048, 768}});
    // One drag across: over 128 pixels onto the second monitor makes it current, so its far
    // right edge docks there, as a drag inside the window does step by step.
    TitleBarDrag({{260, 120}, {1300, 300}, {2047, 300}});
    EXPECT_EQ(bar->GetCurrentMonitorId(), 1);
    EXPECT_EQ(bar->GetPlacement(), bpRight);
    EXPECT_EQ(form->OuterRect(), (AbRect{2008, 0, 2048, 768}));
}

TEST_F(WmDragTest, MovesThatAreNoTitleBarDragDockNothing)
{
    struct Row {
        const char* name;
        bool button;
        bool ownPress;
        AbRect frame;  // where the window manager puts the frame, the pointer at (500, 3)
    } rows[] = {
        // A keyboard move, or another program's request: no button down.
        {"no button", false, false, kFloat.MovedTo(350, -7)},
        // The program's own press (its loop, or a double-click on its window that undocked it).
        {"own press", true, true, kFloat.MovedTo(350, -7)},
        // A double-click on the title bar that maximises: the frame changes its size.
        {"maximised", true, false, {0, 0, 1024, 768}},
        // The pointer is not on the frame.
        {"pointer elsewhere", true, false, kFloat.MovedTo(600, 300)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build({kScreen});
        shell->SetButton(row.button);
        shell->SetCursor({500, 3});
        form->SetRect(row.frame);
        drag->FrameMoved(row.ownPress);
        EXPECT_FALSE(drag->Running());
        EXPECT_FALSE(bar->GetInSizeMove());
        Release();
        EXPECT_EQ(bar->GetPlacement(), bpFloat);
        EXPECT_EQ(shell->ReservedEdge(), -1);
        EXPECT_TRUE(form->Moves().empty()) << "left where it was put";
    }
}

TEST_F(WmDragTest, ADropOnAScreenOfAnotherFactorGivesTheWindowBackItsSize)
{
    // The window manager carries the window at its physical size: on a screen of twice the
    // factor Qt reads it at half its size in device-independent pixels.
    const auto carried = [](QPoint pointer) {
        return AbRect::FromSize(pointer.x() - kGrip.x(), pointer.y() - kGrip.y(), 150, 30);
    };
    shell->SetButton(true);
    WmStep({260, 120});
    for (QPoint p : {QPoint(500, 300), QPoint(600, 400)}) {
        shell->SetCursor(p);
        form->SetRect(carried(p));
        drag->FrameMoved(false);
    }
    Release();
    const AbRect dropped = kFloat.MovedTo(600 - kGrip.x(), 400 - kGrip.y());
    EXPECT_EQ(bar->GetPlacement(), bpFloat);
    EXPECT_EQ(form->OuterRect(), dropped) << "where the window manager put it, at its size";
    EXPECT_EQ(bar->GetFloatRect(), dropped);

    // A drag the program first sees when the window is already on the other screen is a drag
    // all the same: the window kept its physical size.
    Build({kScreen});
    shell->SetButton(true);
    shell->SetCursor({600, 400});
    form->SetRect(carried({600, 400}));
    form->SetPlacedPixels(QSize(kFloat.Width(), kFloat.Height()));
    drag->FrameMoved(false);
    EXPECT_TRUE(drag->Running());
    form->SetPlacedPixels({});
    Release();
    EXPECT_EQ(form->OuterRect(), dropped);

    // Dropped at an edge after the same trip, it docks and keeps its float size.
    Build({kScreen});
    shell->SetButton(true);
    WmStep({260, 120});
    shell->SetCursor({500, 3});
    form->SetRect(carried({500, 3}));
    drag->FrameMoved(false);
    Release();
    EXPECT_EQ(bar->GetPlacement(), bpTop);
    EXPECT_EQ(bar->GetFloatRect(), kFloat);
}

// The first button is held down over the place the window comes to (on a panel the user drags,
// say) and let go in the middle of the screen: a move the program made itself is no drag, so
// nothing docks or floats.
TEST_F(WmDragTest, ADockedBarAndTheProgramsOwnMovesAreNoDrag)
{
    constexpr QPoint kHeld{500, 10};
    const auto press = [&] {
        shell->SetButton(true);
        shell->SetCursor(kHeld);
    };
    const auto frameTo = [&](const AbRect& r) {
        form->SetRect(r);
        drag->FrameMoved(false);
    };
    const AbRect asked = kFloat.MovedTo(kHeld.x() - 100, kHeld.y() - 5);
    struct Row {
        const char* name;
        TacAppBarPlacement placement;
        std::function<void()> moves;
    } rows[] = {
        {"docked at the top, re-placed at the edge when the panel beside it goes", bpTop,
         [&] {
             const int panel = shell->AddBar(1, {0, 0, 1024, 27});
             bar->SetPlacement(bpTop);
             form->pump();
             ASSERT_EQ(form->OuterRect().top, 27);
             drag->FrameMoved(false);
             press();
             shell->RemoveBar(panel);
             form->pump();
             ASSERT_EQ(form->OuterRect().top, 0);
             drag->FrameMoved(false);
         }},
        {"floating, moved where the program asked", bpFloat,
         [&] {
             press();
             drag->Asked(asked);
             frameTo(asked);
         }},
        {"floating, moved first and sized next as the program asked", bpFloat,
         [&] {
             press();
             const AbRect larger{asked.left, asked.top, asked.right + 40, asked.bottom + 20};
             drag->Asked(larger);
             frameTo(asked);
             frameTo(larger);
         }},
        {"floating, two requests answered in turn", bpFloat,
         [&] {
             press();
             const AbRect next = asked.MovedTo(asked.left + 30, asked.top);
             drag->Asked(asked);
             drag->Asked(next);
             frameTo(asked);
             frameTo(next);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build({kScreen});
        row.moves();
        EXPECT_FALSE(drag->Running());
        EXPECT_FALSE(bar->GetInSizeMove());
        shell->SetCursor({500, 400});
        Release();
        EXPECT_EQ(bar->GetPlacement(), row.placement);
    }
}

// The program's requests are told apart by where they put the window, so a move to anywhere
// else is a drag, also while a request waits.
TEST_F(WmDragTest, AMoveToWhereTheProgramDidNotAskIsADrag)
{
    const AbRect asked = kFloat.MovedTo(350, -5);
    const AbRect elsewhere = kFloat.MovedTo(340, -5);
    const auto step = [&](const AbRect& r) {
        form->SetRect(r);
        drag->FrameMoved(false);
    };
    struct Row {
        const char* name;
        std::function<void()> moves;
    } rows[] = {
        {"a request waits, the frame goes elsewhere",
         [&] {
             drag->Asked(asked);
             step(elsewhere);
         }},
        {"a request answered by a later one",
         [&] {
             drag->Asked(asked);
             drag->Asked(elsewhere);
             step(elsewhere);
             step(asked);
         }},
        {"more requests than wait",
         [&] {
             drag->Asked(asked);
             for (size_t i = 0; i < AppBarWmDrag::kWaitingRequests; ++i)
                 drag->Asked(kFloat.MovedTo(int(i), 500));
             step(asked);
         }},
        {"a request that waited when the last drag began",
         [&] {
             drag->Asked(asked);
             shell->SetCursor({200, 130});
             step(kFloat.MovedTo(120, 110));
             ASSERT_TRUE(drag->Running());
             shell->SetCursor({400, 400});
             Release();
             shell->SetButton(true);
             shell->SetCursor({500, 3});
             step(asked);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build({kScreen});
        shell->SetButton(true);
        shell->SetCursor({500, 3});
        row.moves();
        EXPECT_TRUE(drag->Running());
        Release();
        EXPECT_EQ(bar->GetPlacement(), bpTop) << "let go at the top";
    }
}

}  // namespace
