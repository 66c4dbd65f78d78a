// One copy per data folder, with the real program: a second start on the folder of a running
// copy brings that copy's window out of the tray and ends with status 0, having written
// nothing; a portable copy with its own folder runs beside it; a folder fallen back to is
// claimed as any other; the lock of a killed copy is taken over by the next start.

#include "FallbackDataFolder.h"
#include "KestruneApp.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

// Hides to the tray on close; no update check, whose line in the log would come at its own time.
constexpr const char* kQuietCloseToTraySettings =
    "[OptionsForm.rsPropSaver]\r\nCheckBoxCheckUpdatesStart.Checked=\"False\"\r\n"
    "CheckBoxCloseToTray.Checked=\"True\"\r\n\r\n";

void WriteSettings(const Kestrune& app)
{
    std::filesystem::create_directories(app.DataFolder());
    std::ofstream(app.DataFolder() + "Kestrune.ini", std::ios::binary) << kQuietCloseToTraySettings;
}

bool Viewable(XSession& session, const std::string& id)
{
    return !id.empty() && Contains(session.Run({"xwininfo", "-id", id}), "IsViewable");
}

// Closes the window to the tray; false when it is still mapped after a while.
bool CloseToTray(XSession& session, const std::string& id)
{
    session.Run({"wmctrl", "-i", "-c", id});
    return XSession::WaitUntil([&] { return !Viewable(session, id); }, 10s);
}

// Starts the copy's executable once more, with `setup` run by the shell first, and waits for
// it to end: its exit status and what it printed (standard error included).
std::pair<int, std::string> StartAgain(XSession& session, const Kestrune& app, const std::string& setup = "")
{
    int status = -1;
    const std::string output =
        session.Run({"sh", "-c", setup + " exec \"$0\" 2>&1", app.executable}, &status, std::chrono::seconds(20));
    return {status, output};
}

// A session with a notification area to hide in.
XSession::Options WithTray()
{
    XSession::Options options;
    options.tray = true;
    return options;
}

}  // namespace

TEST(KestruneOneCopyE2E, ASecondStartOnTheSameFolderBringsTheWindowOutOfTheTrayAndWritesNothing)
{
    XSession session(WithTray());
    REQUIRE_SESSION(session);
    if (!session.HasTray())
        GTEST_SKIP() << "no notification area came up";
    Kestrune app{session};
    WriteSettings(app);
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    ASSERT_TRUE(XSession::WaitUntil([&] { return Contains(app.NetState(), "_NET_WM_STATE_ABOVE"); }, 10s));
    const std::string shown = app.WindowId();
    EXPECT_EQ(app.FolderWindowId(), shown);
    EXPECT_TRUE(std::filesystem::exists(app.DataFolder() + "Kestrune.lock"));
    ASSERT_TRUE(CloseToTray(session, shown));
    const auto before = FolderSnapshot(app.DataFolder());
    const std::string runs = "Kestrune already runs on the data folder " + app.DataFolder();

    // Without a display the window cannot be reached: the start still ends at once, quietly.
    auto [status, output] = StartAgain(session, app, "unset DISPLAY;");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, runs + "; there is no X display to bring its window forward on.\n");
    EXPECT_EQ(FolderSnapshot(app.DataFolder()), before);
    EXPECT_FALSE(Viewable(session, shown));

    // With the display: the same window comes out of the tray, above others, off the task bar.
    std::tie(status, output) = StartAgain(session, app);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, runs + ": its window is brought forward.\n");
    EXPECT_TRUE(XSession::WaitUntil([&] { return Viewable(session, shown); }, 10s));
    EXPECT_EQ(app.WindowId(), shown);
    EXPECT_TRUE(XSession::WaitUntil([&] { return Contains(app.NetState(), "_NET_WM_STATE_ABOVE"); }, 10s))
        << app.NetState();
    EXPECT_TRUE(Contains(app.NetState(), "_NET_WM_STATE_SKIP_TASKBAR")) << app.NetState();
    EXPECT_EQ(FolderSnapshot(app.DataFolder()), before);

    // A window that cannot be found (its name taken off the root window): the same end.
    session.Run({"xprop", "-root", "-remove",
                 "KESTRUNE_MAIN_WINDOW:" + std::filesystem::canonical(app.DataFolder()).string() + "/"});
    std::tie(status, output) = StartAgain(session, app);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, runs + "; its window was not found on this display.\n");
    EXPECT_EQ(FolderSnapshot(app.DataFolder()), before);

    EXPECT_EQ(app.Exit(), 0);
    EXPECT_FALSE(std::filesystem::exists(app.DataFolder() + "Kestrune.lock"));
    EXPECT_TRUE(WholeSettings(Read(app.DataFolder() + "Kestrune.ini")));
}

