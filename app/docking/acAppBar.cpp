// Construction, placement, monitors and the docked rectangles.
#include "acAppBar.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

bool ValidPlacement(int value)
{
    return value >= bpLeft && value <= bpFloat;
}

int ClampToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

}  // namespace

TacAppBar::TacAppBar(AppBarForm& form, AppBarShell& shell, QObject* parent)
    : TacCustomAppHookComponent(form, shell, parent)
{
    FloatRect = form_.OuterRect();
    SetAlwaysOnTop(true);
    // Notices come back as messages of the form, so they pass the hook like any other.
    Registered = shell_.Register([this](AppBarNotice notice, bool value) {
        form_.Post(acmsg::APPBAR_NOTIFY, std::intptr_t(notice), value ? 1 : 0);
    });
}

TacAppBar::~TacAppBar()
{
    Destroying = true;
    form_.StopTimer();
    if (Registered) {
        shell_.Release();
        shell_.Unregister();
        Registered = false;
    }
}

// ---- monitors ----------------------------------------------------------------------------

AppBarMonitor TacAppBar::CurrentMonitor()
{
    const std::vector<AppBarMonitor> monitors = shell_.Monitors();
    if (monitors.empty())
        return {{0, 0, 1024, 768}, {0, 0, 1024, 768}};
    CurrentMonitorId = std::clamp(CurrentMonitorId, 0, int(monitors.size()) - 1);
    return monitors[size_t(CurrentMonitorId)];
}

bool TacAppBar::CanReserveAt(TacAppBarPlacement placement)
{
    return placement == bpFloat || CurrentMonitor().Reserves(placement);
}

AbRect TacAppBar::ScreenRect()
{
    const AppBarMonitor m = CurrentMonitor();
    return AutoHide && DontSlideOnTaskBarWhenAutoHide ? m.workArea : m.bounds;
}

int TacAppBar::FormMonitor()
{
    return acMonitorOfRect(shell_.Monitors(), form_.OuterRect());
}

int TacAppBar::GetCurrentMonitorId()
{
    CurrentMonitor();
    return CurrentMonitorId;
}

void TacAppBar::SetCurrentMonitorId(int id)
{
    CurrentMonitorId = id;
    CurrentMonitor();
}

// ---- placement -----------------------------------------------------------------------------

TacAppBarPlacement TacAppBar::GetPlacement() const
{
    if (DragPlacement != kacNoDragPlacement && ValidPlacement(DragPlacement))
        return TacAppBarPlacement(DragPlacement);
    return Placement;
}

void TacAppBar::SetPlacement(int value)
{
    SetPlacement(ValidPlacement(value) ? TacAppBarPlacement(value) : bpFloat);
}

void TacAppBar::SetLastDockingPlace(int value)
{
    LastDockingPlace = ValidPlacement(value) ? TacAppBarPlacement(value) : bpTop;
}

void TacAppBar::SetPlacement(TacAppBarPlacement value)
{
    if (!ValidPlacement(value))
        value = bpFloat;
    // Never docked where no space can be reserved (an edge between two monitors): the bar
    // goes where it can, on this monitor or another.
    const int monitorAsked = GetCurrentMonitorId();
    const TacDockTarget target = acReservingDock(shell_.Monitors(), monitorAsked, value, AllowedEdges);
    value = target.placement;
    CurrentMonitorId = target.monitor;
    UnhideWaitStart = 0;
    if (Placement == value && AutoHide)
        return;
    // An auto-hide bar never holds an edge's auto-hide slot (it hides itself instead).
    if (!AutoHide) {
        for (int edge = 0; edge <= 3; ++edge) {
            if (shell_.IsAutoHideBar(edge)) {
                shell_.SetAutoHideBar(edge, false);
                break;
            }
        }
    }
    if (value != Placement) {
        LastDockingPlace = Placement;
        LastMonitorId = monitorAsked;
        if (OnDocking) {
            OnDocking(this, value);
            if (!ValidPlacement(value))
                value = bpFloat;
        }
    }
    const bool changed = value != Placement;
    Placement = value;
    if (changed && OnDocked)
        OnDocked(this, value);
    if (value == bpFloat) {
        ChangeWindowStyle(false, value);
        ReleasePos();
        if (FormReady)
            SetWindowRect(ReachableFloatRect());
    } else if (AutoHide) {
        ChangeWindowStyle(false, value);
        AbRect r = GetProposedRect(value);
        ReleasePos();
        AdjustLocationForAutoHide(AutoHideVisible, r);
        WakeAutoHidePoll();
        SlideWindow(r);
    } else {
        // A window shown anew as a dock is shown at its place with its space reserved, never
        // where it floated and moved after: a window manager may count a dock's space only as
        // it shows it, and would leave it out of the work area.
        AbRect r;
        const auto reserve = [&] {
            r = GetProposedRect(value);
            ReservePos(value, r);
            return r;
        };
        const auto fitAndReserve = [&] {
            if (OnFitDocked) {
                // Out of sight, the window takes the edge's length first, so that what it holds
                // is laid out along it and the thickness fitted to that.
                form_.MoveTo(GetProposedRect(value));
                OnFitDocked(this);
            }
            return reserve();
        };
        if (ChangeWindowStyle(false, value, fitAndReserve)) {
            form_.Repaint();
        } else {
            reserve();
            SlideWindow(r);
        }
    }
    shell_.Activate();
    UpdateTaskIcon();
}

