#pragma once
// The docking bar on an X11 desktop with an EWMH window manager. The form is a dock window
// without decorations while docked; space is reserved with _NET_WM_STRUT_PARTIAL (and
// _NET_WM_STRUT) and released by deleting both; the room left by others is the monitor less
// the struts of every other client, whenever it was mapped, but for a bar that stacked itself
// beside ours (AbRoomBeside; never _NET_WORKAREA, which holds our own strut).
// Every X request goes through the program's one X11 home. Struts, the work area, frame
// extents and the pointer are the X server's physical pixels; they are converted here, and
// only here, to and from the device-independent pixels of the bar (AppBarScale.h).

#include "AppBarScale.h"
#include "AppBarWidgetForm.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class AbClientWatch;
class AbDesktopReader;
class ZtX11EventWatch;

class AppBarX11Form : public AppBarWidgetForm {
public:
    // The physical pixels a docked bar of a device-independent rectangle covers.
    using DockedPixels = std::function<AbRect(const AbRect& dip)>;

    explicit AppBarX11Form(QWidget* widget);
    ~AppBarX11Form() override;

    AbRect OuterRect() override;
    // Read from the X server: the window manager moves the frame of its own accord.
    AbRect PlacedRect() override;
    QSize PlacedPixels() override;
    // Docked, the window gets exactly the physical pixels its desktop decides for the
    // rectangle (its reservation is made of the same ones); without a desktop, those of the
    // monitor as its room. Qt's record of the window is the rectangle at once.
    void MoveTo(const AbRect& rect) override;
    // Set by the desktop that reserves the bar's space; none to go back to the monitor.
    void SetDockedPixels(DockedPixels dockedPixels) { dockedPixels_ = std::move(dockedPixels); }
    // The frame as seen on the floating window; before that, asked of the window manager for
    // a stand-in of the floating window (once, waiting at most half a second for the answer).
    AbRect FloatingOuter(const AbRect& client) override;
    AbRect FloatingClient(const AbRect& outer) override;
    AbRect Moved(const AbRect& outer, int dx, int dy) override;
    void Repaint() override;
    // Changing the window type needs the window withdrawn and mapped again; the widget sees
    // no hide or show, and opacity and states are applied again. While it is withdrawn it is
    // given its place and its strut (place), so it is mapped once, where it stays: a window
    // manager may count a dock's strut only as it maps it (xfwm4 does not recount the work
    // area for a dock moved after it was mapped).
    bool SetDockedStyle(bool docked, const std::function<AbRect()>& place) override;
    // With every change of the window's flags Qt asks the window manager for the above and
    // below states those flags hold, and they need not hold the wish to stay on top (it is
    // asked for directly): after a change the wanted states are asked for again.
    void SetDecorated(bool decorated) override;
    void SetTaskIcon(bool shown) override;
    void WindowManagerChanged() override;
    // Read back from the window manager's _NET_WM_STATE; an above state it reports counts as
    // wanted from then on, whoever asked for it.
    bool IsTopmost() override;
    // A docked window that must not be on top is kept below others (window managers stack
    // docks above normal windows).
    void SetTopmost(bool topmost) override;
    void SetBelow(bool below) override;

private:
    // The floating window's frame in physical pixels, as the window manager gives it.
    AbFrame FloatingFrame();
    // Asks the window manager ahead for the floating frame; only while the window still
    // wears its floating decorations, whose hints the question carries.
    void AskFloatingFrame();
    void RestoreStatesWhenMapped(std::vector<std::uint32_t> states, int triesLeft);
    // Watches the window and the frame the window manager put it in (again after each
    // re-parenting), and reports the frame's moves (AppBarForm::FrameMoved).
    void WatchFrame();
    // A move, resize or new parent of the window or of its frame (width -1 when unknown).
    void Configured(std::uint32_t window, int width, int height);
    // Qt puts size steps back into the size hints whenever it writes them (a new minimum
    // size, a move onto a screen of another factor), and the window manager then holds the
    // window to them: a docked window is taken off them and given its pixels again.
    void PropertyChanged(std::uint32_t window, std::uint32_t atom);
    // ---- AppBarX11_states.cpp: the window manager's states and workspace ----
    std::vector<std::uint32_t> WmStates();
    // Keeps what the floating window has of its own (it is about to dock).
    void KeepFloatingStates(const std::vector<std::uint32_t>& states);
    // Asks for the states the style wants, keeping those the window had (had) that are not
    // a docked bar's (nor above, below, hidden or focused), then for the workspace and the
    // stacking.
    void ApplyStyleStates(const std::vector<std::uint32_t>& had);
    // The window manager drops a window's states when it is hidden: each show (before the
    // window is mapped) puts the wanted ones back.
    std::unique_ptr<QObject> showWatch_;
    std::unique_ptr<ZtX11EventWatch> frameWatch_;
    std::uint32_t frameWindow_ = 0;
    QSize clientPixels_;  // the window's size as last configured
    // Expires with the form, so a late retry never touches a form that is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    AbFloatingFrame frame_;
    DockedPixels dockedPixels_;
    // The docked window's last rectangle and the physical pixels it was given for it.
    AbRect placedDip_;
    AbRect placed_;
    // The floating window's own states (above and below apart) and whether it was on every
    // workspace, taken as it docks: a docked bar's states never stay on it when it floats.
    std::vector<std::uint32_t> floatingStates_;
    bool floatingOnAll_ = false;
    bool styled_ = false;
    bool restorePending_ = false;
    bool topmostWanted_ = true;
};

