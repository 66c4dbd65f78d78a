#include "Ztutils_win_x11.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include "Ztutils_x11_private.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using zt_x11::Connection;
using zt_x11::Reply;
using zt_x11::Root;

// Atoms are the server's, the same on every connection to it, so one cache serves both
// the program's connection and the watcher's.
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    static std::unordered_map<std::string, xcb_atom_t> cache;
    static xcb_connection_t* cachedFor = nullptr;
    if (cachedFor != c) {
        // A new display (tests open more than one over a run): start again.
        cache.clear();
        cachedFor = c;
    }
    const auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (atom != XCB_ATOM_NONE)
        cache.emplace(name, atom);
    return atom;
}

bool Property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                std::vector<uint32_t>& out)
{
    out.clear();
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type ? type : xcb_atom_t(XCB_GET_PROPERTY_TYPE_ANY), 0, 1024),
        nullptr));
    if (!reply || reply->format != 32 || reply->type == XCB_ATOM_NONE || (type && reply->type != type))
        return false;
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    out.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    return true;
}

std::vector<uint32_t> Property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    std::vector<uint32_t> values;
    Property32(c, window, property, type, values);
    return values;
}

bool Contains(const std::vector<uint32_t>& values, uint32_t value)
{
    for (uint32_t v : values)
        if (v == value)
            return true;
    return false;
}

void SendRootMessage(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, const std::array<uint32_t, 5>& data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[size_t(i)];
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

bool IsMapped(xcb_connection_t* c, xcb_window_t window)
{
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
}

void SetWmState(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, bool on)
{
    const xcb_atom_t netState = Atom(c, "_NET_WM_STATE");
    if (IsMapped(c, window)) {
        // A mapped window asks the window manager (EWMH _NET_WM_STATE message).
        SendRootMessage(c, window, netState, {on ? 1u : 0u, state, 0, 1, 0});
    } else {
        // An unmapped one carries the state itself, for the window manager to read.
        auto atoms = Property32(c, window, netState, XCB_ATOM_ATOM);
        std::erase(atoms, state);
        if (on)
            atoms.push_back(state);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netState, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    }
}

// The frame the window manager reports on the window; false when it reports none.
bool FrameExtents(xcb_connection_t* c, xcb_window_t window, std::array<int, 4>& extents)
{
    const auto values = Property32(c, window, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (values.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i)
        extents[i] = int(std::min<uint32_t>(values[i], 10000));
    return true;
}

// An EWMH window manager runs (its check window names itself) and lists the request among
// those it supports.
bool OffersRequest(xcb_connection_t* c, xcb_atom_t request)
{
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto wm = Property32(c, Root(c), check, XCB_ATOM_WINDOW);
    if (wm.size() != 1 || wm[0] == XCB_WINDOW_NONE)
        return false;
    const auto self = Property32(c, wm[0], check, XCB_ATOM_WINDOW);
    if (self.size() != 1 || self[0] != wm[0])
        return false;
    return request != XCB_ATOM_NONE &&
           Contains(Property32(c, Root(c), Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM), request);
}

}  // namespace

bool ZtX11ForegroundWindow(ZtForegroundWindowInfo& info)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    info = ZtForegroundWindowInfo();
    const xcb_window_t root = Root(c);
    const auto active = Property32(c, root, Atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (active.empty() || active[0] == XCB_WINDOW_NONE)
        return true;
    const xcb_window_t window = active[0];
    info.exists = true;
    const auto types = Property32(c, window, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    info.isDesktop = window == root || Contains(types, Atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP"));

    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!geometry || !origin) {
        info.exists = false;
        return true;
    }
    // X reports physical pixels; Qt's screens are in device-independent ones, each keeping its
    // physical top-left corner and dividing its size by its ratio. The window is converted
    // from the corner of the screen that holds its centre.
    const QPoint centre(origin->dst_x + geometry->width / 2, origin->dst_y + geometry->height / 2);
    QScreen* screen = QGuiApplication::primaryScreen();
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        if (QRect(g.topLeft(), g.size() * s->devicePixelRatio()).contains(centre)) {
            screen = s;
            break;
        }
    }
    if (!screen) {
        info.frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        return true;
    }
    const qreal k = screen->devicePixelRatio();
    const QPoint corner = screen->geometry().topLeft();
    info.frame = QRect(corner.x() + qRound((origin->dst_x - corner.x()) / k),
                       corner.y() + qRound((origin->dst_y - corner.y()) / k), qRound(geometry->width / k),
                       qRound(geometry->height / k));
    info.monitor = screen->geometry();
    return true;
}

void ZtX11SetSkipTaskbar(bool skip)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return;
    const xcb_atom_t skipTaskbar = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->handle())
            continue;
        SetWmState(c, static_cast<xcb_window_t>(window->winId()), skipTaskbar, skip);
    }
    xcb_flush(c);
}

// ---- general helpers ------------------------------------------------------------------------

bool ZtX11Available()
{
    return Connection() != nullptr;
}

std::uint32_t ZtX11Atom(const char* name)
{
    xcb_connection_t* c = Connection();
    return c ? Atom(c, name) : 0;
}

