#pragma once
// The desktop services a docking bar needs, behind two small interfaces so that the
// docking logic runs the same against the real desktop (X11/EWMH), a simulated one for
// tests, and a null one where no window manager can reserve space.
//
// AppBarShell is the desktop side: registration of the bar, the space it reserves on a
// screen edge, the monitors, the pointer and keyboard, a monotonic clock and the notices
// the desktop sends a registered bar. AppBarForm is the window side: the bar's outer
// rectangle and the few window-manager requests the bar makes of its own window.
//
// Rectangles are AbRect: right and bottom exclusive, outer frame, in Qt's device-independent
// pixels like every other position and size of the program. Physical pixels are the X
// server's business: a desktop converts at its boundary (AppBarScale.h).

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <vector>

struct AbRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    // The point lies inside (right and bottom excluded).
    constexpr bool Contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    // The point lies inside or on the right or bottom edge as well.
    constexpr bool ContainsInclusive(QPoint p) const
    {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
    }
    constexpr AbRect MovedTo(int x, int y) const { return {x, y, x + Width(), y + Height()}; }
    constexpr bool operator==(const AbRect&) const = default;
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    static AbRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    static constexpr AbRect FromSize(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
};

// The widths of a window's frame on each side.
struct AbFrame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool operator==(const AbFrame&) const = default;
};

// What is known of the frame a window manager gives the bar's window while it floats: the
// frame last seen on the floating window; before any was seen, the window manager's answer
// to one question asked ahead. A window that started docked has never been framed, and
// without the answer its first float would land off its float rectangle by the frame.
class AbFloatingFrame {
public:
    // A frame seen on the floating window. None at all is passed over: a window just mapped
    // again has not been framed yet.
    void Seen(const AbFrame& frame);
    // Nothing seen and not asked yet.
    bool ShouldAsk() const { return !known_ && !asked_; }
    // The answer to the question asked ahead; a window manager that gave none is not asked
    // again, and the frame stays unknown (none).
    void Answered(bool answered, const AbFrame& frame);
    bool Known() const { return known_; }
    // The frame as known; none while unknown.
    AbFrame Frame() const { return frame_; }

private:
    AbFrame frame_;
    bool known_ = false;
    bool asked_ = false;
};

// One monitor: its full bounds and its work area (bounds less what other bars reserve), and
// the sides (bit 1 << edge) on which a bar can reserve space: its outer sides
// (AbOuterEdges), or all four on a desktop that reserves nothing anywhere.
struct AppBarMonitor {
    AbRect bounds;
    AbRect workArea;
    unsigned reservableEdges = 0xF;

    // A bar docked at the edge (0..3) reserves space there.
    constexpr bool Reserves(int edge) const { return edge >= 0 && edge <= 3 && (reservableEdges >> edge) & 1u; }
};

// What the desktop tells a registered bar.
enum class AppBarNotice {
    PosChanged = 1,     // another bar, or the screens, changed: the bar should re-check its place
    FullScreenApp = 2,  // value: a full-screen window opened (true) or closed (false)
    WindowArrange = 3,  // value: a window arrangement begins (true) or ends (false)
};

// Sizes the bar's rules take from the desktop's settings.
struct AppBarMetrics {
    int vScrollWidth = 17;   // width of a vertical scroll bar
    int hScrollHeight = 17;  // height of a horizontal scroll bar
    int smallIconHeight = 16;
    int doubleClickWidth = 4;  // how far the pointer may move between the clicks of a double-click
    int doubleClickHeight = 4;
};

// Edge values of the desktop side: 0 left, 1 top, 2 right, 3 bottom.
class AppBarShell {
public:
    using NoticeHandler = std::function<void(AppBarNotice notice, bool value)>;

    virtual ~AppBarShell() = default;

    // ---- registration and space -------------------------------------------------------
    // Registers the bar; notices go to the handler until Unregister. False when refused.
    virtual bool Register(NoticeHandler handler) = 0;
    virtual void Unregister() = 0;
    // The rectangle proposed for the edge, narrowed by the space other bars reserve over it
    // (AbRoomBeside: whenever they appeared, except a bar that sits beside this one only
    // because of it). thickness: this bar's depth from the edge.
    virtual AbRect QueryPos(int edge, const AbRect& proposed, int thickness) = 0;
    // Reserves the rectangle's depth along the edge. False when nothing could be reserved
    // (an edge shared with another monitor, no window manager): the bar is placed anyway.
    virtual bool SetPos(int edge, const AbRect& rect) = 0;
    // Reserves nothing any more.
    virtual void Release() = 0;
    // The bar was activated or moved; the desktop may restack bars.
    virtual void Activate() {}
    virtual void WindowPosChanged() {}
    // The edge's auto-hide slot: whether this bar holds it, and taking or leaving it.
    virtual bool IsAutoHideBar(int edge) = 0;
    virtual bool SetAutoHideBar(int edge, bool on) = 0;

