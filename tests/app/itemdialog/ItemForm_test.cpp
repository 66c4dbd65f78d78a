/*
 * Tests the item dialog by building item nodes in a tree, letting a per-test `user` function act
 * on the open dialog, calling `EditItem`, and then checking what was written back to the node and
 * which refresh calls reached the host. The fixture wires a link that records played sounds and a
 * host that records refresh requests. It also replaces the modal run with `ExecHook`, so most
 * tests never enter an event loop. Two tests clear `ExecHook` and drive a real modal run from
 * zero-delay timers. The quick-choice date functions are tested directly, without a dialog.
 */
#include "ItemFormUnit.h"

#include "Hnodes.h"
#include "ItemFields.h"
#include "KSbarHost.h"
#include "TOptionControls.h"
#include "TestSupport.h"
#include "Ztutils_mini.h"
#include "Ztutils_win_gui.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kestrune_test::FixedClock;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

// Builds a `TDateTime` from calendar parts through `ZtEncodeDateTime`, with the last field always
// zero. Sub-second parts are added by the callers as fractions of a day.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return ZtEncodeDateTime({year, month, day, hour, minute, second, 0});
}

// Main link that records every name passed to `PlaySound` and reports a folder the test sets. The
// sound tests point it at a temporary folder and then read `played`.
class SoundLink : public TOptionsFormNullMainLink {
public:
    void PlaySound(const std::string& name) override { played.push_back(name); }
    std::string SoundsFolder() const override { return folder; }
    std::vector<std::string> played;
    std::string folder;
};

// Host whose callbacks are all empty or constant except the two refresh calls. Each of those
// records "Ends:" or "Starts:" plus the item's Name, so tests can check both the order and the
// item.
class TextHost : public KSbarHost {
public:
    KSbarTextOptions GaugeTextOptions(bool) const override { return {}; }
    double ZenoCutoffDays() const override { return 0; }
    bool PlayZenoAlertSound() const override { return false; }
    void ShowAlert(const QString&, HNodeT*) override {}
    void PlaySound(const std::string&) override {}
    void LaunchItemCommand(HNodeT*) override {}
    void RefreshEndsText(HNodeT* item) override { refreshed.push_back("Ends:" + item->GetString("Name", "")); }
    void RefreshStartsText(HNodeT* item) override { refreshed.push_back("Starts:" + item->GetString("Name", "")); }
    void ItemChangedBySpanEnd() override {}
    std::vector<std::string> refreshed;
};

// Every key the dialog writes, in its order.
const std::vector<std::string> kKeys = {"Name",       "Enabled",          "Zenos",           "ZenoNext",
                                        "Comments",   "RunOnEnd",         "ProgressType",    "DateStart",
                                        "DateEnd",    "DateOnComplete",   "ManualMin",       "ManualMax",
                                        "ManualCur",  "OutsideRangeMode", "VisualThemeName", "AlarmSoundfile",
                                        "AlertAtEnd", "GuageTextMode",    "CommandlineFreq", "Commandline"};

struct ItemFormFixture : ::testing::Test {
    // Fixed now is 2026-12-16 14:35:20 plus 0.123 / 86400, which is 0.123 seconds in day units.
    // Pickers that default to now must match this exact value, fraction included.
    FixedClock clock{At(2026, 12, 16, 14, 35, 20) + 0.123 / 86400.0};
    SoundLink link;
    TextHost host;
    HNodeTreeT tree;
    TItemForm form;
    // Counts how many times `ExecHook` ran. The item-list test uses it to tell a dialog run from a
    // hook that bypassed the dialog.
    int runs = 0;
    // What the "user" does while the dialog is open; returns the dialog's result.
    std::function<int(TItemForm&)> user = [](TItemForm&) { return int(QDialog::Accepted); };

    ItemFormFixture()
    {
        form.MainLink = &link;
        form.Host = &host;
        // Stands in for the modal run: it counts the run and returns whatever `user` returns.
        // Because it calls `user` through `this`, reassigning `user` in a test takes effect on the
        // next `EditItem`.
        form.ExecHook = [this](TItemForm& f) {
            ++runs;
            return user(f);
        };
        // The known theme names. "Dark\\Night" is a theme in a folder. The theme cases depend on
        // this exact list and on its case, since "smooth" does not match "Smooth".
        form.SetThemeLabels({"Smooth", "Dark\\Night", "Classic"});
    }

