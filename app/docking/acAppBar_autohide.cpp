// Auto-hide: the poll that hides a docked bar to a thin strip when the pointer has been away
// and shows it again when the pointer rests on the strip; sliding and transparency.
//
// The poll asks where the pointer is, which on X11 is a round trip to the server, so it runs
// only while a show or hide is pending: the appear delay, the hide delay, the pointer in the
// band around the shown bar. Otherwise the bar waits for the desktop to say that the pointer
// came onto its window or left it (its moves over the strip reach the hit-test).
//
// The strip and the shown bar lie in the room other docks leave, as a docked bar does: beside
// a panel on the same edge, between panels on the neighbouring ones. The panels stay
// reachable, and the pointer on them never slides the bar out.
#include "acAppBar.h"

#include <QtGlobal>

#include <algorithm>
#include <exception>

namespace {

constexpr int kStrip = 6;         // depth of the hidden strip
constexpr int kCornerWidth = 62;  // corner zones in which the pointer never shows the bar
constexpr int kCornerHeight = 20;
constexpr int kShortestTimer = 10;  // ms, the poll interval when none is set
constexpr int kSlideFrameWait = 100;

int PollInterval(int monitorTimerInterval)
{
    return monitorTimerInterval > 0 ? monitorTimerInterval : kShortestTimer;
}

}  // namespace

void TacAppBar::SetAutoHide(bool value)
{
    if (AutoHide == value)
        return;
    AutoHide = value;
    // Without auto-hide the bar always counts as shown.
    if (!value)
        AutoHideVisible = true;
    UpdateBar();
    UpdateTimer();
}

void TacAppBar::UpdateTimer()
{
    form_.StopTimer();
    // The first poll stops it again when nothing is pending.
    if (!Destroying && AutoHide)
        form_.StartTimer(PollInterval(MonitorTimerInterval));
}

void TacAppBar::WakeAutoHidePoll()
{
    if (!Destroying && AutoHide && !form_.TimerActive())
        form_.StartTimer(PollInterval(MonitorTimerInterval));
}

bool TacAppBar::AutoHidePollPending()
{
    // Floating, hidden to the notification area or never hiding: nothing can be pending.
    if (!CanHideUnhide() || StayOpen || !form_.IsVisible())
        return false;
    if (IsSliding || UnhideWaitStart != 0)
        return true;
    if (AutoHideVisible)
        // The hide delay runs, or the pointer is in the band around the bar, which no
        // crossing of the window reports.
        return !form_.CursorOverForm();
    if (InSizeMove)
        return true;
    // Hidden: a show may begin while the pointer rests on the strip (out of the corners).
    const QPoint p = shell_.CursorPos();
    return AutoShowHidden && form_.OuterRect().ContainsInclusive(p) && !CursorInCornerZone(p);
}

void TacAppBar::PointerCrossing(bool entered)
{
    if (!AutoHide)
        return;
    // While the pointer rested on the shown bar, no poll counted it as activity: the hide
    // delay runs from now.
    if (!entered && AutoHideVisible)
        RefreshActivity();
    WakeAutoHidePoll();
}

void TacAppBar::TimerTick()
{
    // A failing poll is reported and the next one runs normally; nothing leaves the timer slot.
    try {
        CheckIfWindowHidesAppears();
        if (!AutoHidePollPending())
            form_.StopTimer();
    } catch (const std::exception& e) {
        ReportPollError(e.what());
    } catch (...) {
        ReportPollError("unknown error");
    }
}

void TacAppBar::ReportPollError(const std::string& text)
{
    if (!ReportedErrors.insert(text).second)
        return;
    if (OnPollError)
        OnPollError(text);
    else
        qWarning("Docking poll: %s", text.c_str());
}

bool TacAppBar::CanHideUnhide() const
{
    return Registered && Placement != bpFloat && AutoHide;
}

void TacAppBar::RefreshActivity()
{
    const std::uint64_t now = shell_.TickCount();
    if (LastActivityTick < now)
        LastActivityTick = now;
}

bool TacAppBar::IsMouseOverAppBar()
{
    const AppBarMetrics metrics = shell_.Metrics();
    AbRect r = form_.OuterRect();
    r.left -= 2 * metrics.doubleClickWidth;
    r.right += 2 * metrics.doubleClickWidth;
    r.top -= 2 * metrics.doubleClickHeight;
    r.bottom += 2 * metrics.doubleClickHeight;
    return r.Contains(shell_.CursorPos());
}

bool TacAppBar::CursorInCornerZone(QPoint p)
{
    const AbRect wa = CurrentMonitor().workArea;
    const bool topRight = p.x() >= wa.right - kCornerWidth && p.y() < wa.top + kCornerHeight;
    const bool bottomLeft = p.x() < wa.left + kCornerWidth && p.y() >= wa.bottom - kCornerHeight;
    return topRight || bottomLeft;
}

void TacAppBar::CheckIfWindowHidesAppears()
{
    if (!AutoHide || StayOpen)
        return;
    const bool over = form_.CursorOverForm();
    if (InSizeMove && !over && !form_.IsActive())
        InSizeMove = false;
    bool show = true;
    const std::uint64_t now = shell_.TickCount();
    if (!over && !IsMouseOverAppBar() && !InSizeMove) {
        if (now < LastActivityTick || now - LastActivityTick < HideDelay || IsSliding) {
            UnhideWaitStart = 0;
            return;
        }
        show = false;
    }
    if (show && !IsSliding && !AutoHideVisible) {
        const QPoint p = shell_.CursorPos();
        show = form_.OuterRect().ContainsInclusive(p) && !CursorInCornerZone(p);
    }
    if (!show && AppearDelay > 0)
        UnhideWaitStart = 0;
    if (show && !InSizeMove && !AutoShowHidden)
        return;
    if (show)
        RefreshActivity();
    if (show != AutoHideVisible)
        DoShowHiddenAppBar(show, false);
}

