// An auto-hide bar beside other docks on the simulated desktop: its hidden strip and the bar
// slid out lie in the room the panels leave, as a docked bar does (beside a panel on the same
// edge, between panels on the neighbouring ones), so the pointer on a panel never slides the
// bar out over it; and the bar follows a panel that comes, changes or goes.
#include "AutoHideFixture.h"

#include <vector>

namespace {

struct Panel {
    int edge;
    AbRect rect;
};
const Panel kTop30{1, {0, 0, 1024, 30}};
const Panel kBottom24{3, {0, 744, 1024, 768}};
const Panel kLeft40{0, {0, 0, 40, 768}};
const Panel kRight20{2, {1004, 0, 1024, 768}};

TEST_F(AutoHideTest, StripAndSlideOutLieBesideThePanelsAndThePanelsStayReachable)
{
    struct Row {
        const char* name;
        std::vector<Panel> panels;
        TacAppBarPlacement placement;
        AbRect shown, hidden;
        QPoint onPanel;  // where the strip would lie without the panels
    } rows[] = {
        {"top, beside a top panel", {kTop30}, bpTop, {0, 30, 1024, 70}, {0, 30, 1024, 36}, {500, 3}},
        {"left, between top and bottom panels",
         {kTop30, kBottom24},
         bpLeft,
         {0, 30, 50, 744},
         {0, 30, 6, 744},
         {3, 10}},
        {"right, below a top panel", {kTop30}, bpRight, {974, 30, 1024, 768}, {1018, 30, 1024, 768}, {1021, 10}},
        {"bottom, beside a bottom panel and right of a left one",
         {kBottom24, kLeft40},
         bpBottom,
         {40, 704, 1024, 744},
         {40, 738, 1024, 744},
         {500, 765}},
        {"top, between left and right panels",
         {kLeft40, kRight20},
         bpTop,
         {40, 0, 1004, 40},
         {40, 0, 1004, 6},
         {20, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        for (const Panel& panel : row.panels)
            shell->AddBar(panel.edge, panel.rect);
        Dock(row.placement);
        EXPECT_EQ(form->OuterRect(), row.shown);
        HideNow();
        ASSERT_FALSE(bar->GetAutoHideVisible());
        EXPECT_EQ(form->OuterRect(), row.hidden);
        EXPECT_EQ(shell->ReservedEdge(), -1) << "an auto-hide bar reserves nothing";

        // The pointer resting on the panel, where the strip would lie at the screen's edge.
        Pointer(row.onPanel);
        Run(500);
        EXPECT_FALSE(bar->GetAutoHideVisible());
        EXPECT_EQ(form->OuterRect(), row.hidden);

        // Resting on the strip beside it, the bar slides out there.
        const AbRect strip = row.hidden;
        Pointer({(strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2});
        Run(150);
        EXPECT_TRUE(bar->GetAutoHideVisible());
        EXPECT_EQ(form->OuterRect(), row.shown);
        Pointer({500, 400});
        Run(450);
        EXPECT_EQ(form->OuterRect(), row.hidden);
    }
}

TEST_F(AutoHideTest, FollowsAPanelThatComesChangesAndGoes)
{
    Dock(bpTop);
    HideNow();
    ASSERT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 6}));

    // A panel started after the bar hid: the strip moves beside it at once, still hidden.
    const int panel = shell->AddBar(1, {0, 0, 1024, 30});
    form->pump();
    EXPECT_FALSE(bar->GetAutoHideVisible());
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 30, 1024, 36}));

    // Shown, the bar follows the panel growing.
    Pointer({500, 33});
    Run(150);
    ASSERT_TRUE(bar->GetAutoHideVisible());
    ASSERT_EQ(form->OuterRect(), (AbRect{0, 30, 1024, 70}));
    shell->MoveBar(panel, {0, 0, 1024, 45});
    form->pump();
    EXPECT_TRUE(bar->GetAutoHideVisible());
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 45, 1024, 85}));

    // The panel gone: back at the screen's edge.
    Pointer({500, 400});
    Run(450);
    ASSERT_FALSE(bar->GetAutoHideVisible());
    shell->RemoveBar(panel);
    form->pump();
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 6}));
    EXPECT_EQ(shell->ReservedEdge(), -1);
}

}  // namespace
