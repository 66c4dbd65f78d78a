// Folder listing for the catalogue: POSIX directory reading with Windows-style
// case-insensitive wildcard patterns, sorted so that every scan is deterministic.
#include "Ttoolfilemanager.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "*" matches any run of characters, "?" any one character; letters A to Z match either
// case. Iterative with a single back-track point, so no pattern can take exponential time.
bool WildcardMatch(const std::string& name, const std::string& pattern)
{
    if (pattern == "*.*")
        return true;
    size_t n = 0, p = 0;
    size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

ZtFileTime ToFileTime(const struct timespec& t)
{
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr long long kEpochOffset = 11644473600LL;
    if (t.tv_sec < -kEpochOffset)
        return 0;
    return static_cast<ZtFileTime>(t.tv_sec + kEpochOffset) * 10000000ULL + static_cast<ZtFileTime>(t.tv_nsec / 100);
}

}  // namespace

bool ZT_FindFiles(const std::string& folder, const std::string& pattern, std::vector<ZtFindData>& found)
{
    found.clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !WildcardMatch(name, pattern))
            continue;
        struct stat info {};
        if (fstatat(dirfd(dir), entry->d_name, &info, 0) != 0)
            continue;
        // Only files and folders: a pipe or device would block or mislead its reader.
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
            continue;
        found.push_back({name, S_ISDIR(info.st_mode), ToFileTime(info.st_mtim)});
    }
    closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const ZtFindData& a, const ZtFindData& b) { return a.cFileName < b.cFileName; });
    return true;
}

ZtFileTime ZT_FileTimeNow()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    struct timespec t {};
    t.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    t.tv_nsec = static_cast<long>(ns % 1000000000LL);
    return ToFileTime(t);
}

namespace ztconfig_detail {

long long ClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool FolderIdentity(const std::string& path, std::pair<std::uint64_t, std::uint64_t>& id)
{
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return true;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace ztconfig_detail
