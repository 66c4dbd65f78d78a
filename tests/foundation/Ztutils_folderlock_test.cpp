// Holding a folder: one holder at a time, a second one changes nothing, a lock file left by
// a killed holder is taken over whatever it says, and a folder without a usable lock file
// is reported as such.

#include "Ztutils_folderlock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using kestrune_test::FolderSnapshot;
using kestrune_test::RunAsUser;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;
namespace fs = std::filesystem;
using Result = TZtFolderLock::Result;

constexpr const char* kName = "Kestrune.lock";

// A holder in another process, locking the file as the program does; killed, it leaves the
// file behind as a killed copy of the program would.
class OtherProcessHolder {
public:
    explicit OtherProcessHolder(const std::string& path)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const char* file = path.c_str();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only system calls between fork and exit.
            const int fd = ::open(file, O_RDWR | O_CREAT, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                ::_exit(1);
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        holds_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~OtherProcessHolder() { Kill(); }
    bool Holds() const { return holds_; }
    void Kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        holds_ = false;
    }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

TEST(FolderLock, OneHolderAtATimeAndASecondOneWritesNothing)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("Kestrune.ini"), "settings"));
    TZtFolderLock first;
    ASSERT_EQ(first.TryHold(dir.Path(), kName), Result::Held);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(first.Path(), dir.File(kName));
    const auto held = FolderSnapshot(dir.Path());

    // Another holder in this process, and one in another process.
    TZtFolderLock second;
    EXPECT_EQ(second.TryHold(dir.Path(), kName), Result::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    second.Release();
    EXPECT_EQ(FolderSnapshot(dir.Path()), held);
    TempDir otherDir;
    OtherProcessHolder other(otherDir.File(kName));
    ASSERT_TRUE(other.Holds());
    EXPECT_EQ(second.TryHold(otherDir.Path(), kName), Result::HeldElsewhere);

    // The holder's end removes its file and frees the folder.
    first.Release();
    EXPECT_FALSE(fs::exists(dir.File(kName)));
    EXPECT_EQ(second.TryHold(dir.Path(), kName), Result::Held);
    // A moved lock keeps holding; the one it came from holds nothing.
    TZtFolderLock moved = std::move(second);
    EXPECT_TRUE(moved.IsHeld());
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(first.TryHold(dir.Path(), kName), Result::HeldElsewhere);
}

// Whatever a lock file left behind says (a process id that is alive again, under the same
// program name, another host), only a live lock on it counts.
TEST(FolderLock, ALockFileLeftByAKilledHolderIsTakenOver)
{
    TempDir dir;
    OtherProcessHolder killed(dir.File(kName));
    ASSERT_TRUE(killed.Holds());
    TZtFolderLock lock;
    EXPECT_EQ(lock.TryHold(dir.Path(), kName), Result::HeldElsewhere);
    killed.Kill();
    ASSERT_TRUE(fs::exists(dir.File(kName)));
    EXPECT_EQ(lock.TryHold(dir.Path(), kName), Result::Held);
    lock.Release();

    const std::string pid = std::to_string(::getpid());
    const struct {
        const char* name;
        std::string content;
    } leftovers[] = {
        {"empty", ""},
        {"this live process, same host", pid + "\nkestrune\n" + "localhost\n"},
        {"another host", pid + "\nkestrune\nelsewhere.example\n"},
        {"binary bytes", std::string("\x00\xff\n\x01", 4)},
    };
    for (const auto& leftover : leftovers) {
        SCOPED_TRACE(leftover.name);
        ASSERT_TRUE(WriteFile(dir.File(kName), leftover.content));
        EXPECT_EQ(lock.TryHold(dir.Path(), kName), Result::Held);
        lock.Release();
        EXPECT_FALSE(fs::exists(dir.File(kName)));
    }
}

