// A stand-in for a desktop panel in end-to-end tests: a dock window across one edge of the
// screen that reserves its thickness with _NET_WM_STRUT_PARTIAL and _NET_WM_STRUT, as panels
// do. It keeps its place whatever other bars do; tests change it with xprop and xdotool as a
// panel changes itself, and end it with a signal.
//   kestrune_test_dock EDGE THICKNESS [NAME [greedy]]
// EDGE: 0 left, 1 top, 2 right, 3 bottom. NAME: the window's title (KestruneTestDock).
// greedy: a dock that places itself beside every other strut on its edge, again each time one
// changes (mature panels do not, but a bar must not be drawn into a loop with one that does).

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A 32-bit property's values; empty when missing.
std::vector<uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 64), nullptr), &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

struct Dock {
    xcb_connection_t* c;
    xcb_window_t window;
    xcb_window_t root;
    int edge;
    int thickness;
    int w, h;
    xcb_atom_t partial, plain, clientList;

    // The strut's index of the edge: left, right, top, bottom.
    int Side() const { return edge == 0 ? 0 : edge == 2 ? 1 : edge == 1 ? 2 : 3; }
    bool Vertical() const { return edge == 0 || edge == 2; }

    // At `offset` from the edge, reserving up to its far side.
    void Place(int offset)
    {
        const int x = edge == 0 ? offset : edge == 2 ? w - offset - thickness : 0;
        const int y = edge == 1 ? offset : edge == 3 ? h - offset - thickness : 0;
        const uint32_t geometry[] = {uint32_t(x), uint32_t(y), uint32_t(Vertical() ? thickness : w),
                                     uint32_t(Vertical() ? h : thickness)};
        xcb_configure_window(
            c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
            geometry);
        uint32_t strut[12] = {};
        strut[Side()] = uint32_t(offset + thickness);
        strut[5 + 2 * Side()] = uint32_t((Vertical() ? h : w) - 1);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, partial, XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, plain, XCB_ATOM_CARDINAL, 32, 4, strut);
    }

    // Greedy: beside the deepest strut any other client holds on the edge; watches every
    // client for its struts. Returns the offset.
    int Beside()
    {
        int offset = 0;
        for (xcb_window_t client : Cardinals(c, root, clientList, XCB_ATOM_WINDOW)) {
            if (client == window)
                continue;
            const uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
            xcb_change_window_attributes(c, client, XCB_CW_EVENT_MASK, mask);
            std::vector<uint32_t> strut = Cardinals(c, client, partial, XCB_ATOM_CARDINAL);
            if (strut.size() != 12)
                strut = Cardinals(c, client, plain, XCB_ATOM_CARDINAL);
            if (strut.size() >= 4)
                offset = std::max(offset, int(strut[size_t(Side())]));
        }
        return std::min(offset, (Vertical() ? w : h) - thickness);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s EDGE THICKNESS [NAME [greedy]]\n", argv[0]);
        return 2;
    }
    const int edge = std::atoi(argv[1]);
    const int thickness = std::atoi(argv[2]);
    const std::string name = argc > 3 ? argv[3] : "KestruneTestDock";
    const bool greedy = argc > 4 && std::strcmp(argv[4], "greedy") == 0;
    if (edge < 0 || edge > 3 || thickness < 1)
        return 2;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    Dock dock{c,
              xcb_generate_id(c),
              screen->root,
              edge,
              thickness,
              screen->width_in_pixels,
              screen->height_in_pixels,
              Atom(c, "_NET_WM_STRUT_PARTIAL"),
              Atom(c, "_NET_WM_STRUT"),
              Atom(c, "_NET_CLIENT_LIST")};
    if (thickness > (dock.Vertical() ? dock.w : dock.h))
        return 2;

    const uint32_t values[] = {0x8a5a2b};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, dock.window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock.window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(name.size()), name.data());
    const xcb_atom_t type = Atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock.window, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &type);
    int offset = 0;
    if (greedy) {
        const uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_change_window_attributes(c, dock.root, XCB_CW_EVENT_MASK, mask);
        offset = dock.Beside();
    }
    dock.Place(offset);
    xcb_map_window(c, dock.window);
    xcb_flush(c);
    // Until the display goes or a signal ends the process.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool property = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        const xcb_atom_t atom = property ? reinterpret_cast<xcb_property_notify_event_t*>(event)->atom : 0;
        std::free(event);
        if (!greedy || !(atom == dock.partial || atom == dock.plain || atom == dock.clientList))
            continue;
        const int beside = dock.Beside();
        if (beside != offset) {
            offset = beside;
            dock.Place(offset);
        }
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return 0;
}
