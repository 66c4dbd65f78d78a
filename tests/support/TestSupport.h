#pragma once
// Helpers shared by the test programs: a fixed clock, scratch folders, and writes that
// fail as on a full disk.

#include "Ztutils_commandparse.h"
#include "Ztutils_filewrite.h"

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune_test {

// Replaces the program clock for the lifetime of the object; restores the real one after.
class FixedClock {
public:
    explicit FixedClock(TDateTime now);
    ~FixedClock();
    void Set(TDateTime now) { now_ = now; }
    void Advance(double days) { now_ += days; }
    TDateTime Now() const { return now_; }

private:
    TDateTime now_;
};

// A fresh empty folder under the system's temporary folder, removed with its
// contents when the object goes away. Path() ends with "/".
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Writes bytes to a file, replacing it; returns false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes bytes, then makes the file 64 MiB and one byte long with a hole that costs no
// disk: one byte more than a file the program reads.
bool WriteOversizedFile(const std::string& path, const std::string& bytes);

// Every entry below a folder, the folder included, with its change and modification times,
// its size and, for a file, its bytes: equal snapshots mean nothing in it was written,
// created, removed or renamed.
std::map<std::string, std::string> FolderSnapshot(const std::string& folder);

// Points the program's module loader at a folder for the lifetime of the object (an empty
// folder stands for missing modules); the build's modules folder again after.
class ScopedModuleFolder {
public:
    explicit ScopedModuleFolder(const std::string& folder);
    ~ScopedModuleFolder();
    ScopedModuleFolder(const ScopedModuleFolder&) = delete;
    ScopedModuleFolder& operator=(const ScopedModuleFolder&) = delete;
};

// True when this process has a file whose name contains `name` mapped (/proc/self/maps).
bool MapsFile(const std::string& name);

// The build tree's folder for files a person may want to look at after a run.
std::string TestOutputDir();

// The names in a folder (no "." or ".."), sorted; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder);

// Runs body in a child process whose writes past `bytes` in any file fail with EFBIG, as
// on a full disk (SIGXFSZ ignored). The text body returned, or nothing when the child
// did not end normally. The body must not use test assertions.
std::optional<std::string> RunWithFileSizeLimit(long long bytes, const std::function<std::string()>& body);
// Inside such a body: writes go through again.
void LiftFileSizeLimit();
// Runs body in a child process as the user uid with the groups (the first one its own
// group); needs root. The text body returned, or nothing when the child could not become
// that user or did not end normally. The body must not use test assertions.
std::optional<std::string> RunAsUser(uid_t uid, const std::vector<gid_t>& groups,
                                     const std::function<std::string()>& body);

// Makes the checked file writes fail where `fault` says (ZtSetWriteFault) for the
// lifetime of the object.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(ZtWriteFault fault) { ZtSetWriteFault(std::move(fault)); }
    ~ScopedWriteFault() { ZtSetWriteFault({}); }
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

}  // namespace kestrune_test
