#include "DataFolderClaim.h"

#include "MainFormUnit.h"
#include "Ztutils_win.h"
#include "Ztutils_x11_general.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

TDataFolderClaim ZtClaimDataFolder(const std::string& programFolder, const std::string& programName,
                                   const std::string& subPath)
{
    TDataFolderClaim claim;
    claim.programFolder = programFolder.empty() ? ZT_GetAppDirectory(nullptr) : programFolder;
    ZT_AddTrailingSlash(claim.programFolder);
    QDir::setCurrent(QString::fromStdString(claim.programFolder));
    const std::string lockName = programName + ".lock";
    const auto claimFolder = [&](const std::string& folder) {
        claim.lockFile.clear();
        claim.lockProblem.clear();
        // The rule leaves a fallback folder uncreated, and the start-up would make it a moment
        // later, unclaimed: a missing folder is made first, so that it is claimed before
        // anything is written in it whichever way it was chosen.
        if (!ZT_FolderExists(folder))
            ZT_ForceDirectories(folder);
        claim.result = claim.lock.TryHold(folder, lockName);
        switch (claim.result) {
        case TZtFolderLock::Result::HeldElsewhere:
            return true;
        case TZtFolderLock::Result::Held:
            if (ZT_IsFolderWritable(folder))
                return true;
            // Lockable but not writable (a lock file left in a folder made read-only since):
            // the rule goes on to its fallback, which gets a claim of its own.
            claim.lock.Release();
            claim.result = TZtFolderLock::Result::Unavailable;
            return false;
        case TZtFolderLock::Result::Unavailable:
            break;
        }
        if (!ZT_IsFolderWritable(folder))
            return false;
        claim.lockFile = folder;
        ZT_AddTrailingSlash(claim.lockFile);
        claim.lockFile += lockName;
        claim.lockProblem = claim.lock.Problem();
        return true;
    };
    ZT_GetConfigDirectory(claim.programFolder, claim.dataFolder, true, programName, subPath, claim.portable,
                          claimFolder);
    ZT_AddTrailingSlash(claim.dataFolder);
    claim.windowProperty = ZtDataFolderWindowProperty(claim.dataFolder);
    return claim;
}

std::string ZtDataFolderWindowProperty(const std::string& dataFolder)
{
    // The same folder reached through another path (a link, "..") must give the same name.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(dataFolder.c_str(), nullptr), std::free);
    std::string folder = real ? std::string(real.get()) : dataFolder;
    ZT_AddTrailingSlash(folder);
    return std::string(TMainForm::kWindowProperty) + ":" + folder;
}

std::string ZtUnguardedFolderMessage(const TDataFolderClaim& claim)
{
    return std::string(TMainForm::kProgramName) + " cannot start on the data folder " + claim.dataFolder +
           ": its lock file " + claim.lockFile + " cannot be used (" + claim.lockProblem +
           "), so another copy could be writing the same files. If no copy of " + TMainForm::kProgramName +
           " is running, remove that file and start again.";
}

int ZtHandOverToRunningCopy(const TDataFolderClaim& claim)
{
    const char* outcome = "";
    switch (ZtX11SendToNamedWindow(claim.windowProperty.c_str(), TMainForm::kMessageType, WM_USER, kShowRequestWParam,
                                   kShowRequestLParam)) {
    case ZtX11Delivery::Sent:
        outcome = ": its window is brought forward";
        break;
    case ZtX11Delivery::NoDisplay:
        outcome = "; there is no X display to bring its window forward on";
        break;
    case ZtX11Delivery::NoWindow:
        outcome = "; its window was not found on this display";
        break;
    }
    std::fprintf(stderr, "%s already runs on the data folder %s%s.\n", TMainForm::kProgramName,
                 claim.dataFolder.c_str(), outcome);
    return 0;
}
