// The data folder at start: claimed however the rule chose it, a fallback folder that did not
// exist yet included; and what a save killed mid-write left in it removed by the next start
// that holds it, and by no other.

#include "DataFolderClaim.h"
#include "FallbackDataFolder.h"
#include "MainFormFixture.h"
#include "Ztutils_filewrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

using namespace kestrune_test;
namespace fs = std::filesystem;

namespace {

TDataFolderClaim Claim(const std::string& programFolder)
{
    return ZtClaimDataFolder(programFolder, TMainForm::kProgramName,
                             std::string(TMainForm::kMakerFolder) + TMainForm::kProgramName);
}

// A fake HOME, with the current directory put back after (the claim makes the program
// folder current).
struct DataFolderClaimTest : ::testing::Test {
    TempDir home;
    ScopedEnv env;
    fs::path oldCwd = fs::current_path();
    DataFolderClaimTest()
    {
        env.Set("HOME", home.Path());
        env.Set("XDG_CONFIG_HOME", home.Path() + ".config");
    }
    ~DataFolderClaimTest() override { fs::current_path(oldCwd); }
    std::string Documents() const { return home.Path() + "Documents/Hollowmere/Kestrune/"; }
};

}  // namespace

// The rule falls back to the documents folder, which it does not make: the claim is made
// once the folder exists, so a second copy finds it held and writes nothing.
TEST_F(DataFolderClaimTest, AFolderFallenBackToIsClaimedWhetherOrNotItExisted)
{
    for (const FallbackCase& row : FallbackCases()) {
        SCOPED_TRACE(row.name);
        TempDir program;
        ASSERT_TRUE(WriteFile(program.File("ConfigDir.ini"), row.configDir));
        std::optional<ReadOnlyFolder> readOnly;
        if (row.readOnlyProgramFolder && !readOnly.emplace(program.Path()).Error().empty())
            GTEST_SKIP() << "the program folder cannot be made read-only: " << readOnly->Error();
        fs::remove_all(home.Path() + "Documents");
        if (row.documentsPresent)
            fs::create_directories(Documents());

        TDataFolderClaim first = Claim(program.Path());
        EXPECT_EQ(first.dataFolder, Documents());
        EXPECT_EQ(first.result, TZtFolderLock::Result::Held);
        EXPECT_EQ(first.lock.Path(), Documents() + "Kestrune.lock");
        const auto before = FolderSnapshot(home.Path());
        const TDataFolderClaim second = Claim(program.Path());
        EXPECT_TRUE(second.HeldElsewhere());
        EXPECT_EQ(second.dataFolder, Documents());
        EXPECT_EQ(FolderSnapshot(home.Path()), before);
    }
}

// A folder that can be written but whose lock cannot be taken is the data folder all the
// same, marked Unguarded with the lock file and why: the start refuses to run on it.
TEST_F(DataFolderClaimTest, AWritableFolderWhoseLockCannotBeTakenIsUnguarded)
{
    TempDir program;
    fs::create_directories(Documents() + "Kestrune.lock");
    const TDataFolderClaim claim = Claim(program.Path());
    EXPECT_EQ(claim.dataFolder, Documents());
    EXPECT_EQ(claim.result, TZtFolderLock::Result::Unavailable);
    EXPECT_TRUE(claim.Unguarded());
    EXPECT_EQ(claim.lockFile, Documents() + "Kestrune.lock");
    EXPECT_EQ(claim.lockProblem, "it is a folder, not a file");
    EXPECT_EQ(ZtUnguardedFolderMessage(claim),
              "Kestrune cannot start on the data folder " + Documents() + ": its lock file " + Documents() +
                  "Kestrune.lock cannot be used (it is a folder, not a file), so another copy could be writing the "
                  "same files. If no copy of Kestrune is running, remove that file and start again.");

    // Held, it is guarded again.
    fs::remove(Documents() + "Kestrune.lock");
    const TDataFolderClaim held = Claim(program.Path());
    EXPECT_FALSE(held.Unguarded());
    EXPECT_EQ(held.result, TZtFolderLock::Result::Held);
}

