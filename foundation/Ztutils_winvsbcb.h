#pragma once
// Machine-wide settings reads. Linux has no registry: the one value this system reads
// (the update utility's install location) comes from a read-only configuration file.

#include <string>

// The value valueName of the machine-wide key, or "" when it is not there. Only the update
// utility's uninstall entry is known: its "InstallLocation" is the "InstallLocation=" line
// of Hollowmere/HmUpdater.conf in the first folder of $XDG_CONFIG_DIRS (default /etc/xdg)
// that holds that file. Every other key gives "".
std::string Ztb_ReadRegistryStringHKLM(const std::string& key, const std::string& valueName);
