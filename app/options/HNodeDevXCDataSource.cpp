/*
 * Shows an HNodeDataSource (view_), whose rows hold the nodes below a start node in pre-order
 * under named columns, as a Qt item model for a QTreeView. IndexRows turns those flat rows into
 * child lists, row positions and internal ids taken from node ids, so an index names a row by node
 * identity rather than by pointer. ShowRows limits how deeply rows nest. InsertNodeAfter,
 * DeleteNode and MoveNode change the tree and predict the rebuilt view. They send fine-grained
 * insert, remove or move notices when the columns and depth allow, and otherwise call
 * ResetFromTree. After each model reset, SetupTreeList reapplies column setups, section spans and
 * focus tracking.
 */
#include "HNodeDevXCDataSource.h"

#include "ItemFormControls.h"
#include "Ztutils.h"
#include "Ztutils_commandparse.h"
#include "Ztutils_mini.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace {

const char* const kCategory = "Category";
const char* const kEnabled = "Enabled";
const char* const kDate = "Date";
// This is the name of the add-button column. ConfigureColumn gives it a button editor, and
// headerData gives it an empty header.
const char* const kAddColumn = "_ADD";

// The view's rows as a rebuild from the tree would give them now.
void RebuildLike(const HNodeDataSource& view, HNodeDataSource& copy)
{
    // The copy gets the view's configuration and start node with an empty key and value, then
    // rebuilds. It predicts the rows after a tree edit without touching view_.
    copy.CopyConfiguration(view);
    copy.SetStartNode(view.StartNode(), "", "", view.IncludeStartNode());
    copy.Rebuild();
}

// A value as the list shows it: the view lays out (and wraps) every text it is given,
// so a cell holds the first few thousand bytes; the node keeps them all.
QString ShownText(const std::string& text)
{
    const std::string_view shown = ZtShownBytes(text);
    return ZtToDisplayText(QByteArrayView(shown.data(), static_cast<qsizetype>(shown.size())));
}

// The arguments are copies, sorted so that order is ignored. Duplicate names still have to match
// in number.
bool SameNames(std::vector<std::string> a, std::vector<std::string> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Qt's tree view lays out expanded rows by recursion, one call per level, and an item
// file decides how deeply sections nest: rows are shown at most this many levels deep.
// A row deeper than that stands, in tree order, below its ancestor on the last level
// but one, beside that ancestor's child on the last level.
constexpr int kShownLevels = 64;

struct ShownRows {
    std::vector<int> parents;  // [key] -> the key of the row shown above it; -1: none
    bool flattened = false;    // some row stands above its own level
};

// For a chain of rows at levels 0 to 70, the rows at levels 63 through 70 all get the level-62 row
// as their shown parent. Levels keep counting, so each deeper row looks up the shown parent of its
// own parent, which is already that level-62 row.
ShownRows ShowRows(const HNodeDataSource& view)
{
    const auto count = static_cast<std::size_t>(view.RowCount());
    ShownRows shown;
    shown.parents.assign(count, -1);
    std::vector<int> levels(count, 0);
    for (std::size_t key = 0; key < count; ++key) {
        const int parentKey = view.Row(static_cast<int>(key))->parentKey;
        shown.parents[key] = parentKey;
        // Rows are in pre-order: a parent's row always comes first.
        if (parentKey < 0 || static_cast<std::size_t>(parentKey) >= key)
            continue;
        const auto parent = static_cast<std::size_t>(parentKey);
        levels[key] = levels[parent] + 1;
        if (levels[parent] >= kShownLevels - 1) {
            shown.parents[key] = shown.parents[parent];
            shown.flattened = true;
        }
    }
    return shown;
}

}  // namespace

HNodeDevXCDataSource::HNodeDevXCDataSource(QObject* parent) : QAbstractItemModel(parent) {}

HNodeDevXCDataSource::~HNodeDevXCDataSource()
{
    DetachTreeList();
}

QTreeView* HNodeDevXCDataSource::TreeList() const
{
    return treeList_;
}

