/*
 * Drives the options dialog as a user would. The tests check its window flags, page list, page
 * tree and button order, where each control and label sits, and how the sizing mode shows or hides
 * its fields. They also check which main-window calls each button, key and close path makes
 * through the recording link. The item-list tests use the popup menu, Ctrl+Up/Down and clicks at
 * real view coordinates, so they show the window and wait for it to be exposed.
 * ItemFileLinkFixture routes save and load to the form's item-file calls so Accept, Apply and
 * Cancel can be checked against the file on disk.
 */
#include "HmOptionsTreeUnit.h"
#include "OptionsDialogFixture.h"
#include "TOptionControls.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>

namespace {

using kestrune_test::OptionsDialogFixture;
using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::TestOutputDir;
using kestrune_test::WriteFile;
using Answer = TMessageSink::Answer;

// Joins parts with " | " and none before the first, so {"a","b"} gives "a | b" and an empty list
// gives ""; the test is on text, so a part following only empty parts gets no separator.
std::string Join(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " | ") + part;
    return text;
}

// The title of the group box a control sits in; empty when none.
std::string GroupOf(const QWidget* control)
{
    // Starts at the parent, so the nearest enclosing group box wins and a control that is itself a
    // group box is not counted.
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (const auto* group = qobject_cast<const QGroupBox*>(w))
            return group->title().toStdString();
    return {};
}

bool HasLabel(const QWidget* page, const QString& text)
{
    // Searches every descendant label, not just direct children, and needs an exact text match.
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->text() == text)
            return true;
    return false;
}

QTreeWidgetItem* PageNode(QTreeWidget* tree, const char* text)
{
    // The recursive search finds child nodes such as "General" under "Other Settings"; if a title
    // occurs twice, the first match is taken.
    const auto found = tree->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void ClickNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    // Clicks the centre of the node's rect in viewport coordinates, so the node must be laid out
    // on screen; callers show the window first.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

TEST_F(OptionsDialogFixture, WindowPagesAndButtons)
{
    EXPECT_EQ(form.windowTitle().toStdString(), "Options");
    EXPECT_EQ(form.minimumSize(), QSize(640, 560));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.isModal());

    // Pages are listed as objectName=windowTitle in stack order; both Internal pages are in the
    // stack but have no node in the tree below.
    std::vector<std::string> pages;
    for (int i = 0; i < form.OptionTreePageControl->count(); ++i) {
        QWidget* page = form.OptionTreePageControl->widget(i);
        pages.push_back(page->objectName().toStdString() + "=" + page->windowTitle().toStdString());
    }
    EXPECT_EQ(Join(pages),
              "TabSheetGeneral=General | TabSheetItems=Progress Bar Items | "
              "TabSheetAppearanceGeneral=Appearances | TabSheetInternal=Internal | "
              "TabSheetAppearance1=Appearance - Bars | TabSheet1=Operations Log | "
              "TabSheetInternalOptions=Internal");

    std::vector<std::string> nodes;
    for (QTreeWidgetItemIterator it(form.OptionTreeTreeView); *it; ++it)
        nodes.push_back(std::string((*it)->parent() ? "  " : "") + (*it)->text(0).toStdString());
    EXPECT_EQ(Join(nodes),
              "Progress Bar Items | Other Settings |   General |   Appearances |   Appearance - Bars |   "
              "Operations Log");
    EXPECT_TRUE(PageNode(form.OptionTreeTreeView, "Other Settings")->isExpanded());

    // Button order comes from x positions after layout, so the window is shown at a known size
    // first; sorting left to right gives Accept, Cancel, Apply, Help.
    form.resize(form.minimumSize());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    std::vector<std::pair<int, std::string>> buttons;
    for (QPushButton* button : {form.ButtonHelp, form.ButtonApply, form.ButtonCancel, form.ButtonAccept})
        buttons.emplace_back(button->mapTo(&form, QPoint()).x(), button->text().toStdString());
    std::sort(buttons.begin(), buttons.end());
    std::vector<std::string> texts;
    for (const auto& b : buttons)
        texts.push_back(b.second);
    EXPECT_EQ(Join(texts), "Accept | Cancel | Apply | &Help");
    form.hide();
}

