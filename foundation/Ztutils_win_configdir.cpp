// The data-folder rule: ConfigDir.ini beside the program chooses portable mode or another
// folder; the folder is created when missing and must be writable.

#include "Ztutils.h"
#include "Ztutils_mini.h"
#include "Ztutils_win.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The documents folder + subPath, with its trailing "/". Not created.
std::string DocumentsDefault(const std::string& subPath)
{
    std::string folder = "%MYDOCUMENTS%";
    ZT_LaunchFileReplaceEnvVars(folder);
    ZT_AddTrailingSlash(folder);
    folder += subPath;
    ZT_AddTrailingSlash(folder);
    return folder;
}

// The CONFIGDIR value turned into a folder; "" leaves the default in place.
std::string ResolveConfigDir(const std::string& raw, const std::string& baseFolder, const std::string& programName,
                             const std::string& subPath)
{
    std::string folder = raw;
    if (folder.find('%') != std::string::npos)
        folder = ZT_ExpandPathVariables(folder);
    // "." or a "./" prefix is relative to the program folder, which ends in "/": "./data" gives
    // baseFolder + "data".
    if (folder == ".")
        folder = baseFolder;
    else if (folder.size() >= 2 && folder.compare(0, 2, "./") == 0)
        folder = baseFolder + folder.substr(2);
    ZT_ReplaceAll(folder, "%EXEDIR%", baseFolder);
    ZT_ReplaceAll(folder, "%APPDIR%", baseFolder);
    // An expansion that came out empty returns "", which the caller takes as keeping the default.
    if (folder.empty())
        return folder;
    ZT_AddTrailingSlash(folder);
    const bool namesProgramFolder =
        raw.find("%EXEDIR%") != std::string::npos || raw.find("%APPDIR%") != std::string::npos;
    // A value ending in a path variable other than the program folder gets subPath appended unless
    // it already mentions programName: "%APPDATA%" becomes the expanded folder + subPath + "/".
    if (!raw.empty() && raw.back() == '%' && !namesProgramFolder && !programName.empty() &&
        folder.find(programName) == std::string::npos) {
        folder += subPath;
        ZT_AddTrailingSlash(folder);
    }
    return folder;
}

}  // namespace

bool ZT_ReadConfigDirValue(const std::string& file, const std::string& key, std::string& value)
{
    value.clear();
    // Only a regular file is read: a pipe or device here must not stall start-up.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    FILE* in = nullptr;
    // On success fdopen takes over fd and the fclose below closes it; fd is closed directly only
    // when fdopen is not reached or fails.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(in = fdopen(fd, "rb"))) {
        close(fd);
        return false;
    }
    bool found = false;
    char* buffer = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    while (!found && (length = getline(&buffer, &capacity, in)) >= 0) {
        std::string line(buffer, static_cast<size_t>(length));
        // Trailing spaces and control bytes (up to 32) are dropped, which also removes the '\r' of
        // CRLF lines.
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= 32)
            line.pop_back();
        if (line.size() < 3 || line.compare(0, 2, "//") == 0)
            continue;
        std::string lineKey;
        // ZT_SplitFirstToken leaves the trimmed text after the first unquoted '=' in line; a line
        // without '=' yields the whole line as key and an empty value.
        ZT_SplitFirstToken(line, lineKey, '=');
        if (lineKey == key) {
            value = line;
            // Setting found ends the loop, so the first matching line wins.
            found = true;
        }
    }
    std::free(buffer);
    std::fclose(in);
    return found;
}

