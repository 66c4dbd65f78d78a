#pragma once
// What the X server reports of chosen windows while an end-to-end test goes on, read on a
// connection of the test's own: each change of their place or size (ConfigureNotify, with the
// geometry it carries), their mapping, and each write of chosen 32-bit properties with the
// values they held when the notice was read (of two writes in quick succession the first may
// be read with the second's values; the geometry of each change is exact).

#include "XSession.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrune_test {

class XWindowEvents {
public:
    enum class Kind { Configure, Map, Unmap, Property };
    struct Event {
        Kind kind = Kind::Configure;
        std::uint32_t window = 0;
        // Configure: sent by the window manager (root coordinates) rather than by the server.
        bool synthetic = false;
        int x = 0, y = 0, width = 0, height = 0;
        // Property: its name and values; no values when it was deleted.
        std::string property;
        std::vector<long long> values;
    };

    // Watches the windows (ids as xprop and xdotool print them) of the session for their
    // geometry, mapping and the named properties.
    XWindowEvents(const XSession& session, const std::vector<std::string>& windows,
                  const std::vector<std::string>& properties);
    ~XWindowEvents();
    XWindowEvents(const XWindowEvents&) = delete;
    XWindowEvents& operator=(const XWindowEvents&) = delete;

    // False when the display could not be reached.
    bool Ok() const;
    // Reads what the server reported so far; how many events came.
    size_t Read();
    // Reads until nothing came for `quiet` (true), or until `timeout` passed (false).
    bool ReadUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
    const std::vector<Event>& Events() const { return events_; }
    // The events of one kind (and property, for writes).
    std::vector<Event> Of(Kind kind, const std::string& property = "") const;
    void Clear() { events_.clear(); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Event> events_;
};

}  // namespace kestrune_test
