#pragma once
// A simulated desktop for the docking logic: monitors, other bars registered before or
// after ours, a pointer, keys, a fake millisecond clock and a window whose posted messages
// wait in a queue until pump(). Nothing here touches a real display.
//
// Like an X server it speaks physical pixels, at a device pixel ratio the test sets: the
// monitors, other bars, our reservation, the work areas, the pointer and the window
// manager's frame. The bar sees device-independent pixels, converted at this boundary as
// the X11 desktop converts them (AppBarScale.h). The form is the Qt side: its rectangle is
// in device-independent pixels. As an X server does, the desktop tells a form when the pointer
// comes onto it or leaves it, whether the pointer or the window moved.

#include "AppBarScale.h"
#include "AppBarShell.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class AppBarSimForm;

class AppBarSimShell : public AppBarShell {
public:
    explicit AppBarSimShell(std::vector<AbRect> monitors = {AbRect{0, 0, 1024, 768}}, double ratio = 1.0);
    // The forms may go before or after their desktop.
    ~AppBarSimShell() override;
    AppBarSimShell(const AppBarSimShell&) = delete;
    AppBarSimShell& operator=(const AppBarSimShell&) = delete;

    // ---- AppBarShell ----
    bool Register(NoticeHandler handler) override;
    void Unregister() override;
    AbRect QueryPos(int edge, const AbRect& proposed, int thickness) override;
    bool SetPos(int edge, const AbRect& rect) override;
    void Release() override;
    bool IsAutoHideBar(int edge) override { return autoHideEdge_ == edge; }
    bool SetAutoHideBar(int edge, bool on) override;
    std::vector<AppBarMonitor> Monitors() override;
    QPoint CursorPos() override
    {
        ++cursorQueries_;
        return Scale().FromPhysical(cursor_);
    }
    bool CtrlDown() override { return ctrl_; }
    bool PrimaryButtonDown() override { return button_; }
    std::uint64_t ForegroundWindow() override { return foreground_; }
    std::uint64_t TickCount() override { return now_; }
    AppBarMetrics Metrics() override { return metrics_; }
    bool DragFullWindows() override { return dragFullWindows_; }

    // ---- what tests set (physical pixels) ----
    // Physical pixels per device-independent one, on every monitor.
    void SetRatio(double ratio);
    // Another bar reserving rect at edge, its window on window (none: the window fills the
    // reservation, as a panel at the edge does); returns its id. As a window manager lists
    // windows, bars added before ours registered come ahead of it and later ones behind,
    // until our window is mapped again (OurWindowMapped).
    int AddBar(int edge, const AbRect& rect, const AbRect& window = {});
    void MoveBar(int id, const AbRect& rect, const AbRect& window = {});
    void RemoveBar(int id);
    // Our window was withdrawn and mapped again (its window type changed): the window manager
    // now lists it after every other.
    void OurWindowMapped();
    void SetMonitors(std::vector<AbRect> monitors);
    void SetFullScreenApp(bool open);
    // Tells the forms the pointer crossed into or out of.
    void SetCursor(QPoint p);
    void SetCtrl(bool down) { ctrl_ = down; }
    void SetButton(bool down) { button_ = down; }
    void SetForeground(std::uint64_t window) { foreground_ = window; }
    void SetNow(std::uint64_t ms) { now_ = ms; }
    void Advance(std::uint64_t ms) { now_ += ms; }
    void SetDragFullWindows(bool on) { dragFullWindows_ = on; }
    void SetMetrics(const AppBarMetrics& m) { metrics_ = m; }

    // ---- what tests read (physical pixels) ----
    bool Registered() const { return registered_; }
    // Our reservation: edge -1 when none.
    int ReservedEdge() const { return ourEdge_; }
    AbRect ReservedRect() const { return ourRect_; }
    int SetPosCount() const { return setPosCount_; }
    AbRect WorkArea(int monitor);
    AbScale Scale() const { return AbScale::Uniform(monitors_, ratio_); }
    // How often the pointer's position was asked for (each is a round trip on X11).
    int CursorQueries() const { return cursorQueries_; }

private:
    friend class AppBarSimForm;
    struct Bar {
        int id;
        int edge;
        AbRect rect;
        AbRect window;
        bool beforeOurs;
    };
    void Notify(AppBarNotice notice, bool value);
    std::vector<AbReserved> Reserved(bool includeOurs) const;

    std::vector<AbRect> monitors_;
    double ratio_ = 1.0;
    std::vector<Bar> bars_;
    NoticeHandler handler_;
    bool registered_ = false;
    int nextId_ = 1;
    int ourEdge_ = -1;
    AbRect ourRect_;
    int setPosCount_ = 0;
    int autoHideEdge_ = -1;
    QPoint cursor_;
    bool ctrl_ = false;
    bool button_ = false;
    std::uint64_t foreground_ = 0;
    std::uint64_t now_ = 1000;
    bool dragFullWindows_ = true;
    AppBarMetrics metrics_;
    int cursorQueries_ = 0;
    std::vector<AppBarSimForm*> forms_;
};

class AppBarSimForm : public AppBarForm {
public:
    AppBarSimForm(AppBarSimShell& shell, const AbRect& rect, std::uint64_t id = 42);
    ~AppBarSimForm() override;
    AppBarSimForm(const AppBarSimForm&) = delete;
    AppBarSimForm& operator=(const AppBarSimForm&) = delete;

