#pragma once
// Path variables, special folders, file operations, folder creation and the data-folder
// rule. None of these keeps state or throws; failure is false or the empty text.

#include "Ztutils_win_mini.h"
#include "Ztutils_winvsbcb.h"

#include <functional>
#include <string>

// ---- special folders and path variables ---------------------------------------------
// Special folders keep their historic numbers so configured texts and callers stay the same.
enum ZtSpecialFolder : int {
    ZT_FOLDER_DOCUMENTS = 5,
    ZT_FOLDER_FAVORITES = 6,
    ZT_FOLDER_STARTMENU = 11,
    ZT_FOLDER_DRIVES = 17,
    ZT_FOLDER_APPDATA = 26,
    ZT_FOLDER_COMMONAPPDATA = 35,
    ZT_FOLDER_SYSTEM = 37,
    ZT_FOLDER_PROGRAMFILES = 38,
    ZT_FOLDER_PICTURES = 39,
    ZT_FOLDER_PROFILE = 40,
    ZT_FOLDER_PROGRAMFILESX86 = 42,
};

// The folder's path without a trailing "/", or defaultValue when there is none here.
// Environment values are read at each call.
std::string ZT_GetSpecialFolderPath(int csidl, const std::string& defaultValue);
// Environment value of name ("%NAME%" is accepted and its percent signs dropped), or
// defaultValue when the variable is not set.
std::string ZT_GetEnvVarOrDefault(const std::string& name, const std::string& defaultValue);
// Replaces every occurrence of token ("%NAME%") by the environment value of NAME ("" when
// unset). False when the token does not occur or is shorter than 3 characters.
bool ZT_ReplaceEnvVarToken(std::string& text, const char* token);
// Replaces every occurrence of token by the special folder's path, else the fallback
// folder's (fallbackCsidl -1 for none), even when that is empty. False when absent.
bool ZT_ReplaceSpecialFolderToken(std::string& text, const char* token, int csidl, int fallbackCsidl);
// "%APPDIR%", "%APPDRIVE%", "%COMPUTERNAME%" and "%ENV:name%", always at the first pair
// of percent signs, at most 26 replacements; a token without a value ends the scan.
bool ZT_LaunchFileReplace_Specials(std::string& text);
// Replaces the library's path variables (environment, special folders, then the specials
// above) in place; true when any was replaced. Names are case-sensitive.
bool ZT_LaunchFileReplaceEnvVars(std::string& text);
// A text without "%" comes back unchanged; else environment variables (names matched
// ignoring case, unknown ones left as they are) and then ZT_LaunchFileReplaceEnvVars.
std::string ZT_ExpandPathVariables(const char* text);
inline std::string ZT_ExpandPathVariables(const std::string& text)
{
    return ZT_ExpandPathVariables(text.c_str());
}

// ---- files and folders ------------------------------------------------------------------
// False for a "\\server" text; else whether the path names a folder.
bool ZT_FolderExists(const char* path);
inline bool ZT_FolderExists(const std::string& path)
{
    return ZT_FolderExists(path.c_str());
}
// Copies the file, replacing an existing target.
bool ZT_CopyFile(const std::string& existing, const std::string& newName);
// Deletes the file (not a folder).
bool ZT_DeleteFile(const std::string& path);
// Moves or renames the file; never replaces an existing target (that is a failure).
bool ZT_MoveFile(const std::string& existing, const std::string& newName);
// Creates every missing level of a "/"-separated folder path. Network paths ("\\server")
// and drive forms ("D:\x") are refused. Levels made before a failure remain.
bool ZT_ForceDirectories(const std::string& path);
// Whether a file can be created in the folder: creates and deletes
// "testing_configdir_writability.dat" there, never touching a file it did not create.
bool ZT_IsFolderWritable(const std::string& folder);
// Always true on Linux.
bool ZT_OSIsVistaOrLater();
// Per-user shadow copies do not exist on Linux: does nothing and gives false.
bool ZT_DeleteVirtualStoreShadow(const std::string& path);
// Reads a whole text file: every line ends with "\n" in the result, a "\r" before a line
// feed is dropped. False when the file cannot be opened.
bool ZT_LoadTextFile(std::string& text, const std::string& fileName);

// ---- the data folder -------------------------------------------------------------------
// The test a candidate data folder must pass to be taken (the folder has its trailing "/").
using ZtFolderCheck = std::function<bool(const std::string& folder)>;
// Chooses the data folder from ConfigDir.ini (else ConfigDir_Default.ini) in baseFolder
// (empty: the program folder), keys "PORTABLE" and "CONFIGDIR". folder always ends with
// "/". True when the chosen folder passed the writability test: check when given (a
// caller that must claim the folder before anything is written in it), else
// ZT_IsFolderWritable.
bool ZT_GetConfigDirectory(std::string baseFolder, std::string& folder, bool create, const std::string& programName,
                           const std::string& subPath, bool& portable, const ZtFolderCheck& check = {});
// The value of the first line whose key equals key exactly; false when there is none or
// the file cannot be read.
bool ZT_ReadConfigDirValue(const std::string& file, const std::string& key, std::string& value);
// Copies sourceFolder/fileName (empty sourceFolder: the program folder) into configFolder
// when the source exists, the target does not, and the two folders differ as texts.
bool ZT_EnsureFileInConfigDirectory(std::string sourceFolder, const std::string& fileName, std::string configFolder,
                                    bool create);
// Makes configFolder/subfolder; when newly made and sourceFolder/subfolder exists, copies
// its contents in.
bool ZT_EnsureSubfolderInConfigDirectory(const std::string& subfolder, const std::string& configFolder,
                                         const std::string& sourceFolder);
// Copies files and sub-folders the target lacks; never overwrites. Always true.
bool ZT_CopyFolderContents(const std::string& sourceFolder, const std::string& targetFolder);
