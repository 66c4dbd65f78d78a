// The auto-hide poll on the simulated desktop runs only while a show or hide is pending: each
// poll asks where the pointer is, a round trip to the X server. Hidden and left alone, or with
// the pointer resting on the shown bar, the bar asks nothing and waits for the pointer's
// crossings (which the simulated desktop reports as an X server does), its moves over the
// strip, or a change of its own; the delays, the corners and the band around the bar hold.
#include "AutoHideFixture.h"

#include <vector>

namespace {

TEST_F(AutoHideTest, HiddenOrRestedOnItAsksNothingUntilThePointerCrosses)
{
    struct Row {
        const char* name;
        TacAppBarPlacement placement;
        QPoint onStrip, onBar;
    } rows[] = {
        {"left", bpLeft, {2, 400}, {25, 400}},
        {"top", bpTop, {500, 2}, {500, 20}},
        {"right", bpRight, {1021, 400}, {1000, 400}},
        {"bottom", bpBottom, {500, 765}, {500, 745}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        Dock(row.placement);
        HideNow();
        ASSERT_FALSE(bar->GetAutoHideVisible());
        EXPECT_FALSE(form->TimerActive()) << "hidden with the pointer away, nothing is pending";
        const int asked = shell->CursorQueries();
        Run(60000);
        EXPECT_EQ(shell->CursorQueries(), asked);

        // Onto the strip: the crossing wakes the poll, the appear delay holds.
        Pointer(row.onStrip);
        EXPECT_TRUE(form->TimerActive());
        Run(90);
        EXPECT_FALSE(bar->GetAutoHideVisible());
        Run(30);
        ASSERT_TRUE(bar->GetAutoHideVisible());

        // Resting on the shown bar for a minute: no polls after the first.
        Pointer(row.onBar);
        Run(20);
        EXPECT_FALSE(form->TimerActive()) << "the pointer rests on the shown bar";
        const int ticks = form->Ticks();
        Run(60000);
        EXPECT_EQ(form->Ticks(), ticks);

        // Leaving it in one jump: hidden after the whole hide delay from then, not at once.
        Pointer({500, 400});
        EXPECT_TRUE(form->TimerActive());
        Run(380);
        EXPECT_TRUE(bar->GetAutoHideVisible()) << "the delay runs from the moment the pointer left";
        Run(40);
        EXPECT_FALSE(bar->GetAutoHideVisible());
        Run(20);
        EXPECT_FALSE(form->TimerActive());
    }
}

TEST_F(AutoHideTest, ThePollRunsWhileAShowOrHideIsPending)
{
    Dock(bpTop);
    HideNow();
    ASSERT_FALSE(form->TimerActive());

    // Parked in the top-right corner zone of the strip (a maximised window's close button):
    // no show is pending, so nothing is polled.
    Pointer({1000, 3});
    Run(30);
    EXPECT_FALSE(form->TimerActive());
    EXPECT_FALSE(bar->GetAutoHideVisible());
    // Moved along the strip out of the zone: no crossing, but the move's hit-test wakes it.
    Pointer({500, 3});
    EXPECT_FALSE(form->TimerActive());
    TacMessage hover;
    hover.Msg = acmsg::NCHITTEST;
    hover.Pos = {500, 3};
    bar->Dispatch(hover);
    EXPECT_TRUE(form->TimerActive());
    Run(120);
    ASSERT_TRUE(bar->GetAutoHideVisible());

    // In the band around the shown bar (outside its window, so no crossing reports where the
    // pointer goes next): polled, and kept shown, for as long as it stays there.
    Pointer({500, 45});
    Run(2000);
    EXPECT_TRUE(form->TimerActive());
    EXPECT_TRUE(bar->GetAutoHideVisible());
    Pointer({500, 400});
    Run(420);
    EXPECT_FALSE(bar->GetAutoHideVisible());
    Run(20);
    EXPECT_FALSE(form->TimerActive());
}

TEST_F(AutoHideTest, FloatingOrHiddenToTheTrayItPollsNothingAndWakesWhenItComesBack)
{
    // Auto-hide on while floating: nothing to hide.
    bar->SetAutoHide(true);
    Pointer({500, 400});
    Run(20);
    EXPECT_FALSE(form->TimerActive());

    // Docked by the user (a drag, a double-click): it hides after the delay.
    bar->SetPlacement(bpLeft);
    EXPECT_TRUE(form->TimerActive());
    Run(420);
    EXPECT_FALSE(bar->GetAutoHideVisible());
    EXPECT_FALSE(form->TimerActive());

    // Shown and hidden to the notification area: the window is gone, nothing is polled.
    bar->DoShowHiddenAppBar(true, true);
    ASSERT_TRUE(bar->GetAutoHideVisible());
    form->SetVisible(false);
    bar->Perform(acmsg::SHOWWINDOW, 0);
    Run(1000);
    EXPECT_FALSE(form->TimerActive());
    EXPECT_TRUE(bar->GetAutoHideVisible());
    // Back from there, shown with the pointer away: it hides after the delay.
    form->SetVisible(true);
    bar->Perform(acmsg::SHOWWINDOW, 1);
    form->pump();
    bar->DoShowHiddenAppBar(true, true);
    Run(380);
    EXPECT_TRUE(bar->GetAutoHideVisible());
    Run(40);
    EXPECT_FALSE(bar->GetAutoHideVisible());

    // A forced show from the hidden state (the tray icon's click) hides again as well.
    bar->DoShowHiddenAppBar(true, true);
    ASSERT_TRUE(bar->GetAutoHideVisible());
    Run(420);
    EXPECT_FALSE(bar->GetAutoHideVisible());
}

}  // namespace
