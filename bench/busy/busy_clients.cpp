// The other programs of a busy desktop, for the busy-desktop benchmark: 20 ordinary client
// windows (no strut), the last one mapped made active, then one of these until a signal
// ends the process:
//   idle        nothing more
//   retitle-one the active window retitled every 100 ms (a terminal running a job, a player)
//   move-one    the active window moved 60 times a second (the user dragging it)
//   retitle-all all 20 retitled every 50 ms
// A retitle writes WM_NAME and _NET_WM_NAME, as toolkits do.
//   kestrune_busy_clients MODE

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWindows = 20;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Desktop {
    xcb_connection_t* c;
    xcb_window_t root;
    xcb_atom_t netWmName;
    xcb_atom_t utf8;
    std::vector<xcb_window_t> windows;

    void Retitle(xcb_window_t window, const std::string& title) const
    {
        const auto size = static_cast<uint32_t>(title.size());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, size, title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, size, title.data());
    }
};

// Nothing of the replies is needed; a client that never reads fills its queue.
void Drain(xcb_connection_t* c)
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(c))
        std::free(event);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "idle" && mode != "retitle-one" && mode != "move-one" && mode != "retitle-all") {
        std::fprintf(stderr, "usage: %s idle|retitle-one|move-one|retitle-all\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    Desktop d{c, screen->root, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), {}};
    for (int i = 0; i < kWindows; ++i) {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(200 + 30 * i), int16_t(200 + 20 * i), 320,
                          200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        d.Retitle(w, "Busy " + std::to_string(i));
        d.windows.push_back(w);
    }
    // The first one last, so that the window manager gives it the focus; asked for as well.
    for (int i = kWindows - 1; i >= 0; --i)
        xcb_map_window(c, d.windows[size_t(i)]);
    xcb_client_message_event_t activate{};
    activate.response_type = XCB_CLIENT_MESSAGE;
    activate.format = 32;
    activate.window = d.windows[0];
    activate.type = Atom(c, "_NET_ACTIVE_WINDOW");
    activate.data.data32[0] = 2;  // from a pager: window managers honour it
    xcb_send_event(c, 0, d.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&activate));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    using Clock = std::chrono::steady_clock;
    const auto period = mode == "retitle-one"   ? std::chrono::microseconds(100000)
                        : mode == "retitle-all" ? std::chrono::microseconds(50000)
                        : mode == "move-one"    ? std::chrono::microseconds(1000000 / 60)
                                                : std::chrono::microseconds(1000000);
    auto next = Clock::now();
    for (long step = 0; !xcb_connection_has_error(c); ++step) {
        next += period;
        std::this_thread::sleep_until(next);
        if (mode == "retitle-one") {
            d.Retitle(d.windows[0], "Busy 0: step " + std::to_string(step));
        } else if (mode == "retitle-all") {
            for (size_t i = 0; i < d.windows.size(); ++i)
                d.Retitle(d.windows[i], "Busy " + std::to_string(i) + ": step " + std::to_string(step));
        } else if (mode == "move-one") {
            // To and fro over 200 pixels.
            const long phase = step % 400;
            const uint32_t xy[] = {uint32_t(200 + (phase < 200 ? phase : 400 - phase)), 200};
            xcb_configure_window(c, d.windows[0], XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
        }
        xcb_flush(c);
        Drain(c);
    }
    xcb_disconnect(c);
    return 0;
}
