/*
 * Tests the node tree's links, lookups and values. Nodes are created for a tree and linked under a
 * parent, and every unlink, insert, move or delete must keep the parent, sibling and last-child
 * links in step. Add and Shape build and print trees compactly, ExpectConsistent walks every link
 * after each change, and the fixtures give each test the same sample tree. Also covered: path
 * lookup and creation, pre-order stepping, typed getters, ids, and the destruction of very deep
 * trees.
 */
#include "Hnodes.h"
#include "Hnodes_path.h"
#include "Ztutils_mini.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Builds children from a compact description: each name becomes a node with
// "Name" = name under the given parent.
HNodeT* Add(HNodeT* parent, const std::string& name)
{
    // The node is created for the parent's tree before it is linked, then appended as the last
    // child.
    auto* node = new HNodeT(parent->Tree());
    node->SetString("Name", name);
    parent->AppendChild(node);
    return node;
}

// Pre-order names with nesting shown by brackets: "A[B C] D".
std::string Shape(const HNodeT* first)
{
    // Walks the sibling chain and recurses into children, so a bad Next or FirstChild link shows
    // up in the printed shape.
    std::string out;
    for (const HNodeT* n = first; n; n = n->Next()) {
        if (!out.empty())
            out += " ";
        out += n->GetString("Name", "?");
        if (n->FirstChild())
            out += "[" + Shape(n->FirstChild()) + "]";
    }
    return out;
}

// Checks every link invariant of a subtree: doubly linked chains, parents, the last
// child, no cycles.
void ExpectConsistent(const HNodeT* parent)
{
    // prev trails the walk, so each child's Previous is checked against the sibling before it, and
    // after the loop prev holds the true last child. The IsDescendantOf check catches a child
    // linked back to an ancestor, which would make the recursion endless. An ASSERT here returns
    // only from this call, so the caller goes on after a failure.
    const HNodeT* prev = nullptr;
    for (const HNodeT* c = parent->FirstChild(); c; c = c->Next()) {
        ASSERT_EQ(c->Parent(), parent);
        ASSERT_EQ(c->Previous(), prev);
        ASSERT_FALSE(parent->IsDescendantOf(c));
        ExpectConsistent(c);
        prev = c;
    }
    ASSERT_EQ(parent->LastChild(), prev);
}

// Root[ A[a1 a2] B C[c1[x]] ]
struct SampleTree {
    // Keeping a pointer to every node lets cases reach any of them without a search; building a
    // new SampleTree gives each case the same starting tree.
    SampleTree()
    {
        root = tree.Root();
        A = Add(root, "A");
        a1 = Add(A, "a1");
        a2 = Add(A, "a2");
        B = Add(root, "B");
        C = Add(root, "C");
        c1 = Add(C, "c1");
        x = Add(c1, "x");
    }
    HNodeTreeT tree;
    HNodeT *root, *A, *a1, *a2, *B, *C, *c1, *x;
};

// Adds the gtest base so TEST_F cases get the sample nodes as members; the loop tests build
// SampleTree directly, once per case.
struct TreeFixture : ::testing::Test, SampleTree {};

TEST(HNodeTree, NewAndClearedTreeHoldsOnlyTheRoot)
{
    HNodeTreeT tree;
    ASSERT_NE(tree.Root(), nullptr);
    // A new root holds exactly one value, TypeStr=Root.
    EXPECT_EQ(tree.Root()->Values().Size(), 1u);
    EXPECT_EQ(tree.Root()->GetString("TypeStr", ""), "Root");
    tree.Root()->SetString("Extra", "kept");
    Add(tree.Root(), "child");
    tree.Root()->InsertAfter(new HNodeT(&tree));
    // Clear removes the root's children and its following siblings but keeps the root's own
    // values.
    tree.Clear();
    EXPECT_EQ(tree.Root()->FirstChild(), nullptr);
    EXPECT_EQ(tree.Root()->Next(), nullptr);
    EXPECT_EQ(tree.Root()->GetString("Extra", ""), "kept");
    tree.SetLastErrorString("boom");
    // Passing false only reads the error; passing true returns it and clears it, so the next read
    // is empty.
    EXPECT_EQ(tree.GetLastErrorString(false), "boom");
    EXPECT_EQ(tree.GetLastErrorString(true), "boom");
    EXPECT_EQ(tree.GetLastErrorString(false), "");
}

