// The settings file as the main window saves and loads it with the options dialog.

#include "SettingsFile.h"
#include "OptionsFormUnit.h"
#include "PublishedProperty.h"
#include "TOptionControls.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>

using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

namespace {

// The main window's values in the sample file: floating, with room for a few bars.
TMainFormSettings SampleValues()
{
    TMainFormSettings values;
    values.DockHeight = 140;
    values.DockWidth = 360;
    values.FloatHeight = 140;
    values.FloatLeft = 100;
    values.FloatTop = 100;
    values.FloatWidth = 360;
    values.LastPlace = bpFloat;
    values.Place = bpFloat;
    return values;
}

// Returns one section from its header through the blank line that closes it, both CRLF pairs
// included, or an empty string when the header is absent. The header must match exactly, case
// included. For example, for "[A]\r\nx=1\r\n\r\n[B]…", Section(file, "A") finds the blank line at
// offset 8, so it takes 8 + 4 = 12 bytes.
std::string Section(const std::string& file, const std::string& name)
{
    const size_t start = file.find("[" + name + "]\r\n");
    if (start == std::string::npos)
        return {};
    return file.substr(start, file.find("\r\n\r\n", start) + 4 - start);
}

// Each test gets its own temporary folder, an options dialog built with its defaults, and a
// settings object aimed at Kestrune.ini in that folder. The file exists only once a test writes it
// or saves to it.
struct SettingsFixture : ::testing::Test {
    // The constructor body runs after all three members are built, so dir already has its path
    // when File() is called.
    SettingsFixture() { settings.SetFileName(File()); }
    std::string File() const { return dir.File("Kestrune.ini"); }

