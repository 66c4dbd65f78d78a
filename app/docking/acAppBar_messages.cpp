// The form's messages as the docking component sees them: registration, clicks, the shell's
// notices, dragging between edges and monitors, sizing and hit-testing.
#include "acAppBar.h"

#include <algorithm>

// Registration ends on DESTROY or QUERYENDSESSION. Release runs before Unregister, so the reserved
// space is given back while the registration still exists. Registered is then cleared, so a second
// such message does nothing. A non-client click only reaches OnClick.
void TacAppBar::MessageBefore(TacMessage& m)
{
    TacCustomAppHookComponent::MessageBefore(m);
    switch (m.Msg) {
    case acmsg::DESTROY:
    case acmsg::QUERYENDSESSION:
        if (Registered) {
            shell_.Release();
            shell_.Unregister();
            Registered = false;
        }
        break;
    case acmsg::NCLBUTTONUP:
        if (OnClick)
            OnClick(this);
        break;
    case acmsg::NCLBUTTONDBLCLK:
        // Handled here, so the form never maximises: it toggles between floating and docked.
        m.Handled = true;
        if (OnDblClick)
            OnDblClick(this);
        else
            SetPlacement(LastDockingPlace);
        break;
    case acmsg::CAPTURECHANGED:
        // Only a drag that ran changes anything.
        if (DragHappened && DragPlacement != kacNoDragPlacement) {
            DragHappened = false;
            // A floating bar keeps the last rectangle HandleMoving produced as its float size, and
            // this is stored before the placement changes.
            if (GetPlacement() == bpFloat)
                SetFloatRect(LastDragRect);
            SetPlacement(TacAppBarPlacement(DragPlacement));
        }
        // Cleared on every capture change, so the next drag starts with no drag recorded.
        DragHappened = false;
        break;
    default:
        break;
    }
}

void TacAppBar::MessageAfter(TacMessage& m)
{
    TacCustomAppHookComponent::MessageAfter(m);
    switch (m.Msg) {
    case acmsg::ACTIVATE:
        // A nonzero WParam means the form became active. The shell is told about activation either
        // way when the bar is registered, and the task icon is refreshed in both cases.
        if (m.WParam != 0) {
            if (OnActivate)
                OnActivate(this);
        } else if (OnDeactivate) {
            OnDeactivate(this);
        }
        if (Registered)
            shell_.Activate();
        UpdateTaskIcon();
        break;
    case acmsg::SHOWWINDOW:
        // Posted rather than handled here, so HandleReassertPos reads the form's visibility when
        // the queued message arrives.
        form_.Post(acmsg::REASSERT_POS, 0, 0);
        // Hidden to the notification area, an auto-hide bar stops polling; shown, it may
        // have to hide.
        WakeAutoHidePoll();
        break;
    case acmsg::REASSERT_POS:
        HandleReassertPos();
        break;
    case acmsg::WINDOWPOSCHANGED:
        if (Registered)
            shell_.WindowPosChanged();
        break;
    case acmsg::GETMINMAXINFO:
        HandleMinMax(m);
        break;
    case acmsg::ENTERSIZEMOVE:
        // A move starts from the current placement with no monitor chosen. HandleMoving overwrites
        // both fields, and HandleExitSizeMove reads them and resets them.
        InSizeMove = true;
        DragPlacement = Placement;
        DragMonitorId = -1;
        break;
    case acmsg::MOVING:
        HandleMoving(m);
        break;
    case acmsg::EXITSIZEMOVE:
        // While InSlideWindow is set, the end of a size-move is not applied: InSizeMove,
        // DragPlacement and DragMonitorId keep their values.
        if (!InSlideWindow)
            HandleExitSizeMove();
        break;
    case acmsg::SIZING:
        HandleSizing(m);
        break;
    case acmsg::NCHITTEST:
        HandleHitTest(m);
        break;
    case acmsg::APPBAR_NOTIFY:
        ShellNotice(AppBarNotice(m.WParam), m.LParam != 0);
        break;
    case acmsg::SETTLE:
        // Cleared first so that FollowOtherBars, through ScheduleSettle, may post the next SETTLE.
        SettlePosted = false;
        FollowOtherBars(true);
        break;
    default:
        break;
    }
}

