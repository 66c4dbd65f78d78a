// The window manager's states and workspace of the bar's window: a docked bar is on every
// workspace and out of the pager, as panels are; a floating one gets back only what it had of
// its own before it docked.
#include "AppBarX11.h"

#include "Ztutils_win_x11.h"

#include <algorithm>
#include <optional>

namespace {

// _NET_WM_DESKTOP of a window on every workspace.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

bool Has(const std::vector<std::uint32_t>& values, std::uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The window's workspace; none when it has none (yet).
std::optional<std::uint32_t> WmDesktop(std::uint32_t id)
{
    std::vector<std::uint32_t> desktop;
    if (ZtX11GetProperty32(id, ZtX11Atom("_NET_WM_DESKTOP"), ZtX11Atom("CARDINAL"), desktop) && desktop.size() == 1)
        return desktop[0];
    return std::nullopt;
}

// The states a docked bar asks for, as panels have them: on every workspace, and not in the
// pager. The floating window gives them up unless it had them itself.
std::vector<std::uint32_t> DockedStates()
{
    return {ZtX11Atom("_NET_WM_STATE_STICKY"), ZtX11Atom("_NET_WM_STATE_SKIP_PAGER")};
}

// States that are never kept: above and below follow the wish to stay on top, hidden and
// focused are the window manager's.
bool Passing(std::uint32_t state)
{
    return state == ZtX11Atom("_NET_WM_STATE_ABOVE") || state == ZtX11Atom("_NET_WM_STATE_BELOW") ||
           state == ZtX11Atom("_NET_WM_STATE_HIDDEN") || state == ZtX11Atom("_NET_WM_STATE_FOCUSED");
}

}  // namespace

std::vector<std::uint32_t> AppBarX11Form::WmStates()
{
    std::vector<std::uint32_t> states;
    ZtX11GetProperty32(std::uint32_t(WindowId()), ZtX11Atom("_NET_WM_STATE"), ZtX11Atom("ATOM"), states);
    return states;
}

void AppBarX11Form::KeepFloatingStates(const std::vector<std::uint32_t>& states)
{
    floatingStates_.clear();
    for (std::uint32_t s : states)
        if (!Passing(s))
            floatingStates_.push_back(s);
    floatingOnAll_ = WmDesktop(std::uint32_t(WindowId())) == kAllDesktops;
}

void AppBarX11Form::ApplyStyleStates(const std::vector<std::uint32_t>& had)
{
    // Requests to the window manager for a mapped window; for one that is not, the properties
    // the window manager reads when it maps it.
    const std::uint32_t id = std::uint32_t(WindowId());
    const std::vector<std::uint32_t> docked = DockedStates();
    for (std::uint32_t s : had)
        if (!Passing(s) && !Has(docked, s))
            ZtX11SetWmState(id, s, true);
    for (std::uint32_t s : docked)
        ZtX11SetWmState(id, s, docked_ || Has(floatingStates_, s));
    if (!docked_)
        for (std::uint32_t s : floatingStates_)
            ZtX11SetWmState(id, s, true);
    // Docked, on every workspace. Floating, a window that leaves the edge goes to the workspace
    // in view, unless it was on all of them itself.
    const std::uint32_t desktop = ZtX11Atom("_NET_WM_DESKTOP");
    const bool mapped = ZtX11IsMapped(id);
    if (docked_ || floatingOnAll_) {
        if (mapped)
            ZtX11SendRootMessage(id, desktop, {kAllDesktops, 1, 0, 0, 0});
        else
            ZtX11SetProperty32(id, desktop, ZtX11Atom("CARDINAL"), {kAllDesktops});
    } else if (WmDesktop(id) == kAllDesktops) {
        std::vector<std::uint32_t> current;
        ZtX11GetProperty32(ZtX11Root(), ZtX11Atom("_NET_CURRENT_DESKTOP"), ZtX11Atom("CARDINAL"), current);
        if (mapped && current.size() == 1)
            ZtX11SendRootMessage(id, desktop, {current[0], 1, 0, 0, 0});
        else
            ZtX11DeleteProperty(id, desktop);
    }
    SetTopmost(topmostWanted_);
}

void AppBarX11Form::WindowManagerChanged()
{
    if (styled_ && !restorePending_ && ZtX11Available())
        ApplyStyleStates(WmStates());
}