// Opened without a size of its own, the dialog takes the size its contents ask for, so the
// sizing lists show their longest entry whole; opened again, it keeps the size it was left at.
TEST_F(OptionsDialogFixture, OpensAtTheSizeItsContentsAskWithTheListsWhole)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // With no saved size the dialog takes its size hint, but never less than the 640x560 minimum.
    EXPECT_EQ(form.size(), form.sizeHint().expandedTo(QSize(640, 560)));
    form.ShowPage(form.TabSheetAppearance1);
    QApplication::processEvents();
    // Each sizing combo is compared with a throwaway combo holding the same font and items and set
    // to adjust to contents; its size hint is the width that shows the longest entry whole.
    for (TComboBox* sizing : {form.ComboBox_BarSizingMode, form.ComboBox_BarSizingModeDocked}) {
        QComboBox whole;
        whole.setFont(sizing->font());
        for (int i = 0; i < sizing->count(); ++i)
            whole.addItem(sizing->itemText(i));
        whole.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        EXPECT_GE(sizing->width(), whole.sizeHint().width()) << sizing->objectName().toStdString();
    }
    form.resize(700, 580);
    form.hide();
    // Hiding and showing again keeps the 700x580 set by hand instead of going back to the hint.
    form.show();
    EXPECT_EQ(form.size(), QSize(700, 580));
    form.hide();
}

TEST_F(OptionsDialogFixture, PageTreeOpensOnAppearancesThenTheLastPage)
{
    form.resize(form.minimumSize());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The first show opens on Appearances.
    EXPECT_EQ(form.CurrentPage(), form.TabSheetAppearanceGeneral);
    EXPECT_EQ(form.OptionTreeTreeView->currentItem()->text(0).toStdString(), "Appearances");

    struct Case {
        const char* node;
        QWidget* page;
        const char* selected;
    };
    const Case cases[] = {
        {"Other Settings", form.TabSheetGeneral, "General"},
        {"Progress Bar Items", form.TabSheetItems, "Progress Bar Items"},
        {"Operations Log", form.TabSheet1, "Operations Log"},
        {"Appearance - Bars", form.TabSheetAppearance1, "Appearance - Bars"},
    };
    // Clicking "Other Settings" lands on its child General, so a parent node selects and shows its
    // first child's page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        ClickNode(form.OptionTreeTreeView, PageNode(form.OptionTreeTreeView, c.node));
        EXPECT_EQ(form.CurrentPage(), c.page);
        EXPECT_EQ(form.OptionTreeTreeView->currentItem()->text(0).toStdString(), c.selected);
    }
    // Cancel hides the dialog; the next show returns to the last page shown, Appearance - Bars,
    // rather than Appearances.
    form.CancelChanges();
    EXPECT_FALSE(form.isVisible());
    form.show();
    EXPECT_EQ(form.CurrentPage(), form.TabSheetAppearance1);
    form.hide();
}