// Only a registered, docked bar that is not auto-hiding holds a reservation. When visible it
// reserves the rectangle proposed for its placement. When hidden it releases the reservation, so
// no empty strip stays reserved.
void TacAppBar::HandleReassertPos()
{
    if (!Registered || Placement == bpFloat || AutoHide)
        return;
    if (form_.IsVisible())
        ReservePos(Placement, GetProposedRect(Placement));
    else
        ReleasePos();
    shell_.Activate();
}

void TacAppBar::ShellNotice(AppBarNotice notice, bool value)
{
    // Notices that arrive after Unregister are ignored.
    if (!Registered)
        return;
    switch (notice) {
    case AppBarNotice::PosChanged:
        FollowOtherBars(false);
        if (OnOtherAppBarPosChanged)
            OnOtherAppBarPosChanged(this);
        break;
    case AppBarNotice::FullScreenApp:
        // Full-screen notices are ignored when WorryAboutFullScreenApps is off, or when the
        // full-screen window is this bar's own form.
        if (!WorryAboutFullScreenApps || shell_.ForegroundWindow() == form_.WindowId())
            break;
        IsFullScreenAppOpen = value;
        // While a full-screen app is open the bar goes to the bottom. When the app closes,
        // SetTopmost(IsTopmost()) reapplies the form's own topmost state instead of forcing one.
        if (value)
            form_.ToBottom();
        else
            form_.SetTopmost(form_.IsTopmost());
        if (OnFullScreenApp)
            OnFullScreenApp(this, value);
        UpdateBar();
        break;
    case AppBarNotice::WindowArrange:
        if (OnWindowArrange)
            OnWindowArrange(this, value);
        break;
    }
}

// A floating bar never follows other bars. A docked bar always does unless it auto-hides. An
// auto-hiding bar follows only when CanReserveAt fails for its edge.
bool TacAppBar::FollowsOtherBars()
{
    // An auto-hide bar keeps its place, unless the screens changed so that its edge can no
    // longer hold a bar.
    return Placement != bpFloat && (!AutoHide || !CanReserveAt(Placement));
}

// calm is true for the posted SETTLE message and false for the shell's PosChanged notice. Settle
// decides, from the tick count, whether to update the bar now. In both cases a later SETTLE may be
// scheduled.
void TacAppBar::FollowOtherBars(bool calm)
{
    // An auto-hide bar keeps its edge and only moves into the room the others leave now; it
    // reserves nothing, so no other bar answers its moves.
    if (!FollowsOtherBars()) {
        FollowRoomWhileAutoHidden();
        return;
    }
    const std::uint64_t now = shell_.TickCount();
    const bool follow = calm ? Settle.Calm(now) : Settle.Notice(now);
    if (follow) {
        const AbRect before = form_.OuterRect();
        UpdateBar();
        // Only an update that really moved the form is reported to Settle.Moved; an UpdateBar that
        // leaves the bar in place does not count.
        if (!(form_.OuterRect() == before))
            Settle.Moved(now);
    }
    ScheduleSettle();
}

void TacAppBar::ScheduleSettle()
{
    // At most one SETTLE is pending, and one is posted only while Settle holds back updates.
    if (SettlePosted || !Settle.Holding())
        return;
    const std::uint64_t now = shell_.TickCount();
    const std::uint64_t due = Settle.CalmDue();
    // Guarded so that the unsigned subtraction cannot wrap. For example, with due 1300 and now
    // 1000 the wait is 300 ms; with due 900 it is 0.
    const std::uint64_t wait = due > now ? due - now : 0;
    SettlePosted = true;
    // The delay is capped at kCalmMs.
    form_.PostAfter(int(std::min(wait, TacAppBarSettle::kCalmMs)), acmsg::SETTLE, 0, 0);
}

