/*
 * Tests the file helpers: existence and skip checks, unlinking, bounded appends between files,
 * copying with or without replacing, display-text decoding, whole-file reads under a byte limit,
 * and bounded shown prefixes. Each test makes its files in its own TempDir, and the cases inside a
 * test rewrite the same names on each pass.
 */
#include "TestSupport.h"
#include "Ztutils.h"
#include "Ztutils_readfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace {

using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

TEST(FilePrimitives, ExistenceOnlyLooksAtAbsolutePaths)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("f.txt"), "x"));
    const std::pair<std::string, bool> cases[] = {
        {"readme.txt", true},  {"../x", true}, {"\\\\server\\share\\x", true}, {"https://example.org", true},
        {"C:\\Windows", true}, {"", false},    {dir.File("f.txt"), true},      {dir.File("none"), false},
        {dir.Path(), false},
    };
    // Every path without a leading '/' counts as existing, even a URL or a drive path; among
    // absolute paths only a regular file counts, and a folder does not.
    for (const auto& [path, exists] : cases) {
        EXPECT_EQ(ZT_FileExists(path), exists) << path;
        // The skip check is true exactly when the path is non-empty and does not start with '/'.
        EXPECT_EQ(ZT_ShouldSkipFileCheck(path), !path.empty() && path[0] != '/') << path;
    }
}

TEST(FilePrimitives, Unlink)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("f"), "x"));
    EXPECT_TRUE(ZT_UnlinkFile(dir.File("f")));
    // The second unlink finds nothing left and fails, and a folder is never unlinked.
    EXPECT_FALSE(ZT_UnlinkFile(dir.File("f")));
    EXPECT_FALSE(ZT_UnlinkFile(dir.Path()));
}

TEST(FilePrimitives, AppendHonoursTheByteLimit)
{
    TempDir dir;
    const std::string big(10000, 'b');
    struct Case {
        std::string source;
        int maxBytes;
        std::string appended;
    };
    // A limit of 0 or below copies everything; 3 gives "abc"; 100, more than the six source bytes,
    // still gives all six; 5000 of the 10000 big bytes gives the first 5000.
    const Case cases[] = {{"abcdef", 0, "abcdef"},         {"abcdef", 3, "abc"}, {"abcdef", 100, "abcdef"},
                          {"abcdef", -1, "abcdef"},        {"", 0, ""},          {big, 0, big},
                          {big, 5000, big.substr(0, 5000)}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFile(dir.File("src"), c.source));
        // The destination is reset to "X" on each pass, so every check sees that byte followed by
        // exactly what was appended.
        ASSERT_TRUE(WriteFile(dir.File("dst"), "X"));
        EXPECT_TRUE(ZT_AppendFileToFile(dir.File("src").c_str(), dir.File("dst").c_str(), c.maxBytes));
        EXPECT_EQ(ReadFile(dir.File("dst")), "X" + c.appended) << c.maxBytes;
    }
    // The source still holds the big text from the last case, and a destination that does not
    // exist is created.
    EXPECT_TRUE(ZT_AppendFileToFile(dir.File("src").c_str(), dir.File("new").c_str(), 0));
    EXPECT_EQ(ReadFile(dir.File("new")).size(), big.size());

    EXPECT_FALSE(ZT_AppendFileToFile(dir.File("missing").c_str(), dir.File("dst").c_str(), 0));
    EXPECT_FALSE(ZT_AppendFileToFile(dir.File("src").c_str(), dir.File("no/dst").c_str(), 0));
    // Both failed appends leave the destination as the last case left it: "X" followed by 5000
    // bytes.
    EXPECT_EQ(ReadFile(dir.File("dst")), "X" + big.substr(0, 5000));
}

TEST(FilePrimitives, AppendTakesOnlyARegularFileAsSource)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    for (const char* source : {"folder", "pipe"}) {
        SCOPED_TRACE(source);
        const std::string target = dir.File(std::string(source) + ".out");
        EXPECT_FALSE(ZT_AppendFileToFile(dir.File(source).c_str(), target.c_str(), 0));
        EXPECT_FALSE(std::filesystem::exists(target));  // failed before the target was made
    }
}

TEST(FilePrimitives, CopyWithOrWithoutReplacing)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("a"), "new"));
    ASSERT_TRUE(WriteFile(dir.File("b"), "old"));
    const QString a = QString::fromStdString(dir.File("a"));
    const QString b = QString::fromStdString(dir.File("b"));

    // With true an existing target is kept; with false it is overwritten; with true a missing
    // target is still created.
    Ztb_CopyFile(a, b, true);
    EXPECT_EQ(ReadFile(dir.File("b")), "old");
    Ztb_CopyFile(a, b, false);
    EXPECT_EQ(ReadFile(dir.File("b")), "new");
    Ztb_CopyFile(a, QString::fromStdString(dir.File("c")), true);
    EXPECT_EQ(ReadFile(dir.File("c")), "new");
}

