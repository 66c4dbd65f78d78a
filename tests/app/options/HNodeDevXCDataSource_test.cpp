/*
 * Tests the item-list model that presents an item tree to a Qt tree view. Most tests share a
 * fixture with items A and D at the root around a section holding B and C, attached to a shown
 * view. A QAbstractItemModelTester watches every change, and its warnings are captured through a
 * message handler and checked when the fixture goes away. Other tests cover an empty tree and a
 * very deep chain of sections. Structural edits go through the model's InsertNodeAfter, MoveNode
 * and DeleteNode so it can announce rows, and the result is compared with a freshly built
 * HNodeDataSource.
 */
#include "HNodeDevXCDataSource.h"

#include "ItemFields.h"
#include "ItemFormControls.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrune_test::FixedClock;

// Failures the model tester reports (it warns in the "qt.modeltest" category).
QStringList g_modelFailures;
// Handler that was in place before the fixture's; it is restored on teardown and receives every
// message this file does not keep.
QtMessageHandler g_previousHandler = nullptr;

// Keeps only non-debug messages in the tester's category. Everything else, including the tester's
// debug output, goes on to the previous handler, or is dropped when there was none.
void RecordModelFailures(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "qt.modeltest" && type != QtDebugMsg)
        g_modelFailures << text;
    else if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Creates an enabled item with comments "about " plus its name and progress type 1;
// CellValuesByColumnName relies on that comment text. The node is made on the parent's tree before
// it is appended.
HNodeT* AddItem(HNodeT* parent, const std::string& name)
{
    auto* node = new HNodeT(parent->Tree());
    node->SetString(ItemKey::TypeStr, NodeKind::Item);
    node->SetString(ItemKey::Name, name);
    node->SetBool(ItemKey::Enabled, true);
    node->SetString(ItemKey::Comments, "about " + name);
    node->SetInt(ItemKey::ProgressType, 1);
    parent->AppendChild(node);
    return node;
}

// A section has a Category but no Name, which is why the Children helper shows it as "#section".
HNodeT* AddSection(HNodeT* parent, const std::string& category)
{
    auto* node = new HNodeT(parent->Tree());
    node->SetString(ItemKey::TypeStr, NodeKind::Section);
    node->SetString(ItemKey::Category, category);
    parent->AppendChild(node);
    return node;
}

// The item list as the options dialog has it: a tree view over the item tree, root not
// shown, watched by the model tester through every operation.
struct ItemListFixture : ::testing::Test {
    // Declared first, so the fixed time exists before any node or the model; an empty Date cell
    // reads as this value.
    FixedClock clock{45000.25};
    HNodeTreeT tree;
    // Members are built in declaration order, so the root holds A, the section with B and C, then
    // D, before the view and model exist.
    HNodeT* a = AddItem(tree.Root(), "A");
    HNodeT* section = AddSection(tree.Root(), "Work");
    HNodeT* b = AddItem(section, "B");
    HNodeT* c = AddItem(section, "C");
    HNodeT* d = AddItem(tree.Root(), "D");
    QTreeView treeView;
    HNodeDevXCDataSource_KSTR model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    ItemListFixture()
    {
        // Failures left from an earlier test would otherwise count against this one.
        g_modelFailures.clear();
        // The handler is installed before the tester is made, so nothing the tester reports during
        // its first checks of the model escapes.
        g_previousHandler = qInstallMessageHandler(RecordModelFailures);
        tester =
            std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        // An empty key and value attach the whole tree from the root.
        EXPECT_TRUE(model.AttachToTreeList(tree.Root(), &treeView, "", "", false));
        model.RefreshTreeList();
        treeView.resize(500, 300);
        treeView.show();
    }
    ~ItemListFixture() override
    {
        // The tester is dropped while the recording handler is still installed, so anything it
        // reports on the way out is checked below.
        tester.reset();
        qInstallMessageHandler(g_previousHandler);
        EXPECT_TRUE(g_modelFailures.isEmpty()) << g_modelFailures.join('\n').toStdString();
    }

