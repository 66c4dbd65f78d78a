// Auto-hide against the simulated desktop and its fake clock: hide and appear delays, the
// strip at each edge, corner zones, slide frames, transparency and the guards of the poll.
#include "AutoHideFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr AbRect kScreen = AutoHideTest::kScreen;
constexpr AbRect kFloat = AutoHideTest::kFloat;

TEST_F(AutoHideTest, HidesAfterTheDelayToAFaintStripAndReservesNothing)
{
    Dock(bpTop);
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 40}));
    EXPECT_EQ(shell->WorkArea(0), kScreen) << "an auto-hide bar reserves nothing";
    // The poll ticks every 10 ms. The runs of 380 and 40 ms that follow place the end of the hide
    // delay between 380 and 420 ms after the pointer leaves the bar.
    EXPECT_EQ(form->TimerInterval(), 10);
    Pointer({500, 20});
    Run(20);
    Pointer({500, 400});
    Run(380);
    EXPECT_TRUE(bar->GetAutoHideVisible()) << "not before the hide delay";
    Run(40);
    EXPECT_FALSE(bar->GetAutoHideVisible());
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 6}));
    EXPECT_EQ(form->Alpha(), 64);
    EXPECT_EQ(form->Alphas().back(), 64);
    EXPECT_EQ(form->Alphas()[form->Alphas().size() - 2], 65) << "value + 1 first, so it always applies";
}

TEST_F(AutoHideTest, RestingOnTheStripShowsItButCrossingQuicklyDoesNot)
{
    Dock(bpTop);
    HideNow();
    ASSERT_FALSE(bar->GetAutoHideVisible());
    // Crossing: on the strip for one poll, then gone.
    Pointer({500, 3});
    Run(10);
    Pointer({500, 300});
    Run(300);
    EXPECT_FALSE(bar->GetAutoHideVisible());
    // Resting: shown once the appear delay has passed.
    Pointer({500, 3});
    // After 90 ms of rest the bar is still hidden, and by 120 ms it is shown. So the appear delay
    // ends inside that 30 ms step, which is longer than the single 10 ms poll of the crossing
    // above.
    Run(90);
    EXPECT_FALSE(bar->GetAutoHideVisible());
    Run(30);
    EXPECT_TRUE(bar->GetAutoHideVisible());
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 40}));
    EXPECT_EQ(form->Alpha(), 255);
}

TEST_F(AutoHideTest, CornerZonesNeverBringTheBarBack)
{
    // On the 1024 by 768 screen, the top-right zone begins somewhere right of x 961 and the
    // bottom-left zone ends left of x 62. On the side edges, y 5 still lies in the top-right zone,
    // while y 20 is below it.
    struct Row {
        const char* name;
        TacAppBarPlacement placement;
        QPoint p;
        bool shows;
    } rows[] = {
        {"top-right zone", bpTop, {1000, 3}, false},
        {"just left of the top-right zone", bpTop, {961, 3}, true},
        {"bottom-left zone", bpBottom, {10, 765}, false},
        {"bottom, right of the zone", bpBottom, {62, 765}, true},
        {"left edge, bottom-left zone", bpLeft, {3, 760}, false},
        {"right edge, top-right zone", bpRight, {1021, 5}, false},
        {"right edge below the zone", bpRight, {1021, 20}, true},
    };
    // Floating first and auto-hide off at the end let each row dock from the same starting state.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bar->SetPlacement(bpFloat);
        Dock(row.placement);
        HideNow();
        ASSERT_FALSE(bar->GetAutoHideVisible());
        Pointer(row.p);
        Run(300);
        EXPECT_EQ(bar->GetAutoHideVisible(), row.shows);
        bar->SetAutoHide(false);
    }
}

