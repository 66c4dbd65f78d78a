/*
 * Exercises the Windows-style file helpers on a POSIX filesystem: folder checks, copy, move and
 * delete, recursive folder creation, the writability probe, text loading, program-folder paths,
 * and a registry read answered from XDG config files. Each test works inside a fresh TempDir.
 * EntryCount proves that calls, including failed ones, leave no stray files behind. CurrentDir
 * moves the working directory so relative paths land in the temporary folder.
 */
#include "ScopedEnv.h"
#include "TestSupport.h"
#include "Ztutils_win.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

namespace {

using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;
namespace fs = std::filesystem;

// Counts direct entries only, without recursing. The directory_iterator constructor throws if the
// folder cannot be opened, so callers pass only folders that exist.
size_t EntryCount(const std::string& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Runs the test body in another current directory and comes back.
class CurrentDir {
public:
    // The old path is saved before switching. The destructor then restores it even when a failed
    // ASSERT returns early from the test body.
    explicit CurrentDir(const std::string& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentDir() { fs::current_path(old_); }

private:
    fs::path old_;
};

TEST(FileOperations, FolderExists)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("f"), "x"));
    EXPECT_TRUE(ZT_FolderExists(dir.Path()));
    EXPECT_FALSE(ZT_FolderExists(dir.File("f")));
    EXPECT_FALSE(ZT_FolderExists(dir.File("none")));
    // A UNC-style path is expected to report false rather than be looked up.
    EXPECT_FALSE(ZT_FolderExists("\\\\server\\share"));
}

TEST(FileOperations, CopyReplacesMoveNever)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("a"), "A"));
    ASSERT_TRUE(WriteFile(dir.File("b"), "B"));
    EXPECT_TRUE(ZT_CopyFile(dir.File("a"), dir.File("b")));
    EXPECT_EQ(ReadFile(dir.File("b")), "A");
    // Copying a file onto itself must succeed and keep its content, not truncate it to nothing.
    EXPECT_TRUE(ZT_CopyFile(dir.File("a"), dir.File("a")));
    EXPECT_EQ(ReadFile(dir.File("a")), "A");
    EXPECT_FALSE(ZT_CopyFile(dir.File("none"), dir.File("c")));
    EXPECT_FALSE(ZT_CopyFile(dir.Path(), dir.File("c")));
    ASSERT_TRUE(fs::create_directory(dir.File("sub")));
    // An existing folder as destination is refused, just as a folder as source is refused above.
    EXPECT_FALSE(ZT_CopyFile(dir.File("a"), dir.File("sub")));
    EXPECT_EQ(EntryCount(dir.Path()), 3u);  // a, b, sub: no temporary file left behind

    ASSERT_TRUE(WriteFile(dir.File("b"), "B"));
    // Move never replaces an existing destination: the call fails and both files keep their
    // content.
    EXPECT_FALSE(ZT_MoveFile(dir.File("a"), dir.File("b")));
    EXPECT_EQ(ReadFile(dir.File("a")), "A");
    EXPECT_EQ(ReadFile(dir.File("b")), "B");
    EXPECT_TRUE(ZT_MoveFile(dir.File("a"), dir.File("c")));
    EXPECT_FALSE(fs::exists(dir.File("a")));
    EXPECT_EQ(ReadFile(dir.File("c")), "A");
    // The source was already moved away, so a second move has nothing to move and fails.
    EXPECT_FALSE(ZT_MoveFile(dir.File("a"), dir.File("d")));

    EXPECT_TRUE(ZT_DeleteFile(dir.File("c")));
    EXPECT_FALSE(ZT_DeleteFile(dir.File("c")));
    // Delete refuses folders as well as files that are gone.
    EXPECT_FALSE(ZT_DeleteFile(dir.File("sub")));
}

TEST(FileOperations, ForceDirectories)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("file"), "x"));
    // Declared after dir, so the working directory is restored before TempDir is destroyed.
    CurrentDir cwd(dir.Path());
    // Trailing and doubled slashes are accepted, and "rel/x" resolves under the working directory.
    // A path through a regular file fails. UNC and drive-letter forms are refused with either
    // separator. The empty string reports true but creates nothing, which the FolderExists check
    // below allows for.
    const std::pair<std::string, bool> cases[] = {
        {dir.File("a/b/c"), true}, {dir.File("a/b/c/"), true},  {dir.File("d//e"), true},
        {"rel/x", true},           {dir.File("file/x"), false}, {"\\\\server\\share\\k", false},
        {"D:\\KData", false},      {"D:/KData", false},         {"", true},
    };
    for (const auto& [path, made] : cases) {
        EXPECT_EQ(ZT_ForceDirectories(path), made) << path;
        EXPECT_EQ(ZT_FolderExists(path), made && !path.empty()) << path;
    }
    // "d//e" ends up as the single nested folder d/e.
    EXPECT_TRUE(ZT_FolderExists(dir.File("d/e")));
    EXPECT_TRUE(ZT_FolderExists(dir.File("rel/x")));
    // Refused forms leave nothing behind in the current directory.
    EXPECT_EQ(EntryCount(dir.Path()), 4u);  // file, a, d, rel
}

