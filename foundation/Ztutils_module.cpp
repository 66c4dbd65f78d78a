#include "Ztutils_module.h"

#include "Ztutils_win_mini.h"

#include <dlfcn.h>

#include <map>

namespace {

std::string& FolderOverride()
{
    static std::string folder;
    return folder;
}

// Loaded modules by file path; never closed, as objects they made may outlive any owner.
std::map<std::string, void*>& Loaded()
{
    static std::map<std::string, void*> loaded;
    return loaded;
}

}  // namespace

std::string ZtModuleFolder()
{
    std::string folder = FolderOverride().empty() ? ZT_GetAppDirectory() : FolderOverride();
    ZT_AddTrailingSlash(folder);
    return folder;
}

void ZtSetModuleFolder(const std::string& folder)
{
    FolderOverride() = folder;
}

void* ZtModuleSymbol(const std::string& name, const char* symbol)
{
    const std::string path = ZtModuleFolder() + "lib" + name + ".so";
    auto found = Loaded().find(path);
    if (found == Loaded().end()) {
        // Local symbols: a module's libraries never stand in for the program's own.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        found = Loaded().emplace(path, handle).first;
    }
    return dlsym(found->second, symbol);
}
