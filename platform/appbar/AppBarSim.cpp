/*
 * Simulates a desktop for the docking tests. AppBarSimShell keeps the monitors, other bars and one
 * reservation of ours in physical pixels, and converts to and from device-independent pixels
 * through Scale() at its boundary. Changes a test makes, such as the ratio, the monitors or the
 * other bars, reach the registered handler as PosChanged notices, but only while registered. Each
 * AppBarSimForm adds itself to the shell's forms_, so SetCursor can run every form's crossing
 * check. Posted messages wait in a per-form queue, and delayed ones in a list timed by the shell's
 * fake clock, until pump() delivers them.
 */
#include "AppBarSim.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <chrono>

AppBarSimShell::AppBarSimShell(std::vector<AbRect> monitors, double ratio)
    : monitors_(std::move(monitors)), ratio_(ratio)
{
    // An empty list falls back to one 1024x768 monitor, here and in SetMonitors, so monitors_ is
    // never empty when Scale, WorkArea or Monitors read it.
    if (monitors_.empty())
        monitors_.push_back({0, 0, 1024, 768});
}

AppBarSimShell::~AppBarSimShell()
{
    // Forms that outlive the shell are flagged, so their destructors do not touch forms_ after it
    // is gone.
    for (AppBarSimForm* form : forms_)
        form->shellGone_ = true;
}

void AppBarSimShell::SetRatio(double ratio)
{
    ratio_ = ratio;
    Notify(AppBarNotice::PosChanged, true);
}

bool AppBarSimShell::Register(NoticeHandler handler)
{
    handler_ = std::move(handler);
    registered_ = true;
    // Bars already present are now listed ahead of ours; AddBar marks bars added from here on as
    // behind.
    for (Bar& b : bars_)
        b.beforeOurs = true;
    return true;
}

void AppBarSimShell::Unregister()
{
    registered_ = false;
    handler_ = {};
    // Unregistering also drops our reservation and any auto-hide claim, so a later Register starts
    // with nothing reserved.
    ourEdge_ = -1;
    ourRect_ = {};
    autoHideEdge_ = -1;
}

std::vector<AbReserved> AppBarSimShell::Reserved(bool includeOurs) const
{
    std::vector<AbReserved> out;
    for (const Bar& b : bars_)
        out.push_back({b.edge, b.rect, b.window, b.beforeOurs});
    // Our reservation is added only when asked for and only when one exists (edge >= 0); the
    // fields after its rectangle keep their defaults.
    if (includeOurs && ourEdge_ >= 0)
        out.push_back({ourEdge_, ourRect_});
    return out;
}

AbRect AppBarSimShell::QueryPos(int edge, const AbRect& proposed, int thickness)
{
    if (!registered_)
        return proposed;
    // Our own reservation is left out, so a query is not pushed aside by the space we already
    // hold.
    return AbRoomBesideScaled(Scale(), proposed, edge, thickness, Reserved(false));
}

bool AppBarSimShell::SetPos(int edge, const AbRect& rect)
{
    // Counted before any check, so refused calls count too.
    ++setPosCount_;
    const AbRect physical = Scale().DockedPixels(edge, rect, Reserved(false));
    // Every refusal also drops an existing reservation, so a rejected SetPos leaves nothing
    // reserved rather than the old rectangle.
    if (!registered_ || edge < 0 || edge > 3 || physical.IsEmpty()) {
        Release();
        return false;
    }
    // A side shared with another monitor cannot be reserved.
    const int best = AbMonitorOfRect(monitors_, physical);
    if (!AbEdgeIsOuter(monitors_, best, edge)) {
        Release();
        return false;
    }
    ourEdge_ = edge;
    ourRect_ = physical;
    return true;
}

void AppBarSimShell::Release()
{
    ourEdge_ = -1;
    ourRect_ = {};
}

bool AppBarSimShell::SetAutoHideBar(int edge, bool on)
{
    if (on) {
        // Only one edge holds auto-hide: claiming another fails while it is held, and claiming the
        // same edge again succeeds.
        if (autoHideEdge_ >= 0 && autoHideEdge_ != edge)
            return false;
        autoHideEdge_ = edge;
    } else if (autoHideEdge_ == edge) {
        autoHideEdge_ = -1;
    }
    return true;
}