AbRect TacAppBar::ReachableFloatRect()
{
    // A float rectangle off every monitor (a monitor removed, a damaged settings file) comes
    // back onto the current monitor, so the window never ends up out of reach.
    const std::vector<AppBarMonitor> monitors = shell_.Monitors();
    for (const AppBarMonitor& m : monitors) {
        const AbRect& b = m.workArea.IsEmpty() ? m.bounds : m.workArea;
        if (FloatRect.left < b.right && b.left < FloatRect.right && FloatRect.top < b.bottom &&
            b.top < FloatRect.bottom)
            return FloatRect;
    }
    const AppBarMonitor m = CurrentMonitor();
    const AbRect& b = m.workArea.IsEmpty() ? m.bounds : m.workArea;
    const int w = std::clamp(FloatRect.Width(), 1, std::max(b.Width(), 1));
    const int h = std::clamp(FloatRect.Height(), 1, std::max(b.Height(), 1));
    return AbRect::FromSize(b.left + (b.Width() - w) / 2, b.top + (b.Height() - h) / 2, w, h);
}

void TacAppBar::SetFloatRect(const AbRect& r)
{
    // A rectangle without area keeps the size the window has, at the new position.
    FloatRect = AbFloatRect(r.left, r.top, std::int64_t(r.right) - r.left, std::int64_t(r.bottom) - r.top, FloatRect);
}

void TacAppBar::SetPlacementAndMonitorId(TacAppBarPlacement placement, int monitor)
{
    if (monitor != -1 && monitor != CurrentMonitorId)
        SetCurrentMonitorId(monitor);
    SetPlacement(placement);
}

void TacAppBar::UpdateBar()
{
    SetPlacement(GetPlacement());
    CurrentMonitorId = FormMonitor();
}

void TacAppBar::UnDockAppbarForMinimization()
{
    PlacementBeforeUndock = Placement;
    SetPlacement(bpFloat);
}

void TacAppBar::ReDockAppbarAfterRestoreFromMinimization()
{
    SetPlacement(PlacementBeforeUndock);
}

void TacAppBar::UpdateTaskIcon()
{
    // The program keeps its task-bar entry itself; with DontTouchTaskIcon off the entry
    // follows TaskIcon.
    if (DontTouchTaskIcon || !form_.IsVisible())
        return;
    const bool show = TaskIcon == sbShowAlways || (TaskIcon == sbOnFloat && Placement == bpFloat);
    form_.SetTaskIcon(show);
}

void TacAppBar::FormIsReadyAndInitialized()
{
    const AbRect r = form_.OuterRect();
    SetFloatRect(r);
    if (r.Width() > 0 && r.Width() <= 0xFFFF)
        Docking.Width = std::uint16_t(r.Width());
    if (r.Height() > 0 && r.Height() <= 0xFFFF)
        Docking.Height = std::uint16_t(r.Height());
    FormReady = true;
    UpdateBar();
    form_.Post(acmsg::ENTERSIZEMOVE, 0, 0);
    form_.Post(acmsg::EXITSIZEMOVE, 0, 0);
}

// ---- space ---------------------------------------------------------------------------------

void TacAppBar::ReservePos(TacAppBarPlacement placement, const AbRect& r)
{
    // Only a visible bar reserves; showing it reserves again.
    if (!form_.IsVisible())
        return;
    shell_.SetPos(int(placement), r);
}

void TacAppBar::ReleasePos()
{
    shell_.Release();
}

bool TacAppBar::ChangeWindowStyle(bool duringDrag, TacAppBarPlacement placement, const std::function<AbRect()>& place)
{
    if (duringDrag && !shell_.DragFullWindows())
        return false;
    const bool docked = placement != bpFloat;
    bool decorated = !docked;
    if (docked && TitleBar == sbShowAlways)
        decorated = true;
    if (!docked && TitleBar == sbHideAlways)
        decorated = false;
    // The window type needs the window unmapped, so during a drag only the decorations follow.
    const bool placed = !duringDrag && form_.SetDockedStyle(docked, place);
    form_.SetDecorated(decorated);
    return placed;
}