    int Column(const std::string& name) const { return model.View().FindColumnIndex(name); }
    QModelIndex IndexOf(HNodeT* node, const std::string& column)
    {
        // FindTreeListNode gives the row; siblingAtColumn moves to the named column of that same
        // row.
        return model.FindTreeListNode(node).siblingAtColumn(Column(column));
    }
    // Names of the rows under parent, in model order.
    std::vector<std::string> Children(const QModelIndex& parent = {})
    {
        std::vector<std::string> names;
        for (int row = 0; row < model.rowCount(parent); ++row)
            names.push_back(model.NodeAt(model.index(row, 0, parent))->GetString("Name", "#section"));
        return names;
    }
};

TEST_F(ItemListFixture, ShowsNameFirstAndHidesTheFieldsShownElsewhere)
{
    EXPECT_EQ(model.View().Column(0)->name, "Name");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Name");
    // The hidden names must be exactly the columns the view hides; every other column stays shown.
    const auto& hidden = HNodeDevXCDataSource_KSTR::HiddenColumnNames();
    EXPECT_EQ(hidden.size(), 21u);
    std::vector<std::string> shown;
    for (int column = 0; column < model.columnCount(); ++column) {
        const std::string name = model.View().Column(column)->name;
        const bool isHidden = std::find(hidden.begin(), hidden.end(), name) != hidden.end();
        EXPECT_EQ(treeView.isColumnHidden(column), isHidden) << name;
        if (!treeView.isColumnHidden(column))
            shown.push_back(name);
    }
    // Of all the columns the tree's keys produce, only these three stay visible, with Name first.
    EXPECT_EQ(shown, (std::vector<std::string>{"Name", "Comments", "Enabled"}));

    // Rows: the root has none; the section's items are its child rows; all expanded.
    EXPECT_EQ(Children(), (std::vector<std::string>{"A", "#section", "D"}));
    const QModelIndex sectionRow = model.FindTreeListNode(section);
    EXPECT_EQ(Children(sectionRow), (std::vector<std::string>{"B", "C"}));
    EXPECT_TRUE(treeView.isExpanded(sectionRow));
    // Five records: A, the section, B, C and D; the root itself is not a row.
    EXPECT_EQ(model.GetRecordCount(), 5);
}

TEST_F(ItemListFixture, SectionRowShowsItsCategoryAcrossTheRow)
{
    const QModelIndex sectionRow = model.FindTreeListNode(section);
    // Spanning the first column lets the section's text run across the row; item rows are not
    // spanned.
    EXPECT_TRUE(treeView.isFirstColumnSpanned(sectionRow.row(), QModelIndex()));
    EXPECT_FALSE(treeView.isFirstColumnSpanned(model.FindTreeListNode(a).row(), QModelIndex()));
    // The section's first cell shows its Category followed by three spaces.
    EXPECT_EQ(model.data(sectionRow).toString(), "Work   ");
    // A section row has no check box, so the check-state role yields an invalid QVariant.
    EXPECT_FALSE(model.data(sectionRow.siblingAtColumn(Column("Enabled")), Qt::CheckStateRole).isValid());
    EXPECT_EQ(model.data(IndexOf(a, "Name")).toString(), "A");
}