void TacAppBar::HandleMinMax(TacMessage& m)
{
    // When floating, only positive restrictions replace the limits in the message. The others, and
    // all of them when restrictions are disabled, are left as they came.
    if (Placement == bpFloat) {
        if (!FloatRestrictions.Enabled)
            return;
        if (FloatRestrictions.MaxWidth > 0)
            m.MaxTrack.setX(FloatRestrictions.MaxWidth);
        if (FloatRestrictions.MaxHeight > 0)
            m.MaxTrack.setY(FloatRestrictions.MaxHeight);
        if (FloatRestrictions.MinWidth > 0)
            m.MinTrack.setX(FloatRestrictions.MinWidth);
        if (FloatRestrictions.MinHeight > 0)
            m.MinTrack.setY(FloatRestrictions.MinHeight);
        return;
    }
    // When docked, the form may grow to its monitor's size, but its thickness is capped by
    // Docking.MaxWidth for side bars and Docking.MaxHeight for top and bottom bars.
    const AbRect b = CurrentMonitor().bounds;
    m.MinTrack = QPoint(Docking.MinWidth, Docking.MinHeight);
    m.MaxTrack = QPoint(b.Width(), b.Height());
    if (Placement == bpLeft || Placement == bpRight)
        m.MaxTrack.setX(Docking.MaxWidth);
    else
        m.MaxTrack.setY(Docking.MaxHeight);
}

void TacAppBar::HandleMoving(TacMessage& m)
{
    const QPoint p = m.Pos;
    const TacAppBarPlacement previous = GetPlacement();
    TacAppBarPlacement next;
    int monitor;
    // Ctrl with floating allowed forces floating on the form's own monitor. Otherwise acDragRule
    // chooses the placement, and a hop to another monitor is applied before the current monitor id
    // is read.
    if (shell_.CtrlDown() && (AllowedEdges & acEdge(bpFloat))) {
        next = bpFloat;
        monitor = FormMonitor();
    } else {
        TacDragRuleInput in;
        in.p = p;
        in.monitors = shell_.Monitors();
        in.currentMonitor = GetCurrentMonitorId();
        in.formMonitor = FormMonitor();
        in.allowed = AllowedEdges;
        in.current = previous;
        in.metrics = shell_.Metrics();
        int hop = -1;
        next = acDragRule(in, hop);
        if (hop >= 0)
            SetCurrentMonitorId(hop);
        // The monitor the drag ends on is the one the placement refers to.
        monitor = GetCurrentMonitorId();
    }
    if (previous != bpFloat && next == bpFloat) {
        // Pulled off an edge: the float size, centred on the pointer, hanging from it.
        const int w = std::max(FloatRect.Width(), 1);
        const int h = std::max(FloatRect.Height(), 1);
        m.Rect = AbRect::FromSize(p.x() - w / 2, p.y() - shell_.Metrics().smallIconHeight / 2, w, h);
    }
    DragPlacement = next;
    DragMonitorId = monitor;
    // A docked candidate replaces the dragged rectangle with the one proposed for that edge, so
    // the form shows where it would dock.
    if (next != bpFloat)
        m.Rect = GetProposedRect(next);
    ChangeWindowStyle(true, next);
    // Kept for CAPTURECHANGED, which stores it as the float rectangle.
    LastDragRect = m.Rect;
    DragHappened = true;
    // OnDockMove fires only when the candidate placement changes during the drag, not on every
    // move.
    if (next != previous && OnDockMove)
        OnDockMove(this, next);
}

