/*
 * Finds the update utility and hands the check to it with an argument list, falling back to the
 * built-in check when there is no utility, when forceBuiltin is set, or when the launch fails. The
 * program folder is first normalised ("", "." and ".." are resolved against the executable's
 * folder). The same switches are also built as one quoted text for the built-in check. Also reads
 * the update-info file found by suffix in the program folder, and writes the utility's redirect
 * file in place.
 */
#include "Ztutils_hmu.h"

#include "Ztutils.h"
#include "Ztutils_commandparse.h"
#include "Ztutils_filewrite.h"
#include "Ztutils_hmu_tags.h"
#include "Ztutils_mini.h"
#include "Ztutils_win.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only an absolute path to a regular file we may execute counts as the utility.
bool IsExecutableFile(const std::string& path)
{
    // A relative candidate is rejected before any file-system call, so the working directory never
    // decides the match.
    if (path.empty() || path[0] != '/')
        return false;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string Join(const std::string& folder, const std::string& name)
{
    // Join("/opt/k", "x") and Join("/opt/k/", "x") both give "/opt/k/x", while an empty folder
    // gives just "x".
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

QString Local(const std::string& text)
{
    // Paths are bytes in the local 8-bit encoding; QFile::encodeName below turns names back the
    // same way.
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string ZT_NormaliseUpdateFolder(const std::string& programFolder)
{
    std::string folder = programFolder;
    // The trailing separator is removed first, so "./" and "../" are treated like "." and "..".
    ZT_RemoveTrailingSlash(folder);
    if (folder.empty() || folder == ".")
        folder = ZT_GetAppDirectory();
    else if (folder == "..")
        folder = ZT_ExtractParentFolder(ZT_GetAppDirectory());
    return folder;
}

std::string ZT_UpdaterParameterText(const std::string& switches, const std::string& normalisedFolder)
{
    std::string text = switches;
    if (!text.empty())
        text += " ";
    // For example, switches "-x" and folder "/opt/k" give -x -check -closexits "-scandir=/opt/k".
    // With empty switches there is no leading blank.
    return text + "-check -closexits \"-scandir=" + normalisedFolder + "\"";
}

std::string ZT_UpdateCheckTitle(const std::string& programName, const std::string& title)
{
    // "a" is the only title that is replaced; "" and "." pass through unchanged for the built-in
    // check to read.
    if (title != "a")
        return title;
    return programName.empty() ? std::string("Update Check") : "Update Check for: " + programName;
}

bool ZT_LaunchUpdateCheck(const std::string& programName, QWidget* owner, const std::string& programFolder,
                          const std::string& updaterHint, const std::string& switches, const std::string& title,
                          bool forceBuiltin)
{
    // The search runs even with forceBuiltin, but its result is dropped below.
    std::string executable = ZT_FindUpdaterExecutable(programFolder, updaterHint);
    const std::string folder = ZT_NormaliseUpdateFolder(programFolder);
    const std::string parameters = ZT_UpdaterParameterText(switches, folder);
    const std::string caption = ZT_UpdateCheckTitle(programName, title);
    if (forceBuiltin)
        executable.clear();

    if (!executable.empty()) {
        // The same switches as one argument list; the folder is one argument of its own,
        // so blanks and quotes in it reach the utility unchanged.
        ZtLaunchRequest request;
        request.kind = ZtLaunchRequest::StartProgram;
        request.program = Local(executable);
        // The switches are split at single blanks with empty pieces skipped, so runs of blanks
        // give no empty arguments. A switch that itself contains blanks is split up.
        for (const QString& word : Local(switches).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            request.arguments << word;
        request.arguments << QStringLiteral("-check") << QStringLiteral("-closexits")
                          << QStringLiteral("-scandir=") + Local(folder);
        request.workingDirectory = Local(folder);
        if (ZtLaunch(request))
            return true;
        // A utility that cannot be started leaves the check to us.
    }
    // The built-in check gets the quoted text form of the switches. It only looks for switch words
    // in it.
    ZT_BuiltinUpdateCheck(programName, owner, folder, caption, parameters);
    return false;
}

std::string ZT_FindUpdaterExecutable(const std::string& programFolder, const std::string& updaterHint)
{
    const std::string found = ZT_FindUpdaterExecutableNamed(programFolder, updaterHint, "HmUppdater");
    if (!found.empty())
        return found;
    return ZT_FindUpdaterExecutableNamed(programFolder, updaterHint, "hmupdater");
}

std::string ZT_FindUpdaterExecutableNamed(const std::string& programFolder, const std::string& updaterHint,
                                          const std::string& name)
{
    std::vector<std::string> candidates;
    if (!updaterHint.empty()) {
        candidates.push_back(updaterHint);
        // The hint may name the file itself or the folder that holds it, so both are tried, the
        // file first.
        candidates.push_back(Join(updaterHint, name));
    }
    const std::string installed = Ztb_ReadRegistryStringHKLM(
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\HmUpdater_is1", "InstallLocation");
    // The install location has the name appended with no separator added.
    if (!installed.empty())
        candidates.push_back(installed + name);
    if (!programFolder.empty())
        candidates.push_back(Join(programFolder, name));
    for (const std::string& candidate : candidates) {
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return std::string();
}

bool ZT_ReadUpdateInfo(const std::string& folder, std::string& webPage, std::string& version,
                       std::string& versionFileAddress)
{
    const std::string file = ZT_FindUpdateInfoFile(folder);
    if (file.empty())
        return false;
    return ZT_ReadUpdateInfoFile(file, webPage, version, versionFileAddress);
}

std::string ZT_FindUpdateInfoFile(const std::string& folder)
{
    const QDir dir(Local(folder.empty() ? std::string(".") : folder));
    // The suffix is compared here: a name filter would compile a regular expression, and
    // load the regular-expression engine, in every run that checks at start-up.
    const QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    // The list is sorted by name, so the first matching name in that order wins. QDir::System also
    // lists special files, which stat filters out next.
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".hmupdate"), Qt::CaseInsensitive))
            continue;
        const std::string path = Join(folder, QFile::encodeName(name).toStdString());
        struct stat st {};
        // A fifo or device of that name would block the read: regular files only.
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
    }
    return std::string();
}

bool ZT_ReadUpdateInfoFile(const std::string& file, std::string& webPage, std::string& version,
                           std::string& versionFileAddress)
{
    std::vector<std::string> values;
    std::vector<bool> found;
    // The tag order fixes the indexes: 0 WebPage, 1 VersionFileRemote, 2 Version. found[0] tells
    // whether a WebPage was seen.
    const bool read = ZtHmuReadTags(file, {"WebPage", "VersionFileRemote", "Version"}, true, values, found);
    webPage = values[0];
    versionFileAddress = values[1];
    version = values[2];
    return read && found[0];
}

bool ZT_WriteUpdaterRedirectFile(const std::string& name, const std::string& contents)
{
    std::string folder = "%COMMONAPPDATA%/Hollowmere/HmUpdater/";
    ZT_LaunchFileReplaceEnvVars(folder);
    folder += "RedirectFiles/";
    std::string text = contents;
    // Only one trailing separator is removed from the contents, as in ZT_NormaliseUpdateFolder.
    ZT_RemoveTrailingSlash(text);
    const std::string path = folder + name + ".hmupdateredirect";
    // The folder is created before the write, so ZtReplaceFile can put its temporary file there.
    if (!ZT_ForceDirectories(folder))
        return false;
    // Written whole to a temporary file and renamed over the old one; the old file stays
    // when any write fails.
    return ZtReplaceFile(path, text);
}
