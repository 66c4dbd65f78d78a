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

namespace {

// Saves four pieces of 64 KiB to path in a child process, with the writer's temporary named
// from the start as on a file system without unnamed files, and kills it (SIGKILL) once the
// first piece is written. The name of the temporary it left, or "" when it left none.
std::string KillMidSave(const std::string& path)
{
    const fs::path file(path);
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
            return name;
    return {};
}

using DataFolderStart = MainFormFixture;

}  // namespace

TEST_F(DataFolderStart, TheNextStartRemovesWhatAKilledSaveLeftOnlyInAFolderItHolds)
{
    const std::string settings = DataFolder() + "Settings/";
    const std::string sample = std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune_sample.itemxml";
    const struct {
        const char* name;
        bool claimable;
    } rows[] = {
        {"held", true},
        // A lock file that cannot be made leaves the copy to run unguarded: another copy may
        // be writing here.
        {"its lock file cannot be made", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(DataFolder());
        fs::create_directories(settings);
        if (!row.claimable)
            fs::create_directories(DataFolder() + "Kestrune.lock");
        fs::copy_file(sample, ItemFile());
        const std::vector<std::string> others = {"Kestrune.itemxml.tmp-notes", "Kestrune.itemxml.tmp-ABC1234",
                                                 "Kestrune.ini.bak"};
        for (const std::string& name : others)
            ASSERT_TRUE(WriteFile(DataFolder() + name, "the user's"));
        const std::string leftItems = KillMidSave(ItemFile());
        const std::string leftSettings = KillMidSave(settings + "Mine.ini");
        ASSERT_FALSE(leftItems.empty());
        ASSERT_FALSE(leftSettings.empty());

        Start();
        EXPECT_TRUE(main->StartupDone);
        EXPECT_EQ(fs::exists(DataFolder() + leftItems), !row.claimable);
        EXPECT_EQ(fs::exists(settings + leftSettings), !row.claimable);
        for (const std::string& name : others)
            EXPECT_EQ(ReadFile(DataFolder() + name), "the user's") << name;
        EXPECT_EQ(ReadFile(ItemFile()), ReadFile(sample));
        Destroy();
    }
}
