/*
 * Walks the listed folders for a catalogue and files each match as an entry. Scan hands each
 * folder to RecursiveFileFinder, which passes every "|" item to WalkFolder. WalkFolder lists the
 * folder once per pattern item, filters each entry and calls AddFoundFile; when recursive, it
 * lists the folder again with "*" to descend into sub-folders. ContinueScan is asked before every
 * entry, and its false answer travels back through the going flag so that every level stops at
 * once.
 */
#pragma once
// Template bodies of the configuration-entry catalogue; included by Ttoolfilemanager.h.

#include "Ttoolfilemanager.h"
#include "Ztutils_mini.h"

#include <cstdint>

namespace ztconfig_detail {

// Walks one folder, given as an exact path (never split or trimmed again, so folder
// names holding "|", quotes or blanks are safe). Sets isFile when the path named a file,
// which was then filed as a single entry.
template <class T>
int WalkFolder(ZtConfigManager<T>* manager, std::string folder, const std::string& pattern,
               const ZtFileSearchFilter* filter, bool recursive, bool foldersOnly,
               const std::vector<std::string>* skipTexts, ZtFileTime latest, ZtFileTime earliest, bool skipJunkFolders,
               bool dateTest, bool& isFile, bool& going)
{
    isFile = false;
    // Skip texts are matched case-sensitively against the whole path, so "Backup" skips
    // "/a/Backup/x" and everything below it, since each sub-folder comes back through here.
    if (HoldsAny(folder, skipTexts))
        return 0;
    // A trailing "/" is dropped so that joined and compared paths agree; the root "/" keeps it,
    // being one character long.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // The path is looked at on disk: a file is one entry, a folder is walked, anything
    // else (missing, unreadable, a device) gives nothing.
    if (IsRegularFile(folder)) {
        isFile = true;
        // With no folder given, AddFoundFile takes the whole path as the file path and splits the
        // name out itself; there is no find data, so no file time is kept.
        return manager->AddFoundFile(std::string(), folder, nullptr) ? 1 : 0;
    }
    std::pair<std::uint64_t, std::uint64_t> id;
    // The (device, inode) set rejects a folder already walked in this scan before OnEnterFolder
    // counts it.
    if (!FolderIdentity(folder, id) || !manager->VisitedFolders.insert(id).second)
        return 0;
    manager->OnEnterFolder(folder);

    int count = 0;
    // Each "|" item of the pattern is a separate listing, so a name matching two items
    // ("*.ini|*.i*") is filed twice.
    for (const std::string& item : SplitList(pattern)) {
        std::vector<ZtFindData> found;
        if (!ZT_FindFiles(folder, item, found))
            continue;
        for (const ZtFindData& entry : found) {
            going = manager->ContinueScan();
            if (!going)
                return count;
            // foldersOnly selects folders only, and otherwise files only; never both.
            if (entry.IsFolder != foldersOnly)
                continue;
            if (filter && !filter->Matches(entry))
                continue;
            if (dateTest && !ZT_IsInFileTimeWindow(&entry, latest, earliest))
                continue;
            if (manager->AddFoundFile(folder, entry.cFileName, &entry))
                ++count;
        }
    }

    if (!recursive)
        return count;
    // A second listing, unfiltered by the pattern, finds the sub-folders; if the listing fails it
    // stays empty.
    std::vector<ZtFindData> found;
    ZT_FindFiles(folder, "*", found);
    for (const ZtFindData& entry : found) {
        going = manager->ContinueScan();
        if (!going)
            return count;
        if (!entry.IsFolder || (skipJunkFolders && IsJunkFolderName(entry.cFileName)))
            continue;
        const std::string sub = JoinPath(folder, entry.cFileName);
        if (!manager->ShouldEnterFolder(sub))
            continue;
        bool subIsFile = false;
        count += WalkFolder(manager, sub, pattern, filter, true, foldersOnly, skipTexts, latest, earliest,
                            skipJunkFolders, dateTest, subIsFile, going);
        if (!going)
            return count;
    }
    return count;
}

}  // namespace ztconfig_detail

template <class T>
int RecursiveFileFinder(ZtConfigManager<T>* manager, const std::string& folders, const std::string& pattern,
                        const ZtFileSearchFilter* filter, bool recursive, bool foldersOnly,
                        const std::vector<std::string>* skipTexts, ZtFileTime latest, ZtFileTime earliest,
                        bool skipJunkFolders)
{
    if (!manager->ContinueScan())
        return 0;
    // The date window is skipped only when both bounds are UINT64_MAX. A bound of 0 still runs the
    // test, which then lets that side pass.
    const bool dateTest = !(latest == UINT64_MAX && earliest == UINT64_MAX);
    int count = 0;
    for (const std::string& folder : ztconfig_detail::SplitList(folders)) {
        bool isFile = false;
        bool going = true;
        count += ztconfig_detail::WalkFolder(manager, folder, pattern, filter, recursive, foldersOnly, skipTexts,
                                             latest, earliest, skipJunkFolders, dateTest, isFile, going);
        // A file item ends the call; the items after it are not visited.
        if (isFile || !going)
            return count;
    }
    return count;
}

template <class T>
T* ZtConfigManager<T>::AddFoundFile(const std::string& folder, const std::string& fileName, const ZtFindData* findData)
{
    std::string fullPath;
    std::string name = fileName;
    if (folder.empty())
        fullPath = fileName;
    else if (fileName.empty())
        fullPath = folder;
    else
        fullPath = ztconfig_detail::JoinPath(folder, fileName);
    if (folder.empty()) {
        std::string parent, extension;
        ZT_SplitPath(fullPath, parent, name, extension);
    }
    // RequiredPathText is searched in the lower-cased full path, so it matches only when written
    // in lower case; a rejected path never reaches OnAddingFile.
    if (!RequiredPathText.empty() && ZT_ToLower(fullPath).find(RequiredPathText) == std::string::npos)
        return nullptr;
    OnAddingFile(fullPath);
    T* entry = new T(fullPath, name, CurrentFolder, LabelMode);
    // Only the new entry is flagged; the earlier entry with the same label stays unflagged.
    if (CheckDuplicates)
        entry->IsDuplicate = IsDuplicateName(entry);
    if (KeepFileTime && findData) {
        entry->LastWriteTime = findData->ftLastWriteTime;
        entry->HasFileTime = true;
    }
    Entries.push_back(entry);
    return entry;
}

template <class T>
bool ZtConfigManager<T>::ContinueScan()
{
    if (Aborted)
        return false;
    // StartClock is set by Scan. With a limit of 5000, the first check after 5 s sets Aborted,
    // which stays set, so every later call returns false at once.
    if (TimeLimitTicks >= 1 && ReadClock() - StartClock > TimeLimitTicks) {
        Aborted = true;
        ShowProgress();
        return false;
    }
    if (!ProgressEnabled)
        return true;
    const long long now = ReadClock();
    // The first call only starts the timing. Later calls process pending events and report
    // progress at most once every 200 ms.
    if (LastProgressClock == 0) {
        LastProgressClock = now;
    } else if (now - LastProgressClock > 200) {
        ztconfig_detail::ProcessPendingEvents();
        LastProgressClock = now;
        ShowProgress();
    }
    // Processing events can run handlers that set Aborted, so it is read again here.
    return !Aborted;
}
