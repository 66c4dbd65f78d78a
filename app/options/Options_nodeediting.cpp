// The item operations of the options dialog (add, duplicate, modify, delete, move) and
// the item file: loading, saving, save-as and the ask-to-save prompt.

#include "OptionsFormUnit.h"

#include "FlagScope.h"
#include "HNodeDevXCDataSource.h"
#include "ItemFields.h"
#include "ItemFormUnit.h"
#include "KSbar.h"
#include "MessageSink.h"
#include "Ztutils.h"
#include "Ztutils_commandparse.h"
#include "Ztutils_filewrite.h"

#include <QFileInfo>
#include <QTreeView>

#include <unordered_set>

namespace {

const char* const kNoSelection = "You need to select an existing node first.";

}  // namespace

// ---- the list ----

bool TOptionsForm::AttachItemList()
{
    // The data source is made on first use and kept; AttachItemList always returns true.
    if (!ItemList)
        ItemList = new HNodeDevXCDataSource_KSTR(this);
    // The root has no row: every node below it is one, however the start node is taken.
    ItemList->AttachToTreeList(ItemTree.Root(), cxVirtualTreeList, "", "", false);
    return true;
}

void TOptionsForm::DetachItemList()
{
    if (!ItemList)
        return;
    // The list is shut down before the tree is cleared so it stops reading nodes.
    // DropBarsOfDeletedItems then deletes every bar whose item was cleared, and the view loses its
    // model before the source is deleted.
    ItemList->ShutDownTreeList();
    ItemTree.Clear();
    DropBarsOfDeletedItems();
    ItemList->DetachTreeList();
    if (cxVirtualTreeList)
        cxVirtualTreeList->setModel(nullptr);
    delete ItemList;
    ItemList = nullptr;
}

void TOptionsForm::RefreshItemList()
{
    if (ItemList)
        ItemList->RefreshTreeList();
}

HNodeT* TOptionsForm::GetFocusedItem()
{
    return ItemList ? ItemList->GetFocusedHNode() : nullptr;
}

void TOptionsForm::FocusItem(HNodeT* item)
{
    if (item && ItemList)
        ItemList->FocusHNode(item);
}

void TOptionsForm::ClearItemFocus()
{
    if (cxVirtualTreeList)
        cxVirtualTreeList->setCurrentIndex(QModelIndex());
}

// Shows kNoSelection when nothing is focused but still returns the null, so each caller must test
// the result.
HNodeT* TOptionsForm::GetFocusedItemOrComplain()
{
    HNodeT* item = GetFocusedItem();
    CheckItemSelected(item);
    return item;
}

bool TOptionsForm::CheckItemSelected(HNodeT* item)
{
    if (item)
        return true;
    ZtMessageSink().ShowMessage(this, QString::fromLatin1(kNoSelection));
    return false;
}

void TOptionsForm::MarkItemsModified()
{
    // The second flag is set only after a failed load. It tells SaveItemFile that the empty tree
    // now holds the user's work and may replace the unreadable file.
    ItemsModified = true;
    if (emptyAfterFailedLoad_)
        changedAfterFailedLoad_ = true;
}

// ---- item operations ----
// Structural edits go through the list's model, so the view gets its row notices.

bool TOptionsForm::LinkNewNode(HNodeT* node, HNodeT* after)
{
    // The root, or a node of another tree, counts as no neighbour, and the node is then appended
    // at the end of the root. The model path is tried first; the direct link and full refresh are
    // the fallback. The result is always true.
    if (after == ItemTree.Root() || (after && after->Tree() != &ItemTree))
        after = nullptr;
    if (ItemList && ItemList->InsertNodeAfter(node, after))
        return true;
    if (after)
        after->InsertAfter(node);
    else
        ItemTree.Root()->AppendChild(node);
    RefreshItemList();
    return true;
}

void TOptionsForm::RemoveNode(HNodeT* node)
{
    // If the model cannot delete the node, it is deleted directly and the whole list is refreshed.
    // Either way, bars built for the removed node are dropped afterwards.
    if (!ItemList || !ItemList->DeleteNode(node)) {
        delete node;  // unlinks itself
        RefreshItemList();
    }
    DropBarsOfDeletedItems();
}

