#pragma once
// The item list's model: a node tree shown in a QTreeView through a rows-and-columns
// view (HNodeDataSource). One model row per shown node with its child rows beneath it,
// at most 64 levels deep (deeper rows stand in tree order below their ancestor on the
// level above the last); one model column per view column, in the view's order, hidden
// columns hidden in the attached tree view. "Enabled" is a check box and the one cell
// that can be changed in place; rows that have child rows (sections) show their
// "Category" text across the row.
//
// The rows hold plain node pointers. After a change of the tree made elsewhere the owner
// calls RefreshTreeList (a model reset) before the view asks again; the structural edits
// below go through the model instead, so a view keeps its state and sees row notices.

#include "HNodeDataSource.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPointer>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QAbstractItemDelegate;
class QTreeView;

// How a column of the list behaves, chosen by its name.
struct HNodeColumnSetup {
    enum class ValueType { Text, Boolean, DateTime };
    ValueType valueType = ValueType::Text;
    bool editable = false;   // the cell can be changed in place
    bool focusable = false;  // the cell can be the current cell
    bool sizable = true;
    int width = 5;  // shared out by the automatic column width
    int minWidth = 45;
    bool alwaysShowButtons = false;
    // The in-place editor from GetEditRepositoryItem; null: the view's default.
    QAbstractItemDelegate* editor = nullptr;
};

class HNodeDevXCDataSource : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit HNodeDevXCDataSource(QObject* parent = nullptr);
    ~HNodeDevXCDataSource() override;

    // ---- the control ----
    // Keeps the tree view (not owned), takes it off any model, then sets the start node
    // (HNodeDataSource::SetStartNode) and runs AfterAttach. The view shows this model
    // from the first RefreshTreeList on. The result is SetStartNode's.
    bool AttachToTreeList(HNodeT* startNode, QTreeView* treeList, const std::string& key, const std::string& value,
                          bool includeStart);
    // Forgets the tree view; the view is not touched.
    void DetachTreeList();
    QTreeView* TreeList() const;
    // Rows and columns afresh from the tree (a model reset), the view set up again and
    // every row expanded. Call it after every change of the tree made past the model.
    virtual void RefreshTreeList();
    bool SetupTreeList();
    bool BuildColumns();
    // HNodeDataSource::Rebuild, then with the flag the "_ADD" column.
    void RebuildData(bool withAddColumn);
    void AddAddButtonColumn();
    // For the owner's teardown while the view still exists: no more repaints, rows and
    // columns dropped, the view disabled.
    void ShutDownTreeList();

    // ---- nodes and the focused row ----
    // The model index (column 0) of the node's row; invalid when it has no row.
    QModelIndex FindTreeListNode(const HNodeT* node) const;
    // Scrolls the node's row into view (its parents expanded) and makes it current.
    void FocusHNode(HNodeT* node);
    // The node of the view's current row, found again by its identity; null when none
    // or when it has left the tree.
    HNodeT* GetFocusedHNode() const;
    // The node shown in a model row; null for an invalid index.
    HNodeT* NodeAt(const QModelIndex& index) const;

    // ---- structural edits through the model ----
    // Each changes the tree and tells the view with row notices (a reset when the set of
    // columns changes). Nodes outside the start node's subtree are refused.
    // Links an unlinked node directly after `after`, or last below the start node when
    // `after` is null. False when it cannot be linked there.
    bool InsertNodeAfter(HNodeT* node, HNodeT* after);
    // Deletes the node with its subtree. False for the start node or a node outside it.
    bool DeleteNode(HNodeT* node);
    // HNodeT::MoveBy(delta); false when the node did not move.
    bool MoveNode(HNodeT* node, int delta);
    // The node's values changed (a bar set a value, the item dialog wrote it): its cells
    // are repainted; a new value key adds its column.
    void NodeValuesChanged(const HNodeT* node);

    // ---- the data-source side, by row index ("record") and column index ("item") ----
    int GetRecordCount() const;
    // Empty when the view has no start node or the start node has no children.
    QVariant GetValue(int record, int item) const;
    bool SetValue(int record, int item, const QVariant& value);
    // The row's key / parent row's key (empty for a top-level row); -1 under the same
    // guard as GetValue.
    QVariant GetKeyValue(int record) const;
    QVariant GetParentKeyValue(int record) const;
    // Rows come and go only through the tree: these add and remove nothing.
    int AppendRecord() { return -1; }
    int InsertRecord(int /*beforeRecord*/) { return -1; }
    void DeleteRecord(int /*record*/) {}

    HNodeDataSource& View() { return view_; }
    const HNodeDataSource& View() const { return view_; }
    // The setup of the model column; a text column for an index outside the list.
    HNodeColumnSetup ColumnSetup(int column) const;

    // ---- QAbstractItemModel ----
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    // A delegate for an editor kind ("AddButton", "Checkbox", "Date", "String"); null
    // here, so the view's default editing applies.
    virtual QAbstractItemDelegate* GetEditRepositoryItem(const QString& editorKind);
    virtual void ConfigureColumn(const std::string& name, int column, HNodeColumnSetup& setup);
    // Runs once when a view is attached, before the first build: hide columns, set orders.
    virtual void AfterAttach() {}
    virtual bool SetNodeValue(HNodeT* node, int column, const std::string& name, const QVariant& value);
    virtual QVariant GetNodeValue(const HNodeT* node, int column, const std::string& name) const;