    // ---- the desktop --------------------------------------------------------------------
    // Never empty: with no screen at all, one 1024 x 768 monitor.
    virtual std::vector<AppBarMonitor> Monitors() = 0;
    virtual QPoint CursorPos() = 0;
    virtual bool CtrlDown() = 0;
    virtual bool PrimaryButtonDown() = 0;
    // The window in front (the desktop's id of it), 0 when none.
    virtual std::uint64_t ForegroundWindow() = 0;
    // Milliseconds from a fixed point, never going back; 64 bits, so it never wraps.
    virtual std::uint64_t TickCount() = 0;
    virtual AppBarMetrics Metrics() { return {}; }
    // The desktop shows window contents while they are dragged (and so animates slides).
    virtual bool DragFullWindows() { return true; }
};

// The bar's own window.
class AppBarForm {
public:
    using PostHandler = std::function<void(unsigned message, std::intptr_t wParam, std::intptr_t lParam)>;
    using TimerHandler = std::function<void()>;
    using FrameMovedHandler = std::function<void()>;
    using PointerHandler = std::function<void(bool entered)>;

    virtual ~AppBarForm() = default;

    // The desktop's id of the window (0 before it has one).
    virtual std::uint64_t WindowId() = 0;
    // The outer rectangle, frame included.
    virtual AbRect OuterRect() = 0;
    // The outer rectangle where the window manager has it now, read back from it: a move the
    // window manager makes on its own (a drag by its title bar) reaches OuterRect only later.
    virtual AbRect PlacedRect() { return OuterRect(); }
    // The size of the window's client where the window manager has it now, in the desktop's own
    // (physical) pixels: a move keeps it, also onto a screen of another scale factor, where
    // the size in device-independent pixels changes.
    virtual QSize PlacedPixels()
    {
        const AbRect r = PlacedRect();
        return QSize(r.Width(), r.Height());
    }
    // Moves and sizes the outer rectangle without restacking or activating the window.
    virtual void MoveTo(const AbRect& rect) = 0;
    // The floating window's outer rectangle around a client rectangle, and the client
    // rectangle inside an outer one, with the frame the window has while it floats as far as
    // known (also while it is docked or before it was first shown; none when unknown or
    // without a window manager's frame). The frame is the one on the screen where the
    // rectangle lies: screens of different scale factors frame a window differently wide.
    virtual AbRect FloatingOuter(const AbRect& client) { return client; }
    virtual AbRect FloatingClient(const AbRect& outer) { return outer; }
    // The outer rectangle after a move by (dx, dy): the client keeps its size and moves by as
    // much, in the frame of the screen it comes to.
    virtual AbRect Moved(const AbRect& outer, int dx, int dy) { return outer.MovedTo(outer.left + dx, outer.top + dy); }
    virtual void Repaint() {}
    virtual bool IsVisible() = 0;
    // The window has the input focus.
    virtual bool IsActive() = 0;
    // The window under the pointer is this window or one of its children.
    virtual bool CursorOverForm() = 0;
    // A child control (not the free client area) lies under the pointer.
    virtual bool ChildUnderCursor() { return false; }
    // Docked: a dock window without decorations; floating: a normal decorated window.
    // Asking for the style the window has changes nothing. Where the window must be shown
    // anew for its style (on X11 a window manager reads a window's type only as it shows it),
    // `place`, when given, is called while the window is out of sight: it tells the desktop
    // what the window reserves and returns the outer rectangle the window is shown at. So the
    // window manager shows it there, with its space counted, at once. Returns whether place
    // was called (and the window put there); else the caller places the window itself.
    virtual bool SetDockedStyle(bool docked, const std::function<AbRect()>& place) = 0;
    // The window has the docked style: it has no title bar the user could drag it by.
    virtual bool Docked() const { return false; }
    // Only the decorations (during a drag, when the window type must wait for the drop).
    virtual void SetDecorated(bool decorated) = 0;
    // Whether the window has an entry in the task bar.
    virtual void SetTaskIcon(bool shown) {}
    // Another window manager took over the desktop: the window asks it again for the states
    // its style wants (a new one may not have kept them).
    virtual void WindowManagerChanged() {}
    // The window manager's above-others state, as the window manager reports it.
    virtual bool IsTopmost() = 0;
    virtual void SetTopmost(bool topmost) = 0;
    // Below other windows (a docked bar that must not cover them), or not.
    virtual void SetBelow(bool below) = 0;
    // To the bottom of the stacking order (while a full-screen window is open).
    virtual void ToBottom() = 0;
    // Window opacity, 0 (clear) to 255 (opaque).
    virtual void SetAlpha(int alpha) = 0;
    // Queues a message; it reaches the post handler later on the same thread.
    virtual void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) = 0;
    // The same once at least delayMs have passed (by the desktop's clock, TickCount).
    virtual void PostAfter(int delayMs, unsigned message, std::intptr_t wParam, std::intptr_t lParam) = 0;
    void SetPostHandler(PostHandler handler) { postHandler_ = std::move(handler); }
    // The repeating timer of the bar's own; interval in ms.
    virtual void StartTimer(int intervalMs) = 0;
    virtual void StopTimer() = 0;
    virtual bool TimerActive() = 0;
    void SetTimerHandler(TimerHandler handler) { timerHandler_ = std::move(handler); }
    // Told each time the window manager moved or resized the window's frame, whoever asked
    // for it: also when the window manager moves it on its own, which nothing else tells.
    void SetFrameMovedHandler(FrameMovedHandler handler) { frameMovedHandler_ = std::move(handler); }
    // Told when the pointer comes onto the window (entered) or leaves it, as the desktop
    // reports it: while the pointer stays where it is, nothing needs to ask where it is.
    void SetPointerHandler(PointerHandler handler) { pointerHandler_ = std::move(handler); }
    // Blocks the calling thread for a while (between the frames of a slide).
    virtual void Wait(int ms) = 0;

