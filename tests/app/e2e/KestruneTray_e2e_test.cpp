// The tray icon's clicks on both kinds of notification area, against the real program: an
// XEmbed tray (trayer), which passes the icon its own clicks and reports a double click, and a
// StatusNotifierItem tray (as KDE's and XFCE's), whose host only sends activations. A double
// click shows or hides the window in both, and exactly once: the window never flickers back;
// a single click does so where the tray has no double click.

#include "KestruneApp.h"
#include "StatusNotifierTray.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

// Map and unmap notices of one window, seen on a connection of the test's own.
class MapNotices {
public:
    MapNotices(const std::string& display, const std::string& windowId)
        : c_(xcb_connect(display.c_str(), nullptr)), window_(std::stoul(windowId, nullptr, 0))
    {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, window_, XCB_CW_EVENT_MASK, &mask);
        RoundTrip();
    }
    ~MapNotices() { xcb_disconnect(c_); }
    MapNotices(const MapNotices&) = delete;
    MapNotices& operator=(const MapNotices&) = delete;

    // Counts from here on.
    void Reset()
    {
        Read();
        maps = unmaps = 0;
    }
    // Takes in every notice the server sent up to now.
    void Read()
    {
        RoundTrip();
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window_)
                ++maps;
            if (type == XCB_UNMAP_NOTIFY && reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == window_)
                ++unmaps;
            std::free(event);
        }
    }

    int maps = 0;
    int unmaps = 0;

private:
    void RoundTrip() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_;
    xcb_window_t window_;
};

// After a click that shows or hides the window: it reaches that state and keeps it for a
// second, long past the double-click interval, with no notice of the opposite kind between.
void Toggled(Kestrune& app, MapNotices& notices, bool shown)
{
    EXPECT_TRUE(XSession::WaitUntil([&] { return app.Mapped() == shown; }, 10s))
        << (shown ? "not shown" : "not hidden");
    EXPECT_FALSE(XSession::WaitUntil([&] { return app.Mapped() != shown; }, 1s)) << "toggled back";
    notices.Read();
    EXPECT_EQ(shown ? notices.unmaps : notices.maps, 0) << (shown ? "hidden on the way" : "shown on the way");
    notices.Reset();
}

// Left as it is by a click: nothing changes for a second.
void Untouched(Kestrune& app, MapNotices& notices, bool shown)
{
    EXPECT_FALSE(XSession::WaitUntil([&] { return app.Mapped() != shown; }, 1s));
    notices.Read();
    EXPECT_EQ(notices.maps + notices.unmaps, 0);
}

void Click(XSession& session, const std::string& icon, int times)
{
    session.Run({"xdotool", "mousemove", "--window", icon, "4", "4", "click", "--repeat", std::to_string(times),
                 "--delay", "60", "1"});
}

}  // namespace

TEST(KestruneTrayE2E, InAnXEmbedTrayTheDoubleClickTogglesTheWindowOnceAndASingleClickNothing)
{
    XSession::Options options;
    options.tray = true;
    XSession session(options);
    REQUIRE_TRAY(session);
    Kestrune app{session};
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    const std::string icon = TrayIcon(session, app);
    ASSERT_FALSE(icon.empty());
    // The tray has placed the icon: it has stayed where it is for half a second.
    std::string last;
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(XSession::WaitUntil(
        [&] {
            const std::string now = session.Run({"xwininfo", "-id", icon});
            if (now != last || !Contains(now, "IsViewable")) {
                last = now;
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= 500ms;
        },
        10s));
    MapNotices notices(session.Display(), app.WindowId());

    // Each press of a double click comes as a click too: the window goes once, not back.
    Click(session, icon, 2);
    Toggled(app, notices, false);
    Click(session, icon, 1);
    Untouched(app, notices, false);
    Click(session, icon, 2);
    Toggled(app, notices, true);
    Click(session, icon, 1);
    Untouched(app, notices, true);
    EXPECT_EQ(app.Exit(), 0);
}

TEST(KestruneTrayE2E, InAStatusNotifierTrayAClickTogglesTheWindowAndADoubleClickOnce)
{
    XSession session;
    REQUIRE_SESSION(session);
    if (!StatusNotifierTray::Available())
        GTEST_SKIP() << "dbus-daemon or dbus-send is not installed";
    StatusNotifierTray tray(session, KESTRUNE_SNI_WATCHER);
    ASSERT_TRUE(tray.Ok()) << tray.Error();
    Kestrune app{session};
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    ASSERT_TRUE(XSession::WaitUntil([&] { return tray.Items().size() == 1; }, 10s)) << "no icon in the tray";
    MapNotices notices(session.Display(), app.WindowId());

    // Each activation is answered once the program has handled it.
    ASSERT_TRUE(tray.Click(1));
    Toggled(app, notices, false);
    ASSERT_TRUE(tray.Click(1));
    Toggled(app, notices, true);
    // A double click's activations, back to back: one toggle, both ways.
    ASSERT_TRUE(tray.Click(2));
    Toggled(app, notices, false);
    ASSERT_TRUE(tray.Click(2));
    Toggled(app, notices, true);
    EXPECT_EQ(app.Exit(), 0);
}
