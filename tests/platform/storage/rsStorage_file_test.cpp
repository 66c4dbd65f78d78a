// The settings file on disk: read whole, written whole, and never left half written.

#include "SaveLoopContent.h"
#include "TestSupport.h"
#include "rsStorage.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

namespace {

// Load succeeds for a missing file and leaves no sections. It fails for a folder, a FIFO or an
// unreadable file, setting a reason and leaving the earlier data untouched. Each case loads into
// storage that already holds a Before section, so both outcomes are visible.
TEST(TrsStorage, MissingFileIsEmptyAndAFileThatCannotBeReadIsAnError)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("locked.ini"), "[S]\nA=1\n"));
    ::chmod(dir.File("locked.ini").c_str(), 0);
    ASSERT_EQ(::mkdir(dir.File("folder.ini").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo.ini").c_str(), 0600), 0);
    const bool root = ::geteuid() == 0;  // root reads any file

    const struct {
        const char* name;
        bool loads;
        const char* reason;
    } cases[] = {
        {"missing.ini", true, ""},
        {"folder.ini", false, "it is a folder, not a file"},
        {"fifo.ini", false, "it is not a regular file"},
        {"locked.ini", root, root ? "" : "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrsStorage storage;
        storage.SetFileName(dir.File(c.name));
        storage.Data().Parse("[Before]\nKept=1\n");
        std::string error;
        EXPECT_EQ(storage.Load(&error), c.loads);
        EXPECT_EQ(error, c.reason);
        if (!c.loads) {
            EXPECT_NE(storage.Data().FindRaw("Before", "Kept"), nullptr);  // unchanged
        } else if (std::string(c.name) == "missing.ini") {
            EXPECT_TRUE(storage.Data().Sections().empty());
        }
    }
}

// The old file is longer than the new text, so an exact read-back shows the save replaced it
// whole. A save into a missing folder fails without creating that folder. A folder at the file's
// path stays a folder.
TEST(TrsStorage, SavesTheWholeFileAndReportsWhatItCouldNotWrite)
{
    TempDir dir;
    TrsStorage storage;
    storage.SetFileName(dir.File("Kestrune.ini"));
    ASSERT_TRUE(WriteFile(storage.FileName(), "old and much longer than the new contents\r\n"));
    storage.Data().Write("S", "A", TrsValue(1LL));
    std::string error;
    ASSERT_TRUE(storage.Save(&error)) << error;
    EXPECT_EQ(ReadFile(storage.FileName()), "[S]\r\nA=1\r\n\r\n");

    TrsStorage again;
    again.SetFileName(storage.FileName());
    // Loading the saved file gives the same serialized text, so what was written reads back
    // unchanged.
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Data().Serialize(), storage.Data().Serialize());

    // The folder is not created, and a folder in the file's place is not replaced.
    storage.SetFileName(dir.File("gone/Kestrune.ini"));
    EXPECT_FALSE(storage.Save(&error));
    EXPECT_FALSE(error.empty());
    struct stat info {};
    EXPECT_NE(::stat(dir.File("gone").c_str(), &info), 0);
    ASSERT_EQ(::mkdir(dir.File("folder.ini").c_str(), 0700), 0);
    storage.SetFileName(dir.File("folder.ini"));
    error.clear();
    EXPECT_FALSE(storage.Save(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(::stat(dir.File("folder.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A settings file kept elsewhere through a link: saving replaces the link's target and
// keeps the link; a link that loops is reported and nothing is replaced.
TEST(TrsStorage, ASettingsFileKeptThroughALinkKeepsItsLink)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("synced").c_str(), 0700), 0);
    ASSERT_TRUE(WriteFile(dir.File("synced/Kestrune.ini"), "old"));
    // The link target is relative to the link's folder.
    ASSERT_EQ(::symlink("synced/Kestrune.ini", dir.File("Kestrune.ini").c_str()), 0);
    TrsStorage storage;
    storage.SetFileName(dir.File("Kestrune.ini"));
    storage.Data().Write("S", "A", TrsValue(1LL));
    std::string error;
    ASSERT_TRUE(storage.Save(&error)) << error;
    EXPECT_EQ(ReadFile(dir.File("synced/Kestrune.ini")), "[S]\r\nA=1\r\n\r\n");
    // The link still points at the same relative target, so the save wrote through it instead of
    // replacing it with a file.
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("Kestrune.ini")), "synced/Kestrune.ini");

    ASSERT_EQ(::symlink("loop.ini", dir.File("loop.ini").c_str()), 0);
    storage.SetFileName(dir.File("loop.ini"));
    EXPECT_FALSE(storage.Save(&error));
    EXPECT_EQ(error, "it is a symbolic link that loops");
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("loop.ini")), "loop.ini");
    // Exactly these three entries remain, so the failed save left no other file in the folder.
    EXPECT_EQ(kestrune_test::FolderNames(dir.Path()), (std::vector<std::string>{"Kestrune.ini", "loop.ini", "synced"}));
}

// A child process given the file path saves to it, and each line it prints counts as a finished
// save here. The file starts as B. After each kill the file must equal one of the two contents
// exactly.
TEST(TrsStorage, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    TempDir dir;
    const std::string file = dir.File("Kestrune.ini");
    const std::string a = SaveLoopContent('A'), b = SaveLoopContent('B');
    ASSERT_TRUE(WriteFile(file, b));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess child;
        child.start(QStringLiteral(KESTRUNE_SAVE_LOOP), {QString::fromStdString(file)});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Let it finish a different number of saves each round before the kill.
        int saves = 0;
        // Waits until more than round % 5 saves are reported: round 7 waits for at least three
        // lines. One read may carry several lines, so the count can overshoot.
        while (saves <= round % 5) {
            ASSERT_TRUE(child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();
            saves += static_cast<int>(child.readAllStandardOutput().count('\n'));
        }
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        const std::string bytes = ReadFile(file);
        EXPECT_TRUE(bytes == a || bytes == b) << "a file of " << bytes.size() << " bytes";
    }
}

}  // namespace
