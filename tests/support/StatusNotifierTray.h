#pragma once
// A StatusNotifierItem tray, as under KDE or XFCE, for end-to-end tests: a private session
// bus (dbus-daemon, its socket in the X session's runtime folder) that the session's
// programs are pointed at, and on it a stand-in tray host (tests/support/sni_watcher.cpp).
// Qt programs started afterwards show their tray icons there instead of in an XEmbed tray.
// The bus and the host are ended with the session.

#include "XSession.h"

#include <string>
#include <vector>

namespace kestrune_test {

class StatusNotifierTray {
public:
    // True when dbus-daemon and dbus-send are installed; tests skip this tray otherwise.
    static bool Available();

    // Starts the bus and the host program `watcher`, and sets DBUS_SESSION_BUS_ADDRESS in
    // the session's environment; Ok() tells whether the host is serving.
    StatusNotifierTray(XSession& session, const std::string& watcher);
    StatusNotifierTray(const StatusNotifierTray&) = delete;
    StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

    // The items registered so far, as "bus name/object path".
    std::vector<std::string> Items();
    // Clicks every item as the host does: `count` activations back to back (2 for a double
    // click); true once each was answered, so its program has handled them all.
    bool Click(int count);

private:
    // Calls a method of the host's test interface; what dbus-send printed, "" on failure.
    std::string Call(const std::vector<std::string>& methodAndArguments);

    XSession& session_;
    bool ok_ = false;
    std::string error_;
};

}  // namespace kestrune_test