// Two copies on one display, each on its own data folder: each second start reaches the
// copy of its own folder, whichever copy was started last.
TEST(KestruneOneCopyE2E, APortableCopyRunsBesideAndEachSecondStartReachesItsOwnCopy)
{
    XSession session(WithTray());
    REQUIRE_SESSION(session);
    if (!session.HasTray())
        GTEST_SKIP() << "no notification area came up";
    Kestrune installed{session};
    WriteSettings(installed);
    ASSERT_TRUE(installed.Start());

    // The portable copy: the program beside its samples and themes, and ConfigDir.ini.
    namespace fs = std::filesystem;
    const std::string folder = session.Home().Path() + "portable/";
    Kestrune portable = PortableCopy(session, folder);
    WriteSettings(portable);
    ASSERT_TRUE(portable.Start());

    const std::string installedWindow = installed.FolderWindowId();
    const std::string portableWindow = portable.FolderWindowId();
    EXPECT_NE(installedWindow, portableWindow);
    EXPECT_EQ(portable.WindowId(), portableWindow);
    EXPECT_TRUE(fs::exists(folder + "Kestrune.lock"));
    EXPECT_TRUE(fs::exists(folder + "OperationsLog.txt"));
    ASSERT_TRUE(XSession::WaitUntil([&] { return Viewable(session, installedWindow); }, 10s));
    ASSERT_TRUE(XSession::WaitUntil([&] { return Viewable(session, portableWindow); }, 10s));
    ASSERT_TRUE(CloseToTray(session, installedWindow));
    ASSERT_TRUE(CloseToTray(session, portableWindow));

    EXPECT_EQ(StartAgain(session, portable).first, 0);
    EXPECT_TRUE(XSession::WaitUntil([&] { return Viewable(session, portableWindow); }, 10s));
    EXPECT_FALSE(Viewable(session, installedWindow));
    EXPECT_EQ(StartAgain(session, installed).first, 0);
    EXPECT_TRUE(XSession::WaitUntil([&] { return Viewable(session, installedWindow); }, 10s));

    // Both end as a session end ends them; each frees its own folder.
    session.Signal(portable.pid, SIGTERM);
    EXPECT_EQ(session.Wait(portable.pid, 20s), 0);
    EXPECT_FALSE(fs::exists(folder + "Kestrune.lock"));
    EXPECT_TRUE(fs::exists(installed.DataFolder() + "Kestrune.lock"));
    session.Signal(installed.pid, SIGTERM);
    EXPECT_EQ(session.Wait(installed.pid, 20s), 0);
    EXPECT_FALSE(fs::exists(installed.DataFolder() + "Kestrune.lock"));
}

TEST(KestruneOneCopyE2E, TheLockOfAKilledCopyIsTakenOverByTheNextStart)
{
    XSession session;
    REQUIRE_SESSION(session);
    Kestrune app{session};
    ASSERT_TRUE(app.Start());
    const std::string killed = app.FolderWindowId();
    session.Signal(app.pid, SIGKILL);
    session.Wait(app.pid, 10s);
    ASSERT_TRUE(std::filesystem::exists(app.DataFolder() + "Kestrune.lock"));
    // The names the killed copy left on the root window still point at its window.
    EXPECT_EQ(app.FolderWindowId(), killed);
    session.Run({"xprop", "-root", "-remove", "KESTRUNE_MAIN_WINDOW"});

    // The next start runs (a hand-over to the killed copy would end it without a window) and
    // holds the folder: a start after it is handed over to it.
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(session.Wait(app.pid, 0ms), -1);
    const std::string log = Read(app.DataFolder() + "OperationsLog.txt");
    EXPECT_NE(log.find("::: [ Starting Kestrune"), log.rfind("::: [ Starting Kestrune")) << log;
    const auto [status, output] = StartAgain(session, app);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Contains(output, ": its window is brought forward.")) << output;
    EXPECT_EQ(app.Exit(), 0);
    EXPECT_FALSE(std::filesystem::exists(app.DataFolder() + "Kestrune.lock"));
}

// The data folder the rule falls back to (the documents default, when the program folder of
// a portable copy is read-only or ConfigDir.ini names a folder that cannot be written or
// made) is claimed as the first copy starts, whether it existed or the copy made it: a
// second start hands over, writing nothing.
TEST(KestruneOneCopyE2E, AFolderFallenBackToIsClaimedWhetherOrNotItExisted)
{
    XSession session;
    REQUIRE_SESSION(session);
    int copies = 0;
    for (const FallbackCase& row : FallbackCases()) {
        SCOPED_TRACE(row.name);
        const std::string folder = session.Home().Path() + "copy" + std::to_string(++copies) + "/";
        Kestrune app{session, ProgramCopyIn(folder, row.configDir)};
        std::optional<ReadOnlyFolder> readOnly;
        if (row.readOnlyProgramFolder && !readOnly.emplace(folder).Error().empty())
            GTEST_SKIP() << "the program folder cannot be made read-only: " << readOnly->Error();
        std::filesystem::remove_all(app.DataFolder());
        if (row.documentsPresent)
            std::filesystem::create_directories(app.DataFolder());

        ASSERT_TRUE(app.Start());
        EXPECT_TRUE(std::filesystem::exists(app.DataFolder() + "Kestrune.lock"));
        const auto before = FolderSnapshot(app.DataFolder());
        const auto [status, output] = StartAgain(session, app);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(Contains(output, "Kestrune already runs on the data folder " + app.DataFolder())) << output;
        EXPECT_EQ(FolderSnapshot(app.DataFolder()), before);
        EXPECT_EQ(app.Exit(), 0);
        EXPECT_FALSE(std::filesystem::exists(app.DataFolder() + "Kestrune.lock"));
    }
}