TEST_F(ItemListFixture, SpaceOnAnEnabledCellStoresTheBoolAtOnce)
{
    const QModelIndex cell = IndexOf(b, "Enabled");
    // AddItem stored Enabled as true.
    EXPECT_EQ(model.data(cell, Qt::CheckStateRole).toInt(), Qt::Checked);
    treeView.setFocus();
    treeView.setCurrentIndex(cell);
    QTest::keyClick(treeView.viewport(), Qt::Key_Space);
    EXPECT_FALSE(b->GetBool(ItemKey::Enabled, true));
    // The toggle stores a bool value, not an int or a string.
    EXPECT_EQ(b->Values().GetValue(ItemKey::Enabled).Type(), ZtSimpleVariantT::kBool);
    EXPECT_EQ(model.data(cell, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A second space flips the value back, so each press toggles the stored value once.
    QTest::keyClick(treeView.viewport(), Qt::Key_Space);
    EXPECT_TRUE(b->GetBool(ItemKey::Enabled, false));

    // A row chosen by a click anywhere has its check box as the current cell; no
    // other cell changes in place.
    const QModelIndex name = IndexOf(c, "Name");
    QTest::mouseClick(treeView.viewport(), Qt::LeftButton, {}, treeView.visualRect(name).center());
    // A click on the Name cell makes Enabled in the same row current, so the next space toggles C.
    EXPECT_EQ(treeView.currentIndex(), IndexOf(c, "Enabled"));
    QTest::keyClick(treeView.viewport(), Qt::Key_Space);
    EXPECT_FALSE(c->GetBool(ItemKey::Enabled, true));
    // Typed text does not start an edit: the name stays "C".
    QTest::keyClicks(treeView.viewport(), "xyz");
    EXPECT_EQ(c->GetString(ItemKey::Name, ""), "C");
    EXPECT_FALSE(model.flags(name) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.setData(name, "other", Qt::EditRole));
}

TEST_F(ItemListFixture, CellValuesByColumnName)
{
    // Only A gets a Label, so A's category comes from it while B's falls back to the name.
    a->SetString(ItemKey::Label, "Labelled");
    d->SetString("Date", "");
    c->SetString("Date", "45100.5");
    HNodeDataSource& view = model.View();
    // Refreshed before the column lookups, since Label and Date were not keys when the model was
    // attached.
    model.RefreshTreeList();
    const int categoryColumn = view.FindColumnIndex("Category");
    const int dateColumn = view.FindColumnIndex("Date");
    struct Case {
        const char* name;
        HNodeT* node;
        int column;
        QVariant expected;
    };
    // A category cell is the label or name plus three spaces. An empty date becomes the fixture
    // clock's time, and "45100.5" is read as a day count. A key the node lacks gives an empty
    // string, not an invalid value.
    const Case cases[] = {
        {"category from label", a, categoryColumn, QString("Labelled   ")},
        {"category from name", b, categoryColumn, QString("B   ")},
        {"empty date is now", d, dateColumn, TAdvDateTimePicker::ToQDateTime(45000.25)},
        {"date as day count", c, dateColumn, TAdvDateTimePicker::ToQDateTime(45100.5)},
        {"boolean column", b, Column("Enabled"), true},
        {"text column", c, Column("Comments"), QString("about C")},
        {"missing key", section, Column("Comments"), QString("")},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(model.GetValue(view.FindRowIndex(t.node), t.column), t.expected);
    }
    // Keys: a top-level row has no parent key; a row in the section has the section's.
    EXPECT_FALSE(model.GetParentKeyValue(view.FindRowIndex(a)).isValid());
    // Keys are data-source row indexes: B's parent key equals the section's row index, and C's key
    // equals its own row index.
    EXPECT_EQ(model.GetParentKeyValue(view.FindRowIndex(b)).toInt(), view.FindRowIndex(section));
    EXPECT_EQ(model.GetKeyValue(view.FindRowIndex(c)).toInt(), view.FindRowIndex(c));
    // Records are never added or removed through the data source.
    EXPECT_EQ(model.AppendRecord(), -1);
    EXPECT_EQ(model.InsertRecord(0), -1);
    // DeleteRecord changes nothing, so the count stays at five.
    model.DeleteRecord(0);
    EXPECT_EQ(model.GetRecordCount(), 5);
}

TEST(ItemListEmpty, ChildlessStartGivesNoRowsEmptyValuesAndMinusOneKeys)
{
    HNodeTreeT tree;
    QTreeView treeView;
    HNodeDevXCDataSource_KSTR model;
    // Fatal mode ends the test at the first model failure, since no handler collects failures
    // here.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.AttachToTreeList(tree.Root(), &treeView, "", "", false);
    model.RefreshTreeList();
    EXPECT_EQ(model.GetRecordCount(), 0);
    EXPECT_EQ(model.rowCount(), 0);
    // With no rows, values are invalid and both key lookups answer -1.
    EXPECT_FALSE(model.GetValue(0, 0).isValid());
    EXPECT_EQ(model.GetKeyValue(0).toInt(), -1);
    EXPECT_EQ(model.GetParentKeyValue(0).toInt(), -1);
    EXPECT_EQ(model.GetFocusedHNode(), nullptr);
    // A key that matches nothing fails the attach.
    EXPECT_FALSE(model.AttachToTreeList(tree.Root(), &treeView, "Name", "none", false));
}

TEST_F(ItemListFixture, FocusFindsRowsAndSkipsNodesWithoutOne)
{
    model.FocusHNode(c);
    EXPECT_EQ(model.GetFocusedHNode(), c);
    model.FocusHNode(tree.Root());  // no row: nothing changes
    EXPECT_EQ(model.GetFocusedHNode(), c);
    // Collapsing everything first shows that focusing a row inside a section expands the section.
    treeView.collapseAll();
    model.FocusHNode(b);
    EXPECT_TRUE(treeView.isExpanded(model.FindTreeListNode(section)));
    EXPECT_EQ(model.GetFocusedHNode(), b);
    treeView.setCurrentIndex({});
    // With no current index there is no focused node.
    EXPECT_EQ(model.GetFocusedHNode(), nullptr);

    // The focused node deleted past the model: never handed out, and the refresh that
    // must follow finds the remaining rows.
    model.FocusHNode(c);
    delete c;
    c = nullptr;
    EXPECT_EQ(model.GetFocusedHNode(), nullptr);
    model.RefreshTreeList();
    EXPECT_EQ(Children(model.FindTreeListNode(section)), std::vector<std::string>{"B"});
    EXPECT_EQ(model.GetFocusedHNode(), nullptr);
}

TEST_F(ItemListFixture, StructuralEditsArriveAsRowNotices)
{
    // Each kind of notice is counted: the edits below are expected to arrive as inserts, moves and
    // removals, never as a reset.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    // Focus is put on D so that every edit can be checked for leaving it there.
    model.FocusHNode(d);

    // Insert into the section after B, then at the end of the root.
    auto* e = new HNodeT(&tree);
    e->SetString(ItemKey::TypeStr, NodeKind::Item);
    e->SetString(ItemKey::Name, "E");
    e->SetBool(ItemKey::Enabled, true);
    e->SetString(ItemKey::Comments, "");
    e->SetInt(ItemKey::ProgressType, 0);
    // With B as the anchor, E goes directly after B inside B's section.
    ASSERT_TRUE(model.InsertNodeAfter(e, b));
    ASSERT_EQ(model.GetFocusedHNode(), d) << model.GetFocusedHNode()->GetString("Name", "?");
    EXPECT_EQ(Children(model.FindTreeListNode(section)), (std::vector<std::string>{"B", "E", "C"}));
    auto* f = new HNodeT(&tree);
    f->SetString(ItemKey::Name, "F");
    f->SetString(ItemKey::TypeStr, NodeKind::Item);
    // A null anchor appends F at the end of the root's rows.
    ASSERT_TRUE(model.InsertNodeAfter(f, nullptr));
    EXPECT_EQ(Children(), (std::vector<std::string>{"A", "#section", "D", "F"}));
    // One rowsInserted notice for each insert.
    EXPECT_EQ(inserted.count(), 2);

    // Moves: down within the root, up out of the section's end, into nothing.
    ASSERT_EQ(model.GetFocusedHNode(), d);
    // A step of 1 moves A down past the section, from root row 0 to row 1.
    ASSERT_TRUE(model.MoveNode(a, 1));
    ASSERT_EQ(model.GetFocusedHNode(), d);
    EXPECT_EQ(Children(), (std::vector<std::string>{"#section", "A", "D", "F"}));
    // C was last in B, E, C, so stepping down takes it out of the section to the root.
    ASSERT_TRUE(model.MoveNode(c, 1));  // the last item of the section leaves it
    EXPECT_EQ(Children(model.FindTreeListNode(section)), (std::vector<std::string>{"B", "E"}));
    EXPECT_EQ(c->Parent(), tree.Root());
    ASSERT_EQ(model.GetFocusedHNode(), d);
    // The first root row has nothing above it, so a step of -1 fails.
    EXPECT_FALSE(model.MoveNode(model.NodeAt(model.index(0, 0)), -1));
    // At least the two successful moves were announced.
    EXPECT_GE(moved.count(), 2);

    // Delete: the row goes, the focused row stays focused.
    ASSERT_TRUE(model.DeleteNode(e));
    EXPECT_EQ(Children(model.FindTreeListNode(section)), (std::vector<std::string>{"B"}));
    // The root has no row, so it cannot be deleted through the model.
    EXPECT_FALSE(model.DeleteNode(tree.Root()));
    EXPECT_EQ(removed.count(), 1);
    // None of these edits fell back to a reset.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model.GetFocusedHNode(), d);

    // The model always agrees with a fresh build of the tree.
    HNodeDataSource fresh;
    // The fresh source takes the model's columns and start node and builds its rows from scratch.
    // Matching nodes and parent keys row by row shows that the incremental updates left the same
    // rows in the same order.
    fresh.CopyConfiguration(model.View());
    fresh.SetStartNode(tree.Root(), "", "", false);
    fresh.Rebuild();
    ASSERT_EQ(fresh.RowCount(), model.View().RowCount());
    for (int i = 0; i < fresh.RowCount(); ++i) {
        EXPECT_EQ(fresh.Row(i)->node, model.View().Row(i)->node);
        EXPECT_EQ(fresh.Row(i)->parentKey, model.View().Row(i)->parentKey);
    }
}

// An item file decides how deeply sections nest, and the tree view lays out expanded
// rows by recursion: below 63 levels rows stand, in tree order, under the section on
// level 62, where they can be seen, focused, edited and painted.
TEST(ItemListDeep, AChainOfAHundredThousandSectionsIsShownSixtyFourLevelsDeep)
{
    // sections[i] sits on level i, so sections[62] is the shelf on level 62. sections[63] through
    // sections[99999], plus Deep, all stand under it on level 63.
    constexpr int kDepth = 100000;
    constexpr int kLastLevel = 63;
    HNodeTreeT tree;
    std::vector<HNodeT*> sections;
    HNodeT* node = tree.Root();
    for (int i = 0; i < kDepth; ++i)
        sections.push_back(node = AddSection(node, "s" + std::to_string(i)));
    HNodeT* deep = AddItem(node, "Deep");
    HNodeT* top = AddItem(tree.Root(), "Top");
    QTreeView treeView;
    HNodeDevXCDataSource_KSTR model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(model.AttachToTreeList(tree.Root(), &treeView, "", "", false));
    model.RefreshTreeList();
    treeView.resize(500, 300);
    treeView.show();

    // Counts the valid parents above an index, so a top-level row has level 0.
    const auto level = [](QModelIndex index) {
        int parents = 0;
        while ((index = index.parent()).isValid())
            ++parents;
        return parents;
    };
    const QModelIndex shelf = model.FindTreeListNode(sections[kLastLevel - 1]);
    ASSERT_TRUE(shelf.isValid());
    EXPECT_EQ(level(shelf), kLastLevel - 1);
    EXPECT_TRUE(treeView.isExpanded(shelf));
    // Every deeper row, in tree order, on the last level.
    ASSERT_EQ(model.rowCount(shelf), kDepth - kLastLevel + 1);
    for (int row = 0; row < kDepth - kLastLevel; ++row)
        ASSERT_EQ(model.NodeAt(model.index(row, 0, shelf)), sections[static_cast<std::size_t>(kLastLevel + row)]);
    const QModelIndex deepRow = model.FindTreeListNode(deep);
    // Deep comes after every flattened section, at row 99937.
    EXPECT_EQ(deepRow, model.index(kDepth - kLastLevel, 0, shelf));
    EXPECT_EQ(level(deepRow), kLastLevel);
    EXPECT_EQ(model.rowCount(deepRow), 0);
    // A section on the last level still looks like one.
    const QModelIndex sectionRow = model.FindTreeListNode(sections[100]);
    // sections[100] lies below the cut, yet it still shows its category and spans its row.
    EXPECT_EQ(model.data(sectionRow).toString(), "s100   ");
    EXPECT_TRUE(treeView.isFirstColumnSpanned(sectionRow.row(), shelf));
    EXPECT_FALSE(treeView.isFirstColumnSpanned(deepRow.row(), shelf));

    model.FocusHNode(deep);
    EXPECT_EQ(model.GetFocusedHNode(), deep);
    treeView.scrollTo(deepRow);
    // Painting after scrolling to the deepest row has to produce an image.
    EXPECT_FALSE(treeView.grab().isNull());

    // Edits of a flattened tree reset the model, which then matches the tree again.
    ASSERT_TRUE(model.MoveNode(top, -1));
    EXPECT_EQ(model.NodeAt(model.index(0, 0)), top);
    // Deleting the last section takes Deep with it, leaving sections[63] to sections[99998], 99936
    // rows, under the shelf.
    ASSERT_TRUE(model.DeleteNode(sections[kDepth - 1]));
    deep = nullptr;
    ASSERT_EQ(model.rowCount(model.FindTreeListNode(sections[kLastLevel - 1])), kDepth - kLastLevel - 1);
    auto* added = new HNodeT(&tree);
    added->SetString(ItemKey::Name, "Added");
    // Added goes after sections[50000]'s whole subtree, whose last node is sections[99998]. On the
    // flat last level it therefore follows sections[99998].
    ASSERT_TRUE(model.InsertNodeAfter(added, sections[kDepth / 2]));
    const QModelIndex addedRow = model.FindTreeListNode(added);
    EXPECT_EQ(level(addedRow), kLastLevel);
    EXPECT_EQ(model.NodeAt(addedRow.siblingAtRow(addedRow.row() - 1)), sections[kDepth - 2]);
    HNodeDataSource fresh;
    fresh.CopyConfiguration(model.View());
    fresh.SetStartNode(tree.Root(), "", "", false);
    fresh.Rebuild();
    ASSERT_EQ(fresh.RowCount(), model.View().RowCount());
    for (int i = 0; i < fresh.RowCount(); ++i)
        ASSERT_EQ(fresh.Row(i)->node, model.View().Row(i)->node) << i;
}

TEST_F(ItemListFixture, ValueChangesRepaintAndNewKeysAddTheirColumn)
{
    // A change to an existing key should repaint through exactly one dataChanged, with no reset.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    b->SetString(ItemKey::Comments, "changed by a bar");
    model.NodeValuesChanged(b);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(model.data(IndexOf(b, "Comments")).toString(), "changed by a bar");
    EXPECT_EQ(resets.count(), 0);

    // Ends is not yet a column, so this change resets the model to add it; the section is expanded
    // again afterwards.
    b->SetString(ItemKey::Ends, "in 2 days");
    model.NodeValuesChanged(b);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_GE(Column(ItemKey::Ends), 0);
    EXPECT_TRUE(treeView.isExpanded(model.FindTreeListNode(section)));

    // An insert that brings a new key resets too, and the model still matches the tree.
    auto* g = new HNodeT(&tree);
    // G has only BrandNewKey, so Children shows it as "#section", and inserting it adds a column
    // through a reset.
    g->SetString("BrandNewKey", "x");
    ASSERT_TRUE(model.InsertNodeAfter(g, a));
    EXPECT_GE(Column("BrandNewKey"), 0);
    // Inserted after A, so the root reads A, G, the section, D.
    EXPECT_EQ(Children(), (std::vector<std::string>{"A", "#section", "#section", "D"}));
}

TEST_F(ItemListFixture, ShutDownEmptiesAndDisablesTheList)
{
    model.ShutDownTreeList();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(treeView.isEnabled());
    // The tree is cleared only after the model has let go of its rows.
    tree.Clear();
}

}  // namespace
