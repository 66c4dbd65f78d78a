#pragma once
// The program's one home for X11: window-manager queries and requests, and small general
// helpers over the X connection Qt uses (atoms from one cache, properties, client messages,
// mapping, the pointer) plus a watcher for property and geometry changes of any window.
// Everything here is a no-op (false, 0 or empty) when the program does not run on X11
// (another platform, or the offscreen one of the tests). Ids are the X server's 32-bit ids;
// no xcb type leaves this unit.

#include "Ztutils_win_gui.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Describes the active window of the whole desktop (_NET_ACTIVE_WINDOW). False when the
// program does not run on X11.
bool ZtX11ForegroundWindow(ZtForegroundWindowInfo& info);
// Adds or removes the skip-taskbar state of the program's existing top-level windows.
void ZtX11SetSkipTaskbar(bool skip);

// ---- general helpers --------------------------------------------------------------------------
// The program runs on X11 (Qt's xcb platform).
bool ZtX11Available();
// The atom of a name ("_NET_WM_STATE", also the predefined "CARDINAL", "ATOM", "WINDOW"),
// interned once and kept in the one cache; 0 without X11.
std::uint32_t ZtX11Atom(const char* name);
std::uint32_t ZtX11Root();
// The root window's size in pixels.
QSize ZtX11RootSize();
// A 32-bit property's values. False when the window or property is missing, or the property
// is of another format or (when type is not 0) another type.
bool ZtX11GetProperty32(std::uint32_t window, std::uint32_t property, std::uint32_t type,
                        std::vector<std::uint32_t>& values);
// Replaces a 32-bit property (type: an atom such as ZtX11Atom("CARDINAL")).
void ZtX11SetProperty32(std::uint32_t window, std::uint32_t property, std::uint32_t type,
                        const std::vector<std::uint32_t>& values);
void ZtX11DeleteProperty(std::uint32_t window, std::uint32_t property);
// Sends a 32-bit client message about window to the root window, as window-manager
// requests are sent (substructure redirect and notify).
void ZtX11SendRootMessage(std::uint32_t window, std::uint32_t type, const std::array<std::uint32_t, 5>& data);
// Sets or clears a _NET_WM_STATE atom: a request to the window manager for a mapped window,
// the property itself for an unmapped one.
void ZtX11SetWmState(std::uint32_t window, std::uint32_t state, bool on);
bool ZtX11HasWmState(std::uint32_t window, std::uint32_t state);
bool ZtX11IsMapped(std::uint32_t window);
// Maps or unmaps a window behind Qt's back (the window manager withdraws and re-manages it,
// reading its type again); the widget sees no hide or show.
void ZtX11MapWindow(std::uint32_t window, bool map);
// Asks for the window's place and size in physical pixels (root coordinates of its own
// rectangle), behind Qt's back: for a window whose pixels Qt's rounding cannot give.
void ZtX11ConfigureWindow(std::uint32_t window, const QRect& rect);
// Takes the size steps (resize increments and their base size) out of the window's
// WM_NORMAL_HINTS, so that the window manager gives it any size asked for: Qt asks for steps
// of whole physical pixels per device-independent one at scale factors above 1. True when
// there were steps to take out.
bool ZtX11DropSizeSteps(std::uint32_t window);
// The window's own rectangle in root coordinates, also inside a window manager's frame.
bool ZtX11ClientRect(std::uint32_t window, QRect& client);
// The window's outer rectangle in root coordinates, its frame (_NET_FRAME_EXTENTS) included.
bool ZtX11OuterRect(std::uint32_t window, QRect& outer);
// The window's top-level ancestor, the window manager's frame around it (the window itself
// while it has none); 0 when the window is gone.
std::uint32_t ZtX11FrameWindow(std::uint32_t window);
// The frame the window manager adds on each side (left, right, top, bottom); zeros when none.
std::array<int, 4> ZtX11FrameExtents(std::uint32_t window);
// Asks the window manager which frame (left, right, top, bottom) it would give a window like
// this one, with this type (an atom such as _NET_WM_WINDOW_TYPE_NORMAL), without showing
// one: a small unmapped stand-in carrying the window's decoration and size hints
// (_MOTIF_WM_HINTS, WM_NORMAL_HINTS) is sent _NET_REQUEST_FRAME_EXTENTS, and the answer is
// awaited for up to timeoutMs. False when no window manager offers that request or none
// answered in time.
bool ZtX11RequestFrameExtents(std::uint32_t like, std::uint32_t windowType, std::array<int, 4>& extents,
                              int timeoutMs = 500);
// The pointer in root coordinates and the key and button mask (Ctrl 0x4, first button 0x100).
bool ZtX11QueryPointer(QPoint& root, unsigned& mask);
void ZtX11Flush();

// Reports property changes and geometry changes of chosen windows. It listens on a second
// connection of its own, so the event masks it selects never disturb Qt's; the atoms it
// reports are those of the one cache.
class ZtX11EventWatch : public QObject {
    Q_OBJECT
public:
    explicit ZtX11EventWatch(QObject* parent = nullptr);
    ~ZtX11EventWatch() override;
    // False when no X display could be opened.
    bool IsOpen() const;
    // Property and structure changes of the window (a window that is gone is ignored). A
    // window moved, resized or put into another parent reports Configured.
    void Watch(std::uint32_t window);
    // The events of the window reported from now on, in place of those chosen before: its
    // property changes, and with structure its moves, resizes, new parents and end; none
    // when both are false. In effect when it returns (a window that is gone is ignored).
    void Select(std::uint32_t window, bool properties, bool structure);
    // Events that come within ms of the last ones read wait until that time is over and are
    // read together, so a desktop that sends many wakes the program a few times a second
    // instead of at each. 0 (the default): each is read as it comes.
    void SetQuietTime(int ms);

Q_SIGNALS:
    void PropertyChanged(std::uint32_t window, std::uint32_t atom);
    // Moved, resized or put into another parent: the window's new size, or -1 by -1 after a
    // new parent.
    void Configured(std::uint32_t window, int width, int height);
    void WindowGone(std::uint32_t window);

private:
    // Reads what has come; how many events.
    int ReadEvents();
    void ReadPaced();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
