// The one checked writer: whole replacement, permissions, a backup, every failed step
// keeping the old file byte for byte, symbolic links kept, unique temporaries, and
// appends that add a whole piece or nothing.

#include "Ztutils_filewrite.h"
#include "TestSupport.h"
#include "Ztutils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

using kestrune_test::FolderNames;
using kestrune_test::ReadFile;
using kestrune_test::RunWithFileSizeLimit;
using kestrune_test::ScopedWriteFault;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

namespace {

using Names = std::vector<std::string>;

struct stat StatusOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

mode_t ModeOf(const std::string& path)
{
    return StatusOf(path).st_mode;
}

ino_t InodeOf(const std::string& path)
{
    return StatusOf(path).st_ino;
}

std::string LinkText(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::read_symlink(path, ec).string();
}

// Three pieces of 40,000 bytes, so that the writer writes the temporary file in several
// writes and a failure can come after part of it is on disk.
bool ThreePieces(ZtWriteSink& sink)
{
    for (char c : {'x', 'y', 'z'})
        if (!sink.Write(std::string(40000, c)))
            return false;
    return true;
}

TEST(ZtReplaceFile, WritesTheWholeFileWithTheOldPermissionsAndLeavesNoTemporary)
{
    TempDir dir;
    const mode_t umask = ::umask(022);
    ::umask(umask);
    const std::string big(200000, 'b');
    const struct {
        const char* name;
        bool old;
        mode_t mode;
        std::string bytes;
    } cases[] = {
        {"new.ini", false, 0, "new contents"},
        {"private.ini", true, 0600, big},
        {"shared.ini", true, 0644, ""},
        {"readonly.ini", true, 0444, "still replaced: the folder is writable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        if (c.old) {
            ASSERT_TRUE(WriteFile(path, "old contents, longer than some of the new ones"));
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        }
        std::string error;
        ASSERT_TRUE(ZtReplaceFile(path, c.bytes, &error)) << error;
        EXPECT_EQ(ReadFile(path), c.bytes);
        EXPECT_EQ(ModeOf(path) & 07777, c.old ? c.mode : 0666 & ~umask);
    }
    EXPECT_EQ(FolderNames(dir.Path()), (Names{"new.ini", "private.ini", "readonly.ini", "shared.ini"}));
}

TEST(ZtReplaceFile, KeepsTheReplacedFileAsABackup)
{
    TempDir dir;
    const std::string path = dir.File("a.itemxml");
    ZtReplaceOptions backup;
    backup.keepBackup = true;
    ASSERT_TRUE(ZtReplaceFile(path, "first", nullptr, backup));
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));  // nothing to keep yet
    ASSERT_TRUE(ZtReplaceFile(path, "second", nullptr, backup));
    ASSERT_TRUE(ZtReplaceFile(path, "third", nullptr, backup));
    EXPECT_EQ(ReadFile(path), "third");
    EXPECT_EQ(ReadFile(path + ".bak"), "second");
    EXPECT_NE(InodeOf(path + ".bak"), InodeOf(path));

    // A backup that is a second name of the file itself (as a save that failed halfway
    // used to leave it) is replaced by the file's old contents, under a name of their own.
    std::filesystem::remove(path + ".bak");
    ASSERT_EQ(::link(path.c_str(), (path + ".bak").c_str()), 0);
    ASSERT_TRUE(ZtReplaceFile(path, "third again", nullptr, backup));
    EXPECT_EQ(ReadFile(path + ".bak"), "third");
    EXPECT_NE(InodeOf(path + ".bak"), InodeOf(path));

    // A backup that cannot be made does not stop the save.
    ScopedWriteFault fault([](ZtWriteStep step, const std::string&) { return step == ZtWriteStep::Backup ? EIO : 0; });
    ASSERT_TRUE(ZtReplaceFile(path, "fourth", nullptr, backup));
    EXPECT_EQ(ReadFile(path), "fourth");
    EXPECT_EQ(ReadFile(path + ".bak"), "third");
    EXPECT_EQ(FolderNames(dir.Path()), (Names{"a.itemxml", "a.itemxml.bak"}));
}

