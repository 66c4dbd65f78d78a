// Hand-off to the update utility: its search, its command line and working folder (a
// fake utility started for real), the update-info file and the redirect file.

#include "Ztutils_hmu.h"
#include "UpdateTestEnv.h"
#include "Ztutils_commandparse.h"
#include "Ztutils_hmu_tags.h"
#include "Ztutils_mini.h"
#include "Ztutils_win_mini.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

using kestrune_test::ReadFile;
using kestrune_test::RecordingPresenter;
using kestrune_test::TempDir;
using kestrune_test::UpdateTestEnv;
using kestrune_test::WriteFile;

// Makes an executable script by default; the mode argument lets a case make a non-executable file.
void MakeProgram(const std::string& path, const std::string& text = "#!/bin/sh\n", mode_t mode = 0755)
{
    ASSERT_TRUE(WriteFile(path, text));
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

TEST(UpdateInfoFile, TagRuleLastLineWins)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        bool result;
        const char* web;
        const char* version;
        const char* address;
    };
    // 1023 bytes is the piece length at which lines are read, so a tag that straddles a piece end
    // is not seen, while a tag wholly inside a later piece of a long line is.
    const std::string piece(1023, '.');
    // For each tag the last line that holds a matching pair wins, and within a line only the first
    // pair counts. The result is true exactly when a WebPage value, even an empty one, was found.
    // Text between tags is kept as is, blanks and all, and a NUL ends a line's text.
    const Case cases[] = {
        {"all three, one per line, CR LF",
         "<WebPage>http://w/</WebPage>\r\n<VersionFileRemote>http://v/f.txt</VersionFileRemote>\r\n"
         "<Version>2.07</Version>\r\n",
         true, "http://w/", "2.07", "http://v/f.txt"},
        {"later WebPage wins", "<WebPage>a</WebPage>\n<WebPage>b</WebPage>\n", true, "b", "", ""},
        {"empty WebPage counts", "<WebPage></WebPage>", true, "", "", ""},
        {"closing tag first gives nothing", "</WebPage>x<WebPage>y", false, "", "", ""},
        {"two Version tags on a line: the first", "<Version>1</Version><Version>2</Version>", false, "", "1", ""},
        {"no WebPage: values but false", "<VersionFileRemote>http://v</VersionFileRemote>\n<Version> 3 </Version>",
         false, "", " 3 ", "http://v"},
        {"several tags on one line, text around", "x<Version>9</Version>y<WebPage> w </WebPage>z", true, " w ", "9",
         ""},
        {"crossed tags", "<WebPage>a<Version>b</WebPage>c</Version>", true, "a<Version>b", "b</WebPage>c", ""},
        {"lower-case tags are other text", "<webpage>a</webpage><version>1</version>", false, "", "", ""},
        {"CR-only lines are one line", "<WebPage>a</WebPage>\r<Version>1</Version>\r", true, "a", "1", ""},
        {"last line without line end", "\n\n<WebPage>end</WebPage>", true, "end", "", ""},
        {"empty file", "", false, "", "", ""},
        {"NULs end a line's text", std::string("<WebPage>a</WebPage>\0<Version>1</Version>\n", 42), true, "a", "", ""},
        {"NULs only", std::string(5000, '\0'), false, "", "", ""},
        {"binary", std::string("\xff\xfe<WebPage>\x80\x81</WebPage>\x01\n", 24), true, "\x80\x81", "", ""},
        {"tag across a 1023-byte piece boundary is missed", piece.substr(0, 1020) + "<WebPage>x</WebPage>\n", false, "",
         "", ""},
        {"tag inside a later piece of a long line", piece + "<WebPage>x</WebPage>" + std::string(5 << 20, 'y'), true,
         "x", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File("info.hmupdate");
        ASSERT_TRUE(WriteFile(file, c.bytes));
        // "old" in every output shows that each call clears all three before reading, even when a
        // tag is absent.
        std::string web = "old", version = "old", address = "old";
        EXPECT_EQ(ZT_ReadUpdateInfoFile(file, web, version, address), c.result);
        EXPECT_EQ(web, c.web);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(address, c.address);
    }
    std::string web = "old", version = "old", address = "old";
    // A missing file gives false and empty outputs.
    EXPECT_FALSE(ZT_ReadUpdateInfoFile(dir.File("missing.hmupdate"), web, version, address));
    EXPECT_EQ(web + version + address, "");
}