    TempDir dir;
    TOptionsForm dialog;
    TSettingsFile settings;
};

// The writer's output for SampleValues must equal both the sample in the source tree and the copy
// in the runtime folder. A change to the writer or to the dialog's controls therefore fails here
// until the samples match again.
TEST_F(SettingsFixture, TheSampleFileIsWhatTheWriterWritesForTheDefaults)
{
    QString message;
    ASSERT_TRUE(settings.Save(SampleValues(), &dialog, &message)) << message.toStdString();
    const std::string written = ReadFile(File());
    const std::string sample = std::string(KESTRUNE_SOURCE_DIR) + "/resources/Kestrune_sample.ini";
    // With KESTRUNE_WRITE_SAMPLES set, the source sample is rewritten first, so the next
    // comparison passes. The runtime copy is still checked as it stands.
    if (std::getenv("KESTRUNE_WRITE_SAMPLES")) {
        ASSERT_TRUE(WriteFile(sample, written));
    }
    EXPECT_EQ(ReadFile(sample), written) << "rewrite it with KESTRUNE_WRITE_SAMPLES=1";
    EXPECT_EQ(ReadFile(std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune_sample.ini"), written);

    // The expected text puts the main window's keys in byte order, one per CRLF line, and ends
    // with a blank line. Fields that SampleValues leaves alone appear as 0 or as an empty MRU
    // list.
    EXPECT_EQ(Section(written, kMainFormSettingsSection),
              "[MainForm.rsPropSaver]\r\n"
              "AppBarMonitorId=0\r\n"
              "DockHeight=140\r\n"
              "DockWidth=360\r\n"
              "Dock_NonfullHorzLeft=0\r\n"
              "Dock_NonfullHorzWidth=0\r\n"
              "Dock_NonfullVertHeight=0\r\n"
              "Dock_NonfullVertTop=0\r\n"
              "FloatHeight=140\r\n"
              "FloatLeft=100\r\n"
              "FloatTop=100\r\n"
              "FloatWidth=360\r\n"
              "LastPlace=4\r\n"
              "MRUFiles.pFFiles=\r\n"
              "Place=4\r\n"
              "\r\n");
    // The options section's newlines count its header, one line per entry, and the closing blank
    // line, so 1 + 49 + 1 means exactly 49 entries.
    const std::string options = Section(written, kOptionsFormSettingsSection);
    // The dialog was never shown nor placed: it has no placement to store yet.
    EXPECT_EQ(std::count(options.begin(), options.end(), '\n'), 1 + 49 + 1);
    // With no placement to store, no FormPlacement key may appear at all, not even an empty one.
    EXPECT_EQ(options.find("FormPlacement"), std::string::npos);
    // Each probe has CRLF on both sides, so it matches a whole line and not the tail of a longer
    // key. The probes also show the format: numbers are unquoted, bools and non-empty text are
    // quoted, and an empty text is written with nothing after the equals sign.
    for (const char* line :
         {"\r\nacNumberBarInterSpacingHorz.Value=4\r\n", "\r\nCheckBoxKeepOnTop.Checked=\"True\"\r\n",
          "\r\nComboBox_TimeWords_Docked.ItemIndex=1\r\n", "\r\nEditLastVersion.Text=\r\n",
          "\r\nComboBox_VisualTheme.Text=\"Smooth\"\r\n"})
        EXPECT_NE(options.find(line), std::string::npos) << line;
    // The whole file must be exactly the two sections, main window first, with nothing before,
    // between or after them.
    EXPECT_EQ(written, Section(written, kMainFormSettingsSection) + options);
}

// A value different from the control's current one, of the property's kind.
QVariant OtherValue(QObject* control, const std::string& property, int seed)
{
    // Reads the control's current value and picks one of the same kind that differs from it. A
    // bool is flipped, an unsigned number goes up by 7 plus the seed, and a list index moves
    // between 0 and 1. A text gets a backslash, a dollar sign, quotes and the seed, so quoting and
    // escaping must survive the round trip. Any other kind gives an invalid QVariant.
    const QVariant now = GetPublishedValue(control, property);
    switch (PublishedPropertyKind(control, property)) {
    case TPublishedKind::Bool:
        return !now.toBool();
    case TPublishedKind::Int:
        // Unsigned values are told apart by the QVariant's type id; with seed 3, a value of 250
        // becomes 260.
        if (now.metaType().id() == QMetaType::UInt)
            return QVariant::fromValue(now.toUInt() + 7u + static_cast<uint>(seed));
        // An index of 1 becomes 0 and any other index becomes 1, so the result always differs from
        // the current one.
        return now.toInt() == 1 ? 0 : 1;  // every list has two entries at least
    case TPublishedKind::String:
        return QStringLiteral("Dark\\Night %1 $ \"x\"").arg(seed);
    default:
        return {};
    }
}

// Every listed option is set to a value it did not have, then saved and loaded into a new dialog
// and a new settings object. Nothing can pass by reusing state kept in memory.
TEST_F(SettingsFixture, EveryValueComesBackFromTheFile)
{
    std::vector<std::pair<std::string, QVariant>> saved;
    int seed = 0;
    for (const std::string& path : OptionSettingsPaths()) {
        SCOPED_TRACE(path);
        // A path splits at its first dot: the control's object name comes before it and the
        // property name after it.
        const std::string name = path.substr(0, path.find('.')), property = path.substr(path.find('.') + 1);
        QObject* control = dialog.findChild<QObject*>(QString::fromStdString(name));
        ASSERT_NE(control, nullptr);
        const QVariant value = OtherValue(control, property, ++seed);
        ASSERT_TRUE(SetPublishedValue(control, property, value));
        // The value is read back after setting it, so the list holds what the control actually
        // took, not what was requested.
        saved.emplace_back(path, GetPublishedValue(control, property));
    }
    // Moving and resizing the dialog gives it a placement, which the save must store and the fresh
    // dialog must take back.
    dialog.move(300, 200);
    dialog.resize(700, 600);
    TMainFormSettings values;
    int number = -3;
    // Gives the eleven int fields distinct values: -111, -74, -37, 0, 37 and so on up to 259 for
    // FloatWidth. Negatives and zero are included.
    for (int* field : {&values.AppBarMonitorId, &values.DockHeight, &values.DockWidth, &values.Dock_NonfullHorzLeft,
                       &values.Dock_NonfullHorzWidth, &values.Dock_NonfullVertHeight, &values.Dock_NonfullVertTop,
                       &values.FloatHeight, &values.FloatLeft, &values.FloatTop, &values.FloatWidth})
        *field = number++ * 37;
    // Neither place is bpFloat, the value SampleValues and unknown placements use, so a correct
    // load cannot happen by accident.
    values.LastPlace = bpTop;
    values.Place = bpRight;
    ASSERT_TRUE(settings.Save(values, &dialog));

    TOptionsForm fresh;
    TMainFormSettings loaded;
    TSettingsFile other;
    other.SetFileName(File());
    ASSERT_TRUE(other.Load(loaded, &fresh));
    // The settings struct is compared as a whole, so every field must round-trip, not only the
    // ones set above.
    EXPECT_EQ(loaded, values);
    for (const auto& [path, value] : saved) {
        SCOPED_TRACE(path);
        const std::string name = path.substr(0, path.find('.')), property = path.substr(path.find('.') + 1);
        EXPECT_EQ(GetPublishedValue(fresh.findChild<QObject*>(QString::fromStdString(name)), property), value);
    }
    EXPECT_EQ(fresh.pos(), QPoint(300, 200));
    EXPECT_EQ(fresh.size(), QSize(700, 600));

    // Saving again without changes writes the same bytes.
    const std::string first = ReadFile(File());
    // Saving the loaded values from the fresh dialog must give identical bytes, so the writer's
    // order and quoting stay the same across a load.
    ASSERT_TRUE(other.Save(loaded, &fresh));
    EXPECT_EQ(ReadFile(File()), first);
}

// Section and key names match in any case, and a key missing from the file leaves its field or
// control as it was.
TEST_F(SettingsFixture, MissingEntriesLeaveValuesAndNamesMatchInAnyCase)
{
    ASSERT_TRUE(WriteFile(File(),
                          "[mainform.rspropsaver]\r\n"
                          "floatleft=55\r\n"
                          "[OPTIONSFORM.RSPROPSAVER]\r\n"
                          "checkboxkeepontop.checked=false\r\n"));
    // The timer is set before the load and the file has no timer entry, so 777 must survive the
    // load.
    dialog.NumberEdit_UpdateTimer->SetValue(777);
    TMainFormSettings values = SampleValues();
    values.Place = bpBottom;
    // The file has no FormPlacement entry, so the dialog's position must not change.
    const QPoint where = dialog.pos();
    ASSERT_TRUE(settings.Load(values, &dialog));
    EXPECT_EQ(values.FloatLeft, 55);
    EXPECT_EQ(values.Place, bpBottom);  // no Place: the window stays where it is
    EXPECT_EQ(values.FloatTop, 100);
    EXPECT_FALSE(dialog.CheckBoxKeepOnTop->Checked());
    EXPECT_EQ(dialog.NumberEdit_UpdateTimer->Value(), 777u);
    EXPECT_EQ(dialog.pos(), where);

    // A missing file: empty storage, no message, nothing changes.
    settings.SetFileName(dir.File("none.ini"));
    // A sentinel text: loading a missing file must not write any message at all.
    QString message = "untouched";
    EXPECT_TRUE(settings.Load(values, &dialog, &message));
    EXPECT_EQ(message, "untouched");
    EXPECT_EQ(values.FloatLeft, 55);
}

// Keys the file has but no control reads are kept, and other sections survive whole. Lines
// starting with ";" or "#" are dropped. Listed controls that the form lacks are skipped without
// error.
TEST_F(SettingsFixture, KeepsUnlistedEntriesAndDropsCommentsAndMissingControls)
{
    ASSERT_TRUE(WriteFile(File(),
                          "; written by hand\r\n"
                          "[OptionsForm.rsPropSaver]\r\n"
                          "# old option\r\n"
                          "NoLongerListed=\"kept\"\r\n"
                          "CheckBoxKeepOnTop.Checked=\"False\"\r\n"
                          "NumberEdit_UpdateTimer.Value=1000\r\n"
                          "[Elsewhere]\r\n"
                          "Other=1\r\n"));
    // A dialog that has only one of the listed controls.
    QWidget small;
    // Load and Save find controls by object name among the form's children, so a plain widget with
    // one suitably named check box is enough.
    auto* keepOnTop = new TCheckBox(&small);
    keepOnTop->setObjectName("CheckBoxKeepOnTop");
    small.move(10, 20);
    small.resize(300, 200);
    TMainFormSettings values = SampleValues();
    ASSERT_TRUE(settings.Load(values, &small));
    EXPECT_FALSE(keepOnTop->Checked());
    keepOnTop->SetChecked(true);
    // The form was moved and resized, so the save writes a FormPlacement. Its last four fields are
    // left, top, right and bottom: 10, 20, 10 + 300 and 20 + 200.
    ASSERT_TRUE(settings.Save(values, &small));
    const std::string written = ReadFile(File());
    EXPECT_EQ(Section(written, "Elsewhere"), "[Elsewhere]\r\nOther=1\r\n\r\n");
    EXPECT_EQ(Section(written, kOptionsFormSettingsSection),
              "[OptionsForm.rsPropSaver]\r\n"
              "CheckBoxKeepOnTop.Checked=\"True\"\r\n"
              "FormPlacement=\"0,1,-1,-1,-1,-1,10,20,310,220\"\r\n"
              "NoLongerListed=\"kept\"\r\n"
              "\r\n");
    EXPECT_EQ(written.find('#'), std::string::npos);
    EXPECT_EQ(written.find(';'), std::string::npos);
}

// A dialog that was loaded but never shown or moved saves the file's placement text back
// unchanged, even text too short to apply. Once the dialog moves, its own placement is written
// instead.
TEST_F(SettingsFixture, ADialogNeverShownNorPlacedKeepsThePlacementOfTheFile)
{
    ASSERT_TRUE(WriteFile(File(), "[OptionsForm.rsPropSaver]\r\nFormPlacement=\"1,2,3\"\r\n"));
    TMainFormSettings values = SampleValues();
    ASSERT_TRUE(settings.Load(values, &dialog));
    ASSERT_TRUE(settings.Save(values, &dialog));
    EXPECT_NE(ReadFile(File()).find("\r\nFormPlacement=\"1,2,3\"\r\n"), std::string::npos);

    // Ten fields apply: the dialog goes to 5,6, and its size is 700 by 600, taken as right minus
    // left and bottom minus top.
    ASSERT_TRUE(WriteFile(File(), "[OptionsForm.rsPropSaver]\r\nFormPlacement=\"0,1,-1,-1,-1,-1,5,6,705,606\"\r\n"));
    ASSERT_TRUE(settings.Load(values, &dialog));
    EXPECT_EQ(dialog.pos(), QPoint(5, 6));
    dialog.move(50, 60);
    ASSERT_TRUE(settings.Save(values, &dialog));
    // The size is kept after the move, so right and bottom follow it: 50 + 700 and 60 + 600.
    EXPECT_NE(ReadFile(File()).find("\r\nFormPlacement=\"0,1,-1,-1,-1,-1,50,60,750,660\"\r\n"), std::string::npos);
}

// Every damaged file also holds the two valid entries, which must load whatever else is wrong, and
// the file must still save afterwards.
TEST_F(SettingsFixture, BadInputReadsTheValidEntries)
{
    const std::string valid = "CheckBoxKeepOnTop.Checked=\"False\"\r\nNumberEdit_UpdateTimer.Value=1000\r\n";
    const std::string options = "[OptionsForm.rsPropSaver]\r\n";
    const std::string main = "[MainForm.rsPropSaver]\r\n";
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const TMainFormSettings&, TOptionsForm&)> check;
    };
    // Each case pairs a file text with an optional check on what was loaded; a null check means
    // only the shared valid entries are tested. An out-of-range ItemIndex and a negative Value are
    // both ignored, leaving the control's value as it was.
    const Case cases[] = {
        {"binary bytes",
         std::string("\xff\xfe\x00\x01[\x80]\n", 8) + options + std::string("\x00\x01=\x02\r\n", 6) +
             "ComboBox_DockMode.ItemIndex=" + std::string(1, '\0') + "\r\n" + valid + "\x7f\xff=\xfe\r\n",
         [](const TMainFormSettings&, TOptionsForm& d) { EXPECT_EQ(d.ComboBox_DockMode->ItemIndex(), 1); }},
        {"a 1 MB line", options + std::string(1 << 20, 'x') + "\r\nHuge=" + std::string(1 << 20, 'y') + "\r\n" + valid,
         nullptr},
        {"bad $ escapes",
         options + valid + "EditLastVersion.Text=text:\"a$G1\"\r\nComboBox_VisualTheme.Text=text:\"$\"\r\n",
         [](const TMainFormSettings&, TOptionsForm& d) {
             // An unknown escape after "$", or a "$" with nothing after it, rejects the whole
             // entry. The edit keeps its empty default and the theme keeps Smooth; neither gets a
             // partly decoded value.
             EXPECT_EQ(d.EditLastVersion->Text(), "");
             EXPECT_EQ(d.ComboBox_VisualTheme->Text(), "Smooth");
         }},
        {"open quotes", options + valid + "ComboBox_VisualTheme.Text=\"Dark\r\nCheckBoxCloseToTray.Checked=\"True\r\n",
         [](const TMainFormSettings&, TOptionsForm& d) {
             // A value with an opening quote and no closing one is taken as plain text, quote
             // included. For a bool that is not a valid value, so the box does not become checked.
             EXPECT_EQ(d.ComboBox_VisualTheme->Text(), "\"Dark");
             EXPECT_FALSE(d.CheckBoxCloseToTray->Checked());
         }},
        {"entries before any section", "NumberAutoHideAlertTime.Value=99\r\nFloatLeft=1\r\n" + options + valid,
         [](const TMainFormSettings& v, TOptionsForm& d) {
             // Entries before the first section header belong to no section and are ignored: the
             // alert time stays at 8 and FloatLeft at the sample's 100.
             EXPECT_EQ(d.NumberAutoHideAlertTime->Value(), 8u);
             EXPECT_EQ(v.FloatLeft, 100);
         }},
        {"duplicates",
         options + valid + "NumberEdit_UpdateTimer.Value=5\r\n" + options + "numberedit_updatetimer.value=6\r\n",
         nullptr},
        {"ItemIndex=99", options + valid + "ComboBox_DockMode.ItemIndex=99\r\n",
         [](const TMainFormSettings&, TOptionsForm& d) { EXPECT_EQ(d.ComboBox_DockMode->ItemIndex(), 1); }},
        {"Value=-5", options + valid + "NumberEdit_BarWidth.Value=-5\r\n",
         [](const TMainFormSettings&, TOptionsForm& d) { EXPECT_EQ(d.NumberEdit_BarWidth->Value(), 100u); }},
        {"FloatWidth=0", main + "FloatWidth=0\r\nFloatHeight=-20\r\n" + options + valid,
         [](const TMainFormSettings& v, TOptionsForm&) {
             // A width of 0 is loaded as it is. Only SettingsFloatRect replaces it, keeping the
             // file's position of 100,100 with the size the window had, 320 by 120.
             EXPECT_EQ(v.FloatWidth, 0);
             EXPECT_EQ(SettingsFloatRect(v, QRect(7, 8, 320, 120)), QRect(100, 100, 320, 120))
                 << "the size the window had";
         }},
        {"FloatLeft=2147483647", main + "FloatLeft=2147483647\r\nFloatTop=99999999999\r\n" + options + valid,
         [](const TMainFormSettings& v, TOptionsForm&) {
             // INT_MAX fits an int and is loaded. 99999999999 does not fit, so FloatTop keeps its
             // 100.
             EXPECT_EQ(v.FloatLeft, INT_MAX);
             EXPECT_EQ(v.FloatTop, 100);  // beyond int: left as it was
             const QRect rect = SettingsFloatRect(v, QRect(7, 8, 320, 120));
             // Even with left at INT_MAX, the rectangle is pulled back so its right side stays
             // below INT_MAX / 2, while the sound width of 360 is kept.
             EXPECT_LE(static_cast<long long>(rect.left()) + rect.width(), INT_MAX / 2);
             EXPECT_EQ(rect.width(), 360);
         }},
        {"unknown placement", main + "Place=7\r\nLastPlace=-1\r\n" + options + valid,
         [](const TMainFormSettings& v, TOptionsForm&) {
             // Place values outside the known set, 7 and -1, both fall back to bpFloat.
             EXPECT_EQ(v.Place, bpFloat);
             EXPECT_EQ(v.LastPlace, bpFloat);
         }},
        {"broken FormPlacement", options + valid + "FormPlacement=\"0,1,-1,-1,-1,-1,10,20,5,30\"\r\n",
         [](const TMainFormSettings&, TOptionsForm& d) { EXPECT_EQ(d.size(), QSize(640, 560)); }},
    };
    // Every case starts from a fresh 640 by 560 dialog. This shows that the broken FormPlacement,
    // whose right edge 5 lies left of its left edge 10, leaves the size alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOptionsForm fresh;
        fresh.resize(640, 560);
        ASSERT_TRUE(WriteFile(File(), c.file));
        TMainFormSettings values = SampleValues();
        TSettingsFile file;
        file.SetFileName(File());
        ASSERT_TRUE(file.Load(values, &fresh));
        EXPECT_FALSE(fresh.CheckBoxKeepOnTop->Checked());
        EXPECT_EQ(fresh.NumberEdit_UpdateTimer->Value(), 1000u);
        if (c.check)
            c.check(values, fresh);
        // A save follows every load, so no damaged input may leave the file unwritable.
        EXPECT_TRUE(file.Save(values, &fresh));
    }
}

