// Saving the item file where other things share it: a symbolic link into a synced
// folder, and a second copy of the program saving the same file at the same time.

#include "Hnodes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using kestrune_test::FolderNames;
using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

namespace {

using Names = std::vector<std::string>;

// A tree of `count` items whose names all carry `mark`.
void FillTree(HNodeTreeT& tree, int count, char mark)
{
    for (int i = 0; i < count; ++i) {
        auto* node = new HNodeT(&tree);
        node->SetString("TypeStr", "ProgressBarItem");
        node->SetString("Name", std::string(40, mark) + std::to_string(i));
        tree.Root()->AppendChild(node);
    }
}

TEST(ItemFileSave, ALinkedItemFileKeepsItsLinkAndABrokenLinkReplacesNothing)
{
    TempDir dir;
    const std::string data = dir.File("data/"), synced = dir.File("synced/");
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(synced);
    const std::string link = data + "Kestrune.itemxml";
    ASSERT_TRUE(WriteFile(synced + "Kestrune.itemxml", "<Root />\r\n"));
    ASSERT_EQ(::symlink("../synced/Kestrune.itemxml", link.c_str()), 0);

    HNodeTreeT tree;
    FillTree(tree, 2, 'a');
    ASSERT_TRUE(tree.SaveToXmlFile(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "../synced/Kestrune.itemxml");
    EXPECT_NE(ReadFile(synced + "Kestrune.itemxml").find("aaaa1"), std::string::npos);
    // The backup stays with the file it keeps.
    EXPECT_EQ(ReadFile(synced + "Kestrune.itemxml.bak"), "<Root />\r\n");
    EXPECT_EQ(FolderNames(data), Names{"Kestrune.itemxml"});
    const std::string saved = ReadFile(synced + "Kestrune.itemxml");

    for (const char* target : {"Kestrune.itemxml", "../synced/moved.itemxml"}) {
        SCOPED_TRACE(target);
        std::filesystem::remove(link);
        ASSERT_EQ(::symlink(target, link.c_str()), 0);
        EXPECT_FALSE(tree.SaveToXmlFile(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), target);
        EXPECT_EQ(FolderNames(data), Names{"Kestrune.itemxml"});
        EXPECT_EQ(FolderNames(synced), (Names{"Kestrune.itemxml", "Kestrune.itemxml.bak"}));
        EXPECT_EQ(ReadFile(synced + "Kestrune.itemxml"), saved);
    }
}

// Two copies of the program on one data folder save the item file in turn as fast as
// they can: every save goes through, every read finds one whole file, and no temporary
// is left behind.
TEST(ItemFileSave, TwoCopiesSavingAtOnceNeverLeaveAHalfFile)
{
    TempDir dir;
    const std::string path = dir.File("Kestrune.itemxml");
    HNodeTreeT trees[2];
    FillTree(trees[0], 1500, 'a');
    FillTree(trees[1], 1500, 'b');
    std::string whole[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(trees[i].SaveToXmlFile(path));
        whole[i] = ReadFile(path);
    }

    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        if (children[i] == 0) {
            bool ok = true;
            for (int n = 0; n < 150 && ok; ++n)
                ok = trees[(n + i) % 2].SaveToXmlFile(path);
            ::_exit(ok ? 0 : 1);
        }
        ASSERT_GT(children[i], 0);
    }
    int broken = 0, reads = 0;
    for (int running = 2; running > 0;) {
        const std::string seen = ReadFile(path);
        broken += seen != whole[0] && seen != whole[1];
        ++reads;
        running = 0;
        for (pid_t& child : children) {
            int status = 0;
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
                child = 0;
            }
            running += child > 0;
        }
    }
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
    EXPECT_EQ(FolderNames(dir.Path()), (Names{"Kestrune.itemxml", "Kestrune.itemxml.bak"}));
}

}  // namespace
