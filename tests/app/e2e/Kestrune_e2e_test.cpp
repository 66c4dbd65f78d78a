// The real program under a private X server with a window manager: first run, window
// state, clipboard, the exit message, the session end, killed saves, restarts, an end
// alarm, and the installed copy.

#include "KestruneApp.h"
#include "SoundServer.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

// The settings file the program finds at its next start.
void WriteSettings(const Kestrune& app, const std::string& text)
{
    std::filesystem::create_directories(app.DataFolder());
    std::ofstream(app.DataFolder() + "Kestrune.ini", std::ios::binary) << text;
}

constexpr const char* kCloseToTraySettings =
    "[OptionsForm.rsPropSaver]\r\nCheckBoxCloseToTray.Checked=\"True\"\r\n\r\n";

}  // namespace

TEST(KestruneE2E, FirstRunShowsTheSampleBarsOnTopOffTheTaskBarAndTheExitMessageSavesAndEnds)
{
    XSession session;
    REQUIRE_SESSION(session);
    Kestrune app{session};
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(std::filesystem::exists(app.DataFolder() + "Kestrune.ini"));
    EXPECT_TRUE(std::filesystem::exists(app.DataFolder() + "Kestrune.itemxml"));
    EXPECT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    // Sounds and downloads come from modules loaded on first use: a start maps neither
    // their libraries nor what those bring along.
    const std::string maps = Read("/proc/" + std::to_string(app.pid) + "/maps");
    for (const char* library :
         {"libkestrune_sound", "libQt6Multimedia", "libkestrune_curl", "libcurl", "libQt6Network"})
        EXPECT_FALSE(Contains(maps, library)) << library;
    EXPECT_TRUE(XSession::WaitUntil([&] { return Contains(app.NetState(), "_NET_WM_STATE_ABOVE"); }, 10s))
        << app.NetState();
    EXPECT_TRUE(Contains(app.NetState(), "_NET_WM_STATE_SKIP_TASKBAR")) << app.NetState();
    // Motif hints: functions and decorations given, neither with maximise (0x10, 0x40).
    const std::string motif = session.Run({"xprop", "-id", app.WindowId(), "_MOTIF_WM_HINTS"});
    unsigned hints[3] = {};
    EXPECT_EQ(std::sscanf(motif.c_str() + std::min(motif.find('='), motif.size()), "= %x, %x, %x", &hints[0], &hints[1],
                          &hints[2]),
              3)
        << motif;
    EXPECT_EQ(hints[0] & 3u, 3u) << motif;
    EXPECT_EQ(hints[1] & 0x10u, 0u) << motif;
    EXPECT_EQ(hints[2] & 0x40u, 0u) << motif;

    // The Edit menu's copy puts one line per bar on the clipboard.
    std::string clip;
    XSession::WaitUntil(
        [&] {
            // The key press is repeated until the window has the focus and the menu opened.
            session.Run({"xdotool", "windowactivate", "--sync", app.WindowId()}, nullptr, 3s);
            session.Run({"xdotool", "key", "--window", app.WindowId(), "Escape", "Escape", "alt+e", "c"});
            clip = session.Run({"xclip", "-o", "-selection", "clipboard"}, nullptr, 3s);
            return Contains(clip, "Project Aurora launch: ");
        },
        30s);
    EXPECT_TRUE(Contains(clip, "Project Aurora launch: ")) << clip;
    EXPECT_TRUE(Contains(clip, "\r\nWork week: ")) << clip;

    session.Screenshot(TestOutputDir() + "kestrune_floating_window.png");
    EXPECT_EQ(QImage(QString::fromStdString(TestOutputDir() + "kestrune_floating_window.png")).width(), 1920);

    // wParam 98 with another lParam changes nothing.
    EXPECT_EQ(app.Send({"16", "98", "0"}), 0);
    EXPECT_EQ(session.Wait(app.pid, 300ms), -1);
    EXPECT_EQ(app.Exit(), 0);
    EXPECT_TRUE(WholeSettings(Read(app.DataFolder() + "Kestrune.ini")));
    EXPECT_TRUE(WholeItems(Read(app.DataFolder() + "Kestrune.itemxml")));
    const std::string log = Read(app.DataFolder() + "OperationsLog.txt");
    EXPECT_TRUE(Contains(log, "::: [ Starting Kestrune v.2.07.00 on ")) << log;
    EXPECT_TRUE(Contains(log, "::: [ Program ends on ")) << log;
    // The window's name is taken back once it is gone.
    EXPECT_EQ(app.WindowId(), "");
}