    std::uint64_t WindowId() override { return id_; }
    AbRect OuterRect() override { return rect_; }
    // The rectangle's physical size, unless a test set another.
    QSize PlacedPixels() override;
    void MoveTo(const AbRect& rect) override;
    AbRect FloatingOuter(const AbRect& client) override { return shell_.Scale().OuterAround(client, floatingFrame_); }
    AbRect FloatingClient(const AbRect& outer) override { return shell_.Scale().ClientWithin(outer, floatingFrame_); }
    AbRect Moved(const AbRect& outer, int dx, int dy) override;
    void Repaint() override { ++repaints_; }
    bool IsVisible() override { return visible_; }
    bool IsActive() override { return active_; }
    bool CursorOverForm() override;
    bool ChildUnderCursor() override { return childUnderCursor_; }
    // Changing the window type shows the window anew, as on X11: placed first when asked to.
    bool SetDockedStyle(bool docked, const std::function<AbRect()>& place) override;
    void SetDecorated(bool decorated) override { decorated_ = decorated; }
    bool IsTopmost() override { return topmost_; }
    void SetTopmost(bool topmost) override { topmost_ = topmost; }
    void SetBelow(bool below) override { below_ = below; }
    void ToBottom() override { ++toBottom_; }
    void SetAlpha(int alpha) override { alphas_.push_back(alpha); }
    void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
    // Waits for the shell's fake clock: pump() delivers it once the clock has come so far.
    void PostAfter(int delayMs, unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
    void StartTimer(int intervalMs) override;
    void StopTimer() override { timerActive_ = false; }
    bool TimerActive() override { return timerActive_; }
    void Wait(int ms) override { shell_.Advance(std::uint64_t(ms > 0 ? ms : 0)); }

    // ---- tests ----
    // Delivers queued messages (and those they post, and those posted for a later time that
    // has come on the shell's clock) until none is left; returns how many.
    int pump();
    // One tick of the timer when it runs.
    void tick();
    void SetVisible(bool v);
    void SetActive(bool a) { active_ = a; }
    void SetChildUnderCursor(bool c) { childUnderCursor_ = c; }
    // Overrides whether the pointer counts as over the form (else: inside its rectangle).
    void SetCursorOver(int over);
    void SetRect(const AbRect& r);
    // The physical size the window manager reports (empty: the rectangle's): a window carried
    // onto a screen of another factor keeps it while its rectangle changes size.
    void SetPlacedPixels(QSize pixels) { placedPixels_ = pixels; }
    // The frame the form knows ahead for its floating window (physical pixels, as the window
    // manager reports it).
    void SetFloatingFrame(const AbFrame& frame) { floatingFrame_ = frame; }
    bool Docked() const override { return docked_; }
    bool Decorated() const { return decorated_; }
    bool Below() const { return below_; }
    int ToBottomCount() const { return toBottom_; }
    int Alpha() const { return alphas_.empty() ? 255 : alphas_.back(); }
    const std::vector<int>& Alphas() const { return alphas_; }
    const std::vector<AbRect>& Moves() const { return moves_; }
    // Each time the window was shown anew for a change of its style: where, as what, and the
    // reservation the desktop had for it then (edge -1 when none; physical pixels), as a
    // window manager sees it when it shows the window.
    struct Shown {
        AbRect rect;
        bool docked = false;
        int reservedEdge = -1;
        AbRect reserved;
    };
    const std::vector<Shown>& Showings() const { return showings_; }
    void ClearMoves() { moves_.clear(); }
    int TimerInterval() const { return timerInterval_; }
    size_t Pending() const { return queue_.size(); }
    // Messages posted for a later time that has not come yet.
    size_t PendingLater() const { return later_.size(); }
    // How many polls the timer ran.
    int Ticks() const { return ticks_; }

private:
    friend class AppBarSimShell;
    // Tells the component when the pointer has come onto the window or left it since the
    // last time, as the X server sends crossing events.
    void CheckCrossing();
    // Where the pointer is, as the desktop sees it (not counted as a question of the bar's).
    bool PointerOver() const;
    struct Posted {
        unsigned msg;
        std::intptr_t w;
        std::intptr_t l;
        std::uint64_t due = 0;
    };
    AppBarSimShell& shell_;
    AbRect rect_;
    AbFrame floatingFrame_;
    QSize placedPixels_;
    std::uint64_t id_;
    bool visible_ = true;
    bool active_ = false;
    bool childUnderCursor_ = false;
    int cursorOver_ = -1;
    bool docked_ = false;
    bool styled_ = false;
    bool decorated_ = true;
    bool topmost_ = false;
    bool below_ = false;
    int toBottom_ = 0;
    int repaints_ = 0;
    std::vector<int> alphas_;
    std::vector<AbRect> moves_;
    std::vector<Shown> showings_;
    std::deque<Posted> queue_;
    std::vector<Posted> later_;
    bool timerActive_ = false;
    int timerInterval_ = 0;
    int ticks_ = 0;
    bool pointerInside_ = false;
    bool shellGone_ = false;
};

// A desktop where no bar can reserve space (no window manager that honours it): bars are
// placed and nothing is reserved. Monitors and the pointer come from Qt.
class AppBarNullShell : public AppBarShell {
public:
    bool Register(NoticeHandler) override { return true; }
    void Unregister() override {}
    AbRect QueryPos(int, const AbRect& proposed, int) override { return proposed; }
    bool SetPos(int, const AbRect&) override { return false; }
    void Release() override {}
    bool IsAutoHideBar(int) override { return false; }
    bool SetAutoHideBar(int, bool) override { return false; }
    std::vector<AppBarMonitor> Monitors() override;
    QPoint CursorPos() override;
    bool CtrlDown() override;
    bool PrimaryButtonDown() override;
    std::uint64_t ForegroundWindow() override { return 0; }
    std::uint64_t TickCount() override;
};
