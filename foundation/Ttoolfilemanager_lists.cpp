/*
 * Helpers used by the catalogue scan for "|"-separated folder and pattern lists, junk folder
 * names, path joining, age bounds and progress text. SplitList turns a list into the items that
 * Scan, WalkFolder and AddFolders iterate.
 */
#include "Ttoolfilemanager.h"

#include "Ztutils_mini.h"

namespace ztconfig_detail {

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> items;
    std::string rest = list;
    std::string item;
    // Empty items are dropped, so "a||b|" gives two items.
    while (ZT_SplitFirstToken(rest, item, '|'))
        if (!item.empty())
            items.push_back(item);
    return items;
}

void AddFolders(std::string& folderList, const std::string& folders)
{
    // Each folder is normalised before the duplicate test. Because the list grows as it goes,
    // repeats within the same call are caught too.
    for (std::string folder : SplitList(folders)) {
        ZT_NormalizePath(folder);
        if (folder.empty() || ZT_IsPathInList(folderList, folder))
            continue;
        if (!folderList.empty())
            folderList += '|';
        folderList += folder;
    }
}

bool IsJunkFolderName(const std::string& name)
{
    // Only exact names count: "Junk" and "junk" match, while "jUnk" and "Junk2" do not, and
    // "Disabled" matches only in that one spelling.
    static const char* const kJunk[] = {"Junk", "JUNK", "junk", "Old", "OLD", "old", "Disabled"};
    for (const char* junk : kJunk)
        if (name == junk)
            return true;
    return false;
}

bool HoldsAny(const std::string& text, const std::vector<std::string>* parts)
{
    // A null or empty list holds nothing. An empty part is found in any text, so it makes every
    // text match.
    if (parts)
        for (const std::string& part : *parts)
            if (text.find(part) != std::string::npos)
                return true;
    return false;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // Avoids a doubled separator; an empty folder gives "/name".
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

ZtFileTime AgeBound(ZtFileTime now, int days)
{
    // Day counts are clamped to about 8,000 years either way, so the product can neither
    // overflow nor wrap; a bound before the first file time stays 1, not the open 0.
    constexpr long long kPerDay = 86400LL * 10000000LL;
    constexpr long long kMaxDays = 3000000;
    // Example: 30 days gives now minus 30 × 864,000,000,000 units. A negative day count gives a
    // bound in the future.
    const long long d = days < -kMaxDays ? -kMaxDays : (days > kMaxDays ? kMaxDays : days);
    const long long bound = static_cast<long long>(now) - d * kPerDay;
    return bound < 1 ? 1 : static_cast<ZtFileTime>(bound);
}

std::string ProgressText(bool aborted, bool recursive, std::size_t entries, int folders)
{
    const std::string n = ZT_ULongToString(static_cast<unsigned long>(entries));
    const std::string f = ZT_IntToString(folders);
    // The abort texts take precedence over the progress texts, and the folder count appears only
    // for recursive scans.
    if (aborted && recursive)
        return "Aborting recursive scan.. Stopping after finding " + n + " files and searching " + f + " folders.";
    if (aborted)
        return "Aborting scan.. Stopping after finding " + n + " files.";
    if (recursive)
        return "Recursively scanning.. So far, found " + n + " files (searched " + f + " folders).";
    return "Scanning.. So far, found " + n + " files.";
}

}  // namespace ztconfig_detail