TEST(KestruneE2E, RestartsLeaveTheMainWindowSettingsUnchanged)
{
    XSession session;
    REQUIRE_SESSION(session);
    Kestrune app{session};
    const auto mainSection = [&] {
        const std::string text = Read(app.DataFolder() + "Kestrune.ini");
        return text.substr(0, text.find("[OptionsForm"));
    };
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    ASSERT_TRUE(app.Settled());
    ASSERT_EQ(app.Exit(), 0);
    const std::string first = mainSection();
    ASSERT_TRUE(Contains(first, "FloatLeft="));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
        ASSERT_TRUE(app.Settled());
        ASSERT_EQ(app.Exit(), 0);
        EXPECT_EQ(mainSection(), first);
    }
}

TEST(KestruneE2E, SigtermSavesLikeTheSessionEnd)
{
    XSession session;
    REQUIRE_SESSION(session);
    Kestrune app{session};
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    std::filesystem::remove(app.DataFolder() + "Kestrune.ini");
    session.Signal(app.pid, SIGTERM);
    EXPECT_EQ(session.Wait(app.pid, 20s), 0);
    EXPECT_TRUE(WholeSettings(Read(app.DataFolder() + "Kestrune.ini")));
    EXPECT_TRUE(Contains(Read(app.DataFolder() + "OperationsLog.txt"), "::: [ Program ends on "));
}

// With no notification area to hide in, "close to tray" must not lose the window: the
// close minimises it with an entry on the task bar, and the exit message still ends the
// program.
TEST(KestruneE2E, WithoutANotificationAreaCloseToTrayMinimisesToTheTaskBar)
{
    XSession session;
    REQUIRE_SESSION(session);
    ASSERT_FALSE(session.HasTray());
    Kestrune app{session};
    WriteSettings(app, kCloseToTraySettings);
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    const std::string id = app.WindowId();
    // A close that comes while the window manager and the program still settle the new
    // window can be undone by them: the close waits until the window is above others and
    // off the task bar as it starts, and its size has stopped changing.
    ASSERT_TRUE(XSession::WaitUntil(
        [&] {
            const std::string state = app.NetState();
            return Contains(state, "_NET_WM_STATE_ABOVE") && Contains(state, "_NET_WM_STATE_SKIP_TASKBAR");
        },
        10s))
        << app.NetState();
    ASSERT_TRUE(app.Settled());
    const auto iconic = [&] { return Contains(session.Run({"xprop", "-id", id, "WM_STATE"}), "Iconic"); };
    const auto onTheTaskBar = [&] {
        const std::string state = app.NetState();
        return iconic() && Contains(state, "_NET_WM_STATE_HIDDEN") && !Contains(state, "_NET_WM_STATE_SKIP_TASKBAR");
    };
    // The window manager's close (WM_DELETE_WINDOW).
    session.Run({"wmctrl", "-i", "-c", id});
    EXPECT_TRUE(XSession::WaitUntil(onTheTaskBar, 20s))
        << session.Run({"xprop", "-id", id, "WM_STATE"}) << app.NetState();
    // Minimised, not ended, and still the window senders find.
    EXPECT_EQ(session.Wait(app.pid, 0ms), -1);
    EXPECT_EQ(app.WindowId(), id);
    EXPECT_EQ(app.Exit(), 0);
    EXPECT_TRUE(WholeSettings(Read(app.DataFolder() + "Kestrune.ini")));
}

