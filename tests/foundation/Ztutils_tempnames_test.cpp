// The temporaries' names: the writer's and the copier's own are recognised, and the removal
// takes exactly those regular files of one folder, nothing that only looks like them.

#include "Ztutils_tempnames.h"
#include "TestSupport.h"
#include "Ztutils_filewrite.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kestrune_test::FolderNames;
using kestrune_test::ReadFile;
using kestrune_test::ScopedWriteFault;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;
namespace fs = std::filesystem;

std::string NameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

TEST(TemporaryNames, TheWriterAndTheCopierMakeOnlyNamesOfTheForm)
{
    TempDir dir;
    const std::string file = dir.File("Kestrune.itemxml");
    for (int i = 0; i < 50; ++i) {
        const std::string name = ZtTemporaryNameFor(file);
        EXPECT_EQ(name.rfind(file + ".tmp-", 0), 0u) << name;
        EXPECT_TRUE(ZtIsTemporaryName(NameOf(name))) << name;
        // The copier's: mkstemp fills the template in.
        std::string made = ZtTemporaryNameTemplate(file);
        const int fd = ::mkstemp(made.data());
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_TRUE(ZtIsTemporaryName(NameOf(made))) << made;
        ::unlink(made.c_str());
    }
    // The checked writer's, where it has to name its temporary from the start.
    std::vector<std::string> created;
    {
        ScopedWriteFault named([&](ZtWriteStep step, const std::string& path) {
            if (step == ZtWriteStep::Create && path.back() == '/')
                return EOPNOTSUPP;
            if (step == ZtWriteStep::Create)
                created.push_back(path);
            return 0;
        });
        ASSERT_TRUE(ZtReplaceFile(file, "items"));
    }
    ASSERT_EQ(created.size(), 1u);
    EXPECT_TRUE(ZtIsTemporaryName(NameOf(created[0]))) << created[0];
}

TEST(TemporaryNames, OnlyTheRegularFilesOfTheFormGoFromTheOneFolder)
{
    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {"Kestrune.itemxml.tmp-a1B2c3", true},
        {"Kestrune.ini.tmp-ZZZZZZ", true},
        {"Kestrune.itemxml.bak.tmp-000000", true},
        {"x.tmp-abcdef", true},
        {"Kestrune.itemxml", false},
        {"Kestrune.itemxml.tmp-notes", false},    // five characters
        {"Kestrune.itemxml.tmp-ABC1234", false},  // seven
        {"Kestrune.itemxml.tmp-abc-12", false},
        {"Kestrune.itemxml.tmp-abc12.", false},
        {"Kestrune.itemxml.tmp-\xc3\xa9"
         "abcd",
         false},
        {"Kestrune.itemxml.tmp_abc123", false},
        {"Kestrune.itemxml.TMP-abc123", false},
        {"Kestrune.itemxml.a1B2c3", false},
        {".tmp-abc123", false},  // no file's name before it
        {"OperationsLog.txt.tmpbak", false},
        {"Kestrune.itemxml.tmp-abc123.bak", false},
    };
    TempDir dir;
    std::vector<std::string> kept;
    int removable = 0;
    for (const auto& file : files) {
        ASSERT_TRUE(WriteFile(dir.File(file.name), "bytes")) << file.name;
        EXPECT_EQ(ZtIsTemporaryName(file.name), file.removed) << file.name;
        if (file.removed)
            ++removable;
        else
            kept.push_back(file.name);
    }
    // Of the form, but no regular file: a folder, a link (and the file it leads to, elsewhere).
    TempDir elsewhere;
    ASSERT_TRUE(WriteFile(elsewhere.File("Kestrune.ini.tmp-target"), "theirs"));
    fs::create_directory(dir.File("Saved.ini.tmp-folder"));
    fs::create_symlink(elsewhere.File("Kestrune.ini.tmp-target"), dir.File("Kestrune.ini.tmp-linked"));
    // A sub-folder holds its own, and one reached through a link leads elsewhere.
    fs::create_directory(dir.File("Settings"));
    ASSERT_TRUE(WriteFile(dir.File("Settings/Mine.ini.tmp-abc123"), "bytes"));
    fs::create_directory_symlink(elsewhere.Path(), dir.File("Linked"));
    for (const char* name : {"Saved.ini.tmp-folder", "Kestrune.ini.tmp-linked", "Settings", "Linked"})
        kept.push_back(name);
    std::sort(kept.begin(), kept.end());

    EXPECT_EQ(ZtRemoveLeftTemporaries(dir.Path()), removable);
    EXPECT_EQ(FolderNames(dir.Path()), kept);
    EXPECT_EQ(FolderNames(dir.File("Settings/")), std::vector<std::string>{"Mine.ini.tmp-abc123"});
    EXPECT_EQ(ZtRemoveLeftTemporaries(dir.Path(), "Linked"), 0);
    EXPECT_EQ(ReadFile(elsewhere.File("Kestrune.ini.tmp-target")), "theirs");
    EXPECT_EQ(ZtRemoveLeftTemporaries(dir.Path(), "Settings"), 1);
    EXPECT_TRUE(FolderNames(dir.File("Settings/")).empty());
    EXPECT_EQ(ZtRemoveLeftTemporaries(dir.File("missing/")), 0);
}

}  // namespace
