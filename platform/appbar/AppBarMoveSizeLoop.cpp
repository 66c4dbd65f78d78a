/*
 * Drives a move or resize of a form by pointer steps. Begin fixes the dragged side and asks the
 * hook for tracking limits. Motion turns each step into a proposed rectangle, which the hook may
 * change before the form is moved to it. End closes the loop. Motion and End do nothing unless
 * Begin returned true.
 */
#include "AppBarMoveSizeLoop.h"

#include <algorithm>

int AppBarMoveSizeLoop::SizingSide(int hitCode)
{
    switch (hitCode) {
    case acmsg::HTLEFT:
        return acmsg::WMSZ_LEFT;
    case acmsg::HTRIGHT:
        return acmsg::WMSZ_RIGHT;
    case acmsg::HTTOP:
        return acmsg::WMSZ_TOP;
    case acmsg::HTTOPLEFT:
        return acmsg::WMSZ_TOPLEFT;
    case acmsg::HTTOPRIGHT:
        return acmsg::WMSZ_TOPRIGHT;
    case acmsg::HTBOTTOM:
        return acmsg::WMSZ_BOTTOM;
    case acmsg::HTBOTTOMLEFT:
        return acmsg::WMSZ_BOTTOMLEFT;
    case acmsg::HTBOTTOMRIGHT:
        return acmsg::WMSZ_BOTTOMRIGHT;
    default:
        return 0;
    }
}

bool AppBarMoveSizeLoop::Begin(QPoint pointer, int hitCode)
{
    // A loop that is still running is ended first, so its exit messages go out before the new loop
    // enters.
    if (running_)
        End();
    sizeSide_ = SizingSide(hitCode);
    if (sizeSide_ == 0 && hitCode != acmsg::HTCAPTION && hitCode != acmsg::HTCLIENT)
        return false;
    running_ = true;
    last_ = pointer;
    rect_ = hook_.Form().OuterRect();
    TacMessage limits;
    limits.Msg = acmsg::GETMINMAXINFO;
    limits.Pos = pointer;
    limits.MinTrack = QPoint(1, 1);
    limits.MaxTrack = QPoint(1 << 20, 1 << 20);
    hook_.Dispatch(limits);
    // Each limit is kept at least 1 and the maximum never below the minimum, so the clamps in
    // Motion always have lo <= hi; for example, a maximum of (0, 0) with a minimum of (50, 20)
    // becomes (50, 20).
    minTrack_ = QPoint(std::max(limits.MinTrack.x(), 1), std::max(limits.MinTrack.y(), 1));
    maxTrack_ = QPoint(std::max(limits.MaxTrack.x(), minTrack_.x()), std::max(limits.MaxTrack.y(), minTrack_.y()));
    TacMessage enter;
    enter.Msg = acmsg::ENTERSIZEMOVE;
    enter.Pos = pointer;
    hook_.Dispatch(enter);
    return true;
}

void AppBarMoveSizeLoop::Motion(QPoint pointer)
{
    if (!running_)
        return;
    // Steps are taken from the last pointer, so the loop moves on from whatever rectangle the hook
    // last approved, not from the drag's start.
    const int dx = pointer.x() - last_.x();
    const int dy = pointer.y() - last_.y();
    last_ = pointer;
    TacMessage m;
    m.Pos = pointer;
    m.Rect = rect_;
    if (sizeSide_ == 0) {
        m.Msg = acmsg::MOVING;
        m.Rect = hook_.Form().Moved(rect_, dx, dy);
    } else {
        m.Msg = acmsg::SIZING;
        m.WParam = sizeSide_;
        const int s = sizeSide_;
        const bool left = s == acmsg::WMSZ_LEFT || s == acmsg::WMSZ_TOPLEFT || s == acmsg::WMSZ_BOTTOMLEFT;
        const bool right = s == acmsg::WMSZ_RIGHT || s == acmsg::WMSZ_TOPRIGHT || s == acmsg::WMSZ_BOTTOMRIGHT;
        const bool top = s == acmsg::WMSZ_TOP || s == acmsg::WMSZ_TOPLEFT || s == acmsg::WMSZ_TOPRIGHT;
        const bool bottom = s == acmsg::WMSZ_BOTTOM || s == acmsg::WMSZ_BOTTOMLEFT || s == acmsg::WMSZ_BOTTOMRIGHT;
        // The dragged sides follow the pointer within the tracking limits.
        if (left)
            m.Rect.left = std::clamp(rect_.left + dx, rect_.right - maxTrack_.x(), rect_.right - minTrack_.x());
        // With left 100, right 300 and a minimum width of 50, a dx of -260 would put right at 40;
        // the clamp holds it at 150.
        if (right)
            m.Rect.right = std::clamp(rect_.right + dx, rect_.left + minTrack_.x(), rect_.left + maxTrack_.x());
        if (top)
            m.Rect.top = std::clamp(rect_.top + dy, rect_.bottom - maxTrack_.y(), rect_.bottom - minTrack_.y());
        if (bottom)
            m.Rect.bottom = std::clamp(rect_.bottom + dy, rect_.top + minTrack_.y(), rect_.top + maxTrack_.y());
    }
    hook_.Dispatch(m);
    // An empty rectangle from the hook, or an unchanged one, is not applied, and rect_ keeps its
    // old value.
    if (m.Rect.IsEmpty() || m.Rect == rect_)
        return;
    rect_ = m.Rect;
    hook_.Form().MoveTo(rect_);
}

void AppBarMoveSizeLoop::End()
{
    if (!running_)
        return;
    running_ = false;
    TacMessage capture;
    capture.Msg = acmsg::CAPTURECHANGED;
    capture.Pos = last_;
    hook_.Dispatch(capture);
    TacMessage exit;
    exit.Msg = acmsg::EXITSIZEMOVE;
    exit.Pos = last_;
    hook_.Dispatch(exit);
    sizeSide_ = 0;
}