// ---- rectangles --------------------------------------------------------------------------------

AbRect TacAppBar::GetProposedRect(TacAppBarPlacement placement)
{
    if (placement == bpFloat || !ValidPlacement(placement))
        return FloatRect;
    const AbRect screen = ScreenRect();
    int width = std::max<int>(std::min(Docking.Width, Docking.MaxWidth), Docking.MinWidth);
    int height = std::max<int>(std::min(Docking.Height, Docking.MaxHeight), Docking.MinHeight);
    // Never a bar thinner than a pixel or thicker than its monitor.
    width = std::clamp(width, 1, std::max(screen.Width(), 1));
    height = std::clamp(height, 1, std::max(screen.Height(), 1));
    const int thickness = placement == bpLeft || placement == bpRight ? width : height;
    // The room other bars leave. An auto-hide bar reserves nothing, but takes only that room
    // too, so that neither its strip nor the bar slid out covers a panel.
    AbRect r = shell_.QueryPos(int(placement), screen, thickness);
    r = acWithThickness(r, placement, thickness);
    r = acWithinScreen(r, placement, screen);
    if (CenterNotStretch) {
        const AbRect ns = GetNonStretchedRect();
        if (placement == bpLeft || placement == bpRight) {
            r.top = ns.top;
            r.bottom = ns.bottom;
        } else {
            r.left = ns.left;
            r.right = ns.right;
        }
    }
    return r;
}

AbRect TacAppBar::GetNonStretchedRect()
{
    const AbRect s = ScreenRect();
    // One axis: the remembered offset and length, or centred with the float size.
    const auto axis = [&](int offset, int rememberedLength, int floatLength, int lo, int hi, int& start, int& stop) {
        const bool remembered = offset > 0;
        std::int64_t length = floatLength;
        if (remembered && RememberDockSize && rememberedLength > 0)
            length = rememberedLength;
        length = std::max<std::int64_t>(length, 1);
        std::int64_t first;
        if (remembered && RememberDockOffset)
            first = std::int64_t(lo) + offset;
        else
            first = (std::int64_t(lo) + hi) / 2 - length / 2;
        std::int64_t last = first + length;
        first = std::max<std::int64_t>(first, lo);
        last = std::min<std::int64_t>(last, std::int64_t(hi) - 1);
        if (last <= first) {
            // An offset past the far side: the bar ends at the far side instead.
            last = std::int64_t(hi) - 1;
            first = std::max<std::int64_t>(lo, last - length);
        }
        start = int(first);
        stop = int(last);
    };
    AbRect r;
    axis(Docking.NonfullVertTop, Docking.NonfullVertHeight, FloatRect.Height(), s.top, s.bottom, r.top, r.bottom);
    axis(Docking.NonfullHorzLeft, Docking.NonfullHorzWidth, FloatRect.Width(), s.left, s.right, r.left, r.right);
    return r;
}

void TacAppBar::SaveNonStretchedPosition(const AbRect& r)
{
    const AbRect s = ScreenRect();
    switch (Placement) {
    case bpTop:
    case bpBottom:
        Docking.NonfullHorzLeft = ClampToInt(std::int64_t(r.left) - s.left);
        Docking.NonfullHorzWidth = r.Width();
        break;
    case bpLeft:
    case bpRight:
        Docking.NonfullVertTop = ClampToInt(std::int64_t(r.top) - s.top);
        Docking.NonfullVertHeight = r.Height();
        break;
    default:
        break;
    }
}

// ---- docking thickness -----------------------------------------------------------------------

namespace {

// A thickness from outside: 1 .. 65535 and not more than the monitor, else nothing.
bool AcceptThickness(int value, int monitorExtent)
{
    return value > 0 && value <= 0xFFFF && value <= monitorExtent;
}

}  // namespace

void TacAppBarDocking::SetHeight(int value)
{
    if (!AcceptThickness(value, Owner->ScreenRect().Height()))
        return;
    Height = std::uint16_t(value);
    const TacAppBarPlacement p = Owner->GetPlacement();
    if (p == bpTop || p == bpBottom)
        Owner->UpdateBar();
}

void TacAppBarDocking::SetWidth(int value)
{
    if (!AcceptThickness(value, Owner->ScreenRect().Width()))
        return;
    Width = std::uint16_t(value);
    const TacAppBarPlacement p = Owner->GetPlacement();
    if (p == bpLeft || p == bpRight)
        Owner->UpdateBar();
}
