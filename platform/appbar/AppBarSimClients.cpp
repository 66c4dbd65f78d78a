/*
 * Simulates the X clients that an AbClientWatch observes: windows with outer rectangles and strut
 * values, the client list, the active window and the window manager check, named by atom numbers
 * from a local enum. Each query appends a line to reads_, so tests can see which questions the
 * watch asked. Test-side changes raise events, which are kept only for the root or a selected
 * client. Deliver hands the whole batch to the watch and reports whether any handler said work is
 * due.
 */
#include "AppBarSimClients.h"

#include <algorithm>

namespace {

// Numbers run from 301; kWorkArea is raised as a root property but is not among those Atoms()
// returns.
enum SimAtom : std::uint32_t {
    kClientList = 301,
    kSupportingWmCheck,
    kActiveWindow,
    kStrut,
    kStrutPartial,
    kWmState,
    kFrameExtents,
    kWorkArea,
};

}  // namespace

AbClientWatch::Atoms AppBarSimClients::Atoms()
{
    return {kClientList, kSupportingWmCheck, kActiveWindow, kStrut, kStrutPartial, kWmState, kFrameExtents};
}

AppBarSimClients::AppBarSimClients(QSize root) : root_(root) {}

void AppBarSimClients::Read(const char* what, std::uint32_t window)
{
    // A window of 0 is logged by name alone, as "ClientList" is; otherwise the id follows, e.g.
    // "Strut 7".
    reads_.push_back(window ? std::string(what) + " " + std::to_string(window) : std::string(what));
}

AppBarSimClients::Window* AppBarSimClients::Find(std::uint32_t window)
{
    const auto found =
        std::find_if(windows_.begin(), windows_.end(), [window](const Window& w) { return w.id == window; });
    return found == windows_.end() ? nullptr : &*found;
}

std::vector<std::uint32_t> AppBarSimClients::ClientList()
{
    Read("ClientList");
    return list_;
}

std::vector<std::uint32_t> AppBarSimClients::Strut(std::uint32_t window)
{
    Read("Strut", window);
    const Window* w = Find(window);
    // Only a 12-value or a 4-value strut is returned; any other length, or an unknown window,
    // reads as empty.
    return w && (w->strut.size() == 12 || w->strut.size() == 4) ? w->strut : std::vector<std::uint32_t>{};
}

AbRect AppBarSimClients::OuterRect(std::uint32_t window)
{
    Read("OuterRect", window);
    const Window* w = Find(window);
    return w ? w->outer : AbRect{};
}

bool AppBarSimClients::Size(std::uint32_t window, int& width, int& height)
{
    Read("Size", window);
    const Window* w = Find(window);
    if (!w)
        return false;
    width = w->outer.Width();
    height = w->outer.Height();
    return true;
}

std::uint32_t AppBarSimClients::WindowManager()
{
    Read("WindowManager");
    return windowManager_;
}

std::uint32_t AppBarSimClients::ActiveWindow()
{
    Read("ActiveWindow");
    return active_;
}

void AppBarSimClients::Select(std::uint32_t window, bool on)
{
    // As on an X server, a window that is gone chooses nothing.
    if (!on)
        selected_.erase(window);
    else if (Find(window))
        selected_.insert(window);
}

bool AppBarSimClients::Watched(std::uint32_t window) const
{
    return selected_.count(window) > 0;
}

// An event that is dropped here is lost: selecting the window later does not bring it back.
void AppBarSimClients::Raise(const Event& event)
{
    // The root's events always reach the watch; a client's only as chosen.
    if (event.window == kRoot || Watched(event.window))
        queue_.push_back(event);
}

void AppBarSimClients::Map(std::uint32_t window, const AbRect& outer, std::vector<std::uint32_t> strut)
{
    // A mapped window goes to the end of the client list, and the root hears of the changed list.
    windows_.push_back({window, outer, std::move(strut)});
    list_.push_back(window);
    Raise({Event::Property, kRoot, kClientList, 0, 0});
}

void AppBarSimClients::Destroy(std::uint32_t window)
{
    // Gone is raised before the window is deselected, so a watched window still reports its
    // destruction.
    Raise({Event::Gone, window, 0, 0, 0});
    std::erase_if(windows_, [window](const Window& w) { return w.id == window; });
    std::erase(list_, window);
    selected_.erase(window);
    Raise({Event::Property, kRoot, kClientList, 0, 0});
}

void AppBarSimClients::Relist(std::vector<std::uint32_t> order)
{
    // Ids of windows that are not mapped are dropped; mapped windows left out of the order vanish
    // from the list but stay mapped.
    std::erase_if(order, [this](std::uint32_t id) { return !Find(id); });
    list_ = std::move(order);
    Raise({Event::Property, kRoot, kClientList, 0, 0});
}

void AppBarSimClients::SetStrut(std::uint32_t window, std::vector<std::uint32_t> strut)
{
    if (Window* w = Find(window)) {
        w->strut = std::move(strut);
        // A 4-value strut is announced as the plain strut property, any other length as the
        // partial one.
        Raise({Event::Property, window, w->strut.size() == 4 ? std::uint32_t(kStrut) : kStrutPartial, 0, 0});
    }
}

void AppBarSimClients::SetTitle(std::uint32_t window)
{
    // Only the event is raised; no title is stored.
    Raise({Event::Property, window, kTitleAtom, 0, 0});
}

void AppBarSimClients::Place(std::uint32_t window, const AbRect& outer)
{
    if (Window* w = Find(window)) {
        w->outer = outer;
        // Configure carries the new size, so a move that keeps the size still raises it.
        Raise({Event::Configure, window, 0, outer.Width(), outer.Height()});
    }
}

void AppBarSimClients::SetState(std::uint32_t window)
{
    Raise({Event::Property, window, kWmState, 0, 0});
}

void AppBarSimClients::SetFrameExtents(std::uint32_t window)
{
    Raise({Event::Property, window, kFrameExtents, 0, 0});
}

void AppBarSimClients::Activate(std::uint32_t window)
{
    active_ = window;
    Raise({Event::Property, kRoot, kActiveWindow, 0, 0});
}

void AppBarSimClients::SetWindowManager(std::uint32_t check)
{
    windowManager_ = check;
    Raise({Event::Property, kRoot, kSupportingWmCheck, 0, 0});
}

void AppBarSimClients::ResizeRoot(QSize root)
{
    root_ = root;
    Raise({Event::Configure, kRoot, 0, root.width(), root.height()});
}

void AppBarSimClients::SetRootProperty()
{
    Raise({Event::Property, kRoot, kWorkArea, 0, 0});
}

bool AppBarSimClients::Deliver(AbClientWatch& watch)
{
    bool due = false;
    std::vector<Event> events;
    // The queue is swapped out first, so events raised by the handlers wait for the next Deliver
    // instead of joining this loop.
    events.swap(queue_);
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::Property:
            // Every event is delivered even after one returns true; the result is true if any of
            // them was.
            due = watch.PropertyChanged(e.window, e.atom) || due;
            break;
        case Event::Configure:
            due = watch.Configured(e.window, e.width, e.height) || due;
            break;
        case Event::Gone:
            due = watch.Gone(e.window) || due;
            break;
        }
    }
    return due;
}
