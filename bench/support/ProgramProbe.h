#pragma once
// What the benchmarks that start a program read of it: its CPU time and memory from
// /proc, and when a window of its becomes viewable in its X session.

#include <xcb/xcb.h>

#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace kestrune_bench {

// utime + stime in clock ticks; -1 when the process is gone.
inline long long CpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// A memory line of /proc/<pid>/status in MiB: "VmRSS" (resident now), "VmHWM" (its peak).
inline double MemoryMiB(pid_t pid, const std::string& key = "VmRSS")
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::atof(line.c_str() + key.size() + 1) / 1024.0;
    return 0;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Watches a session's display for a viewable window of a given name among the window
// manager's clients, asked directly of the server every 2 ms, so the time to the window
// is not blurred by starting a helper program per look.
class WindowWatch {
public:
    explicit WindowWatch(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const char name[] = "_NET_CLIENT_LIST";
        Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr), &std::free);
        clients_ = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    ~WindowWatch() { xcb_disconnect(c_); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool WaitForViewable(const std::string& title, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!Viewable(title)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    bool Viewable(const std::string& title)
    {
        if (clients_ == XCB_ATOM_NONE)
            return false;
        Reply<xcb_get_property_reply_t> list(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, clients_, XCB_ATOM_WINDOW, 0, 1024), nullptr),
            &std::free);
        if (!list)
            return false;
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        const int count = xcb_get_property_value_length(list.get()) / 4;
        for (int i = 0; i < count; ++i) {
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, windows[i]), nullptr), &std::free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            Reply<xcb_get_property_reply_t> name(
                xcb_get_property_reply(
                    c_, xcb_get_property(c_, 0, windows[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                    nullptr),
                &std::free);
            if (name && std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                                    std::size_t(xcb_get_property_value_length(name.get()))) == title)
                return true;
        }
        return false;
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t clients_ = XCB_ATOM_NONE;
};

}  // namespace kestrune_bench
