// Sends a window message to a running Kestrune: the client message KESTRUNE_WM_MESSAGE
// (message, wParam, lParam) to the window named by the root property KESTRUNE_MAIN_WINDOW.
//   kestrune-send MESSAGE [WPARAM [LPARAM]]      e.g. kestrune-send 1024 98 99 (exit),
//                                                 kestrune-send 1024 98 100 (come forward)
// Exit status: 0 sent, 1 no running Kestrune found, 2 bad arguments or no X display.

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool ParseNumber(const char* text, std::uint32_t& value)
{
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 0);
    if (errno || !end || *end || end == text || parsed < INT32_MIN || parsed > UINT32_MAX)
        return false;
    value = static_cast<std::uint32_t>(parsed);
    return true;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t values[3] = {0, 0, 0};
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s MESSAGE [WPARAM [LPARAM]]\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i)
        if (!ParseNumber(argv[i], values[i - 1])) {
            std::fprintf(stderr, "%s: not a number: %s\n", argv[0], argv[i]);
            return 2;
        }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        std::fprintf(stderr, "%s: cannot open the X display\n", argv[0]);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, Atom(c, "KESTRUNE_MAIN_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "%s: no running Kestrune\n", argv[0]);
        xcb_disconnect(c);
        return 1;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(c, "KESTRUNE_WM_MESSAGE");
    event.data.data32[0] = values[0];
    event.data.data32[1] = values[1];
    event.data.data32[2] = values[2];
    // With no event mask the event goes to the client that made the window.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // A round trip: the server has handled the event before this client goes away.
    xcb_get_input_focus_reply_t* sync = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const int status = sync ? 0 : 2;
    std::free(sync);
    xcb_disconnect(c);
    return status;
}