// Whatever step fails, the file and its older backup stay as they were byte for byte, the
// backup no second name of the file; no temporary file is left, and the reason is the
// system's. With a temporary that has no name until it is whole, and with a named one
// where the file system has no such files.
TEST(ZtReplaceFile, AFailedStepKeepsTheOldFileByteForByte)
{
    const struct {
        const char* name;
        ZtWriteStep step;
        int nth;  // the step's nth call fails
        int code;
    } cases[] = {
        {"temporary cannot be made", ZtWriteStep::Create, 1, ENOSPC},
        {"first write", ZtWriteStep::Write, 1, ENOSPC},
        {"a later write, part of the file written", ZtWriteStep::Write, 2, EFBIG},
        {"sync", ZtWriteStep::Sync, 1, EIO},
        {"close", ZtWriteStep::Close, 1, EDQUOT},
        {"rename", ZtWriteStep::Rename, 1, EXDEV},
    };
    for (const bool named : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (named ? ", named temporary" : ""));
            TempDir dir;
            const std::string path = dir.File("Kestrune.itemxml");
            const std::string old = "<Root>old</Root>\r\n";
            ASSERT_TRUE(WriteFile(path, old));
            ASSERT_TRUE(WriteFile(path + ".bak", "older backup"));
            int calls = 0;
            ScopedWriteFault fault([&](ZtWriteStep step, const std::string& file) {
                if (named && step == ZtWriteStep::Create && file.back() == '/')
                    return EOPNOTSUPP;
                return step == c.step && ++calls == c.nth ? c.code : 0;
            });
            ZtReplaceOptions backup;
            backup.keepBackup = true;
            std::string error;
            EXPECT_FALSE(ZtReplaceFileWith(path, ThreePieces, &error, backup));
            EXPECT_EQ(error, std::strerror(c.code));
            EXPECT_EQ(ReadFile(path), old);
            EXPECT_EQ(ReadFile(path + ".bak"), "older backup");
            EXPECT_NE(InodeOf(path + ".bak"), InodeOf(path));
            EXPECT_EQ(FolderNames(dir.Path()), (Names{"Kestrune.itemxml", "Kestrune.itemxml.bak"}));
        }
}

TEST(ZtReplaceFile, ContentsThatCannotBeMadeReplaceNothing)
{
    TempDir dir;
    const std::string path = dir.File("log.txt");
    ASSERT_TRUE(WriteFile(path, "old"));
    std::string error;
    EXPECT_FALSE(ZtReplaceFileWith(
        path, [](ZtWriteSink& sink) { return sink.Write("half") && false; }, &error));
    EXPECT_EQ(error, "the new contents could not be made");
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(FolderNames(dir.Path()), Names{"log.txt"});
    EXPECT_FALSE(ZtReplaceFile("", "x", &error));
}

