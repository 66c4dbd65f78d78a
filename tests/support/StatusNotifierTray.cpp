/*
 * Brings up a private session bus with a tray host on it, then drives the host with dbus-send and
 * parses the printed replies. The constructor goes in order: start dbus-daemon, wait for its
 * socket, export its address, start the host, then wait until the host owns the watcher name. The
 * first failure sets error_ and stops the chain.
 */
#include "StatusNotifierTray.h"

#include <sys/stat.h>
#include <sstream>

namespace kestrune_test {

namespace {

constexpr const char* kHost = "org.kde.StatusNotifierWatcher";

// The values of one kind ("string", "int32") in what dbus-send --print-reply printed.
std::vector<std::string> Values(const std::string& reply, const std::string& kind)
{
    std::vector<std::string> values;
    std::istringstream lines(reply);
    for (std::string line; std::getline(lines, line);) {
        // Only lines whose first non-space text is the kind followed by a space count, and
        // surrounding quotes are dropped, so '   string "a/b"' gives a/b.
        const auto at = line.find(kind + " ");
        if (at == std::string::npos || line.find_first_not_of(' ') != at)
            continue;
        std::string value = line.substr(at + kind.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        values.push_back(value);
    }
    return values;
}

}  // namespace

bool StatusNotifierTray::Available()
{
    return XSession::Installed("dbus-daemon") && XSession::Installed("dbus-send");
}

StatusNotifierTray::StatusNotifierTray(XSession& session, const std::string& watcher) : session_(session)
{
    const std::string socket = session.Home().Path() + "runtime/bus";
    const std::string address = "unix:path=" + socket;
    if (session_.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address}) < 0) {
        error_ = "dbus-daemon could not be started";
        return;
    }
    struct stat info {};
    // With --nofork, the socket file appearing shows the daemon is listening, and only then is the
    // address exported for the host.
    if (!XSession::WaitUntil([&] { return ::stat(socket.c_str(), &info) == 0; }, std::chrono::seconds(10))) {
        error_ = "dbus-daemon did not open " + socket;
        return;
    }
    session_.SetEnv("DBUS_SESSION_BUS_ADDRESS", address);
    if (session_.Start({watcher}) < 0) {
        error_ = "the tray host could not be started";
        return;
    }
    ok_ = XSession::WaitUntil(
        [&] {
            const std::string reply = session_.Run(
                {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.NameHasOwner", std::string("string:") + kHost});
            // A failed dbus-send prints no boolean, so polling goes on until exactly one "true"
            // comes back.
            return Values(reply, "boolean") == std::vector<std::string>{"true"};
        },
        std::chrono::seconds(15));
    if (!ok_)
        error_ = "the tray host did not take its name on the bus";
}

std::string StatusNotifierTray::Call(const std::vector<std::string>& methodAndArguments)
{
    std::vector<std::string> argv = {"dbus-send",     "--session",
                                     "--print-reply", std::string("--dest=") + kHost,
                                     "/Test",         "org.kestrune.TestTray." + methodAndArguments.front()};
    // methodAndArguments must hold at least the method name; the rest are typed dbus-send
    // arguments such as int32:2.
    argv.insert(argv.end(), methodAndArguments.begin() + 1, methodAndArguments.end());
    int status = -1;
    const std::string reply = session_.Run(argv, &status, std::chrono::seconds(30));
    return status == 0 ? reply : std::string();
}

std::vector<std::string> StatusNotifierTray::Items()
{
    return Values(Call({"Items"}), "string");
}

bool StatusNotifierTray::Click(int count)
{
    // Items are counted before the click, and the single int32 reply must equal items times count.
    // For example, 3 items clicked twice must answer 6, and no items gives false.
    const std::size_t items = Items().size();
    const std::vector<std::string> answered = Values(Call({"Activate", "int32:" + std::to_string(count)}), "int32");
    return items > 0 && answered == std::vector<std::string>{std::to_string(items * std::size_t(count))};
}

}  // namespace kestrune_test
