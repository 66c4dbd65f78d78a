/*
 * Tests a connector that ties a QTreeWidget of page names to a QStackedWidget of pages. Selecting
 * a node shows the page whose caption (window title) or object name matches the node's text, and
 * showing a page selects its node. The fixture builds seven pages and a tree with a top node and
 * an "Other Settings" group. It sets the node-missing mode before attaching, because attaching
 * acts on the current page at once. Messages the connector reports land in a RecordingMessageSink
 * for checking.
 */
#include "HmOptionsTreeUnit.h"

#include "RecordingMessageSink.h"

#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using kestrune_test::RecordingMessageSink;

// The object name and window title are the two strings the connector can match; the first page
// added becomes the stack's current one.
QWidget* Page(QStackedWidget& stack, const QString& name, const QString& caption)
{
    auto* page = new QWidget(&stack);
    page->setObjectName(name);
    page->setWindowTitle(caption);
    stack.addWidget(page);
    return page;
}

// Added as a top-level item when no parent is given.
QTreeWidgetItem* Node(QTreeWidget& tree, const QString& text, QTreeWidgetItem* parent = nullptr)
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    if (parent)
        parent->addChild(node);
    else
        tree.addTopLevelItem(node);
    return node;
}

// The options dialog's pages and page tree.
struct OptionsTree : ::testing::Test {
    RecordingMessageSink sink;
    QWidget window;
    QTreeWidget tree{&window};
    QStackedWidget stack{&window};
    QWidget* general = Page(stack, "TabSheetGeneral", "General");
    QWidget* items = Page(stack, "TabSheetItems", "Progress Bar Items");
    QWidget* appearances = Page(stack, "TabSheetAppearanceGeneral", "Appearances");
    QWidget* internal = Page(stack, "TabSheetInternal", "Internal");
    QWidget* bars = Page(stack, "TabSheetAppearance1", "Appearance - Bars");
    QWidget* log = Page(stack, "TabSheet1", "Operations Log");
    // Two pages share the caption "Internal", and no node names either of them.
    QWidget* internalOptions = Page(stack, "TabSheetInternalOptions", "Internal");
    QTreeWidgetItem* itemsNode = Node(tree, "Progress Bar Items");
    QTreeWidgetItem* other = Node(tree, "Other Settings");
    QTreeWidgetItem* generalNode = Node(tree, "General", other);
    QTreeWidgetItem* appearancesNode = Node(tree, "Appearances", other);
    QTreeWidgetItem* barsNode = Node(tree, "Appearance - Bars", other);
    QTreeWidgetItem* logNode = Node(tree, "Operations Log", other);
    THmOptionsTree_Connector connector;

    OptionsTree()
    {
        tree.setHeaderHidden(true);
        window.resize(600, 400);
        stack.setGeometry(200, 0, 400, 400);
        tree.setGeometry(0, 0, 190, 400);
        // Under this mode, a node that names no page shows its first child's page and selects that
        // child.
        connector.NodeMissingMode = tnmChildSwitch;
        // Made current before the connector attaches, so attaching selects the Appearances node.
        stack.setCurrentWidget(appearances);
        connector.SetExtTreeView(&tree);
        connector.SetExtPageControl(&stack);
    }

