// Path variables: %NAME% tokens in configured paths for environment values, special
// folders, the program folder and the computer's name. Every value is read at call time.

#include "Ztutils_mini.h"
#include "Ztutils_win.h"

#include <QStandardPaths>

#include <unistd.h>
#include <cstdlib>
#include <cstring>

// Declared here so FindEnvIgnoringCase can walk every variable, which getenv alone cannot do.
extern char** environ;

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An XDG base folder: the variable when it holds an absolute path, else HOME + fallback.
std::string XdgFolder(const char* variable, const char* underHome)
{
    const std::string value = Env(variable);
    // A relative or empty value is ignored. For example, with XDG_CONFIG_HOME unset and
    // HOME=/home/u this gives /home/u/.config; with HOME empty it gives "".
    if (!value.empty() && value[0] == '/')
        return value;
    const std::string home = Env("HOME");
    return home.empty() ? std::string() : home + underHome;
}

std::string QtLocation(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location).toStdString();
}

bool EqualIgnoringCase(const char* a, size_t length, const std::string& b)
{
    return length == b.size() && ZT_ToLower(std::string(a, length)) == ZT_ToLower(b);
}

// An environment variable looked up the way a case-insensitive environment would: an exact
// name first, then any name that differs only in case.
bool FindEnvIgnoringCase(const std::string& name, std::string& value)
{
    // An entry's name ends at its first '=', so a name holding '=' can never match, and an empty
    // name would match an entry such as "=x".
    if (name.empty() || name.find('=') != std::string::npos || !environ)
        return false;
    // Exact names are tried over the whole environment before any case-insensitive match, so
    // "Path" finds Path even when PATH comes earlier in environ.
    for (int pass = 0; pass < 2; ++pass) {
        for (char** entry = environ; *entry; ++entry) {
            const char* equals = std::strchr(*entry, '=');
            if (!equals)
                continue;
            const size_t length = static_cast<size_t>(equals - *entry);
            // Compares the whole name with exactly the first length characters of the entry, so
            // "HOME" does not match "HOMEDIR=...".
            const bool match = pass == 0 ? name.compare(0, std::string::npos, *entry, length) == 0
                                         : EqualIgnoringCase(*entry, length, name);
            if (match) {
                value = equals + 1;
                return true;
            }
        }
    }
    return false;
}

// %NAME% of defined variables replaced by their values; every other text stays, and the
// closing percent sign of an unknown name may open the next one.
std::string ExpandEnvironment(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        // Traced with "%A%B%" where A is undefined: "%A" is copied and i stops on the second '%',
        // which then opens "%B%". A lone '%' as in "50%" has no close, so the rest is copied as
        // is.
        const size_t close = text.find('%', i + 1);
        if (close == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        std::string value;
        if (FindEnvIgnoringCase(text.substr(i + 1, close - i - 1), value)) {
            out += value;
            i = close + 1;
        } else {
            out.append(text, i, close - i);
            i = close;
        }
    }
    return out;
}