TEST_F(OptionsDialogFixture, ControlsSitOnTheirPagesAndGroups)
{
    // Group titles keep their leading and trailing spaces and the double space in the docked
    // title, since GroupOf compares the exact title.
    const char* const startup = " Startup / Shutdown ";
    const char* const alerts = " Alarms and Alerts ";
    const char* const floating = " Progress Bar Options (when displayed as a floating window)";
    const char* const docked = " Progress Bar Options  (when docked to edge of screen)";
    const char* const gauges = " Generic Gauge Options (see Appearance-Bars for more options) ";
    const char* const padding = " Extra Padding for Entire Progress Bar Panel ";
    struct Case {
        QWidget* control;
        QWidget* page;
        const char* group;
    };
    const Case cases[] = {
        {form.CheckBoxStartMinimized, form.TabSheetGeneral, startup},
        {form.CheckBoxStartWindows, form.TabSheetGeneral, startup},
        {form.CheckBoxCloseToTray, form.TabSheetGeneral, startup},
        {form.CheckBox_AutoSizeWindowForm, form.TabSheetGeneral, startup},
        {form.CheckBoxAutosizeWhenDocked, form.TabSheetGeneral, startup},
        {form.CheckBoxKeepOnTop, form.TabSheetGeneral, startup},
        {form.CheckBoxOnTopEvenDocked, form.TabSheetGeneral, startup},
        {form.CheckBoxCheckUpdatesStart, form.TabSheetGeneral, startup},
        {form.NumberEdit_UpdateTimer, form.TabSheetGeneral, " Performance "},
        {form.CheckBoxPlayZenoAlertSound, form.TabSheetGeneral, alerts},
        {form.acNumberEditZenoCutoff, form.TabSheetGeneral, alerts},
        {form.CheckBoxAutoHideAlerts, form.TabSheetGeneral, alerts},
        {form.NumberAutoHideAlertTime, form.TabSheetGeneral, alerts},
        {form.ComboBox_VisualTheme, form.TabSheetAppearanceGeneral, " Look and Feel "},
        {form.CheckBox_FullSizeDock, form.TabSheetAppearanceGeneral, " Dock "},
        {form.ComboBox_DockMode, form.TabSheetAppearanceGeneral, " Dock "},
        {form.CheckBox_CountSkippedDateLevels, form.TabSheetAppearanceGeneral, gauges},
        {form.CheckBoxForceGaugeFontSize, form.TabSheetAppearanceGeneral, gauges},
        {form.NumberEditForceGaugeFontSize, form.TabSheetAppearanceGeneral, gauges},
        {form.NumberEdit_FlowPanelMargin_Bottom, form.TabSheetAppearanceGeneral, padding},
        {form.NumberEdit_FlowPanelMargin_Top, form.TabSheetAppearanceGeneral, padding},
        {form.acNumberBarInterSpacingHorz, form.TabSheetAppearanceGeneral, " Spacing Between Bars "},
        {form.acNumberBarInterSpacingVert, form.TabSheetAppearanceGeneral, " Spacing Between Bars "},
        {form.ComboBoxCaptionPosition, form.TabSheetAppearance1, floating},
        {form.ComboBox_BarSizingMode, form.TabSheetAppearance1, floating},
        {form.NumberEdit_SmartElapsedTimeLabelSegments, form.TabSheetAppearance1, floating},
        {form.ComboBox_TimeWords, form.TabSheetAppearance1, floating},
        {form.CheckBox_DateOnGauge, form.TabSheetAppearance1, floating},
        {form.ComboBoxCaptionPositionDocked, form.TabSheetAppearance1, docked},
        {form.NumberEdit_BarWidthDocked, form.TabSheetAppearance1, docked},
        {form.ComboBox_TimeWords_Docked, form.TabSheetAppearance1, docked},
        {form.CheckBox_ShowRemainingText_Docked, form.TabSheetAppearance1, docked},
        {form.CheckBoxFirstMinimize, form.TabSheetInternalOptions, ""},
        {form.CheckBoxFirstUse, form.TabSheetInternalOptions, ""},
        {form.EditLastVersion, form.TabSheetInternalOptions, ""},
        {form.CheckBoxWasMinimized, form.TabSheetInternalOptions, ""},
        {form.RichEditLog, form.TabSheet1, ""},
        {form.cxVirtualTreeList, form.TabSheetItems, ""},
    };
    // An empty group means the control sits in no group box on its page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_TRUE(c.page->isAncestorOf(c.control));
        EXPECT_EQ(GroupOf(c.control), c.group);
    }
    // TabSheetInternal has no child widgets at all.
    EXPECT_EQ(form.TabSheetInternal->findChildren<QWidget*>().size(), 0);

    struct LabelCase {
        QWidget* page;
        const char* text;
    };
    // Texts are matched exactly, including "Gauages:" as written and the trailing space of the
    // item page note.
    const LabelCase labels[] = {
        {form.TabSheetGeneral, "Update bars every N milliseconds (250 default):"},
        {form.TabSheetGeneral, "No Zeno alerts when remaining seconds are less than (60 default):"},
        {form.TabSheetGeneral, "seconds"},
        {form.TabSheetAppearanceGeneral, "Default Theme:"},
        {form.TabSheetAppearanceGeneral, "Dock mode:"},
        {form.TabSheetAppearanceGeneral, "Margin Left:"},
        {form.TabSheetAppearanceGeneral, "Horizontal:"},
        {form.TabSheetAppearanceGeneral, "TIP: Hit the Apply button below to see the effect of changes."},
        {form.TabSheetAppearance1, "TIP: Hit the Apply button below to see the effect of changes."},
        {form.TabSheetAppearance1, "Gauages:"},
        {form.TabSheetAppearance1, "Detail levels for smart date gauge text (default 1, max 6):"},
        {form.TabSheetAppearance1, "Lowest level to display:"},
        {form.TabSheetAppearance1, "Bars per row:"},
        {form.TabSheetItems,
         "This is your list of progress bar items. Right-click in window below to add, modify, delete, or clone a "
         "progress bar item.  Use Ctrl+Up and Ctrl+Down to change positions of items.\n\nClick \"Apply\" to "
         "re-create bars and see changes. "},
    };
    for (const LabelCase& l : labels) {
        SCOPED_TRACE(l.text);
        EXPECT_TRUE(HasLabel(l.page, QString::fromUtf8(l.text)));
    }
    EXPECT_EQ(form.NumberEdit_UpdateTimer->toolTip().toStdString(),
              "The lower the number, the more drag this will be on your cpu.");
    EXPECT_EQ(form.RichEditLog->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_TRUE(form.RichEditLog->isReadOnly());
}

