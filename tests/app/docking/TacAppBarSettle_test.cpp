// How a docked bar follows other bars that move: the rule on its own (every change followed at
// once, a loop of moves and answers held after a few, the hold ended once things calm), and the
// bar on the simulated desktop beside a dock that answers each of its moves with one of its
// own: it settles after a few moves, still docked and on the screen, and still follows a real
// change later.
#include "TacAppBarSettle.h"
#include "AppBarSimFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kWindow = TacAppBarSettle::kWindowMs;
constexpr std::uint64_t kCalm = TacAppBarSettle::kCalmMs;
constexpr int kMoves = TacAppBarSettle::kMoves;

TEST(TacAppBarSettle, ChangesAreFollowedAtOnceWhateverTheirNumber)
{
    // Spaced a window apart, or not moving the bar (a change elsewhere on the desktop): every
    // notice is followed, however many come.
    struct Row {
        const char* name;
        std::uint64_t apart;
        bool moves;
    } rows[] = {
        {"moving the bar, a window apart", kWindow, true},
        {"moving nothing, at once", 0, false},
        {"moving nothing, 10 ms apart", 10, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TacAppBarSettle settle;
        std::uint64_t now = 5000;
        for (int i = 0; i < 20; ++i, now += row.apart) {
            ASSERT_TRUE(settle.Notice(now)) << i;
            if (row.moves)
                settle.Moved(now);
        }
        EXPECT_FALSE(settle.Holding());
        EXPECT_EQ(settle.CalmDue(), 0u);
    }
}

TEST(TacAppBarSettle, ADockThatAnswersEachMoveIsFollowedAFewTimesThenOnceMoreWhenCalm)
{
    TacAppBarSettle settle;
    std::uint64_t now = 5000;
    // Each move answered at once: a few moves, then the bar holds still.
    for (int i = 0; i < kMoves; ++i, now += 5) {
        ASSERT_TRUE(settle.Notice(now)) << i;
        settle.Moved(now);
    }
    EXPECT_FALSE(settle.Notice(now));
    EXPECT_TRUE(settle.Holding());
    EXPECT_EQ(settle.CalmDue(), now + kCalm);
    // Not calm yet: another notice puts the end of the hold off.
    EXPECT_FALSE(settle.Calm(now + kCalm - 1));
    now += 300;
    EXPECT_FALSE(settle.Notice(now));
    EXPECT_FALSE(settle.Calm(now + kCalm - 1));
    EXPECT_TRUE(settle.Holding());
    // Calm: the bar takes its place once more, so that a change held back is followed.
    now += kCalm;
    EXPECT_TRUE(settle.Calm(now));
    EXPECT_FALSE(settle.Holding());
    settle.Moved(now);
    // Answered again: it holds still, and when things calm it stays where it is.
    now += 20;
    EXPECT_FALSE(settle.Notice(now));
    EXPECT_TRUE(settle.Holding());
    EXPECT_FALSE(settle.Notice(now + 5));
    now += 5 + kCalm;
    EXPECT_FALSE(settle.Calm(now));
    EXPECT_FALSE(settle.Holding());
    EXPECT_EQ(settle.CalmDue(), 0u);
    // The next change on the desktop is followed again.
    now += 3000;
    EXPECT_TRUE(settle.Notice(now));
}

TEST(TacAppBarSettle, ABurstOfRealChangesEndsWithTheLastOneFollowed)
{
    // A panel resized by the user in many steps: a few followed, the rest held back, and the
    // place taken once more when it stops; nothing answers that move, so all stays followed.
    TacAppBarSettle settle;
    std::uint64_t now = 5000;
    int followed = 0;
    for (int step = 0; step < 12; ++step, now += 50) {
        if (settle.Notice(now)) {
            ++followed;
            settle.Moved(now);
        }
    }
    EXPECT_EQ(followed, kMoves);
    ASSERT_TRUE(settle.Holding());
    now = settle.CalmDue();
    EXPECT_TRUE(settle.Calm(now));
    settle.Moved(now);
    for (int step = 0; step < kMoves; ++step) {
        now += kWindow;
        EXPECT_TRUE(settle.Notice(now)) << step;
        settle.Moved(now);
    }
    // A place taken once calm that moved nothing is never taken for answered.
    TacAppBarSettle still;
    for (int i = 0; i <= kMoves; ++i) {
        if (still.Notice(5000))
            still.Moved(5000);
    }
    ASSERT_TRUE(still.Calm(5000 + kCalm));
    EXPECT_TRUE(still.Notice(5000 + kCalm + 10));
}

// ---- the bar on the simulated desktop ----------------------------------------------------

constexpr AbRect kScreen{0, 0, 1024, 768};
constexpr AbRect kFloat{100, 100, 400, 160};
constexpr int kGreedy = 27;

class SettleBesideDocks : public AppBarSimFixture {
protected:
    void SetUp() override { Build(32); }
    // A top dock that places itself beside every other top strut, mapped before the bar, and
    // the bar docked at the top with the given thickness.
    void Build(int height)
    {
        thickness = height;
        bar.reset();
        form.reset();
        seen = {};
        shell = std::make_unique<AppBarSimShell>(std::vector<AbRect>{kScreen});
        greedy = shell->AddBar(1, {0, 0, 1024, kGreedy});
        form = std::make_unique<AppBarSimForm>(*shell, kFloat);
        bar = std::make_unique<TacAppBar>(*form, *shell);
        bar->Docking.MaxHeight = 9999;
        bar->FormIsReadyAndInitialized();
        form->pump();
        bar->Docking.Height = std::uint16_t(thickness);
        bar->SetPlacement(bpTop);
        form->pump();
        form->ClearMoves();
    }
    // The dock answers a change of the bar's reservation by moving beside it.
    void Answer()
    {
        const AbRect ours = shell->ReservedEdge() == 1 ? shell->ReservedRect() : AbRect{};
        if (ours == seen)
            return;
        seen = ours;
        const int offset = ours.bottom;
        shell->MoveBar(greedy, {0, 0, 1024, offset + kGreedy}, {0, offset, 1024, offset + kGreedy});
    }
    // The desktop runs for a while, 10 ms a step: the bar's notices, the dock's answers.
    void Run(std::uint64_t ms)
    {
        for (std::uint64_t t = 0; t < ms; t += 10) {
            form->pump();
            Answer();
            shell->Advance(10);
        }
        form->pump();
    }
    bool OnTheScreenAtTheTop()
    {
        const AbRect r = form->OuterRect();
        return bar->GetPlacement() == bpTop && form->Docked() && r.top >= 0 && r.bottom <= kScreen.bottom &&
               r.Height() == thickness && shell->ReservedRect() == r;
    }

    std::string Describe()
    {
        const AbRect r = form->OuterRect();
        const AbRect s = shell->ReservedRect();
        return "window " + std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) +
               "," + std::to_string(r.bottom) + ", reserved " + std::to_string(shell->ReservedEdge()) + ": " +
               std::to_string(s.left) + "," + std::to_string(s.top) + " to " + std::to_string(s.right) + "," +
               std::to_string(s.bottom);
    }

    int greedy = 0;
    int thickness = 0;
    AbRect seen;
};

