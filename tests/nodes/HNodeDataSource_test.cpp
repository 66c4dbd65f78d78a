/*
 * Tests how HNodeDataSource flattens a node tree into rows and columns. SetStartNode picks the
 * subtree and, on success, drops earlier rows and columns. Rebuild then lists rows in pre-order,
 * each with its own key and its parent row's key, and lists columns by first appearance of each
 * value key. Column orders and hidden names set between rebuilds outlive a new start node and take
 * effect at the next Rebuild. The helpers build items under a parent and reduce each row to name,
 * parent key and key, so a whole list can be compared at once.
 */
#include "HNodeDataSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Creates the node in the parent's tree, sets Name only when one is given, and appends the node as
// the parent's last child.
HNodeT* Add(HNodeT* parent, const std::string& name, const std::string& type = "ProgressBarItem")
{
    auto* node = new HNodeT(parent->Tree());
    node->SetString("TypeStr", type);
    if (!name.empty())
        node->SetString("Name", name);
    parent->AppendChild(node);
    return node;
}

// One row reduced to what the tests compare: the node's Name ("?" when absent), the parent row's
// key (-1 at the top level) and the row's own key, which in these tests equals its index.
struct Shape {
    std::string name;
    int parentKey;
    int key;
};

// Copies the rows in index order, from 0 to RowCount()-1.
std::vector<Shape> Rows(const HNodeDataSource& view)
{
    std::vector<Shape> rows;
    for (int i = 0; i < view.RowCount(); ++i) {
        const HNodeRowT* row = view.Row(i);
        rows.push_back({row->node->GetString("Name", "?"), row->parentKey, row->key});
    }
    return rows;
}

// Needed so EXPECT_EQ can compare whole vectors of Shape.
bool operator==(const Shape& a, const Shape& b)
{
    return a.name == b.name && a.parentKey == b.parentKey && a.key == b.key;
}

// Lets gtest print a failing Shape as {name,parentKey,key} instead of raw bytes.
void PrintTo(const Shape& s, std::ostream* os)
{
    *os << "{" << s.name << "," << s.parentKey << "," << s.key << "}";
}

// The item list's tree: A, a section S holding B and C, a "FileInfo" node F holding D, E.
struct ItemTree : ::testing::Test {
    // Members initialise in declaration order, so the tree exists before any Add runs on its root;
    // the view starts empty and each test chooses its start node.
    HNodeTreeT tree;
    HNodeT* a = Add(tree.Root(), "A");
    HNodeT* section = Add(tree.Root(), "S", "Section");
    HNodeT* b = Add(section, "B");
    HNodeT* c = Add(section, "C");
    HNodeT* fileInfo = Add(tree.Root(), "F", "FileInfo");
    HNodeT* d = Add(fileInfo, "D");
    HNodeT* e = Add(tree.Root(), "E");
    HNodeDataSource view;
};

TEST_F(ItemTree, RowsComeInPreOrderWithParentKeys)
{
    // An empty key and value take the given node itself as the start; with includeStart false the
    // root gets no row.
    ASSERT_TRUE(view.SetStartNode(tree.Root(), "", "", false));
    EXPECT_TRUE(view.Rebuild());
    // The root has no row; a FileInfo node has none and its children stand at the top.
    const std::vector<Shape> expected = {{"A", -1, 0}, {"S", -1, 1}, {"B", 1, 2},
                                         {"C", 1, 3},  {"D", -1, 4}, {"E", -1, 5}};
    // S has key 1, so B and C carry parentKey 1. D sits under F, which has no row, so D's parent
    // key is -1 and the keys run on to 4 without a gap.
    EXPECT_EQ(Rows(view), expected);
    EXPECT_EQ(view.FindRow(fileInfo), nullptr);
    EXPECT_EQ(view.FindRow(tree.Root()), nullptr);
    EXPECT_EQ(view.FindRowIndex(c), 3);
    EXPECT_EQ(view.FindRow(c)->node, c);

    // Including the start node puts it first, and its children under it.
    view.SetStartNode(tree.Root(), "", "", true);
    view.Rebuild();
    EXPECT_EQ(view.Row(0)->node, tree.Root());
    EXPECT_EQ(view.Row(1)->parentKey, 0);
    EXPECT_EQ(view.Row(5)->parentKey, -1) << "D keeps the top level below a FileInfo node";
}

