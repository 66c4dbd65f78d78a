// A file system that keeps no permissions and has no files without a name (FAT or exFAT
// through FUSE, many network file systems), as the real program meets it: preloaded into it
// (LD_PRELOAD) by end-to-end tests. A folder opened for a file without a name (O_TMPFILE) is
// refused with EOPNOTSUPP, and every fchmod fails with ENOSYS. Each file made with ".tmp-" in
// its name is recorded in the file that KESTRUNE_TEST_CREATED names, one line each: the
// permissions it was made with (octal), a space and its path.
//
// Plain C calls only, no sanitizer: it sits before everything else in the program.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

OpenAt Next(const char* name)
{
    return reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, name));
}

void Record(OpenAt openat, const char* path, mode_t mode)
{
    const char* record = std::getenv("KESTRUNE_TEST_CREATED");
    if (!record || !*record || !std::strstr(path, ".tmp-"))
        return;
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "%04o %s\n", static_cast<unsigned>(mode & 07777), path);
    const int fd = openat(AT_FDCWD, record, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (length > 0 && static_cast<size_t>(length) < sizeof line) {
        // A line that cannot be written is missing from the record: the test counts them.
        const ssize_t written = ::write(fd, line, static_cast<size_t>(length));
        static_cast<void>(written);
    }
    ::close(fd);
}

int Open(OpenAt real, int folder, const char* path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = real(folder, path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT))
        Record(real, path, mode);
    return fd;
}

mode_t ModeArgument(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    // Files are 64-bit here: openat64 is another name of the same call.
    static const OpenAt real = Next("openat");
    return Open(real, folder, path, flags, mode);
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return openat(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));

int fchmod(int, mode_t)
{
    errno = ENOSYS;
    return -1;
}

}  // extern "C"