// SettingsFloatRect keeps the file's position and size unless the width or height is below 1; in
// that case it takes the size the window had. Positions are held within plus or minus 1 << 29 and
// sizes to at most 1 << 24, so left + width and top + height stay far inside int.
TEST(SettingsFloatRect, ADamagedSizeKeepsTheSizeTheWindowHad)
{
    // The window before the settings were read: its default size at start-up.
    const QRect before(30, 40, 320, 120);
    struct Row {
        const char* name;
        int left, top, width, height;
        QRect expected;
    } rows[] = {
        {"sound", 100, 100, 360, 140, QRect(100, 100, 360, 140)},
        {"zero width", 100, 100, 0, 140, QRect(100, 100, 320, 120)},
        {"zero height", 100, 100, 360, 0, QRect(100, 100, 320, 120)},
        {"both damaged", 100, 100, 0, -50, QRect(100, 100, 320, 120)},
        {"negative width", -20, -30, -1, 140, QRect(-20, -30, 320, 120)},
        {"most negative", INT_MIN, INT_MIN, INT_MIN, INT_MIN, QRect(-(1 << 29), -(1 << 29), 320, 120)},
        {"one pixel is a size", 100, 100, 1, 1, QRect(100, 100, 1, 1)},
        {"huge size, held", 100, 100, INT_MAX, INT_MAX, QRect(100, 100, 1 << 24, 1 << 24)},
        {"huge position, held", INT_MAX, INT_MAX, 360, 140, QRect(1 << 29, 1 << 29, 360, 140)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Designated initialisers set only the four float fields; every other field keeps its
        // default.
        const TMainFormSettings values{
            .FloatHeight = row.height, .FloatLeft = row.left, .FloatTop = row.top, .FloatWidth = row.width};
        const QRect rect = SettingsFloatRect(values, before);
        EXPECT_EQ(rect, row.expected);
        // Whatever the file held, the sides stay far inside int.
        EXPECT_LT(std::abs(static_cast<long long>(rect.left()) + rect.width()), INT_MAX / 2);
        EXPECT_LT(std::abs(static_cast<long long>(rect.top()) + rect.height()), INT_MAX / 2);
    }
}

// A load that fails because the path is a folder, a fifo or a file over 64 MiB says why and leaves
// the values untouched. It also blocks writing to that file name for the run. Switching to another
// name lifts the block, and so does a later successful load of the same name.
TEST_F(SettingsFixture, AFileThatCouldNotBeLoadedIsNotReplacedThatRun)
{
    ASSERT_EQ(::mkdir(dir.File("folder.ini").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo.ini").c_str(), 0600), 0);
    // The check below expects the oversized file to stay exactly 64 MiB plus one byte long, just
    // past the limit.
    ASSERT_TRUE(kestrune_test::WriteOversizedFile(dir.File("huge.ini"), "[MainForm.rsPropSaver]\r\nPlace=1\r\n"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"folder.ini", "it is a folder, not a file"},
        {"fifo.ini", "it is not a regular file"},
        {"huge.ini", "it is larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        TSettingsFile file;
        file.SetFileName(path);
        TMainFormSettings values = SampleValues();
        dialog.CheckBoxKeepOnTop->SetChecked(true);
        QString message;
        EXPECT_FALSE(file.Load(values, &dialog, &message));
        EXPECT_EQ(message.toStdString(), "ERROR: settings could not be loaded (" + path + "): " + c.reason);
        // The failed load must leave every field exactly as it was.
        EXPECT_EQ(values, SampleValues());
        EXPECT_TRUE(file.WriteBlocked());

        EXPECT_FALSE(file.Save(values, &dialog, &message));
        EXPECT_EQ(message.toStdString(), "ERROR: settings could not be saved (" + path +
                                             "): the file could not be read when the settings were loaded, so it is "
                                             "left as it is");
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // A folder or a fifo is not a regular file; a regular file must still be its full 64 MiB
        // plus one byte, so nothing was written to it.
        EXPECT_TRUE(!S_ISREG(info.st_mode) || info.st_size == (off_t{64} << 20) + 1) << "left as it is";

        // Other files are still written; once the file reads again, it is written too.
        file.SetFileName(File());
        EXPECT_FALSE(file.WriteBlocked());
        EXPECT_TRUE(file.Save(values, &dialog));
        ::rmdir(path.c_str());
        ::unlink(path.c_str());
        // rmdir and unlink above each remove only their own kind of path, and the other call
        // simply fails. The path is then rewritten as a readable copy of the good file.
        ASSERT_TRUE(WriteFile(path, ReadFile(File())));
        file.SetFileName(path);
        // A successful load of the same name clears the block, so the next save goes through.
        EXPECT_TRUE(file.Load(values, &dialog));
        EXPECT_FALSE(file.WriteBlocked());
        EXPECT_TRUE(file.Save(values, &dialog));
    }
}

// A save into a folder that does not exist fails with a reason after the prefix, and it does not
// create the folder.
TEST_F(SettingsFixture, ASaveThatFailsSaysSoAndCreatesNoFolder)
{
    const std::string path = dir.File("gone/Kestrune.ini");
    settings.SetFileName(path);
    QString message;
    EXPECT_FALSE(settings.Save(SampleValues(), &dialog, &message));
    EXPECT_TRUE(message.startsWith(QString::fromStdString("ERROR: settings could not be saved (" + path + "): ")))
        << message.toStdString();
    // The message must be longer than its prefix, so a reason always follows it.
    EXPECT_GT(message.size(), QString::fromStdString("ERROR: settings could not be saved (" + path + "): ").size());
    struct stat info {};
    EXPECT_NE(::stat(dir.File("gone").c_str(), &info), 0);
}

// After a load from another file, a save to the default name carries the loaded values and also
// sections no control reads, such as [Extra].
TEST_F(SettingsFixture, ValuesLoadedFromAnotherFileGoToTheDefaultFileAtTheNextSave)
{
    TMainFormSettings values = SampleValues();
    values.FloatLeft = 640;
    const std::string copy = dir.File("Settings/copy.ini");
    ASSERT_EQ(::mkdir(dir.File("Settings").c_str(), 0700), 0);
    settings.SetFileName(copy);
    ASSERT_TRUE(settings.Save(values, &dialog));
    // A section is appended by hand; it must reach the default file too.
    ASSERT_TRUE(WriteFile(copy, ReadFile(copy) + "[Extra]\r\nKept=1\r\n\r\n"));
    TMainFormSettings loaded = SampleValues();
    ASSERT_TRUE(settings.Load(loaded, &dialog));
    EXPECT_EQ(loaded.FloatLeft, 640);
    settings.SetFileName(File());
    ASSERT_TRUE(settings.Save(loaded, &dialog));
    const std::string written = ReadFile(File());
    EXPECT_NE(written.find("\r\nFloatLeft=640\r\n"), std::string::npos);
    EXPECT_EQ(Section(written, "Extra"), "[Extra]\r\nKept=1\r\n\r\n");
}

// The default name is Kestrune.ini inside the folder, with or without a trailing slash. A chosen
// name is trimmed of spaces, and its last extension, if any, is replaced by .ini. A dot in a
// folder name is not taken as an extension.
TEST(SettingsFileNames, DefaultAndChosenNames)
{
    EXPECT_EQ(DefaultSettingsFileName("/home/a/Documents/Hollowmere/Kestrune/"),
              "/home/a/Documents/Hollowmere/Kestrune/Kestrune.ini");
    EXPECT_EQ(DefaultSettingsFileName("/data"), "/data/Kestrune.ini");
    const struct {
        const char* chosen;
        const char* file;
    } cases[] = {
        {"/s/copy.ini", "/s/copy.ini"}, {"/s/copy.txt", "/s/copy.ini"},
        {"/s/copy", "/s/copy.ini"},     {"  /s/my.settings.bak  ", "/s/my.settings.ini"},
        {"/s.d/copy", "/s.d/copy.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(SettingsFileNameFor(c.chosen), c.file);
    }
}

// ApplyFormPlacement takes the text only when it has exactly ten integer fields, spaces allowed,
// and the last four give a rectangle of positive size. Those four are left, top, right and bottom.
// Otherwise it returns false and the widget keeps its geometry; in no case does it show the
// widget.
TEST(SettingsFormPlacement, AppliesOnlyTenFieldsAndANonEmptyRectangle)
{
    const struct {
        const char* text;
        bool applied;
        QRect rect;
    } cases[] = {
        {"0,1,-1,-1,-1,-1,40,50,740,650", true, QRect(40, 50, 700, 600)},
        {" 0, 1, -1, -1, -1, -1, -40, -50, 660, 550 ", true, QRect(-40, -50, 700, 600)},
        {"0,1,-1,-1,-1,-1,40,50,740", false, {}},
        {"0,1,-1,-1,-1,-1,40,50,740,650,1", false, {}},
        {"0,1,-1,-1,-1,-1,40,50,40,650", false, {}},
        {"0,1,-1,-1,-1,-1,-2147483648,0,2147483647,10", false, {}},
        {"0,1,-1,-1,-1,-1,40,50,740,six", false, {}},
        {"0,1,,-1,-1,-1,40,50,740,650", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QWidget form;
        // This starting geometry is what every rejected text must leave in place.
        form.setGeometry(1, 2, 300, 200);
        EXPECT_EQ(ApplyFormPlacement(&form, c.text), c.applied);
        EXPECT_EQ(QRect(form.pos(), form.size()), c.applied ? c.rect : QRect(1, 2, 300, 200));
        EXPECT_FALSE(form.isVisible());
    }
    // A second field of 3 maximises the form. FormPlacementText then writes the same ten fields
    // back, including the stored normal rectangle.
    QWidget form;
    ASSERT_TRUE(ApplyFormPlacement(&form, "0,3,-1,-1,-1,-1,40,50,740,650"));
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(FormPlacementText(&form), "0,3,-1,-1,-1,-1,40,50,740,650");
}

}  // namespace
