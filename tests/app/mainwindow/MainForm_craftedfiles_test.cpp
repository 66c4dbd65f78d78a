// Crafted item files against the real main window and options dialog: sections nested as
// deeply as a path of 100,000 parts, and a name of megabytes. Both start, show their bar
// and their item list, and are written back whole.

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

TEST_F(MainFormCraftedFiles, AHugeNameIsShownFromItsStartAndSavedByteForByte)
{
    // Four megabytes of two-, three- and one-byte characters.
    std::string name;
    while (name.size() < (std::size_t{4} << 20))
        name += "\xC3\xA9\xE2\x82\xACx";
    ZT_ForceDirectories(DataFolder());
    ASSERT_TRUE(WriteFile(ItemFile(), ItemFileWith("        <Name>" + name + "</Name>\r\n")));
    Start();
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("\n").toStdString();
    ASSERT_EQ(options->BarManager.Count(), 1);
    const KSbar* bar = options->BarManager.Bars[0];
    EXPECT_EQ(bar->Name, name);
    // The caption holds the name's start (and the caption's own blanks and colon).
    const QString caption = bar->CaptionLabel->Caption();
    EXPECT_LE(static_cast<std::size_t>(caption.size()), kZtShownTextLimit + 8);
    EXPECT_TRUE(caption.contains(QString::fromUtf8("\xC3\xA9\xE2\x82\xACx\xC3\xA9")));
    EXPECT_FALSE(main->grab().isNull());

    // So does the item list's cell.
    main->ShowOptionsDialog();
    options->ShowPage(options->TabSheetItems);
    ASSERT_TRUE(options->cxVirtualTreeList->isVisible());
    HNodeT* item = FindByName(options->ItemTree, name);
    ASSERT_NE(item, nullptr);
    const QModelIndex row = options->ItemList->FindTreeListNode(item);
    const QString cell = options->ItemList->data(row.siblingAtColumn(0)).toString();
    EXPECT_TRUE(name.starts_with(cell.toStdString()));
    EXPECT_LE(static_cast<std::size_t>(cell.toUtf8().size()), kZtShownTextLimit);
    EXPECT_FALSE(options->grab().isNull());
    options->CancelChanges();

    Exit();
    EXPECT_NE(ReadFile(ItemFile()).find("<Name>" + name + "</Name>"), std::string::npos);
}