protected:
    void Deliver(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
    {
        if (postHandler_)
            postHandler_(message, wParam, lParam);
    }
    void Tick()
    {
        if (timerHandler_)
            timerHandler_();
    }
    void FrameMoved()
    {
        if (frameMovedHandler_)
            frameMovedHandler_();
    }
    void PointerCrossed(bool entered)
    {
        if (pointerHandler_)
            pointerHandler_(entered);
    }

private:
    PostHandler postHandler_;
    TimerHandler timerHandler_;
    FrameMovedHandler frameMovedHandler_;
    PointerHandler pointerHandler_;
};

// A floating rectangle given from outside (a settings file, the end of a drag), as a window
// takes it. One without area (a width or height of 0 or less) keeps the size of the current
// one (at least 1 x 1) at its own position. Sizes are held to 2^24 and the position to
// +-2^29, so that no side nor any sum of two leaves the int range.
AbRect AbFloatRect(long long left, long long top, long long width, long long height, const AbRect& current);

// ---- pure rules shared by the desktops ------------------------------------------------------
// Space another bar reserves: its edge and the rectangle it covers; for AbRoomBeside also the
// reserving window's own rectangle (empty when unknown) and whether the window manager
// mapped it before this bar.
struct AbReserved {
    int edge = 0;
    AbRect rect;
    AbRect window;
    bool earlier = true;

    constexpr AbReserved() = default;
    constexpr AbReserved(int edge_, const AbRect& rect_, const AbRect& window_ = {}, bool earlier_ = true)
        : edge(edge_), rect(rect_), window(window_), earlier(earlier_)
    {}
    constexpr bool operator==(const AbReserved&) const = default;
};
// The rectangle narrowed so that it leaves out the space others reserve over it: a left
// reservation overlapping it moves its left side right of it, and so on. Reservations that
// do not overlap the rectangle change nothing.
AbRect AbClipByReserved(AbRect rect, const std::vector<AbReserved>& reserved);
// The rectangle with the given depth from the edge (0 left, 1 top, 2 right, 3 bottom): its
// far side moves. Unchanged for any other edge.
AbRect AbWithThickness(AbRect rect, int edge, int thickness);
// The room a bar of the given thickness has at the edge of bounds: bounds narrowed by the
// space others reserve (AbClipByReserved). Every reservation counts, whenever its window
// appeared, except one that sits beside this bar only because of it: a window mapped after
// this bar that lies wholly inside its own reservation and wholly beyond the place this bar
// takes (farther from the edge). Such a bar counted the space of this one and stacked itself
// outside; counting it back would push the two outward after each other for ever. So of two
// bars on one edge, the one the window manager mapped first sits nearer the edge, and the
// other beside it; a panel that sits at the edge counts whenever it started.
AbRect AbRoomBeside(const AbRect& bounds, int edge, int thickness, const std::vector<AbReserved>& others);
// The monitor sharing the most area with the rectangle; the first one when none does, -1
// when there are none.
int AbMonitorOfRect(const std::vector<AbRect>& monitors, const AbRect& rect);
// Whether the monitor's side (edge 0..3) is an outer side of the desktop: no other monitor
// adjoins it. Space can only be reserved on outer sides.
bool AbEdgeIsOuter(const std::vector<AbRect>& monitors, int monitor, int edge);
// The monitor's outer sides as a set (bit 1 << edge).
unsigned AbOuterEdges(const std::vector<AbRect>& monitors, int monitor);
// The twelve values of a partial strut (left, right, top, bottom, then start and end of each,
// ends inclusive) reserving rect at the edge, counted from the edges of a root window of the
// given size. All zero for an edge outside 0..3 or an empty rectangle.
std::vector<std::uint32_t> AbStrutPartial(int edge, const AbRect& rect, int rootWidth, int rootHeight);
// The space a strut (4 values) or partial strut (12 values) reserves on a root window of the
// given size, one entry per side it reserves; values beyond the root are cut to it, an end
// before its start reserves nothing, any other length is ignored.
std::vector<AbReserved> AbStrutReserved(const std::vector<std::uint32_t>& strut, int rootWidth, int rootHeight);
