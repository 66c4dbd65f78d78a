// The real program where its data meets an unfriendly world, in one shared X session, each
// case with a data folder of its own: a settings file that cannot be written (a link into a
// folder that is gone) costs no item change; a lock file left by another user or made
// read-only still keeps a second copy out; the start-up removes what killed saves left of its
// own files only, beside a link's target too, and logs each removal; on a file system without
// permissions or unnamed files (a stand-in preloaded into the program) the temporaries are
// private from the start and the saves go through.

#include "KestruneApp.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The shipped sample settings, without the update check (whose line in the log would come
// at its own time).
std::string SampleSettings()
{
    std::string text = Read(kRuntime + "Kestrune_sample.ini");
    const std::string check = "CheckBoxCheckUpdatesStart.Checked=\"True\"";
    const auto at = text.find(check);
    if (at != std::string::npos)
        text.replace(at, check.size(), "CheckBoxCheckUpdatesStart.Checked=\"False\"");
    return text;
}

// A portable copy in folder with the sample settings as its own.
Kestrune CopyWithSettings(XSession& session, const std::string& folder)
{
    Kestrune copy = PortableCopy(session, folder);
    std::ofstream(folder + "Kestrune.ini", std::ios::binary) << SampleSettings();
    return copy;
}

// A script that starts program through `prefix` (a command and its arguments, each a word
// without quotes), kept outside every data folder; its path. The program keeps the script's
// process id.
std::string Launcher(XSession& session, const std::string& name, const std::string& prefix, const std::string& program)
{
    const std::string path = session.Home().Path() + "launchers/" + name;
    fs::create_directories(session.Home().Path() + "launchers");
    std::ofstream(path) << "#!/bin/sh\nexec " << prefix << " \"" << program << "\" \"$@\"\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// The program as a plain user meets a file that is not theirs: run by root, it is started
// without the capabilities that let root open any file whatever its permissions.
std::string AsPlainUser(XSession& session, const std::string& name, const std::string& program)
{
    if (::geteuid() != 0)
        return program;
    return Launcher(
        session, name,
        "setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search --", program);
}

// The line of the bar named `name` in what the Edit menu's copy puts on the clipboard,
// once it differs from `other` ("" when it did not come in time).
std::string BarLineOnTheClipboard(Kestrune& app, const std::string& name, const std::string& other)
{
    std::string line;
    XSession::WaitUntil(
        [&] {
            app.session.Run({"xdotool", "windowactivate", "--sync", app.WindowId()}, nullptr, 3s);
            app.session.Run({"xdotool", "key", "--window", app.WindowId(), "Escape", "Escape", "alt+e", "c"});
            std::istringstream clip(app.session.Run({"xclip", "-o", "-selection", "clipboard"}, nullptr, 3s));
            for (std::string each; std::getline(clip, each, '\n');)
                if (each.rfind(name + ": ", 0) == 0)
                    line = each;
            return !line.empty() && line != other;
        },
        30s);
    return line == other ? std::string() : line;
}

std::vector<std::string> TemporariesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : FolderNames(folder))
        if (Contains(name, ".tmp-"))
            found.push_back(name);
    return found;
}

class KestruneDataSafetyE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session_ = std::make_unique<XSession>(); }
    static void TearDownTestSuite() { session_.reset(); }
    void SetUp() override { REQUIRE_SESSION(*session_); }

    XSession& Session() { return *session_; }
    std::string Folder(const std::string& name) { return session_->Home().Path() + name + "/"; }

    static std::unique_ptr<XSession> session_;
};

std::unique_ptr<XSession> KestruneDataSafetyE2E::session_;

}  // namespace