// Killed at any moment of its saves, the program leaves whole files behind.
TEST(KestruneE2E, KilledDuringSavesLeavesNoBrokenFile)
{
    XSession session;
    REQUIRE_SESSION(session);
    Kestrune app{session};
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(app.Start());
        // The exit message starts the saves; the kill lands at a different point each run.
        app.Send({"1024", "98", "99"});
        if (run % 4)
            XSession::WaitUntil([] { return false; }, std::chrono::milliseconds(run * 3));
        session.Signal(app.pid, SIGKILL);
        session.Wait(app.pid, 10s);
        EXPECT_TRUE(WholeSettings(Read(app.DataFolder() + "Kestrune.ini")));
        EXPECT_TRUE(WholeItems(Read(app.DataFolder() + "Kestrune.itemxml")));
        session.Run({"xprop", "-root", "-remove", "KESTRUNE_MAIN_WINDOW"});
    }
}

// The alarm of an item whose span ends shows the alert box and plays the item's sound,
// heard on a private sound server. The sound lies in a sub-folder of the shipped sounds
// and is named as the item dialog names it, with a backslash.
TEST(KestruneE2E, AnEndAlarmShowsTheAlertBoxAndPlaysTheItemsSound)
{
    XSession session;
    REQUIRE_SESSION(session);
    std::optional<SoundServer> sound;
    if (SoundServer::Available()) {
        sound.emplace(session);
        ASSERT_TRUE(sound->Ok()) << sound->Error();
        // Listening before the program starts: the alarm sounds once.
        ASSERT_TRUE(sound->StartRecording());
    }
    Kestrune app{session};
    std::filesystem::create_directories(app.DataFolder());
    // Days since 1899-12-30 in local time: the span started a minute ago and ends in 2 s.
    // It was already seen running, so the alarm comes even if the start-up takes longer.
    const QDateTime now = QDateTime::currentDateTime();
    const double today =
        double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
    {
        std::ofstream items(app.DataFolder() + "Kestrune.itemxml", std::ios::binary);
        items << "<?xml version=\"1.0\" ?>\n<Root>\n    <ProgressBarItem>\n"
              << "        <AlarmSoundfile>Bells\\Ring</AlarmSoundfile>\n        <AlertAtEnd>true</AlertAtEnd>\n"
              << "        <DateEnd>" << std::to_string(today + 2.0 / 86400) << "</DateEnd>\n"
              << "        <DateIsActive>true</DateIsActive>\n"
              << "        <DateStart>" << std::to_string(today - 60.0 / 86400) << "</DateStart>\n"
              << "        <Enabled>true</Enabled>\n        <Name>Tea</Name>\n        <ProgressType>1</ProgressType>\n"
              << "    </ProgressBarItem>\n</Root>\n";
    }
    ASSERT_TRUE(app.Start());
    const auto alertShown = [&] {
        const std::string ids = session.Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(app.pid)});
        std::istringstream lines(ids);
        for (std::string id; std::getline(lines, id);)
            if (Contains(session.Run({"xdotool", "getwindowgeometry", id}), "Geometry: 300x150"))
                return true;
        return false;
    };
    EXPECT_TRUE(XSession::WaitUntil(alertShown, 20s));
    session.Screenshot(TestOutputDir() + "kestrune_alert.png");
    if (sound) {
        // The sound is played when the box is shown; it reaches the recording shortly after.
        EXPECT_TRUE(XSession::WaitUntil([&] { return HoldsSound(sound->Recorded()); }, 20s))
            << sound->Recorded().size() << " bytes recorded, all quiet";
    }
    EXPECT_EQ(app.Exit(), 0);
    if (!sound)
        GTEST_SKIP() << "pulseaudio, parec or pactl is not installed: the alarm's sound was not checked";
}

