/*
 * Tests how the data folder is chosen from ConfigDir.ini in the program folder. HOME,
 * XDG_CONFIG_HOME and two custom variables point into a temporary folder, so the documents and
 * %APPDATA% choices resolve there. The fixture makes the program folder the current directory, so
 * relative results, and any folder made from a refused form, would land inside it. Further tests
 * cover the key reader on bad files, and the copying of missing files and sub-folders from the
 * program folder into the data folder.
 */
#include "ScopedEnv.h"
#include "TestSupport.h"
#include "Ztutils_mini.h"
#include "Ztutils_win.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;
namespace fs = std::filesystem;

// A program folder holding the configuration-directory file, and a fake home whose
// documents folder is {docs}.
class DataFolder : public ::testing::Test {
protected:
    // base keeps its trailing '/', the form the expected folders use.
    void SetUp() override
    {
        base = dir.File("app/");
        ASSERT_TRUE(ZT_ForceDirectories(base));
        ASSERT_TRUE(ZT_ForceDirectories(dir.File("home")));
        // The documents folder is derived from HOME, and %APPDATA% from XDG_CONFIG_HOME, as the
        // expected {docs} and {cfg} texts show; ScopedEnv restores them afterwards.
        env.Set("HOME", dir.File("home"));
        env.Set("XDG_CONFIG_HOME", dir.File("cfg"));
        env.Set("KDATA", dir.File("Kestrune"));
        env.Set("KWORK", dir.File("work"));
        // The old directory is restored in TearDown. With base as the current directory,
        // "CONFIGDIR=Data" yields "Data/" and the existence check runs inside base.
        oldCwd = fs::current_path();
        fs::current_path(base);
    }
    void TearDown() override { fs::current_path(oldCwd); }

    // {tmp}, {base}, {docs} and {cfg} stand for this test's folders.
    std::string Sub(std::string text) const
    {
        // {tmp} and {base} are replaced first; the texts never overlap, so the order of the
        // replacements does not matter.
        ZT_ReplaceAll(text, "{tmp}", dir.Path());
        ZT_ReplaceAll(text, "{base}", base);
        // The documents choice ends in the second name Run passes.
        ZT_ReplaceAll(text, "{docs}", dir.File("home/Documents/Hollowmere/Kestrune/"));
        ZT_ReplaceAll(text, "{cfg}", dir.File("cfg/"));
        return text;
    }
    bool Run(std::string& folder, bool& portable)
    {
        // Every call asks for the folder to be created, which is why each chosen folder exists
        // afterwards.
        return ZT_GetConfigDirectory(base, folder, true, "Kestrune", "Hollowmere/Kestrune", portable);
    }

    TempDir dir;
    kestrune_test::ScopedEnv env;
    std::string base;
    fs::path oldCwd;
};