    // A fresh item with only its `TypeStr` set, as the add commands create it. Every other key is
    // left for the dialog's defaults.
    HNodeT* NewNode()
    {
        auto* node = new HNodeT(&tree);
        node->SetString("TypeStr", "ProgressBarItem");
        tree.Root()->AppendChild(node);
        return node;
    }
};

// A node with every field set as the item file stores them (all values are text).
HNodeT* StoredItem(HNodeTreeT& tree, int type)
{
    // Every value is text, as read from the item file. Name holds bytes that are not UTF-8,
    // `ManualMax` and `ManualCur` sit at the int limits, and the dates carry ten decimals, so an
    // untouched Accept must keep each one exactly.
    auto* node = new HNodeT(&tree);
    const std::vector<std::pair<std::string, std::string>> values = {
        {"TypeStr", "ProgressBarItem"},
        {"Name", "Caf\xE9 \xFF bytes"},  // not UTF-8: shown as Latin-1, kept as bytes
        {"Enabled", "false"},
        {"Zenos", "true"},
        {"ZenoNext", "75.5"},
        {"Comments", "Line \xE2\x9C\x93 ok"},
        {"RunOnEnd", "xdg-open https://example.org/?a=1&b=2"},
        {"ProgressType", std::to_string(type)},
        {"DateStart", "45000.1234567891"},
        {"DateEnd", "45100.9876543219"},
        {"DateOnComplete", "7"},
        {"ManualMin", "-40"},
        {"ManualMax", "2147483647"},
        {"ManualCur", "-2147483648"},
        {"OutsideRangeMode", "1"},
        {"VisualThemeName", "Dark\\Night"},
        {"AlarmSoundfile", "Bells\\Ring"},
        {"AlertAtEnd", "true"},
        {"GuageTextMode", "3"},
        {"CommandlineFreq", "15"},
        {"Commandline", "/usr/bin/value --now"},
    };
    // Each key is set through `SetString`, so the node starts with only text values, whatever the
    // field's kind.
    for (const auto& [key, value] : values)
        node->SetString(key, value);
    tree.Root()->AppendChild(node);
    return node;
}

// Accepting without changes rewrites every key, and the rewritten value must match the stored one.
// Booleans and doubles are compared after parsing the old text, because the dialog may store them
// with a typed value rather than text.
TEST_F(ItemFormFixture, AcceptedUntouchedItemKeepsEveryValuePerBarType)
{
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE("bar type " + std::to_string(type));
        HNodeT* node = StoredItem(tree, type);
        // A snapshot of the text before the edit, taken per bar type from a new node.
        std::map<std::string, std::string> before;
        for (const auto& [key, value] : node->Values())
            before[key] = value.Text();
        // Cleared per pass so the check at the end sees only this edit's refreshes.
        host.refreshed.clear();
        ASSERT_TRUE(form.EditItem(node));
        for (const std::string& key : kKeys) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(node->Values().HasKey(key));
            const ZtSimpleVariantT value = node->Values().GetValue(key);
            if (value.Type() == ZtSimpleVariantT::kBool)
                EXPECT_EQ(value.GetBool(false), ZT_StringToBool(before[key]));
            else if (value.Type() == ZtSimpleVariantT::kDouble)
                EXPECT_EQ(value.GetDouble(0), ZT_StringToDouble(before[key]));
            else
                EXPECT_EQ(value.Text(), before[key]);
        }
        // One Accept refreshes the ends text, then the starts text, once each and for this item's
        // name.
        EXPECT_EQ(host.refreshed, (std::vector<std::string>{"Ends:" + before["Name"], "Starts:" + before["Name"]}));
    }
}

