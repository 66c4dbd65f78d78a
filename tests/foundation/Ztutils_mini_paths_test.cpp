/*
 * Checks the path and text helpers with tables of inputs and expected results: UNC detection,
 * lower-casing, in-place replacement, trailing-separator removal, normalising, splitting, list
 * lookup and parent folders. Each table row is run through the helper and compared, with the input
 * used as the failure label.
 */
#include "Ztutils_mini.h"

#include <gtest/gtest.h>

namespace {

TEST(PathTexts, UncAndLowerCase)
{
    // Only a leading pair of backslashes counts; forward slashes, one backslash, empty text and a
    // null pointer do not.
    EXPECT_TRUE(ZT_IsUncPath("\\\\server\\share"));
    for (const char* text : {"\\x", "//server", "", "/a"})
        EXPECT_FALSE(ZT_IsUncPath(text)) << text;
    EXPECT_FALSE(ZT_IsUncPath(static_cast<const char*>(nullptr)));
    // Only ASCII letters are lowered; the two non-ASCII bytes pass through unchanged.
    EXPECT_EQ(ZT_ToLower("AbC-Z_\xC3\x84"), "abc-z_\xC3\x84");
}

TEST(PathTexts, ReplaceAll)
{
    struct Case {
        std::string text, pattern, replacement, result;
        int count;
    };
    // Scanning resumes after each inserted text, so "a" to "aa" ends after 3 replacements. Matches
    // do not overlap: "xxxx" gives "xx" with 2 replacements. An empty pattern replaces nothing.
    const Case cases[] = {
        {"banana", "a", "aa", "baanaanaa", 3}, {"banana", "", "x", "banana", 0}, {"banana", "q", "x", "banana", 0},
        {"xxxx", "xx", "x", "xx", 2},          {"a%X%b%X%", "%X%", "", "ab", 2},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ZT_ReplaceAll(text, c.pattern, c.replacement), c.count) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(PathTexts, TrailingSeparatorsAndNormalising)
{
    // A lone separator stays, and only one trailing separator goes: "/a//" becomes "/a/".
    const std::pair<std::string, std::string> removeCases[] = {
        {"\\", "\\"}, {"/", "/"}, {"C:\\", "C:"}, {"/a/", "/a"}, {"/a", "/a"}, {"a\\", "a"}, {"", ""}, {"/a//", "/a/"},
    };
    for (const auto& [text, result] : removeCases) {
        std::string path = text;
        ZT_RemoveTrailingSlash(path);
        EXPECT_EQ(path, result) << text;
    }
    // Backslashes become forward slashes and the trailing separator is dropped: "C:\\a\\b\\" gives
    // "C:/a/b".
    const std::pair<std::string, std::string> normalCases[] = {
        {"C:\\a\\b\\", "C:/a/b"}, {"/a/b/", "/a/b"}, {"/a\\b", "/a/b"}, {"a", "a"}, {"", ""},
    };
    for (const auto& [text, result] : normalCases) {
        std::string path = text;
        ZT_NormalizePath(path);
        EXPECT_EQ(path, result) << text;
    }
}

TEST(PathTexts, SplitPath)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // The extension starts after the last dot of the name, a leading dot is dropped, and
    // backslashes are not folder separators here. Every output is overwritten, even with empty
    // text.
    const Case cases[] = {
        {"/dir/file.tar.gz", "/dir", "file.tar", "gz"},
        {"/my.dir/readme", "/my.dir", "readme", ""},
        {"notes.txt", "", "notes", "txt"},
        {"/home/.profile", "/home", "profile", ""},
        {"C:\\dir\\file.txt", "", "C:\\dir\\file", "txt"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string folder = "old", name = "old", extension = "old";
        ZT_SplitPath(c.path, folder, name, extension);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST(PathTexts, PathInList)
{
    // Entries are split at '|' and trimmed, while a quoted entry keeps its bar. Matching ignores
    // case, the kind of separator and a trailing separator, but a sub-folder or a parent does not
    // match.
    const std::string list = "/opt/a | /home/User/Themes/ |\"/x|y\"| /b";
    const std::pair<std::string, bool> cases[] = {
        {"/home/user/themes", true},
        {"\\home\\USER\\Themes\\", true},
        {"/OPT/A/", true},
        {"/home/user/themes/x", false},
        {"/home/user", false},
        {"\"/x|y\"", true},
        {"/x", false},
    };
    for (const auto& [path, found] : cases)
        EXPECT_EQ(ZT_IsPathInList(list, path), found) << path;
    EXPECT_FALSE(ZT_IsPathInList("", ""));
}

TEST(PathTexts, ParentFolder)
{
    // A trailing separator is ignored before the cut, "/a" stays as it is, and a bare name, or
    // "a/", comes back unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"/a/b/", "/a"}, {"/a/b", "/a"},
        {"/a", "/a"},    {"C:\\a\\b\\", "C:\\a"},
        {"C:\\a", "C:"}, {"https://example.org/p/q", "https://example.org/p"},
        {"", ""},        {"name", "name"},
        {"a/", "a/"},
    };
    for (const auto& [path, parent] : cases)
        EXPECT_EQ(ZT_ExtractParentFolder(path), parent) << path;
}

}  // namespace