TEST_F(AutoHideTest, StripAtEachEdge)
{
    // The hidden strip is 6 px at every edge, for example 1018 to 1024 on the right. The shown bar
    // is 40 px thick when horizontal and 50 px when vertical.
    struct Row {
        const char* name;
        TacAppBarPlacement placement;
        AbRect shown, hidden;
    } rows[] = {
        {"left", bpLeft, {0, 0, 50, 768}, {0, 0, 6, 768}},
        {"top", bpTop, {0, 0, 1024, 40}, {0, 0, 1024, 6}},
        {"right", bpRight, {974, 0, 1024, 768}, {1018, 0, 1024, 768}},
        {"bottom", bpBottom, {0, 728, 1024, 768}, {0, 762, 1024, 768}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bar->SetPlacement(bpFloat);
        Dock(row.placement);
        EXPECT_EQ(form->OuterRect(), row.shown);
        HideNow();
        EXPECT_EQ(form->OuterRect(), row.hidden);
        // A forced show (back from the notification area) needs no appear delay.
        bar->DoShowHiddenAppBar(true, true);
        EXPECT_EQ(form->OuterRect(), row.shown);
        bar->SetAutoHide(false);
    }
}

TEST_F(AutoHideTest, SlideFramesOrOneJump)
{
    // The pointer rests on the bar for 20 ms and then leaves, so the hide delay runs with the
    // moves list cleared and holds only the slide.
    Dock(bpTop, true);
    Pointer({500, 20});
    Run(20);
    Pointer({500, 400});
    form->ClearMoves();
    Run(450);
    ASSERT_FALSE(bar->GetAutoHideVisible());
    // Frames at 0 and 100 ms, then the final place.
    std::vector<AbRect> frames{{0, 0, 1024, 40}, {0, 0, 1024, 6}, {0, 0, 1024, 6}};
    EXPECT_EQ(form->Moves(), frames);

    // Without full-window dragging, the forced show jumps straight to the shown place and records
    // a single move with no frames.
    shell->SetDragFullWindows(false);
    form->ClearMoves();
    bar->DoShowHiddenAppBar(true, true);
    EXPECT_EQ(form->Moves(), (std::vector<AbRect>{{0, 0, 1024, 40}}));
}

TEST_F(AutoHideTest, ReservingModeRunsNoTimerAndNeverHides)
{
    bar->SetPlacement(bpTop);
    EXPECT_FALSE(form->TimerActive());
    Pointer({500, 400});
    // Even 100000 ms with the pointer away, plus an explicit tick and check, leave a reserving bar
    // shown and its 40 px reserved.
    shell->Advance(100000);
    form->tick();
    bar->CheckIfWindowHidesAppears();
    EXPECT_TRUE(bar->GetAutoHideVisible());
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 40}));
    EXPECT_EQ(shell->WorkArea(0).top, 40);

    // Switching to auto-hide with the undock and redock pair gives the space back, and off
    // again with the bar hidden shows it at full size.
    bar->UnDockAppbarForMinimization();
    bar->SetAutoHide(true);
    bar->ReDockAppbarAfterRestoreFromMinimization();
    // The full screen as work area shows that the reservation was dropped once auto-hide came on
    // between the undock and the redock.
    EXPECT_EQ(shell->WorkArea(0), kScreen);
    EXPECT_TRUE(form->TimerActive());
    HideNow();
    ASSERT_FALSE(bar->GetAutoHideVisible());
    bar->UnDockAppbarForMinimization();
    bar->SetAutoHide(false);
    bar->ReDockAppbarAfterRestoreFromMinimization();
    EXPECT_TRUE(bar->GetAutoHideVisible());
    EXPECT_FALSE(form->TimerActive());
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 40}));
    EXPECT_EQ(shell->WorkArea(0).top, 40);
}

TEST_F(AutoHideTest, ForceTransparency)
{
    struct Row {
        int value;
        std::vector<int> alphas;
    } rows[] = {{254, {255}}, {255, {255}}, {1000, {255}},    {64, {65, 64}},
                {0, {1, 0}},  {-5, {1, 0}}, {253, {254, 253}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        // Each row gets a fresh form and bar, so the Alphas list holds only what this one call
        // set.
        AppBarSimForm f(*shell, kFloat, 7);
        TacAppBar b(f, *shell);
        b.ForceTransparency(row.value);
        EXPECT_EQ(f.Alphas(), row.alphas);
    }
}

TEST_F(AutoHideTest, HitTestOnTheStripShowsAfterTheAppearDelay)
{
    Dock(bpTop);
    HideNow();
    // The first hit-test on the strip only starts the appear delay. After 120 ms a second one both
    // shows the bar and answers with the client area.
    TacMessage m;
    m.Msg = acmsg::NCHITTEST;
    m.Pos = {500, 2};
    Pointer(m.Pos);
    bar->Dispatch(m);
    EXPECT_FALSE(bar->GetAutoHideVisible()) << "the appear delay applies";
    shell->Advance(120);
    TacMessage again = m;
    // The result is reset so that the check sees only what this dispatch wrote.
    again.Result = 0;
    bar->Dispatch(again);
    EXPECT_EQ(again.Result, acmsg::HTCLIENT);
    EXPECT_TRUE(bar->GetAutoHideVisible());
}

TEST_F(AutoHideTest, GuardsOfThePoll)
{
    // A thin bar hides and comes back at its own size, never at 0 px.
    bar->Docking.Height = 4;
    Dock(bpTop);
    HideNow();
    // The strip keeps its 6 px even when the bar is only 4 px thick.
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 6}));
    bar->DoShowHiddenAppBar(true, true);
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 0, 1024, 4}));

    // Past 49.7 days of uptime the delays still work.
    bar->Docking.Height = 40;
    bar->SetAutoHide(false);
    // The clock starts 50 ms short of 2^32 ms, so the hide delay runs across the point where a
    // 32-bit millisecond count would wrap.
    shell->SetNow((std::uint64_t(1) << 32) - 50);
    Dock(bpTop);
    HideNow();
    EXPECT_FALSE(bar->GetAutoHideVisible());

    // A failing poll is reported once per text and the polls go on.
    std::vector<std::string> errors;
    bar->OnPollError = [&](const std::string& text) { errors.push_back(text); };
    int refusals = 0;
    // Each poll with the pointer resting on the strip calls this handler, which throws every time.
    // The error handler must still see the text only once, however many refusals pile up.
    bar->OnUnhiding = [&](TacAppBar*, bool&) {
        ++refusals;
        throw std::runtime_error("cannot show");
    };
    Pointer({500, 3});
    Run(300);
    EXPECT_GT(refusals, 1) << "polling goes on";
    EXPECT_EQ(errors, (std::vector<std::string>{"cannot show"}));
    // A refused show leaves no slide half done and the timer still running, so once the handler is
    // removed the next polls show the bar.
    EXPECT_FALSE(bar->GetIsSliding());
    EXPECT_TRUE(form->TimerActive());
    bar->OnUnhiding = nullptr;
    Run(300);
    EXPECT_TRUE(bar->GetAutoHideVisible());
}

}  // namespace