std::string HostName()
{
    char name[256] = {};
    // The buffer starts zero-filled and one byte is held back, so the name stays terminated even
    // when gethostname truncates it.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// The value of one token met by ZT_LaunchFileReplace_Specials; "" when it has none.
std::string SpecialTokenValue(const std::string& token)
{
    if (token == "%APPDIR%") {
        std::string folder = ZT_GetAppDirectory(nullptr);
        if (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    if (token == "%APPDRIVE%") {
        const std::string folder = ZT_GetAppDirectory(nullptr);
        // Gives the first three characters, such as "C:/", only when the second is ':'; any other
        // folder gives "", which stops ZT_LaunchFileReplace_Specials at this token.
        return folder.size() >= 4 && folder[1] == ':' ? folder.substr(0, 3) : std::string();
    }
    if (token == "%COMPUTERNAME%") {
        const std::string host = HostName();
        // The COMPUTERNAME variable wins (ZT_GetEnvVarOrDefault strips the percent signs), then
        // the host name, and then the token itself, so the text is at least left unchanged.
        return ZT_GetEnvVarOrDefault(token, host.empty() ? token : host);
    }
    if (token.rfind("%ENV:", 0) == 0) {
        // Traced with "%ENV:HOME%": skipping the five-character prefix and the closing '%' leaves
        // "HOME". An undefined variable falls back to its own name.
        const std::string name = token.substr(5, token.size() - 6);
        return ZT_GetEnvVarOrDefault(name, name);
    }
    return {};
}

}  // namespace

// Documents, pictures and start menu come from Qt, app data from XDG folders, and the rest are
// fixed folders. An id with no case here, or a folder that comes out empty, gives defaultValue.
std::string ZT_GetSpecialFolderPath(int csidl, const std::string& defaultValue)
{
    std::string path;
    switch (csidl) {
    case ZT_FOLDER_DOCUMENTS:
        path = QtLocation(QStandardPaths::DocumentsLocation);
        break;
    case ZT_FOLDER_PICTURES:
        path = QtLocation(QStandardPaths::PicturesLocation);
        break;
    case ZT_FOLDER_STARTMENU:
        path = QtLocation(QStandardPaths::ApplicationsLocation);
        break;
    case ZT_FOLDER_APPDATA:
        path = XdgFolder("XDG_CONFIG_HOME", "/.config");
        break;
    case ZT_FOLDER_COMMONAPPDATA:
        path = XdgFolder("XDG_DATA_HOME", "/.local/share");
        break;
    case ZT_FOLDER_PROFILE:
        path = Env("HOME");
        break;
    case ZT_FOLDER_SYSTEM:
        path = "/usr/bin";
        break;
    case ZT_FOLDER_PROGRAMFILES:
    case ZT_FOLDER_PROGRAMFILESX86:
        path = "/opt";
        break;
    default:
        break;
    }
    // Trailing separators are removed so that a token such as %APPDATA%/x never produces a double
    // slash.
    ZT_RemoveTrailingSlash(path);
    return path.empty() ? defaultValue : path;
}

std::string ZT_GetEnvVarOrDefault(const std::string& name, const std::string& defaultValue)
{
    std::string bare = name;
    // "%X%" is looked up as X. Texts of two characters or fewer, such as "%%", are looked up
    // unchanged.
    if (bare.size() > 2 && bare.front() == '%' && bare.back() == '%')
        bare = bare.substr(1, bare.size() - 2);
    const char* value = bare.empty() ? nullptr : std::getenv(bare.c_str());
    return value ? value : defaultValue;
}

bool ZT_ReplaceEnvVarToken(std::string& text, const char* token)
{
    if (!token || text.find(token) == std::string::npos)
        return false;
    const std::string tokenText = token;
    // Fewer than three characters leave no name between the percent signs.
    if (tokenText.size() < 3 || tokenText.size() > 2023)
        return false;
    // An undefined variable replaces the token with "", rather than leaving the token in the text.
    const std::string value = Env(tokenText.substr(1, tokenText.size() - 2).c_str());
    ZT_ReplaceAll(text, tokenText, value);
    return true;
}

bool ZT_ReplaceSpecialFolderToken(std::string& text, const char* token, int csidl, int fallbackCsidl)
{
    if (!token || !token[0] || text.find(token) == std::string::npos)
        return false;
    std::string value = ZT_GetSpecialFolderPath(csidl, std::string());
    // A fallback of -1 means no fallback. If both folders come out empty, the token is still
    // replaced by "" and counted as replaced.
    if (value.empty() && fallbackCsidl != -1)
        value = ZT_GetSpecialFolderPath(fallbackCsidl, std::string());
    ZT_ReplaceAll(text, token, value);
    return true;
}

bool ZT_LaunchFileReplace_Specials(std::string& text)
{
    if (text.find('%') == std::string::npos)
        return false;
    int count = 0;
    for (;;) {
        // Each pass takes the first '%' pair in the text, because the text before it has already
        // been rewritten. A token with no value stops the loop, since it would be met again at the
        // same place. The limit of 26 bounds values that themselves hold tokens.
        const size_t open = text.find('%');
        const size_t close = open == std::string::npos ? open : text.find('%', open + 1);
        if (close == std::string::npos)
            break;
        const std::string token = text.substr(open, close - open + 1);
        const std::string value = SpecialTokenValue(token);
        if (value.empty())
            break;
        text = text.substr(0, open) + value + text.substr(close + 1);
        if (++count == 26)
            break;
    }
    return count > 0;
}

bool ZT_LaunchFileReplaceEnvVars(std::string& text)
{
    if (text.find('%') == std::string::npos)
        return false;
    bool replaced = false;
    // Order matters: environment tokens go first, then the folder table, and the specials last,
    // which only see the percent pairs the earlier steps left.
    replaced |= ZT_ReplaceEnvVarToken(text, "%SystemRoot%");
    replaced |= ZT_ReplaceEnvVarToken(text, "%WinDir%");
    struct FolderToken {
        const char* token;
        int csidl;
        int fallback;
    };
    // text.find is case-sensitive, so every spelling to accept needs its own entry, as
    // %MyDocuments% and %MYDOCUMENTS% have.
    static const FolderToken folders[] = {
        {"%SystemDirectory%", ZT_FOLDER_SYSTEM, -1},
        {"%MyDocuments%", ZT_FOLDER_DOCUMENTS, -1},
        {"%MyPictures%", ZT_FOLDER_PICTURES, -1},
        {"%ProgramFiles%", ZT_FOLDER_PROGRAMFILES, -1},
        {"%ProgramFilesX86%", ZT_FOLDER_PROGRAMFILESX86, -1},
        {"%StartMenu%", ZT_FOLDER_STARTMENU, -1},
        {"%Favorites%", ZT_FOLDER_FAVORITES, -1},
        {"%MYDOCUMENTS%", ZT_FOLDER_DOCUMENTS, -1},
        {"%MYPICTURES%", ZT_FOLDER_PICTURES, -1},
        {"%APPDATA%", ZT_FOLDER_APPDATA, ZT_FOLDER_DOCUMENTS},
        {"%PROFILE%", ZT_FOLDER_PROFILE, ZT_FOLDER_DOCUMENTS},
        {"%COMMONAPPDATA%", ZT_FOLDER_COMMONAPPDATA, ZT_FOLDER_DOCUMENTS},
        {"%Drives%", ZT_FOLDER_DRIVES, -1},
    };
    for (const FolderToken& folder : folders)
        replaced |= ZT_ReplaceSpecialFolderToken(text, folder.token, folder.csidl, folder.fallback);
    replaced |= ZT_LaunchFileReplace_Specials(text);
    return replaced;
}

std::string ZT_ExpandPathVariables(const char* text)
{
    if (!text)
        return {};
    std::string expanded = text;
    if (expanded.find('%') == std::string::npos)
        return expanded;
    // Defined environment variables are expanded first and case-insensitively. A variable such as
    // APPDATA therefore takes precedence over the folder table, which only gets the tokens left
    // over.
    expanded = ExpandEnvironment(expanded);
    ZT_LaunchFileReplaceEnvVars(expanded);
    return expanded;
}
