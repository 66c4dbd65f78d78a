#include "Ztutils_x11_send.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

ZtX11Delivery ZtX11SendToNamedWindow(const char* property, const char* type, std::uint32_t message,
                                     std::uint32_t wParam, std::uint32_t lParam)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return ZtX11Delivery::NoDisplay;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(xcb_connect(nullptr, nullptr), xcb_disconnect);
    xcb_connection_t* c = owned.get();
    if (!c || xcb_connection_has_error(c))
        return ZtX11Delivery::NoDisplay;
    // Only atoms the server knows: a name it has never heard of names no window.
    const auto existing = [c](const char* name) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_atom_t propertyAtom = existing(property);
    const xcb_atom_t typeAtom = existing(type);
    if (propertyAtom == XCB_ATOM_NONE || typeAtom == XCB_ATOM_NONE)
        return ZtX11Delivery::NoWindow;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Reply<xcb_get_property_reply_t> named(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, propertyAtom, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    if (!named || named->format != 32 || xcb_get_property_value_length(named.get()) < 4)
        return ZtX11Delivery::NoWindow;
    const xcb_window_t window = *static_cast<const xcb_window_t*>(xcb_get_property_value(named.get()));
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = typeAtom;
    event.data.data32[0] = message;
    event.data.data32[1] = wParam;
    event.data.data32[2] = lParam;
    // With no event mask the event goes to the client that made the window.
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // The round trip: once it is answered the server has handled the event, and an error
    // for it (a window that is gone) has arrived.
    Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    Reply<xcb_generic_error_t> error(xcb_request_check(c, sent), &std::free);
    return sync && !error ? ZtX11Delivery::Sent : ZtX11Delivery::NoWindow;
}
