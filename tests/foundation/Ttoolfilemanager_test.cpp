/*
 * Tests the configuration-file catalogue. ZT_MakeEntryLabel turns a path into a
 * backslash-separated label relative to its folder, and ZtFileSearchFilter screens names and write
 * times. ZtConfigEntryManager walks a normalised "|"-separated folder list with file patterns,
 * skipping some folder names, marking duplicate labels and applying age, path-text and time
 * limits. Each test sets the pattern and folder list before Scan, then reads Entries, FolderCount
 * and Aborted. A subclass with a stepping clock drives the time limit and the progress reports
 * through a global callback.
 */
#include "Ttoolfilemanager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

using kestrune_test::TempDir;
using kestrune_test::WriteFile;

// Creates the files (and their folders) below root; names use "/".
void MakeFiles(const std::string& root, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const std::filesystem::path path = std::filesystem::path(root) / name;
        std::filesystem::create_directories(path.parent_path());
        // Every file holds the single record "@k=v".
        ASSERT_TRUE(WriteFile(path.string(), "@k=v\n"));
    }
}

template <class Manager>
std::vector<std::string> Labels(const Manager& manager)
{
    std::vector<std::string> labels;
    for (const auto* entry : manager.Entries)
        labels.push_back(entry->Label + (entry->IsDuplicate ? " (dup)" : ""));
    return labels;
}

std::vector<std::string> ScanLabels(const std::string& folders, const std::string& pattern, bool recursive,
                                    bool foldersOnly = false)
{
    ZtConfigEntryManager manager;
    manager.SetFilePattern(pattern, foldersOnly, recursive);
    manager.SetFolderList(folders);
    // Scan(true) starts from an empty list, while Scan(false) keeps the earlier entries.
    manager.Scan(true);
    return Labels(manager);
}

std::string Root(const TempDir& dir)
{
    // Drops the last character of dir.Path(), so a folder list item can name the same folder
    // without that character.
    return dir.Path().substr(0, dir.Path().size() - 1);
}