void TacAppBar::HandleExitSizeMove()
{
    InSizeMove = false;
    int c = DragPlacement;
    const int monitor = DragMonitorId;
    DragPlacement = kacNoDragPlacement;
    DragMonitorId = -1;
    // No recorded drag means a plain resize, which keeps the current placement.
    if (c == kacNoDragPlacement)
        c = Placement;
    const AbRect r = form_.OuterRect();
    // The thickness is saved only when the placement did not change and both sides exceed 8
    // pixels. It is stored only when it fits the 16-bit field.
    if (c == Placement && r.Width() > 8 && r.Height() > 8) {
        // The user resized the docked bar: keep its thickness.
        if ((Placement == bpLeft || Placement == bpRight) && r.Width() <= 0xFFFF)
            Docking.Width = std::uint16_t(r.Width());
        else if ((Placement == bpTop || Placement == bpBottom) && r.Height() <= 0xFFFF)
            Docking.Height = std::uint16_t(r.Height());
    }
    if (CenterNotStretch)
        SaveNonStretchedPosition(r);
    if (c == bpFloat) {
        if (Placement == bpFloat) {
            SetFloatRect(r);
        } else {
            const AbRect wa = CurrentMonitor().workArea;
            // A docked bar as wide or as tall as the work area would float at screen size, so only
            // its position is carried over.
            if (r.Width() >= wa.Width() || r.Height() >= wa.Height())
                SetFloatRect({r.left, r.top, r.left, r.top});  // position only
            else
                SetFloatRect(r);
        }
    }
    // monitor is -1 when no move set a monitor.
    SetPlacementAndMonitorId(TacAppBarPlacement(c), monitor);
    if (OnExitSizeMove)
        OnExitSizeMove(this);
}

void TacAppBar::HandleSizing(TacMessage& m)
{
    // Width and height snap to their increments, counted from the docking minimum when docked and
    // from 0 when floating. The dragged side moves and the opposite side stays. For example,
    // increment 10, base 30 and width 57 give 60, so left becomes right minus 60.
    const bool docked = Placement != bpFloat;
    const int baseW = docked ? Docking.MinWidth : 0;
    const int baseH = docked ? Docking.MinHeight : 0;
    const int w = acSnapSize(m.Rect.Width(), Sizing.HorizontalIncrement, baseW);
    const int h = acSnapSize(m.Rect.Height(), Sizing.VerticalIncrement, baseH);
    const int side = int(m.WParam);
    if (side == acmsg::WMSZ_LEFT || side == acmsg::WMSZ_TOPLEFT || side == acmsg::WMSZ_BOTTOMLEFT)
        m.Rect.left = m.Rect.right - w;
    else
        m.Rect.right = m.Rect.left + w;
    if (side == acmsg::WMSZ_TOP || side == acmsg::WMSZ_TOPLEFT || side == acmsg::WMSZ_TOPRIGHT)
        m.Rect.top = m.Rect.bottom - h;
    else
        m.Rect.bottom = m.Rect.top + h;
}

