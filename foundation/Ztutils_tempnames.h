#pragma once
// The names of the temporary files the program makes beside a file it replaces or copies
// into place: the file's name + ".tmp-" + six letters or digits. Where the file system has
// no files without a name (NFS, FUSE, vfat), a save killed mid-write leaves one of them
// behind; the copy that holds the folder removes them at its next start, those of its own
// files only. The pattern lives here alone, so that what is removed is exactly what the
// program makes.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// path + ".tmp-" + six random letters and digits. Not created; made exclusively by the caller.
std::string ZtTemporaryNameFor(const std::string& path);
// path + ".tmp-XXXXXX", for mkstemp and its kin, which fill in letters and digits.
std::string ZtTemporaryNameTemplate(const std::string& path);
// Whether a file name (no folder) has the form of such a temporary's: a name of at least one
// character, then ".tmp-" and exactly six ASCII letters or digits.
bool ZtIsTemporaryName(std::string_view fileName);

// Whether the program writes a file of this name (no folder) in the folder being cleaned.
using ZtWrittenFileTest = std::function<bool(std::string_view fileName)>;

// Removes from one folder (not from the folders below it) what saves cut off midway left of
// the files the program writes there: the regular files named such a file's name (one that
// `written` accepts) + ".tmp-" + six letters or digits. A link, a folder or anything else of
// such a name stays, and so does a temporary of any other file (a user's own
// "notes.tmp-draft1"). Where such a file is a symbolic link, its saves went to the link's
// final target, in the target's own folder: the target's temporaries are removed there,
// and its backup's (the target's name + ".bak") where `written` accepts the link's name +
// ".bak". The folder is `folder`, or with `subfolder` given its sub-folder of that name,
// which counts only as a folder of its own: a link there leads elsewhere and is left alone.
// Only for a folder this process alone writes, that is one it holds (TZtFolderLock): another
// writer's temporary may be in use. The paths removed, in the order they went.
std::vector<std::string> ZtRemoveLeftTemporaries(const std::string& folder, const std::string& subfolder,
                                                 const ZtWrittenFileTest& written);
