#pragma once
// Watching the desktop's other clients for what can change a docked bar's place or state,
// at a cost that does not grow with what the other programs do. Only these matter: the
// struts of any client (_NET_WM_STRUT, _NET_WM_STRUT_PARTIAL), the place and the list order
// of the clients that hold one, the client list, the window manager's check window, and
// what the full-screen rule needs (the active window, its state and its size). Anything
// else a client changes (its title, its place when it holds no strut) is passed over
// without reading anything, and an event that matters reads only the window it names.
// Every client's events are watched, its end too: the X server gives the id of a window
// that ended to a new one, perhaps before the window manager's list shows the change, and
// the new window is then watched and read anew.
//
// Pure: what it reads goes through AbDesktopReader, the X server on X11 (AppBarX11.h) and a
// simulated desktop in tests (AppBarSimClients.h). Struts and windows are the desktop's
// physical pixels.

#include "AppBarShell.h"

#include <QSize>

#include <cstdint>
#include <functional>
#include <vector>

// What the watch reads of the desktop, one window at a time.
class AbDesktopReader {
public:
    virtual ~AbDesktopReader() = default;
    // The clients in the order the window manager mapped them (_NET_CLIENT_LIST).
    virtual std::vector<std::uint32_t> ClientList() = 0;
    // The window's partial strut (12 values), else its strut (4 values); empty when it has
    // neither, one of the wrong shape, or is gone.
    virtual std::vector<std::uint32_t> Strut(std::uint32_t window) = 0;
    // The window's outer rectangle, its frame included; empty when it is gone.
    virtual AbRect OuterRect(std::uint32_t window) = 0;
    // The window's own size; false when it is gone.
    virtual bool Size(std::uint32_t window, int& width, int& height) = 0;
    // The window manager's check window (_NET_SUPPORTING_WM_CHECK); 0 when none runs.
    virtual std::uint32_t WindowManager() = 0;
    // The active window (_NET_ACTIVE_WINDOW); 0 when none.
    virtual std::uint32_t ActiveWindow() = 0;
    // The root window's size, from whose edges struts count.
    virtual QSize RootSize() = 0;
    // Reports the window's property changes, moves, resizes and end from now on (on), or
    // nothing of it; in effect when it returns, so that nothing changed between it and a
    // read that follows goes unseen.
    virtual void Select(std::uint32_t window, bool on) = 0;
};

class AbClientWatch {
public:
    // The atoms of the properties that matter, as the desktop numbers them.
    struct Atoms {
        std::uint32_t clientList = 0;
        std::uint32_t supportingWmCheck = 0;
        std::uint32_t activeWindow = 0;
        std::uint32_t strut = 0;
        std::uint32_t strutPartial = 0;
        std::uint32_t wmState = 0;
        std::uint32_t frameExtents = 0;
    };

    // What a pass found.
    struct Changes {
        // Others' reservation (AbReserved: the struts, the windows holding them, their order
        // against ours) differs from the one the last pass found.
        bool reserved = false;
        // A new window manager took over, or has just listed our window: it is asked again
        // for what the bar wants of it.
        bool windowManager = false;
        // The active window, its state or its size changed: the full-screen rule asks again.
        bool foreground = false;
        // The root window changed (screens added, removed or resized).
        bool screens = false;
        constexpr bool operator==(const Changes&) const = default;
    };

    // ourWindow: the bar's own window, which is never one of the others.
    AbClientWatch(AbDesktopReader& reader, const Atoms& atoms, std::uint32_t root,
                  std::function<std::uint32_t()> ourWindow);

    // Reads the whole desktop and chooses the events each window reports; the first pass
    // after it asks the full-screen rule.
    void Start();
    // Reads every client again, for a desktop whose events cannot be watched.
    void Refresh();

    // The events as the desktop reports them. Each says whether a pass (Update) is due;
    // none reads anything.
    bool PropertyChanged(std::uint32_t window, std::uint32_t atom);
    // Moved or resized (width and height -1 when unknown: put into another parent).
    bool Configured(std::uint32_t window, int width, int height);
    // Destroyed or withdrawn: read again, as a new window should the id have been given
    // again.
    bool Gone(std::uint32_t window);

    // Reads what the events since the last pass named, each window once, and says what
    // changed.
    Changes Update();

    // The space the other clients reserve, with their windows and whether the window manager
    // mapped them before ours, as the last pass found it.
    const std::vector<AbReserved>& Reserved() const { return reserved_; }
    std::uint32_t Active() const { return active_; }

private:
    struct Client {
        std::uint32_t window = 0;
        std::vector<std::uint32_t> strut;  // empty: reserves nothing
        AbRect outer;                      // read only while it holds a strut
    };
    Client* Find(std::uint32_t window);
    bool Holds(std::uint32_t window);
    // Every client and the active window report their events; our own window none.
    bool Watched(std::uint32_t window);
    void ReadList(Changes& changes);
    void ReadStrut(Client& client);
    void ReadActive(Changes& changes);
    std::vector<AbReserved> Compute();
    static void Mark(std::vector<std::uint32_t>& windows, std::uint32_t window);

    AbDesktopReader& reader_;
    Atoms atoms_;
    std::uint32_t root_;
    std::function<std::uint32_t()> ourWindow_;
    std::vector<std::uint32_t> list_;  // the client list as last read
    std::vector<Client> clients_;      // the others, in no order
    std::vector<AbReserved> reserved_;
    std::uint32_t windowManager_ = 0;
    // A new window manager took over and has not listed our window yet.
    bool newWindowManager_ = false;
    std::uint32_t active_ = 0;
    int activeWidth_ = -1;
    int activeHeight_ = -1;
    // What the events since the last pass named.
    bool listDirty_ = false;
    bool wmDirty_ = false;
    bool activeDirty_ = false;
    bool foregroundDirty_ = false;
    bool screensDirty_ = false;
    std::vector<std::uint32_t> strutDirty_;
    std::vector<std::uint32_t> rectDirty_;
    std::vector<std::uint32_t> goneDirty_;
};