TEST(KestruneE2E, TheInstalledCopyRunsAndItsDesktopEntryIsValid)
{
    XSession session;
    REQUIRE_SESSION(session);
    const std::string prefix = session.Home().Path() + "prefix";
    int status = -1;
    session.Run({"cmake", "--install", KESTRUNE_BINARY_DIR, "--prefix", prefix}, &status, 60s);
    ASSERT_EQ(status, 0);
    const std::string lib = prefix + "/lib/kestrune/";
    for (const char* file :
         {"kestrune", "kestrune-send", "libkestrune_sound.so", "libkestrune_curl.so", "Kestrune_sample.ini",
          "Kestrune_sample.itemxml", "Kestrune.html", "Themes/Classic.bartheme", "Sounds/Chime.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(std::filesystem::exists(lib + file));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(prefix + "/bin/kestrune"));
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/icons/hicolor/256x256/apps/kestrune.png"));
    const std::string desktop = prefix + "/share/applications/kestrune.desktop";
    session.Run({"desktop-file-validate", desktop}, &status);
    EXPECT_EQ(status, 0);

    Kestrune app{session};
    app.executable = prefix + "/bin/kestrune";
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    EXPECT_EQ(app.Exit(), 0);
    EXPECT_TRUE(WholeItems(Read(app.DataFolder() + "Kestrune.itemxml")));
}

TEST(KestruneE2E, AClickOnAManualBarIsSavedFiveSecondsAfterTheLastClick)
{
    XSession session;
    REQUIRE_SESSION(session);
    Kestrune app{session};
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    const std::string items = app.DataFolder() + "Kestrune.itemxml";
    const std::string before = Read(items);
    int rect[4] = {};
    ASSERT_TRUE(ClientRect(session, app.WindowId(), rect));
    // "Books read this year", the fourth bar of the sample: its gauge fills the right part
    // of the row below the menu.
    std::string clickedAt;
    std::chrono::steady_clock::time_point lastClick;
    for (int x : {rect[2] - 150, rect[2] - 40}) {
        session.Run({"xdotool", "mousemove", "--window", app.WindowId(), std::to_string(x), "126", "click", "1"});
        lastClick = std::chrono::steady_clock::now();
    }
    EXPECT_TRUE(XSession::WaitUntil([&] { return Read(items) != before; }, 20s));
    // Never before the 5 s have passed since the last click.
    EXPECT_GE(std::chrono::steady_clock::now() - lastClick, 4500ms);
    EXPECT_TRUE(WholeItems(Read(items)));
    EXPECT_EQ(app.Exit(), 0);
}

namespace {

// Double-clicks the icon until `done` holds: an icon not embedded yet does not take the
// clicks. One double-click is given 3 s to take effect before the next.
bool DoubleClickUntil(XSession& session, const std::string& icon, const std::function<bool()>& done)
{
    return XSession::WaitUntil(
        [&] {
            session.Run(
                {"xdotool", "mousemove", "--window", icon, "4", "4", "click", "--repeat", "2", "--delay", "60", "1"});
            return XSession::WaitUntil(done, 3s);
        },
        60s);
}

}  // namespace

TEST(KestruneE2E, TheTrayIconsDoubleClickBringsBackAWindowClosedToTheTray)
{
    XSession::Options options;
    options.tray = true;
    XSession session(options);
    REQUIRE_SESSION(session);
    if (!session.HasTray())
        GTEST_SKIP() << "no notification area came up";
    Kestrune app{session};
    WriteSettings(app, kCloseToTraySettings);
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    ASSERT_TRUE(XSession::WaitUntil([&] { return Contains(app.NetState(), "_NET_WM_STATE_ABOVE"); }, 10s));
    const std::string shown = app.WindowId();
    session.Run({"wmctrl", "-i", "-c", app.WindowId()});
    ASSERT_TRUE(XSession::WaitUntil([&] { return !app.Mapped(); }, 10s));

    const std::string icon = TrayIcon(session, app);
    ASSERT_FALSE(icon.empty());
    EXPECT_TRUE(DoubleClickUntil(session, icon, [&] { return app.Mapped(); }));
    // The same window comes back (senders still find it), above others and off the task bar.
    EXPECT_EQ(app.WindowId(), shown);
    EXPECT_TRUE(XSession::WaitUntil([&] { return Contains(app.NetState(), "_NET_WM_STATE_ABOVE"); }, 10s))
        << app.NetState();
    EXPECT_TRUE(Contains(app.NetState(), "_NET_WM_STATE_SKIP_TASKBAR")) << app.NetState();
    session.Screenshot(TestOutputDir() + "kestrune_tray_restore.png");
    EXPECT_EQ(app.Exit(), 0);
}

TEST(KestruneE2E, DockedAtTheTopItReservesItsThicknessAndTheExitGivesItBack)
{
    XSession session;
    REQUIRE_SESSION(session);
    ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session).size() == 4; }, 10s));
    const std::vector<long long> whole = WorkArea(session);
    Kestrune app{session};
    WriteSettings(app, "[MainForm.rsPropSaver]\r\nDockHeight=50\r\nLastPlace=1\r\nPlace=1\r\n\r\n");
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    // The space above the work area is the bar's thickness, taken from the top edge.
    EXPECT_TRUE(XSession::WaitUntil(
        [&] {
            const std::vector<long long> area = WorkArea(session);
            return area.size() == 4 && area[1] > 0 && area[1] < whole[3] / 2 && area[1] + area[3] == whole[3] &&
                   area[0] == whole[0] && area[2] == whole[2];
        },
        10s))
        << session.RootProperty("_NET_WORKAREA");
    EXPECT_EQ(app.Exit(), 0);
    EXPECT_TRUE(XSession::WaitUntil([&] { return WorkArea(session) == whole; }, 10s))
        << session.RootProperty("_NET_WORKAREA");
    EXPECT_TRUE(Contains(Read(app.DataFolder() + "Kestrune.ini"), "\r\nPlace=1\r\n"));
}