// The settings file a link into a folder that is gone by the time of the save: a manual bar
// clicked a moment before the session ends keeps its new value, and the failed settings save
// is logged.
TEST_F(KestruneDataSafetyE2E, ASettingsFileThatCannotBeWrittenCostsNoItemChange)
{
    const std::string folder = Folder("linked");
    Kestrune app = CopyWithSettings(Session(), folder);
    ASSERT_TRUE(app.StartSettled());
    const std::string before = BarLineOnTheClipboard(app, "Books read this year", "");
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(Contains(Read(folder + "Kestrune.itemxml"), "<ManualCur>9</ManualCur>"));

    fs::remove(folder + "Kestrune.ini");
    fs::create_symlink(folder + "gone/Kestrune.ini", folder + "Kestrune.ini");
    // "Books read this year", the fourth bar of the sample: its gauge fills the right part of
    // the row below the menu.
    int rect[4] = {};
    ASSERT_TRUE(ClientRect(Session(), app.WindowId(), rect));
    Session().Run(
        {"xdotool", "mousemove", "--window", app.WindowId(), std::to_string(rect[2] - 40), "126", "click", "1"});
    EXPECT_FALSE(BarLineOnTheClipboard(app, "Books read this year", before).empty());
    // Well before the save five seconds after the click.
    Session().Signal(app.pid, SIGTERM);
    EXPECT_EQ(Session().Wait(app.pid, 20s), 0);

    const std::string items = Read(folder + "Kestrune.itemxml");
    EXPECT_TRUE(WholeItems(items));
    EXPECT_FALSE(Contains(items, "<ManualCur>9</ManualCur>")) << items;
    EXPECT_TRUE(fs::is_symlink(folder + "Kestrune.ini"));
    EXPECT_FALSE(fs::exists(folder + "gone"));
    const std::string log = Read(folder + "OperationsLog.txt");
    EXPECT_TRUE(Contains(log, "ERROR: settings could not be saved (" + folder +
                                  "Kestrune.ini): it is a symbolic link to a file that does not exist\r\n"))
        << log;
    EXPECT_FALSE(Contains(log, "ERROR: items could not be saved")) << log;
}

// A lock file a copy killed long ago left behind, which this user may only read: made
// read-only, or another user's (a start under sudo leaves root's). The first copy still holds
// the folder, a second start hands over to it and writes nothing, and the first one's end
// takes the left-over file away.
TEST_F(KestruneDataSafetyE2E, ALeftOverLockThisUserMayOnlyReadStillKeepsASecondCopyOut)
{
    const struct {
        const char* name;
        bool anotherUser;
        fs::perms mode;
    } rows[] = {
        {"own-0444", false, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
        {"another-users-0644", true,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
    };
    // The installed copy, whose data folder holds only its own files to compare.
    Kestrune app{Session()};
    const std::string folder = app.DataFolder(), lock = folder + "Kestrune.lock";
    fs::create_directories(folder);
    std::ofstream(folder + "Kestrune.ini", std::ios::binary) << SampleSettings();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.anotherUser && ::geteuid() != 0)
            continue;  // giving a file another owner needs root
        std::ofstream(lock) << "";
        if (row.anotherUser) {
            ASSERT_EQ(::chown(lock.c_str(), 54321, 54321), 0);
        }
        fs::permissions(lock, row.mode);
        app.executable = AsPlainUser(Session(), row.name, kRuntime + "kestrune");

        ASSERT_TRUE(app.Start());
        const auto held = FolderSnapshot(folder);
        int status = -1;
        const std::string output =
            Session().Run({"sh", "-c", "exec \"$0\" 2>&1", app.executable}, &status, std::chrono::seconds(20));
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(Contains(output, "Kestrune already runs on the data folder " + folder)) << output;
        EXPECT_EQ(FolderSnapshot(folder), held);
        EXPECT_EQ(app.Exit(), 0);
        EXPECT_FALSE(fs::exists(lock));
        EXPECT_TRUE(WholeSettings(Read(folder + "Kestrune.ini")));
    }
}