class AppBarX11Shell : public QObject, public AppBarShell {
    Q_OBJECT
public:
    // The form is not owned; it takes its docked pixels from here (DockedPixels) while the
    // shell lives.
    explicit AppBarX11Shell(AppBarX11Form& form, QObject* parent = nullptr);
    ~AppBarX11Shell() override;

    bool Register(NoticeHandler handler) override;
    void Unregister() override;
    AbRect QueryPos(int edge, const AbRect& proposed, int thickness) override;
    // The strut is written only when it changes: each write makes the window manager and
    // every other bar work out their places again.
    bool SetPos(int edge, const AbRect& rect) override;
    void Release() override;
    bool IsAutoHideBar(int edge) override { return autoHideEdge_ == edge; }
    bool SetAutoHideBar(int edge, bool on) override;
    std::vector<AppBarMonitor> Monitors() override;
    QPoint CursorPos() override;
    bool CtrlDown() override;
    bool PrimaryButtonDown() override;
    std::uint64_t ForegroundWindow() override;
    std::uint64_t TickCount() override;
    bool DragFullWindows() override { return dragFullWindows_; }
    void SetDragFullWindows(bool on) { dragFullWindows_ = on; }

    // The space every other client reserves, with its window and whether the window manager
    // mapped it before ours; in physical pixels, as their struts hold it.
    std::vector<AbReserved> OthersReserved();
    // The physical pixels of the docked bar of a device-independent rectangle, in the room its
    // reservation has beside the others (AbScale::DockedPixels), or its monitor while it
    // reserves nothing: its window and its strut are made of them.
    AbRect DockedPixels(const AbRect& dip);
    // Reads at once what the desktop's events since the last check named, and tells the bar
    // when others' space, the screens or the full-screen state changed.
    void Recheck();

private:
    // ---- AppBarX11_watch.cpp: the other clients, watched (AppBarClientWatch.h) ----
    void ScheduleRecheck();
    // Asks a new window manager again for the window's states, its place and its strut.
    void ReassertForWindowManager();
    std::vector<AbScreenScale> ScreenScales();

    AppBarForm& form_;
    NoticeHandler handler_;
    std::unique_ptr<ZtX11EventWatch> watch_;
    std::unique_ptr<AbDesktopReader> reader_;
    std::unique_ptr<AbClientWatch> clients_;
    bool registered_ = false;
    bool recheckPending_ = false;
    int autoHideEdge_ = -1;
    int ourEdge_ = -1;
    AbRect ourRect_;  // physical pixels
    // The strut last written, and on which window; none after a release.
    std::vector<std::uint32_t> writtenStrut_;
    std::uint32_t writtenTo_ = 0;
    bool dragFullWindows_ = true;
    bool fullScreen_ = false;
    // The next check tells the bar to take its place again even when nothing else changed.
    bool forceNotice_ = false;
    std::vector<AbScreenScale> lastScreens_;
};
