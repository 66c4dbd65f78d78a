// A window shown anew as a dock (its window type changes, so the window manager shows it again)
// is shown once, at its docked place, with its space already reserved, never where it floated
// and moved after: window managers count a dock's space as they show it. After a title-bar drop
// and after docking from the menu or a double-click, at each edge, at device pixel ratios 1, 1.5
// and 2, on the simulated desktop.
#include "AppBarSimFixture.h"
#include "AppBarWmDrag.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr AbRect kScreen{0, 0, 1600, 900};  // physical pixels
constexpr AbRect kFloat{500, 300, 860, 532};

class RemapTest : public AppBarSimFixture, public ::testing::WithParamInterface<double> {
protected:
    void Build()
    {
        BuildBar({kScreen}, kFloat);
        shell->SetRatio(GetParam());
        form->pump();
        shell->Advance(5000);
        bar->Docking.Height = 57;
        bar->Docking.Width = 120;
        form->ClearMoves();
        shown = form->Showings().size();
    }
    // The pointer at a device-independent point, as the desktop reports it in physical pixels.
    void Pointer(QPoint p)
    {
        const double k = GetParam();
        shell->SetCursor(QPoint(int(p.x() * k + 0.5), int(p.y() * k + 0.5)));
    }
    // Dragged by the window manager's title bar (held 40 right of the frame's left, 10 below
    // its top) and dropped at `drop`.
    void TitleBarDrop(QPoint drop)
    {
        AppBarWmDrag drag(*bar);
        drag.FrameMoved(false);
        shell->SetButton(true);
        const AbRect start = form->OuterRect();
        for (QPoint p : {QPoint(start.left + 60, start.top + 30), drop}) {
            Pointer(p);
            form->SetRect(start.MovedTo(p.x() - 40, p.y() - 10));
            drag.FrameMoved(false);
        }
        shell->SetButton(false);
        drag.Poll();
        form->pump();
    }
    // Shown anew once since Build, as a dock at its place and with its space reserved, and not
    // moved anywhere else since.
    void ExpectShownOnceInPlace(TacAppBarPlacement edge)
    {
        EXPECT_EQ(bar->GetPlacement(), edge);
        const AbRect placed = form->OuterRect();
        ASSERT_EQ(form->Showings().size(), shown + 1);
        const AppBarSimForm::Shown& s = form->Showings().back();
        EXPECT_TRUE(s.docked);
        EXPECT_EQ(s.rect, placed);
        EXPECT_EQ(s.reservedEdge, int(edge));
        EXPECT_EQ(s.reserved, shell->Scale().DockedPixels(int(edge), placed, {}));
        EXPECT_EQ(shell->ReservedRect(), s.reserved);
        for (const AbRect& move : form->Moves())
            EXPECT_EQ(move, placed);
    }

    size_t shown = 0;
};

TEST_P(RemapTest, ATitleBarDropIsShownAsADockAtItsPlaceWithItsSpaceReserved)
{
    Build();
    const AbRect dip = shell->Scale().FromPhysical(kScreen);
    const struct {
        const char* name;
        QPoint drop;
        TacAppBarPlacement edge;
    } rows[] = {
        {"bottom", {dip.Width() / 2, dip.bottom - 1}, bpBottom},
        {"top", {dip.Width() / 2, 1}, bpTop},
        {"left", {0, dip.Height() / 2}, bpLeft},
        {"right", {dip.right - 1, dip.Height() / 2}, bpRight},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        TitleBarDrop(row.drop);
        ExpectShownOnceInPlace(row.edge);
    }
}

TEST_P(RemapTest, DockedFromTheMenuItIsShownAtItsPlaceWithItsSpaceReserved)
{
    for (const TacAppBarPlacement edge : {bpBottom, bpTop, bpLeft, bpRight}) {
        SCOPED_TRACE(int(edge));
        Build();
        bar->SetPlacement(edge);
        form->pump();
        ExpectShownOnceInPlace(edge);
        // Floating again it reserves nothing; docked again, the same.
        bar->SetPlacement(bpFloat);
        form->pump();
        EXPECT_EQ(shell->ReservedEdge(), -1);
        form->ClearMoves();
        shown = form->Showings().size();
        bar->SetPlacement(edge);
        form->pump();
        ExpectShownOnceInPlace(edge);
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, RemapTest, ::testing::Values(1.0, 1.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& ratio) {
                             return ratio.param == 1.0 ? std::string("1") : ratio.param == 1.5 ? "1_5" : "2";
                         });

}  // namespace