bool HNodeDevXCDataSource::AttachToTreeList(HNodeT* startNode, QTreeView* treeList, const std::string& key,
                                            const std::string& value, bool includeStart)
{
    // A list already showing this model loses it until SetupTreeList sets it again, so the list
    // asks nothing while the rows are replaced.
    treeList_ = treeList;
    if (treeList_ && treeList_->model() == this)
        treeList_->setModel(nullptr);
    beginResetModel();
    const bool result = view_.SetStartNode(startNode, key, value, includeStart);
    // Until BuildColumns runs, ColumnSetup configures each column again on every call.
    setups_.clear();
    IndexRows();
    endResetModel();
    // Runs after the reset, so a derived class can hide or reorder the columns of the new rows.
    AfterAttach();
    return result;
}

void HNodeDevXCDataSource::DetachTreeList()
{
    treeList_ = nullptr;
}

void HNodeDevXCDataSource::RefreshTreeList()
{
    ResetFromTree();
}

bool HNodeDevXCDataSource::SetupTreeList()
{
    // Without a list there is nothing to set up, and that counts as success.
    if (!treeList_)
        return true;
    QTreeView* list = treeList_;
    if (list->model() != this)
        list->setModel(this);
    TrackFocus();
    list->setRootIsDecorated(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTextElideMode(Qt::ElideRight);
    list->setWordWrap(true);
    list->setAllColumnsShowFocus(false);
    list->setAlternatingRowColors(false);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    list->header()->setMinimumSectionSize(43);
    for (int column = 0; column < columnCount(); ++column) {
        const HNodeColumnSetup setup = ColumnSetup(column);
        const HNodeColumnT* viewColumn = view_.Column(column);
        list->setColumnHidden(column, viewColumn && viewColumn->hidden);
        list->setItemDelegateForColumn(column, setup.editor);
        // Fixed columns get the setup's width. Every other column stretches, and none is narrower
        // than the header's minimum of 43.
        if (!setup.sizable) {
            list->header()->setSectionResizeMode(column, QHeaderView::Fixed);
            list->header()->resizeSection(column, setup.width);
        } else {
            list->header()->setSectionResizeMode(column, QHeaderView::Stretch);
        }
    }
    // Sections show their category text across the whole row. Walked in the order of
    // the rows, with a stack of parents instead of recursion: the item file decides how
    // deeply sections nest.
    struct Level {
        QModelIndex parent;
        int row;
    };
    // Each stack entry holds a parent and the next child row to visit. An entry is popped once its
    // rows run out, and a child that has rows of its own is pushed.
    std::vector<Level> levels{{QModelIndex(), 0}};
    while (!levels.empty()) {
        const QModelIndex parent = levels.back().parent;
        const int row = levels.back().row++;
        if (row >= rowCount(parent)) {
            levels.pop_back();
            continue;
        }
        const QModelIndex child = index(row, 0, parent);
        const bool section = IsSection(KeyOf(child));
        // Each change is a search through the view's rows: touch only what changes.
        if (section != list->isFirstColumnSpanned(row, parent))
            list->setFirstColumnSpanned(row, parent, section);
        if (rowCount(child) > 0)
            levels.push_back({child, 0});
    }
    return true;
}

bool HNodeDevXCDataSource::BuildColumns()
{
    // One setup per view column, in column order, so setups_[i] always belongs to column i.
    setups_.clear();
    for (int column = 0; column < view_.ColumnCount(); ++column) {
        HNodeColumnSetup setup;
        ConfigureColumn(view_.Column(column)->name, column, setup);
        setups_.push_back(setup);
    }
    return true;
}

void HNodeDevXCDataSource::RebuildData(bool withAddColumn)
{
    view_.Rebuild();
    if (withAddColumn)
        AddAddButtonColumn();
}

void HNodeDevXCDataSource::AddAddButtonColumn()
{
    view_.AddColumn(kAddColumn, ZtSimpleVariantT());
}

void HNodeDevXCDataSource::ShutDownTreeList()
{
    // Updates are switched off and rows collapsed before the rows and columns are cleared. The
    // list is left disabled afterwards.
    if (treeList_) {
        treeList_->setUpdatesEnabled(false);
        treeList_->collapseAll();
    }
    beginResetModel();
    view_.ClearRows();
    view_.ClearColumns();
    setups_.clear();
    IndexRows();
    endResetModel();
    if (treeList_)
        treeList_->setEnabled(false);
}

QModelIndex HNodeDevXCDataSource::FindTreeListNode(const HNodeT* node) const
{
    // positions_ gives the row's place under its shown parent, and the internal id is the node's
    // id. A node that has no row in the view gives an invalid index.
    const HNodeRowT* row = view_.FindRow(node);
    if (!row || row->key < 0)
        return {};
    return createIndex(positions_[static_cast<std::size_t>(row->key)], 0, IdOfKey(row->key));
}

void HNodeDevXCDataSource::FocusHNode(HNodeT* node)
{
    const QModelIndex found = FindTreeListNode(node);
    if (!found.isValid() || !treeList_)
        return;
    // Every shown ancestor is expanded first, so scrollTo and setCurrentIndex reach a row that is
    // visible.
    for (QModelIndex up = found.parent(); up.isValid(); up = up.parent())
        treeList_->expand(up);
    treeList_->scrollTo(found);
    treeList_->setCurrentIndex(found);
}

HNodeT* HNodeDevXCDataSource::GetFocusedHNode() const
{
    // A focusedId_ of 0 means no current row has been noted.
    if (!treeList_ || !treeList_->currentIndex().isValid() || focusedId_ == 0)
        return nullptr;
    // Found again by identity: the row's node pointer is only good until the tree changes.
    const HNodeT* start = view_.StartNode();
    HNodeT* node = start && start->Tree() ? start->Tree()->FindById(focusedId_) : nullptr;
    // The node must still be in the tree and still have a row in the view.
    return node && view_.FindRowIndex(node) >= 0 ? node : nullptr;
}

HNodeT* HNodeDevXCDataSource::NodeAt(const QModelIndex& index) const
{
    // An index from another model is rejected, because its internal id would be looked up as one
    // of this model's ids.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const HNodeRowT* row = view_.Row(KeyOf(index));
    return row ? row->node : nullptr;
}

// ---- structural edits -------------------------------------------------------------------

bool HNodeDevXCDataSource::InStartSubtree(const HNodeT* node) const
{
    const HNodeT* start = view_.StartNode();
    return node && start && (node == start || node->IsDescendantOf(start));
}

// The node's position is the number of earlier rebuilt rows with the same parent key. For example,
// if rows 1, 3 and 4 share parent key 0, row 4 is at position 2.
HNodeDevXCDataSource::Placement HNodeDevXCDataSource::PlaceInRebuiltView(const HNodeT* node) const
{
    Placement placement;
    HNodeDataSource rebuilt;
    RebuildLike(view_, rebuilt);
    placement.columns = rebuilt.ColumnNames();
    placement.flattened = ShowRows(rebuilt).flattened;
    const int key = rebuilt.FindRowIndex(node);
    if (key < 0)
        return placement;
    placement.shown = true;
    placement.parentKey = rebuilt.Row(key)->parentKey;
    placement.parentNode = placement.parentKey >= 0 ? rebuilt.Row(placement.parentKey)->node : nullptr;
    for (int i = 0; i < key; ++i)
        if (rebuilt.Row(i)->parentKey == placement.parentKey)
            ++placement.position;
    return placement;
}

QModelIndex HNodeDevXCDataSource::ParentIndexOfNode(const HNodeT* parentNode) const
{
    return parentNode ? FindTreeListNode(parentNode) : QModelIndex();
}

void HNodeDevXCDataSource::ResetFromTree(const std::function<void()>& afterReset)
{
    // The focused row's node is remembered by identity: it may be gone by now.
    const std::uint64_t focused = FocusedId();
    beginResetModel();
    RebuildData(false);
    BuildColumns();
    IndexRows();
    endResetModel();
    // afterReset runs once the list no longer holds indexes into the old rows. DeleteNode frees
    // its node here.
    if (afterReset)
        afterReset();
    // The list is set up and expanded before the refocus, so FocusHNode finds the row and can
    // scroll to it.
    SetupTreeList();
    ExpandAll();
    RefocusId(focused);
}

void HNodeDevXCDataSource::RebuildKeepingColumns()
{
    // Callers use this only when the rebuilt column names match, so keeping the old order keeps
    // column numbers, and setups_, valid.
    const std::vector<std::string> names = view_.ColumnNames();
    RebuildData(false);
    view_.ReorderColumns(names);
    IndexRows();
}

void HNodeDevXCDataSource::RepaintRow(const HNodeT* node)
{
    const QModelIndex shown = FindTreeListNode(node);
    // Repaints the whole row, from column 0 to the last column. The lower bound of 0 covers a view
    // with no columns.
    if (shown.isValid())
        Q_EMIT dataChanged(shown, shown.siblingAtColumn(std::max(0, columnCount() - 1)));
}

std::uint64_t HNodeDevXCDataSource::FocusedId() const
{
    return treeList_ ? focusedId_ : 0;
}

void HNodeDevXCDataSource::TrackFocus()
{
    QItemSelectionModel* selection = treeList_ ? treeList_->selectionModel() : nullptr;
    // setModel gives the list a new selection model, so the connection is remade only when the
    // selection model differs from the one already tracked.
    if (selection == trackedSelection_)
        return;
    disconnect(focusConnection_);
    trackedSelection_ = selection;
    if (!selection)
        return;
    // Noted while the row is valid, so a refresh after the tree changed never has to
    // look at a node that may be gone.
    focusConnection_ =
        connect(selection, &QItemSelectionModel::currentChanged, this, [this, selection](const QModelIndex& current) {
            const HNodeT* node = NodeAt(current);
            focusedId_ = node ? node->Id() : 0;
            // Only the check-box column takes the focus: a row chosen anywhere has its
            // check box as the current cell, so Space toggles it.
            if (current.isValid() && !ColumnSetup(current.column()).focusable) {
                const int column = FirstFocusableColumn();
                if (column >= 0)
                    selection->setCurrentIndex(current.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
            }
        });
}

void HNodeDevXCDataSource::RefocusId(std::uint64_t id)
{
    // An id of 0 means nothing was focused, so there is nothing to find.
    if (id == 0)
        return;
    // By identity, never by a pointer that may have been freed and reused.
    for (int i = 0; i < view_.RowCount(); ++i) {
        HNodeT* node = view_.Row(i)->node;
        if (node && node->Id() == id) {
            FocusHNode(node);
            return;
        }
    }
}

bool HNodeDevXCDataSource::InsertNodeAfter(HNodeT* node, HNodeT* after)
{
    HNodeT* start = view_.StartNode();
    // Only a detached node can be inserted: it has no parent and no siblings, and it is not the
    // start node.
    if (!node || !start || node->Parent() || node->Next() || node->Previous() || node == start)
        return false;
    // A null after appends the node as the start node's last child. A non-null after must lie
    // inside the start subtree and must not be the start node itself.
    if (after && (after == start || !InStartSubtree(after)))
        return false;
    if (after)
        after->InsertAfter(node);
    else
        start->AppendChild(node);

    // Flattened rows move with their ancestors in ways row notices do not tell: a reset.
    if (flattened_) {
        ResetFromTree();
        return true;
    }
    // The tree has changed, but the model's rows still describe the old tree. The rebuilt copy
    // gives the parent and position that beginInsertRows needs, and the rows themselves change
    // only between begin and end.
    const Placement placement = PlaceInRebuiltView(node);
    if (placement.flattened || !placement.shown || !SameNames(placement.columns, view_.ColumnNames())) {
        ResetFromTree();
        return true;
    }
    const QModelIndex parent = ParentIndexOfNode(placement.parentNode);
    beginInsertRows(parent, placement.position, placement.position);
    RebuildKeepingColumns();
    endInsertRows();
    // The parent may have just become a section. Its span is reapplied here, and RepaintRow
    // redraws it as a band.
    SetupTreeList();
    ExpandAll();
    RepaintRow(placement.parentNode);
    return true;
}

bool HNodeDevXCDataSource::DeleteNode(HNodeT* node)
{
    HNodeT* start = view_.StartNode();
    if (!node || node == start || !InStartSubtree(node))
        return false;
    const QModelIndex shown = FindTreeListNode(node);
    // Take the node out first, so the rebuilt view can be compared; it stays alive (and
    // the rows that point at it valid) until the view has let go of it.
    HNodeT* const previous = node->Previous();
    HNodeT* const parentNode = node->Parent();
    node->Unlink();
    if (flattened_ || !shown.isValid()) {
        ResetFromTree([node] { delete node; });
        return true;
    }
    HNodeDataSource rebuilt;
    RebuildLike(view_, rebuilt);
    if (!SameNames(rebuilt.ColumnNames(), view_.ColumnNames())) {
        ResetFromTree([node] { delete node; });
        return true;
    }
    // Put it back while the view says goodbye to its row, so every question the view
    // asks before the removal is answered from the tree the rows describe.
    if (previous)
        previous->InsertAfter(node);
    else if (parentNode && parentNode->FirstChild())
        parentNode->FirstChild()->InsertBefore(node);
    else if (parentNode)
        parentNode->AppendChild(node);
    // The removal is announced while the node is still linked, and only then is it unlinked, freed
    // and the rows rebuilt.
    beginRemoveRows(shown.parent(), shown.row(), shown.row());
    node->Unlink();
    delete node;
    RebuildKeepingColumns();
    endRemoveRows();
    SetupTreeList();
    // The parent may have lost its last child and so stopped being a section.
    RepaintRow(parentNode);
    return true;
}

bool HNodeDevXCDataSource::MoveNode(HNodeT* node, int delta)
{
    if (!node || node == view_.StartNode() || !InStartSubtree(node))
        return false;
    const QModelIndex before = FindTreeListNode(node);
    // If MoveBy refuses, the tree is unchanged and no notice is sent.
    if (!node->MoveBy(delta))
        return false;
    if (flattened_ || !before.isValid()) {
        ResetFromTree();
        return true;
    }
    // The rows still describe the tree before the move; nodes are all alive.
    const Placement placement = PlaceInRebuiltView(node);
    if (placement.flattened || !placement.shown || !SameNames(placement.columns, view_.ColumnNames())) {
        ResetFromTree();
        return true;
    }
    const QModelIndex sourceParent = before.parent();
    const QModelIndex destinationParent = ParentIndexOfNode(placement.parentNode);
    int destinationRow = placement.position;
    // Qt counts the destination in the rows as they stand before the move. For example, a row at 1
    // that ends at position 3 under the same parent is given destination 4.
    if (sourceParent == destinationParent && destinationRow > before.row())
        ++destinationRow;  // counted in the rows as they stand before the move
    // For the same parent, Qt treats a destination equal to the row, or one past it, as no move at
    // all.
    if (sourceParent == destinationParent && (destinationRow == before.row() || destinationRow == before.row() + 1)) {
        // Same place among the shown rows (the tree moved around an unshown node).
        ResetFromTree();
        return true;
    }
    // beginMoveRows refuses moves that Qt does not allow, such as a move into the row's own
    // descendants. The model then falls back to a reset.
    if (!beginMoveRows(sourceParent, before.row(), before.row(), destinationParent, destinationRow)) {
        ResetFromTree();
        return true;
    }
    RebuildKeepingColumns();
    endMoveRows();
    SetupTreeList();
    // The moved row's new ancestors are expanded, so the row stays visible.
    if (treeList_)
        for (QModelIndex up = FindTreeListNode(node).parent(); up.isValid(); up = up.parent())
            treeList_->expand(up);
    return true;
}

void HNodeDevXCDataSource::NodeValuesChanged(const HNodeT* node)
{
    const QModelIndex shown = FindTreeListNode(node);
    if (!shown.isValid())
        return;
    // A value whose name has no column means a rebuild would add that column, so the whole model
    // is reset.
    for (const auto& [name, value] : node->Values()) {
        if (view_.FindColumnIndex(name) < 0) {
            ResetFromTree();
            return;
        }
    }
    Q_EMIT dataChanged(shown, shown.siblingAtColumn(std::max(0, columnCount() - 1)));
}

// ---- the data-source side ---------------------------------------------------------------

bool HNodeDevXCDataSource::HasData() const
{
    const HNodeT* start = view_.StartNode();
    // The start node must have at least one child to count as data.
    return start && start->FirstChild();
}

int HNodeDevXCDataSource::GetRecordCount() const
{
    return view_.RowCount();
}

QVariant HNodeDevXCDataSource::GetValue(int record, int item) const
{
    if (!HasData())
        return {};
    const HNodeColumnT* column = view_.Column(item);
    const HNodeRowT* row = view_.Row(record);
    if (!column || !row)
        return {};
    return GetNodeValue(row->node, item, column->name);
}

bool HNodeDevXCDataSource::SetValue(int record, int item, const QVariant& value)
{
    if (!HasData())
        return false;
    const HNodeColumnT* column = view_.Column(item);
    const HNodeRowT* row = view_.Row(record);
    if (!column || !row)
        return false;
    return SetNodeValue(row->node, item, column->name, value);
}

QVariant HNodeDevXCDataSource::GetKeyValue(int record) const
{
    const HNodeRowT* row = view_.Row(record);
    // A missing row gives -1.
    if (!HasData() || !row)
        return -1;
    return row->key;
}

QVariant HNodeDevXCDataSource::GetParentKeyValue(int record) const
{
    const HNodeRowT* row = view_.Row(record);
    if (!HasData() || !row)
        return -1;
    // A top-level row gives a null variant, not -1.
    if (row->parentKey < 0)
        return {};
    return row->parentKey;
}

HNodeColumnSetup HNodeDevXCDataSource::ColumnSetup(int column) const
{
    // Before BuildColumns, the setup is made on the spot. The const_cast is needed because
    // ConfigureColumn is not const.
    if (column >= 0 && column < static_cast<int>(setups_.size()))
        return setups_[static_cast<std::size_t>(column)];
    HNodeColumnSetup setup;
    if (const HNodeColumnT* viewColumn = view_.Column(column))
        const_cast<HNodeDevXCDataSource*>(this)->ConfigureColumn(viewColumn->name, column, setup);
    return setup;
}

QAbstractItemDelegate* HNodeDevXCDataSource::GetEditRepositoryItem(const QString& /*editorKind*/)
{
    // A null delegate makes setItemDelegateForColumn fall back to the list's default delegate.
    return nullptr;
}

void HNodeDevXCDataSource::ConfigureColumn(const std::string& name, int /*column*/, HNodeColumnSetup& setup)
{
    // The add column and the Enabled column can take the focus. Only the Enabled column is
    // editable and has a fixed width of 50.
    if (name == kAddColumn) {
        setup.editor = GetEditRepositoryItem(QStringLiteral("AddButton"));
        setup.alwaysShowButtons = true;
        setup.focusable = true;
        setup.minWidth = 43;
    } else if (name == kEnabled) {
        setup.editor = GetEditRepositoryItem(QStringLiteral("Checkbox"));
        setup.valueType = HNodeColumnSetup::ValueType::Boolean;
        setup.editable = true;
        setup.sizable = false;
        setup.focusable = true;
        setup.width = 50;
    } else if (name == kDate) {
        setup.editor = GetEditRepositoryItem(QStringLiteral("Date"));
        setup.valueType = HNodeColumnSetup::ValueType::DateTime;
        setup.minWidth = 62;
    } else {
        setup.editor = GetEditRepositoryItem(QStringLiteral("String"));
    }
}

QVariant HNodeDevXCDataSource::GetNodeValue(const HNodeT* node, int column, const std::string& name) const
{
    if (!node)
        return {};
    if (name == kCategory) {
        // The first non-empty of Category, Label, Name and TypeStr is shown, followed by three
        // spaces. A node with none of them shows only the spaces.
        for (const char* key : {"Category", "Label", "Name", "TypeStr"}) {
            const std::string text = node->GetString(key, "");
            if (!text.empty())
                return ShownText(text) + QStringLiteral("   ");
        }
        return QStringLiteral("   ");
    }
    if (name == kDate) {
        const std::string text = node->GetString(kDate, "");
        // An empty date shows the current time.
        const TDateTime value = text.empty() ? ZtNow() : ZT_StringToDouble(text);
        return TAdvDateTimePicker::ToQDateTime(value);
    }
    if (ColumnSetup(column).valueType == HNodeColumnSetup::ValueType::Boolean)
        return node->GetBool(name, false);
    return ShownText(node->GetString(name, ""));
}

bool HNodeDevXCDataSource::SetNodeValue(HNodeT* node, int column, const std::string& name, const QVariant& value)
{
    if (!node)
        return false;
    // Boolean columns store the value with SetBool, and every other column stores it as a string.
    if (ColumnSetup(column).valueType == HNodeColumnSetup::ValueType::Boolean)
        node->SetBool(name, value.toBool());
    else
        node->SetString(name, value.toString().toStdString());
    return true;
}

// ---- QAbstractItemModel -----------------------------------------------------------------

void HNodeDevXCDataSource::IndexRows()
{
    // Slot 0 of children_ lists the top-level rows, and slot k+1 lists the rows shown under key k.
    // For example, keys 0, 1 and 2, with 1 and 2 under 0, give slots [[0],[1,2],[],[]] and
    // positions 0, 0, 1.
    const int count = view_.RowCount();
    ShownRows shown = ShowRows(view_);
    shownParents_ = std::move(shown.parents);
    flattened_ = shown.flattened;
    children_.assign(static_cast<std::size_t>(count) + 1, {});
    positions_.assign(static_cast<std::size_t>(count), 0);
    hasChildren_.assign(static_cast<std::size_t>(count), false);
    ids_.assign(static_cast<std::size_t>(count), 0);
    keyOfId_.clear();
    for (int key = 0; key < count; ++key) {
        const HNodeT* node = view_.Row(key)->node;
        ids_[static_cast<std::size_t>(key)] = node ? static_cast<quintptr>(node->Id()) : 0;
        // A row without a node gets id 0. If two rows share an id, the later key wins in keyOfId_.
        keyOfId_[ids_[static_cast<std::size_t>(key)]] = key;
        const int shownParent = shownParents_[static_cast<std::size_t>(key)];
        auto& siblings = children_[static_cast<std::size_t>(shownParent + 1)];
        positions_[static_cast<std::size_t>(key)] = static_cast<int>(siblings.size());
        siblings.push_back(key);
        const int parentKey = view_.Row(key)->parentKey;
        // Sections come from the real parent key, not the shown one, so a row whose children were
        // flattened under an ancestor still counts as a section.
        if (parentKey >= 0 && parentKey < count)
            hasChildren_[static_cast<std::size_t>(parentKey)] = true;
    }
}

bool HNodeDevXCDataSource::IsSection(int key) const
{
    return key >= 0 && key < static_cast<int>(hasChildren_.size()) && hasChildren_[static_cast<std::size_t>(key)];
}

int HNodeDevXCDataSource::FirstFocusableColumn() const
{
    for (int column = 0; column < columnCount(); ++column)
        if (ColumnSetup(column).focusable && !(treeList_ && treeList_->isColumnHidden(column)))
            return column;
    return -1;
}

int HNodeDevXCDataSource::KeyOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    // An id from before the last reset, or one no row has now, gives -1.
    const auto found = keyOfId_.find(index.internalId());
    return found == keyOfId_.end() ? -1 : found->second;
}

quintptr HNodeDevXCDataSource::IdOfKey(int key) const
{
    return key >= 0 && key < static_cast<int>(ids_.size()) ? ids_[static_cast<std::size_t>(key)] : 0;
}

QModelIndex HNodeDevXCDataSource::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= columnCount() || row < 0)
        return {};
    const int parentKey = parent.isValid() ? KeyOf(parent) : -1;
    if (parent.isValid() && parentKey < 0)
        return {};
    // Only column 0 has children, as Qt's tree views expect.
    if (parent.isValid() && parent.column() != 0)
        return {};
    const std::size_t slot = static_cast<std::size_t>(parentKey + 1);
    if (slot >= children_.size() || row >= static_cast<int>(children_[slot].size()))
        return {};
    return createIndex(row, column, IdOfKey(children_[slot][static_cast<std::size_t>(row)]));
}

