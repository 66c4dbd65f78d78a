// The temporaries' names, and the removal of those a killed save left behind.

#include "Ztutils_tempnames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace {

constexpr std::string_view kInfix = ".tmp-";
constexpr size_t kTagLength = 6;

bool IsTagCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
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

int ZtRemoveLeftTemporaries(const std::string& folder, const std::string& subfolder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && !subfolder.empty()) {
        const int sub = ::openat(fd, subfolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = sub;
    }
    if (fd < 0)
        return 0;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return 0;
    }
    // Names first, removals after: a listing changed while it is read may skip entries.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing))
        if (ZtIsTemporaryName(entry->d_name))
            names.push_back(entry->d_name);
    int removed = 0;
    for (const std::string& name : names) {
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            ::unlinkat(fd, name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}
