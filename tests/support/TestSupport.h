#pragma once
// Helpers shared by the test programs: a fixed clock and scratch folders.

#include "Ztutils_commandparse.h"

#include <string>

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

// The build tree's folder for files a person may want to look at after a run.
std::string TestOutputDir();

}  // namespace kestrune_test
