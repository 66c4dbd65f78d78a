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
#include <filesystem>
#include <string>

namespace {

using kestrune_test::FolderSnapshot;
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
    } rows[] = {
        {"missing folder", dir.File("missing/")},
        {"no files can be made", "/proc/"},
        {"the name is a folder", dir.File("asFolder/")},
        {"the name is a link", dir.File("asLink/")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TZtFolderLock lock;
        EXPECT_EQ(lock.TryHold(row.folder, kName), Result::Unavailable);
        EXPECT_FALSE(lock.IsHeld());
    }
    EXPECT_FALSE(fs::exists(dir.File("missing")));
    EXPECT_EQ(kestrune_test::ReadFile(dir.File("target")), "not to be touched");
}

}  // namespace