// An item file decides how deeply sections nest: the rows of a chain 100,000 deep come
// without recursion, still in pre-order with their parents' keys.
TEST(HNodeDataSourceEdges, RowsOfAVeryDeepTreeComeWithoutRecursion)
{
    // Nodes 0 to 99,999 form one chain, each the child of the one before; node 50,000 is the
    // FileInfo node.
    constexpr int kDepth = 100000;
    HNodeTreeT tree;
    HNodeT* node = tree.Root();
    for (int i = 0; i < kDepth; ++i)
        node = Add(node, std::to_string(i), i == kDepth / 2 ? "FileInfo" : "Section");
    // The node named last is a second child of the root, so it comes after every chain row in
    // pre-order.
    Add(tree.Root(), "last");
    HNodeDataSource view;
    ASSERT_TRUE(view.SetStartNode(tree.Root(), "", "", false));
    view.Rebuild();
    // The FileInfo node has no row: the one below it stands at the top.
    ASSERT_EQ(view.RowCount(), kDepth);
    for (int key = 0; key < kDepth - 1; ++key) {
        // Below key 50,000 each key holds the node of the same number; from there on each key
        // holds the next number, because node 50,000 has no row. For example, key 50,000 holds
        // node 50,001.
        const int level = key < kDepth / 2 ? key : key + 1;
        ASSERT_EQ(view.Row(key)->node->GetString("Name", ""), std::to_string(level));
        // Key 0 is a child of the root and key 50,000 sits below the FileInfo node, so both are
        // top level; every other row's parent is the row just before it.
        ASSERT_EQ(view.Row(key)->parentKey, key == 0 || key == kDepth / 2 ? -1 : key - 1) << key;
    }
    EXPECT_EQ(view.Row(kDepth - 1)->node->GetString("Name", ""), "last");
    EXPECT_EQ(view.Row(kDepth - 1)->parentKey, -1);
}

TEST_F(ItemTree, ColumnsByFirstAppearanceThenDisplayOrder)
{
    a->SetString("Zeta", "1");
    e->SetString("Alpha", "2");  // seen last, so it comes last
    fileInfo->SetString("OnlyOnFileInfo", "x");
    view.SetStartNode(tree.Root(), "", "", false);
    view.Rebuild();
    // Category comes first even though no node has it, then A's keys in the order its Values()
    // yields them, then Alpha from E, the last node visited.
    EXPECT_EQ(view.ColumnNames(), (std::vector<std::string>{"Category", "Name", "TypeStr", "Zeta", "Alpha"}));
    EXPECT_EQ(view.FindColumnIndex("OnlyOnFileInfo"), -1);

    // Name gets -1000 and Alpha gets 3; the columns with no order set stay between them in
    // creation order.
    view.SetColumnOrder("Name", -1000);
    view.SetColumnOrder("Name", 5);  // the first order set stays
    view.SetColumnOrder("Alpha", 3);
    // Orders take effect only when Rebuild sorts the columns again.
    view.Rebuild();
    EXPECT_EQ(view.GetColumnOrder("Name"), -1000);
    EXPECT_EQ(view.ColumnNames(), (std::vector<std::string>{"Name", "Category", "TypeStr", "Zeta", "Alpha"}));
    EXPECT_EQ(view.Column(0)->displayOrder, -1000);
    EXPECT_EQ(view.Column(4)->displayOrder, 3);
}