TEST(UpdateInfoFile, FirstRegularFileByNameAnyCase)
{
    TempDir dir;
    std::string web = "keep", version = "keep", address = "keep";
    EXPECT_EQ(ZT_FindUpdateInfoFile(dir.Path()), "");
    // With no info file in the folder, the outputs keep their earlier values, unlike a direct read
    // of a missing file, which clears them.
    EXPECT_FALSE(ZT_ReadUpdateInfo(dir.Path(), web, version, address));
    EXPECT_EQ(web + version + address, "keepkeepkeep");

    // A fifo and a folder of that name come first by name but are passed over.
    ASSERT_EQ(mkfifo(dir.File("a.hmupdate").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("b.hmupdate").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(dir.File("d.hmupdate"), "<WebPage>d</WebPage>"));
    ASSERT_TRUE(WriteFile(dir.File("C.HMUPDATE"), "<WebPage>c</WebPage>"));
    // A name with text after the extension is not a candidate, and the capitalised extension
    // matches.
    ASSERT_TRUE(WriteFile(dir.File("e.hmupdate.txt"), "<WebPage>e</WebPage>"));
    EXPECT_EQ(ZT_FindUpdateInfoFile(dir.Path()), dir.File("C.HMUPDATE"));
    EXPECT_TRUE(ZT_ReadUpdateInfo(dir.Path(), web, version, address));
    EXPECT_EQ(web, "c");
    // Read directly, a fifo is refused rather than waited on.
    EXPECT_FALSE(ZT_ReadUpdateInfoFile(dir.File("a.hmupdate"), web, version, address));
}

TEST(UpdateInfoFile, TheBuildWritesOneBesideTheExecutable)
{
    std::string web = "x", version, address = "x";
    // The runtime folder path ends in a slash, so the file name is appended directly.
    ASSERT_TRUE(ZT_ReadUpdateInfoFile(std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune.hmupdate", web, version, address));
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(ZT_FindUpdateInfoFile(KESTRUNE_RUNTIME_DIR), std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune.hmupdate");
}

TEST(UpdaterCommand, TitleParametersAndFolder)
{
    const std::string app = ZT_GetAppDirectory();
    // The executable's folder ends in '/', which the expected -scandir texts rely on.
    ASSERT_EQ(app.back(), '/');
    struct Case {
        const char* name;
        std::string folder;
        std::string switches;
        std::string expected;
    };
    // One trailing slash or backslash is taken off a folder; an empty folder or "./" means the
    // executable's folder with its slash kept, and ".." its parent. Given switches are followed by
    // one blank, and the scan folder goes in quotes so blanks stay in one word.
    const Case cases[] = {
        {"no switches: no leading blank", "/opt/k", "", "-check -closexits \"-scandir=/opt/k\""},
        {"switches then one blank", "/opt/k/", "-show", "-show -check -closexits \"-scandir=/opt/k\""},
        {"backslash removed too", "C:\\Apps\\Kestrune\\", "-show",
         "-show -check -closexits \"-scandir=C:\\Apps\\Kestrune\""},
        {"empty folder is the executable's, slash kept", "", "", "-check -closexits \"-scandir=" + app + "\""},
        {"dot likewise", "./", "", "-check -closexits \"-scandir=" + app + "\""},
        {"two dots: its parent", "..", "", "-check -closexits \"-scandir=" + ZT_ExtractParentFolder(app) + "\""},
        {"start-up switches", "/p", "-shownew -nothingexit -dontofferhmupdaterpage -silenterror",
         "-shownew -nothingexit -dontofferhmupdaterpage -silenterror -check -closexits \"-scandir=/p\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZT_UpdaterParameterText(c.switches, ZT_NormaliseUpdateFolder(c.folder)), c.expected);
    }
    // Only the lower-case "a" selects the default caption, which drops the name part when the name
    // is empty; any other title, including "a ", ".", "A" and "", is used as is.
    const std::pair<std::pair<const char*, const char*>, const char*> titles[] = {
        {{"Kestrune", "a"}, "Update Check for: Kestrune"},
        {{"", "a"}, "Update Check"},
        {{"Kestrune", "A"}, "A"},
        {{"Kestrune", "a "}, "a "},
        {{"Kestrune", ""}, ""},
        {{"Kestrune", "."}, "."},
    };
    for (const auto& [in, expected] : titles) {
        SCOPED_TRACE(std::string(in.first) + "/" + in.second);
        EXPECT_EQ(ZT_UpdateCheckTitle(in.first, in.second), expected);
    }
}

class UpdaterSearch : public UpdateTestEnv {};

// A hint, whether a file or a folder, beats the InstallLocation from the updater's configuration,
// which beats the program folder. In a folder the double-p name is tried before the lower-case
// one, and only an executable regular file counts. Relative folders and hints are refused.
TEST_F(UpdaterSearch, OrderAndWhatCounts)
{
    const std::string prog = Prog();
    const std::string hint = root_.File("hint");
    const std::string install = root_.File("install");
    ASSERT_EQ(mkdir(hint.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(install.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(root_.File("xdg/Hollowmere").c_str(), 0755), 0);
    // Removes every candidate (and the folder-shaped one) between cases, so that one case's files
    // cannot decide the next.
    auto clear = [&] {
        for (const std::string& f : {prog + "/HmUppdater", prog + "/hmupdater", hint + "/HmUppdater", hint + "/tool",
                                     install + "/HmUppdater", root_.File("xdg/Hollowmere/HmUpdater.conf")})
            unlink(f.c_str());
        rmdir((prog + "/HmUppdater").c_str());
    };
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::string hint;
        std::string folder;
        std::string expected;
    };
    // The configuration sits under the private XDG_CONFIG_DIRS the fixture set, so the real
    // system's settings are never read.
    const std::string conf = root_.File("xdg/Hollowmere/HmUpdater.conf");
    const Case cases[] = {
        {"nothing", [] {}, "", prog, ""},
        {"double p first",
         [&] {
             MakeProgram(prog + "/HmUppdater");
             MakeProgram(prog + "/hmupdater");
         },
         "", prog, prog + "/HmUppdater"},
        {"lower-case name second", [&] { MakeProgram(prog + "/hmupdater"); }, "", prog + "/", prog + "/hmupdater"},
        {"not executable", [&] { MakeProgram(prog + "/HmUppdater", "#!/bin/sh\n", 0644); }, "", prog, ""},
        {"a folder of that name", [&] { ASSERT_EQ(mkdir((prog + "/HmUppdater").c_str(), 0755), 0); }, "", prog, ""},
        {"install location beats the program folder",
         [&] {
             MakeProgram(prog + "/HmUppdater");
             MakeProgram(install + "/HmUppdater");
             ASSERT_TRUE(WriteFile(conf, "InstallLocation=" + install + "/\n"));
         },
         "", prog, install + "/HmUppdater"},
        {"a hint naming a file beats both",
         [&] {
             MakeProgram(prog + "/HmUppdater");
             MakeProgram(hint + "/tool");
             ASSERT_TRUE(WriteFile(conf, "InstallLocation=" + install + "/\n"));
         },
         hint + "/tool", prog, hint + "/tool"},
        {"a hint naming a folder", [&] { MakeProgram(hint + "/HmUppdater"); }, hint, prog, hint + "/HmUppdater"},
        {"relative folder is not looked at", [&] { MakeProgram(prog + "/HmUppdater"); }, "", "prog", ""},
        {"relative hint is not accepted unseen", [] {}, "hint/HmUppdater", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        c.setup();
        // An empty string means no utility was found.
        EXPECT_EQ(ZT_FindUpdaterExecutable(c.folder, c.hint), c.expected);
    }
    clear();
}

class UpdaterLaunch : public UpdateTestEnv {
protected:
    // A fake utility that writes its working folder and then its arguments, one per
    // line, to "<its folder>/args.txt".
    std::string InstallFakeUtility(const std::string& folder)
    {
        // The script writes to a .tmp file and then renames it, so the poll below never reads a
        // half-written argument list.
        const std::string path = folder + "/HmUppdater";
        MakeProgram(path,
                    "#!/bin/sh\nout=\"$(dirname \"$0\")/args.txt\"\n"
                    "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                    "mv \"$out.tmp\" \"$out\"\n");
        return folder + "/args.txt";
    }
    // Polls up to 1000 times at 10 ms, about 10 seconds, and returns "" if the file never gets
    // content.
    static std::string WaitForFile(const std::string& path)
    {
        std::string text;
        for (int i = 0; i < 1000 && text.empty(); ++i) {
            text = ReadFile(path);
            if (text.empty())
                usleep(10000);
        }
        return text;
    }
};

TEST_F(UpdaterLaunch, FakeUtilityGetsExactArgumentsAndWorkingFolder)
{
    struct Case {
        const char* name;
        const char* folderName;
        std::string switches;
        std::vector<std::string> words;
    };
    // The odd folder holds quotes, blanks and a switch word, yet arrives as a single -scandir
    // argument with no switch effect; doubled blanks between switches do not make empty words.
    const Case cases[] = {
        {"menu", "plain", "-show", {"-show"}},
        {"start-up, odd folder",
         "my \"odd\" -silenterror dir",
         "-shownew  -nothingexit -dontofferhmupdaterpage -silenterror",
         {"-shownew", "-nothingexit", "-dontofferhmupdaterpage", "-silenterror"}},
        {"no switches", "empty", "", {}},
    };
    RecordingPresenter presenter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = root_.File(c.folderName);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string out = InstallFakeUtility(folder);
        // true means the utility was started; the folder is passed with a trailing slash, which
        // -scandir loses.
        EXPECT_TRUE(ZT_LaunchUpdateCheck("Kestrune", nullptr, folder + "/", "", c.switches, "a", false));
        // The first line is pwd, so the utility runs with the program folder as its working
        // folder.
        std::string expected = folder + "\n";
        for (const std::string& w : c.words)
            expected += w + "\n";
        expected += "-check\n-closexits\n-scandir=" + folder + "\n";
        EXPECT_EQ(WaitForFile(out), expected);
    }
    // Handing off to the utility shows and logs nothing.
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(UpdaterLaunch, BuiltInCheckWhenForcedMissingOrNotStarted)
{
    RecordingPresenter presenter;
    const std::string page = ZT_UpdaterWebPage();
    // With the updater page cleared, each built-in dialog ends with an empty updater field.
    ZT_SetUpdaterWebPage("");
    const std::string dialog =
        "dialog|Update Check for: Kestrune|Could not determine web page to check.|Please visit the Kestrune program "
        "web page for more information and to learn about the latest features.||";
    // Nothing installed.
    EXPECT_FALSE(ZT_LaunchUpdateCheck("Kestrune", nullptr, Prog(), "", "-show", "a", false));
    // Forced, with a utility present.
    const std::string out = InstallFakeUtility(Prog());
    // The last argument forces the built-in check even though a utility is now present.
    EXPECT_FALSE(ZT_LaunchUpdateCheck("Kestrune", nullptr, Prog(), "", "-show", "a", true));
    // Present but the start fails: reported, not taken for success.
    std::vector<ZtLaunchRequest> starts;
    // The injected launcher records the request and reports failure, so the launch falls back to
    // the built-in check instead of returning true.
    ZtSetCheckedLauncher([&](const ZtLaunchRequest& r) {
        starts.push_back(r);
        return false;
    });
    EXPECT_FALSE(ZT_LaunchUpdateCheck("Kestrune", nullptr, Prog(), "", "-show", "a", false));
    // Removes the injected launcher before the checks below.
    ZtSetLauncher(nullptr);
    ASSERT_EQ(starts.size(), 1u);
    // The working folder is the program folder as given, with no trailing slash.
    EXPECT_EQ(starts[0].workingDirectory, QString::fromStdString(Prog()));
    EXPECT_EQ(presenter.shown, (std::vector<std::string>{dialog, dialog, dialog}));
    // The fake utility never ran, so it wrote no arguments.
    EXPECT_EQ(ReadFile(out), "");
    ZT_SetUpdaterWebPage(page);
}

class RedirectFile : public UpdateTestEnv {
protected:
    std::string Path(const std::string& name) const
    {
        // The file lives under the private XDG_DATA_HOME set by the fixture, in folder levels the
        // write creates.
        return root_.File("data/Hollowmere/HmUpdater/RedirectFiles/" + name + ".hmupdateredirect");
    }
};

TEST_F(RedirectFile, ExactBytesReplacingTheOldFile)
{
    // One trailing slash or backslash is removed (a doubled one loses only the last); every other
    // byte, CR LF and non-ASCII included, is written unchanged, and a lone "/" stays.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Apps\\Kestrune\\", "C:\\Apps\\Kestrune"},
        {"/opt/kestrune/", "/opt/kestrune"},
        {"/opt/kestrune//", "/opt/kestrune/"},
        {"/with blank/\xc3\xa4\r\n", "/with blank/\xc3\xa4\r\n"},
        {"/", "/"},
    };
    for (const auto& [contents, expected] : cases) {
        SCOPED_TRACE(contents);
        // Each write replaces the previous contents rather than adding to them.
        ASSERT_TRUE(ZT_WriteUpdaterRedirectFile("Kestrune", contents));
        EXPECT_EQ(ReadFile(Path("Kestrune")), expected);
    }
    // The last case leaves one byte, so nothing from the longer earlier contents remains.
    EXPECT_EQ(std::filesystem::file_size(Path("Kestrune")), 1u);
}

TEST_F(RedirectFile, PlainFileOrSymlinkInThePath)
{
    // A plain file where a folder level should be: false, nothing written.
    ASSERT_TRUE(WriteFile(root_.File("data/Hollowmere"), "x"));
    // The write reports false and leaves the blocking file's contents untouched.
    EXPECT_FALSE(ZT_WriteUpdaterRedirectFile("Kestrune", "/opt/k"));
    EXPECT_EQ(ReadFile(root_.File("data/Hollowmere")), "x");
    unlink(root_.File("data/Hollowmere").c_str());

    // A symlinked folder level is followed like any folder.
    ASSERT_EQ(mkdir(root_.File("elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(symlink(root_.File("elsewhere").c_str(), root_.File("data/Hollowmere").c_str()), 0);
    // The write goes through the symlink into the target folder.
    EXPECT_TRUE(ZT_WriteUpdaterRedirectFile("Kestrune", "/opt/k"));
    EXPECT_EQ(ReadFile(root_.File("elsewhere/HmUpdater/RedirectFiles/Kestrune.hmupdateredirect")), "/opt/k");

    // A folder where the file should be: the file cannot be committed.
    ASSERT_EQ(mkdir(Path("Busy").c_str(), 0755), 0);
    // An existing folder at the file's path makes the final commit fail, which is reported as
    // false.
    EXPECT_FALSE(ZT_WriteUpdaterRedirectFile("Busy", "/opt/k"));
}

}  // namespace
