/*
 * Turns X events about chosen windows into plain Event records, read on a connection of its own.
 * The constructor interns the watched property names into an atom-to-name map and selects
 * structure and property events on each window; Read drains what has queued without blocking and
 * appends to events_, and ReadUntilQuiet repeats that until the stream pauses. Of filters the
 * collected list, and Clear empties it between phases of a test.
 */
#include "XWindowEvents.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace kestrune_test {

// Keeps xcb out of the header; properties maps atoms back to names and also decides which property
// notices are kept.
struct XWindowEvents::Impl {
    xcb_connection_t* c = nullptr;
    std::map<xcb_atom_t, std::string> properties;
};

namespace {

// xcb replies and events are allocated with malloc, so they are freed with std::free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

XWindowEvents::XWindowEvents(const XSession& session, const std::vector<std::string>& windows,
                             const std::vector<std::string>& properties)
    : impl_(std::make_unique<Impl>())
{
    // xcb_connect returns a connection object even on failure, in an error state, which Ok()
    // checks.
    impl_->c = xcb_connect(session.Display().c_str(), nullptr);
    if (xcb_connection_has_error(impl_->c))
        return;
    for (const std::string& name : properties) {
        Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(impl_->c, xcb_intern_atom(impl_->c, 0, uint16_t(name.size()), name.c_str()), nullptr),
            &std::free);
        if (atom)
            impl_->properties[atom->atom] = name;
    }
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Ids are parsed with base 0, so "0x1c00003" is read as hex and plain digits as decimal.
    for (const std::string& id : windows)
        xcb_change_window_attributes(impl_->c, uint32_t(std::stoul(id, nullptr, 0)), XCB_CW_EVENT_MASK, &mask);
    // Watched from here on: the server has taken the masks once it answers.
    Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(impl_->c, xcb_get_input_focus(impl_->c), nullptr),
                                            &std::free);
}

XWindowEvents::~XWindowEvents()
{
    if (impl_->c)
        xcb_disconnect(impl_->c);
}

bool XWindowEvents::Ok() const
{
    return impl_->c && !xcb_connection_has_error(impl_->c);
}

size_t XWindowEvents::Read()
{
    if (!Ok())
        return 0;
    size_t count = 0;
    while (xcb_generic_event_t* raw = xcb_poll_for_event(impl_->c)) {
        // Owned before the switch, so the cases that continue free it too.
        Reply<xcb_generic_event_t> event(raw, &std::free);
        Event e;
        // The top bit marks an event sent with SendEvent; masking it keeps such events in their
        // case, and Configure records the bit as synthetic.
        switch (raw->response_type & 0x7F) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto* n = reinterpret_cast<xcb_configure_notify_event_t*>(raw);
            e.kind = Kind::Configure;
            e.window = n->window;
            e.synthetic = (raw->response_type & 0x80) != 0;
            e.x = n->x;
            e.y = n->y;
            e.width = n->width;
            e.height = n->height;
            break;
        }
        case XCB_MAP_NOTIFY:
            e.kind = Kind::Map;
            e.window = reinterpret_cast<xcb_map_notify_event_t*>(raw)->window;
            break;
        case XCB_UNMAP_NOTIFY:
            e.kind = Kind::Unmap;
            e.window = reinterpret_cast<xcb_unmap_notify_event_t*>(raw)->window;
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(raw);
            const auto name = impl_->properties.find(n->atom);
            if (name == impl_->properties.end())
                continue;
            e.kind = Kind::Property;
            e.window = n->window;
            e.property = name->second;
            // Fetches up to 64 32-bit units from offset 0 now, so the values are those at reading
            // time, not at the write.
            Reply<xcb_get_property_reply_t> value(
                xcb_get_property_reply(impl_->c, xcb_get_property(impl_->c, 0, n->window, n->atom, 0, 0, 64), nullptr),
                &std::free);
            // A deletion or a format other than 32 leaves values empty.
            if (n->state == XCB_PROPERTY_NEW_VALUE && value && value->format == 32) {
                const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(value.get()));
                // The length is in bytes, so 16 bytes give 4 values.
                e.values.assign(v, v + xcb_get_property_value_length(value.get()) / 4);
            }
            break;
        }
        default:
            continue;
        }
        events_.push_back(std::move(e));
        ++count;
    }
    return count;
}

bool XWindowEvents::ReadUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout)
{
    // since restarts whenever a poll brings events, so this is true only once quiet passes without
    // any; WaitUntil polls every 20 ms.
    auto since = std::chrono::steady_clock::now();
    return XSession::WaitUntil(
        [&] {
            if (Read() > 0)
                since = std::chrono::steady_clock::now();
            return std::chrono::steady_clock::now() - since >= quiet;
        },
        timeout);
}

std::vector<XWindowEvents::Event> XWindowEvents::Of(Kind kind, const std::string& property) const
{
    std::vector<Event> out;
    // An empty property matches every event of the kind.
    for (const Event& e : events_)
        if (e.kind == kind && (property.empty() || e.property == property))
            out.push_back(e);
    return out;
}

}  // namespace kestrune_test
