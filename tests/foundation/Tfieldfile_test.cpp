/*
 * Tests the field-file format: text made of "@key=value" records is parsed into a key-ordered map,
 * written back without its filename key, and loaded from disk, with Modified tracking only real
 * changes.
 */
#include "Tfieldfile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using kestrune_test::TempDir;
using kestrune_test::WriteFile;

Tstrstrmap Parse(const std::string& text)
{
    TFieldFile file;
    file.ReadRecords(text);
    // Reading records must not mark the file as changed.
    EXPECT_FALSE(file.Modified);
    return file.Map();
}

TEST(FieldFileReader, RecordRules)
{
    struct Case {
        const char* text;
        Tstrstrmap expected;
    };
    // In these cases "=" replaces a value and ":" appends it on a new line, and blank lines and
    // "//" lines are dropped outside quotes. Keys and values are trimmed, and text before the
    // first record or records with no key are ignored. An unclosed quote drops its record and
    // everything after it.
    const Case cases[] = {
        {"@Caption=Hello\nWorld\n  \nagain  \n", {{"Caption", "Hello\nWorld\nagain"}}},
        {"@Text=\na\nb\n", {{"Text", "a\nb"}}},
        {"@Text\na\n", {{"Text", "a"}}},
        {"@A=1\n@A=2\n", {{"A", "2"}}},
        {"@A=1\n@A:2\n", {{"A", "1\n2"}}},
        {"@B:2\n", {{"B", "2"}}},
        {"@A=x\n@A:\n", {{"A", "x\n"}}},
        {"@ \tkey \t= value \n", {{"key", "value"}}},
        {"  // note\n   @k=v\n", {{"k", "v"}}},
        {"@Start=10:30\n", {{"Start", "10:30"}}},
        {"@Size:w=10\n", {{"Size", "w=10"}}},
        {"@k=a\n\n// dropped\nb\n", {{"k", "a\nb"}}},
        {"before\n@\nplain\n@=x\nmore\n@:y\n", {}},
        {"@k=\n/\n", {{"k", "/"}}},
        {"@k=\n\"a\nb\"\n", {{"k", "\"a\nb\""}}},
        {"@k=\"a\n\n// kept\"\n", {{"k", "\"a\n\n// kept\""}}},
        {"@\"a=b\"=c\n", {{"\"a=b\"", "c"}}},
        {"@a=1\n@b=\"never closed\nrest\n@c=3\n", {{"a", "1"}}},
        {"@k=v", {{"k", "v"}}},
        {"@k=v\r\n@j=w\r\n", {{"k", "v"}, {"j", "w"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text), c.expected) << c.text;
}

TEST(FieldFileReader, KeysAreOrderedByUnsignedBytes)
{
    // Keys compare as unsigned bytes: "B" (0x42) < "a" < "ab" < "b" < 0xC3 0xA9, so the values
    // come out as 2, 4, 5, 1, 3.
    const Tstrstrmap map = Parse("@b=1\n@B=2\n@\xC3\xA9=3\n@a=4\n@ab=5\n");
    std::string order;
    for (const auto& [key, value] : map)
        order += value;
    EXPECT_EQ(order, "24513");
}

TEST(FieldFileValues, SetAndAppendTrackChanges)
{
    TFieldFile file;
    EXPECT_EQ(file.GetValue("k", "dflt"), "dflt");
    file.SetValue("k", "v", false);
    EXPECT_FALSE(file.Modified);
    // The last argument marks a change, but only when the stored value actually differs.
    file.SetValue("k", "v", true);
    EXPECT_FALSE(file.Modified) << "an equal value is no change";
    file.AppendValue("k", "", "", true);
    EXPECT_FALSE(file.Modified);
    file.AppendValue("k", "w", ", ", true);
    EXPECT_TRUE(file.Modified);
    EXPECT_EQ(file.GetValue("k", ""), "v, w");
    file.AppendValue("new", "x", ", ", false);
    EXPECT_EQ(file.GetValue("new", ""), "x");
    file.Clear();
    EXPECT_TRUE(file.Map().empty());
    EXPECT_TRUE(file.Modified);
    // Appending an empty value to a missing key still creates the key.
    file.AppendValue("empty", "", "|", true);
    EXPECT_EQ(file.Map().count("empty"), 1u);
}

TEST(FieldFileWriter, WritesRecordsWithoutFileNameAndReadsBack)
{
    TFieldFile file;
    file.SetValue("filename", "/x/y.bartheme", false);
    // The filename key is never written, so a file holding only that key writes as empty text.
    EXPECT_EQ(file.WriteToString(), "");
    file.SetValue("b", "two\nlines", false);
    file.SetValue("a", "one", false);
    file.SetValue("c", "", false);
    EXPECT_EQ(file.WriteToString(), "@a=one\n@b=two\nlines\n@c=\n");
    EXPECT_EQ(file.GetAsString(), file.WriteToString());

    TFieldFile back;
    back.ReadRecords(file.WriteToString());
    Tstrstrmap expected = file.Map();
    expected.erase("filename");
    EXPECT_EQ(back.Map(), expected);
}

TEST(FieldFileLoading, FilesOnDisk)
{
    TempDir dir;
    const std::string longLine(200000, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        Tstrstrmap records;
    };
    // All of these contents load with true: garbage yields no records, and a truncated quote loses
    // its record.
    const Case cases[] = {
        {"empty", "", true, {}},
        {"crlf", "@a=1\r\n@b=2\r\nmore\r\n", true, {{"a", "1"}, {"b", "2\nmore"}}},
        {"no-final-newline", "@a=1\n@b=2", true, {{"a", "1"}, {"b", "2"}}},
        {"long-line", "@long=" + longLine + "\n@after=1\n", true, {{"long", longLine}, {"after", "1"}}},
        {"own-filename", "@filename=other\n", true, {{"filename", "other"}}},
        {"garbage", std::string("\0\xff@\x01=\"\n\x80\0", 9), true, {}},
        {"truncated", "@a=1\n@b=\"half", true, {{"a", "1"}}},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(WriteFile(path, c.bytes));
        TFieldFile file;
        // A stale value marked as modified shows that loading replaces the whole map and clears
        // Modified.
        file.SetValue("stale", "x", true);
        EXPECT_EQ(file.LoadFromFile(path), c.ok) << c.name;
        EXPECT_FALSE(file.Modified) << c.name;
        Tstrstrmap expected = c.records;
        // emplace leaves an existing key alone, so in the own-filename case the file's own record
        // is expected to stay, not the path.
        expected.emplace("filename", path);
        EXPECT_EQ(file.Map(), expected) << c.name;
    }
}

TEST(FieldFileLoading, UnreadablePathsFail)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    // A missing file, a missing folder, a directory, a FIFO and an empty path all fail, yet each
    // still stores the path under filename.
    for (const std::string& path :
         {dir.File("missing"), dir.File("no/such/file"), dir.Path(), dir.File("pipe"), std::string()}) {
        TFieldFile file;
        EXPECT_FALSE(file.LoadFromFile(path)) << path;
        EXPECT_EQ(file.Map(), (Tstrstrmap{{"filename", path}})) << path;
    }
}

}  // namespace
