#pragma once
// How a docked bar follows the desktop's notice that another bar moved: it takes its place
// again at once, but never feeds an endless loop with a dock that answers each of its moves
// with one of its own (one that places itself beside every other strut would push the two
// across the screen after each other for ever).
//
// At most kMoves moves for notices within kWindowMs; a notice past that is held back and the
// bar holds still. Once no notice came for kCalmMs it takes its place once more, so that a
// change it held back is still followed. Should that move be answered within kWindowMs, the
// bar holds still again and stays where it is when things calm, until the next change on the
// desktop: each change outside costs at most kMoves + 1 moves. Times are milliseconds of the
// desktop's clock (AppBarShell::TickCount); no desktop needed.

#include <cstdint>
#include <deque>

class TacAppBarSettle {
public:
    static constexpr int kMoves = 3;
    static constexpr std::uint64_t kWindowMs = 1000;
    static constexpr std::uint64_t kCalmMs = 1000;

    // A notice came: whether the bar takes its place again now.
    bool Notice(std::uint64_t now);
    // Taking its place again (for a notice or once calm) moved the bar.
    void Moved(std::uint64_t now);
    // Holding still: when to ask Calm (the time the desktop has been quiet for kCalmMs, as far
    // as known now); 0 while the bar follows.
    std::uint64_t CalmDue() const;
    // Asked once the time CalmDue named has come: whether the bar takes its place once more
    // now. Ends the hold once the desktop has been quiet long enough.
    bool Calm(std::uint64_t now);
    bool Holding() const { return holding_; }

private:
    std::deque<std::uint64_t> moves_;
    std::uint64_t lastNotice_ = 0;
    bool holding_ = false;
    // A notice was held back that the bar has not followed yet.
    bool held_ = false;
    // The move made once calm was answered: nothing is followed until things calm again.
    bool answered_ = false;
    // Taking its place once calm, and whether and when that moved it.
    bool settling_ = false;
    bool settleMoved_ = false;
    std::uint64_t settleMove_ = 0;
};
