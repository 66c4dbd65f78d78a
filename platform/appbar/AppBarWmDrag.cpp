#include "AppBarWmDrag.h"

#include <algorithm>

void AppBarWmDrag::Asked(const AbRect& outer)
{
    // Qt reports a new place and size as two events of the same geometry.
    if (outer.IsEmpty() || (!asked_.empty() && asked_.back() == outer))
        return;
    asked_.push_back(outer);
    while (asked_.size() > kWaitingRequests)
        asked_.pop_front();
}

bool AppBarWmDrag::AnswersRequest(const AbRect& placed)
{
    const auto at = std::find_if(asked_.begin(), asked_.end(),
                                 [&](const AbRect& r) { return r.left == placed.left && r.top == placed.top; });
    if (at == asked_.end())
        return false;
    // Only once the whole rectangle is reached: a window manager that moves first and sizes
    // next answers with two moves.
    if (*at == placed)
        asked_.erase(asked_.begin(), at + 1);
    return true;
}

void AppBarWmDrag::FrameMoved(bool ownPress)
{
    AppBarShell& shell = hook_.Shell();
    AppBarForm& form = hook_.Form();
    const AbRect now = form.PlacedRect();
    const QSize pixels = form.PlacedPixels();
    const AbRect before = last_;
    const QSize pixelsBefore = lastPixels_;
    last_ = now;
    lastPixels_ = pixels;
    if (running_) {
        Send(acmsg::MOVING, shell.CursorPos(), Carried(now));
        return;
    }
    const bool own = AnswersRequest(now);
    const bool moved = !before.IsEmpty() && now != before;
    // Carried onto a screen of another factor, the window keeps its physical size only.
    const bool sameSize = pixels == pixelsBefore;
    if (own || ownPress || form.Docked() || !moved || !sameSize || !shell.PrimaryButtonDown())
        return;
    const QPoint p = shell.CursorPos();
    if (!now.ContainsInclusive(p))
        return;
    running_ = true;
    start_ = before;
    asked_.clear();
    Send(acmsg::ENTERSIZEMOVE, p, now);
    Send(acmsg::MOVING, p, Carried(now));
}

void AppBarWmDrag::Poll()
{
    AppBarShell& shell = hook_.Shell();
    if (!running_ || shell.PrimaryButtonDown())
        return;
    running_ = false;
    // The drop: decided, as a drop inside the window is, by where the pointer let go.
    const QPoint p = shell.CursorPos();
    last_ = hook_.Form().PlacedRect();
    lastPixels_ = hook_.Form().PlacedPixels();
    const AbRect dropped = Carried(last_);
    for (const unsigned msg : {acmsg::MOVING, acmsg::CAPTURECHANGED, acmsg::EXITSIZEMOVE})
        Send(msg, p, dropped);
}

AbRect AppBarWmDrag::Carried(const AbRect& placed)
{
    AppBarForm& form = hook_.Form();
    const AbRect from = form.FloatingClient(start_);
    const AbRect to = form.FloatingClient(placed);
    return form.Moved(start_, to.left - from.left, to.top - from.top);
}

void AppBarWmDrag::Send(unsigned msg, QPoint pointer, const AbRect& rect)
{
    TacMessage m;
    m.Msg = msg;
    m.Pos = pointer;
    m.Rect = rect;
    hook_.Dispatch(m);
}