// Docked at the top of a 1,600-pixel screen with the docked defaults (all bars on one row), the
// sample's seven bars share one row: the bar is exactly as thick as with the first bar alone.
TEST(KestruneE2E, DockedAtTheTopOfA1600PixelScreenTheSampleBarsShareOneRow)
{
    XSession::Options options;
    options.width = 1600;
    options.height = 900;
    XSession session(options);
    REQUIRE_SESSION(session);
    Kestrune app{session};
    std::string settings = Read(kRuntime + "Kestrune_sample.ini");
    const std::string floating = "\r\nPlace=4\r\n";
    ASSERT_TRUE(Contains(settings, floating));
    settings.replace(settings.find(floating), floating.size(), "\r\nPlace=1\r\n");
    const std::string seven = Read(kRuntime + "Kestrune_sample.itemxml");
    std::string one = seven;
    const std::string enabled = "<Enabled>true</Enabled>";
    for (auto at = one.find(enabled, one.find(enabled) + 1); at != std::string::npos; at = one.find(enabled, at))
        one.replace(at, enabled.size(), "<Enabled>false</Enabled>");
    // The docked bar's rectangle once settled with these items.
    const auto docked = [&](const std::string& items, int rect[4]) {
        std::filesystem::remove_all(app.DataFolder());
        WriteSettings(app, settings);
        std::ofstream(app.DataFolder() + "Kestrune.itemxml", std::ios::binary) << items;
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(XSession::WaitUntil(
            [&] {
                return Cardinals(session.Run({"xprop", "-id", app.WindowId(), "_NET_WM_STRUT_PARTIAL"})).size() == 12;
            },
            10s));
        ASSERT_TRUE(app.Settled());
        ASSERT_TRUE(ClientRect(session, app.WindowId(), rect));
        session.Screenshot(TestOutputDir() + "kestrune_docked_one_row_" + std::to_string(rect[3]) + ".png");
        EXPECT_EQ(app.Exit(), 0);
    };
    int alone[4] = {}, all[4] = {};
    docked(one, alone);
    docked(seven, all);
    EXPECT_EQ(all[0], 0);
    EXPECT_EQ(all[1], 0);
    EXPECT_EQ(all[2], 1600);
    EXPECT_GT(alone[3], 0);
    EXPECT_EQ(all[3], alone[3]);
}

