// The real program with its data folder on a small tmpfs that fills up: its own item save
// at exit runs out of room, then a full disk stops the settings save. Every file stays
// byte for byte and each failure is said in a message box, the item save's also in the
// log (and only there when the session ends). Needs root to mount the tmpfs; skipped
// otherwise.

#include "KestruneApp.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

// A 512 KiB tmpfs mounted on a folder for the lifetime of the object.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder) : folder_(folder)
    {
        std::filesystem::create_directories(folder_);
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k,mode=0755") != 0)
            error_ = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (error_.empty())
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    const std::string& Error() const { return error_; }

    // Fills what is left with one file; false when that did not end in a full disk.
    bool Fill() const
    {
        std::ofstream filler(folder_ + "filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 1000 && filler; ++i)
            filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush();
        return !filler;
    }

private:
    std::string folder_;
    std::string error_;
};

std::map<std::string, std::string> Files(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_regular_file() ? Read(entry.path().string()) : "(folder)";
    return files;
}

std::set<std::string> VisibleWindows(Kestrune& app)
{
    std::istringstream lines(app.session.Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(app.pid)}));
    std::set<std::string> ids;
    for (std::string id; std::getline(lines, id);)
        ids.insert(id);
    return ids;
}

// Presses Return in the program's message box (a window of it that was not among
// `windows`) until the program ends; its exit status, or -1.
int CloseBoxAndWait(Kestrune& app, const std::set<std::string>& windows)
{
    std::string box;
    EXPECT_TRUE(XSession::WaitUntil(
        [&] {
            for (const std::string& id : VisibleWindows(app))
                if (!windows.count(id))
                    box = id;
            return !box.empty();
        },
        20s));
    int status = -1;
    XSession::WaitUntil(
        [&] {
            // One command, so that the key goes down and up through the same path: a key
            // sent to a window that closes on its press would otherwise stay down, and its
            // repeats would close the next program's boxes.
            app.session.Run({"xdotool", "windowactivate", "--sync", box, "key", "Return"}, nullptr, 3s);
            status = app.session.Wait(app.pid, 500ms);
            return status != -1;
        },
        20s);
    return status;
}

}  // namespace

TEST(KestruneFullDiskE2E, AFullDataFolderKeepsEveryFileAndEachFailedSaveSaysSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    XSession session;
    REQUIRE_SESSION(session);
    Kestrune app{session};
    SmallDisk disk(app.DataFolder());
    if (!disk.Error().empty())
        GTEST_SKIP() << "no tmpfs could be mounted: " << disk.Error();

    // An item file of 300 KB: the program's own save of it cannot find room for its new copy.
    const std::string items =
        "<?xml version=\"1.0\" ?>\r\n<Root>\r\n    <ProgressBarItem>\r\n        <Name>Big</Name>\r\n"
        "        <Notes>" +
        std::string(300000, 'n') +
        "</Notes>\r\n        <ProgressType>0</ProgressType>\r\n    </ProgressBarItem>\r\n</Root>\r\n";
    std::ofstream(app.DataFolder() + "Kestrune.itemxml", std::ios::binary) << items;
    // At exit that is said in a box and logged; at the session's end, with nobody to close
    // a box, it is logged and the program ends.
    const std::string failure =
        "ERROR: items could not be saved (" + app.DataFolder() + "Kestrune.itemxml): " + std::strerror(ENOSPC) + "\r\n";
    for (const bool sessionEnds : {false, true}) {
        SCOPED_TRACE(sessionEnds ? "session end" : "exit");
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
        if (sessionEnds) {
            session.Signal(app.pid, SIGTERM);
            EXPECT_EQ(session.Wait(app.pid, 20s), 0);
        } else {
            const std::set<std::string> shown = VisibleWindows(app);
            app.Send({"1024", "98", "99"});
            EXPECT_EQ(CloseBoxAndWait(app, shown), 0);
        }
        EXPECT_EQ(Read(app.DataFolder() + "Kestrune.itemxml"), items);
        const std::string log = Read(app.DataFolder() + "OperationsLog.txt");
        const size_t first = log.find(failure);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(failure, first + 1) != std::string::npos, sessionEnds) << log;
    }
    EXPECT_TRUE(WholeSettings(Read(app.DataFolder() + "Kestrune.ini")));
    EXPECT_EQ(Files(app.DataFolder()).size(), 4u) << "a temporary file was left";

    // Now nothing is left at all: the settings save fails and says so in a message box.
    ASSERT_TRUE(disk.Fill());
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    const std::map<std::string, std::string> before = Files(app.DataFolder());
    const std::set<std::string> windows = VisibleWindows(app);
    app.Send({"1024", "98", "99"});
    // The box closed, the program ends; the log may have had room for its end line.
    EXPECT_EQ(CloseBoxAndWait(app, windows), 0);
    std::map<std::string, std::string> after = Files(app.DataFolder());
    EXPECT_EQ(after["OperationsLog.txt"].rfind(before.at("OperationsLog.txt"), 0), 0u);
    after["OperationsLog.txt"] = before.at("OperationsLog.txt");
    // The folder's lock goes with the program.
    EXPECT_EQ(after.count("Kestrune.lock"), 0u);
    after["Kestrune.lock"] = before.at("Kestrune.lock");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(WholeSettings(after["Kestrune.ini"]));
}