    void Click(QTreeWidgetItem* node)
    {
        // The item has to be laid out in the view, or the click would select nothing.
        const QRect rect = tree.visualItemRect(node);
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(OptionsTree, AttachingSelectsTheCurrentPageAndExpandsTheTree)
{
    EXPECT_TRUE(other->isExpanded());
    EXPECT_EQ(tree.currentItem(), appearancesNode);
    // With appearance tweaking on, the connector hides every page's tab, so only the tree
    // navigates.
    for (int i = 0; i < stack.count(); ++i)
        EXPECT_FALSE(connector.TabVisible(stack.widget(i)));
    EXPECT_EQ(THmOptionsTree_Connector::ComponentVersion(), "v1.05.01 - November 5, 2010");
}

TEST_F(OptionsTree, ClicksSwitchPagesAndPageChangesSelectNodes)
{
    window.show();
    // Clicks only land on items once the window is shown and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Click(itemsNode);
    EXPECT_EQ(stack.currentWidget(), items);
    // A node that names no page shows its first child's page and selects that child.
    Click(other);
    EXPECT_EQ(stack.currentWidget(), general);
    EXPECT_EQ(tree.currentItem(), generalNode);
    Click(logNode);
    EXPECT_EQ(stack.currentWidget(), log);

    stack.setCurrentWidget(bars);
    // A page change made from outside selects the matching node.
    EXPECT_EQ(tree.currentItem(), barsNode);
    // The connector is no longer busy once a change has been handled, and it reported no message.
    EXPECT_FALSE(connector.Busy());
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_F(OptionsTree, StaysInStepWhileTheWindowIsHidden)
{
    ASSERT_FALSE(window.isVisible());
    // Selecting a node switches the page even though the window was never shown.
    tree.setCurrentItem(logNode);
    EXPECT_EQ(stack.currentWidget(), log);
    stack.setCurrentWidget(general);
    EXPECT_EQ(tree.currentItem(), generalNode);
    // The tree's own flag counts: hidden explicitly, it no longer drives the pages.
    tree.hide();
    tree.setCurrentItem(itemsNode);
    EXPECT_EQ(stack.currentWidget(), general);
}

TEST_F(OptionsTree, NodesNamingNoPageFollowTheMode)
{
    // "Nowhere" matches no page's caption or name; Fallback is the candidate missing-node page.
    QTreeWidgetItem* stray = Node(tree, "Nowhere");
    QWidget* fallback = Page(stack, "FallbackPage", "Fallback");
    struct Case {
        const char* name;
        TEnumHmTreeNodeMissingMode mode;
        QWidget* missingPage;
        QWidget* expectedPage;  // nullptr: blank
        QString message;
    };
    // Each case starts from the log page, so an expected page of log means the page did not
    // change. Only tnmBlank leaves no active page, and only the last three cases report a message.
    const Case cases[] = {
        {"nothing", tnmNothing, nullptr, log, {}},
        {"blank", tnmBlank, nullptr, nullptr, {}},
        {"missing page set", tnmMissingNodeTabsheet, fallback, fallback, {}},
        {"missing page unset", tnmMissingNodeTabsheet, nullptr, log,
         "Internal OptionsTree Error: The Special MissingNode TabSheet was not specified\nIt was expected because "
         "of missing node property value.\n Node caption is \"Nowhere\"."},
        {"child show without child", tnmChildShow, nullptr, log,
         "Internal OptionsTree Error: Cannot find any captioned TabSheet matching\n a child node which was fallback "
         "when failure to find TabSheet with caption of \"Nowhere\"."},
        {"error", tnmError, nullptr, log,
         "Internal OptionsTree Error: Cannot find and switch to PageControl TabSheet\n with caption of \"Nowhere\"."},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        sink.messages.clear();
        tree.setCurrentItem(logNode);
        ASSERT_EQ(stack.currentWidget(), log);
        connector.NodeMissingMode = t.mode;
        // Reset in every case, so a page set by one case does not carry into the next.
        connector.SetMissingNodeTabSheet(t.missingPage);
        tree.setCurrentItem(stray);
        EXPECT_EQ(connector.ActivePage(), t.expectedPage);
        if (t.message.isEmpty())
            EXPECT_TRUE(sink.messages.isEmpty());
        else
            EXPECT_EQ(sink.messages, QStringList{t.message});
        // Whatever the mode, the stray node stays selected.
        EXPECT_EQ(tree.currentItem(), stray);
    }
}

TEST_F(OptionsTree, ChildShowKeepsTheSelectionOnTheNode)
{
    // Unlike tnmChildSwitch, this mode shows the first child's page but leaves the selection on
    // the group node.
    connector.NodeMissingMode = tnmChildShow;
    tree.setCurrentItem(other);
    EXPECT_EQ(stack.currentWidget(), general);
    EXPECT_EQ(tree.currentItem(), other);
}

TEST_F(OptionsTree, FindOperations)
{
    // Two nodes with the same text: the first in top-to-bottom order wins.
    QTreeWidgetItem* second = Node(tree, "Operations Log");
    // The first matching node in top-to-bottom order wins, so logNode is chosen over the later
    // duplicate.
    EXPECT_EQ(connector.FindTreeNodeForTabSheet(log), logNode);
    // The search runs from the given node on. From barsNode the first match is logNode, from
    // second it is second itself, and a null start finds nothing.
    EXPECT_EQ(connector.FindNodeMatchingTabSheet(barsNode, log), logNode);
    EXPECT_EQ(connector.FindNodeMatchingTabSheet(second, log), second);
    EXPECT_EQ(connector.FindNodeMatchingTabSheet(nullptr, log), nullptr);
    // Caption before name; a name matches too.
    EXPECT_EQ(connector.FindNamedTabSheet("TabSheet1", &stack), log);
    EXPECT_EQ(connector.FindNamedTabSheet("general", &stack), nullptr) << "case matters";
    QTreeWidgetItem* node = other;
    // The node is passed by reference: on success it moves to the child whose page was found, and
    // on failure it becomes nullptr.
    EXPECT_EQ(connector.FindChildNodeNamingPage(node, &stack), general);
    EXPECT_EQ(node, generalNode);
    QTreeWidgetItem* none = Node(tree, "x");
    EXPECT_EQ(connector.FindChildNodeNamingPage(none, &stack), nullptr);
    EXPECT_EQ(none, nullptr);

    // Forcing a page switches the stack and selects its node in one call.
    connector.OptionTree_PageControlChangeForce(items);
    EXPECT_EQ(stack.currentWidget(), items);
    EXPECT_EQ(tree.currentItem(), itemsNode);
}

TEST_F(OptionsTree, CreatingNodesFromPagesSkipsInternalAndHiddenOnes)
{
    // Renamed so that its object name contains "HIDDEN".
    stack.widget(stack.indexOf(internalOptions))->setObjectName("SomeHIDDENpage");
    QWidget* extra = Page(stack, "TabSheetExtra", "Extra");
    connector.ReCreateAllTreeNodesFromPageControl();
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts << tree.topLevelItem(i)->text(0);
    // Node order follows the stack's page order, and neither page captioned Internal gets a node.
    EXPECT_EQ(texts, (QStringList{"General", "Progress Bar Items", "Appearances", "Appearance - Bars", "Operations Log",
                                  "Extra"}));
    // Pages that already have a node are not given a second one.
    connector.CreateMissingTreeNodesFromPageControl();
    EXPECT_EQ(tree.topLevelItemCount(), 6) << "no duplicates";

    // Tabs are turned back on so the removal below can be seen to hide Extra's tab.
    connector.SetCaptionVisibilities(true);
    EXPECT_TRUE(connector.TabVisible(extra));
    // Removes both the tab and its node, so the top-level count drops from 6 to 5.
    connector.RemoveTabAndNodeByTabSheet(extra);
    EXPECT_FALSE(connector.TabVisible(extra));
    EXPECT_EQ(tree.topLevelItemCount(), 5);
    EXPECT_EQ(connector.FindTreeNodeForTabSheet(extra), nullptr);
}

TEST_F(OptionsTree, OnChangeRunsAfterEachTreeChange)
{
    int calls = 0;
    QTreeWidgetItem* seen = nullptr;
    // The callback runs with the tree as sender while the connector is still busy with the change.
    connector.OnChange = [&](QObject* sender, QTreeWidgetItem* node) {
        ++calls;
        seen = node;
        EXPECT_EQ(sender, &tree);
        EXPECT_TRUE(connector.Busy());
    };
    tree.setCurrentItem(itemsNode);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, itemsNode);
    // A page change the connector makes itself selects a node without another call.
    stack.setCurrentWidget(log);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tree.currentItem(), logNode);
}

}  // namespace

