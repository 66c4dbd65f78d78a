// Feeds arbitrary bytes to the configuration-directory file reader: it must never crash,
// hang or write the file.

#include "Ztutils_win.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One scratch file for the whole run, removed when the process ends.
struct ScratchFile {
    ScratchFile()
    {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/kestrune-fuzz-configdir-XXXXXX";
        const int fd = mkstemp(path.data());
        if (fd < 0)
            std::abort();
        close(fd);
    }
    ~ScratchFile() { unlink(path.c_str()); }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFile scratch;
    const std::string& file = scratch.path;
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    std::string value;
    for (const char* key : {"PORTABLE", "CONFIGDIR", ""})
        ZT_ReadConfigDirValue(file, key, value);
    return 0;
}
