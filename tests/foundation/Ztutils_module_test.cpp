// Loading the program's modules: found in the program folder unless told otherwise, and
// nullptr for every way a module can be unusable, with a later request trying again.

#include "Ztutils_module.h"
#include "TestSupport.h"
#include "Ztutils_win_mini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using kestrune_test::ScopedModuleFolder;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

TEST(Modules, FolderIsTheProgramFolderUnlessSet)
{
    ScopedModuleFolder programFolder("");
    EXPECT_EQ(ZtModuleFolder(), ZT_GetAppDirectory());
    ZtSetModuleFolder("/opt/modules");
    EXPECT_EQ(ZtModuleFolder(), "/opt/modules/");
}

TEST(Modules, UnusableModulesGiveNothingAndAreTriedAgain)
{
    TempDir dir;
    const std::string built = KESTRUNE_RUNTIME_DIR "libkestrune_curl.so";
    ASSERT_TRUE(std::filesystem::exists(built));
    ASSERT_TRUE(WriteFile(dir.File("libbroken.so"), "not a shared library"));
    std::filesystem::copy_file(built, dir.File("libkestrune_curl.so"));
    ScopedModuleFolder folder(dir.Path());

    struct Row {
        const char* module;
        const char* symbol;
        bool found;
    };
    const Row rows[] = {
        {"missing", "KestruneCurlTransport", false},
        {"broken", "KestruneCurlTransport", false},
        {"kestrune_curl", "NoSuchEntry", false},
        {"kestrune_curl", "KestruneCurlTransport", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.module) + " " + row.symbol);
        EXPECT_EQ(ZtModuleSymbol(row.module, row.symbol) != nullptr, row.found);
    }

    // A module put in place after a failed request is found by the next one.
    EXPECT_EQ(ZtModuleSymbol("later", "KestruneCurlTransport"), nullptr);
    std::filesystem::copy_file(built, dir.File("liblater.so"));
    EXPECT_NE(ZtModuleSymbol("later", "KestruneCurlTransport"), nullptr);
}

}  // namespace
