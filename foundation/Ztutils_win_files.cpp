#include "Ztutils.h"
#include "Ztutils_mini.h"
#include "Ztutils_win.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <fstream>

namespace {

// "D:\x", "D:/x", "D:": a drive letter means nothing here.
bool IsDriveForm(const std::string& path)
{
    const unsigned char first = path.empty() ? 0 : static_cast<unsigned char>(path[0]);
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    return letter && path.size() >= 2 && path[1] == ':';
}

// Creates a new file exclusively (never opening an existing one or following a link),
// then removes it again. True when that worked.
bool CreateAndRemove(std::string path, bool unique)
{
    int fd = -1;
    if (unique) {
        path += ".XXXXXX";
        fd = mkostemp(path.data(), O_CLOEXEC);
    } else {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        return false;
    close(fd);
    ZT_DeleteFile(path);
    return true;
}

}  // namespace

bool ZT_FolderExists(const char* path)
{
    if (!path || ZT_IsUncPath(path))
        return false;
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool ZT_DeleteFile(const std::string& path)
{
    return ZT_UnlinkFile(path.c_str());
}

bool ZT_ForceDirectories(const std::string& path)
{
    if (ZT_IsUncPath(path) || IsDriveForm(path))
        return false;
    std::string remaining = path;
    std::string built = !path.empty() && path[0] == '/' ? "/" : "";
    std::string component;
    while (ZT_SplitFirstToken(remaining, component, '/')) {
        if (component.empty())
            continue;
        built += component + "/";
        if (ZT_FolderExists(built))
            continue;
        if (mkdir(built.c_str(), 0777) != 0 && !ZT_FolderExists(built))
            return false;
    }
    return true;
}

bool ZT_IsFolderWritable(const std::string& folder)
{
    std::string path = folder;
    ZT_AddTrailingSlash(path);
    path += "testing_configdir_writability.dat";
    if (CreateAndRemove(path, false))
        return true;
    // A test file left behind by someone else is not ours to truncate or delete: try a
    // name of our own beside it.
    return errno == EEXIST && CreateAndRemove(path, true);
}

bool ZT_OSIsVistaOrLater()
{
    return true;
}

bool ZT_DeleteVirtualStoreShadow(const std::string&)
{
    return false;
}

bool ZT_LoadTextFile(std::string& text, const std::string& fileName)
{
    text.clear();
    struct stat st {};
    if (stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in.is_open())
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!in.eof() && !line.empty() && line.back() == '\r')
            line.pop_back();
        text += line;
        text += '\n';
    }
    return true;
}