void TacAppBar::HandleHitTest(TacMessage& m)
{
    const AbRect R = form_.OuterRect();
    const QPoint p = m.Pos;
    const bool docked = Placement != bpFloat;
    // A form that gives no answer of its own has no frame: the sizing band stands in for it.
    if (m.Result == acmsg::HTNOWHERE) {
        m.Result = acFrameHitTest(R, p, docked ? kacSizeBand : 0);
    }

    // Skipped while an auto-hidden bar is out of sight. A side may size when it is not the docked
    // edge and either CenterNotStretch is set or it is the edge opposite the dock. A floating bar
    // therefore sizes here only with CenterNotStretch.
    if (!(docked && AutoHide && !AutoHideVisible)) {
        const auto maySize = [&](TacAppBarPlacement side) {
            return side != Placement && (CenterNotStretch || side == acOppositeEdge(Placement));
        };
        // Only the outermost pixel row or column counts; R.right and R.bottom are exclusive, hence
        // the +1.
        const bool onL = p.x() == R.left && maySize(bpLeft);
        const bool onR = p.x() + 1 == R.right && maySize(bpRight);
        const bool onT = p.y() == R.top && maySize(bpTop);
        const bool onB = p.y() + 1 == R.bottom && maySize(bpBottom);
        int code = 0;
        if (onT && onL)
            code = acmsg::HTTOPLEFT;
        if (onT && onR)
            code = acmsg::HTTOPRIGHT;
        if (onB && onL)
            code = acmsg::HTBOTTOMLEFT;
        if (onB && onR)
            code = acmsg::HTBOTTOMRIGHT;
        if (onL)
            code = acmsg::HTLEFT;
        if (onR)
            code = acmsg::HTRIGHT;
        if (onT)
            code = acmsg::HTTOP;
        if (onB)
            code = acmsg::HTBOTTOM;
        if (code) {
            m.Result = code;
            return;
        }
    }

    if (AutoHide) {
        // A hidden bar that is not sliding shows itself when the pointer is inside it, outside the
        // corner zones, and AutoShowHidden is set. The point is then reported as client area.
        RefreshActivity();
        if (m.Result > 0 && !AutoHideVisible && !IsSliding && R.ContainsInclusive(p) && !CursorInCornerZone(p) &&
            AutoShowHidden) {
            DoShowHiddenAppBar(true, false);
            m.Result = acmsg::HTCLIENT;
        }
    }

    // A press on client area with no child control under the cursor is reported as caption, so the
    // form can be dragged by its background.
    if (m.Result == acmsg::HTCLIENT && shell_.PrimaryButtonDown() && !form_.ChildUnderCursor())
        m.Result = acmsg::HTCAPTION;

    if (Registered && m.Result >= acmsg::HTLEFT && m.Result <= acmsg::HTBOTTOMRIGHT) {
        // Side bars size across their width and use the horizontal increment; top and bottom bars
        // use the vertical one. Sizing disabled, or an increment of 0, turns every sizing code
        // into an inert border.
        const int increment =
            (Placement == bpLeft || Placement == bpRight) ? Sizing.HorizontalIncrement : Sizing.VerticalIncrement;
        if (!Sizing.Enabled || increment == 0) {
            m.Result = acmsg::HTBORDER;
        } else if (docked) {
            const int code = int(m.Result);
            if (CenterNotStretch) {
                // The side on the docked edge does not size; its corners size along the edge.
                switch (Placement) {
                case bpTop:
                    m.Result = code == acmsg::HTTOP        ? acmsg::HTBORDER
                               : code == acmsg::HTTOPLEFT  ? acmsg::HTLEFT
                               : code == acmsg::HTTOPRIGHT ? acmsg::HTRIGHT
                                                           : code;
                    break;
                case bpBottom:
                    m.Result = code == acmsg::HTBOTTOM        ? acmsg::HTBORDER
                               : code == acmsg::HTBOTTOMLEFT  ? acmsg::HTLEFT
                               : code == acmsg::HTBOTTOMRIGHT ? acmsg::HTRIGHT
                                                              : code;
                    break;
                case bpLeft:
                    m.Result = code == acmsg::HTLEFT         ? acmsg::HTBORDER
                               : code == acmsg::HTTOPLEFT    ? acmsg::HTTOP
                               : code == acmsg::HTBOTTOMLEFT ? acmsg::HTBOTTOM
                                                             : code;
                    break;
                case bpRight:
                    m.Result = code == acmsg::HTRIGHT         ? acmsg::HTBORDER
                               : code == acmsg::HTTOPRIGHT    ? acmsg::HTTOP
                               : code == acmsg::HTBOTTOMRIGHT ? acmsg::HTBOTTOM
                                                              : code;
                    break;
                default:
                    break;
                }
            } else {
                // Only the inner side sizes.
                m.Result = acmsg::HTBORDER;
                // Only a band of kacSizeBand pixels along the side facing the screen's interior
                // sizes; every other border point is inert.
                if (Placement == bpTop && p.y() >= R.bottom - kacSizeBand)
                    m.Result = acmsg::HTBOTTOM;
                else if (Placement == bpRight && p.x() < R.left + kacSizeBand)
                    m.Result = acmsg::HTLEFT;
                else if (Placement == bpBottom && p.y() < R.top + kacSizeBand)
                    m.Result = acmsg::HTTOP;
                else if (Placement == bpLeft && p.x() >= R.right - kacSizeBand)
                    m.Result = acmsg::HTRIGHT;
            }
        }
    }
}