// Only the exact "false" makes PORTABLE not portable, and keys are case-sensitive. The first
// CONFIGDIR wins, and lines starting with "//" are skipped even after blanks. %APPDATA% and
// %ENV:KWORK% get the second name's path added, while %ENV:KDATA% and an explicit sub-folder do
// not. Unusable forms fall back to the documents folder.
TEST_F(DataFolder, ChoosesTheFolder)
{
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
        const char* folder;
        bool portable;
    };
    const Case cases[] = {
        {"no file: documents", nullptr, "{docs}", false},
        {"unknown key: documents", "UNKNOWN=1\n", "{docs}", false},
        {"bare PORTABLE", "PORTABLE", "{base}", true},
        {"PORTABLE with a value, CR LF", "PORTABLE=yes\r\n", "{base}", true},
        {"PORTABLE=False still portable", "PORTABLE=False", "{base}", true},
        {"PORTABLE=false: documents", "PORTABLE=false", "{docs}", false},
        {"CONFIGDIR=. is the program folder", "CONFIGDIR=.", "{base}", false},
        {"relative folder below the program", "CONFIGDIR=./Data", "{base}Data/", false},
        {"%EXEDIR% variable", "CONFIGDIR=%EXEDIR%Data", "{base}Data/", false},
        {"absolute folder", "CONFIGDIR={tmp}KData", "{tmp}KData/", false},
        {"blanks around key and value", "CONFIGDIR = {tmp}KData \t", "{tmp}KData/", false},
        {"relative without dot", "CONFIGDIR=Data", "Data/", false},
        {"%APPDATA% gets maker and program", "CONFIGDIR=%APPDATA%", "{cfg}Hollowmere/Kestrune/", false},
        {"%APPDATA% with own sub-folder", "CONFIGDIR=%APPDATA%/Kestrune", "{cfg}Kestrune/", false},
        {"%ENV:% variable", "CONFIGDIR=%ENV:KDATA%", "{tmp}Kestrune/", false},
        {"%ENV:% folder gets maker and program", "CONFIGDIR=%ENV:KWORK%", "{tmp}work/Hollowmere/Kestrune/", false},
        {"PORTABLE and CONFIGDIR together", "PORTABLE\nCONFIGDIR={tmp}KData", "{tmp}KData/", true},
        {"empty CONFIGDIR", "CONFIGDIR=", "{docs}", false},
        {"lower-case key not read", "configdir={tmp}KData", "{docs}", false},
        {"first CONFIGDIR wins", "CONFIGDIR={tmp}first\nCONFIGDIR={tmp}second", "{tmp}first/", false},
        {"commented-out line", "//CONFIGDIR={tmp}KData", "{docs}", false},
        {"comment line before", "  //x\nCONFIGDIR={tmp}KData", "{tmp}KData/", false},
        {"byte-order mark hides the key",
         "\xEF\xBB\xBF"
         "CONFIGDIR={tmp}KData",
         "{docs}", false},
        {"quoted folder refused", "CONFIGDIR=\"{tmp}KData\"", "{docs}", false},
        {"UTF-8 name, trailing blanks",
         "CONFIGDIR={tmp}Donn\xC3\xA9"
         "es \t",
         "{tmp}Donn\xC3\xA9"
         "es/",
         false},
        {"network path refused", "CONFIGDIR=\\\\server\\share\\k", "{docs}", false},
        {"drive letter refused", "CONFIGDIR=D:\\KData", "{docs}", false},
        {"folder below a file refused", "CONFIGDIR={tmp}file/x", "{docs}", false},
        {"unwritable system folder refused", "CONFIGDIR=/proc", "{docs}", false},
    };
    // A plain file named "file" makes "{tmp}file/x" impossible to create.
    ASSERT_TRUE(WriteFile(dir.File("file"), "x"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so no case sees the previous case's file.
        fs::remove(base + "ConfigDir.ini");
        if (c.content) {
            ASSERT_TRUE(WriteFile(base + "ConfigDir.ini", Sub(c.content)));
        }
        std::string folder;
        // Starts opposite to the expected value, so the call must set the flag every time.
        bool portable = !c.portable;
        const std::string label = c.content ? c.content : "(no file)";
        EXPECT_TRUE(Run(folder, portable)) << label;
        EXPECT_EQ(folder, Sub(c.folder)) << label;
        EXPECT_EQ(portable, c.portable) << label;
        EXPECT_TRUE(ZT_FolderExists(folder)) << label;
    }
    // Refused folder forms were not made in the current directory either.
    EXPECT_FALSE(fs::exists(base + "D:\\KData"));
    // Both refused forms are legal names on this platform, so this checks they were not created
    // relative to base.
    EXPECT_FALSE(fs::exists(base + "\\\\server\\share\\k"));
}

// ConfigDir_Default.ini is read while ConfigDir.ini is missing; once ConfigDir.ini exists, the
// default's PORTABLE no longer counts.
TEST_F(DataFolder, ReadsOnlyOneOfTheTwoFiles)
{
    ASSERT_TRUE(WriteFile(base + "ConfigDir_Default.ini", "PORTABLE"));
    std::string folder;
    bool portable = false;
    Run(folder, portable);
    EXPECT_TRUE(portable);
    ASSERT_TRUE(WriteFile(base + "ConfigDir.ini", "NOTHING=here"));
    Run(folder, portable);
    EXPECT_FALSE(portable);
    EXPECT_EQ(folder, Sub("{docs}"));
}

// /proc cannot be written, so the call returns false, reports the documents folder without
// creating it and clears the portable flag.
TEST_F(DataFolder, UnwritableFolderFallsBackToDocumentsWithoutCreatingIt)
{
    ASSERT_TRUE(WriteFile(base + "ConfigDir.ini", "CONFIGDIR=/proc"));
    std::string folder;
    bool portable = true;
    EXPECT_FALSE(ZT_GetConfigDirectory(base, folder, false, "Kestrune", "Hollowmere/Kestrune", portable));
    EXPECT_EQ(folder, Sub("{docs}"));
    EXPECT_FALSE(ZT_FolderExists(folder));
    EXPECT_FALSE(portable);

    // Without create, a missing folder is kept and fails the writability test.
    ASSERT_TRUE(WriteFile(base + "ConfigDir.ini", Sub("CONFIGDIR={tmp}later")));
    // A configured folder that is missing fails too when creation is off, and it is not made.
    EXPECT_FALSE(ZT_GetConfigDirectory(base, folder, false, "Kestrune", "Hollowmere/Kestrune", portable));
    EXPECT_FALSE(ZT_FolderExists(dir.File("later")));
}

