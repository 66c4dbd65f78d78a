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
#include <string_view>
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

    const auto anyFile = [](std::string_view) { return true; };
    EXPECT_EQ(ZtRemoveLeftTemporaries(dir.Path(), "", anyFile).size(), size_t(removable));
    EXPECT_EQ(FolderNames(dir.Path()), kept);
    EXPECT_EQ(FolderNames(dir.File("Settings/")), std::vector<std::string>{"Mine.ini.tmp-abc123"});
    EXPECT_TRUE(ZtRemoveLeftTemporaries(dir.Path(), "Linked", anyFile).empty());
    EXPECT_EQ(ReadFile(elsewhere.File("Kestrune.ini.tmp-target")), "theirs");
    EXPECT_EQ(ZtRemoveLeftTemporaries(dir.Path(), "Settings", anyFile),
              std::vector<std::string>{dir.File("Settings/Mine.ini.tmp-abc123")});
    EXPECT_TRUE(FolderNames(dir.File("Settings/")).empty());
    EXPECT_TRUE(ZtRemoveLeftTemporaries(dir.File("missing/"), "", anyFile).empty());
}

// Only the temporaries of the files the caller writes go: a user's files of the same form
// ("thesis.tmp-draft2") stay. A file the caller writes that is a link had its saves beside
// the link's final target: its temporaries (and its backup's, where the caller keeps a
// backup of the link) go there too, and nothing else of that folder.
TEST(TemporaryNames, OnlyTheTemporariesOfTheCallersOwnFilesGoBesideALinksTargetToo)
{
    TempDir dir, synced;
    const auto written = [](std::string_view name) {
        return name == "Kestrune.ini" || name == "Kestrune.itemxml" || name == "Kestrune.itemxml.bak";
    };
    ASSERT_TRUE(WriteFile(synced.File("settings.ini"), "settings"));
    ASSERT_TRUE(WriteFile(synced.File("items.xml"), "items"));
    fs::create_symlink(synced.File("settings.ini"), dir.File("Kestrune.ini"));
    fs::create_symlink("hop", dir.File("Kestrune.itemxml"));
    fs::create_symlink(synced.File("items.xml"), dir.File("hop"));
    // A link the caller does not write, to a file whose temporaries are not the caller's.
    ASSERT_TRUE(WriteFile(synced.File("notes.txt"), "notes"));
    fs::create_symlink(synced.File("notes.txt"), dir.File("notes.txt"));
    const std::vector<std::string> gone = {
        dir.File("Kestrune.ini.tmp-abc123"),         dir.File("Kestrune.itemxml.tmp-DEF456"),
        dir.File("Kestrune.itemxml.bak.tmp-g7h8i9"), synced.File("settings.ini.tmp-000000"),
        synced.File("items.xml.tmp-ZZZZZZ"),         synced.File("items.xml.bak.tmp-a1a1a1"),
    };
    const std::vector<std::string> theUsers = {"thesis.tmp-draft2",    "budget.xlsx.tmp-2024Q1",
                                               "photo.tmp-backup",     "settings.ini.bak.tmp-abcdef",
                                               "notes.txt.tmp-abcdef", "Kestrune.ini.bak.tmp-abcdef"};
    for (const std::string& path : gone)
        ASSERT_TRUE(WriteFile(path, "half a save"));
    for (const std::string& name : theUsers) {
        ASSERT_TRUE(WriteFile(dir.File(name), "the user's"));
        ASSERT_TRUE(WriteFile(synced.File(name), "the user's"));
    }

    std::vector<std::string> removed = ZtRemoveLeftTemporaries(dir.Path(), "", written);
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected = gone;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    for (const std::string& path : gone)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const std::string& name : theUsers) {
        EXPECT_EQ(ReadFile(dir.File(name)), "the user's") << name;
        EXPECT_EQ(ReadFile(synced.File(name)), "the user's") << name;
    }
    EXPECT_EQ(ReadFile(synced.File("settings.ini")), "settings");
    EXPECT_EQ(ReadFile(synced.File("items.xml")), "items");
    EXPECT_TRUE(fs::is_symlink(dir.File("Kestrune.ini")));
}

}  // namespace
