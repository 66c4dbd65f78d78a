// Crafted item files against the real main window and options dialog: sections nested as
// deeply as a path of 100,000 parts start, show their bar and their item list, and are
// written back whole.

#include "HNodeDevXCDataSource.h"
#include "KSbar.h"
#include "MainFormFixture.h"

#include <QTreeView>

using namespace kestrune_test;

using MainFormCraftedFiles = MainFormFixture;

namespace {

std::string ItemFileWith(const std::string& values)
{
    return "<?xml version=\"1.0\" ?>\r\n<Root>\r\n    <ProgressBarItem>\r\n" + values +
           "        <Enabled>true</Enabled>\r\n        <ProgressType>0</ProgressType>\r\n"
           "    </ProgressBarItem>\r\n</Root>\r\n";
}

HNodeT* FindByName(HNodeTreeT& tree, const std::string& name)
{
    for (HNodeT* node = tree.Root(); node; node = node->GetNextNode(true))
        if (node->GetString(ItemKey::Name, "") == name)
            return node;
    return nullptr;
}

// How many sections stand above the node.
int SectionsAbove(const HNodeT* node)
{
    int count = 0;
    for (const HNodeT* up = node->Parent(); up && up->Parent(); up = up->Parent())
        count += up->GetString(ItemKey::TypeStr, "") == NodeKind::Section ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(MainFormCraftedFiles, AnItemInAHundredThousandNestedSectionsStartsShowsAndSavesBack)
{
    constexpr int kParts = 100000;
    std::string path;
    for (int i = 0; i < kParts; ++i)
        path += (i ? ".s" : "s") + std::to_string(i);
    ZT_ForceDirectories(DataFolder());
    ASSERT_TRUE(WriteFile(ItemFile(), ItemFileWith("        <CategoryPath>" + path +
                                                   "</CategoryPath>\r\n        <Name>Deep</Name>\r\n")));
    const auto check = [&] {
        EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("\n").toStdString();
        ASSERT_EQ(options->BarManager.Count(), 1);
        EXPECT_EQ(options->BarManager.Bars[0]->Name, "Deep");
        HNodeT* deep = FindByName(options->ItemTree, "Deep");
        ASSERT_NE(deep, nullptr);
        EXPECT_EQ(SectionsAbove(deep), kParts);
    };
    Start();
    check();
    // The item list opens with the item's row, which can be focused.
    main->ShowOptionsDialog();
    options->ShowPage(options->TabSheetItems);
    ASSERT_TRUE(options->cxVirtualTreeList->isVisible());
    EXPECT_FALSE(options->grab().isNull());
    HNodeT* deep = FindByName(options->ItemTree, "Deep");
    EXPECT_TRUE(options->ItemList->FindTreeListNode(deep).isValid());
    options->FocusItem(deep);
    EXPECT_EQ(options->GetFocusedItem(), deep);
    options->hide();
    Exit();
    EXPECT_NE(ReadFile(ItemFile()).find("<CategoryPath>" + path + "</CategoryPath>"), std::string::npos);

    // The file as saved starts again the same.
    Start();
    check();
}
