#include "Hnodes_xml_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace hnodes_xml {

namespace {

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// Creates `path` afresh (an old file or link of that name is removed first, never
// written through) with `mode`, writes the bytes produced by `fill` and flushes them to
// disk. A partly written file is removed again.
template <typename Fill>
bool WriteNewFile(const std::string& path, mode_t mode, Fill fill)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        return false;
    bool ok = fill(fd) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

bool CopyInto(int to, const std::string& source)
{
    const int from = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (from < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(from, &st) == 0 && S_ISREG(st.st_mode);
    char buf[65536];
    while (ok) {
        const ssize_t got = ::read(from, buf, sizeof buf);
        if (got == 0)
            break;
        if (got < 0) {
            ok = errno == EINTR;
            continue;
        }
        ok = WriteAll(to, buf, static_cast<size_t>(got));
    }
    ::close(from);
    return ok;
}

// Makes `backup` hold what `path` holds now. A second name for the same file is enough,
// since the save then renames a new file over `path` and never writes into the old
// one; that takes no copying and nothing more to flush however large the file is.
// Where the file system has no such names, the bytes are copied and flushed.
void KeepBackup(const std::string& path, const std::string& backup, mode_t mode)
{
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
        return;
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    WriteNewFile(backup, mode, [&](int fd) { return CopyInto(fd, path); });
}

// Makes a finished rename survive a crash.
void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return false;
    struct stat old {};
    const bool hadFile = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // The new file keeps the permissions of the one it replaces.
    const mode_t mode = hadFile ? (old.st_mode & 07777) : 0666;
    const std::string temp = path + ".tmp";
    const bool written = WriteNewFile(temp, mode, [&](int fd) {
        return (!hadFile || ::fchmod(fd, mode) == 0) && WriteAll(fd, bytes.data(), bytes.size());
    });
    if (!written)
        return false;
    if (hadFile)
        KeepBackup(path, path + ".bak", mode);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return false;
    SyncFolderOf(path);
    return true;
}

}  // namespace hnodes_xml