TEST_F(TreeFixture, UnlinkAndDestroyRepairLinks)
{
    // Unlink takes a1 out of the chain without freeing it, so a2 becomes the first child; a1 is
    // freed by hand afterwards.
    a1->Unlink();
    EXPECT_EQ(A->FirstChild(), a2);
    delete a1;
    // Deleting a node that is still linked unlinks it first, so A is left with no children.
    delete a2;
    EXPECT_EQ(A->FirstChild(), nullptr);
    delete B;  // middle of a chain
    EXPECT_EQ(Shape(root->FirstChild()), "A C[c1[x]]");
    ExpectConsistent(root);

    HNodeTreeT other;
    HNodeT* oldRoot = other.Root();
    HNodeT* second = new HNodeT(&other);
    oldRoot->InsertAfter(second);
    // Unlinking the root makes the node that followed it the tree's root, so the old root can be
    // freed without the tree losing its top.
    oldRoot->Unlink();
    EXPECT_EQ(other.Root(), second);
    delete oldRoot;
}

TEST_F(TreeFixture, InsertBeforeFirstChildBecomesFirst)
{
    HNodeT* n = new HNodeT(&tree);
    n->SetString("Name", "n");
    // Inserting before a first child must also update the parent's first-child link.
    a1->InsertBefore(n);
    EXPECT_EQ(A->FirstChild(), n);
    EXPECT_EQ(Shape(root->FirstChild()), "A[n a1 a2] B C[c1[x]]");
    ExpectConsistent(root);
}

TEST_F(TreeFixture, FindChildByKeyTestsDirectChildrenFirst)
{
    a2->SetString("Tag", "t");
    B->SetString("Tag", "t");
    // B is a direct child of the root, so it wins over a2 even though a2 comes first in pre-order.
    EXPECT_EQ(root->FindChildByKey("Tag", "t", true), B);
    B->Values().Erase("Tag");
    EXPECT_EQ(root->FindChildByKey("Tag", "t", true), a2);
    // With recursion off only direct children are tested, and none of them has Tag any more.
    EXPECT_EQ(root->FindChildByKey("Tag", "t", false), nullptr);
    EXPECT_EQ(root->FindChildByKey("Name", "x", true), x);
    EXPECT_EQ(A->FindChildByKey("Name", "A", true), nullptr);  // never the start node
    c1->Values().SetValue("Unset", ZtSimpleVariantT());
    // A key holding an unset variant matches an empty search value.
    EXPECT_EQ(root->FindChildByKey("Unset", "", true), c1);
}

TEST_F(TreeFixture, FindOrCreatePath)
{
    HNodeTreeT t;
    // Each dot-separated part finds or creates a child whose Category holds that part; a node it
    // creates gets the given type.
    HNodeT* b = t.Root()->FindOrCreatePath("Category", "A.B", "Section", true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetString("Category", ""), "B");
    EXPECT_EQ(b->GetString("TypeStr", ""), "Section");
    EXPECT_EQ(b->Parent()->GetString("Category", ""), "A");
    // Parts are trimmed of spaces, so " A . B " finds the same node, and the check on the root's
    // chain shows nothing more was created.
    EXPECT_EQ(t.Root()->FindOrCreatePath("Category", " A . B ", "Section", true), b);
    EXPECT_EQ(t.Root()->FirstChild()->Next(), nullptr);
    // With creation off, a missing part (Z) gives null.
    EXPECT_EQ(t.Root()->FindOrCreatePath("Category", "A.Z.B", "Section", false), nullptr);
    // An empty path names the node the search started from.
    EXPECT_EQ(t.Root()->FindOrCreatePath("Category", "", "Section", false), t.Root());
    HNodeT* q = t.Root()->FindOrCreatePath("Category", "\"x.y\".z", "Section", true);
    // A quoted part keeps its dot and its quote marks, so the parent's Category is the quoted text
    // with the quotes.
    EXPECT_EQ(q->Parent()->GetString("Category", ""), "\"x.y\"");
}

// The one-pass split gives exactly the parts of the token-by-token split.
TEST(HNodePath, SplitsLikeTheTokenSplitter)
{
    // The paths cover empty and blank input, leading, trailing and doubled separators, tabs and
    // line ends, and quotes both balanced and unbalanced.
    const char* const paths[] = {
        "",      "A",        "A.B",          " A . B ", "A.",     ".A",        "A..B",
        "..",    "   ",      " \t",          "A. ",     "A.\r\n", "\"x.y\".z", "\"a.b",
        "a\".b", "\".\".\"", "A . \" . \" ", " .",      "\n.A",   "A.\t.B. .", "a\"b\"c.d",
    };
    for (const char* path : paths) {
        SCOPED_TRACE(std::string("path [") + path + "]");
        std::vector<std::string> expected;
        std::string rest = path, part;
        // The reference result: take tokens one at a time until ZT_SplitFirstToken returns false.
        while (ZT_SplitFirstToken(rest, part, '.'))
            expected.push_back(part);
        EXPECT_EQ(hnodes_path::SplitPath(path, '.'), expected);
    }
}