// What saves killed midway left (temporaries named after the program's own files, in its
// folder, its Settings folder and beside the target of its settings file, a link) goes at the
// next start, each removal logged; the user's own files that only look like temporaries stay,
// wherever they are.
TEST_F(KestruneDataSafetyE2E, TheStartRemovesOnlyWhatItsOwnSavesLeft)
{
    const std::string folder = Folder("cleaned"), elsewhere = Folder("synced");
    Kestrune app = CopyWithSettings(Session(), folder);
    fs::create_directories(folder + "Settings");
    fs::create_directories(elsewhere);
    fs::rename(folder + "Kestrune.ini", elsewhere + "Kestrune-home.ini");
    fs::create_symlink(elsewhere + "Kestrune-home.ini", folder + "Kestrune.ini");
    const std::vector<std::string> theUsers = {"thesis.tmp-draft2", "budget.xlsx.tmp-2024Q1", "photo.tmp-backup"};
    for (const std::string& place : {folder, folder + "Settings/", elsewhere})
        for (const std::string& name : theUsers)
            std::ofstream(place + name) << "the user's";
    const std::vector<std::string> leftovers = {
        folder + "Kestrune.itemxml.tmp-a1B2c3",      folder + "Kestrune.itemxml.bak.tmp-000000",
        folder + "OperationsLog.txt.tmp-Zz9Yy8",     folder + "Settings/Mine.ini.tmp-xyz789",
        folder + "Settings/Mine.itemxml.tmp-QQQQQQ", elsewhere + "Kestrune-home.ini.tmp-k1l2m3"};
    for (const std::string& path : leftovers)
        std::ofstream(path) << "half a save";

    ASSERT_TRUE(app.Start());
    for (const std::string& path : leftovers)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const std::string& place : {folder, folder + "Settings/", elsewhere})
        for (const std::string& name : theUsers)
            EXPECT_EQ(Read(place + name), "the user's") << place + name;
    const std::string log = Read(folder + "OperationsLog.txt");
    for (const std::string& path : leftovers)
        EXPECT_TRUE(Contains(log, "] Removed " + path + ", a temporary file that a save cut off left behind\r\n"))
            << path << "\n"
            << log;
    EXPECT_EQ(app.Exit(), 0);
    EXPECT_TRUE(fs::is_symlink(folder + "Kestrune.ini"));
    EXPECT_TRUE(WholeSettings(Read(elsewhere + "Kestrune-home.ini")));
}

// A file system without permissions or unnamed files (FAT through FUSE, say, on a USB stick
// with a portable copy): every temporary is made readable by its owner alone, and neither the
// sample copied at the first start nor the saves at exit fail for permissions that cannot be
// set.
TEST_F(KestruneDataSafetyE2E, WithoutPermissionsOrUnnamedFilesTemporariesArePrivateAndSavesGoThrough)
{
    const std::string folder = Folder("fat");
    Kestrune app = CopyWithSettings(Session(), folder);
    fs::permissions(folder + "Kestrune.ini",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const std::string created = Session().Home().Path() + "created.txt";
    std::string sanitizer = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    // The stand-in comes before the sanitizer's runtime, which would otherwise refuse to run.
    sanitizer += std::string(sanitizer.empty() ? "" : ":") + "verify_asan_link_order=0";
    app.executable = Launcher(
        Session(), "fat",
        "env LD_PRELOAD=" KESTRUNE_TEST_NOMODES " KESTRUNE_TEST_CREATED=" + created + " ASAN_OPTIONS=" + sanitizer,
        app.executable);
    const auto inode = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(fs::exists(folder + "Kestrune.itemxml"));
    const ino_t settings = inode(folder + "Kestrune.ini"), items = inode(folder + "Kestrune.itemxml");
    EXPECT_EQ(app.Exit(), 0);

    EXPECT_NE(inode(folder + "Kestrune.ini"), settings);
    EXPECT_NE(inode(folder + "Kestrune.itemxml"), items);
    EXPECT_TRUE(WholeSettings(Read(folder + "Kestrune.ini")));
    EXPECT_TRUE(WholeItems(Read(folder + "Kestrune.itemxml")));
    EXPECT_TRUE(TemporariesIn(folder).empty());
    const std::string log = Read(folder + "OperationsLog.txt");
    EXPECT_FALSE(Contains(log, "could not be saved")) << log;

    // The sample's copy, the settings, the items and the item file's backup at least; each
    // made for its owner alone.
    std::istringstream lines(Read(created));
    int temporaries = 0;
    for (std::string line; std::getline(lines, line);) {
        ++temporaries;
        EXPECT_EQ(line.substr(0, 5), "0600 ") << line;
    }
    EXPECT_GE(temporaries, 3);
}
