// The temporaries' names, and the removal of those a killed save left behind.

#include "Ztutils_tempnames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr std::string_view kInfix = ".tmp-";
constexpr size_t kTagLength = 6;

bool IsTagCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The name of the file a temporary of this name was made for.
std::string_view TemporaryBase(std::string_view temporary)
{
    return temporary.substr(0, temporary.size() - kInfix.size() - kTagLength);
}

// The names in the open folder fd, read through a descriptor of their own (the listing
// must not move fd). Names first, removals after: a listing changed while it is read may
// skip entries.
std::vector<std::string> NamesIn(int fd)
{
    std::vector<std::string> names;
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return names;
    DIR* listing = ::fdopendir(own);
    if (!listing) {
        ::close(own);
        return names;
    }
    while (const dirent* entry = ::readdir(listing))
        names.emplace_back(entry->d_name);
    ::closedir(listing);
    return names;
}

// Removes name from the open folder fd (whose path is path, ending in "/") when it is a
// regular file there.
void RemoveRegular(int fd, const std::string& path, const std::string& name, std::vector<std::string>& removed)
{
    struct stat info {};
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        ::unlinkat(fd, name.c_str(), 0) == 0)
        removed.push_back(path + name);
}

// The temporaries that saves through the link made beside its final target, a regular file:
// the target's, and with backup those of the target's backup.
void RemoveTargetTemporaries(const std::string& link, bool backup, std::vector<std::string>& removed)
{
    char* real = ::realpath(link.c_str(), nullptr);
    if (!real)
        return;
    const std::string target = real;
    std::free(real);
    struct stat info {};
    const size_t slash = target.rfind('/');
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || slash == std::string::npos)
        return;
    const std::string folder = target.substr(0, slash + 1), name = target.substr(slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    for (const std::string& entry : NamesIn(fd))
        if (ZtIsTemporaryName(entry) &&
            (TemporaryBase(entry) == name || (backup && TemporaryBase(entry) == name + ".bak")))
            RemoveRegular(fd, folder, entry, removed);
    ::close(fd);
}

}  // namespace

std::string ZtTemporaryNameFor(const std::string& path)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kTagLength] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No entropy yet: the exclusive creation keeps names apart all the same; this
        // only makes a clash unlikely.
        static unsigned long long counter = 0;
        unsigned long long seed = static_cast<unsigned long long>(std::time(nullptr)) ^
                                  (static_cast<unsigned long long>(::getpid()) << 24) ^ ++counter;
        for (unsigned char& r : random) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            r = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string name = path;
    name += kInfix;
    for (const unsigned char r : random)
        name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

std::string ZtTemporaryNameTemplate(const std::string& path)
{
    std::string name = path;
    name += kInfix;
    name.append(kTagLength, 'X');
    return name;
}

bool ZtIsTemporaryName(std::string_view fileName)
{
    if (fileName.size() <= kInfix.size() + kTagLength)
        return false;
    const std::string_view tag = fileName.substr(fileName.size() - kTagLength);
    for (const char c : tag)
        if (!IsTagCharacter(c))
            return false;
    return fileName.substr(fileName.size() - kTagLength - kInfix.size(), kInfix.size()) == kInfix;
}

std::vector<std::string> ZtRemoveLeftTemporaries(const std::string& folder, const std::string& subfolder,
                                                 const ZtWrittenFileTest& written)
{
    std::vector<std::string> removed;
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && !subfolder.empty()) {
        const int sub = ::openat(fd, subfolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = sub;
        path += subfolder + "/";
    }
    if (fd < 0)
        return removed;
    for (const std::string& name : NamesIn(fd)) {
        if (ZtIsTemporaryName(name)) {
            if (written(TemporaryBase(name)))
                RemoveRegular(fd, path, name, removed);
            continue;
        }
        struct stat info {};
        if (written(name) && ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            RemoveTargetTemporaries(path + name, written(name + ".bak"), removed);
    }
    ::close(fd);
    return removed;
}