AbRect AppBarSimShell::WorkArea(int monitor)
{
    if (monitor < 0 || monitor >= int(monitors_.size()))
        return {};
    // Our own reservation is included, so the work area shrinks by what we reserved as well as by
    // the other bars.
    return AbClipByReserved(monitors_[size_t(monitor)], Reserved(true));
}

std::vector<AppBarMonitor> AppBarSimShell::Monitors()
{
    const AbScale scale = Scale();
    std::vector<AppBarMonitor> out;
    for (size_t i = 0; i < monitors_.size(); ++i)
        out.push_back({scale.Screens()[i].dip, scale.FromPhysical(WorkArea(int(i))), AbOuterEdges(monitors_, int(i))});
    return out;
}

int AppBarSimShell::AddBar(int edge, const AbRect& rect, const AbRect& window)
{
    // A bar added while we are unregistered is listed before ours, and one added while registered
    // comes after, until OurWindowMapped or Register. With no window given, its window is its
    // reservation.
    bars_.push_back({nextId_, edge, rect, window.IsEmpty() ? rect : window, !registered_});
    Notify(AppBarNotice::PosChanged, true);
    // Ids start at 1 and are not reused after RemoveBar.
    return nextId_++;
}

void AppBarSimShell::MoveBar(int id, const AbRect& rect, const AbRect& window)
{
    // An unknown id changes nothing, yet PosChanged is still sent.
    for (Bar& b : bars_)
        if (b.id == id) {
            b.rect = rect;
            b.window = window.IsEmpty() ? rect : window;
        }
    Notify(AppBarNotice::PosChanged, true);
}

void AppBarSimShell::OurWindowMapped()
{
    for (Bar& b : bars_)
        b.beforeOurs = true;
}

void AppBarSimShell::RemoveBar(int id)
{
    std::erase_if(bars_, [id](const Bar& b) { return b.id == id; });
    Notify(AppBarNotice::PosChanged, true);
}

void AppBarSimShell::SetMonitors(std::vector<AbRect> monitors)
{
    monitors_ = std::move(monitors);
    if (monitors_.empty())
        monitors_.push_back({0, 0, 1024, 768});
    Notify(AppBarNotice::PosChanged, true);
}

void AppBarSimShell::SetFullScreenApp(bool open)
{
    // The open state travels only as the notice's value; the shell keeps no record of it.
    Notify(AppBarNotice::FullScreenApp, open);
}

void AppBarSimShell::SetCursor(QPoint p)
{
    cursor_ = p;
    for (AppBarSimForm* form : forms_)
        form->CheckCrossing();
}

void AppBarSimShell::Notify(AppBarNotice notice, bool value)
{
    // Notices are dropped while unregistered or without a handler; none are kept for later.
    if (registered_ && handler_)
        handler_(notice, value);
}

// ---- form ----------------------------------------------------------------------------------

AppBarSimForm::AppBarSimForm(AppBarSimShell& shell, const AbRect& rect, std::uint64_t id)
    : shell_(shell), rect_(rect), id_(id)
{
    // The starting state is taken without firing a crossing, so a form created under the pointer
    // does not announce entering.
    pointerInside_ = PointerOver();
    shell_.forms_.push_back(this);
}

AppBarSimForm::~AppBarSimForm()
{
    // Skipped when the shell went first, since forms_ belongs to the shell.
    if (!shellGone_)
        std::erase(shell_.forms_, this);
}

bool AppBarSimForm::PointerOver() const
{
    // Any test override of 0 or above wins over geometry: 0 means not over, anything else means
    // over.
    if (cursorOver_ >= 0)
        return cursorOver_ != 0;
    // A hidden form is never under the pointer. The physical pointer is converted here directly,
    // so CursorQueries is not bumped.
    return visible_ && rect_.Contains(shell_.Scale().FromPhysical(shell_.cursor_));
}

void AppBarSimForm::CheckCrossing()
{
    const bool inside = PointerOver();
    if (inside == pointerInside_)
        return;
    pointerInside_ = inside;
    PointerCrossed(inside);
}

void AppBarSimForm::SetVisible(bool v)
{
    visible_ = v;
    CheckCrossing();
}

void AppBarSimForm::SetCursorOver(int over)
{
    cursorOver_ = over;
    CheckCrossing();
}

void AppBarSimForm::SetRect(const AbRect& r)
{
    rect_ = r;
    CheckCrossing();
}