TEST(EntryLabel, LabelRule)
{
    struct Case {
        std::string path;
        const char* folder;
        int mode;
        const char* label;
    };
    // Mode 0 gives the path below the folder with "\" separators and cuts everything from the
    // first dot, so "Pack.2/Red" becomes "Pack". Mode 1 adds a trailing backslash, and mode 2
    // keeps the folder's last name. With no folder, only the file name counts. A folder equal to
    // the path gives an empty label, a folder longer than the path leaves the path whole, and an
    // embedded NUL ends the name.
    const Case cases[] = {
        {"/p/Themes/Blue.bartheme", "/p/Themes", 0, "Blue"},
        {"/p/Themes/Dark/Night.bartheme", "/p/Themes", 0, "Dark\\Night"},
        {"/p/Themes/Dark/Night.bartheme", "/p/Themes/", 0, "Dark\\Night"},
        {"/p/Themes/Pack.2/Red.bartheme", "/p/Themes", 0, "Pack"},
        {"/p/Themes/Dark/Night.bartheme", "/p/Themes", 1, "Dark\\Night\\"},
        {"/p/Themes/Dark/Night.bartheme", "/p/Themes", 2, "Themes\\Dark\\Night"},
        {"/p/Themes/Blue.bartheme", "", 0, "Blue"},
        {"/p.x/Blue.tar.gz", "", 0, "Blue"},
        {"/p/Themes/Blue.bartheme", "/p/Themes/Blue.bartheme", 0, ""},
        {"short", "/a/much/longer/folder", 0, "short"},
        {std::string("/p/Ab\0cd.x", 10), "/p", 0, "Ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZT_MakeEntryLabel(c.path, c.folder, c.mode), c.label) << c.path << " in " << c.folder;
}

TEST(SearchFilter, NamesAndDates)
{
    ZtFindData found{"Bells-RING.wav", false, 500};
    struct Case {
        std::vector<std::string> include, exclude;
        bool checkDates;
        ZtFileTime earliest, latest;
        bool matches;
    };
    // The name is compared in lower case while the substrings are not, so "ring" matches "RING"
    // but "RING" never matches. One include hit is enough, and any exclude hit rejects. Date
    // bounds are inclusive, 0 leaves a side open, and the bounds count only when CheckDates is
    // set.
    const Case cases[] = {
        {{}, {}, false, 0, 0, true},
        {{"ring"}, {}, false, 0, 0, true},
        {{"RING"}, {}, false, 0, 0, false},
        {{"ding", "bell"}, {}, false, 0, 0, true},
        {{"ring"}, {"bells"}, false, 0, 0, false},
        {{}, {}, true, 600, 0, false},
        {{}, {}, true, 500, 500, true},
        {{}, {}, true, 0, 400, false},
        {{}, {}, false, 600, 400, true},
    };
    for (const Case& c : cases) {
        ZtFileSearchFilter filter;
        filter.IncludeSubstrings = c.include;
        filter.ExcludeSubstrings = c.exclude;
        filter.CheckDates = c.checkDates;
        filter.EarliestWriteTime = c.earliest;
        filter.LatestWriteTime = c.latest;
        EXPECT_EQ(filter.Matches(found), c.matches);
    }
    EXPECT_TRUE(ZT_IsInFileTimeWindow(&found, 0, 0));
    EXPECT_TRUE(ZT_IsInFileTimeWindow(&found, 500, 500));
    EXPECT_FALSE(ZT_IsInFileTimeWindow(&found, 499, 0));
    EXPECT_FALSE(ZT_IsInFileTimeWindow(&found, 0, 501));
}

TEST(Catalogue, FolderListIsNormalisedWithoutRepeats)
{
    ZtConfigEntryManager manager;
    // Items are trimmed, backslashes become "/", trailing separators are dropped, and repeats are
    // found case-insensitively, keeping the first spelling: "\p\themes" repeats "/p/Themes".
    manager.SetFolderList("/p/Themes/ | \\p\\themes|/q");
    EXPECT_EQ(manager.FolderList, "/p/Themes|/q");
    manager.AddFolders("/q/|/r");
    EXPECT_EQ(manager.FolderList, "/p/Themes|/q|/r");
    manager.SetFolderList("  | |  ");
    EXPECT_EQ(manager.FolderList, "");
    manager.Scan(true);
    EXPECT_TRUE(manager.Entries.empty());
}

TEST(Catalogue, ThemeScanSkipsJunkFoldersAndMarksDuplicates)
{
    TempDir dir;
    MakeFiles(dir.Path(), {"Blue.bartheme", "Blue.dark.bartheme", "UPPER.BARTHEME", "readme.txt", "Dark/Night.bartheme",
                           "Old/x.bartheme", "OLD/x.bartheme", "old/x.bartheme", "Junk/x.bartheme", "JUNK/x.bartheme",
                           "junk/x.bartheme", "Disabled/x.bartheme", "disabled/y.bartheme", "OLDER/z.bartheme",
                           "Dark/Deep/Sea.bartheme"});
    ZtConfigEntryVManager manager;
    manager.SetFilePattern("*.bartheme", false, true);
    manager.SetFolderList(dir.Path());
    manager.Scan(true);
    // Old and Junk folders are skipped in any case, but Disabled only with that capital, so
    // "disabled" and "OLDER" stay. The pattern matches UPPER.BARTHEME regardless of case.
    // "Blue.dark" loses everything from its first dot, clashes with Blue and is marked as a
    // duplicate. Each folder's files come before its subfolders.
    const std::vector<std::string> expected = {"Blue",     "Blue (dup)", "UPPER", "Dark\\Night", "Dark\\Deep\\Sea",
                                               "OLDER\\z", "disabled\\y"};
    EXPECT_EQ(Labels(manager), expected);

    const ConfigEntryV* blue = manager.FindConfigEntryByLabel("Blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->FilePath, dir.File("Blue.bartheme"));
    EXPECT_EQ(blue->FileName, "Blue.bartheme");
    // Scanning only lists files, so entries stay unloaded with empty field maps.
    EXPECT_FALSE(blue->Loaded);
    EXPECT_TRUE(blue->FieldFile.Map().empty());
    // Label lookup is case-sensitive.
    EXPECT_EQ(manager.FindConfigEntryByLabel("blue"), nullptr);
    EXPECT_EQ(manager.FolderCount, 5) << "root, Dark, Dark/Deep, OLDER, disabled and no junk folder";

    EXPECT_EQ(ScanLabels(dir.Path(), "*.bartheme", false), (std::vector<std::string>{"Blue", "Blue (dup)", "UPPER"}));
    manager.Scan(false);
    // The second scan added a full second set of entries.
    EXPECT_EQ(manager.Entries.size(), 2 * expected.size());
    manager.CheckDuplicates = false;
    manager.Scan(true);
    EXPECT_FALSE(manager.Entries[1]->IsDuplicate);
}

TEST(Catalogue, SoundNamesAndSeveralPatterns)
{
    TempDir dir;
    MakeFiles(dir.Path(), {"Ding.wav", "Bells/Ring.WAV", "tone.ogg", "x.txt"});
    EXPECT_EQ(ScanLabels(dir.Path(), "*.wav", true), (std::vector<std::string>{"Ding", "Bells\\Ring"}));
    // Patterns are taken in list order with blank items skipped, so "tone" comes first, and ".WAV"
    // matches "*.wav".
    EXPECT_EQ(ScanLabels(dir.Path(), "*.ogg| |*.wav", true), (std::vector<std::string>{"tone", "Ding", "Bells\\Ring"}));
    EXPECT_EQ(ScanLabels(Root(dir) + "|" + dir.File("Bells"), "*.wav", true),
              (std::vector<std::string>{"Ding", "Bells\\Ring"}))
        << "a folder already walked is not walked again";
}

TEST(Catalogue, FoldersOnlyListsSubFolders)
{
    TempDir dir;
    MakeFiles(dir.Path(), {"b.txt", "Beta/x", "Alpha/y", "Old/z"});
    // In folders-only mode Old is not skipped, and the names come in sorted order.
    EXPECT_EQ(ScanLabels(dir.Path(), "*", false, true), (std::vector<std::string>{"Alpha", "Beta", "Old"}));
}

TEST(Catalogue, FolderListItemsAreLookedAtOnDisk)
{
    TempDir dir;
    MakeFiles(dir.Path(), {"Single.bartheme", "Dir/a.bartheme"});
    ZtConfigEntryManager manager;
    manager.SetFilePattern("*.bartheme", false, true);
    // A file named directly as a list item becomes one entry with an empty label, its name without
    // extension and no file time.
    manager.SetFolderList(dir.File("Single.bartheme"));
    manager.Scan(true);
    ASSERT_EQ(manager.Entries.size(), 1u);
    EXPECT_EQ(manager.Entries[0]->Label, "");
    EXPECT_EQ(manager.Entries[0]->FileName, "Single");
    EXPECT_FALSE(manager.Entries[0]->HasFileTime);

    for (const std::string& missing : {dir.File("nothing"), std::string("relative/nothing"), std::string("readme.txt"),
                                       std::string("\\\\server\\share")}) {
        EXPECT_TRUE(ScanLabels(missing, "*.bartheme", true).empty()) << missing;
    }
}

TEST(Catalogue, SymbolicLinkLoopsEnd)
{
    TempDir dir;
    MakeFiles(dir.Path(), {"a.wav", "Sub/b.wav"});
    // Sub/Loop points back at the root, Also is a second way into Sub, and Dangling.wav points
    // nowhere.
    ASSERT_EQ(symlink(dir.Path().c_str(), dir.File("Sub/Loop").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("Sub").c_str(), dir.File("Also").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("gone").c_str(), dir.File("Dangling.wav").c_str()), 0);
    ZtConfigEntryManager manager;
    manager.SetFilePattern("*.wav", false, true);
    manager.SetFolderList(dir.Path());
    manager.Scan(true);
    // Also sorts before Sub, so b is found through it and Sub is not walked again. The loop and
    // the dangling link add nothing, leaving two folders counted.
    EXPECT_EQ(Labels(manager), (std::vector<std::string>{"a", "Also\\b"}));
    EXPECT_EQ(manager.FolderCount, 2);
}

TEST(Catalogue, PathTextsAndAgeBounds)
{
    TempDir dir;
    MakeFiles(dir.Path(), {"new.wav", "old.wav", "Keep/k.wav", "Skip/s.wav"});
    // old.wav is backdated ten days, in both access and modification time, for the age bounds
    // below.
    const struct timespec tenDaysAgo[2] = {{time(nullptr) - 10 * 86400, 0}, {time(nullptr) - 10 * 86400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File("old.wav").c_str(), tenDaysAgo, 0), 0);

    struct Case {
        const char* skip;
        const char* required;
        int minAge, maxAge;
        std::vector<std::string> labels;
    };
    // The skip text leaves out the Skip folder, and the required text "keep" finds the Keep folder
    // while "KEEP" finds nothing. Ages are in days, with -1 for no bound: a minimum of 5 keeps
    // only the backdated file, a maximum of 5 drops it, and huge bounds keep everything or
    // nothing.
    const Case cases[] = {
        {"Skip|", "", -1, -1, {"new", "old", "Keep\\k"}},
        {"", "keep", -1, -1, {"Keep\\k"}},
        {"", "KEEP", -1, -1, {}},
        {"", "", 5, -1, {"old"}},
        {"", "", -1, 5, {"new", "Keep\\k", "Skip\\s"}},
        {"", "", 2000000000, -1, {}},
        {"", "", -1, 2000000000, {"new", "old", "Keep\\k", "Skip\\s"}},
    };
    for (const Case& c : cases) {
        ZtConfigEntryManager manager;
        manager.SetFilePattern("*.wav", false, true);
        manager.SetFolderList(dir.Path());
        manager.SkipFolderText = c.skip;
        manager.RequiredPathText = c.required;
        manager.MinAgeDays = c.minAge;
        manager.MaxAgeDays = c.maxAge;
        manager.Scan(true);
        EXPECT_EQ(Labels(manager), c.labels) << c.skip << c.required << c.minAge << c.maxAge;
    }
}

TEST(Catalogue, KeepsFileTimes)
{
    TempDir dir;
    MakeFiles(dir.Path(), {"a.wav"});
    // The second timespec sets the modification time to 1 s and 500 ns after the Unix epoch.
    // KeepFileTime decides whether that time is stored; without it, the entry reads 0.
    const struct timespec epoch[2] = {{0, 0}, {1, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File("a.wav").c_str(), epoch, 0), 0);
    for (const bool keep : {true, false}) {
        ZtConfigEntryManager manager;
        manager.SetFilePattern("*.wav", false, false);
        manager.SetFolderList(dir.Path());
        manager.KeepFileTime = keep;
        manager.Scan(true);
        ASSERT_EQ(manager.Entries.size(), 1u);
        EXPECT_EQ(manager.Entries[0]->HasFileTime, keep);
        EXPECT_EQ(manager.Entries[0]->LastWriteTime, keep ? 116444736010000005ULL : 0ULL);
    }
}

// Shared by the progress tests, which clear it before they scan.
std::vector<std::string> g_progress;
void RecordProgress(const std::string& text)
{
    g_progress.push_back(text);
}

// A catalogue whose clock moves step milliseconds each time it is read.
class SteppingClockManager : public ZtConfigEntryManager {
public:
    long long step = 1;

protected:
    // Each clock read moves time on by step, so the elapsed time depends only on how often the
    // scan reads the clock.
    long long ReadClock() const override { return now_ += step; }

private:
    mutable long long now_ = 1000;
};

TEST(Catalogue, TimeLimitStopsAScanAndReportsIt)
{
    TempDir dir;
    MakeFiles(dir.Path(), {"a.wav", "b.wav", "c.wav", "d.wav", "S/e.wav", "S/f.wav"});
    for (const bool recursive : {true, false}) {
        g_progress.clear();
        SteppingClockManager manager;
        manager.ProgressCallback = RecordProgress;
        // With steps of 1 the limit of 3 is passed after two files in both modes, and the abort
        // text is the only report.
        manager.TimeLimitTicks = 3;
        manager.SetFilePattern("*.wav", false, recursive);
        manager.SetFolderList(dir.Path());
        manager.Scan(true);
        EXPECT_TRUE(manager.Aborted);
        EXPECT_EQ(manager.Entries.size(), 2u);
        EXPECT_EQ(g_progress,
                  (std::vector<std::string>{recursive ? "Aborting recursive scan.. Stopping after finding 2 files and "
                                                        "searching 1 folders."
                                                      : "Aborting scan.. Stopping after finding 2 files."}));
    }
}

TEST(Catalogue, ProgressIsReportedWhileScanning)
{
    TempDir dir;
    MakeFiles(dir.Path(), {"a.wav", "b.wav", "c.wav"});
    g_progress.clear();
    SteppingClockManager manager;
    manager.step = 150;
    manager.ProgressCallback = RecordProgress;
    manager.ProgressEnabled = true;
    manager.SetFilePattern("*.wav", false, false);
    manager.SetFolderList(dir.Path());
    manager.Scan(true);
    EXPECT_FALSE(manager.Aborted);
    EXPECT_EQ(manager.Entries.size(), 3u);
    // Clock readings 150 ms apart: the first check starts the count, then every second
    // one is more than 200 ms after the last report.
    EXPECT_EQ(g_progress, (std::vector<std::string>{"Scanning.. So far, found 1 files."}));
}

TEST(Catalogue, ProgressTexts)
{
    struct Case {
        bool aborted, recursive;
        const char* text;
    };
    // The text depends on Aborted and Recursive, and only the recursive texts include FolderCount.
    const Case cases[] = {
        {true, true, "Aborting recursive scan.. Stopping after finding 0 files and searching 4 folders."},
        {true, false, "Aborting scan.. Stopping after finding 0 files."},
        {false, true, "Recursively scanning.. So far, found 0 files (searched 4 folders)."},
        {false, false, "Scanning.. So far, found 0 files."},
    };
    ZtConfigEntryManager manager;
    // Reports once before any callback is set, and g_progress is cleared below in any case.
    manager.ShowProgress();
    manager.ProgressCallback = RecordProgress;
    manager.FolderCount = 4;
    g_progress.clear();
    for (const Case& c : cases) {
        manager.Aborted = c.aborted;
        manager.Recursive = c.recursive;
        manager.ShowProgress();
    }
    ASSERT_EQ(g_progress.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(g_progress[i], cases[i].text);
}

}  // namespace
