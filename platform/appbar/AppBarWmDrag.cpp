#include "AppBarWmDrag.h"

void AppBarWmDrag::FrameMoved(bool ownPress)
{
    AppBarShell& shell = hook_.Shell();
    const AbRect now = hook_.Form().PlacedRect();
    const AbRect before = last_;
    last_ = now;
    if (running_) {
        Send(acmsg::MOVING, shell.CursorPos(), now);
        return;
    }
    const bool moved = !before.IsEmpty() && now != before;
    const bool sameSize = now.Width() == before.Width() && now.Height() == before.Height();
    if (ownPress || !moved || !sameSize || !shell.PrimaryButtonDown())
        return;
    const QPoint p = shell.CursorPos();
    if (!now.ContainsInclusive(p))
        return;
    running_ = true;
    Send(acmsg::ENTERSIZEMOVE, p, now);
    Send(acmsg::MOVING, p, now);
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
    for (const unsigned msg : {acmsg::MOVING, acmsg::CAPTURECHANGED, acmsg::EXITSIZEMOVE})
        Send(msg, p, last_);
}

void AppBarWmDrag::Send(unsigned msg, QPoint pointer, const AbRect& rect)
{
    TacMessage m;
    m.Msg = msg;
    m.Pos = pointer;
    m.Rect = rect;
    hook_.Dispatch(m);
}
