#include "Ztutils.h"

#include "Ztutils_filewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
    const int in = ::open(source, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    off_t length = st.st_size;
    if (maxBytes > 0 && maxBytes < length)
        length = maxBytes;
    struct stat before {};
    const bool existed = ::stat(target, &before) == 0;
    const int out = ::open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    const off_t start = ::lseek(out, 0, SEEK_END);
    bool ok = start >= 0;
    char chunk[65536];
    for (off_t remaining = length; ok && remaining > 0;) {
        const size_t want =
            remaining < static_cast<off_t>(sizeof chunk) ? static_cast<size_t>(remaining) : sizeof chunk;
        const ssize_t got = ::read(in, chunk, want);
        if (got < 0 && errno == EINTR)
            continue;
        // A source that shrank under the copy fails too: every byte to copy must arrive.
        ok = got > 0 && ZtWriteAll(out, chunk, static_cast<size_t>(got));
        remaining -= got > 0 ? got : 0;
    }
    // On disk before the caller lets go of the source.
    ok = ok && ::fsync(out) == 0;
    if (!ok && start >= 0) {
        // All or nothing: what did get appended is taken back.
        while (::ftruncate(out, start) != 0 && errno == EINTR) {
        }
    }
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok && !existed)
        ::unlink(target);
    return ok;
}