// A file kept in another folder through a symbolic link: the link stays, its final target
// is replaced in the target's own folder with the target's permissions, and the backup
// is made beside the target. Loops, links to nothing and anything but a regular file
// fail with nothing replaced.
TEST(ZtReplaceFile, SymbolicLinksKeepTheirLinks)
{
    TempDir dir;
    const std::string data = dir.File("data/"), synced = dir.File("synced/");
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(synced);
    ASSERT_TRUE(WriteFile(synced + "Kestrune.ini", "old"));
    ASSERT_EQ(::chmod((synced + "Kestrune.ini").c_str(), 0640), 0);
    ASSERT_EQ(::mkfifo((synced + "fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link in data/, its text
        const char* error;                                       // "" when the save goes through
    } cases[] = {
        {"relative link", {{"Kestrune.ini", "../synced/Kestrune.ini"}}, ""},
        {"absolute link", {{"Kestrune.ini", synced + "Kestrune.ini"}}, ""},
        {"chain of links", {{"Kestrune.ini", "hop"}, {"hop", "../synced/Kestrune.ini"}}, ""},
        {"loop", {{"Kestrune.ini", "hop"}, {"hop", "Kestrune.ini"}}, "it is a symbolic link that loops"},
        {"link to itself", {{"Kestrune.ini", "Kestrune.ini"}}, "it is a symbolic link that loops"},
        {"dangling link",
         {{"Kestrune.ini", "../synced/gone.ini"}},
         "it is a symbolic link to a file that does not exist"},
        {"link into a missing folder",
         {{"Kestrune.ini", "../nowhere/Kestrune.ini"}},
         "it is a symbolic link to a file that does not exist"},
        {"link to a folder", {{"Kestrune.ini", "../synced"}}, "it is a folder, not a file"},
        {"link to a pipe", {{"Kestrune.ini", "../synced/fifo"}}, "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, text] : c.links)
            ASSERT_EQ(::symlink(text.c_str(), (data + name).c_str()), 0);
        const bool saves = std::string(c.error).empty();
        const Names before = FolderNames(synced);
        std::vector<std::string> created;
        ScopedWriteFault record([&](ZtWriteStep step, const std::string& path) {
            if (step == ZtWriteStep::Create)
                created.push_back(path);
            return 0;
        });
        ZtReplaceOptions backup;
        backup.keepBackup = true;
        std::string error;
        EXPECT_EQ(ZtReplaceFile(data + "Kestrune.ini", "new", &error, backup), saves);
        EXPECT_EQ(error, c.error);
        for (const auto& [name, text] : c.links)
            EXPECT_EQ(LinkText(data + name), text);
        EXPECT_EQ(FolderNames(data).size(), c.links.size());
        if (saves) {
            EXPECT_EQ(ReadFile(synced + "Kestrune.ini"), "new");
            EXPECT_EQ(ModeOf(synced + "Kestrune.ini") & 07777, 0640u);
            EXPECT_EQ(ReadFile(synced + "Kestrune.ini.bak"), "old");
            ASSERT_EQ(created.size(), 1u);
            EXPECT_EQ(created[0].rfind(synced, 0), 0u) << created[0];
            EXPECT_EQ(FolderNames(synced), (Names{"Kestrune.ini", "Kestrune.ini.bak", "fifo"}));
            ASSERT_TRUE(WriteFile(synced + "Kestrune.ini", "old"));
            std::filesystem::remove(synced + "Kestrune.ini.bak");
        } else {
            EXPECT_TRUE(created.empty());
            EXPECT_EQ(ReadFile(synced + "Kestrune.ini"), "old");
            EXPECT_EQ(FolderNames(synced), before);
        }
        for (const auto& link : c.links)
            std::filesystem::remove(data + link.first);
    }

    // Not through a link either: a folder or a pipe in the file's place is not replaced.
    EXPECT_FALSE(ZtReplaceFile(synced, "x"));
    std::string error;
    EXPECT_FALSE(ZtReplaceFile(synced + "fifo", "x", &error));
    EXPECT_EQ(error, "it is not a regular file");
    EXPECT_TRUE(S_ISFIFO(ModeOf(synced + "fifo")));
}

// A second writer saving the same file while the first is halfway (two copies of the
// program on one data folder): each writes its own temporary, so neither renames the
// other's half-written file into place, and both saves go through whole.
TEST(ZtReplaceFile, TwoWritersAtOnceNeverMixTheirTemporaries)
{
    TempDir dir;
    const std::string path = dir.File("Kestrune.itemxml");
    const std::string a(100000, 'a'), b(100000, 'b');
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporaries" : "temporaries without a name");
        bool inside = false;
        std::string seenByB;
        {
            ScopedWriteFault interleave([&](ZtWriteStep step, const std::string& file) {
                if (named && step == ZtWriteStep::Create && file.back() == '/')
                    return EOPNOTSUPP;
                // While the first writer is halfway, the second one saves from start to end.
                if (step == ZtWriteStep::Write && !inside) {
                    inside = true;
                    EXPECT_TRUE(ZtReplaceFile(path, b));
                    seenByB = ReadFile(path);
                }
                return 0;
            });
            EXPECT_TRUE(ZtReplaceFile(path, a));
        }
        EXPECT_EQ(seenByB, b);
        EXPECT_EQ(ReadFile(path), a);
        EXPECT_EQ(FolderNames(dir.Path()), Names{"Kestrune.itemxml"});
    }
}

// Where the file system has no files without a name, the temporary has its name from the
// start, and whoever opens it then keeps reading through what they opened: it is made for
// its owner alone (narrower where the new file's permissions are), and gets the
// permissions of the file it replaces, or of a new file, only after that.
TEST(ZtReplaceFile, ANamedTemporaryIsItsOwnersAloneFromItsFirstMoment)
{
    TempDir dir;
    const mode_t umask = ::umask(022);
    ::umask(umask);
    const struct {
        const char* name;
        bool old;
        mode_t mode;           // of the old file
        unsigned newFileMode;  // of a new one
        mode_t made;           // the temporary's as it is made
        mode_t kept;           // the file's after the save
    } cases[] = {
        {"new file", false, 0, 0666, 0600, 0666 & ~umask}, {"new file, its owner's alone", false, 0, 0400, 0400, 0400},
        {"shared file", true, 0644, 0666, 0600, 0644},     {"group file", true, 0660, 0666, 0600, 0660},
        {"read-only file", true, 0444, 0666, 0600, 0444},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("Kestrune.itemxml");
        std::filesystem::remove(path);
        if (c.old) {
            ASSERT_TRUE(WriteFile(path, "old"));
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        }
        std::string temporary;
        std::vector<mode_t> made;
        ScopedWriteFault named([&](ZtWriteStep step, const std::string& file) {
            if (step == ZtWriteStep::Create && file.back() == '/')
                return EOPNOTSUPP;
            if (step == ZtWriteStep::Create)
                temporary = file;
            // Asked right before the permissions are given: the file as it was made.
            if (step == ZtWriteStep::Mode)
                made.push_back(ModeOf(temporary) & 07777);
            return 0;
        });
        ZtReplaceOptions options;
        options.newFileMode = c.newFileMode;
        std::string error;
        ASSERT_TRUE(ZtReplaceFile(path, "new", &error, options)) << error;
        EXPECT_EQ(made, std::vector<mode_t>{c.made});
        EXPECT_EQ(ModeOf(path) & 07777, c.kept);
        EXPECT_EQ(ReadFile(path), "new");
        EXPECT_EQ(FolderNames(dir.Path()), Names{"Kestrune.itemxml"});
    }
}

// A file system that keeps no permissions (FAT, exFAT, many FUSE ones) refuses to change
// them with ENOSYS, EOPNOTSUPP or, to the file's owner, EPERM: the saved file shows what the
// mount gives every file, as it keeps no owner either, and the save goes on. Any other
// failure fails the save, and the old file stays. The copier's new copies the same.
TEST(ZtReplaceFile, PermissionsThatCannotBeKeptThereDoNotStopTheSave)
{
    const struct {
        int code;
        bool saves;
    } rows[] = {{ENOSYS, true}, {EOPNOTSUPP, true}, {EPERM, true}, {EIO, false}};
    for (const bool named : {false, true})
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(std::strerror(row.code)) + (named ? ", named temporary" : ""));
            TempDir dir;
            const std::string path = dir.File("Kestrune.ini"), fresh = dir.File("new.ini");
            const std::string copied = dir.File("copied.itemxml");
            ASSERT_TRUE(WriteFile(path, "old"));
            ScopedWriteFault noModes([&](ZtWriteStep step, const std::string& file) {
                if (named && step == ZtWriteStep::Create && file.back() == '/')
                    return EOPNOTSUPP;
                return step == ZtWriteStep::Mode ? row.code : 0;
            });
            std::string error;
            EXPECT_EQ(ZtReplaceFile(path, "new", &error), row.saves);
            EXPECT_EQ(error, row.saves ? "" : std::strerror(row.code));
            EXPECT_EQ(ReadFile(path), row.saves ? "new" : "old");
            // A new file asks for its permissions only when its temporary had a name.
            EXPECT_EQ(ZtReplaceFile(fresh, "new"), row.saves || !named);
            Ztb_CopyFile(QString::fromStdString(path), QString::fromStdString(copied), true);
            EXPECT_EQ(ReadFile(copied), row.saves ? "new" : "");
            std::vector<std::string> kept = {"Kestrune.ini"};
            if (row.saves)
                kept.push_back("copied.itemxml");
            if (row.saves || !named)
                kept.push_back("new.ini");
            EXPECT_EQ(FolderNames(dir.Path()), kept);
        }
}

