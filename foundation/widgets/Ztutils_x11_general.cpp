/*
 * Uses Qt's own xcb connection for small jobs on the program's windows. It can set a root-window
 * property that holds one window id, read it back, and delete it only while it still holds a given
 * id. It can also search a window's _NET_WM_STATE list for one state. Each of these returns false
 * or 0 when Connection() yields no connection, while ZtX11DisplayReachable opens and closes a
 * connection of its own. The client-message filter looks up its type atom once when constructed
 * and, after SetWindow names a window, passes the three values of matching events to the handler.
 */
#include "Ztutils_x11_general.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "Ztutils_x11_private.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using zt_x11::Connection;
using zt_x11::Reply;
using zt_x11::Root;
using zt_x11::RoundTrip;

// The one atom cache of the program's X11 helpers.
xcb_atom_t Atom(xcb_connection_t*, const char* name)
{
    // The connection argument is ignored; every lookup goes through ZtX11Atom.
    return ZtX11Atom(name);
}

}  // namespace

bool ZtX11DisplayReachable()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    // xcb_connect hands back a connection object even when it fails, so the error check decides
    // the result.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (c)
        xcb_disconnect(c);
    return ok;
}

bool ZtX11SetRootWindowProperty(const char* name, std::uint32_t window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return false;
    // Format 32 with one element: the property is replaced by exactly this window id, and the
    // flush sends the request without waiting for an answer.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, Root(c), Atom(c, name), XCB_ATOM_WINDOW, 32, 1, &window);
    xcb_flush(c);
    return true;
}

std::uint32_t ZtX11RootWindowProperty(const char* name)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return 0;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, Root(c), Atom(c, name), XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A missing property, an empty value or one shorter than a single 32-bit value all read as 0.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

bool ZtX11RemoveRootWindowPropertyIf(const char* name, std::uint32_t window)
{
    xcb_connection_t* c = Connection();
    // The value is read first, so a property that now names another window is left in place.
    if (!c || !window || ZtX11RootWindowProperty(name) != window)
        return false;
    xcb_delete_property(c, Root(c), Atom(c, name));
    // Done at exit: the removal must reach the server before the connection closes,
    // or a stale id would send the next sender to a window that is gone.
    RoundTrip(c);
    return true;
}

bool ZtX11WindowHasState(std::uint32_t window, const char* stateName)
{
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return false;
    // The length argument counts 32-bit units, so up to 1024 state atoms are read.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const xcb_atom_t wanted = Atom(c, stateName);
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes; for example, 12 bytes give 3 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == wanted)
            return true;
    return false;
}

ZtX11ClientMessageFilter::ZtX11ClientMessageFilter(const char* typeName, Handler handler)
    : typeName_(typeName), handler_(std::move(handler))
{
    // Without a connection at this point, type_ stays 0 and nativeEventFilter passes every event
    // on.
    if (xcb_connection_t* c = Connection())
        type_ = Atom(c, typeName_.constData());
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

ZtX11ClientMessageFilter::~ZtX11ClientMessageFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool ZtX11ClientMessageFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // Until SetWindow sets a nonzero window, no event is taken.
    if (eventType != "xcb_generic_event_t" || !message || !type_ || !window_ || !handler_)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent by another client through SendEvent, as
    // ZtX11SendToNamedWindow does; masking it lets those count as client messages.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type != type_ || client->window != window_ || client->format != 32)
        return false;
    handler_(client->data.data32[0], client->data.data32[1], client->data.data32[2]);
    // Returning true stops Qt from handling the event any further.
    return true;
}