// A caller that claims the folder passes its own test: it is asked about each candidate in
// the rule's order, and the rule writes nothing into a folder it accepts.
TEST_F(DataFolder, TheCheckTakesThePlaceOfTheWritabilityTest)
{
    // The configured folder exists and is empty, so any probe file written into it would show up.
    const std::string configured = dir.File("KData/");
    ASSERT_TRUE(ZT_ForceDirectories(configured));
    ASSERT_TRUE(WriteFile(base + "ConfigDir.ini", "CONFIGDIR=" + configured));
    // An unchanged modification time later shows nothing was written into the folder and removed
    // again.
    const auto before = fs::last_write_time(configured);
    std::vector<std::string> asked;
    std::string folder;
    bool portable = false;
    const auto accept = [&](const std::string& candidate) {
        asked.push_back(candidate);
        return true;
    };
    EXPECT_TRUE(ZT_GetConfigDirectory(base, folder, true, "Kestrune", "Hollowmere/Kestrune", portable, accept));
    EXPECT_EQ(folder, configured);
    EXPECT_EQ(asked, std::vector<std::string>{configured});
    // The accepted folder is still empty, so the caller's check replaced any write test.
    EXPECT_TRUE(fs::is_empty(configured));
    EXPECT_EQ(fs::last_write_time(configured), before);

    asked.clear();
    const auto refuse = [&](const std::string& candidate) {
        asked.push_back(candidate);
        return false;
    };
    // When every candidate is refused, the call returns false and reports the documents folder.
    EXPECT_FALSE(ZT_GetConfigDirectory(base, folder, true, "Kestrune", "Hollowmere/Kestrune", portable, refuse));
    EXPECT_EQ(folder, Sub("{docs}"));
    // The configured folder is asked about first, then the documents fallback.
    EXPECT_EQ(asked, (std::vector<std::string>{configured, Sub("{docs}")}));
}

// Skipped for the superuser, whom file modes do not stop.
TEST_F(DataFolder, PortableButProgramFolderReadOnly)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    ASSERT_TRUE(WriteFile(base + "ConfigDir.ini", "PORTABLE"));
    // A read-only program folder refuses the portable choice; the flag stays true, but the folder
    // falls back to documents.
    ASSERT_EQ(chmod(base.c_str(), 0555), 0);
    std::string folder;
    bool portable = false;
    EXPECT_FALSE(Run(folder, portable));
    // Write access is restored so the temporary folder can be removed.
    chmod(base.c_str(), 0755);
    EXPECT_TRUE(portable);
    EXPECT_EQ(folder, Sub("{docs}"));
}

// Bad or odd files read as having no keys rather than failing: the reader must return cleanly
// whatever the bytes.
TEST(ConfigDirReader, BadFilesReadAsHavingNoKeys)
{
    TempDir dir;
    const std::string file = dir.File("ConfigDir.ini");
    const std::string longValue(100000, 'v');
    struct Case {
        std::string bytes;
        bool found;
        std::string value;
    };
    // NUL bytes before the key hide it, while a NUL inside a value is kept as a 3-byte value. A
    // bare key reads as found and empty, and only the first '=' splits. A 100000-byte value comes
    // back whole. A prefix of the key is not a match.
    const Case cases[] = {
        {"", false, ""},
        {std::string("\0\0CONFIGDIR=x\n\xff\xfe", 16), false, ""},
        {std::string("CONFIGDIR=a\0b\n", 14), true, std::string("a\0b", 3)},
        {"CONFIGDIR", true, ""},
        {"CONFIGDIR=\"a=b\"=c", true, "\"a=b\"=c"},
        {"CONFIGDIR=" + longValue, true, longValue},
        // A long comment stays one comment: its tail is not read as a line of its own.
        {"//" + std::string(2020, 'x') + "CONFIGDIR=bad\nCONFIGDIR=good", true, "good"},
        {"CONFIGDI", false, ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFile(file, c.bytes));
        std::string value = "old";
        EXPECT_EQ(ZT_ReadConfigDirValue(file, "CONFIGDIR", value), c.found) << c.bytes.substr(0, 40);
        EXPECT_EQ(value, c.value);
    }
    std::string value = "old";
    // A missing file reports false and clears the value to empty text.
    EXPECT_FALSE(ZT_ReadConfigDirValue(dir.File("missing"), "CONFIGDIR", value));
    EXPECT_EQ(value, "");
    // A folder, and a FIFO with no writer, both report false; the FIFO must not block the call.
    EXPECT_FALSE(ZT_ReadConfigDirValue(dir.Path(), "CONFIGDIR", value));
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ZT_ReadConfigDirValue(dir.File("fifo"), "CONFIGDIR", value));   // no hang
    // The reader never writes: the file still holds the last case's bytes.
    EXPECT_EQ(ReadFile(file).size(), cases[std::size(cases) - 1].bytes.size());  // never written
}

