/*
 * Tests the command-line text helpers and the launcher. These cover unquoting, splitting at the
 * last delimiter or unquoted blank, splitting a command line into folder, name, extension and
 * arguments, and replacing or stripping extensions. The Launching fixture installs a recording
 * launcher, so ZtLaunchFileOrUrl and ZtShellOpen produce requests instead of processes. It also
 * saves PATH and restores both afterwards. The final test sits outside the anonymous namespace and
 * starts a real script, to show failure reporting and the working folder.
 */
#include "TestSupport.h"
#include "Ztutils_commandparse.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

using kestrune_test::TempDir;

// Puts the temporary folder (no trailing "/") where a text says "{T}".
QString WithTemp(const char* text, const TempDir& dir)
{
    QString folder = QString::fromStdString(dir.Path());
    // The temporary path ends in "/", so dropping it makes "{T}/run.sh" contain a single slash.
    folder.chop(1);
    return QString::fromUtf8(text).replace(QStringLiteral("{T}"), folder);
}

void MakeFile(const std::string& path, bool executable)
{
    // A failed ASSERT in a void helper returns only from the helper, so the calling test
    // continues.
    ASSERT_TRUE(kestrune_test::WriteFile(path, "#!/bin/sh\n"));
    // The executable bit is what makes the launch code treat a file as a program rather than a
    // document.
    ASSERT_EQ(chmod(path.c_str(), executable ? 0755 : 0644), 0);
}

TEST(CommandText, UnquoteAndSplits)
{
    // After trimming, only one surrounding pair of quotes is removed. A bare pair "\"\"", or text
    // with a quote inside, comes back unchanged.
    const std::pair<const char*, const char*> unquote[] = {
        {"\"\"", "\"\""}, {"\"a\"b\"", "\"a\"b\""}, {" \t\"x y\" ", "x y"}, {"\"a\"", "a"}, {"plain ", "plain"},
    };
    for (const auto& [text, expected] : unquote)
        EXPECT_EQ(ZtUnquote(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;

    struct Split {
        const char* text;
        bool result;
        const char* piece;
        const char* rest;
    };
    // The piece after the last dot goes to piece and the part before it stays in text, both
    // trimmed here. Text with no dot becomes the piece entirely, and only empty text returns
    // false.
    const Split byPoint[] = {
        {"", false, "", ""},    {"a.b.c", true, "c", "a.b"}, {"abc", true, "abc", ""},
        {".x ", true, "x", ""}, {"x.", true, "", "x"},       {" a . b ", true, "b", "a"},
    };
    for (const Split& c : byPoint) {
        QString text = QString::fromUtf8(c.text), piece;
        EXPECT_EQ(ZtSplitAtLastDelimiter(text, piece, QLatin1Char('.'), true), c.result) << c.text;
        EXPECT_EQ(piece, QString::fromUtf8(c.piece)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.rest)) << c.text;
    }
    // Blanks inside double quotes do not split. With an unmatched quote, no blank counts and the
    // whole text becomes the piece.
    const Split byBlank[] = {
        {"", false, "", ""},
        {"a b c", true, "c", "a b"},
        {"\"a b\" \"c d\"", true, "\"c d\"", "\"a b\""},
        {"a b\"c", true, "a b\"c", ""},
        {"solo", true, "solo", ""},
        {"x ", true, "", "x"},
    };
    for (const Split& c : byBlank) {
        QString text = QString::fromUtf8(c.text), piece;
        EXPECT_EQ(ZtSplitAtLastUnquotedBlank(text, piece), c.result) << c.text;
        EXPECT_EQ(piece, QString::fromUtf8(c.piece)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.rest)) << c.text;
    }
}

TEST(CommandText, FilenamePieces)
{
    TempDir dir;
    // A folder with a blank tests quoted paths and paths containing spaces.
    ASSERT_EQ(mkdir((dir.Path() + "my dir").c_str(), 0755), 0);
    MakeFile(dir.File("run.sh"), true);
    MakeFile(dir.File("my dir/tool.bin"), true);
    struct Case {
        const char* line;
        bool noArgs;
        bool guess;
        const char* folder;
        const char* name;
        const char* extension;
        const char* arguments;
    };
    // Rows 4 and 5 differ only in the guess flag. With it on, a missing absolute file is split
    // from "-a", and its folder stays inside the name. With it off, the whole line is one path,
    // and the extension takes "sh -a" after the last dot. A leading dot, as in ".hidden", starts
    // the extension and leaves the name empty.
    const Case cases[] = {
        {"{T}/run.sh -x -y", false, false, "{T}", "run", "sh", "-x -y"},
        {" \"{T}/my dir/tool.bin\" --flag \"a b\"", false, false, "{T}/my dir", "tool", "bin", "--flag \"a b\""},
        {"{T}/my dir/tool.bin", true, false, "{T}/my dir", "tool", "bin", ""},
        {"{T}/gone.sh -a", false, true, "", "{T}/gone", "sh", "-a"},
        {"{T}/gone.sh -a", false, false, "{T}", "gone", "sh -a", ""},
        {"{T}/gone", false, true, "", "{T}/gone", "", ""},
        // Relative and bare names are not looked up, so the whole line is the file.
        {"editor --new file.txt", false, true, "", "editor --new file", "txt", ""},
        {"/x.ini", true, false, "/", "x", "ini", ""},
        {"{T}/.hidden", true, false, "{T}", "", "hidden", ""},
        {"notes", true, false, "", "notes", "", ""},
    };
    for (const Case& c : cases) {
        QString folder, name, extension, arguments;
        // The same "{T}" substitution is applied to the expected folder and name.
        ZtExtractFilenamePieces(c.noArgs, WithTemp(c.line, dir), folder, name, extension, arguments, c.guess);
        EXPECT_EQ(folder, WithTemp(c.folder, dir)) << c.line;
        EXPECT_EQ(name, WithTemp(c.name, dir)) << c.line;
        EXPECT_EQ(extension, QString::fromUtf8(c.extension)) << c.line;
        EXPECT_EQ(arguments, QString::fromUtf8(c.arguments)) << c.line;
    }
}