std::uint32_t ZtX11Root()
{
    xcb_connection_t* c = Connection();
    return c ? Root(c) : 0;
}

QSize ZtX11RootSize()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return {};
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? QSize(it.data->width_in_pixels, it.data->height_in_pixels) : QSize();
}

bool ZtX11GetProperty32(std::uint32_t window, std::uint32_t property, std::uint32_t type,
                        std::vector<std::uint32_t>& values)
{
    values.clear();
    xcb_connection_t* c = Connection();
    return c && window && property && Property32(c, window, property, type, values);
}

void ZtX11SetProperty32(std::uint32_t window, std::uint32_t property, std::uint32_t type,
                        const std::vector<std::uint32_t>& values)
{
    xcb_connection_t* c = Connection();
    if (!c || !window || !property)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 32, static_cast<uint32_t>(values.size()),
                        values.data());
}

void ZtX11DeleteProperty(std::uint32_t window, std::uint32_t property)
{
    xcb_connection_t* c = Connection();
    if (c && window && property)
        xcb_delete_property(c, window, property);
}

void ZtX11SendRootMessage(std::uint32_t window, std::uint32_t type, const std::array<std::uint32_t, 5>& data)
{
    xcb_connection_t* c = Connection();
    if (c && type)
        SendRootMessage(c, window, type, data);
}

void ZtX11SetWmState(std::uint32_t window, std::uint32_t state, bool on)
{
    xcb_connection_t* c = Connection();
    if (c && window && state)
        SetWmState(c, window, state, on);
}

bool ZtX11HasWmState(std::uint32_t window, std::uint32_t state)
{
    xcb_connection_t* c = Connection();
    return c && window && Contains(Property32(c, window, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM), state);
}

bool ZtX11IsMapped(std::uint32_t window)
{
    xcb_connection_t* c = Connection();
    return c && window && IsMapped(c, window);
}

void ZtX11MapWindow(std::uint32_t window, bool map)
{
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return;
    if (map) {
        xcb_map_window(c, window);
    } else {
        xcb_unmap_window(c, window);
        // The synthetic notice tells the window manager the window is withdrawn.
        xcb_unmap_notify_event_t event{};
        event.response_type = XCB_UNMAP_NOTIFY;
        event.event = Root(c);
        event.window = window;
        xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(c);
}

void ZtX11ConfigureWindow(std::uint32_t window, const QRect& rect)
{
    xcb_connection_t* c = Connection();
    if (!c || !window || rect.isEmpty())
        return;
    const std::uint16_t mask =
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    const std::uint32_t values[] = {std::uint32_t(std::int32_t(rect.x())), std::uint32_t(std::int32_t(rect.y())),
                                    std::uint32_t(rect.width()), std::uint32_t(rect.height())};
    xcb_configure_window(c, window, mask, values);
}

bool ZtX11DropSizeSteps(std::uint32_t window)
{
    // WM_SIZE_HINTS: the flags first; PResizeInc (1 << 6) and PBaseSize (1 << 8) are the steps.
    constexpr std::uint32_t kSteps = (1u << 6) | (1u << 8);
    const std::uint32_t property = ZtX11Atom("WM_NORMAL_HINTS");
    const std::uint32_t type = ZtX11Atom("WM_SIZE_HINTS");
    std::vector<std::uint32_t> hints;
    if (!ZtX11GetProperty32(window, property, type, hints) || hints.empty() || (hints[0] & kSteps) == 0)
        return false;
    hints[0] &= ~kSteps;
    ZtX11SetProperty32(window, property, type, hints);
    return true;
}

std::array<int, 4> ZtX11FrameExtents(std::uint32_t window)
{
    std::array<int, 4> extents{0, 0, 0, 0};
    xcb_connection_t* c = Connection();
    if (c && window)
        FrameExtents(c, window, extents);
    return extents;
}

bool ZtX11RequestFrameExtents(std::uint32_t like, std::uint32_t windowType, std::array<int, 4>& extents, int timeoutMs)
{
    xcb_connection_t* c = Connection();
    if (!c || !OffersRequest(c, Atom(c, "_NET_REQUEST_FRAME_EXTENTS")))
        return false;
    // Never mapped, so nobody sees it; the window manager reads its type and hints as it
    // would read them from a window about to be shown.
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, Root(c), 0, 0, 64, 64, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    if (windowType)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &windowType);
    // Decorations follow these hints, and a window that cannot be resized may lose its grips.
    for (const xcb_atom_t hint : {Atom(c, "_MOTIF_WM_HINTS"), xcb_atom_t(XCB_ATOM_WM_NORMAL_HINTS)}) {
        Reply<xcb_get_property_reply_t> reply(
            like ? xcb_get_property_reply(c, xcb_get_property(c, 0, like, hint, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                          nullptr)
                 : nullptr);
        if (reply && reply->format == 32 && reply->type != XCB_ATOM_NONE)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, hint, reply->type, 32,
                                static_cast<uint32_t>(xcb_get_property_value_length(reply.get()) / 4),
                                xcb_get_property_value(reply.get()));
    }
    SendRootMessage(c, probe, Atom(c, "_NET_REQUEST_FRAME_EXTENTS"), {0, 0, 0, 0, 0});
    xcb_flush(c);
    // Polled: the answer is a property on a window no event of ours is selected on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    bool answered = FrameExtents(c, probe, extents);
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        answered = FrameExtents(c, probe, extents);
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return answered;
}

