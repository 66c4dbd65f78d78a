/*
 * Exercises path-variable expansion. This covers special-folder lookup from XDG variables,
 * environment lookups and token replacement, the library's own %NAME% variables, and
 * ZT_ExpandPathVariables, which expands environment names first and library names after. The
 * PathVariables fixture points HOME and the XDG folders into a TempDir through ScopedEnv. It also
 * unsets the names whose absence the cases rely on, so results do not depend on the account
 * running the tests.
 */
#include "ScopedEnv.h"
#include "TestSupport.h"
#include "Ztutils_win.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using kestrune_test::TempDir;

// A fake home with its own XDG folders, so nothing depends on the account running the tests.
class PathVariables : public ::testing::Test {
protected:
    // appDir drops the app folder's trailing slash, so cases such as "%APPDIR%/x" expect exactly
    // one slash.
    void SetUp() override
    {
        home = dir.File("home");
        config = dir.File("cfg");
        data = dir.File("data");
        env.Set("HOME", home);
        env.Set("XDG_CONFIG_HOME", config);
        env.Set("XDG_DATA_HOME", data);
        env.Set("KTEST_VAR", "/srv/k");
        env.Unset("KTEST_UNSET");
        // With SystemRoot and COMPUTERNAME unset, "%SystemRoot%" expands to nothing and
        // "%COMPUTERNAME%" falls back to the host name.
        env.Unset("SystemRoot");
        env.Unset("COMPUTERNAME");
        appDir = ZT_GetAppDirectory(nullptr);
        appDir.pop_back();
    }
    TempDir dir;
    kestrune_test::ScopedEnv env;
    std::string home, config, data, appDir;
};