TEST_F(TreeFixture, Stepping)
{
    std::string order;
    // GetNextNode(true) steps into children and, at the end of a chain, out to the next sibling of
    // an ancestor; the root itself is never visited.
    for (HNodeT* n = root->GetNextNode(true); n; n = n->GetNextNode(true))
        order += n->GetString("Name", "") + " ";
    EXPECT_EQ(order, "A a1 a2 B C c1 x ");
    // With false the step never climbs to a parent's sibling, so a last child in its chain gives
    // null.
    EXPECT_EQ(x->GetNextNode(false), nullptr);
    EXPECT_EQ(a2->GetNextNode(false), nullptr);
    EXPECT_EQ(a2->GetNextNode(true), B);
    EXPECT_EQ(c1->GetPrevNode(true), B);  // the parent's previous sibling, not the parent
    // a1 is a first child, and GetPrevNode(true) gives null for it rather than its parent.
    EXPECT_EQ(a1->GetPrevNode(true), nullptr);
    EXPECT_EQ(C->GetPrevNode(false), B);
}

TEST(HNodeMove, MoveByOnePlace)
{
    struct Case {
        const char* node;
        int count;
        bool result;
        const char* shape;
    };
    // count is the number of places to move, negative for up. Failing cases: a1 is already first,
    // x is already last in pre-order, B by 4 and c1 by 1 run out of places, and a count of 0 moves
    // nothing.
    const Case cases[] = {
        {"a1", -1, false, "A[a1 a2] B C[c1[x]]"},
        {"x", 1, false, "A[a1 a2] B C[c1[x]]"},
        {"a2", -1, true, "A[a2 a1] B C[c1[x]]"},
        {"a2", 1, true, "A[a1] B a2 C[c1[x]]"},  // leaves its parent after the parent's sibling
        {"B", 1, true, "A[a1 a2] C[c1[x]] B"},   // past a sibling with children, at its level
        {"c1", -1, true, "A[a1 a2] c1[x] B C"},  // before the parent's previous sibling
        {"A", 1, true, "B A[a1 a2] C[c1[x]]"},   // a node with children moves whole, past its subtree
        {"C", -1, true, "A[a1 a2] C[c1[x]] B"},
        {"A", 2, true, "B C[c1[x]] A[a1 a2]"},
        {"B", 3, true, "A[a1 a2] C[c1[x B]]"},
        {"B", 4, false, "A[a1 a2] B C[c1[x]]"},
        {"B", 0, false, "A[a1 a2] B C[c1[x]]"},
        {"c1", 1, false, "A[a1 a2] B C[c1[x]]"},  // nothing follows its subtree
    };
    // Every case starts from a fresh sample tree; a false result must leave the shape untouched,
    // and all links are checked again.
    for (const Case& c : cases) {
        SampleTree f;
        // Names in the sample are unique, so the search by Name finds exactly the node meant.
        HNodeT* node = f.root->FindChildByKey("Name", c.node, true);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->MoveBy(c.count), c.result) << c.node << " " << c.count;
        EXPECT_EQ(Shape(f.root->FirstChild()), c.shape) << c.node << " " << c.count;
        ExpectConsistent(f.root);
    }
}