bool AppBarSimForm::SetDockedStyle(bool docked, const std::function<AbRect()>& place)
{
    // Only the first call, or one that changes docked, counts as showing the window anew; a repeat
    // with the same style returns false.
    const bool anew = !styled_ || docked != docked_;
    styled_ = true;
    docked_ = docked;
    // The decoration follows the docked state on every call, even one that returns early.
    decorated_ = !docked;
    if (!anew)
        return false;
    // Our window is relisted after every other bar before it is placed, as the window manager
    // would on showing it again.
    shell_.OurWindowMapped();
    if (place)
        MoveTo(place());
    // Recorded after the move, so each showing holds the placed rectangle and the reservation at
    // that moment.
    showings_.push_back({rect_, docked_, shell_.ReservedEdge(), shell_.ReservedRect()});
    return bool(place);
}

void AppBarSimForm::MoveTo(const AbRect& rect)
{
    rect_ = rect;
    moves_.push_back(rect);
    // A window moved under the pointer or away from it is crossed as well.
    CheckCrossing();
}

QSize AppBarSimForm::PlacedPixels()
{
    // A size set by the test wins; otherwise the DIP rectangle is converted to physical pixels.
    if (placedPixels_.isValid())
        return placedPixels_;
    const AbRect physical = shell_.Scale().ToPhysical(rect_);
    return QSize(physical.Width(), physical.Height());
}

AbRect AppBarSimForm::Moved(const AbRect& outer, int dx, int dy)
{
    // A docked window has no frame.
    return docked_ ? AppBarForm::Moved(outer, dx, dy) : shell_.Scale().MovedWindow(outer, floatingFrame_, dx, dy);
}

bool AppBarSimForm::CursorOverForm()
{
    if (cursorOver_ >= 0)
        return cursorOver_ != 0;
    // Unlike PointerOver, this goes through CursorPos, so each call counts as a cursor query.
    return visible_ && rect_.Contains(shell_.CursorPos());
}

void AppBarSimForm::Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    queue_.push_back({message, wParam, lParam});
}

void AppBarSimForm::StartTimer(int intervalMs)
{
    timerActive_ = true;
    timerInterval_ = intervalMs;
}

void AppBarSimForm::PostAfter(int delayMs, unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    // A negative delay counts as zero, so the message is due at the current tick.
    later_.push_back({message, wParam, lParam, shell_.TickCount() + std::uint64_t(std::max(delayMs, 0))});
}

int AppBarSimForm::pump()
{
    int n = 0;
    const auto due = [this] {
        // In the order they fall due, those of one time in the order they were posted.
        std::stable_sort(later_.begin(), later_.end(), [](const Posted& a, const Posted& b) { return a.due < b.due; });
        // Every message now due joins the immediate queue behind those already waiting.
        while (!later_.empty() && later_.front().due <= shell_.TickCount()) {
            queue_.push_back(later_.front());
            later_.erase(later_.begin());
        }
        return !queue_.empty();
    };
    // Bounded: a message that keeps posting itself cannot hang a test.
    while (due() && n < 10000) {
        const Posted p = queue_.front();
        queue_.pop_front();
        // Deliver may post again or advance the clock through Wait; due() runs each round, so both
        // new and newly due messages are delivered in this pump.
        Deliver(p.msg, p.w, p.l);
        ++n;
    }
    // At the cap of 10000, whatever remains stays queued for a later pump.
    return n;
}

void AppBarSimForm::tick()
{
    // A stopped timer neither counts nor calls Tick; the interval is not compared with the clock.
    if (!timerActive_)
        return;
    ++ticks_;
    Tick();
}

// ---- null shell ------------------------------------------------------------------------------

std::vector<AppBarMonitor> AppBarNullShell::Monitors()
{
    std::vector<AppBarMonitor> out;
    for (QScreen* s : QGuiApplication::screens())
        out.push_back({AbRect::FromQRect(s->geometry()), AbRect::FromQRect(s->availableGeometry())});
    // With no screens from Qt, one 1024x768 monitor is reported whose work area is the whole
    // screen.
    if (out.empty())
        out.push_back({{0, 0, 1024, 768}, {0, 0, 1024, 768}});
    return out;
}

QPoint AppBarNullShell::CursorPos()
{
    return QCursor::pos();
}

bool AppBarNullShell::CtrlDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool AppBarNullShell::PrimaryButtonDown()
{
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

std::uint64_t AppBarNullShell::TickCount()
{
    // The steady clock never goes back, but its epoch is unspecified, so only differences between
    // ticks mean anything.
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
