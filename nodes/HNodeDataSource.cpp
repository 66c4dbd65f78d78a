/*
 * Flattens the subtree under a start node into rows and collects one column per value key found on
 * the shown nodes. SetStartNode picks the start node and empties rows and columns. Rebuild then
 * fills them: the "Category" column first, then rows in pre-order, each adding its node's new
 * value keys as columns, then a stable sort by display order. Hidden names and display orders live
 * in their own set and map, outlive both calls, and are read only when a column is created or
 * sorted.
 */
#include "HNodeDataSource.h"

#include <algorithm>
#include <vector>

namespace {
const char* const kCategoryColumn = "Category";
const char* const kFileInfoType = "FileInfo";
}  // namespace

HNodeDataSource::HNodeDataSource() = default;

HNodeDataSource::~HNodeDataSource()
{
    ClearRows();
    ClearColumns();
}

bool HNodeDataSource::SetStartNode(HNodeT* node, const std::string& key, const std::string& value, bool includeStart)
{
    HNodeT* start = node;
    if (!key.empty())
        start = node ? node->FindChildByKey(key, value, true) : nullptr;
    startNode_ = start;
    if (!start)
        return false;
    includeStartNode_ = includeStart;
    ClearColumns();
    ClearRows();
    return true;
}

bool HNodeDataSource::Rebuild()
{
    ClearColumns();
    ClearRows();
    AddColumn(kCategoryColumn, ZtSimpleVariantT());
    // -1 because top rows have no parent row; with includeStartNode_ false the start node gets no
    // row and its children become top rows.
    AddRows(startNode_, -1, includeStartNode_);
    // Sorting waits until every row has added its columns.
    SortColumns();
    return true;
}

void HNodeDataSource::AddRows(HNodeT* node, int parentKey, bool addThis)
{
    // Pre-order without recursion: the tree's depth comes from the item file. Each entry
    // is a node still to visit with the key of the row above it.
    struct Pending {
        HNodeT* node;
        int parentKey;
        bool addThis;
    };
    std::vector<Pending> pending;
    if (node)
        pending.push_back({node, parentKey, addThis});
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        int key = -1;
        // A "FileInfo" node gets no row, but its children are still visited with key -1, so they
        // become top-level rows.
        if (current.addThis && current.node->GetString("TypeStr", "") != kFileInfoType) {
            // Rows are only ever appended, so the count before the push is the new row's index and
            // its key.
            key = RowCount();
            auto row = std::make_unique<HNodeRowT>();
            row->node = current.node;
            row->parentKey = current.parentKey;
            row->key = key;
            rows_.push_back(std::move(row));
            // Columns are created in the order their names are first met across the rows;
            // SortColumns keeps that order among columns with equal display orders.
            AddColumnsForNode(current.node);
        }
        // Children pushed in reverse, so the first is visited next.
        const size_t mark = pending.size();
        for (HNodeT* child = current.node->FirstChild(); child; child = child->Next())
            pending.push_back({child, key, true});
        // For children A, B and C, the entries are pushed as A, B, C and reversed to C, B, A, so
        // A's whole subtree is handled before B.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
}

void HNodeDataSource::AddColumnsForNode(const HNodeT* node)
{
    if (!node)
        return;
    for (const auto& [name, value] : node->Values())
        AddColumn(name, value);
}

void HNodeDataSource::AddColumn(const std::string& name, const ZtSimpleVariantT& /*sample*/)
{
    // columnNames_ mirrors columns_ so duplicates are caught without a scan; the two are always
    // cleared together.
    if (!columnNames_.insert(name).second)
        return;
    auto column = std::make_unique<HNodeColumnT>();
    column->name = name;
    // Read only here, so a later HideColumn has no effect on this column until the next Rebuild.
    column->hidden = IsColumnHidden(name);
    columns_.push_back(std::move(column));
}

void HNodeDataSource::ClearColumns()
{
    columns_.clear();
    columnNames_.clear();
}

void HNodeDataSource::ClearRows()
{
    rows_.clear();
}

void HNodeDataSource::SortColumns()
{
    for (auto& column : columns_)
        column->displayOrder = GetColumnOrder(column->name);
    // Stable for any number of columns: equal orders keep their creation order.
    std::stable_sort(columns_.begin(), columns_.end(),
                     [](const auto& a, const auto& b) { return a->displayOrder < b->displayOrder; });
}

void HNodeDataSource::HideColumn(const std::string& name)
{
    hiddenNames_.insert(name);
}

bool HNodeDataSource::IsColumnHidden(const std::string& name) const
{
    return hiddenNames_.count(name) != 0;
}

void HNodeDataSource::SetColumnOrder(const std::string& name, int order)
{
    displayOrders_.emplace(name, order);
}

int HNodeDataSource::GetColumnOrder(const std::string& name) const
{
    const auto found = displayOrders_.find(name);
    return found == displayOrders_.end() ? 0 : found->second;
}

int HNodeDataSource::FindRowIndex(const HNodeT* node) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->node == node)
            return static_cast<int>(i);
    return -1;
}

HNodeRowT* HNodeDataSource::FindRow(const HNodeT* node) const
{
    // A node without a row gives index -1, which Row turns into null.
    return Row(FindRowIndex(node));
}

int HNodeDataSource::FindColumnIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->name == name)
            return static_cast<int>(i);
    return -1;
}

HNodeRowT* HNodeDataSource::Row(int index) const
{
    return index >= 0 && index < RowCount() ? rows_[static_cast<std::size_t>(index)].get() : nullptr;
}

HNodeColumnT* HNodeDataSource::Column(int index) const
{
    return index >= 0 && index < ColumnCount() ? columns_[static_cast<std::size_t>(index)].get() : nullptr;
}

std::vector<std::string> HNodeDataSource::ColumnNames() const
{
    std::vector<std::string> names;
    names.reserve(columns_.size());
    for (const auto& column : columns_)
        names.push_back(column->name);
    return names;
}

void HNodeDataSource::CopyConfiguration(const HNodeDataSource& other)
{
    // Only configuration is copied; this view's current columns keep their flags and order until
    // the next Rebuild or SortColumns.
    hiddenNames_ = other.hiddenNames_;
    displayOrders_ = other.displayOrders_;
}

void HNodeDataSource::ReorderColumns(const std::vector<std::string>& names)
{
    std::map<std::string, std::size_t> rank;
    // emplace keeps the first index when a name appears twice.
    for (std::size_t i = 0; i < names.size(); ++i)
        rank.emplace(names[i], i);
    const auto rankOf = [&](const std::unique_ptr<HNodeColumnT>& column) {
        const auto found = rank.find(column->name);
        // Every unlisted column ranks names.size(), after all listed ones, and the stable sort
        // keeps those in place. For example, names {"B","A"} with columns A, C, B gives B, A, C.
        return found == rank.end() ? names.size() : found->second;
    };
    std::stable_sort(columns_.begin(), columns_.end(),
                     [&](const auto& a, const auto& b) { return rankOf(a) < rankOf(b); });
}