// Seeds files and sub-folders from the program folder into the data folder, copying only what is
// missing and never overwriting.
TEST(DataFolderSeeding, CopiesOnlyWhatIsMissing)
{
    TempDir dir;
    const std::string app = dir.File("app/");
    const std::string data = dir.File("data/");
    ASSERT_TRUE(ZT_ForceDirectories(app + "Settings/Deep"));
    ASSERT_TRUE(WriteFile(app + "Kestrune.ini", "program"));
    ASSERT_TRUE(WriteFile(app + "Settings/a.txt", "a"));
    ASSERT_TRUE(WriteFile(app + "Settings/Deep/b.txt", "b"));
    // This link loops back to the program folder, so a recursive copy must not follow it.
    fs::create_directory_symlink(app, app + "Settings/Loop");

    // A source file that does not exist counts as success, and the data folder is not made.
    EXPECT_TRUE(ZT_EnsureFileInConfigDirectory(app, "Missing.ini", data, true));
    EXPECT_FALSE(ZT_FolderExists(data));
    // With the last argument false and data/ not yet made, the file cannot be placed.
    EXPECT_FALSE(ZT_EnsureFileInConfigDirectory(app, "Kestrune.ini", data, false));
    // Program folder and data folder are the same here, which counts as success with nothing
    // copied.
    EXPECT_TRUE(ZT_EnsureFileInConfigDirectory(app, "Kestrune.ini", app, true));
    // The program folder is accepted without its trailing '/'.
    EXPECT_TRUE(ZT_EnsureFileInConfigDirectory(app.substr(0, app.size() - 1), "Kestrune.ini", data, true));
    EXPECT_EQ(ReadFile(data + "Kestrune.ini"), "program");
    ASSERT_TRUE(WriteFile(data + "Kestrune.ini", "user"));
    // An existing file in the data folder is kept, not replaced by the program's copy.
    EXPECT_TRUE(ZT_EnsureFileInConfigDirectory(app, "Kestrune.ini", data, true));
    EXPECT_EQ(ReadFile(data + "Kestrune.ini"), "user");

    // With no source folder, an empty sub-folder is made.
    EXPECT_TRUE(ZT_EnsureSubfolderInConfigDirectory("Empty", data, ""));
    EXPECT_TRUE(ZT_FolderExists(data + "Empty"));
    // The sub-folder is copied recursively, down to Deep/b.txt.
    EXPECT_TRUE(ZT_EnsureSubfolderInConfigDirectory("Settings", data, app));
    EXPECT_EQ(ReadFile(data + "Settings/a.txt"), "a");
    EXPECT_EQ(ReadFile(data + "Settings/Deep/b.txt"), "b");
    // The looping link is not copied.
    EXPECT_FALSE(fs::exists(data + "Settings/Loop"));
    // The call fails when the target is a file, not a folder.
    EXPECT_FALSE(ZT_EnsureSubfolderInConfigDirectory("x", dir.File("app/Kestrune.ini"), ""));

    // An existing folder is left as it is; the folder copy never overwrites.
    ASSERT_TRUE(WriteFile(data + "Settings/a.txt", "mine"));
    ASSERT_TRUE(WriteFile(app + "Settings/c.txt", "c"));
    // An existing sub-folder is left alone, so the new c.txt is not added.
    EXPECT_TRUE(ZT_EnsureSubfolderInConfigDirectory("Settings", data, app));
    EXPECT_FALSE(fs::exists(data + "Settings/c.txt"));
    // A direct folder copy adds missing files but keeps the user's a.txt.
    EXPECT_TRUE(ZT_CopyFolderContents(app + "Settings", data + "Settings"));
    EXPECT_EQ(ReadFile(data + "Settings/a.txt"), "mine");
    EXPECT_EQ(ReadFile(data + "Settings/c.txt"), "c");
    // A missing source folder counts as success.
    EXPECT_TRUE(ZT_CopyFolderContents(dir.File("none"), data));
}

}  // namespace