bool ZtX11ClientRect(std::uint32_t window, QRect& client)
{
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return false;
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, Root(c), 0, 0), nullptr));
    if (!geometry || !origin)
        return false;
    client = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    return true;
}

bool ZtX11OuterRect(std::uint32_t window, QRect& outer)
{
    QRect client;
    if (!ZtX11ClientRect(window, client))
        return false;
    const auto e = ZtX11FrameExtents(window);
    outer = client.marginsAdded(QMargins(e[0], e[2], e[1], e[3]));
    return true;
}

std::uint32_t ZtX11FrameWindow(std::uint32_t window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return 0;
    const xcb_window_t root = Root(c);
    xcb_window_t w = window;
    // Window managers nest a client at most a few windows deep; the bound only guards a loop.
    for (int depth = 0; depth < 16; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            return w;
        w = tree->parent;
    }
    return w;
}

bool ZtX11QueryPointer(QPoint& root, unsigned& mask)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, Root(c)), nullptr));
    if (!reply)
        return false;
    root = QPoint(reply->root_x, reply->root_y);
    mask = reply->mask;
    return true;
}

void ZtX11Flush()
{
    if (xcb_connection_t* c = Connection())
        xcb_flush(c);
}

// ---- event watch ------------------------------------------------------------------------------

struct ZtX11EventWatch::Impl {
    xcb_connection_t* connection = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    // Runs while the notifier waits for the quiet time to end.
    QTimer quiet;
};

ZtX11EventWatch::ZtX11EventWatch(QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>())
{
    if (!Connection())
        return;
    // The display Qt uses (DISPLAY), on a connection of our own.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return;
    }
    impl_->connection = c;
    impl_->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(impl_->notifier.get(), &QSocketNotifier::activated, this, [this] { ReadPaced(); });
    impl_->quiet.setSingleShot(true);
    connect(&impl_->quiet, &QTimer::timeout, this, [this] { ReadPaced(); });
}

ZtX11EventWatch::~ZtX11EventWatch()
{
    impl_->notifier.reset();
    if (impl_->connection)
        xcb_disconnect(impl_->connection);
}

bool ZtX11EventWatch::IsOpen() const
{
    return impl_->connection != nullptr;
}

void ZtX11EventWatch::Watch(std::uint32_t window)
{
    Select(window, true, true);
}

void ZtX11EventWatch::Select(std::uint32_t window, bool properties, bool structure)
{
    if (!impl_->connection || !window)
        return;
    const uint32_t mask = (properties ? uint32_t(XCB_EVENT_MASK_PROPERTY_CHANGE) : 0u) |
                          (structure ? uint32_t(XCB_EVENT_MASK_STRUCTURE_NOTIFY) : 0u);
    // Checked, so a window that vanished meanwhile gives an error we drop here.
    xcb_generic_error_t* error = xcb_request_check(
        impl_->connection, xcb_change_window_attributes_checked(impl_->connection, window, XCB_CW_EVENT_MASK, &mask));
    std::free(error);
    // Events that came while waiting for the answer are queued already, and the socket does
    // not tell of them again: read them soon (at the end of a quiet time, when one runs).
    if (impl_->notifier && impl_->notifier->isEnabled())
        QMetaObject::invokeMethod(
            this, [this] { ReadPaced(); }, Qt::QueuedConnection);
}

void ZtX11EventWatch::SetQuietTime(int ms)
{
    impl_->quiet.setInterval(std::max(ms, 0));
}

void ZtX11EventWatch::ReadPaced()
{
    const int read = ReadEvents();
    if (!impl_->notifier)
        return;
    const bool hold = read > 0 && impl_->quiet.interval() > 0;
    impl_->notifier->setEnabled(!hold);
    if (hold)
        impl_->quiet.start();
}

int ZtX11EventWatch::ReadEvents()
{
    xcb_connection_t* c = impl_->connection;
    if (!c)
        return 0;
    int read = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        ++read;
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
            Q_EMIT PropertyChanged(e->window, e->atom);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            Q_EMIT Configured(e->window, e->width, e->height);
        } else if (type == XCB_REPARENT_NOTIFY) {
            const xcb_window_t w = reinterpret_cast<xcb_reparent_notify_event_t*>(event)->window;
            Q_EMIT Configured(w, -1, -1);
        } else if (type == XCB_DESTROY_NOTIFY || type == XCB_UNMAP_NOTIFY) {
            const xcb_window_t w = type == XCB_DESTROY_NOTIFY
                                       ? reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window
                                       : reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
            Q_EMIT WindowGone(w);
        }
        std::free(event);
    }
    if (xcb_connection_has_error(c)) {
        // The display went away: stop listening.
        impl_->notifier.reset();
        impl_->quiet.stop();
    }
    return read;
}
