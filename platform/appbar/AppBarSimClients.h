#pragma once
// The simulated desktop's other clients, as an X server with a window manager shows them to
// the bar's client watch (AppBarClientWatch.h): windows in the client list with their
// struts, places and sizes, the active window and the window manager's check window. A
// change raises the events an X server would, but only for the windows chosen (Select),
// so a test sees what the watch is told and what it reads back: each read is logged
// ("Strut 12", "OuterRect 12", "ClientList", ...). Physical pixels throughout.

#include "AppBarClientWatch.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class AppBarSimClients : public AbDesktopReader {
public:
    static constexpr std::uint32_t kRoot = 1;
    // A property no rule reads (a client's title).
    static constexpr std::uint32_t kTitleAtom = 39;
    // The atoms as this desktop numbers them.
    static AbClientWatch::Atoms Atoms();

    explicit AppBarSimClients(QSize root = {1024, 768});

    // ---- AbDesktopReader (each read logged) ----
    std::vector<std::uint32_t> ClientList() override;
    std::vector<std::uint32_t> Strut(std::uint32_t window) override;
    AbRect OuterRect(std::uint32_t window) override;
    bool Size(std::uint32_t window, int& width, int& height) override;
    std::uint32_t WindowManager() override;
    std::uint32_t ActiveWindow() override;
    QSize RootSize() override { return root_; }
    void Select(std::uint32_t window, bool on) override;

    // ---- what other programs and the window manager do ----
    // A new client, listed last; its strut (4 or 12 values, or none) set before it is mapped.
    void Map(std::uint32_t window, const AbRect& outer, std::vector<std::uint32_t> strut = {});
    // Destroyed: gone from the list and from the server, its id free for a new window.
    void Destroy(std::uint32_t window);
    // The client list anew, of windows that exist (a window manager that took over lists
    // them in another order, and ours only once it manages it again).
    void Relist(std::vector<std::uint32_t> order);
    void SetStrut(std::uint32_t window, std::vector<std::uint32_t> strut);
    void SetTitle(std::uint32_t window);
    // Moved or resized by the window manager.
    void Place(std::uint32_t window, const AbRect& outer);
    // Its _NET_WM_STATE changed (full screen, maximised, ...).
    void SetState(std::uint32_t window);
    void SetFrameExtents(std::uint32_t window);
    void Activate(std::uint32_t window);
    // A window manager with this check window took over (0: none runs).
    void SetWindowManager(std::uint32_t check);
    void ResizeRoot(QSize root);
    // A property of the root window no rule reads (_NET_WORKAREA, _NET_CLIENT_LIST_STACKING).
    void SetRootProperty();

    // ---- what tests read ----
    // Hands the events raised since the last call to the watch; whether one asked for a pass.
    bool Deliver(AbClientWatch& watch);
    const std::vector<std::string>& Reads() const { return reads_; }
    void ClearReads() { reads_.clear(); }
    // Whether the window's events reach the watch.
    bool Watched(std::uint32_t window) const;

private:
    struct Window {
        std::uint32_t id = 0;
        AbRect outer;
        std::vector<std::uint32_t> strut;
    };
    struct Event {
        enum Kind { Property, Configure, Gone } kind;
        std::uint32_t window;
        std::uint32_t atom;
        int width;
        int height;
    };
    Window* Find(std::uint32_t window);
    void Raise(const Event& event);
    void Read(const char* what, std::uint32_t window = 0);

    QSize root_;
    std::vector<Window> windows_;
    std::vector<std::uint32_t> list_;  // the client list
    std::uint32_t active_ = 0;
    std::uint32_t windowManager_ = 2;
    std::set<std::uint32_t> selected_;
    std::vector<Event> queue_;
    std::vector<std::string> reads_;
};
