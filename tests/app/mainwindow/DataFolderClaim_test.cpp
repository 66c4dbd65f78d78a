// The data folder at start: claimed however the rule chose it, a fallback folder that did not
// exist yet included.

#include "DataFolderClaim.h"
#include "FallbackDataFolder.h"
#include "MainFormFixture.h"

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
