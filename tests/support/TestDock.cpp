// A stand-in for a desktop panel in end-to-end tests: a dock window across one edge of the
// screen that reserves its thickness with _NET_WM_STRUT_PARTIAL and _NET_WM_STRUT, as panels
// do. It keeps its place whatever other bars do; tests change it with xprop and xdotool as a
// panel changes itself, and end it with a signal.
//   kestrune_test_dock EDGE THICKNESS [NAME]
// EDGE: 0 left, 1 top, 2 right, 3 bottom. NAME: the window's title (KestruneTestDock).

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s EDGE THICKNESS [NAME]\n", argv[0]);
        return 2;
    }
    const int edge = std::atoi(argv[1]);
    const int thickness = std::atoi(argv[2]);
    const std::string name = argc > 3 ? argv[3] : "KestruneTestDock";
    if (edge < 0 || edge > 3 || thickness < 1)
        return 2;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int w = screen->width_in_pixels;
    const int h = screen->height_in_pixels;
    const bool vertical = edge == 0 || edge == 2;
    const int x = edge == 2 ? w - thickness : 0;
    const int y = edge == 3 ? h - thickness : 0;
    const int width = vertical ? thickness : w;
    const int height = vertical ? h : thickness;

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {0x8a5a2b};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(x), int16_t(y), uint16_t(width),
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(name.size()),
                        name.data());
    const xcb_atom_t dock = Atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    // Left, right, top, bottom, then the start and end (inclusive) of each along its edge.
    const int side = edge == 0 ? 0 : edge == 2 ? 1 : edge == 1 ? 2 : 3;
    uint32_t strut[12] = {};
    strut[side] = uint32_t(thickness);
    strut[5 + 2 * side] = uint32_t((vertical ? h : w) - 1);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(c, window);
    xcb_flush(c);
    // Until the display goes or a signal ends the process.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c))
        std::free(event);
    xcb_disconnect(c);
    return 0;
}
