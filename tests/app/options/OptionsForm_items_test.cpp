#include "ItemFormUnit.h"
#include "KSbar.h"
#include "OptionsDialogFixture.h"
#include "TFlowPanel.h"
#include "TOptionControls.h"

#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QTreeView>

#include <cerrno>
#include <filesystem>

namespace {

using kestrune_test::OptionsDialogFixture;
using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;
using kestrune_test::WriteOversizedFile;
using Answer = TMessageSink::Answer;

const char* const kAskText = "Confirmation Request..: The current file has been changed.  Save your changes?";

TEST_F(OptionsDialogFixture, AddDuplicateDeleteAndMoveSurviveSaveAndReload)
{
    HNodeT* section = AddNode(Root(), "Work", NodeKind::Section);
    HNodeT* inSection = AddNode(section, "Report");
    HNodeT* label = AddNode(Root(), "Exam");
    label->SetString(ItemKey::Label, "Finals");
    form.RefreshItemList();

    // Added right after the focused item, inside its section.
    form.FocusItem(inSection);
    EXPECT_TRUE(form.AddItemAfterFocused(""));
    EXPECT_EQ(Names(), "[Work],Report,New ProgressBar,Exam");
    EXPECT_TRUE(form.ItemsModified);
    EXPECT_EQ(form.GetFocusedItem()->GetString(ItemKey::Name, ""), "New ProgressBar");
    EXPECT_EQ(form.GetFocusedItem()->GetInt(ItemKey::ProgressType, -1), -1);  // a date item by default

    // The quick add: a manual item, last under the root.
    EXPECT_TRUE(form.AddItem(nullptr, "manual"));
    EXPECT_EQ(Names(), "[Work],Report,New ProgressBar,Exam,New ProgressBar");
    EXPECT_EQ(Root()->FirstChild()->GetLastSibling()->GetInt(ItemKey::ProgressType, -1), kItemManual);

    EXPECT_TRUE(form.DuplicateItem(label));
    EXPECT_EQ(Names(), "[Work],Report,New ProgressBar,Exam,Exam (copy),New ProgressBar");
    EXPECT_EQ(label->Next()->GetString(ItemKey::Label, ""), "Finals (copy)");

    // Down past its neighbour, then out of its section: moves never enter one.
    form.FocusItem(inSection);
    EXPECT_TRUE(form.MoveFocusedItem(1));
    EXPECT_EQ(Names(), "[Work],New ProgressBar,Report,Exam,Exam (copy),New ProgressBar");
    EXPECT_TRUE(form.MoveFocusedItem(1));
    EXPECT_EQ(inSection->Parent(), Root());
    EXPECT_EQ(form.GetFocusedItem(), inSection);
    EXPECT_TRUE(form.MoveItem(inSection, -1));
    EXPECT_TRUE(form.MoveItem(inSection, -1));  // before the section, not into it
    EXPECT_EQ(inSection->Parent(), Root());
    EXPECT_EQ(Names(), "Report,[Work],New ProgressBar,Exam,Exam (copy),New ProgressBar");
    EXPECT_FALSE(form.MoveItem(inSection, -1));  // the first item under the root
    EXPECT_TRUE(form.DeleteItem(label));
    EXPECT_EQ(Names(), "Report,[Work],New ProgressBar,Exam (copy),New ProgressBar");

    ASSERT_TRUE(form.SaveItemsForSettings(File("Kestrune.ini")));
    EXPECT_EQ(form.GetItemFileName(), File("Kestrune.itemxml"));
    EXPECT_FALSE(form.ItemsModified);
    EXPECT_TRUE(form.LoadItemsForSettings(File("Kestrune.ini")));
    EXPECT_EQ(Names(), "Report,[Work],New ProgressBar,Exam (copy),New ProgressBar");
    EXPECT_TRUE(recorder.questions.isEmpty());
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(OptionsDialogFixture, CancelledItemDialogs)
{
    HNodeT* item = AddNode(Root(), "Exam");
    form.RefreshItemList();
    itemDialog = [](HNodeT* node) {
        node->SetString(ItemKey::Name, "changed, then cancelled");
        return false;
    };
    // An existing item: nothing changes, nothing is marked.
    form.FocusItem(item);
    EXPECT_FALSE(form.EditFocusedItem());
    EXPECT_FALSE(form.ItemsModified);

    // A new one is removed again, but the tree counts as changed.
    EXPECT_TRUE(form.AddItemAfterFocused(""));
    EXPECT_EQ(Root()->FirstChild()->Next(), nullptr);
    EXPECT_TRUE(form.ItemsModified);
    EXPECT_EQ(form.GetFocusedItem(), item);

    // A cancelled duplicate goes too, and the source is focused again.
    EXPECT_FALSE(form.DuplicateItem(item));
    EXPECT_EQ(Root()->FirstChild()->Next(), nullptr);
    EXPECT_EQ(form.GetFocusedItem(), item);

    // With nothing focused every focused-item operation complains.
    form.cxVirtualTreeList->setCurrentIndex({});
    recorder.messages.clear();
    EXPECT_FALSE(form.EditFocusedItem());
    EXPECT_FALSE(form.DuplicateFocusedItem());
    EXPECT_FALSE(form.DeleteFocusedItem());
    EXPECT_FALSE(form.MoveFocusedItem(1));
    EXPECT_EQ(recorder.messages.join("|").toStdString(),
              QStringList(4, "You need to select an existing node first.").join("|").toStdString());
}

TEST_F(OptionsDialogFixture, AskToSave)
{
    WriteFile(File("items.itemxml"), "<Root><ProgressBarItem><Name>Saved</Name></ProgressBarItem></Root>");
    ASSERT_TRUE(form.LoadItemFile(File("items.itemxml")));
    struct Case {
        const char* name;
        Answer answer;
        bool result;
        const char* namesAfterReload;
    };
    const Case cases[] = {
        {"yes saves", Answer::Yes, true, "Saved,New ProgressBar"},
        {"no drops", Answer::No, true, "Saved"},
        {"cancel keeps", Answer::Cancel, false, "Saved,New ProgressBar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(File("items.itemxml"), "<Root><ProgressBarItem><Name>Saved</Name></ProgressBarItem></Root>");
        ASSERT_TRUE(form.LoadItemFile(File("items.itemxml")));
        form.AddItem(nullptr, "");
        recorder.questions.clear();
        recorder.answers = {c.answer};
        EXPECT_EQ(form.LoadItemFile(File("items.itemxml")), c.result);
        EXPECT_EQ(recorder.questions.join("|").toStdString(), kAskText);
        EXPECT_EQ(Names(), c.namesAfterReload);
        EXPECT_EQ(form.ItemsModified, c.answer == Answer::Cancel);
        form.ItemsModified = false;
    }
    // Without asking the changes are saved at once.
    form.AddItem(nullptr, "");
    recorder.questions.clear();
    EXPECT_TRUE(form.SaveItemFileIfModified(false));
    EXPECT_TRUE(recorder.questions.isEmpty());
    EXPECT_NE(ReadFile(File("items.itemxml")).find("New ProgressBar"), std::string::npos);
}

TEST_F(OptionsDialogFixture, SaveAsDialog)
{
    AddNode(Root(), "Exam");
    form.MarkItemsModified();
    // No usable name yet: the dialog starts in the settings folder.
    EXPECT_FALSE(form.SaveItemFileIfModified(false));  // cancelled
    ASSERT_EQ(recorder.saveDialogs.size(), 1u);
    const TFileDialogSpec& request = recorder.saveDialogs[0];
    EXPECT_EQ(request.title.toStdString(),
              "Select the new name to save this Item Definition File as (any existing contents will be erased)..");
    EXPECT_EQ(request.filter.toStdString(), "item definition xml files (*.itemxml)|*.itemxml|all files (*.*)|*.*");
    EXPECT_EQ(request.defaultExt.toStdString(), "itemxml");
    EXPECT_EQ(request.initialFolder, data.Path());
    EXPECT_EQ(request.initialName, "");
    EXPECT_TRUE(form.ItemsModified);

    // Into a folder that cannot be written: false, silent, still changed.
    recorder.fileChoices = {File("missing/folder/x.itemxml")};
    EXPECT_FALSE(form.SaveItemFile("_TEMP_"));
    EXPECT_TRUE(form.ItemsModified);
    EXPECT_TRUE(recorder.messages.isEmpty());

    // A timer's save while the dialog is open does not open a second one.
    bool nested = true;
    recorder.onFileDialog = [&] {
        if (recorder.saveDialogs.size() == 3)
            nested = form.SaveItemFileIfModified(false);
    };
    recorder.fileChoices = {File("chosen.itemxml")};
    EXPECT_TRUE(form.SaveItemFileAs());
    EXPECT_FALSE(nested);
    EXPECT_EQ(recorder.saveDialogs.size(), 3u);
    EXPECT_EQ(form.GetItemFileName(), File("chosen.itemxml"));
    EXPECT_FALSE(form.ItemsModified);

    // Next time it starts at the current file.
    form.SaveItemFileAs();
    EXPECT_EQ(recorder.saveDialogs.back().initialFolder, data.Path());
    EXPECT_EQ(recorder.saveDialogs.back().initialName, File("chosen.itemxml"));
}

TEST_F(OptionsDialogFixture, UnreadableFilesAreNeverReplacedByTheEmptyTree)
{
    const std::string good = "<Root><ProgressBarItem><Name>Kept</Name></ProgressBarItem></Root>";
    WriteFile(File("Kestrune.itemxml"), good);
    ASSERT_TRUE(form.LoadItemsForSettings(File("Kestrune.ini")));
    AddNode(Root(), "Unsaved");
    form.ItemsModified = false;  // as after a "No" to the prompt
    form.MarkItemsModified();
    recorder.answers = {Answer::No};

    struct Case {
        const char* name;
        std::string bytes;
        bool folder;
        bool oversized = false;
    };
    const Case cases[] = {{"empty", "", false},
                          {"garbage", "<Root><unclosed>", false},
                          {"folder", "", true},
                          {"huge", good, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = File(std::string(c.name) + ".itemxml");
        if (c.folder) {
            std::filesystem::create_directory(bad);
        } else if (c.oversized) {
            ASSERT_TRUE(WriteOversizedFile(bad, c.bytes));
        } else {
            WriteFile(bad, c.bytes);
        }
        recorder.messages.clear();
        recorder.answers = {Answer::No};
        const bool modifiedBefore = form.ItemsModified;
        EXPECT_FALSE(form.LoadItemFile(bad));
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].startsWith("File '" + QString::fromStdString(bad) + "' could not be loaded"))
            << recorder.messages[0].toStdString();
        EXPECT_EQ(Names(), "");
        EXPECT_EQ(form.cxVirtualTreeList->model()->rowCount(), 0);
        EXPECT_EQ(form.GetItemFileName(), File("Kestrune.itemxml"));
        EXPECT_EQ(form.ItemsModified, modifiedBefore);
        // Settings saves, crash saves and the default file after a settings load: all refuse.
        EXPECT_FALSE(form.SaveItemsForSettings(File("Kestrune.ini")));
        EXPECT_FALSE(form.SaveItemFileIfModified(false));
        EXPECT_FALSE(form.SaveItemFile(bad));
        EXPECT_EQ(ReadFile(File("Kestrune.itemxml")), good);
        if (c.oversized) {
            EXPECT_EQ(std::filesystem::file_size(bad), (std::uintmax_t{64} << 20) + 1);
        }
    }
    // A missing file leaves the items as they are and asks nothing.
    EXPECT_FALSE(form.LoadItemsForSettings(File("Other.ini")));

    // The first save after a change keeps the old file aside.
    WriteFile(File("garbage.itemxml"), "<Root><unclosed>");
    form.AddItem(nullptr, "manual");
    ASSERT_TRUE(form.SaveItemFile(File("garbage.itemxml")));
    EXPECT_EQ(ReadFile(File("garbage.itemxml.unreadable")), "<Root><unclosed>");
    EXPECT_NE(ReadFile(File("garbage.itemxml")).find("New ProgressBar"), std::string::npos);
    EXPECT_FALSE(form.ItemsModified);
    // From then on saves are ordinary again.
    EXPECT_TRUE(form.SaveItemsForSettings(File("Kestrune.ini")));
    EXPECT_FALSE(std::filesystem::exists(File("Kestrune.itemxml.unreadable")));
}

// A save on a full disk says nothing (as every failed item save), keeps the file and its
// backup byte for byte and the changes for the next save, which then goes through.
TEST_F(OptionsDialogFixture, AFullDiskKeepsTheItemFileAndTheChangesForTheNextSave)
{
    AddNode(Root(), "Rent");
    ASSERT_TRUE(form.SaveItemFile(File("Kestrune.itemxml")));
    AddNode(Root(), "Tax");
    form.ItemsModified = true;
    ASSERT_TRUE(form.SaveItemFileIfModified(false));
    const std::string saved = ReadFile(File("Kestrune.itemxml")), backup = ReadFile(File("Kestrune.itemxml.bak"));
    const auto names = kestrune_test::FolderNames(data.Path());

    AddNode(Root(), "Holiday");
    form.ItemsModified = true;
    for (const ZtWriteStep step : {ZtWriteStep::Write, ZtWriteStep::Sync}) {
        kestrune_test::ScopedWriteFault full(
            [step](ZtWriteStep now, const std::string&) { return now == step ? ENOSPC : 0; });
        EXPECT_FALSE(form.SaveItemFileIfModified(false));
        EXPECT_FALSE(form.SaveItemsForSettings(File("Kestrune.ini")));
    }
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("\n").toStdString();
    EXPECT_TRUE(form.ItemsModified);
    EXPECT_EQ(ReadFile(File("Kestrune.itemxml")), saved);
    EXPECT_EQ(ReadFile(File("Kestrune.itemxml.bak")), backup);
    EXPECT_EQ(kestrune_test::FolderNames(data.Path()), names);

    ASSERT_TRUE(form.SaveItemFileIfModified(false));
    EXPECT_FALSE(form.ItemsModified);
    EXPECT_NE(ReadFile(File("Kestrune.itemxml")).find("Holiday"), std::string::npos);
    EXPECT_EQ(ReadFile(File("Kestrune.itemxml.bak")), saved);
}

TEST_F(OptionsDialogFixture, BarsOfDeletedOrReloadedItemsAreDropped)
{
    TempDir themes;
    WriteFile(themes.File("Smooth.bartheme"), "@Barclass.Type=Smooth\n");
    form.ThemesFolder = themes.Path();
    form.ReloadThemes();
    TFlowPanel area;
    area.SetBounds(0, 0, 400, 300);
    HNodeT* first = AddNode(Root(), "First");
    HNodeT* second = AddNode(Root(), "Second");
    for (HNodeT* node : {first, second}) {
        node->SetBool(ItemKey::Enabled, true);
        node->SetInt(ItemKey::ProgressType, kItemManual);
    }
    form.RefreshItemList();
    form.CopyActiveLayout();
    form.BuildBars(&area, false);
    ASSERT_EQ(form.BarManager.Count(), 2);

    EXPECT_TRUE(form.DeleteItem(first));
    ASSERT_EQ(form.BarManager.Count(), 1);
    EXPECT_EQ(form.BarManager.Bars[0]->Item, second);
    form.UpdateBars();  // would read the freed node otherwise (the sanitizer build sees it)
    form.CopyBarsToClipboard();

    WriteFile(File("items.itemxml"), "<Root/>");
    recorder.answers = {Answer::No};
    EXPECT_TRUE(form.LoadItemFile(File("items.itemxml")));
    EXPECT_EQ(form.BarManager.Count(), 0);
    form.UpdateBars();
}

}  // namespace

namespace {

TEST_F(OptionsDialogFixture, TheRealItemDialogWritesTheNewItem)
{
    ZtSetItemFormEditHook({});
    TItemForm itemForm;
    form.ItemForm = &itemForm;
    TempDir themes;
    WriteFile(themes.File("Smooth.bartheme"), "@Barclass.Type=Smooth\n");
    form.ThemesFolder = themes.Path();
    form.ReloadThemes();  // fills the item dialog's theme list too
    EXPECT_GE(itemForm.ComboBox_VisualTheme->findText("Smooth"), 0);

    itemForm.ExecHook = [](TItemForm& dialog) {
        dialog.Edit_Name->setText("Typed & kept");
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(form.AddItem(nullptr, "manual"));
    ASSERT_NE(Root()->FirstChild(), nullptr);
    EXPECT_EQ(Root()->FirstChild()->GetString(ItemKey::Name, ""), "Typed & kept");
    EXPECT_EQ(form.GetFocusedItem(), Root()->FirstChild());
    EXPECT_EQ(form.ItemList->data(form.ItemList->FindTreeListNode(Root()->FirstChild())).toString().toStdString(),
              "Typed & kept");

    itemForm.ExecHook = [](TItemForm&) { return int(QDialog::Rejected); };
    EXPECT_TRUE(form.AddItem(Root()->FirstChild(), ""));
    EXPECT_EQ(Names(), "Typed & kept");
    form.ItemForm = nullptr;
}

}  // namespace

namespace {

// A click on the list's empty part focuses no row. The focus coming back to the list when
// its menu closes, or when its window is activated again, must not make one up: "&Add item"
// would then add after the first row instead of last, and "&Delete item" would delete it.
// Tabbing into the list still starts on the first row.
TEST_F(OptionsDialogFixture, FocusComingBackToTheListChoosesNoRow)
{
    AddNode(Root(), "Exam");
    AddNode(Root(), "Trip");
    form.RefreshItemList();
    struct Case {
        const char* name;
        Qt::FocusReason reason;
        bool firstRowFocused;
    };
    for (const Case& c : {Case{"its menu closed", Qt::PopupFocusReason, false},
                          Case{"its window activated", Qt::ActiveWindowFocusReason, false},
                          Case{"a click", Qt::MouseFocusReason, false}, Case{"a tab", Qt::TabFocusReason, true}}) {
        SCOPED_TRACE(c.name);
        form.cxVirtualTreeList->selectionModel()->clearCurrentIndex();
        form.RefreshItemList();
        ASSERT_EQ(form.GetFocusedItem(), nullptr);
        QFocusEvent focusIn(QEvent::FocusIn, c.reason);
        QCoreApplication::sendEvent(form.cxVirtualTreeList, &focusIn);
        EXPECT_EQ(form.GetFocusedItem(), c.firstRowFocused ? Root()->FirstChild() : nullptr);
    }

    form.cxVirtualTreeList->selectionModel()->clearCurrentIndex();
    form.RefreshItemList();
    QFocusEvent menuClosed(QEvent::FocusIn, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(form.cxVirtualTreeList, &menuClosed);
    EXPECT_TRUE(form.AddItemAfterFocused(""));
    EXPECT_EQ(Names(), "Exam,Trip,New ProgressBar");
    form.cxVirtualTreeList->selectionModel()->clearCurrentIndex();
    form.RefreshItemList();
    recorder.messages.clear();
    QCoreApplication::sendEvent(form.cxVirtualTreeList, &menuClosed);
    EXPECT_FALSE(form.DeleteFocusedItem());
    EXPECT_EQ(Names(), "Exam,Trip,New ProgressBar");
    EXPECT_EQ(recorder.messages.join("|").toStdString(), "You need to select an existing node first.");
}

}  // namespace