TEST(ZtKeepCopyOf, ASecondNameOrACopyReplacingTheOldOne)
{
    TempDir dir;
    const std::string source = dir.File("log.txt"), copy = dir.File("log.txt.tmpbak");
    ASSERT_TRUE(WriteFile(source, "lines"));
    ASSERT_TRUE(WriteFile(dir.File("elsewhere"), "not to be written through"));
    ASSERT_EQ(::symlink("elsewhere", copy.c_str()), 0);
    std::string error;
    ASSERT_TRUE(ZtKeepCopyOf(source, copy, &error)) << error;
    EXPECT_EQ(ReadFile(copy), "lines");
    EXPECT_FALSE(S_ISLNK(ModeOf(copy)));
    EXPECT_EQ(ReadFile(dir.File("elsewhere")), "not to be written through");

    EXPECT_FALSE(ZtKeepCopyOf(dir.Path(), copy, &error));
    EXPECT_EQ(error, "it is not a regular file");
    EXPECT_FALSE(ZtKeepCopyOf(dir.File("missing"), copy, &error));
    EXPECT_EQ(ReadFile(copy), "lines");
    EXPECT_EQ(FolderNames(dir.Path()), (Names{"elsewhere", "log.txt", "log.txt.tmpbak"}));
}

// An append that does not fit adds nothing: the file keeps its length and no piece of
// the new bytes; the next one that fits follows right after the old end.
TEST(ZtAppendWhole, AllOrNothing)
{
    TempDir dir;
    const std::string path = dir.File("log.txt");
    ASSERT_TRUE(WriteFile(path, "first line\r\n"));
    const auto outcome = RunWithFileSizeLimit(20, [&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const bool tooLong = ZtAppendWhole(fd, "a line too long to fit\r\n");
        const int code = errno;
        kestrune_test::LiftFileSizeLimit();
        const bool next = ZtAppendWhole(fd, "next\r\n");
        ::close(fd);
        return std::string(tooLong ? "appended" : std::strerror(code)) + (next ? ", next appended" : "");
    });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, std::string(std::strerror(EFBIG)) + ", next appended");
    EXPECT_EQ(ReadFile(path), "first line\r\nnext\r\n");
}

}  // namespace