bool ZT_GetConfigDirectory(std::string baseFolder, std::string& folder, bool create, const std::string& programName,
                           const std::string& subPath, bool& portable, const ZtFolderCheck& check)
{
    const auto passes = [&check](const std::string& candidate) {
        return check ? check(candidate) : ZT_IsFolderWritable(candidate);
    };
    if (baseFolder.empty())
        baseFolder = ZT_GetAppDirectory(nullptr);
    ZT_AddTrailingSlash(baseFolder);
    portable = false;

    std::string file = baseFolder + "ConfigDir.ini";
    if (!ZT_FileExists(file))
        file = baseFolder + "ConfigDir_Default.ini";

    std::string value;
    // Any other value, including "0" or an empty one, turns portable mode on.
    if (ZT_ReadConfigDirValue(file, "PORTABLE", value) && value != "false" && value != "FALSE")
        portable = true;

    // Non-portable runs default to the documents folder plus subPath; portable runs use the
    // program folder.
    const std::string defaultFolder = !portable && ZT_OSIsVistaOrLater() ? DocumentsDefault(subPath) : baseFolder;
    folder = defaultFolder;

    if (ZT_ReadConfigDirValue(file, "CONFIGDIR", value)) {
        const std::string chosen = ResolveConfigDir(value, baseFolder, programName, subPath);
        if (!chosen.empty())
            folder = chosen;
    }

    if (create && !ZT_FolderExists(folder)) {
        ZT_ForceDirectories(folder);
        // When creation fails, the default is used; the default itself is not created here.
        if (!ZT_FolderExists(folder))
            folder = defaultFolder;
    }
    ZT_AddTrailingSlash(folder);
    if (passes(folder))
        return true;
    // Last resort when the chosen folder fails the check; folder holds the documents default even
    // if that fails too.
    folder = DocumentsDefault(subPath);
    return passes(folder);
}

bool ZT_EnsureFileInConfigDirectory(std::string sourceFolder, const std::string& fileName, std::string configFolder,
                                    bool create)
{
    if (sourceFolder.empty())
        sourceFolder = ZT_GetAppDirectory(nullptr);
    ZT_AddTrailingSlash(sourceFolder);
    const std::string source = sourceFolder + fileName;
    bool result = true;
    ZT_AddTrailingSlash(configFolder);
    if (ZT_FileExists(source) && configFolder != sourceFolder) {
        if (!ZT_FolderExists(configFolder) && create)
            ZT_ForceDirectories(configFolder);
        if (!ZT_FolderExists(configFolder))
            result = false;
        else if (!ZT_FileExists(configFolder + fileName))
            result = ZT_CopyFile(source, configFolder + fileName);
    }
    ZT_DeleteVirtualStoreShadow(source);
    return result;
}

bool ZT_EnsureSubfolderInConfigDirectory(const std::string& subfolder, const std::string& configFolder,
                                         const std::string& sourceFolder)
{
    std::string folder = configFolder;
    ZT_AddTrailingSlash(folder);
    folder += subfolder;
    // An existing subfolder returns at once, so contents are copied only into a subfolder this
    // call made.
    if (ZT_FolderExists(folder))
        return true;
    ZT_ForceDirectories(folder);
    if (!ZT_FolderExists(folder))
        return false;
    if (!sourceFolder.empty()) {
        std::string source = sourceFolder;
        ZT_AddTrailingSlash(source);
        source += subfolder;
        if (ZT_FolderExists(source))
            ZT_CopyFolderContents(source, folder);
    }
    return true;
}

bool ZT_CopyFolderContents(const std::string& sourceFolder, const std::string& targetFolder)
{
    std::string source = sourceFolder;
    std::string target = targetFolder;
    ZT_AddTrailingSlash(source);
    ZT_AddTrailingSlash(target);
    DIR* listing = opendir(source.c_str());
    if (!listing)
        return true;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    // Sorted so the copy order does not depend on the order of directory entries.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        struct stat st {};
        // lstat describes a link itself, so a linked folder is not taken for a folder.
        if (lstat((source + name).c_str(), &st) != 0)
            continue;
        // A linked folder is not followed, so a link back up the tree cannot recurse.
        if (S_ISDIR(st.st_mode))
            ZT_EnsureSubfolderInConfigDirectory(std::string(), target + name, source + name);
        else if (!ZT_FileExists(target + name))
            ZT_CopyFile(source + name, target + name);
    }
    return true;
}