namespace {

TEST(OptionsTreeNoTweak, WithoutTheTweakThePagesAreNotTakenOver)
{
    RecordingMessageSink sink;
    QWidget window;  // never shown: the controls' own flags count
    QTreeWidget tree(&window);
    QStackedWidget stack(&window);
    QWidget* first = Page(stack, "First", "One");
    QWidget* second = Page(stack, "Second", "Two");
    QTreeWidgetItem* top = Node(tree, "Top");
    QTreeWidgetItem* two = Node(tree, "Two", top);
    THmOptionsTree_Connector connector;
    // Turned off before attaching, so the group stays collapsed and the tabs stay visible.
    connector.AutoTweakApperance = false;
    connector.SetExtTreeView(&tree);
    connector.SetExtPageControl(&stack);
    EXPECT_FALSE(top->isExpanded());
    EXPECT_TRUE(connector.TabVisible(first));
    // The tree still drives the pages; page changes no longer select nodes.
    tree.setCurrentItem(two);
    EXPECT_EQ(stack.currentWidget(), second);
    tree.setCurrentItem(top);
    // Top names no page, so selecting it reports exactly one message under the connector's default
    // mode.
    EXPECT_EQ(sink.messages.size(), 1) << "Top names no page";
    stack.setCurrentWidget(first);
    EXPECT_EQ(tree.currentItem(), top);
}

}  // namespace

namespace {

TEST(OptionsTreeControls, ReferencesClearWhenTheControlsGo)
{
    // Created before the window so that it outlives the controls.
    THmOptionsTree_Connector connector;
    auto* window = new QWidget;
    auto* tree = new QTreeWidget(window);
    auto* stack = new QStackedWidget(window);
    Page(*stack, "OnlyPage", "Only");
    Node(*tree, "Only");
    connector.SetExtTreeView(tree);
    connector.SetExtPageControl(stack);
    // Attaching selected the node for the current page, which is the only page.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    // Deleting the window also deletes the tree and the stack, which are its children.
    delete window;
    EXPECT_EQ(connector.ExtTreeView(), nullptr);
    EXPECT_EQ(connector.ExtPageControl(), nullptr);
    connector.UpdateTreeToMatchActivePage();  // nothing to do, nothing touched
    // Once the controls are gone, these calls have nothing to work on, and there is no active
    // page.
    connector.CreateMissingTreeNodesFromPageControl();
    EXPECT_EQ(connector.ActivePage(), nullptr);
}

}  // namespace
