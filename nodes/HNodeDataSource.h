#pragma once
// A rows-and-columns view of a node tree, for list controls: the subtree below a start
// node flattened into rows in pre-order (each row knows its node, its key and its
// parent row's key) and the columns derived from the value keys of the shown nodes.
// The view knows no control; a list model serves its rows and columns by index.

#include "Hnodes.h"
#include "Varvalmap.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One shown node.
struct HNodeRowT {
    HNodeT* node = nullptr;  // not owned
    // The key of the parent node's row; -1 when the parent has no row (the excluded
    // start node or a "FileInfo" node): the row then stands at the top level.
    int parentKey = -1;
    int key = -1;  // this row's index in the row list
};

// One column: a value key of the shown nodes, or "Category".
struct HNodeColumnT {
    std::string name;
    bool hidden = false;   // fixed when the column is created
    int displayOrder = 0;  // set from the display-order map when the columns are sorted
};

class HNodeDataSource {
public:
    HNodeDataSource();
    ~HNodeDataSource();
    HNodeDataSource(const HNodeDataSource&) = delete;
    HNodeDataSource& operator=(const HNodeDataSource&) = delete;

    // With a key: the first node below node (never node itself) whose key holds value;
    // otherwise node itself. The start node becomes that result, also when it is null.
    // Not null: includeStart is kept, rows and columns are deleted, true. Null: false,
    // rows and columns stay.
    bool SetStartNode(HNodeT* node, const std::string& key, const std::string& value, bool includeStart);
    // Rows and columns afresh from the start node: "Category" first, then the rows in
    // pre-order with their keys, then the columns sorted. Always true.
    bool Rebuild();
    void AddRows(HNodeT* node, int parentKey, bool addThis);
    void AddColumnsForNode(const HNodeT* node);
    // A new column unless one of that name exists; the sample is not used.
    void AddColumn(const std::string& name, const ZtSimpleVariantT& sample);
    void ClearColumns();
    void ClearRows();
    // Display orders from the map, then a stable sort by them.
    void SortColumns();

    // ---- configuration: kept across start nodes and rebuilds ----
    // Columns that exist already keep their hidden flag until the next rebuild.
    void HideColumn(const std::string& name);
    bool IsColumnHidden(const std::string& name) const;
    // The first order set for a name stays.
    void SetColumnOrder(const std::string& name, int order);
    int GetColumnOrder(const std::string& name) const;

    // ---- lookups ----
    // The first row showing node; -1 when none.
    int FindRowIndex(const HNodeT* node) const;
    HNodeRowT* FindRow(const HNodeT* node) const;
    // The index of the column of that name; -1 when none.
    int FindColumnIndex(const std::string& name) const;

    // ---- access ----
    HNodeT* StartNode() const { return startNode_; }
    bool IncludeStartNode() const { return includeStartNode_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    HNodeRowT* Row(int index) const;  // null outside the list
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    HNodeColumnT* Column(int index) const;  // null outside the list
    // The names of the columns in their current order.
    std::vector<std::string> ColumnNames() const;
    // Puts the columns named in names first, in that order; the others follow in
    // their order. For keeping a shown list's columns in place across small edits.
    void ReorderColumns(const std::vector<std::string>& names);
    // Copies the hidden names and display orders of another view.
    void CopyConfiguration(const HNodeDataSource& other);

private:
    bool includeStartNode_ = true;
    HNodeT* startNode_ = nullptr;
    std::vector<std::unique_ptr<HNodeRowT>> rows_;
    std::vector<std::unique_ptr<HNodeColumnT>> columns_;
    std::set<std::string> columnNames_;
    std::set<std::string> hiddenNames_;
    std::map<std::string, int> displayOrders_;
};