QModelIndex HNodeDevXCDataSource::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const int key = KeyOf(child);
    if (key < 0 || key >= static_cast<int>(shownParents_.size()))
        return {};
    const int parentKey = shownParents_[static_cast<std::size_t>(key)];
    if (parentKey < 0)
        return {};
    // The parent index is built in column 0, at the parent's own row position.
    return createIndex(positions_[static_cast<std::size_t>(parentKey)], 0, IdOfKey(parentKey));
}

int HNodeDevXCDataSource::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const int parentKey = parent.isValid() ? KeyOf(parent) : -1;
    if (parent.isValid() && parentKey < 0)
        return 0;
    const std::size_t slot = static_cast<std::size_t>(parentKey + 1);
    return slot < children_.size() ? static_cast<int>(children_[slot].size()) : 0;
}

int HNodeDevXCDataSource::columnCount(const QModelIndex& /*parent*/) const
{
    return view_.ColumnCount();
}

QVariant HNodeDevXCDataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int record = KeyOf(index);
    const int column = index.column();
    const HNodeColumnSetup setup = ColumnSetup(column);
    if (IsSection(record)) {
        // A section row is one band with its category text; its first shown column
        // carries it.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        int first = 0;
        // The band sits in the first column that is not hidden.
        while (first < columnCount() && view_.Column(first)->hidden)
            ++first;
        if (column != first)
            return {};
        const int categoryColumn = view_.FindColumnIndex(kCategory);
        const HNodeRowT* row = view_.Row(record);
        // Without a Category column, the category text is read from the node directly.
        return categoryColumn >= 0 ? GetValue(record, categoryColumn) : GetNodeValue(row->node, -1, kCategory);
    }
    if (setup.valueType == HNodeColumnSetup::ValueType::Boolean) {
        if (role != Qt::CheckStateRole)
            return {};
        const QVariant value = GetValue(record, column);
        if (!value.isValid())
            return {};
        // The check state is returned as an int.
        return static_cast<int>(value.toBool() ? Qt::Checked : Qt::Unchecked);
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::EditRole)
        return GetValue(record, column);
    return {};
}

