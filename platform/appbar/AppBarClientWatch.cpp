#include "AppBarClientWatch.h"

#include <algorithm>

AbClientWatch::AbClientWatch(AbDesktopReader& reader, const Atoms& atoms, std::uint32_t root,
                             std::function<std::uint32_t()> ourWindow)
    : reader_(reader), atoms_(atoms), root_(root), ourWindow_(std::move(ourWindow))
{}

void AbClientWatch::Mark(std::vector<std::uint32_t>& windows, std::uint32_t window)
{
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.push_back(window);
}

AbClientWatch::Client* AbClientWatch::Find(std::uint32_t window)
{
    const auto found =
        std::find_if(clients_.begin(), clients_.end(), [window](const Client& c) { return c.window == window; });
    return found == clients_.end() ? nullptr : &*found;
}

bool AbClientWatch::Holds(std::uint32_t window)
{
    const Client* client = Find(window);
    return client && !client->strut.empty();
}

bool AbClientWatch::Watched(std::uint32_t window)
{
    return window != 0 && window != ourWindow_() && (window == active_ || Find(window));
}

void AbClientWatch::Start()
{
    list_.clear();
    clients_.clear();
    windowManager_ = reader_.WindowManager();
    newWindowManager_ = false;
    Changes ignored;
    ReadList(ignored);
    active_ = 0;
    ReadActive(ignored);
    reserved_ = Compute();
    listDirty_ = wmDirty_ = activeDirty_ = screensDirty_ = false;
    strutDirty_.clear();
    rectDirty_.clear();
    goneDirty_.clear();
    // A full-screen window may be open already.
    foregroundDirty_ = true;
}

void AbClientWatch::Refresh()
{
    Changes ignored;
    ReadList(ignored);
    for (Client& client : clients_) {
        const bool held = !client.strut.empty();
        ReadStrut(client);
        if (held && !client.strut.empty())
            client.outer = reader_.OuterRect(client.window);
    }
    reserved_ = Compute();
}

void AbClientWatch::ReadList(Changes& changes)
{
    std::vector<std::uint32_t> list = reader_.ClientList();
    const std::uint32_t ours = ourWindow_();
    std::erase_if(clients_, [&](const Client& c) {
        if (std::find(list.begin(), list.end(), c.window) != list.end())
            return false;
        if (c.window != active_)
            reader_.Select(c.window, false);
        return true;
    });
    list_ = std::move(list);
    // Each new client once: only it is read.
    for (const std::uint32_t window : list_) {
        if (window == 0 || window == ours || Find(window))
            continue;
        clients_.push_back({window, {}, {}});
        reader_.Select(window, true);
        ReadStrut(clients_.back());
    }
    if (newWindowManager_ && std::find(list_.begin(), list_.end(), ours) != list_.end()) {
        // The new window manager manages our window once it lists it: ask once more, since
        // what was asked before may have reached it before it knew the window.
        newWindowManager_ = false;
        changes.windowManager = true;
    }
}

void AbClientWatch::ReadStrut(Client& client)
{
    const bool held = !client.strut.empty();
    client.strut = reader_.Strut(client.window);
    const bool holds = !client.strut.empty();
    // Its place is followed from its moves while it holds a strut; read it as it starts to.
    if (holds && !held)
        client.outer = reader_.OuterRect(client.window);
    if (!holds)
        client.outer = {};
}

void AbClientWatch::ReadActive(Changes& changes)
{
    const std::uint32_t now = reader_.ActiveWindow();
    if (now == active_)
        return;
    const std::uint32_t before = active_;
    active_ = now;
    // The active window is watched for its size even when it is no client of the list.
    if (before != 0 && before != ourWindow_() && !Watched(before))
        reader_.Select(before, false);
    if (Watched(now) && !Find(now))
        reader_.Select(now, true);
    activeWidth_ = activeHeight_ = -1;
    if (now != 0 && now != ourWindow_() && !reader_.Size(now, activeWidth_, activeHeight_))
        activeWidth_ = activeHeight_ = -1;
    changes.foreground = true;
}