TEST_F(PathVariables, SpecialFolders)
{
    // Documents and Pictures sit under HOME. APPDATA maps to XDG_CONFIG_HOME and COMMONAPPDATA to
    // XDG_DATA_HOME. System and program folders are fixed paths. Folders with no mapping, and the
    // unknown id 999, return the default.
    const std::pair<int, std::string> cases[] = {
        {ZT_FOLDER_DOCUMENTS, home + "/Documents"},
        {ZT_FOLDER_PICTURES, home + "/Pictures"},
        {ZT_FOLDER_APPDATA, config},
        {ZT_FOLDER_COMMONAPPDATA, data},
        {ZT_FOLDER_PROFILE, home},
        {ZT_FOLDER_SYSTEM, "/usr/bin"},
        {ZT_FOLDER_PROGRAMFILES, "/opt"},
        {ZT_FOLDER_PROGRAMFILESX86, "/opt"},
        {ZT_FOLDER_STARTMENU, data + "/applications"},
        {ZT_FOLDER_FAVORITES, "dflt"},
        {ZT_FOLDER_DRIVES, "dflt"},
        {999, "dflt"},
    };
    for (const auto& [csidl, path] : cases)
        EXPECT_EQ(ZT_GetSpecialFolderPath(csidl, "dflt"), path) << csidl;

    // Read at each call: the user's own documents folder, and XDG defaults under HOME.
    ASSERT_TRUE(ZT_ForceDirectories(config));
    // user-dirs.dirs is read at call time, and "$HOME" inside it is expanded.
    ASSERT_TRUE(kestrune_test::WriteFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"));
    EXPECT_EQ(ZT_GetSpecialFolderPath(ZT_FOLDER_DOCUMENTS, ""), home + "/Docs");
    // A relative XDG_CONFIG_HOME is ignored in favour of HOME/.config, and an unset XDG_DATA_HOME
    // becomes HOME/.local/share.
    env.Set("XDG_CONFIG_HOME", "relative");
    env.Unset("XDG_DATA_HOME");
    EXPECT_EQ(ZT_GetSpecialFolderPath(ZT_FOLDER_APPDATA, ""), home + "/.config");
    EXPECT_EQ(ZT_GetSpecialFolderPath(ZT_FOLDER_COMMONAPPDATA, ""), home + "/.local/share");
}

TEST_F(PathVariables, EnvironmentValues)
{
    EXPECT_EQ(ZT_GetEnvVarOrDefault("KTEST_VAR", "d"), "/srv/k");
    // The name may be wrapped in percent signs. "%%" names nothing and yields the default.
    EXPECT_EQ(ZT_GetEnvVarOrDefault("%KTEST_VAR%", "d"), "/srv/k");
    EXPECT_EQ(ZT_GetEnvVarOrDefault("KTEST_UNSET", "d"), "d");
    EXPECT_EQ(ZT_GetEnvVarOrDefault("%%", "d"), "d");

    std::string text = "%KTEST_VAR%/a%KTEST_VAR%";
    // Every occurrence is replaced, and an unset variable is replaced by nothing, still returning
    // true. The "%%" token, or a token absent from the text, returns false and leaves the text
    // unchanged.
    EXPECT_TRUE(ZT_ReplaceEnvVarToken(text, "%KTEST_VAR%"));
    EXPECT_EQ(text, "/srv/k/a/srv/k");
    text = "x%KTEST_UNSET%y";
    EXPECT_TRUE(ZT_ReplaceEnvVarToken(text, "%KTEST_UNSET%"));
    EXPECT_EQ(text, "xy");
    text = "a%%b";
    EXPECT_FALSE(ZT_ReplaceEnvVarToken(text, "%%"));
    EXPECT_FALSE(ZT_ReplaceEnvVarToken(text, "%KTEST_VAR%"));
    EXPECT_EQ(text, "a%%b");
}

TEST_F(PathVariables, LibraryVariables)
{
    char host[256] = {};
    // Passing size - 1 keeps a NUL at the end even if gethostname truncates without terminating.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    env.Set("KDATA", "/media/Kestrune");
    // KLOOP refers to itself. The case below expects 26 x's with the token still present, so
    // repeated expansion stops instead of running for ever.
    env.Set("KLOOP", "%ENV:KLOOP%x");
    // Library names match all upper case or the listed mixed case, but not lower case. A folder
    // without a path here expands to nothing. An unknown name such as %FOO% leaves the whole text
    // untouched, %APPDIR% included. An unset %ENV:% name becomes the bare name.
    const std::pair<std::string, std::string> cases[] = {
        {"%MYDOCUMENTS%/x", home + "/Documents/x"},
        {"%mydocuments%/x", "%mydocuments%/x"},
        {"%MyDocuments%|%MyPictures%", home + "/Documents|" + home + "/Pictures"},
        {"%APPDATA%/k", config + "/k"},
        {"%PROFILE%", home},
        {"%COMMONAPPDATA%", data},
        {"%ProgramFiles%/a%SystemDirectory%", "/opt/a/usr/bin"},
        {"%Drives%x", "x"},
        {"%SystemRoot%/x", "/x"},
        {"%APPDIR%/x", appDir + "/x"},
        {"%APPDIR%%APPDIR%", appDir + appDir},
        {"%APPDRIVE%x", "%APPDRIVE%x"},
        {"%FOO%/%APPDIR%", "%FOO%/%APPDIR%"},
        {"%ENV:KDATA%/a", "/media/Kestrune/a"},
        {"%ENV:KTEST_UNSET%", "KTEST_UNSET"},
        {"%COMPUTERNAME%", host},
        {"%ENV:KLOOP%", "%ENV:KLOOP%" + std::string(26, 'x')},
        {"no variables", "no variables"},
    };
    for (const auto& [input, output] : cases) {
        std::string text = input;
        // The return value is true exactly when the text changed.
        EXPECT_EQ(ZT_LaunchFileReplaceEnvVars(text), input != output) << input;
        EXPECT_EQ(text, output) << input;
    }
    env.Set("COMPUTERNAME", "desk");
    std::string text = "%COMPUTERNAME%";
    EXPECT_TRUE(ZT_LaunchFileReplace_Specials(text));
    EXPECT_EQ(text, "desk");

    // A folder without a path here takes the fallback folder.
    text = "%F%";
    EXPECT_TRUE(ZT_ReplaceSpecialFolderToken(text, "%F%", ZT_FOLDER_FAVORITES, ZT_FOLDER_PROFILE));
    EXPECT_EQ(text, home);
}

TEST_F(PathVariables, ExpansionOfEnvironmentThenLibraryVariables)
{
    const std::string longValue(10000, 'v');
    env.Set("KTEST_LONG", longValue);
    // An environment value holding a library name is expanded again in the second stage.
    env.Set("KTEST_INDIRECT", "%MYDOCUMENTS%");
    // Environment names match regardless of case here, unlike library names. An unset one stays
    // literal. A 10000-character value is not cut, and a lone "%" is left alone.
    const std::pair<std::string, std::string> cases[] = {
        {"/plain/path", "/plain/path"},
        {"%KTEST_VAR%/a", "/srv/k/a"},
        {"%ktest_var%/a", "/srv/k/a"},
        {"%KTEST_UNSET%/a", "%KTEST_UNSET%/a"},
        {"%KTEST_UNSET%%KTEST_VAR%", "%KTEST_UNSET%/srv/k"},
        {"%KTEST_INDIRECT%/x", home + "/Documents/x"},
        {"%KTEST_LONG%", longValue},
        {"50%", "50%"},
    };
    for (const auto& [input, output] : cases)
        EXPECT_EQ(ZT_ExpandPathVariables(input), output) << input;
    // A null pointer yields an empty string.
    EXPECT_EQ(ZT_ExpandPathVariables(static_cast<const char*>(nullptr)), "");
}

}  // namespace
