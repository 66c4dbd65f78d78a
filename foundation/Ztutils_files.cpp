#include "Ztutils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

bool ZT_ShouldSkipFileCheck(const char* path)
{
    return path && path[0] != '\0' && path[0] != '/';
}

bool ZT_FileExists(const char* path)
{
    if (!path || path[0] == '\0')
        return false;
    if (ZT_ShouldSkipFileCheck(path))
        return true;
    struct stat st {};
    return stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool ZT_UnlinkFile(const char* path)
{
    return path && unlink(path) == 0;
}

bool ZT_AppendFileToFile(const char* source, const char* target, int maxBytes)
{
    if (!source || !target)
        return false;
    // Only a regular file is a source; a folder, a pipe or a device fails here, before
    // the target is created. Opened without blocking so a pipe cannot stall the check.
    const int fd = ::open(source, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    FILE* in = ::fdopen(fd, "rb");
    if (!in) {
        ::close(fd);
        return false;
    }
    long length = -1;
    if (std::fseek(in, 0, SEEK_END) == 0)
        length = std::ftell(in);
    if (length < 0 || std::fseek(in, 0, SEEK_SET) != 0) {
        std::fclose(in);
        return false;
    }
    if (maxBytes > 0 && maxBytes < length)
        length = maxBytes;
    FILE* out = std::fopen(target, "a+b");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char chunk[2054];
    long remaining = length;
    while (remaining > 0) {
        const size_t want = remaining < static_cast<long>(sizeof chunk) ? static_cast<size_t>(remaining) : sizeof chunk;
        const size_t got = std::fread(chunk, 1, want, in);
        if (got == 0 || std::fwrite(chunk, 1, got, out) != got)
            break;
        remaining -= static_cast<long>(got);
    }
    const bool closed = std::fclose(out) == 0;
    std::fclose(in);
    return remaining == 0 && closed;
}