TEST_F(OptionsDialogFixture, SizingFieldsFollowTheirMode)
{
    struct Case {
        int mode;
        bool barsPerRow;
        bool barWidth;
    };
    // Modes 0 and 4 hide both fields, 1 and 2 show only the width, 3 shows only the per-row count,
    // and the out-of-range -1 shows both.
    const Case cases[] = {{0, false, false}, {1, false, true},  {2, false, true},
                          {3, true, false},  {4, false, false}, {-1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Outputs start as the opposite of the expected value, so the check proves SizingFieldsFor
        // wrote them.
        bool perRow = !c.barsPerRow;
        bool width = !c.barWidth;
        TOptionsForm::SizingFieldsFor(c.mode, perRow, width);
        EXPECT_EQ(perRow, c.barsPerRow);
        EXPECT_EQ(width, c.barWidth);
        // Changing the combo applies it to its own group only.
        form.ComboBox_BarSizingModeDocked->setCurrentIndex(c.mode);
        EXPECT_EQ(!form.NumberEdit_BarColumnCountDocked->isHidden(), c.barsPerRow);
        EXPECT_EQ(!form.NumberEdit_BarWidthDocked->isHidden(), c.barWidth);
        EXPECT_TRUE(form.NumberEdit_BarColumnCount->isHidden());  // floating mode 0
        EXPECT_TRUE(form.NumberEdit_BarWidth->isHidden());
    }
    // A settings load sets the combos without the dialog seeing it; the load's end catches up.
    form.ComboBox_BarSizingMode->blockSignals(true);
    form.ComboBox_BarSizingMode->setCurrentIndex(3);
    form.ComboBox_BarSizingMode->blockSignals(false);
    form.PrepareForSettingsLoad();
    form.FinishSettingsLoad();
    EXPECT_FALSE(form.NumberEdit_BarColumnCount->isHidden());
}

TEST_F(OptionsDialogFixture, SettingsLoadBracketOfTheDefaultTheme)
{
    TempDir themes;
    // Only Plain and Smooth get theme files; "Gone" has none.
    for (const char* name : {"Plain", "Smooth"})
        WriteFile(themes.File(std::string(name) + ".bartheme"), "@Height.Int=20\n");
    form.ThemesFolder = themes.Path();
    form.ReloadThemes();
    struct Case {
        const char* stored;
        const char* selected;
    };
    // A stored name that has a file is kept; a missing one is replaced by Plain.
    const Case cases[] = {{"Smooth", "Smooth"}, {"Gone", "Plain"}, {"Plain", "Plain"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Between PrepareForSettingsLoad and FinishSettingsLoad the combo holds any text; the
        // finish makes it non-editable and replaces a name that has no theme file.
        form.PrepareForSettingsLoad();
        form.ComboBox_VisualTheme->SetText(QString::fromLatin1(c.stored));
        EXPECT_EQ(form.ComboBox_VisualTheme->Text().toStdString(), c.stored);  // any text is taken
        form.FinishSettingsLoad();
        EXPECT_FALSE(form.ComboBox_VisualTheme->isEditable());
        EXPECT_EQ(form.ComboBox_VisualTheme->Text().toStdString(), c.selected);
    }
}

TEST_F(OptionsDialogFixture, AcceptApplyCancelEscAndClose)
{
    // The placement is bpTop for every case, and each apply is recorded as "ApplyOptions 1".
    link.placement = bpTop;
    struct Case {
        const char* name;
        std::function<void()> act;
        bool visibleAfter;
        const char* calls;
    };
    const Case cases[] = {
        {"Accept", [&] { QTest::mouseClick(form.ButtonAccept, Qt::LeftButton); }, false,
         "SaveSettings | ApplyOptions 1"},
        {"Apply", [&] { QTest::mouseClick(form.ButtonApply, Qt::LeftButton); }, true, "ApplyOptions 1"},
        {"Cancel", [&] { QTest::mouseClick(form.ButtonCancel, Qt::LeftButton); }, false, "LoadSettings"},
        {"Esc", [&] { QTest::keyClick(&form, Qt::Key_Escape); }, false, "LoadSettings"},
        {"window manager's close", [&] { form.close(); }, false, "LoadSettings"},
        {"Help", [&] { QTest::mouseClick(form.ButtonHelp, Qt::LeftButton); }, true, "OpenHelpFile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reshows the dialog and clears calls, so only the calls made by its own action
        // are compared.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        link.calls.clear();
        c.act();
        EXPECT_EQ(form.isVisible(), c.visibleAfter);
        EXPECT_EQ(Join(link.calls), c.calls);
    }
    // A close that reaches the hidden dialog (the program ending) reloads nothing.
    form.hide();
    link.calls.clear();
    form.close();
    EXPECT_TRUE(link.calls.empty());
}

TEST_F(OptionsDialogFixture, FileMenu)
{
    // Cancelled dialogs change nothing.
    EXPECT_FALSE(form.SaveSettingsCopy());
    EXPECT_FALSE(form.LoadSettingsFrom());
    EXPECT_TRUE(link.calls.empty());
    // No file was chosen, yet each dialog was opened once; both share filter, extension and the
    // link's settings folder as the starting folder.
    ASSERT_EQ(recorder.saveDialogs.size(), 1u);
    ASSERT_EQ(recorder.openDialogs.size(), 1u);
    for (const TFileDialogSpec& request : {recorder.saveDialogs[0], recorder.openDialogs[0]}) {
        EXPECT_EQ(request.filter.toStdString(), "INI Settings Files (*.ini)|*.ini|All Files (*.*)|*.*");
        EXPECT_EQ(request.defaultExt.toStdString(), "ini");
        EXPECT_EQ(request.initialFolder, data.Path());
    }
    EXPECT_EQ(recorder.saveDialogs[0].title.toStdString(), "Save a copy of your currents settings to..");
    EXPECT_EQ(recorder.openDialogs[0].title.toStdString(), "Load settings file from..");

    recorder.fileChoices = {File("copy.ini")};
    // Saving a copy points the link at the chosen file, saves, then returns to the default file;
    // the failing onSave makes SaveSettingsCopy return false, but the default file is still
    // restored.
    link.onSave = [] { return false; };
    EXPECT_FALSE(form.SaveSettingsCopy());
    EXPECT_EQ(Join(link.calls), "SetSettingsFileName " + File("copy.ini") + " | SaveSettings | UseDefaultSettingsFile");
    link.calls.clear();
    recorder.fileChoices = {File("old.ini")};
    // Loading follows the same order and returns true because onLoad is unset and so succeeds.
    EXPECT_TRUE(form.LoadSettingsFrom());
    EXPECT_EQ(Join(link.calls), "SetSettingsFileName " + File("old.ini") + " | LoadSettings | UseDefaultSettingsFile");

    // The menu's entries run them.
    const QList<QAction*> entries = qobject_cast<QWidget*>(form.MenuLoadSettings->parent())->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text().toStdString(), "&Load previously-saved settings from..");
    EXPECT_EQ(entries[1]->text().toStdString(), "&Save current settings to..");
    recorder.openDialogs.clear();
    entries[0]->trigger();
    EXPECT_EQ(recorder.openDialogs.size(), 1u);
}

TEST_F(OptionsDialogFixture, ItemListMenuKeysAndDoubleClick)
{
    HNodeT* first = AddNode(Root(), "First");
    HNodeT* second = AddNode(Root(), "Second");
    // The command holds an "&" to check that it survives as text in the menu.
    second->SetString(ItemKey::RunOnEnd, "notify-send \"Tom & Jerry\"");
    form.RefreshItemList();
    form.resize(form.minimumSize());
    form.ShowPage(form.TabSheetItems);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    std::vector<std::string> entries;
    for (QAction* action : form.PopupMenuItems->actions())
        entries.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(Join(entries),
              "&Add item | &Modify item | &Duplicate Item | - | Move item &Up | Move item Dow&n | - | "
              "Launch:  | - | &Delete item");
    const QList<QAction*> actions = form.PopupMenuItems->actions();
    // Counting the separator, indexes 4 and 5 are the two move actions after Add, Modify and
    // Duplicate.
    EXPECT_EQ(actions[4]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
    EXPECT_EQ(actions[5]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Down));

    // The launch entry shows the focused item's command, "&" as it is.
    form.FocusItem(first);
    // First has no RunOnEnd, so the launch entry is hidden.
    form.PopupMenuItemsPopup();
    EXPECT_FALSE(form.MenuItemLaunchCommand->isVisible());
    form.FocusItem(second);
    form.PopupMenuItemsPopup();
    EXPECT_TRUE(form.MenuItemLaunchCommand->isVisible());
    // The "&" is doubled so the menu shows it literally instead of taking it as a mnemonic.
    EXPECT_EQ(form.MenuItemLaunchCommand->text().toStdString(), "Launch: notify-send \"Tom && Jerry\"");

    // Ctrl+Up on the list itself.
    form.cxVirtualTreeList->setFocus();
    // Ctrl+Up moves Second above First and keeps it focused; Ctrl+Down moves it back.
    QTest::keyClick(form.cxVirtualTreeList, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Names(), "Second,First");
    EXPECT_EQ(form.GetFocusedItem(), second);
    QTest::keyClick(form.cxVirtualTreeList, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Names(), "First,Second");

    // A double click modifies the item under it.
    form.ItemsModified = false;
    const QModelIndex row = form.ItemList->FindTreeListNode(first);
    const QPoint at = form.cxVirtualTreeList->visualRect(row).center();
    // The single click makes the row current; the double click then calls the item dialog hook
    // once and marks the items modified.
    QTest::mouseClick(form.cxVirtualTreeList->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form.cxVirtualTreeList->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(itemDialogCalls, 1);
    EXPECT_TRUE(form.ItemsModified);

    // "Add Item" adds after the focused item.
    auto* add = form.TabSheetItems->findChild<QPushButton*>("ButtonAddItem");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text().toStdString(), "Add Item");
    QTest::mouseClick(add, Qt::LeftButton);
    // First is focused after the clicks above, so the new item goes between First and Second.
    EXPECT_EQ(Names(), "First,New ProgressBar,Second");
    form.hide();
}

// The settings round trip with a link that saves and loads the item file as the main
// window does (settings file first, then the item file beside it).
struct ItemFileLinkFixture : OptionsDialogFixture {
    // The item file sits beside the ini in the temporary folder; the save and load hooks pass only
    // the ini path, and the form finds the item file from it.
    std::string ini = File("Kestrune.ini");
    std::string itemFile = File("Kestrune.itemxml");
    ItemFileLinkFixture()
    {
        link.onSave = [this] { return form.SaveItemsForSettings(ini); };
        link.onLoad = [this] {
            form.LoadItemsForSettings(ini);
            return true;
        };
        // One enabled item named "Saved", loaded at once so every test starts from it.
        WriteFile(itemFile, "<Root><ProgressBarItem><Name>Saved</Name><Enabled>1</Enabled></ProgressBarItem></Root>");
        EXPECT_TRUE(form.LoadItemsForSettings(ini));
    }
};

TEST_F(ItemFileLinkFixture, AcceptSavesApplyDoesNotCancelReloads)
{
    const std::string original = ReadFile(itemFile);
    form.show();
    form.AddItem(nullptr, "manual");
    form.ApplyChanges();
    EXPECT_EQ(ReadFile(itemFile), original);  // Apply saves nothing
    form.AcceptChanges();
    // Accept writes the added item, keeps the previous file as .bak and clears ItemsModified; the
    // save succeeded, so no question was asked.
    EXPECT_NE(ReadFile(itemFile).find("New ProgressBar"), std::string::npos);
    EXPECT_EQ(ReadFile(itemFile + ".bak"), original);
    EXPECT_FALSE(form.ItemsModified);
    EXPECT_TRUE(recorder.questions.isEmpty());

    // An "Enabled" cell alone marks nothing: Cancel reloads without asking, the change is lost.
    form.show();
    const QModelIndex row = form.ItemList->FindTreeListNode(Root()->FirstChild());
    int enabledColumn = -1;
    for (int c = 0; c < form.ItemList->columnCount(); ++c)
        if (form.ItemList->headerData(c, Qt::Horizontal).toString() == "Enabled")
            enabledColumn = c;
    ASSERT_GE(enabledColumn, 0);
    // Unchecking through the model writes Enabled false to the node at once.
    ASSERT_TRUE(form.ItemList->setData(row.siblingAtColumn(enabledColumn), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(Root()->FirstChild()->GetBool(ItemKey::Enabled, true));
    EXPECT_FALSE(form.ItemsModified);
    form.CancelChanges();
    EXPECT_TRUE(recorder.questions.isEmpty());
    EXPECT_TRUE(Root()->FirstChild()->GetBool(ItemKey::Enabled, false));

    // An add whose item dialog was cancelled still asks.
    itemDialog = [](HNodeT*) { return false; };
    form.show();
    form.AddItem(nullptr, "");
    // Answering No to the single question discards the cancelled add: the file saved by Accept is
    // reloaded, and it holds "Saved" and the first "New ProgressBar".
    recorder.answers = {Answer::No};
    form.CancelChanges();
    EXPECT_EQ(recorder.questions.size(), 1);
    EXPECT_EQ(Names(), "Saved,New ProgressBar");
}

TEST_F(ItemFileLinkFixture, RolloverSavesAtOnceButNeverInsideABuild)
{
    // A span-end change saves the items at once, so ItemsModified stays false and a .bak appears,
    // while the link still receives the notice.
    form.ItemChangedBySpanEnd();
    EXPECT_FALSE(form.ItemsModified);
    EXPECT_EQ(Join(link.calls), "ItemChangedBySpanEnd");
    EXPECT_TRUE(std::filesystem::exists(itemFile + ".bak"));

    // Without a usable name the save asks for one, but not while the bars are half built.
    form.SetItemFileName("");
    form.BuildingBars = true;
    // No save dialog opens and ItemsModified stays set, so the change waits for a later save.
    form.ItemChangedBySpanEnd();
    EXPECT_TRUE(recorder.saveDialogs.empty());
    EXPECT_TRUE(form.ItemsModified);
    form.BuildingBars = false;
}

TEST_F(OptionsDialogFixture, Screenshots)
{
    TempDir themes;
    WriteFile(themes.File("Smooth.bartheme"), "@Barclass.Type=Smooth\n");
    WriteFile(themes.File("Plain.bartheme"), "@Height.Int=20\n");
    form.ThemesFolder = themes.Path();
    form.ReloadThemes();
    // The sample item file comes from the runtime folder; an added item with "&" in its name and
    // URL shows how such text is drawn in the list.
    const std::string sample = std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune_sample.itemxml";
    ASSERT_TRUE(form.LoadItemFile(sample));
    HNodeT* exam = AddNode(Root(), "Exam & results");
    exam->SetString(ItemKey::RunOnEnd, "https://example.org/?a=1&b=2");
    form.RefreshItemList();
    form.RichEditLog->setPlainText("2026-12-16 10:00:00 Kestrune 2.07.00 started\n2026-12-16 10:00:01 Settings loaded");
    form.resize(form.minimumSize());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    struct Shot {
        QWidget* page;
        const char* file;
    };
    for (const Shot& s :
         {Shot{form.TabSheetItems, "options-items.png"}, Shot{form.TabSheetGeneral, "options-general.png"},
          Shot{form.TabSheetAppearanceGeneral, "options-appearances.png"},
          Shot{form.TabSheetAppearance1, "options-appearance-bars.png"},
          Shot{form.TabSheet1, "options-operations-log.png"}}) {
        SCOPED_TRACE(s.file);
        form.ShowPage(s.page);
        EXPECT_EQ(form.CurrentPage(), s.page);
        // Lets the page switch lay out before the grab.
        QApplication::processEvents();
        // Each page is grabbed and saved as a PNG in the test output folder, and the save must
        // succeed.
        EXPECT_TRUE(form.grab().save(QString::fromStdString(TestOutputDir() + s.file)));
    }
    form.hide();
}

}  // namespace