TEST(CommandText, ExtensionsChangeOnlyInTheLastComponent)
{
    TempDir dir;
    // The file "a" exists, so the last replacement row shows that an existing first word does not
    // cut the path at its blank.
    MakeFile(dir.File("a"), false);
    // A missing extension is added, surrounding quotes are removed, and a dot in a folder name is
    // never taken as the extension.
    const std::pair<const char*, const char*> replaced[] = {
        {"/data/Kestrune.ini", "/data/Kestrune.itemxml"},
        {"Kestrune.ini", "Kestrune.itemxml"},
        {"/x.ini", "/x.itemxml"},
        {"\"/a b/c.ini\"", "/a b/c.itemxml"},
        {"/home/u/.config/Kestrune/Kestrune", "/home/u/.config/Kestrune/Kestrune.itemxml"},
        // A path with a blank is a path, even when its first word names a file.
        {"{T}/a b.ini", "{T}/a b.itemxml"},
    };
    for (const auto& [path, expected] : replaced)
        EXPECT_EQ(ZtReplaceExtension(WithTemp(path, dir), QStringLiteral(".itemxml")), WithTemp(expected, dir)) << path;

    // Stripping trims first and removes only the last extension: " a.b.c " gives "a.b". A blank
    // left before the dot is trimmed too.
    const std::pair<const char*, const char*> stripped[] = {
        {"/my.dir/file", "/my.dir/file"},
        {"/dir/file.ini", "/dir/file"},
        {"~/.config/x", "~/.config/x"},
        {" a.b.c ", "a.b"},
        {"name .ini", "name"},
        {"", ""},
    };
    for (const auto& [path, expected] : stripped)
        EXPECT_EQ(ZtStripExtension(QString::fromUtf8(path)), QString::fromUtf8(expected)) << path;
}

class Launching : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every request is recorded and no process is started.
        ZtSetLauncher([this](const ZtLaunchRequest& r) { requests_.push_back(r); });
        const char* path = std::getenv("PATH");
        // A test below overrides PATH; an unset PATH is saved as empty.
        savedPath_ = path ? path : "";
    }
    void TearDown() override
    {
        // Clearing the launcher returns later tests to real launching.
        ZtSetLauncher(nullptr);
        setenv("PATH", savedPath_.c_str(), 1);
    }
    // The one request made since the last call.
    ZtLaunchRequest Taken()
    {
        EXPECT_EQ(requests_.size(), 1u);
        // With no request recorded, a default request is returned, so the following checks fail
        // instead of reading past the end.
        ZtLaunchRequest r = requests_.empty() ? ZtLaunchRequest() : requests_.front();
        requests_.clear();
        return r;
    }
    std::vector<ZtLaunchRequest> requests_;
    std::string savedPath_;
};