// Started docked, the window has never floated; pulled off its edge it floats at the size
// the settings file holds (the window's own rectangle, without the frame).
TEST(KestruneE2E, StartedDockedThePulledOffWindowHasTheSavedSize)
{
    XSession session;
    REQUIRE_SESSION(session);
    ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session).size() == 4; }, 10s));
    const std::vector<long long> whole = WorkArea(session);
    Kestrune app{session};
    WriteSettings(app,
                  "[MainForm.rsPropSaver]\r\nDockHeight=50\r\nFloatHeight=120\r\nFloatLeft=210\r\n"
                  "FloatTop=240\r\nFloatWidth=330\r\nLastPlace=1\r\nPlace=1\r\n\r\n");
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session) != whole; }, 10s));
    const std::string id = app.WindowId();
    const auto width = [&] {
        const std::string info = session.Run({"xwininfo", "-id", id});
        const auto at = info.find("Width:");
        return at == std::string::npos ? -1LL : std::atoll(info.c_str() + at + 6);
    };
    // Pulled off the top edge into the middle of the screen.
    session.Run({"xdotool", "mousemove", "500", "20"});
    session.Run({"xdotool", "mousedown", "1"});
    for (int y = 60; y <= 420; y += 60)
        session.Run({"xdotool", "mousemove", "500", std::to_string(y)});
    session.Run({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session) == whole; }, 10s))
        << session.RootProperty("_NET_WORKAREA");
    // The height follows the bars; the width is the saved one, to the pixel.
    EXPECT_TRUE(XSession::WaitUntil([&] { return width() == 330; }, 10s))
        << session.Run({"xwininfo", "-id", id}) << session.Run({"xprop", "-id", id, "_NET_FRAME_EXTENTS"});
    EXPECT_EQ(app.Exit(), 0);
    const std::string saved = Read(app.DataFolder() + "Kestrune.ini");
    EXPECT_TRUE(Contains(saved, "\r\nFloatWidth=330\r\n")) << saved;
}

TEST(KestruneE2E, DockedAndHiddenToTheTrayItComesBackDockedWithItsStates)
{
    XSession::Options options;
    options.tray = true;
    XSession session(options);
    REQUIRE_SESSION(session);
    if (!session.HasTray())
        GTEST_SKIP() << "no notification area came up";
    ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session).size() == 4; }, 10s));
    const std::vector<long long> whole = WorkArea(session);
    Kestrune app{session};
    // Docked at the top and, by default, not kept on top while docked: kept below instead.
    WriteSettings(app,
                  "[MainForm.rsPropSaver]\r\nDockHeight=50\r\nLastPlace=1\r\nPlace=1\r\n\r\n"
                  "[OptionsForm.rsPropSaver]\r\nCheckBoxCloseToTray.Checked=\"True\"\r\n\r\n");
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    const auto docked = [&] {
        const std::vector<long long> area = WorkArea(session);
        return area.size() == 4 && area[1] > 0 && area != whole &&
               Contains(session.Run({"xprop", "-id", app.WindowId(), "_NET_WM_WINDOW_TYPE"}), "_TYPE_DOCK") &&
               Contains(app.NetState(), "_NET_WM_STATE_BELOW");
    };
    ASSERT_TRUE(XSession::WaitUntil(docked, 10s)) << app.NetState() << session.RootProperty("_NET_WORKAREA");
    const std::string shown = app.WindowId();
    const std::string icon = TrayIcon(session, app);
    ASSERT_FALSE(icon.empty());

    // Hidden, it gives its space back; shown again, the same window takes it again, still a
    // dock kept below and off the task bar.
    ASSERT_TRUE(DoubleClickUntil(session, icon, [&] { return !app.Mapped(); }));
    EXPECT_TRUE(XSession::WaitUntil([&] { return WorkArea(session) == whole; }, 10s))
        << session.RootProperty("_NET_WORKAREA");
    ASSERT_TRUE(DoubleClickUntil(session, icon, [&] { return app.Mapped(); }));
    EXPECT_EQ(app.WindowId(), shown);
    EXPECT_TRUE(XSession::WaitUntil(docked, 10s)) << app.NetState() << session.RootProperty("_NET_WORKAREA");
    EXPECT_TRUE(Contains(app.NetState(), "_NET_WM_STATE_SKIP_TASKBAR")) << app.NetState();
    EXPECT_EQ(app.Exit(), 0);
}