bool AbClientWatch::PropertyChanged(std::uint32_t window, std::uint32_t atom)
{
    if (atom == 0)
        return false;
    if (window == root_) {
        bool* dirty = atom == atoms_.clientList          ? &listDirty_
                      : atom == atoms_.supportingWmCheck ? &wmDirty_
                      : atom == atoms_.activeWindow      ? &activeDirty_
                                                         : nullptr;
        if (dirty)
            *dirty = true;
        return dirty != nullptr;
    }
    if (window == ourWindow_())
        return false;
    if ((atom == atoms_.strut || atom == atoms_.strutPartial) && Find(window)) {
        Mark(strutDirty_, window);
        return true;
    }
    if (atom == atoms_.frameExtents && Holds(window)) {
        Mark(rectDirty_, window);
        return true;
    }
    if (atom == atoms_.wmState && window == active_) {
        foregroundDirty_ = true;
        return true;
    }
    return false;
}

bool AbClientWatch::Configured(std::uint32_t window, int width, int height)
{
    if (window == root_) {
        screensDirty_ = true;
        return true;
    }
    if (window == ourWindow_())
        return false;
    bool due = false;
    if (Holds(window)) {
        Mark(rectDirty_, window);
        due = true;
    }
    // Only a new size can make the active window full screen: its moves are passed over.
    if (window == active_ && width >= 0 && height >= 0 && (width != activeWidth_ || height != activeHeight_)) {
        activeWidth_ = width;
        activeHeight_ = height;
        foregroundDirty_ = true;
        due = true;
    }
    return due;
}

bool AbClientWatch::Gone(std::uint32_t window)
{
    if (window == ourWindow_() || !Find(window))
        return false;
    Mark(goneDirty_, window);
    return true;
}

AbClientWatch::Changes AbClientWatch::Update()
{
    Changes changes;
    if (wmDirty_) {
        const std::uint32_t now = reader_.WindowManager();
        newWindowManager_ = now != 0 && now != windowManager_;
        windowManager_ = now;
        changes.windowManager = newWindowManager_;
    }
    if (listDirty_)
        ReadList(changes);
    // A destroyed window still listed reserves nothing any more, or is a new window under
    // the same id; a withdrawn one keeps its strut while it is listed.
    for (const std::uint32_t window : goneDirty_)
        if (Client* client = Find(window)) {
            reader_.Select(window, true);
            *client = {window, {}, {}};
            ReadStrut(*client);
        }
    for (const std::uint32_t window : strutDirty_)
        if (Client* client = Find(window))
            ReadStrut(*client);
    for (const std::uint32_t window : rectDirty_)
        if (Client* client = Find(window); client && !client->strut.empty())
            client->outer = reader_.OuterRect(window);
    if (activeDirty_)
        ReadActive(changes);
    changes.foreground = changes.foreground || foregroundDirty_;
    changes.screens = screensDirty_;
    listDirty_ = wmDirty_ = activeDirty_ = foregroundDirty_ = screensDirty_ = false;
    strutDirty_.clear();
    rectDirty_.clear();
    goneDirty_.clear();
    std::vector<AbReserved> reserved = Compute();
    changes.reserved = reserved != reserved_;
    reserved_ = std::move(reserved);
    return changes;
}

std::vector<AbReserved> AbClientWatch::Compute()
{
    std::vector<AbReserved> out;
    const QSize root = reader_.RootSize();
    const auto ours = std::find(list_.begin(), list_.end(), ourWindow_());
    for (auto c = list_.begin(); c != list_.end(); ++c) {
        const Client* client = c == ours ? nullptr : Find(*c);
        if (!client || client->strut.empty())
            continue;
        // The list is in the order the window manager mapped the windows. Ours is missing
        // while it is being mapped again, after which it comes last.
        const bool earlier = ours == list_.end() || c < ours;
        for (AbReserved r : AbStrutReserved(client->strut, root.width(), root.height())) {
            r.window = client->outer;
            r.earlier = earlier;
            out.push_back(r);
        }
    }
    return out;
}