TEST_F(SettleBesideDocks, BesideADockThatAnswersEveryMoveTheBarSettles)
{
    // The dock's first answer starts the loop.
    Run(5000);
    EXPECT_LE(int(form->Moves().size()), kMoves + 1);
    EXPECT_GE(int(form->Moves().size()), kMoves);
    EXPECT_TRUE(OnTheScreenAtTheTop()) << Describe();
    // Still: nothing moves any more, however long the desktop runs.
    form->ClearMoves();
    const int reservations = shell->SetPosCount();
    Run(10000);
    EXPECT_TRUE(form->Moves().empty());
    EXPECT_EQ(shell->SetPosCount(), reservations);
    EXPECT_EQ(form->PendingLater(), 0u);

    // A later change elsewhere is followed at once: a panel on the left.
    const int left = shell->AddBar(0, {0, 0, 60, 768});
    Run(10);
    EXPECT_EQ(form->OuterRect().left, 60);
    Run(5000);
    EXPECT_TRUE(OnTheScreenAtTheTop());
    form->ClearMoves();
    Run(5000);
    EXPECT_TRUE(form->Moves().empty());
    shell->RemoveBar(left);
    Run(10);
    EXPECT_EQ(form->OuterRect().left, 0);
}

TEST_F(SettleBesideDocks, ABarPushedPastTheFarSideStaysOnItsMonitor)
{
    // Thick enough that its few moves would take it off the screen.
    for (const int height : {200, 700}) {
        SCOPED_TRACE(height);
        Build(height);
        Run(5000);
        EXPECT_TRUE(OnTheScreenAtTheTop()) << Describe();
        EXPECT_LE(int(form->Moves().size()), kMoves + 1);
    }
}

TEST_F(SettleBesideDocks, APanelChangedInManyStepsIsFollowedToItsLastSize)
{
    // The dock keeps still now; a panel at the edge grows 20 times, 50 ms apart.
    shell->RemoveBar(greedy);
    form->pump();
    ASSERT_EQ(form->OuterRect().top, 0);
    const int panel = shell->AddBar(1, {0, 0, 1024, 10});
    for (int size = 11; size <= 30; ++size) {
        form->pump();
        shell->Advance(50);
        shell->MoveBar(panel, {0, 0, 1024, size});
    }
    form->pump();
    EXPECT_NE(form->OuterRect().top, 30) << "held back while it changes";
    shell->Advance(TacAppBarSettle::kCalmMs);
    form->pump();
    EXPECT_EQ(form->OuterRect(), (AbRect{0, 30, 1024, 62}));
    EXPECT_EQ(shell->WorkArea(0).top, 62);
}

}  // namespace
