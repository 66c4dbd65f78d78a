// The settings file's text: value forms, reading rules and the exact bytes written.

#include "rsStorage.h"

#include <gtest/gtest.h>

namespace {

// Each case pins the exact text written. Integers are bare, booleans are quoted names, empty text
// is nothing, and other text is quoted unless it already starts with a quote. Text holding a
// control byte uses the text:"..." form: each such byte becomes $ plus two hex digits, and a
// literal $ is doubled. A $ in text without control bytes is written once. UTF-8 and backslashes
// pass through.
TEST(RsValues, EncodesEachValueForm)
{
    const struct {
        const char* name;
        TrsValue value;
        std::string encoded;
    } cases[] = {
        {"integer", TrsValue(4LL), "4"},
        {"negative integer", TrsValue(-1LL), "-1"},
        {"true", TrsValue(true), "\"True\""},
        {"false", TrsValue(false), "\"False\""},
        {"empty text", TrsValue(std::string()), ""},
        {"plain text", TrsValue(std::string("2.07.00")), "\"2.07.00\""},
        {"text already quoted", TrsValue(std::string("\"x\"")), "\"x\""},
        {"lone quote", TrsValue(std::string("\"")), "\""},
        {"dollar without control bytes", TrsValue(std::string("a$b")), "\"a$b\""},
        {"two lines", TrsValue(std::string("a\r\nb\r\n")), "text:\"a$0D$0Ab$0D$0A\""},
        {"dollar in a multi-line text", TrsValue(std::string("$1\n")), "text:\"$$1$0A\""},
        {"tab and NUL", TrsValue(std::string("x\ty", 3) + std::string(1, '\0')), "text:\"x$09y$00\""},
        {"UTF-8 kept", TrsValue(std::string("Dark\\Nacht \xC3\xA4")), "\"Dark\\Nacht \xC3\xA4\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RsEncodeValue(c.value), c.encoded);
        // Every written form reads back as what it came from, except a text that already
        // carried its quotes; a boolean is a quoted name that boolean readers convert.
        const auto decoded = RsDecodeValue(c.encoded);
        ASSERT_TRUE(decoded);
        // Booleans are checked through RsValueToBoolean because they decode as the quoted text
        // "True" or "False", not as bool.
        if (const bool* flag = std::get_if<bool>(&c.value)) {
            EXPECT_EQ(RsValueToBoolean(*decoded), *flag);
        } else if (std::string(c.name) != "text already quoted") {
            EXPECT_EQ(*decoded, c.value);
        }
    }
}

// Bare digits with an optional sign form a 64-bit integer; anything else starting with a digit or
// sign is rejected rather than read as text. Bare true or false in any case is a boolean. A quoted
// value is text without its quotes, and an unmatched leading quote stays in the text. In the text:
// form, hex digits may be lower case and the quotes are optional; $24 and $$ both give $. A $
// followed by anything but $ or two hex digits rejects the whole value.
TEST(RsValues, DecodesByForm)
{
    using V = std::optional<TrsValue>;
    const struct {
        const char* raw;
        V value;
    } cases[] = {
        {"", V(std::string())},
        {"4", V(4LL)},
        {"+7", V(7LL)},
        {"-2147483648", V(-2147483648LL)},
        {"9223372036854775807", V(9223372036854775807LL)},
        {"9223372036854775808", std::nullopt},  // beyond 64 bits
        {"12abc", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"3.5", std::nullopt},
        {"true", V(true)},
        {"FALSE", V(false)},
        {"\"True\"", V(std::string("True"))},  // a quoted value is text; readers convert
        {"\"quoted\"", V(std::string("quoted"))},
        {"\"open", V(std::string("\"open"))},
        {"Smooth", V(std::string("Smooth"))},
        {"text:\"a$0D$0Ab\"", V(std::string("a\r\nb"))},
        {"text:\"lower $0d$0a\"", V(std::string("lower \r\n"))},
        {"text:unquoted$24$$", V(std::string("unquoted$$"))},
        {"text:\"$\"", std::nullopt},
        {"text:\"$4\"", std::nullopt},
        {"text:\"$G1\"", std::nullopt},
        {"text:\"ends $", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(RsDecodeValue(c.raw), c.value);
    }
    // A reader that wants text takes any form as it stands.
    EXPECT_EQ(RsDecodeText("2.07.00"), std::optional<std::string>("2.07.00"));
    // Even when read as text, a malformed escape in the text: form is rejected.
    EXPECT_EQ(RsDecodeText("text:\"$Z\""), std::nullopt);
}

// Each conversion accepts neighbouring forms: integer text and true for integers, case-insensitive
// true or false and integers for booleans, and any form for text. Text that is not a whole
// integer, or a word other than true or false, gives nullopt.
TEST(RsValues, ConvertsForOneKindOfReader)
{
    EXPECT_EQ(RsValueToInteger(TrsValue(std::string("42"))), 42);
    EXPECT_EQ(RsValueToInteger(TrsValue(std::string("4 2"))), std::nullopt);
    EXPECT_EQ(RsValueToInteger(TrsValue(true)), 1);
    EXPECT_EQ(RsValueToBoolean(TrsValue(std::string("tRUE"))), true);
    EXPECT_EQ(RsValueToBoolean(TrsValue(0LL)), false);
    EXPECT_EQ(RsValueToBoolean(TrsValue(std::string("yes"))), std::nullopt);
    EXPECT_EQ(RsValueToText(TrsValue(-3LL)), "-3");
    EXPECT_EQ(RsValueToText(TrsValue(false)), "False");
}

TEST(RsNames, SortWithLettersFoldedToUpperCase)
{
    // "_" sorts after the upper-case letters and before the lower-case ones.
    EXPECT_LT(RsCompareNames("DockWidth", "Dock_NonfullHorzLeft"), 0);
    EXPECT_LT(RsCompareNames("CheckBoxAutoHideAlerts.Checked", "CheckBox_AutoSizeWindowForm.Checked"), 0);
    EXPECT_LT(RsCompareNames("MainForm.rsPropSaver", "OptionsForm.rsPropSaver"), 0);
    EXPECT_EQ(RsCompareNames("place", "PLACE"), 0);
    EXPECT_LT(RsCompareNames("Place", "Place2"), 0);
    EXPECT_GT(RsCompareNames("\xC3\xA4", "Z"), 0);  // bytes compare unsigned
    EXPECT_TRUE(RsSameName("checkboxkeepontop.CHECKED", "CheckBoxKeepOnTop.Checked"));
}

// Sections and entries come out sorted by RsCompareNames, not in writing order. So "notes" lands
// between MainForm and OptionsForm, and "acNumber..." leads its section. Every line ends in CR LF,
// each section ends with an empty line, and a section emptied by Remove is not written at all.
TEST(TrsIniData, WritesSortedSectionsAndEntriesByteForByte)
{
    TrsIniData data;
    data.Write("OptionsForm.rsPropSaver", "CheckBoxKeepOnTop.Checked", TrsValue(true));
    data.Write("OptionsForm.rsPropSaver", "EditLastVersion.Text", TrsValue(std::string("2.07.00")));
    data.Write("OptionsForm.rsPropSaver", "acNumberBarInterSpacingHorz.Value", TrsValue(4LL));
    data.Write("MainForm.rsPropSaver", "Place", TrsValue(4LL));
    data.Write("MainForm.rsPropSaver", "Dock_NonfullHorzLeft", TrsValue(0LL));
    data.Write("MainForm.rsPropSaver", "DockWidth", TrsValue(-20LL));
    data.Write("MainForm.rsPropSaver", "MRUFiles.pFFiles", TrsValue(std::string()));
    data.Write("Empty", "Gone", TrsValue(1LL));
    data.Remove("Empty", "Gone");
    data.Write("notes", "Memo", TrsValue(std::string("a\r\nb")));

    EXPECT_EQ(data.Serialize(),
              "[MainForm.rsPropSaver]\r\n"
              "DockWidth=-20\r\n"
              "Dock_NonfullHorzLeft=0\r\n"
              "MRUFiles.pFFiles=\r\n"
              "Place=4\r\n"
              "\r\n"
              "[notes]\r\n"
              "Memo=text:\"a$0D$0Ab\"\r\n"
              "\r\n"
              "[OptionsForm.rsPropSaver]\r\n"
              "acNumberBarInterSpacingHorz.Value=4\r\n"
              "CheckBoxKeepOnTop.Checked=\"True\"\r\n"
              "EditLastVersion.Text=\"2.07.00\"\r\n"
              "\r\n");
    EXPECT_EQ(TrsIniData().Serialize(), "");
}

// Dropped on reading: lines before the first section, comments starting with ; or #, lines
// starting with / or \, lines without =, and entries with an empty name. Names and values are
// trimmed, and a lone CR ends a line like LF. A repeated section or entry, matched regardless of
// case, merges into the first; the first value and spelling are kept.
TEST(TrsIniData, ReadsByTheRulesAndWritesBackWhatItKeeps)
{
    const std::string file =
        "Orphan=before any section\r\n"
        "; a comment\r\n"
        "[ MainForm.rsPropSaver ]\r\n"
        "  place = 2  \r\n"
        "# another\r\n"
        "/slash=1\r\n"
        "\\back=1\r\n"
        "no equals sign\n"
        "=no name\n"
        "FloatLeft=10\r"
        "PLACE=3\n"
        "Custom=kept as it is\n"
        "[mainform.RSPROPSAVER]\n"
        "FloatTop=-7\n"
        "FloatLeft=99\n"
        "[Other]\n"
        "[x]=y\n"
        "Key=\n";
    TrsIniData data;
    data.Parse(file);

    EXPECT_EQ(data.Read("MAINFORM.rsPropSaver", "Place"), std::optional<TrsValue>(2LL));
    EXPECT_EQ(data.Read("MainForm.rsPropSaver", "floatleft"), std::optional<TrsValue>(10LL));
    EXPECT_EQ(data.Read("MainForm.rsPropSaver", "FloatTop"), std::optional<TrsValue>(-7LL));
    EXPECT_EQ(data.Read("Other", "Key"), std::optional<TrsValue>(std::string()));
    EXPECT_EQ(data.FindRaw("MainForm.rsPropSaver", "Orphan"), nullptr);
    EXPECT_EQ(data.FindRaw("MainForm.rsPropSaver", "/slash"), nullptr);
    // Only MainForm and Other remain. The second MainForm spelling merged into the first, and
    // "[x]=y" is an entry of Other because it holds =.
    EXPECT_EQ(data.Sections().size(), 2u);

    const std::string written =
        "[MainForm.rsPropSaver]\r\n"
        "Custom=kept as it is\r\n"
        "FloatLeft=10\r\n"
        "FloatTop=-7\r\n"
        "place=2\r\n"
        "\r\n"
        "[Other]\r\n"
        "Key=\r\n"
        "[x]=y\r\n"
        "\r\n";
    EXPECT_EQ(data.Serialize(), written);
    // Parsing the written text gives the same text again, so a file settles after one save.
    TrsIniData again;
    again.Parse(written);
    EXPECT_EQ(again.Serialize(), written);
}

// Writing an entry under another case updates the existing one in place, keeping the section and
// entry names as first read.
TEST(TrsIniData, KeepsTheFirstSpellingWhenAnEntryIsRewritten)
{
    TrsIniData data;
    data.Parse("[S]\nplace=1\n");
    data.Write("s", "Place", TrsValue(4LL));
    EXPECT_EQ(data.Serialize(), "[S]\r\nplace=4\r\n\r\n");
    // Remove matches regardless of case and returns false once nothing is left to remove. Removing
    // the last entry drops the section from the output.
    EXPECT_TRUE(data.Remove("S", "PLACE"));
    EXPECT_FALSE(data.Remove("S", "PLACE"));
    EXPECT_EQ(data.Serialize(), "");
}

TEST(TrsIniData, ReadsLargeFilesWholeWithoutSlowingDown)
{
    // Many sections, many entries and one very long line: each read once.
    std::string file;
    for (int i = 0; i < 30000; ++i)
        file += "[S" + std::to_string(i) + "]\nA=" + std::to_string(i) + "\n";
    // The Line entry plus E0 to E29999 make the 30001 entries checked for the last section.
    file += "[Big]\nLine=" + std::string(1 << 20, 'x') + "\n";
    for (int i = 0; i < 30000; ++i)
        file += "E" + std::to_string(i) + "=1\n";
    TrsIniData data;
    data.Parse(file);
    ASSERT_EQ(data.Sections().size(), 30001u);
    EXPECT_EQ(data.Read("s29999", "a"), std::optional<TrsValue>(29999LL));
    EXPECT_EQ(data.FindRaw("Big", "Line")->size(), size_t{1} << 20);
    EXPECT_EQ(data.Sections().back().entries.size(), 30001u);
}

}  // namespace