bool TOptionsForm::AddItemAfterFocused(const std::string& kind)
{
    return AddItem(GetFocusedItem(), kind);
}

bool TOptionsForm::AddItem(HNodeT* after, const std::string& kind)
{
    // Only the kind "manual" sets a progress type; any other kind keeps the node's default.
    auto* node = new HNodeT(&ItemTree);
    node->SetString(ItemKey::Name, "New ProgressBar");
    node->SetString(ItemKey::TypeStr, NodeKind::Item);
    if (kind == "manual")
        node->SetInt(ItemKey::ProgressType, kItemManual);
    // The neighbour's id is taken before the dialog opens, because the pointer may be gone when it
    // closes. An id of 0 stands for no neighbour.
    const std::uint64_t afterId = after ? after->Id() : 0;
    LinkNewNode(node, after);
    FocusItem(node);
    // A cancelled edit of a new node removes that node (see EditItem), so focus returns to the
    // neighbour or is cleared. The result is true even then.
    if (!EditItem(node, true)) {
        // The dialog may have changed the tree: find the neighbour by identity.
        if (HNodeT* previous = afterId ? ItemTree.FindById(afterId) : nullptr)
            FocusItem(previous);
        else
            ClearItemFocus();
    }
    return true;
}

bool TOptionsForm::EditFocusedItem()
{
    HNodeT* item = GetFocusedItemOrComplain();
    return item ? EditItem(item, false) : false;
}

bool TOptionsForm::EditItem(HNodeT* item, bool isNew)
{
    if (!item)
        return false;
    // The node is found again by this id after the modal dialog, since anything run meanwhile may
    // have deleted it.
    const std::uint64_t id = item->Id();
    if (!ItemForm) {
        // Started without one (a test, a tool): a dialog of its own, so adding still works.
        ItemForm = new TItemForm(this);
        ItemForm->SetThemeLabels(ThemeLabels());
    }
    const bool ok = ZtItemFormEdit(ItemForm, item, MainLink, this);
    // Whatever ran while the dialog was open, touch the node only if it still exists.
    item = ItemTree.FindById(id);
    // Cancelling an existing item's edit changes nothing. Cancelling a new item removes it, yet
    // the items still count as modified.
    if (!ok && !isNew)
        return false;
    if (!ok && item) {
        RemoveNode(item);
        item = nullptr;
    }
    MarkItemsModified();
    // Tells the model that the node's values changed, so its row is repainted without a full
    // refresh.
    if (item && ItemList)
        ItemList->NodeValuesChanged(item);
    if (item)
        FocusItem(item);
    return ok;
}

bool TOptionsForm::DuplicateFocusedItem()
{
    return DuplicateItem(GetFocusedItem());  // complains itself
}

bool TOptionsForm::DuplicateItem(HNodeT* item)
{
    if (!CheckItemSelected(item))
        return false;
    // The copy gets the source's values, and a non-empty name or label gains a suffix: "Build"
    // becomes "Build (copy)", while an empty one stays empty. The copy goes right after the source
    // and is edited as new, so a cancel removes it.
    auto* copy = new HNodeT(&ItemTree);
    copy->CopyValuesFrom(item);
    for (const char* key : {ItemKey::Name, ItemKey::Label}) {
        const std::string text = copy->GetString(key, "");
        if (!text.empty())
            copy->SetString(key, text + " (copy)");
    }
    const std::uint64_t sourceId = item->Id();
    LinkNewNode(copy, item);
    FocusItem(copy);
    const bool ok = EditItem(copy, true);
    if (!ok)
        FocusItem(ItemTree.FindById(sourceId));
    return ok;
}

bool TOptionsForm::DeleteFocusedItem()
{
    return DeleteItem(GetFocusedItemOrComplain());
}