namespace {

// Saves four pieces of 64 KiB to path in a child process, with the writer's temporary named
// from the start as on a file system without unnamed files, and kills it (SIGKILL) once the
// first piece is written. The path of the temporary it left (beside the final target of a
// link at path), or "" when it left none.
std::string KillMidSave(const std::string& path)
{
    const fs::path file = fs::exists(path) ? fs::canonical(path) : fs::path(path);
    const std::string folder = file.parent_path().string() + "/";
    const std::vector<std::string> before = FolderNames(folder);
    int ready[2];
    if (::pipe(ready) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        int writes = 0;
        ZtSetWriteFault([&](ZtWriteStep step, const std::string& target) {
            if (step == ZtWriteStep::Create && !target.empty() && target.back() == '/')
                return EOPNOTSUPP;
            if (step == ZtWriteStep::Write && ++writes == 2) {
                const char byte = 1;
                if (::write(ready[1], &byte, 1) == 1)
                    for (;;)
                        ::pause();
            }
            return 0;
        });
        ZtReplaceFileWith(path, [](ZtWriteSink& sink) {
            for (int piece = 0; piece < 4; ++piece)
                sink.Write(std::string(65536, 'x'));
            return true;
        });
        ::_exit(1);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool writing = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    const std::string prefix = file.filename().string() + ".tmp-";
    for (const std::string& name : FolderNames(folder))
        if (writing && name.rfind(prefix, 0) == 0 && std::find(before.begin(), before.end(), name) == before.end())
            return folder + name;
    return {};
}

using DataFolderStart = MainFormFixture;

}  // namespace

// What saves killed midway left of the program's own files goes at the next start that holds
// the folder, from the data folder, its Settings folder and beside the target of a linked
// settings file, each removal in the log; a user's files that only look like temporaries stay
// wherever they are. A start that cannot hold the folder says so and removes nothing.
TEST_F(DataFolderStart, TheNextStartRemovesWhatAKilledSaveLeftOfItsOwnFilesOnlyInAFolderItHolds)
{
    const std::string settings = DataFolder() + "Settings/";
    const std::string elsewhere = home.Path() + "Synced/";
    const std::string sample = std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune_sample.itemxml";
    const struct {
        const char* name;
        bool claimable;
    } rows[] = {
        {"held", true},
        // A lock file that cannot be used: another copy may be writing here unseen.
        {"its lock file cannot be used", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(DataFolder());
        fs::remove_all(elsewhere);
        fs::create_directories(settings);
        fs::create_directories(elsewhere);
        if (!row.claimable)
            fs::create_directories(DataFolder() + "Kestrune.lock");
        fs::copy_file(sample, ItemFile());
        ASSERT_TRUE(WriteFile(elsewhere + "home.ini", "[OptionsForm.rsPropSaver]\r\n\r\n"));
        fs::create_symlink(elsewhere + "home.ini", SettingsFile());
        std::vector<std::string> theUsers;
        for (const std::string& folder : {DataFolder(), settings, elsewhere})
            for (const char* name : {"thesis.tmp-draft2", "budget.xlsx.tmp-2024Q1", "photo.tmp-backup",
                                     "Kestrune.itemxml.tmp-notes", "Kestrune.itemxml.tmp-ABC1234", "Kestrune.ini.bak"})
                theUsers.push_back(folder + name);
        for (const std::string& path : theUsers)
            ASSERT_TRUE(WriteFile(path, "the user's"));
        const std::vector<std::string> left = {KillMidSave(ItemFile()), KillMidSave(settings + "Mine.ini"),
                                               KillMidSave(SettingsFile())};
        for (const std::string& path : left)
            ASSERT_FALSE(path.empty());
        EXPECT_EQ(left[2].rfind(elsewhere + "home.ini.tmp-", 0), 0u) << left[2];

        Start();
        EXPECT_EQ(main->StartupDone, row.claimable);
        for (const std::string& path : left)
            EXPECT_EQ(fs::exists(path), !row.claimable) << path;
        for (const std::string& path : theUsers)
            EXPECT_EQ(ReadFile(path), "the user's") << path;
        EXPECT_EQ(ReadFile(ItemFile()), ReadFile(sample));
        Destroy();
        const std::string log = ReadFile(DataFolder() + "OperationsLog.txt");
        for (const std::string& path : left)
            EXPECT_EQ(log.find("] Removed " + path + ", a temporary file that a save cut off left behind\r\n") !=
                          std::string::npos,
                      row.claimable)
                << path << "\n"
                << log;
        if (row.claimable) {
            EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("\n").toStdString();
            continue;
        }
        // Said in a message box and in the folder's log, whose run ends there.
        const std::string refused = "Kestrune cannot start on the data folder " + DataFolder() + ": its lock file " +
                                    DataFolder() + "Kestrune.lock cannot be used (it is a folder, not a file)";
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].startsWith(QString::fromStdString(refused)))
            << recorder.messages[0].toStdString();
        EXPECT_NE(log.find("] " + recorder.messages[0].toStdString() + "\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find("::: [ Program ends on "), std::string::npos) << log;
        recorder.messages.clear();
    }
}
