#pragma once
// A private folder for the files a fuzz target writes, made once per process.

#include <unistd.h>

#include <cstdlib>
#include <string>

// "/tmp/fuzz-<name>-XXXXXX/", with its trailing "/"; the process ends when it cannot
// be made.
inline std::string FuzzTempFolder(const std::string& name)
{
    std::string pattern = "/tmp/fuzz-" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern + "/";
}