TEST_F(ItemFormFixture, CancelLeavesTheNodeAlone)
{
    HNodeT* node = StoredItem(tree, 1);
    // Changes the bar type and the name, then cancels. Neither change may reach the node, and no
    // refresh may be requested.
    user = [](TItemForm& f) {
        f.ComboBox_BarType->SetItemIndex(0);
        f.Edit_Name->setText("changed");
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(form.EditItem(node));
    EXPECT_EQ(node->GetString("ProgressType", ""), "1");
    EXPECT_EQ(node->GetString("Name", ""), "Caf\xE9 \xFF bytes");
    EXPECT_TRUE(host.refreshed.empty());
}

// An item from the add command lacks `ProgressType`, so the dialog treats it as a date item. It
// opens on the date page with both pickers at the fixed now, zeno next at 50, the Default theme
// and no quick choice.
TEST_F(ItemFormFixture, NewItemsOpenOnTheirPagesWithDefaults)
{
    // From "&Add item": no bar type, so a date item with both pickers at now.
    HNodeT* dated = NewNode();
    dated->SetString("Name", "New ProgressBar");
    user = [this](TItemForm& f) {
        EXPECT_EQ(f.ActivePage(), f.TabSheetDateTime);
        EXPECT_FALSE(f.PageButtonRow->isVisibleTo(&f));
        EXPECT_TRUE(f.GroupBoxAlarm->isVisibleTo(&f));
        EXPECT_EQ(f.AdvDateTimePicker_Start->DateTime(), clock.Now());
        EXPECT_EQ(f.AdvDateTimePicker_End->DateTime(), clock.Now());
        EXPECT_EQ(f.EditZenoNext->text(), "50");
        EXPECT_EQ(f.ComboBox_VisualTheme->currentText(), "Default");
        EXPECT_EQ(f.ComboBox_GuageTextMode->currentText(), "Time left (smart)");
        // An index of -1 means the quick-set list shows no entry.
        EXPECT_EQ(f.ComboBoxQuickSet->currentIndex(), -1);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.EditItem(dated));
    EXPECT_TRUE(dated->GetBool("Enabled", false));
    // `Enabled` is written as a typed boolean, not as the text "true".
    EXPECT_EQ(dated->Values().GetValue("Enabled").Type(), ZtSimpleVariantT::kBool);
    EXPECT_EQ(dated->GetInt("ProgressType", -9), 1);
    // `DateStart` is stored as the text `ZtDateTimeToString` gives for the fixed now, so the 0.123
    // seconds must survive the picker.
    EXPECT_EQ(dated->GetString("DateStart", ""), ZtDateTimeToString(clock.Now()));
    EXPECT_EQ(dated->GetString("VisualThemeName", ""), "Default");
    for (const std::string& key : kKeys)
        EXPECT_TRUE(dated->Values().HasKey(key)) << key;

    // A manual quick add: the manual page with 0, 100 and 0, no alarms.
    HNodeT* manual = NewNode();
    // A manual item gets the manual page, hides the alarm group, and fills in 0, 100 and 0.
    manual->SetInt("ProgressType", 0);
    user = [](TItemForm& f) {
        EXPECT_EQ(f.ActivePage(), f.TabSheetManual);
        EXPECT_FALSE(f.GroupBoxAlarm->isVisibleTo(&f));
        EXPECT_EQ(f.NumberEdit_ValMin->text(), "0");
        EXPECT_EQ(f.NumberEdit_ValMax->text(), "100");
        EXPECT_EQ(f.NumberEdit_ValCur->text(), "0");
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.EditItem(manual));
    EXPECT_EQ(manual->GetInt("ManualMax", 0), 100);
}

TEST_F(ItemFormFixture, TypedValuesAreStoredAsEntered)
{
    HNodeT* node = StoredItem(tree, 0);
    // `edit` is a plain function pointer: the captureless lambdas in the table convert to it, and
    // each one picks the field a case types into.
    struct Case {
        const char* name;
        QWidget* (*edit)(TItemForm&);
        const char* typed;
        const char* key;
        std::string stored;
    };
    // Typed numbers beyond int are stored clamped, for example 99999999999 becomes 2147483647.
    // Letters are dropped, so "12ab3" becomes "123". A zeno value that does not parse, or that
    // overflows, becomes "0.0000", and a parsed one keeps four decimals, so "12.25" becomes
    // "12.2500". A minimum above the maximum is kept.
    const Case cases[] = {
        {"negative minimum", [](TItemForm& f) -> QWidget* { return f.NumberEdit_ValMin; }, "-5", "ManualMin", "-5"},
        {"minimum above maximum", [](TItemForm& f) -> QWidget* { return f.NumberEdit_ValMin; }, "500", "ManualMin",
         "500"},
        {"huge maximum", [](TItemForm& f) -> QWidget* { return f.NumberEdit_ValMax; }, "99999999999", "ManualMax",
         "2147483647"},
        {"huge negative", [](TItemForm& f) -> QWidget* { return f.NumberEdit_ValCur; }, "-99999999999", "ManualCur",
         "-2147483648"},
        {"letters in a number", [](TItemForm& f) -> QWidget* { return f.NumberEdit_ValCur; }, "12ab3", "ManualCur",
         "123"},
        {"frequency beyond int", [](TItemForm& f) -> QWidget* { return f.NumberEdit_MaxCommandlineFreq; },
         "99999999999", "CommandlineFreq", "2147483647"},
        {"zeno text", [](TItemForm& f) -> QWidget* { return f.EditZenoNext; }, "abc", "ZenoNext", "0.0000"},
        {"zeno overflow", [](TItemForm& f) -> QWidget* { return f.EditZenoNext; }, "1e999", "ZenoNext", "0.0000"},
        {"zeno with point", [](TItemForm& f) -> QWidget* { return f.EditZenoNext; }, "12.25", "ZenoNext", "12.2500"},
        {"empty name", [](TItemForm& f) -> QWidget* { return f.Edit_Name; }, "", "Name", ""},
        {"typed name is UTF-8", [](TItemForm& f) -> QWidget* { return f.Edit_Name; }, "Caf\xC3\xA9", "Name",
         "Caf\xC3\xA9"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Capturing `t` by reference is enough, because `EditItem` runs `user` within the same
        // loop pass.
        user = [&t](TItemForm& f) {
            QWidget* edit = t.edit(f);
            auto* line = qobject_cast<QLineEdit*>(edit);
            line->clear();
            const QString typed = QString::fromUtf8(t.typed);
            // ASCII text is typed as key clicks. Other text is inserted in one piece, as an input
            // method delivers it.
            bool ascii = true;
            for (QChar c : typed)
                ascii = ascii && c.unicode() < 128;
            if (ascii)
                QTest::keyClicks(line, typed);
            else
                line->insert(typed);  // as an input method delivers it
            return int(QDialog::Accepted);
        };
        // The same node is edited in every case, and each case checks only its own key.
        ASSERT_TRUE(form.EditItem(node));
        EXPECT_EQ(node->GetString(t.key, "?"), t.stored);
    }
}

TEST_F(ItemFormFixture, EndBeforeStartIsStoredAsEntered)
{
    HNodeT* node = StoredItem(tree, 1);
    user = [](TItemForm& f) {
        // The end picker is focused before its date is set, as when a user edits it.
        f.AdvDateTimePicker_End->setFocus();
        f.AdvDateTimePicker_End->setDateTime(TAdvDateTimePicker::ToQDateTime(At(2020, 1, 2, 3, 4, 5)));
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.EditItem(node));
    // An end before the start is kept as entered. The start text stays byte for byte, because the
    // start picker was not touched.
    EXPECT_NEAR(node->GetDouble("DateEnd", 0), At(2020, 1, 2, 3, 4, 5), 1e-9);
    EXPECT_EQ(node->GetString("DateStart", ""), "45000.1234567891");
}

TEST_F(ItemFormFixture, ZenoNextUsesAPointWhateverTheLocale)
{
    const QLocale saved;
    // German uses a comma as its decimal mark. The zeno field must still show "75.5" and store
    // 75.5 with that default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    HNodeT* node = StoredItem(tree, 1);
    user = [](TItemForm& f) {
        EXPECT_EQ(f.EditZenoNext->text(), "75.5");
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.EditItem(node));
    EXPECT_EQ(node->GetDouble("ZenoNext", 0), 75.5);
    QLocale::setDefault(saved);
}

TEST_F(ItemFormFixture, ListsOutsideTheirRangeAndUnknownThemes)
{
    struct Case {
        const char* name;
        const char* key;
        const char* stored;
        const char* written;
    };
    // `DateOnComplete` 7 is the eighth, and last, rollover entry and is kept. Indices past a list,
    // or negative ones, are written back as -1, and a theme not in the list becomes "Default".
    const Case cases[] = {
        {"eighth rollover entry", "DateOnComplete", "7", "7"},
        {"rollover beyond the list", "DateOnComplete", "8", "-1"},
        {"bar type beyond", "ProgressType", "9", "-1"},
        {"negative gauge text", "GuageTextMode", "-3", "-1"},
        {"outside range beyond", "OutsideRangeMode", "2", "-1"},
        {"unknown theme", "VisualThemeName", "Gone\\Theme", "Default"},
        {"known theme in a folder", "VisualThemeName", "Dark\\Night", "Dark\\Night"},
        {"theme differing in case", "VisualThemeName", "smooth", "Default"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        HNodeT* node = StoredItem(tree, 1);
        node->SetString(t.key, t.stored);
        ASSERT_TRUE(form.EditItem(node));
        EXPECT_EQ(node->Values().GetValue(t.key).Text(), t.written);
    }
}

TEST_F(ItemFormFixture, PagesFollowTheBarTypeAtOnce)
{
    HNodeT* node = StoredItem(tree, 2);
    // A command-line item, type 2, shows the manual and command-line pages, with the command-line
    // page first, and hides the date page.
    user = [](TItemForm& f) {
        // Command line: both of its tabs, the command-line page first.
        EXPECT_EQ(f.ActivePage(), f.TabSheetCommandline);
        EXPECT_TRUE(f.TabVisible(f.TabSheetManual));
        EXPECT_TRUE(f.TabVisible(f.TabSheetCommandline));
        EXPECT_FALSE(f.TabVisible(f.TabSheetDateTime));
        f.show();
        // The second page button switches to the manual page.
        QTest::mouseClick(f.PageButtons[1], Qt::LeftButton);
        EXPECT_EQ(f.ActivePage(), f.TabSheetManual);

        // Choosing a type by keyboard switches pages before Accept.
        f.ComboBox_BarType->setFocus();
        // Up from type 2 selects type 1, a date item. The page changes at once, the page-button
        // row hides and the alarm group shows.
        QTest::keyClick(f.ComboBox_BarType, Qt::Key_Up);
        EXPECT_EQ(f.ComboBox_BarType->currentIndex(), 1);
        EXPECT_EQ(f.ActivePage(), f.TabSheetDateTime);
        EXPECT_FALSE(f.PageButtonRow->isVisible());
        EXPECT_TRUE(f.GroupBoxAlarm->isVisible());
        f.ComboBox_BarType->SetItemIndex(0);
        EXPECT_EQ(f.ActivePage(), f.TabSheetManual);
        EXPECT_FALSE(f.GroupBoxAlarm->isVisible());
        // No type: the page shown before stays.
        f.ComboBox_BarType->SetItemIndex(-1);
        EXPECT_EQ(f.ActivePage(), f.TabSheetManual);
        f.hide();
        // Rejecting keeps `ProgressType` at "2" despite the changes above.
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(form.EditItem(node));
    EXPECT_EQ(node->GetString("ProgressType", ""), "2");
}

TEST(ItemFormQuickChoices, StartAndEndFromDateParts)
{
    // Now and start carry half a second and a quarter second, so the cases show which parts each
    // choice keeps.
    const TDateTime now = At(2026, 12, 16, 14, 35, 20) + 0.5 / 86400.0;
    const TDateTime start = At(2023, 1, 31, 17, 48, 59) + 0.25 / 86400.0;
    struct Case {
        const char* name;
        int entry;
        TDateTime expected;
    };
    // "This morning" is 05:00 on now's day, and "start of hour" drops minutes and seconds from
    // now. The three "clear" entries work on the given start instead of now. An unknown entry
    // returns the start unchanged.
    const Case starts[] = {
        {"nothing", kQuickStartNothing, start},
        {"current time", kQuickStartNow, now},
        {"this morning", kQuickStartThisMorning, At(2026, 12, 16, 5)},
        {"first day of year", kQuickStartFirstDayOfYear, At(2026, 1, 1)},
        {"start of hour", kQuickStartHour, At(2026, 12, 16, 14)},
        {"clear hours", kQuickStartClearHours, At(2023, 1, 31)},
        {"clear minutes", kQuickStartClearMinutes, At(2023, 1, 31, 17)},
        {"clear seconds", kQuickStartClearSeconds, At(2023, 1, 31, 17, 48)},
        {"unknown entry", 99, start},
    };
    for (const Case& t : starts) {
        SCOPED_TRACE(t.name);
        EXPECT_NEAR(ItemFormQuickStart(t.entry, now, start), t.expected, 1e-9);
    }
    const TDateTime end = At(2030, 6, 1);
    // Ends are computed from the start, not from the old end. A month is 30 days, so 2023-01-31
    // becomes 2023-03-02, and a year is 365 days, so it becomes 2024-01-31, keeping the time of
    // day and the quarter second.
    const Case ends[] = {
        {"nothing", kQuickEndNothing, end},
        {"same as start", kQuickEndSameAsStart, start},
        {"plus a day", kQuickEndPlusDay, start + 1},
        {"plus a week", kQuickEndPlusWeek, start + 7},
        {"plus a month is 30 days", kQuickEndPlusMonth, At(2023, 3, 2, 17, 48, 59) + 0.25 / 86400.0},
        {"plus a year is 365 days", kQuickEndPlusYear, At(2024, 1, 31, 17, 48, 59) + 0.25 / 86400.0},
    };
    for (const Case& t : ends) {
        SCOPED_TRACE(t.name);
        EXPECT_NEAR(ItemFormQuickEnd(t.entry, start, end), t.expected, 1e-9);
    }
}

TEST_F(ItemFormFixture, QuickChoiceListsSetThePickersAndClearThemselves)
{
    HNodeT* node = StoredItem(tree, 1);
    user = [this](TItemForm& f) {
        // Each quick-set choice is applied and then the list resets to -1. "Now" sets the start to
        // the fixed now.
        f.ComboBoxQuickSet->SetItemIndex(kQuickStartNow);
        EXPECT_EQ(f.AdvDateTimePicker_Start->DateTime(), clock.Now());
        EXPECT_EQ(f.ComboBoxQuickSet->currentIndex(), -1);
        // Clearing hours from the fixed now gives 2026-12-16 00:00.
        f.ComboBoxQuickSet->SetItemIndex(kQuickStartClearHours);
        EXPECT_EQ(f.AdvDateTimePicker_Start->DateTime(), At(2026, 12, 16));
        f.ComboBoxQuickSetEnd->SetItemIndex(kQuickEndPlusWeek);
        // Choosing the same entry twice works because the list had reset to -1. The result is
        // still start + 7, so 2026-12-23, because the end is computed from the start.
        f.ComboBoxQuickSetEnd->SetItemIndex(kQuickEndPlusWeek);  // the same choice twice
        EXPECT_EQ(f.AdvDateTimePicker_End->DateTime(), At(2026, 12, 23));
        EXPECT_EQ(f.ComboBoxQuickSetEnd->currentIndex(), -1);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.EditItem(node));
    EXPECT_EQ(node->GetString("DateStart", ""), ZtDateTimeToString(At(2026, 12, 16)));
    EXPECT_EQ(node->GetString("DateEnd", ""), ZtDateTimeToString(At(2026, 12, 23)));
}

TEST_F(ItemFormFixture, SoundListFromTheSoundsFolderPreviewAndErase)
{
    TempDir sounds;
    std::filesystem::create_directories(sounds.Path() + "Bells");
    std::filesystem::create_directories(sounds.Path() + "Junk");
    // Names are given with "/" but listed with "\\" and without extension. `Bells/Ring.WAV` is
    // listed despite its upper-case extension, while `notes.txt` and `Junk/Old.wav` are expected
    // to be missing from the list.
    for (const char* name : {"Chime.wav", "Bells/Ring.WAV", "Junk/Old.wav", "notes.txt"})
        ASSERT_TRUE(WriteFile(sounds.File(name), "RIFF"));
    link.folder = sounds.Path();
    HNodeT* node = StoredItem(tree, 1);
    // A sound that is not in the folder stays in the edit text as typed.
    node->SetString("AlarmSoundfile", "Typed\\Unknown");
    user = [this](TItemForm& f) {
        f.show();
        QStringList listed;
        for (int i = 0; i < f.ComboBox_AlarmSoundFile->count(); ++i)
            listed << f.ComboBox_AlarmSoundFile->itemText(i);
        listed.sort();
        EXPECT_EQ(listed, (QStringList{"Bells\\Ring", "Chime"}));
        EXPECT_EQ(f.ComboBox_AlarmSoundFile->currentText(), "Typed\\Unknown");
        // Only the first preview plays anything. "None" and the empty text after Erase play
        // nothing, so `played` holds the single typed name.
        QTest::mouseClick(f.ButtonPreviewSound, Qt::LeftButton);
        f.ComboBox_AlarmSoundFile->setEditText("None");
        QTest::mouseClick(f.ButtonPreviewSound, Qt::LeftButton);
        QTest::mouseClick(f.ButtonErase, Qt::LeftButton);
        EXPECT_EQ(f.ComboBox_AlarmSoundFile->currentText(), "");
        QTest::mouseClick(f.ButtonPreviewSound, Qt::LeftButton);
        f.hide();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.EditItem(node));
    EXPECT_EQ(link.played, std::vector<std::string>{"Typed\\Unknown"});
    EXPECT_EQ(node->GetString("AlarmSoundfile", "?"), "");

    // A missing folder gives an empty list; the text can still be typed.
    link.folder = sounds.Path() + "missing/";
    user = [](TItemForm& f) {
        EXPECT_EQ(f.ComboBox_AlarmSoundFile->count(), 0);
        f.ComboBox_AlarmSoundFile->setFocus();
        QTest::keyClicks(f.ComboBox_AlarmSoundFile, "Mine");
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.EditItem(node));
    EXPECT_EQ(node->GetString("AlarmSoundfile", "?"), "Mine");
}

TEST_F(ItemFormFixture, RealModalRunAcceptAndEscape)
{
    // Without the hook, `EditItem` runs the dialog modally. The timer callbacks fire inside that
    // modal loop.
    form.ExecHook = nullptr;
    HNodeT* node = StoredItem(tree, 0);
    QTimer::singleShot(0, &form, [this] {
        QTest::keyClicks(form.Edit_Name, "X");
        QTest::mouseClick(form.ButtonAccept, Qt::LeftButton);
    });
    ASSERT_TRUE(form.EditItem(node));
    // "X" lands before the old name. After editing, the name's Latin-1 bytes are stored as UTF-8:
    // \xE9 becomes C3 A9 and \xFF becomes C3 BF.
    EXPECT_EQ(node->GetString("Name", ""), "XCaf\xC3\xA9 \xC3\xBF bytes");

    QTimer::singleShot(0, &form, [this] {
        form.NumberEdit_ValMin->setText("7");
        // Escape rejects the dialog, so `ManualMin` keeps "-40".
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_FALSE(form.EditItem(node));
    EXPECT_EQ(node->GetString("ManualMin", ""), "-40");
}

TEST_F(ItemFormFixture, ItemListOpensTheDialogThroughTheHook)
{
    HNodeT* node = StoredItem(tree, 1);
    // With no hook installed, the edit goes through the form's run, which counts one run. A null
    // form gives false.
    EXPECT_TRUE(ZtItemFormEdit(&form, node, &link, &host));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ZtItemFormEdit(nullptr, node, &link, &host));
    std::vector<HNodeT*> edited;
    // An installed hook receives the item instead of the dialog. Its false is returned, and `runs`
    // stays at 1.
    ZtSetItemFormEditHook([&](HNodeT* item) {
        edited.push_back(item);
        return false;
    });
    EXPECT_FALSE(ZtItemFormEdit(&form, node, &link, &host));
    // An empty function removes the hook, so later edits use the form again.
    ZtSetItemFormEditHook({});
    EXPECT_EQ(edited, std::vector<HNodeT*>{node});
    EXPECT_EQ(runs, 1);
}

TEST_F(ItemFormFixture, FitsItsSmallestSizeForEveryBarTypeAndScreenshots)
{
    const std::string folder = kestrune_test::TestOutputDir();
    QDir().mkpath(QString::fromStdString(folder));
    const char* names[] = {"manual", "date", "commandline"};
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(names[type]);
        HNodeT* node = StoredItem(tree, type);
        node->SetString("Name", "Exam revision");
        user = [&](TItemForm& f) {
            f.resize(f.minimumSize());
            f.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
            // The smallest size is 485 x 564 for each bar type. The layout's minimum must fit in
            // it, and no visible group may need more than 470 pixels of width.
            EXPECT_EQ(f.size(), QSize(485, 564));
            const QSize needed = f.layout()->minimumSize();
            EXPECT_LE(needed.width(), 485);
            for (QGroupBox* group : f.findChildren<QGroupBox*>())
                if (group->isVisibleTo(&f) && group->minimumSizeHint().width() > 470)
                    ADD_FAILURE() << group->objectName().toStdString() << " " << group->minimumSizeHint().width();
            EXPECT_LE(needed.height(), 564);
            // At the designed size nothing scrolls: the dialog looks as designed.
            const auto* scroll = f.findChild<QScrollArea*>(QStringLiteral("ScrollBoxGroups"));
            EXPECT_TRUE(scroll && !scroll->verticalScrollBar()->isVisible());
            EXPECT_TRUE(scroll && !scroll->horizontalScrollBar()->isVisible());
            // Saves a screenshot per bar type to the test output folder.
            EXPECT_TRUE(f.grab().save(QString::fromStdString(folder + "/ItemForm_" + names[type] + ".png")));
            f.hide();
            return int(QDialog::Rejected);
        };
        // The result is not checked, since `user` always rejects here.
        form.EditItem(node);
    }
}

// Held to the work area of a 1080p screen at 2 beside a panel (960 x 513 device-independent
// pixels, its frame included), the dialog keeps its buttons on the screen: the groups scroll
// instead, every field can be scrolled to, also by the focus, and Accept accepts. With room,
// nothing scrolls. Either way the dialog opens in the caption field.
TEST_F(ItemFormFixture, HeldToASmallWorkAreaTheGroupsScrollAndTheButtonsStay)
{
    form.ExecHook = nullptr;
    HNodeT* node = StoredItem(tree, 1);  // a date item: every group is shown
    // The work area is 960 x 513 device-independent pixels, frame included.
    const QRect area(0, 0, 960, 513);
    auto* scroll = form.findChild<QScrollArea*>(QStringLiteral("ScrollBoxGroups"));
    ASSERT_TRUE(scroll);
    QTimer::singleShot(0, &form, [&] {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(QApplication::focusWidget(), form.Edit_Name) << "the caption is the first field";
        EXPECT_EQ(form.size(), TItemForm::kSmallestSize);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        const QMargins frame = form.windowHandle()->frameMargins();
        // Fitting keeps the smallest width and shrinks the height to the area's height minus the
        // top and bottom frame margins. The scroll area then takes the overflow, while the buttons
        // stay in the dialog.
        Ztb_FitDialogToArea(&form, TItemForm::kSmallestSize, frame, area);
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(form.frameGeometry())) << form.frameGeometry().height();
        EXPECT_EQ(form.width(), TItemForm::kSmallestSize.width());
        EXPECT_EQ(form.height(), area.height() - frame.top() - frame.bottom());
        for (const QPushButton* button : {form.ButtonAccept, form.ButtonCancel, form.ButtonHelp})
            EXPECT_TRUE(form.rect().contains(QRect(button->mapTo(&form, QPoint()), button->size())))
                << button->text().toStdString();
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the groups fit beside the scroll bar";
        // A widget counts as wholly shown when its visible region is its entire rectangle.
        const auto whole = [](const QWidget* w) { return w->visibleRegion() == QRegion(w->rect()); };
        EXPECT_FALSE(whole(form.Edit_Comments)) << "the last field is below the groups' view";
        form.EditOnCompletionRun->setFocus(Qt::TabFocusReason);
        // Tab moves the focus from the run-on-completion field to the comments field. The scroll
        // area must then bring the comments field fully into view.
        QTest::keyClick(form.EditOnCompletionRun, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form.Edit_Comments);
        EXPECT_TRUE(whole(form.Edit_Comments));
        QTest::keyClicks(form.Edit_Comments, "Scrolled to");
        QTest::mouseClick(form.ButtonAccept, Qt::LeftButton);
    });
    ASSERT_TRUE(form.EditItem(node));
    EXPECT_EQ(node->GetString("Comments", ""), "Scrolled to");
}

}  // namespace
