#pragma once
// Configuration-entry catalogue: every file of one kind (sounds, bar themes) found under
// a set of folders, each with a short label for lists and lookups.
//
// Labels keep "\" between sub-folders ("Dark\Night") because they are stored in item
// and settings files; a label becomes a path again only where a file is opened.

#include "Tfieldfile.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A file time in 100-nanosecond units since 1601-01-01 UTC; 0 stands for "no bound".
using ZtFileTime = std::uint64_t;

// One directory entry as a folder search reports it.
struct ZtFindData {
    std::string cFileName;  // name without folder
    bool IsFolder = false;  // a folder, or a symbolic link to one
    ZtFileTime ftLastWriteTime = 0;
};

// The entries of folder whose names match pattern ("*" and "?" wildcards, letters
// compared case-insensitively, "*.*" matching every name), without "." and "..",
// sorted by name so that scans are deterministic. Symbolic links are followed; entries
// whose target cannot be read are left out. False when the folder cannot be read.
bool ZT_FindFiles(const std::string& folder, const std::string& pattern, std::vector<ZtFindData>& found);
// The current time as a file time.
ZtFileTime ZT_FileTimeNow();

// False when latest is not 0 and the entry was last written after it, or earliest is not
// 0 and it was last written before it.
bool ZT_IsInFileTimeWindow(const ZtFindData* findData, ZtFileTime latest, ZtFileTime earliest);

// The label of filePath relative to scanFolder: the path below the folder up to the
// first "." after it, with "\" between sub-folders. Without a scan folder it is the last
// path component up to its first ".". Mode 2 starts the label with the scan folder's
// last name; mode 1 appends a "\".
std::string ZT_MakeEntryLabel(const std::string& filePath, const std::string& scanFolder, int mode);

// Name and date filter that every found entry must pass.
class ZtFileSearchFilter {
public:
    // Substrings are compared with the lower-cased name as stored, so they match only
    // when written in lower case.
    std::vector<std::string> IncludeSubstrings;
    std::vector<std::string> ExcludeSubstrings;
    ZtFileTime EarliestWriteTime = 0;
    ZtFileTime LatestWriteTime = 0;
    bool CheckDates = false;

    bool Matches(const ZtFindData& findData) const;
};

class ConfigEntry {
public:
    ConfigEntry(const std::string& filePath, const std::string& fileName, const std::string& scanFolder, int labelMode);
    virtual ~ConfigEntry() = default;

    void SetPathAndName(const std::string& filePath, const std::string& fileName, const std::string& scanFolder,
                        int labelMode);
    std::string GetFilePath() const { return FilePath; }
    std::string GetLabel() const { return Label; }

    std::string Label;
    std::string FilePath;
    std::string FileName;
    bool IsDuplicate = false;
    ZtFileTime LastWriteTime = 0;
    bool HasFileTime = false;
};

// An entry that carries the content of its file as a field file, read by its user the
// first time it is needed (Loaded is then set, whether or not the read succeeded).
class ConfigEntryV : public ConfigEntry {
public:
    using ConfigEntry::ConfigEntry;

    bool Loaded = false;
    TFieldFile FieldFile;
};

template <class T>
class ZtConfigManager;

template <class T>
int RecursiveFileFinder(ZtConfigManager<T>* manager, const std::string& folders, const std::string& pattern,
                        const ZtFileSearchFilter* filter, bool recursive, bool foldersOnly,
                        const std::vector<std::string>* skipTexts, ZtFileTime latest, ZtFileTime earliest,
                        bool skipJunkFolders);

namespace ztconfig_detail {
// Folder-list handling shared by every catalogue type.
void AddFolders(std::string& folderList, const std::string& folders);
std::vector<std::string> SplitList(const std::string& list);
bool IsJunkFolderName(const std::string& name);
std::string ProgressText(bool aborted, bool recursive, std::size_t entries, int folders);
long long ClockMs();
void ProcessPendingEvents();
// Identity of a folder on disk; false when path is not a readable folder.
bool FolderIdentity(const std::string& path, std::pair<std::uint64_t, std::uint64_t>& id);
bool IsRegularFile(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
bool HoldsAny(const std::string& text, const std::vector<std::string>* parts);
ZtFileTime AgeBound(ZtFileTime now, int days);
}  // namespace ztconfig_detail

// A catalogue over entries of type T (ConfigEntry or a class derived from it). It owns
// its entries: ClearEntries and the destructor delete them.
template <class T>
class ZtConfigManager {
public:
    ZtConfigManager() = default;
    ZtConfigManager(const ZtConfigManager&) = delete;
    ZtConfigManager& operator=(const ZtConfigManager&) = delete;
    virtual ~ZtConfigManager() { ClearEntries(); }