// A lock file removed and made anew by someone else under a holder: the new file is the
// other holder's, and the first one's end leaves it in place.
TEST(FolderLock, TheEndOfAHolderRemovesOnlyItsOwnFile)
{
    TempDir dir;
    TZtFolderLock first;
    ASSERT_EQ(first.TryHold(dir.Path(), kName), Result::Held);
    ASSERT_TRUE(fs::remove(dir.File(kName)));
    TZtFolderLock second;
    ASSERT_EQ(second.TryHold(dir.Path(), kName), Result::Held);
    first.Release();
    EXPECT_TRUE(fs::exists(dir.File(kName)));
    TZtFolderLock third;
    EXPECT_EQ(third.TryHold(dir.Path(), kName), Result::HeldElsewhere);
}

// A lock file left behind that this user may only read (one made read-only, or another
// user's: a start under sudo leaves root's) holds the folder all the same, since flock needs
// no write access: against a holder of the same file in another process, and the holder's
// end removes it. One the user cannot even read leaves the folder Unavailable, saying why.
TEST(FolderLock, ALockFileThisUserMayOnlyReadStillHoldsTheFolder)
{
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 54321 : ::geteuid();
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string folder = dir.File("data/");
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string path = folder + kName;
    const struct {
        const char* name;
        uid_t owner;
        mode_t mode;
        std::string outcome;
    } rows[] = {
        {"the user's own, read-only", user, 0444, "held, then held elsewhere; removed at the end"},
        {"another user's, readable", 0, 0644, "held, then held elsewhere; removed at the end"},
        {"another user's, unreadable", 0, 0600, "unavailable: Permission denied"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.owner != user && !root)
            continue;  // another user's file, and acting as another user, need root
        ASSERT_TRUE(WriteFile(path, ""));
        ASSERT_EQ(::chown(path.c_str(), row.owner, row.owner), 0);
        ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
        const auto attempt = [&] {
            TZtFolderLock lock;
            if (lock.TryHold(folder, kName) != Result::Held)
                return "unavailable: " + lock.Problem();
            TZtFolderLock second;
            std::string outcome =
                second.TryHold(folder, kName) == Result::HeldElsewhere ? "held, then held elsewhere" : "held twice";
            lock.Release();
            return outcome + (fs::exists(path) ? "; left at the end" : "; removed at the end");
        };
        const std::optional<std::string> outcome = root ? RunAsUser(user, {user}, attempt) : attempt();
        ASSERT_TRUE(outcome) << "the child could not run as the user";
        EXPECT_EQ(*outcome, row.outcome);
        fs::remove(path);
    }

    // A copy that opened another user's lock file may be running (as root, say): a user's
    // start finds the folder held.
    if (!root)
        return;
    OtherProcessHolder other(path);
    ASSERT_TRUE(other.Holds());
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const auto elsewhere = RunAsUser(user, {user}, [&] {
        TZtFolderLock lock;
        return std::string(lock.TryHold(folder, kName) == Result::HeldElsewhere ? "held elsewhere" : "not held");
    });
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(*elsewhere, "held elsewhere");
}

TEST(FolderLock, WithoutAUsableLockFileTheFolderIsUnavailable)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("target"), "not to be touched"));
    fs::create_directories(dir.File("asFolder/") + kName);
    fs::create_directories(dir.File("asLink"));
    fs::create_symlink(dir.File("target"), dir.File("asLink/") + kName);
    const struct {
        const char* name;
        std::string folder;
        std::string problem;  // empty: the system's reason, whatever it is
    } rows[] = {
        {"missing folder", dir.File("missing/"), std::strerror(ENOENT)},
        {"no files can be made", "/proc/", ""},
        {"the name is a folder", dir.File("asFolder/"), "it is a folder, not a file"},
        {"the name is a link", dir.File("asLink/"), "it is a symbolic link"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TZtFolderLock lock;
        EXPECT_EQ(lock.TryHold(row.folder, kName), Result::Unavailable);
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_FALSE(lock.Problem().empty());
        if (!row.problem.empty()) {
            EXPECT_EQ(lock.Problem(), row.problem);
        }
    }
    EXPECT_FALSE(fs::exists(dir.File("missing")));
    EXPECT_EQ(kestrune_test::ReadFile(dir.File("target")), "not to be touched");
}

}  // namespace