bool TOptionsForm::DeleteItem(HNodeT* item)
{
    // Null, the root and foreign nodes are refused without a message; DeleteFocusedItem has
    // already complained about a null.
    if (!item || item == ItemTree.Root() || item->Tree() != &ItemTree)
        return false;
    // The parent's id is taken before removal so focus can move to it afterwards, unless the
    // parent is the root or no longer exists.
    const std::uint64_t parentId = item->Parent() ? item->Parent()->Id() : 0;
    RemoveNode(item);
    HNodeT* parent = ItemTree.FindById(parentId);
    if (parent && parent != ItemTree.Root())
        FocusItem(parent);
    else
        ClearItemFocus();
    MarkItemsModified();
    return true;
}

bool TOptionsForm::MoveFocusedItem(int delta)
{
    HNodeT* item = GetFocusedItemOrComplain();
    return item ? MoveItem(item, delta) : false;
}

bool TOptionsForm::MoveItem(HNodeT* item, int delta)
{
    if (!item || item->Tree() != &ItemTree)
        return false;
    // With a list, the move goes through its model so the view gets row notices; without one, the
    // node moves itself.
    const bool moved = ItemList ? ItemList->MoveNode(item, delta) : item->MoveBy(delta);
    if (!moved)
        return false;
    MarkItemsModified();
    FocusItem(item);
    return true;
}

void TOptionsForm::LaunchFocusedItemCommand()
{
    LaunchItemCommand(GetFocusedItem());
}

void TOptionsForm::DropBarsOfDeletedItems()
{
    if (BarManager.Bars.empty())
        return;
    // Collects the id of every node reachable from the root, the root included. A bar is kept only
    // if its recorded item id is among them, so a bar with no recorded id is dropped as well.
    std::unordered_set<std::uint64_t> live;
    for (HNodeT* node = ItemTree.Root(); node; node = node->GetNextNode(true))
        live.insert(node->Id());
    std::vector<KSbar*> kept;
    std::vector<KSbar*> dropped;
    for (KSbar* bar : BarManager.Bars) {
        const auto id = barItemIds_.find(bar);
        if (id != barItemIds_.end() && live.count(id->second))
            kept.push_back(bar);
        else
            dropped.push_back(bar);
    }
    // When nothing is dropped, the bar list is left alone and no autofit is requested.
    if (dropped.empty())
        return;
    BarManager.Bars = std::move(kept);
    // The hold keeps the bar area from placing its bars again after each delete; autofit is
    // requested once at the end.
    TPanelPlacementHold hold(barArea_.data());
    for (KSbar* bar : dropped) {
        barItemIds_.erase(bar);
        delete bar;
    }
    MainLink->RequestAutofit();
}

// ---- the item file ----

void TOptionsForm::SetItemFileName(const std::string& fileName)
{
    ItemFileName = fileName;
    // Clearing the flag here is only right after a successful save or load, which are the callers
    // shown.
    ItemsModified = false;
}

bool TOptionsForm::IsUsableItemFileName(const std::string& fileName)
{
    // An empty name or "_TEMP_" cannot be saved to and sends the save through Save As.
    return !fileName.empty() && fileName != "_TEMP_";
}

std::string TOptionsForm::GetSettingsFolder() const
{
    return MainLink->SettingsFolder();
}

bool TOptionsForm::SaveItemFile(const std::string& fileName, std::string* failure)
{
    if (!IsUsableItemFileName(fileName))
        return SaveItemFileAs();
    // After a failed load the tree is empty. Saving it unchanged would replace the file with
    // nothing, so the save is refused. Once something has changed, the old file is first copied to
    // "<name>.unreadable", and a failed copy stops the save.
    if (emptyAfterFailedLoad_) {
        if (!changedAfterFailedLoad_)
            return false;
        // The file that would be replaced may only be unreadable here: keep it.
        if (QFileInfo(QString::fromStdString(fileName)).isFile() &&
            !ZtKeepCopyOf(fileName, fileName + ".unreadable", failure))
            return false;
    }
    if (!ItemTree.SaveToXmlFile(ItemTree.Root(), fileName, false, true, failure))
        return false;
    // Only a written file ends the failed-load state. SetItemFileName also clears ItemsModified.
    emptyAfterFailedLoad_ = false;
    changedAfterFailedLoad_ = false;
    SetItemFileName(fileName);
    return true;
}