// Every link change keeps each parent's last child, so that a node appended afterwards
// lands at the end of the chain.
TEST(HNodeLinks, AppendLandsLastAfterEveryLinkChange)
{
    struct Case {
        const char* name;
        std::function<void(SampleTree&)> change;
        std::string shape;  // after the change and one "n" appended to A, B and C each
    };
    // Each change alters the last child of A, B or C; if LastChild went stale, the appended n
    // would land in the wrong place or break the chain.
    const Case cases[] = {
        {"unlink a last child", [](SampleTree& t) { delete t.a2; }, "A[a1 n] B[n] C[c1[x] n]"},
        {"unlink an only child", [](SampleTree& t) { delete t.c1; }, "A[a1 a2 n] B[n] C[n]"},
        {"insert after a last child", [](SampleTree& t) { t.a2->InsertAfter(new HNodeT(&t.tree)); },
         "A[a1 a2 ? n] B[n] C[c1[x] n]"},
        {"insert before a last child", [](SampleTree& t) { t.a2->InsertBefore(new HNodeT(&t.tree)); },
         "A[a1 ? a2 n] B[n] C[c1[x] n]"},
        {"delete following siblings", [](SampleTree& t) { t.a1->DeleteFollowingSiblings(); },
         "A[a1 n] B[n] C[c1[x] n]"},
        {"delete children", [](SampleTree& t) { t.A->DeleteChildren(); }, "A[n] B[n] C[c1[x] n]"},
        {"move a last child up", [](SampleTree& t) { t.a2->MoveBy(-1); }, "A[a2 a1 n] B[n] C[c1[x] n]"},
        {"move a last child out", [](SampleTree& t) { t.a2->MoveBy(1); }, "A[a1 n] B[n] a2 C[c1[x] n]"},
        {"move into the last place", [](SampleTree& t) { t.B->MoveBy(1); }, "A[a1 a2 n] C[c1[x] n] B[n]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleTree t;
        c.change(t);
        // Links are checked both before and after the appends, so a failure shows whether the
        // change or the append broke them.
        ExpectConsistent(t.root);
        for (HNodeT* parent : {t.A, t.B, t.C})
            Add(parent, "n");
        EXPECT_EQ(Shape(t.root->FirstChild()), c.shape);
        ExpectConsistent(t.root);
    }
}

TEST_F(TreeFixture, TypedValues)
{
    B->SetString("TypeStr", "ProgressBarItem");
    // Text that is not a number reads as 0 from GetInt, not as the default; the default applies
    // only to an absent key.
    EXPECT_EQ(B->GetInt("TypeStr", 5), 0);
    B->SetString("Empty", "");
    // An empty string reads as false rather than as the default.
    EXPECT_FALSE(B->GetBool("Empty", true));
    B->SetDouble("D", 0.123456);
    // A stored double reads back with four decimal places: 0.123456 becomes 0.1235.
    EXPECT_DOUBLE_EQ(B->GetDouble("D", 0), 0.1235);
    B->SetInt("I", 101);
    EXPECT_DOUBLE_EQ(B->GetDouble("I", 0), 101.0);
    B->SetBool("Bo", true);
    EXPECT_EQ(B->GetString("Bo", ""), "true");
    EXPECT_EQ(B->GetInt("Absent", 42), 42);
    // CopyValuesFrom copies values only, so a1 takes B's Name but stays under A.
    a1->CopyValuesFrom(B);
    EXPECT_EQ(a1->GetString("Name", ""), "B");
    EXPECT_EQ(a1->Parent(), A);
}

TEST(HNodeTree, IdsFindLiveNodesOnlyAndAreNeverReused)
{
    HNodeTreeT tree;
    auto* a = new HNodeT(&tree);
    auto* b = new HNodeT(&tree);
    tree.Root()->AppendChild(a);
    a->AppendChild(b);
    const auto idA = a->Id(), idB = b->Id();
    EXPECT_NE(idA, idB);
    EXPECT_EQ(tree.FindById(idB), b);
    EXPECT_EQ(tree.FindById(tree.Root()->Id()), tree.Root());
    // After Clear the ids of a and b find nothing, and a new node gets an id different from both.
    tree.Clear();
    EXPECT_EQ(tree.FindById(idA), nullptr);
    EXPECT_EQ(tree.FindById(idB), nullptr);
    auto* again = new HNodeT(&tree);
    tree.Root()->AppendChild(again);
    EXPECT_NE(again->Id(), idA);
    EXPECT_NE(again->Id(), idB);
    HNodeTreeT other;
    // Ids belong to their tree, so another tree finds none of them.
    EXPECT_EQ(other.FindById(again->Id()), nullptr);
}

TEST(HNodeTree, VeryDeepTreeIsDestroyedWithoutRecursion)
{
    HNodeTreeT tree;
    HNodeT* node = tree.Root();
    // A chain 200,000 deep would overflow the stack if the search or Clear recursed; these nodes
    // have no Name, so the search visits all of them and returns null.
    for (int i = 0; i < 200000; ++i) {
        auto* child = new HNodeT(&tree);
        node->AppendChild(child);
        node = child;
    }
    EXPECT_EQ(tree.Root()->FindChildByKey("Name", "none", true), nullptr);
    tree.Clear();
    EXPECT_EQ(tree.Root()->FirstChild(), nullptr);
}

}  // namespace
