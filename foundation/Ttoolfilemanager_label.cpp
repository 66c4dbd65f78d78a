/*
 * Turns a found path into the entry's label and decides whether a found entry passes the date
 * window and the search filter. The ConfigEntry constructor builds its label with
 * ZT_MakeEntryLabel from the full path, the scan folder and the mode, so the file name field never
 * affects the label.
 */
#include "Ttoolfilemanager.h"

#include "Ztutils_mini.h"

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

}  // namespace

std::string ZT_MakeEntryLabel(const std::string& filePath, const std::string& scanFolder, int mode)
{
    // The path counts only up to an embedded NUL character.
    const size_t len = filePath.find('\0') == std::string::npos ? filePath.size() : filePath.find('\0');
    size_t start = 0;
    size_t end = len;
    if (!scanFolder.empty()) {
        // Example: "/h/Themes/Dark/Night.ini" with scan folder "/h/Themes" gives start 9, at the
        // "/" before "Dark", and end at the dot, so mode 0 yields Dark\Night. A dot in a
        // sub-folder name cuts the label there. A scan folder longer than the path gives start 0.
        start = scanFolder.size() > len ? 0 : scanFolder.size();
        const size_t dot = filePath.find('.', start);
        end = dot == std::string::npos || dot > len ? len : dot;
        // Mode 2 steps back over the separator and then to the start of the scan folder's last
        // name, so the example becomes Themes\Dark\Night.
        if (start > 0 && mode == 2) {
            if (start < len && IsSeparator(filePath[start]))
                --start;
            while (start > 0 && !IsSeparator(filePath[start - 1]))
                --start;
        }
    } else {
        // Each separator moves the start past it and reopens the end, so only the first dot after
        // the last separator counts: "a/b.c.d" gives "b".
        for (size_t i = 0; i < len; ++i) {
            if (IsSeparator(filePath[i])) {
                start = i + 1;
                end = len;
            } else if (filePath[i] == '.' && end == len) {
                end = i;
            }
        }
    }
    if (start < len && IsSeparator(filePath[start]))
        ++start;
    std::string label = end > start ? filePath.substr(start, end - start) : std::string();
    // Labels are stored in item and settings files with "\" between sub-folders.
    for (char& c : label)
        if (c == '/')
            c = '\\';
    if (mode == 1)
        label += '\\';
    return label;
}

bool ZT_IsInFileTimeWindow(const ZtFindData* findData, ZtFileTime latest, ZtFileTime earliest)
{
    // Without find data, the entry is outside the window.
    if (!findData)
        return false;
    const ZtFileTime written = findData->ftLastWriteTime;
    if (latest != 0 && written > latest)
        return false;
    return !(earliest != 0 && written < earliest);
}

bool ZtFileSearchFilter::Matches(const ZtFindData& findData) const
{
    // With nothing to check, every entry passes without being lower-cased.
    if (IncludeSubstrings.empty() && ExcludeSubstrings.empty() && !CheckDates)
        return true;
    const std::string name = ZT_ToLower(findData.cFileName);
    // Exclusion wins: a name holding both an excluded and an included part is rejected.
    if (ztconfig_detail::HoldsAny(name, &ExcludeSubstrings))
        return false;
    if (!IncludeSubstrings.empty() && !ztconfig_detail::HoldsAny(name, &IncludeSubstrings))
        return false;
    if (CheckDates) {
        if (EarliestWriteTime != 0 && findData.ftLastWriteTime < EarliestWriteTime)
            return false;
        if (LatestWriteTime != 0 && findData.ftLastWriteTime > LatestWriteTime)
            return false;
    }
    return true;
}

ConfigEntry::ConfigEntry(const std::string& filePath, const std::string& fileName, const std::string& scanFolder,
                         int labelMode)
{
    SetPathAndName(filePath, fileName, scanFolder, labelMode);
}

void ConfigEntry::SetPathAndName(const std::string& filePath, const std::string& fileName,
                                 const std::string& scanFolder, int labelMode)
{
    FilePath = filePath;
    FileName = fileName;
    Label = ZT_MakeEntryLabel(FilePath, scanFolder, labelMode);
}