bool TOptionsForm::SaveItemFileAs()
{
    // A timer's save while the dialog is open must not stack a second one on top.
    if (saveAsOpen_)
        return false;
    TFileDialogSpec request;
    request.title = QStringLiteral(
        "Select the new name to save this Item Definition File as (any existing contents will be erased)..");
    request.filter = QStringLiteral("item definition xml files (*.itemxml)|*.itemxml|all files (*.*)|*.*");
    request.defaultExt = QStringLiteral("itemxml");
    // The dialog opens at the current file when it has a usable name, otherwise in the settings
    // folder.
    if (IsUsableItemFileName(ItemFileName)) {
        const QFileInfo current(QString::fromStdString(ItemFileName));
        request.initialFolder = current.absolutePath().toStdString() + "/";
        request.initialName = ItemFileName;
    } else {
        request.initialFolder = GetSettingsFolder();
    }
    std::optional<std::string> chosen;
    {
        // The guard holds only while the dialog is open, so the save below is not blocked.
        FlagScope open(saveAsOpen_);
        chosen = ZtMessageSink().SaveFileName(this, request);
    }
    // Cancelling, or choosing "_TEMP_", returns false. A usable name cannot lead SaveItemFile back
    // here.
    if (!chosen || !IsUsableItemFileName(*chosen))
        return false;
    return SaveItemFile(*chosen);
}

bool TOptionsForm::SaveItemFileIfModified(bool ask)
{
    // The result is true when nothing needs saving or the user answers No. It is false on Cancel
    // or a failed save, and callers such as LoadItemFile then stop.
    if (!ItemsModified)
        return true;
    if (ask) {
        const auto answer = ZtMessageSink().AskYesNoCancel(
            this, QStringLiteral("The current file has been changed.  Save your changes?"),
            QStringLiteral("Confirmation Request.."));
        if (answer == TMessageSink::Answer::No)
            return true;
        if (answer == TMessageSink::Answer::Cancel)
            return false;
    }
    return SaveItemFile(ItemFileName);
}

bool TOptionsForm::LoadItemFile(const std::string& fileName)
{
    if (!SaveItemFileIfModified(true))
        return false;
    const bool ok = ItemTree.LoadFromXmlFile(fileName, true);
    // Whatever the outcome, the old nodes are gone: no bar or row may keep them.
    DropBarsOfDeletedItems();
    RefreshItemList();
    // A failed load leaves an empty tree. Its flags make SaveItemFile refuse to overwrite the
    // unreadable file until the user changes something.
    if (!ok) {
        emptyAfterFailedLoad_ = true;
        changedAfterFailedLoad_ = false;
        ZtMessageSink().ShowMessage(this, ZtToDisplayText(ItemTree.GetLastErrorString(true)));
        return false;
    }
    emptyAfterFailedLoad_ = false;
    changedAfterFailedLoad_ = false;
    SetItemFileName(fileName);
    return true;
}

std::string TOptionsForm::ItemFileNameForSettings(const std::string& settingsFile)
{
    return ZtReplaceExtension(QString::fromStdString(settingsFile), QStringLiteral(".itemxml")).toStdString();
}

bool TOptionsForm::SaveItemsForSettings(const std::string& settingsFile, std::string* failure)
{
    return SaveItemFile(ItemFileNameForSettings(settingsFile), failure);
}

bool TOptionsForm::LoadItemsForSettings(const std::string& settingsFile)
{
    const std::string name = ItemFileNameForSettings(settingsFile);
    // A folder of that name is not missing: the reader reports it.
    if (!QFileInfo::exists(QString::fromStdString(name)))
        return false;
    return LoadItemFile(name);
}

void TOptionsForm::ItemChangedBySpanEnd()
{
    // The flag stops re-entry when MainLink's handler leads back here.
    if (inSpanEndSave_)
        return;
    FlagScope busy(inSpanEndSave_);
    MarkItemsModified();
    // The main window hears of it too; when it saved already there is nothing left to do.
    MainLink->ItemChangedBySpanEnd();
    if (!ItemsModified)
        return;
    // A save may ask for a name; never in the middle of a build.
    if (BuildingBars)
        spanEndSavePending_ = true;
    else
        SaveItemFile(ItemFileName);
}