private:
    bool HasData() const;
    // Per-row child lists and positions, from the view's rows.
    void IndexRows();
    // The row has child rows of its own (shown beneath it or, when flattened, beside it).
    bool IsSection(int key) const;
    // Where a node's row would stand in a view rebuilt from the tree as it is now.
    struct Placement {
        bool shown = false;
        int parentKey = -1;  // in that rebuilt view
        HNodeT* parentNode = nullptr;
        int position = 0;  // among its parent's child rows
        std::vector<std::string> columns;
        bool flattened = false;  // some row of that view stands above its own level
    };
    Placement PlaceInRebuiltView(const HNodeT* node) const;
    QModelIndex ParentIndexOfNode(const HNodeT* parentNode) const;
    bool InStartSubtree(const HNodeT* node) const;
    // A model reset from the tree; afterReset runs once the view has let go of the old rows.
    void ResetFromTree(const std::function<void()>& afterReset = {});
    // Rows afresh; the columns keep the order the model has shown them in.
    void RebuildKeepingColumns();
    void RepaintRow(const HNodeT* node);
    std::uint64_t FocusedId() const;
    void RefocusId(std::uint64_t id);
    void TrackFocus();
    int KeyOf(const QModelIndex& index) const;  // -1 when none
    int FirstFocusableColumn() const;           // -1 when none is shown
    quintptr IdOfKey(int key) const;
    void ExpandAll();

    HNodeDataSource view_;
    QPointer<QTreeView> treeList_;
    std::vector<HNodeColumnSetup> setups_;
    std::vector<int> shownParents_;           // [key] -> the key of the row shown above it
    bool flattened_ = false;                  // some row stands above its own level
    std::vector<std::vector<int>> children_;  // [shown parent key + 1] -> child row keys
    std::vector<int> positions_;              // [key] -> position among its shown parent's children
    std::vector<bool> hasChildren_;           // [key] the row is a section
    // Model indexes carry the node's Id, which stays the same while rows come and go,
    // so the view's persistent indexes follow their nodes across row notices.
    std::vector<quintptr> ids_;                  // [key]
    std::unordered_map<quintptr, int> keyOfId_;  // node Id -> key
    std::uint64_t focusedId_ = 0;
    QPointer<QItemSelectionModel> trackedSelection_;
    QMetaObject::Connection focusConnection_;
};

// The item list: the columns of fields shown elsewhere are hidden and "Name" comes first.
class HNodeDevXCDataSource_KSTR : public HNodeDevXCDataSource {
    Q_OBJECT

public:
    using HNodeDevXCDataSource::HNodeDevXCDataSource;

    // The hidden names in the order they are hidden.
    static const std::vector<std::string>& HiddenColumnNames();

protected:
    void AfterAttach() override;
};