TEST(DisplayText, InvalidUtf8ReadsAsLatin1)
{
    // A lone \xE9 is not valid UTF-8, so the text is read as Latin-1; the \xC3\xA9 pair is valid
    // and is decoded as UTF-8.
    EXPECT_EQ(ZtToDisplayText("caf\xE9"), QString::fromLatin1("caf\xE9"));
    EXPECT_EQ(ZtToDisplayText("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
}

TEST(WholeFileRead, OnlyRegularFilesWithinTheLimitAreRead)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("ten"), "0123456789"));
    ASSERT_TRUE(WriteFile(dir.File("eleven"), "0123456789A"));
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    // Beyond the default limit by one byte, and refused by its size before it is read.
    ASSERT_TRUE(kestrune_test::WriteOversizedFile(dir.File("huge"), "x"));
    const struct {
        const char* name;
        std::string path;
        std::size_t limit;
        ZtReadFailure failure;
        int code;
        std::string bytes;
    } cases[] = {
        {"at the limit", dir.File("ten"), 10, ZtReadFailure::None, 0, "0123456789"},
        {"one byte over", dir.File("eleven"), 10, ZtReadFailure::TooLarge, 0, ""},
        {"over the default limit", dir.File("huge"), kZtMaxReadFileBytes, ZtReadFailure::TooLarge, 0, ""},
        // Its size says 0; what the reads return is held to the limit.
        {"made as it is read", "/proc/self/status", 10, ZtReadFailure::TooLarge, 0, ""},
        {"missing", dir.File("none"), 10, ZtReadFailure::Missing, ENOENT, ""},
        {"a folder", dir.File("folder"), 10, ZtReadFailure::Folder, 0, ""},
        {"a fifo", dir.File("fifo"), 10, ZtReadFailure::NotRegular, 0, ""},
        {"below a file", dir.File("ten") + "/x", 10, ZtReadFailure::Error, ENOTDIR, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start with values no outcome produces, which proves the call overwrites
        // them on every path: it clears bytes and sets code to 0 unless there is a system error.
        std::string bytes = "left over";
        int code = -1;
        EXPECT_EQ(ZtReadRegularFile(c.path, bytes, &code, c.limit), c.failure);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(DisplayText, ShownPrefixesAreBoundedAndKeepCharactersWhole)
{
    // The cut keeps a multi-byte character whole. For example, limit-2 ASCII bytes plus a
    // three-byte euro would end one byte past the limit, so only limit-2 bytes are shown.
    const std::size_t limit = kZtShownTextLimit;
    const std::string euro = "\xE2\x82\xAC";      // three bytes
    const std::string clef = "\xF0\x9D\x84\x9E";  // four bytes
    const struct {
        const char* name;
        std::string text;
        std::size_t shown;
    } cases[] = {
        {"short", "abc", 3},
        {"exactly the limit", std::string(limit, 'a'), limit},
        {"ascii over the limit", std::string(limit + 9, 'a'), limit},
        {"a character ending at the limit", std::string(limit - 3, 'a') + euro + "b", limit},
        {"a character across the limit", std::string(limit - 2, 'a') + euro + "b", limit - 2},
        {"a lead byte at the limit", std::string(limit - 1, 'a') + clef, limit - 1},
        {"four bytes across the limit", std::string(limit - 1, 'a') + clef + clef, limit - 1},
        // Not UTF-8: tail bytes without a lead byte stay; a byte that could lead one goes.
        {"stray tail bytes", std::string(limit - 3, 'a') + "\xA9\xA9\xA9\xA9", limit},
        {"latin-1", std::string(limit - 1, 'a') + "\xE9\xE9", limit - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view shown = ZtShownBytes(c.text);
        EXPECT_EQ(shown.size(), c.shown);
        EXPECT_EQ(shown, std::string_view(c.text).substr(0, c.shown));
    }
    // The second argument replaces the default limit.
    EXPECT_EQ(ZtShownBytes("abcdef", 4), "abcd");

    const QString pair = QString::fromUtf8(clef.data(), static_cast<qsizetype>(clef.size()));
    // The four-byte character becomes two UTF-16 units, and ZtShownText treats that pair as one
    // unit that cannot be split.
    ASSERT_EQ(pair.size(), 2);
    const auto units = static_cast<qsizetype>(limit);
    EXPECT_EQ(ZtShownText(QString(units, 'a')), QString(units, 'a'));
    EXPECT_EQ(ZtShownText(QString(units + 5, 'a')), QString(units, 'a'));
    // Here the pair would straddle the limit, so it is dropped whole. In the next case, units-2
    // plus one pair ends exactly at the limit and the second pair goes.
    EXPECT_EQ(ZtShownText(QString(units - 1, 'a') + pair), QString(units - 1, 'a'));
    EXPECT_EQ(ZtShownText(QString(units - 2, 'a') + pair + pair), QString(units - 2, 'a') + pair);
}

}  // namespace