void TacAppBar::DoShowHiddenAppBar(bool show, bool immediate)
{
    if (show)
        RefreshActivity();
    if (!CanHideUnhide()) {
        AutoHideVisible = true;
        return;
    }
    // A show or hide asked for: the poll follows it (and stops again once nothing is pending).
    WakeAutoHidePoll();
    if (IsSliding)
        return;
    const std::uint64_t now = shell_.TickCount();
    if (AppearDelay > 0 && show && !immediate) {
        if (UnhideWaitStart == 0) {
            UnhideWaitStart = now;
            return;
        }
        if (now < UnhideWaitStart || now - UnhideWaitStart < AppearDelay)
            return;
        UnhideWaitStart = 0;
    }
    if (!show)
        UnhideWaitStart = 0;
    if (show == AutoHideVisible)
        return;
    IsSliding = true;
    // Whatever a handler does (even throw), the bar never stays marked as sliding.
    struct SlidingGuard {
        bool& flag;
        ~SlidingGuard() { flag = false; }
    } guard{IsSliding};
    AbRect r = form_.OuterRect();
    if (!AdjustLocationForAutoHide(show, r)) {
        AutoHideVisible = true;
    } else {
        bool allow = true;
        if (AutoHideVisible && !show && OnHiding)
            OnHiding(this, allow);
        else if (!AutoHideVisible && show && OnUnhiding)
            OnUnhiding(this, allow);
        if (!allow) {
            IsSliding = false;
            return;
        }
        if (show && TransparencyManage)
            ForceTransparency(Transparency_Visible);
        AutoHideVisible = show;
        SlideWindow(r);
        if (show) {
            if (TransparencyManage)
                ForceTransparency(Transparency_Visible);
            if (OnDoneUnhiding)
                OnDoneUnhiding(this);
        } else {
            if (TransparencyManage)
                ForceTransparency(Transparency_Hidden);
            if (OnDoneHiding)
                OnDoneHiding(this);
        }
    }
    RefreshActivity();
    IsSliding = false;
}

bool TacAppBar::AdjustLocationForAutoHide(bool show, AbRect& r)
{
    if (!CanHideUnhide())
        return false;
    const bool acrossWidth = Placement == bpLeft || Placement == bpRight;
    // The docked rectangle: the room beside other docks (or the remembered place along the
    // edge, when not stretched), which the strip and the shown bar share.
    const AbRect proposed = GetProposedRect(Placement);
    int thickness = acrossWidth ? r.Width() : r.Height();
    if (!show) {
        if (AutoHideVisible) {
            if (r.Width() > kStrip)
                ShownWidth = r.Width();
            if (r.Height() > kStrip)
                ShownHeight = r.Height();
        }
        thickness = kStrip;
    } else if (!AutoHideVisible) {
        // A size never seen shown (nothing remembered yet) grows to the docked size.
        const int w = ShownWidth > kStrip ? ShownWidth : proposed.Width();
        const int h = ShownHeight > kStrip ? ShownHeight : proposed.Height();
        thickness = acrossWidth ? w : h;
    }
    r = acWithThickness(proposed, Placement, thickness);
    return true;
}

void TacAppBar::FollowRoomWhileAutoHidden()
{
    // Not while it moves, nor under the user's hand.
    if (!CanHideUnhide() || IsSliding || InSizeMove)
        return;
    const AbRect now = form_.OuterRect();
    AbRect r = now;
    if (AdjustLocationForAutoHide(AutoHideVisible, r) && !(r == now))
        SetWindowRect(r);
}

void TacAppBar::SlideWindow(const AbRect& r)
{
    InSlideWindow = true;
    struct SlideGuard {
        bool& flag;
        ~SlideGuard() { flag = false; }
    } guard{InSlideWindow};
    const AbRect from = form_.OuterRect();
    const int slideTime = Sliding.SlideTime;
    if (Sliding.Enabled && slideTime > 0 && shell_.DragFullWindows() && !(r == from)) {
        const std::uint64_t start = shell_.TickCount();
        for (int frame = 0; frame < 10000; ++frame) {
            const std::uint64_t now = shell_.TickCount();
            const std::int64_t t = now < start ? 0 : std::int64_t(now - start);
            if (t > slideTime)
                break;
            const auto step = [&](int a, int b) { return int(a + (std::int64_t(b) - a) * t / slideTime); };
            const int left = step(from.left, r.left);
            const int top = step(from.top, r.top);
            const int width = step(from.Width(), r.Width());
            const int height = step(from.Height(), r.Height());
            form_.MoveTo(AbRect::FromSize(left, top, width, height));
            form_.Repaint();
            form_.Wait(kSlideFrameWait);
        }
    }
    SetWindowRect(r);
    InSlideWindow = false;
}

void TacAppBar::SetWindowRect(const AbRect& r)
{
    form_.MoveTo(r);
    form_.Repaint();
}

void TacAppBar::ForceTransparency(int value)
{
    // Setting value + 1 first makes sure the value is applied even when it is already set.
    if (value < 254) {
        value = std::max(value, 0);
        form_.SetAlpha(value + 1);
        form_.SetAlpha(value);
    } else {
        form_.SetAlpha(255);
    }
}

void TacAppBar::ReAssertTransparency()
{
    if (!TransparencyManage)
        return;
    ForceTransparency(AutoHideVisible || !AutoHide ? Transparency_Visible : Transparency_Hidden);
}