TEST(FileOperations, WritabilityTestCreatesOnlyItsOwnFile)
{
    TempDir dir;
    const std::string testFile = dir.File("testing_configdir_writability.dat");
    EXPECT_TRUE(ZT_IsFolderWritable(dir.Path()));
    // The same folder with its last character dropped, which is the trailing separator of Path().
    EXPECT_TRUE(ZT_IsFolderWritable(dir.Path().substr(0, dir.Path().size() - 1)));
    // The probe file is removed again after each check.
    EXPECT_EQ(EntryCount(dir.Path()), 0u);
    EXPECT_FALSE(ZT_IsFolderWritable(dir.File("missing")));
    EXPECT_FALSE(ZT_IsFolderWritable("/proc"));

    // A file of that name that someone else left is neither truncated nor deleted, and a
    // link of that name is not followed.
    ASSERT_TRUE(WriteFile(testFile, "keep"));
    // A file already at the probe name is left alone, yet the folder still counts as writable.
    EXPECT_TRUE(ZT_IsFolderWritable(dir.Path()));
    EXPECT_EQ(ReadFile(testFile), "keep");
    ASSERT_TRUE(WriteFile(dir.File("victim"), "victim"));
    ASSERT_TRUE(ZT_DeleteFile(testFile));
    // The probe name now links to victim. The checks below expect victim untouched and the link
    // still in place.
    fs::create_symlink(dir.File("victim"), testFile);
    EXPECT_TRUE(ZT_IsFolderWritable(dir.Path()));
    EXPECT_EQ(ReadFile(dir.File("victim")), "victim");
    EXPECT_TRUE(fs::is_symlink(testFile));
    // Only victim and the link remain.
    EXPECT_EQ(EntryCount(dir.Path()), 2u);
}

TEST(FileOperations, LoadTextFile)
{
    TempDir dir;
    // CRLF becomes LF and a final LF is added. Empty stays empty. A lone CR inside a line is kept,
    // and a trailing CR gets an LF after it. The length-5 constructor keeps the embedded NUL,
    // which must survive.
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb", "a\nb\n"},     {"", ""},         {"x\n", "x\n"},
        {"a\rb\n\n", "a\rb\n\n"}, {"a\r", "a\r\n"}, {std::string("n\0ul\n", 5), std::string("n\0ul\n", 5)},
    };
    for (const auto& [bytes, text] : cases) {
        ASSERT_TRUE(WriteFile(dir.File("t"), bytes));
        // Prefilled so the checks show that the result replaces the string's content rather than
        // appending to it.
        std::string loaded = "old";
        EXPECT_TRUE(ZT_LoadTextFile(loaded, dir.File("t")));
        EXPECT_EQ(loaded, text);
    }
    std::string loaded = "old";
    EXPECT_FALSE(ZT_LoadTextFile(loaded, dir.File("missing")));
    // A failed load leaves the output empty.
    EXPECT_EQ(loaded, "");
    EXPECT_FALSE(ZT_LoadTextFile(loaded, dir.Path()));
    // A named pipe would block the reader for ever; only regular files are read.
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(ZT_LoadTextFile(loaded, dir.File("pipe")));
}

TEST(ProgramFolder, AppDirectoryAndCurrentDirectory)
{
    // /proc/self/exe names the running test binary. rfind + 1 keeps the folder's trailing slash.
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const std::string folder = exe.substr(0, exe.rfind('/') + 1);
    EXPECT_EQ(ZT_GetAppDirectory(nullptr), folder);
    EXPECT_EQ(ZT_GetAppDirectory(""), folder);
    // A subfolder name gets a trailing slash, and one that already ends in a slash is not doubled.
    EXPECT_EQ(ZT_GetAppDirectory("Themes"), folder + "Themes/");
    EXPECT_EQ(ZT_GetAppDirectory("Themes/"), folder + "Themes/");

    const fs::path old = fs::current_path();
    ZT_SetCurrentDirectoryToAppDirectory(nullptr);
    EXPECT_EQ(fs::current_path().string() + "/", folder);
    // Restored by hand, since the call changes the whole process's working directory.
    fs::current_path(old);

    // Empty stays empty, a backslash counts as a separator, and "/" is left as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}, {"a\\", "a\\"}, {"/", "/"},
    };
    for (const auto& [text, result] : cases) {
        std::string path = text;
        ZT_AddTrailingSlash(path);
        EXPECT_EQ(path, result) << text;
    }
    EXPECT_TRUE(ZT_OSIsVistaOrLater());
    // There is no virtual-store shadow to delete on this platform, so the call reports false.
    EXPECT_FALSE(ZT_DeleteVirtualStoreShadow("/opt/Kestrune/Kestrune.ini"));
}

TEST(MachineSettings, UpdaterInstallLocation)
{
    TempDir dir;
    // ScopedEnv puts back every variable the test changes.
    kestrune_test::ScopedEnv env;
    const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\HmUpdater_is1";
    ASSERT_TRUE(ZT_ForceDirectories(dir.File("second/Hollowmere")));
    // Spaces around "=" and the trailing space are expected to be trimmed, giving "/opt/hm/".
    ASSERT_TRUE(WriteFile(dir.File("second/Hollowmere/HmUpdater.conf"), "Name=x\nInstallLocation = /opt/hm/ \n"));
    // The lookup gets past a folder without the file and a relative entry, and finds the file in
    // the third entry.
    env.Set("XDG_CONFIG_DIRS", dir.File("first") + ":relative:" + dir.File("second"));
    EXPECT_EQ(Ztb_ReadRegistryStringHKLM(key, "InstallLocation"), "/opt/hm/");
    // An unknown value name or another key yields an empty string.
    EXPECT_EQ(Ztb_ReadRegistryStringHKLM(key, "DisplayName"), "");
    EXPECT_EQ(Ztb_ReadRegistryStringHKLM("SOFTWARE\\Other", "InstallLocation"), "");
    env.Set("XDG_CONFIG_DIRS", dir.File("first"));
    // Once only the folder without the file is listed, the value is no longer found.
    EXPECT_EQ(Ztb_ReadRegistryStringHKLM(key, "InstallLocation"), "");
}

}  // namespace