    void SetFilePattern(const std::string& pattern, bool foldersOnly, bool recursive)
    {
        FilePattern = pattern;
        FoldersOnly = foldersOnly;
        Recursive = recursive;
    }
    void SetFolderList(const std::string& folders)
    {
        FolderList.clear();
        AddFolders(folders);
    }
    // Adds "|"-separated folders, each normalised and only when not listed already.
    void AddFolders(const std::string& folders) { ztconfig_detail::AddFolders(FolderList, folders); }

    void Scan(bool clearFirst)
    {
        if (clearFirst)
            ClearEntries();
        FolderCount = 0;
        VisitedFolders.clear();
        std::vector<std::string> skipTexts = ztconfig_detail::SplitList(SkipFolderText);
        const ZtFileTime now = ZT_FileTimeNow();
        const ZtFileTime latest = MinAgeDays == -1 ? 0 : ztconfig_detail::AgeBound(now, MinAgeDays);
        const ZtFileTime earliest = MaxAgeDays == -1 ? 0 : ztconfig_detail::AgeBound(now, MaxAgeDays);
        Aborted = false;
        StartClock = ReadClock();
        for (const std::string& folder : ztconfig_detail::SplitList(FolderList)) {
            CurrentFolder = folder;
            RecursiveFileFinder(this, CurrentFolder, FilePattern, &Filter, Recursive, FoldersOnly, &skipTexts, latest,
                                earliest, SkipJunkFolders);
        }
    }

    void ClearEntries()
    {
        for (T* entry : Entries)
            delete entry;
        Entries.clear();
    }

    // True when another entry already has exactly the same label.
    bool IsDuplicateName(const T* entry) const
    {
        for (const T* other : Entries)
            if (other != entry && other->Label == entry->Label)
                return true;
        return false;
    }

    // The first entry with exactly that label, or null.
    T* FindConfigEntryByLabel(const std::string& label) const
    {
        for (T* entry : Entries)
            if (entry->Label == label)
                return entry;
        return nullptr;
    }

    void ShowProgress()
    {
        if (ProgressCallback)
            ProgressCallback(ztconfig_detail::ProgressText(Aborted, Recursive, Entries.size(), FolderCount));
    }

    // Makes, files and returns the entry of a found file; null when it is rejected.
    virtual T* AddFoundFile(const std::string& folder, const std::string& fileName, const ZtFindData* findData);
    virtual void OnAddingFile(const std::string& fullPath) {}
    virtual void OnEnterFolder(const std::string& folder) { ++FolderCount; }
    virtual bool ShouldEnterFolder(const std::string& folder) { return true; }
    // Asked before each directory entry is examined: whether the scan goes on.
    virtual bool ContinueScan();

    void (*ProgressCallback)(const std::string& text) = nullptr;
    std::vector<T*> Entries;
    std::string FilePattern;
    std::string FolderList;
    std::string SkipFolderText;
    std::string RequiredPathText;
    bool FoldersOnly = false;
    bool Recursive = false;
    bool CheckDuplicates = true;
    bool KeepFileTime = true;
    int FolderCount = 0;
    std::string CurrentFolder;
    int LabelMode = 0;
    ZtFileSearchFilter Filter;
    bool ProgressEnabled = false;
    bool Aborted = false;
    long long LastProgressClock = 0;  // milliseconds of a monotonic clock
    long long StartClock = 0;
    int TimeLimitTicks = 0;  // milliseconds; below 1 means no limit
    int MinAgeDays = -1;
    int MaxAgeDays = -1;
    bool SkipJunkFolders = true;
    // Folders (device, inode) entered during the current scan: a folder reached a second
    // time, through a symbolic link for instance, is not walked again, so link loops end.
    std::set<std::pair<std::uint64_t, std::uint64_t>> VisitedFolders;

protected:
    // Milliseconds of a monotonic clock; replaceable so that time limits can be tested.
    virtual long long ReadClock() const { return ztconfig_detail::ClockMs(); }
};

using ZtConfigEntryManager = ZtConfigManager<ConfigEntry>;
using ZtConfigEntryVManager = ZtConfigManager<ConfigEntryV>;

#include "Ttoolfilemanager_impl.h"
