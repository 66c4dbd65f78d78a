#pragma once
// The cases in which the data-folder rule falls back to the documents default: the program
// folder of a portable copy read-only, or ConfigDir.ini naming a folder that cannot be
// written or made; each with the documents default already there and still missing.
//
// ReadOnlyFolder: a folder that cannot be written for the lifetime of the object, as a program folder on a
// read-only medium: its write permissions taken away, or, for the superuser whom permissions
// do not bind, a read-only bind mount of the folder over itself. Error() says why neither
// could be had (a superuser without the right to mount); the test then skips.

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace kestrune_test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder) : folder_(folder)
    {
        if (::geteuid() != 0) {
            if (::chmod(folder_.c_str(), 0555) != 0)
                error_ = std::strerror(errno);
            return;
        }
        if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            error_ = std::string("no bind mount: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            error_ = std::string("no read-only remount: ") + std::strerror(errno);
    }
    ~ReadOnlyFolder()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
        else
            ::chmod(folder_.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    const std::string& Error() const { return error_; }

private:
    std::string folder_;
    std::string error_;
    bool mounted_ = false;
};

struct FallbackCase {
    std::string name;
    std::string configDir;       // ConfigDir.ini beside the program
    bool readOnlyProgramFolder;  // made so with ReadOnlyFolder
    bool documentsPresent;       // the documents default exists before the start
};

inline std::vector<FallbackCase> FallbackCases()
{
    const struct {
        const char* name;
        const char* configDir;
        bool readOnly;
    } ways[] = {
        {"a read-only portable folder", "PORTABLE\n", true},
        {"a configured folder that cannot be written", "CONFIGDIR=/proc\n", false},
        {"a configured folder that cannot be made", "CONFIGDIR=/proc/kestrune/data\n", false},
    };
    std::vector<FallbackCase> cases;
    for (const auto& way : ways)
        for (const bool present : {false, true})
            cases.push_back({std::string(way.name) + (present ? ", documents folder present" : ", no documents folder"),
                             way.configDir, way.readOnly, present});
    return cases;
}

}  // namespace kestrune_test