TEST_F(ItemTree, HiddenFlagIsFixedWhenTheColumnIsCreated)
{
    view.SetStartNode(tree.Root(), "", "", false);
    view.Rebuild();
    // HideColumn only records the name; a column takes the flag when a later rebuild creates it.
    view.HideColumn("TypeStr");
    view.HideColumn("Category");
    EXPECT_FALSE(view.Column(view.FindColumnIndex("TypeStr"))->hidden) << "existing columns keep their flag";
    view.Rebuild();
    EXPECT_TRUE(view.Column(view.FindColumnIndex("TypeStr"))->hidden);
    EXPECT_TRUE(view.Column(view.FindColumnIndex("Category"))->hidden);
    EXPECT_FALSE(view.Column(view.FindColumnIndex("Name"))->hidden);
    // Configuration survives a new start node.
    view.SetStartNode(section, "", "", true);
    EXPECT_EQ(view.ColumnCount(), 0);
    EXPECT_EQ(view.RowCount(), 0);
    view.Rebuild();
    EXPECT_TRUE(view.IsColumnHidden("TypeStr"));
    EXPECT_EQ(Rows(view), (std::vector<Shape>{{"S", -1, 0}, {"B", 0, 1}, {"C", 0, 2}}));
}

TEST_F(ItemTree, StartNodeByKeyAndFailures)
{
    // Each case calls SetStartNode on a view already rebuilt from the root with six rows, then
    // checks the result, the start node and the row count.
    struct Case {
        const char* name;
        HNodeT* node;
        std::string key;
        std::string value;
        bool result;
        HNodeT* start;
    };
    // A non-empty key searches below the node for a matching value and skips the node itself; a
    // null node fails; an empty key takes the node as it is.
    const Case cases[] = {
        {"by key below the node", tree.Root(), "Name", "C", true, c},
        {"never the node itself", section, "Name", "S", false, nullptr},
        {"no match", tree.Root(), "Name", "nobody", false, nullptr},
        {"null node", nullptr, "", "", false, nullptr},
        {"no key: the node", section, "", "", true, section},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // A fresh view per case keeps one case's start node from reaching the next.
        HNodeDataSource fresh;
        fresh.SetStartNode(tree.Root(), "", "", false);
        fresh.Rebuild();
        EXPECT_EQ(fresh.SetStartNode(t.node, t.key, t.value, true), t.result);
        // After a failed set, StartNode() is null even though the view had been started at the
        // root.
        EXPECT_EQ(fresh.StartNode(), t.start);
        // A failed set keeps the rows and columns it had.
        EXPECT_EQ(fresh.RowCount(), t.result ? 0 : 6);
    }
}

TEST(HNodeDataSourceEdges, ChildlessStartGivesOnlyCategory)
{
    HNodeTreeT tree;
    HNodeDataSource view;
    view.SetStartNode(tree.Root(), "", "", false);
    view.Rebuild();
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_EQ(view.ColumnNames(), std::vector<std::string>{"Category"});
    // Row and Column return null for an index out of range.
    EXPECT_EQ(view.Row(0), nullptr);
    EXPECT_EQ(view.Column(1), nullptr);
}

TEST(HNodeDataSourceEdges, ManyEqualOrdersKeepCreationOrder)
{
    HNodeTreeT tree;
    HNodeT* node = Add(tree.Root(), "N");
    std::vector<std::string> expected = {"Category"};
    // Forty keys with no order set share the same default, so only a stable sort keeps them in
    // creation order.
    for (int i = 0; i < 40; ++i) {
        const std::string key = "K" + std::to_string(100 + i);
        node->SetString(key, "v");
    }
    // The expected order is whatever order Values() yields, after the leading Category.
    for (const auto& [key, value] : node->Values())
        expected.push_back(key);
    HNodeDataSource view;
    view.SetStartNode(tree.Root(), "", "", false);
    view.Rebuild();
    EXPECT_EQ(view.ColumnNames(), expected);
}

}  // namespace
