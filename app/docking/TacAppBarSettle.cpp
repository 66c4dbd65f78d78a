#include "TacAppBarSettle.h"

namespace {

// Whether `then` lies less than `span` before `now` (a clock that never goes back; a time
// after now counts as within).
bool Within(std::uint64_t then, std::uint64_t now, std::uint64_t span)
{
    return now < then || now - then < span;
}

}  // namespace

bool TacAppBarSettle::Notice(std::uint64_t now)
{
    lastNotice_ = now;
    if (settling_) {
        settling_ = false;
        if (settleMoved_ && Within(settleMove_, now, kWindowMs)) {
            // The move made once calm was answered: a dock that follows the bar's moves.
            holding_ = true;
            answered_ = true;
            held_ = false;
            return false;
        }
    }
    if (holding_) {
        held_ = held_ || !answered_;
        return false;
    }
    while (!moves_.empty() && !Within(moves_.front(), now, kWindowMs))
        moves_.pop_front();
    if (int(moves_.size()) >= kMoves) {
        holding_ = true;
        held_ = true;
        return false;
    }
    return true;
}

void TacAppBarSettle::Moved(std::uint64_t now)
{
    moves_.push_back(now);
    while (int(moves_.size()) > kMoves)
        moves_.pop_front();
    if (settling_) {
        settleMoved_ = true;
        settleMove_ = now;
    }
}

std::uint64_t TacAppBarSettle::CalmDue() const
{
    return holding_ ? lastNotice_ + kCalmMs : 0;
}

bool TacAppBarSettle::Calm(std::uint64_t now)
{
    if (!holding_ || Within(lastNotice_, now, kCalmMs))
        return false;
    const bool settle = held_ && !answered_;
    holding_ = false;
    held_ = false;
    answered_ = false;
    moves_.clear();
    settling_ = settle;
    settleMoved_ = false;
    return settle;
}
