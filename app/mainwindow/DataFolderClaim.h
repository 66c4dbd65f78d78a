#pragma once
// Where a copy of the program keeps its files, and whether this copy may write them: the
// program folder made current, the data folder chosen by the data-folder rule, and that
// folder claimed before anything is written in it. One copy per data folder: two writers of
// one folder would lose each other's changes, so a second start on a folder another copy
// holds hands over to that copy (its window comes forward) and ends, having written nothing.
// Copies with different data folders (a portable copy beside its own executable) run side
// by side.

#include "Ztutils_folderlock.h"

#include <string>

struct TDataFolderClaim {
    std::string programFolder;  // ends with "/"
    std::string dataFolder;     // ends with "/"
    bool portable = false;
    // The claim's outcome. Unavailable in a folder that cannot be written leaves nothing to
    // guard: the copy runs as it always did.
    TZtFolderLock::Result result = TZtFolderLock::Result::Unavailable;
    TZtFolderLock lock;  // held while result is Held
    // The root-window property through which the copy holding the data folder is found.
    std::string windowProperty;
    // A data folder that can be written but whose lock cannot be taken (a lock file this
    // user cannot even read, a folder or a link in its place, a file system without locks):
    // the lock file's path and why. Such a folder is not run on, since another copy may be
    // writing it unseen.
    std::string lockFile;
    std::string lockProblem;

    bool HeldElsewhere() const { return result == TZtFolderLock::Result::HeldElsewhere; }
    bool Unguarded() const { return !lockProblem.empty(); }
};

// Makes the program folder (empty: the executable's) the current directory, then runs the
// data-folder rule, creating the chosen folder when missing. The rule's writability test of
// a candidate folder becomes its claim, made once the folder exists (a fallback folder the
// rule leaves missing is made first): a folder another copy holds is the data folder, and
// nothing is written into it; a folder this copy now holds gets the writability test as
// before; a folder whose lock cannot be taken gets the writability test alone, and when it
// passes it is the data folder, Unguarded.
TDataFolderClaim ZtClaimDataFolder(const std::string& programFolder, const std::string& programName,
                                   const std::string& subPath);

// The root-window property naming the main window of the copy that holds dataFolder:
// "KESTRUNE_MAIN_WINDOW:" followed by the folder's canonical path with its trailing "/".
// One display can show several copies, each on its own data folder.
std::string ZtDataFolderWindowProperty(const std::string& dataFolder);

// What an Unguarded claim's start says (in a message box, on the standard error output
// and in the data folder's operations log) before it ends, having written nothing else.
std::string ZtUnguardedFolderMessage(const TDataFolderClaim& claim);

// The second copy's part: asks the window of the copy holding the claimed folder to come
// forward, says on stderr what came of it, and gives the exit status, 0: the folder is in
// use and this copy has nothing to do, whether or not the window could be reached.
int ZtHandOverToRunningCopy(const TDataFolderClaim& claim);