TEST_F(Launching, ProgramsStartWithSplitArgumentsAndDocumentsOpenWithTheDesktop)
{
    TempDir dir;
    ASSERT_EQ(mkdir((dir.Path() + "bin").c_str(), 0755), 0);
    MakeFile(dir.File("run.sh"), true);
    MakeFile(dir.File("noext"), true);
    MakeFile(dir.File("doc.txt"), false);
    MakeFile(dir.File("bin/tool"), true);
    // PATH holds only the temporary bin folder, so the bare name "tool" resolves there.
    setenv("PATH", (dir.Path() + "bin").c_str(), 1);
    struct Case {
        const char* target;
        bool program;
        const char* opened;  // the program, or the local file
        QStringList arguments;
    };
    // Executables start with their arguments split at blanks, with double quotes removed and
    // single quotes kept. A non-executable file, a missing file and a folder open with the desktop
    // as local files. For the missing file, the leading blank and the "-a" argument are dropped.
    const Case cases[] = {
        {"{T}/run.sh -x \"a b\" 'c'", true, "{T}/run.sh", {"-x", "a b", "'c'"}},
        {"{T}/noext", true, "{T}/noext", {}},
        {"{T}/doc.txt", false, "{T}/doc.txt", {}},
        {"tool", true, "{T}/bin/tool", {}},
        {" {T}/gone.sh -a", false, "{T}/gone.sh", {}},
        {"{T}", false, "{T}", {}},
    };
    for (const Case& c : cases) {
        ZtLaunchFileOrUrl(WithTemp(c.target, dir));
        const ZtLaunchRequest r = Taken();
        if (c.program) {
            EXPECT_EQ(r.kind, ZtLaunchRequest::StartProgram) << c.target;
            EXPECT_EQ(r.program, WithTemp(c.opened, dir)) << c.target;
            EXPECT_EQ(r.arguments, c.arguments) << c.target;
        } else {
            EXPECT_EQ(r.kind, ZtLaunchRequest::OpenWithDesktop) << c.target;
            EXPECT_EQ(r.url, QUrl::fromLocalFile(WithTemp(c.opened, dir))) << c.target;
        }
    }
    // ZtShellOpen goes through the same launch path as ZtLaunchFileOrUrl.
    ZtShellOpen(WithTemp("{T}/run.sh", dir));
    EXPECT_EQ(Taken().program, WithTemp("{T}/run.sh", dir));
}

TEST_F(Launching, AddressesOpenUnchangedAndBlankTextOpensNothing)
{
    // A scheme of up to eight characters before "://" marks an address. It opens unchanged, even
    // with a blank in it.
    for (const char* address : {"https://example.org/a?b=c d", "ftp://host/x", "abcdefgh://x"}) {
        ZtLaunchFileOrUrl(QString::fromUtf8(address));
        const ZtLaunchRequest r = Taken();
        EXPECT_EQ(r.kind, ZtLaunchRequest::OpenWithDesktop);
        EXPECT_EQ(r.url, QUrl(QString::fromUtf8(address))) << address;
    }
    ZtShellOpen(QStringLiteral(" https://example.org "));
    // ZtShellOpen trims surrounding blanks before opening an address.
    EXPECT_EQ(Taken().url, QUrl(QStringLiteral("https://example.org")));

    // "://" from the tenth character on is not an address: the text is a file name.
    ZtLaunchFileOrUrl(QStringLiteral("abcdefghi://x"));
    EXPECT_TRUE(Taken().url.isLocalFile());

    // Blank or whitespace-only text makes neither function produce a request.
    for (const char* blank : {"", "   ", "\t"}) {
        ZtLaunchFileOrUrl(QString::fromUtf8(blank));
        ZtShellOpen(QString::fromUtf8(blank));
    }
    EXPECT_TRUE(requests_.empty());
}

}  // namespace

TEST(LaunchStart, StartReportsFailureAndUsesTheWorkingFolder)
{
    TempDir dir;
    ASSERT_EQ(mkdir((dir.Path() + "work").c_str(), 0755), 0);
    const std::string script = dir.File("pwd.sh");
    // The script writes pwd to a temporary file and then renames it, so the polling loop never
    // reads a partial line.
    ASSERT_TRUE(kestrune_test::WriteFile(script, "#!/bin/sh\npwd > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n"));
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    MakeFile(dir.File("plain.txt"), false);

    ZtLaunchRequest request;
    request.kind = ZtLaunchRequest::StartProgram;
    request.program = QString::fromStdString(dir.File("missing"));
    // A missing file, and a file without the executable bit, both make ZtLaunch return false.
    EXPECT_FALSE(ZtLaunch(request));
    request.program = QString::fromStdString(dir.File("plain.txt"));
    EXPECT_FALSE(ZtLaunch(request));

    const std::string out = dir.File("out.txt");
    request.program = QString::fromStdString(script);
    request.arguments = {QString::fromStdString(out)};
    request.workingDirectory = QString::fromStdString(dir.Path() + "work");
    ASSERT_TRUE(ZtLaunch(request));
    // The started program is not waited for; its output appears within a bounded wait.
    std::string written;
    // Polls up to 500 times at 10 ms, about five seconds in all, until the output file has
    // content.
    for (int i = 0; i < 500 && written.empty(); ++i) {
        written = kestrune_test::ReadFile(out);
        if (written.empty())
            usleep(10000);
    }
    // The temporary path ends in "/", so the expected pwd output is that path plus "work" and a
    // newline.
    EXPECT_EQ(written, dir.Path() + "work\n");

    // A recording launcher counts every request as started; a checked one decides.
    ZtSetLauncher([](const ZtLaunchRequest&) {});
    EXPECT_TRUE(ZtLaunch(request));
    ZtSetCheckedLauncher([](const ZtLaunchRequest&) { return false; });
    // The checked launcher's false return becomes ZtLaunch's result.
    EXPECT_FALSE(ZtLaunch(request));
    ZtSetLauncher(nullptr);
}
