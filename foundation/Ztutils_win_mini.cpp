/*
 * Finds the running executable's folder through the /proc/self/exe link, optionally extends it
 * with a subfolder, and can make that folder the current directory. Every folder text it returns
 * ends in a separator.
 */
#include "Ztutils_win_mini.h"

#include <unistd.h>
#include <vector>

namespace {

// The executable's full path, however long.
std::string ExecutablePath()
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink adds no terminator and cuts a long target silently, so only a result shorter
        // than the buffer is taken; otherwise the buffer doubles (256, 512, ...) and the read is
        // retried.
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string ZT_GetAppDirectory(const char* subPath)
{
    std::string folder = ExecutablePath();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return {};
    folder.resize(slash);
    if (subPath && subPath[0] != '\0') {
        folder += '/';
        folder += subPath;
    }
    ZT_AddTrailingSlash(folder);
    return folder;
}

void ZT_SetCurrentDirectoryToAppDirectory(const char* subPath)
{
    const std::string folder = ZT_GetAppDirectory(subPath);
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
        // Not reported: the caller carries on in the current directory.
    }
}

void ZT_AddTrailingSlash(std::string& path)
{
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
}
