/*
 * Stands in for one machine-wide registry read. It searches the XDG configuration folders for the
 * update utility's configuration file and reads the requested value from the first such file
 * found.
 */
#include "Ztutils.h"
#include "Ztutils_win.h"

#include <cstdlib>

std::string Ztb_ReadRegistryStringHKLM(const std::string& key, const std::string& valueName)
{
    if (key != "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\HmUpdater_is1" ||
        valueName != "InstallLocation")
        return {};
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string rest = dirs && dirs[0] ? dirs : "/etc/xdg";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        // The colon-separated list is walked left to right. With "/a::b:/c" the folders /a and /c
        // are tried, while the empty and relative entries are skipped.
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        if (folder.empty() || folder[0] != '/')
            continue;
        std::string value;
        const std::string file = folder + "/Hollowmere/HmUpdater.conf";
        if (ZT_FileExists(file)) {
            ZT_ReadConfigDirValue(file, valueName, value);
            return value;
        }
    }
    return {};
}