bool HNodeDevXCDataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !(flags(index) & Qt::ItemIsUserCheckable) || role != Qt::CheckStateRole)
        return false;
    // Accepts a Qt::CheckState or a plain int. Only Checked turns the value on.
    const int state = value.metaType() == QMetaType::fromType<Qt::CheckState>()
                          ? static_cast<int>(value.value<Qt::CheckState>())
                          : value.toInt();
    const bool on = state == Qt::Checked;
    if (!SetValue(KeyOf(index), index.column(), on))
        return false;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags HNodeDevXCDataSource::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool section = IsSection(KeyOf(index));
    const HNodeColumnSetup setup = ColumnSetup(index.column());
    // A cell is checkable only when its column is an editable Boolean column, its row is not a
    // section, and the view has data.
    if (!section && setup.editable && setup.valueType == HNodeColumnSetup::ValueType::Boolean && HasData())
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant HNodeDevXCDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const HNodeColumnT* column = view_.Column(section);
    if (!column)
        return {};
    if (column->name == kAddColumn)
        return QString();
    return ZtToDisplayText(column->name);
}

void HNodeDevXCDataSource::ExpandAll()
{
    if (treeList_ && treeList_->model() == this)
        treeList_->expandAll();
}

// ---- the item list ----------------------------------------------------------------------

const std::vector<std::string>& HNodeDevXCDataSource_KSTR::HiddenColumnNames()
{
    static const std::vector<std::string> names = {
        "CategoryPath",   "Category",     "TypeStr",       "ProgressType", "DateStart",       "DateEnd",
        "DateOnComplete", "DateIsActive", "ManualMin",     "ManualMax",    "ManualCur",       "VisualThemeName",
        "AlarmSoundfile", "DisplayOrder", "GuageTextMode", "Commandline",  "CommandlineFreq", "Zenos",
        "ZenoNext",       "AlertAtEnd",   "VisualTheme"};
    return names;
}

void HNodeDevXCDataSource_KSTR::AfterAttach()
{
    for (const std::string& name : HiddenColumnNames())
        View().HideColumn(name);
    // The Name column is given the order value -1000.
    View().SetColumnOrder("Name", -1000);
}
