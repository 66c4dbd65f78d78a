// Checked file writing: the one way the program replaces a file or appends to one.

#include "Ztutils_filewrite.h"

#include "Ztutils_tempnames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

ZtWriteFault& Fault()
{
    static ZtWriteFault fault;
    return fault;
}

// 0 to go on with the step, else the errno it is to fail with.
int Injected(ZtWriteStep step, const std::string& path)
{
    const ZtWriteFault& fault = Fault();
    return fault ? fault(step, path) : 0;
}

bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool FailWith(std::string* error, int code)
{
    return Fail(error, std::strerror(code));
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a new file of a unique name beside base, exclusively (never opening an existing
// file or following a link); its descriptor, or -1 with errno set. Whoever opens the name
// in the moment after keeps reading through what they opened, so the file is its owner's
// alone from the start (narrower where mode is): the caller gives it its permissions.
int CreateUnique(const std::string& base, std::string& name, mode_t mode = 0600)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ZtTemporaryNameFor(base);
        if (const int code = Injected(ZtWriteStep::Create, name)) {
            errno = code;
            return -1;
        }
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Opens the file that takes the new contents, in the target's folder: one without a name
// where the file system has them, so that a crash leaves nothing behind (with mode less
// the umask); else one of a unique name made exclusively, its owner's alone until the
// caller gives it its permissions. `name` is empty while the file has none.
int OpenTemporary(const std::string& target, mode_t mode, std::string& name)
{
    name.clear();
    // The name is given later through the descriptor's entry in /proc.
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    if (procFds) {
        const std::string folder = FolderOf(target);
        int code = Injected(ZtWriteStep::Create, folder + "/");
        int fd = -1;
        if (code == 0) {
            fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            code = fd < 0 ? errno : 0;
        }
        if (fd >= 0)
            return fd;
        if (code != EOPNOTSUPP && code != EISDIR && code != EINVAL) {
            errno = code;
            return -1;
        }
    }
    return CreateUnique(target, name, mode);
}

// Gives a file opened without a name a unique name beside target, to be renamed over it.
// 0, or the errno of the failure.
int NameTemporary(int fd, const std::string& target, std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ZtTemporaryNameFor(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int code = errno;
    name.clear();
    return code;
}

bool WriteAllTo(int fd, const char* data, size_t size, const std::string& path)
{
    while (size > 0) {
        if (const int code = Injected(ZtWriteStep::Write, path)) {
            errno = code;
            return false;
        }
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (done == 0) {
            errno = EIO;
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// 0, or the errno of a failed fsync.
int SyncChecked(int fd, const std::string& path)
{
    if (const int code = Injected(ZtWriteStep::Sync, path))
        return code;
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Closes fd whatever happens; 0, or the errno of a failed close (a write the system had
// put off can fail only here).
int CloseChecked(int fd, const std::string& path)
{
    const int injected = Injected(ZtWriteStep::Close, path);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return injected ? injected : closed;
}

// The process's umask, read without changing it (umask(2) can only set it, and another
// thread may be creating a file meanwhile).
mode_t CurrentUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(value & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Makes a finished rename survive a crash. A folder that cannot be synced leaves nothing
// to undo: the rename has happened.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

class FileSink final : public ZtWriteSink {
public:
    FileSink(int fd, const std::string& path) : fd_(fd), path_(path) {}

    bool Write(std::string_view bytes) override
    {
        if (code_)
            return false;
        if (buffer_.size() + bytes.size() > kPiece && !Drain())
            return false;
        if (bytes.size() >= kPiece)
            return Put(bytes.data(), bytes.size());
        buffer_.append(bytes);
        return true;
    }
    // Writes what is gathered; 0, or the errno of the first failed write.
    int Finish()
    {
        Drain();
        return code_;
    }

private:
    static constexpr size_t kPiece = 65536;

    bool Drain()
    {
        const bool ok = code_ == 0 && Put(buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok;
    }
    bool Put(const char* data, size_t size)
    {
        if (!WriteAllTo(fd_, data, size, path_))
            code_ = errno ? errno : EIO;
        return code_ == 0;
    }

    int fd_;
    const std::string& path_;
    int code_ = 0;
    std::string buffer_;
};

// The file that saving to path replaces: path itself, or the final target of the link at
// path. `exists` tells whether there is a file to replace; `info` is its status.
bool ResolveTarget(const std::string& path, std::string& target, struct stat& info, bool& exists, std::string* error)
{
    target = path;
    exists = false;
    if (::lstat(path.c_str(), &info) != 0) {
        // A new file. A folder that is missing fails when the temporary file is made.
        if (errno == ENOENT)
            return true;
        return FailWith(error, errno);
    }
    if (S_ISLNK(info.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) {
            const int code = errno;
            if (code == ELOOP)
                return Fail(error, "it is a symbolic link that loops");
            if (code == ENOENT)
                return Fail(error, "it is a symbolic link to a file that does not exist");
            return FailWith(error, code);
        }
        target = real;
        std::free(real);
        if (::stat(target.c_str(), &info) != 0)
            return FailWith(error, errno);
    }
    if (S_ISDIR(info.st_mode))
        return Fail(error, "it is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        return Fail(error, "it is not a regular file");
    exists = true;
    return true;
}

// A new name beside `copy` (in `temp`) that holds what the regular file `source` holds
// now: a second name of the same file where the file system allows one, else a synced copy
// that keeps what the source has besides its bytes. False with the reason in *error and
// nothing left behind.
bool PrepareCopy(const std::string& source, const std::string& copy, std::string& temp, std::string* error)
{
    if (const int code = Injected(ZtWriteStep::Backup, copy))
        return FailWith(error, code);
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0)
        return FailWith(error, errno);
    if (!S_ISREG(info.st_mode))
        return Fail(error, "it is not a regular file");

    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = ZtTemporaryNameFor(copy);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    // No second name here (another file system, one without them, or a file of another
    // owner that the system protects from links): a copy.
    const int from = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (from < 0)
        return FailWith(error, errno);
    const int to = CreateUnique(copy, temp);
    int code = to < 0 ? errno : 0;
    if (code == 0)
        code = ZtTakeOwnerAndAttributes(to, source, info);
    if (code == 0 && !ZtCopyAll(from, to))
        code = errno;
    if (code == 0)
        code = SyncChecked(to, temp);
    if (to >= 0) {
        const int closed = CloseChecked(to, temp);
        if (code == 0)
            code = closed;
        if (code != 0)
            ::unlink(temp.c_str());
    }
    ::close(from);
    return code == 0 || FailWith(error, code);
}

// Renames a name made by PrepareCopy over `copy`; on failure the name is removed.
bool PlaceCopy(const std::string& temp, const std::string& copy, std::string* error)
{
    if (::rename(temp.c_str(), copy.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return FailWith(error, code);
    }
    // Where `copy` already was a name of the same file (another copy of the program kept
    // it a moment ago), rename leaves both names: the second one goes.
    ::unlink(temp.c_str());
    return true;
}

}  // namespace

bool ZtWriteAll(int fd, const char* data, std::size_t size)
{
    return WriteAllTo(fd, data, size, std::string());
}

bool ZtCopyAll(int from, ZtWriteSink& to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!to.Write(std::string_view(buffer, static_cast<size_t>(got))))
            return false;
    }
}

bool ZtCopyAll(int from, int to)
{
    const std::string none;
    FileSink sink(to, none);
    const bool read = ZtCopyAll(from, sink);
    const int readCode = errno;
    int code = sink.Finish();
    if (code == 0 && !read)
        code = readCode != 0 ? readCode : EIO;
    errno = code;
    return code == 0;
}

bool ZtAppendWhole(int fd, std::string_view bytes)
{
    const off_t before = ::lseek(fd, 0, SEEK_END);
    if (before < 0)
        return false;
    if (ZtWriteAll(fd, bytes.data(), bytes.size()))
        return true;
    const int code = errno;
    // Takes back the part that did get written, so no piece of it is left behind.
    while (::ftruncate(fd, before) != 0 && errno == EINTR) {
    }
    ::lseek(fd, before, SEEK_SET);
    errno = code;
    return false;
}

bool ZtReplaceFileWith(const std::string& path, const std::function<bool(ZtWriteSink&)>& fill, std::string* error,
                       const ZtReplaceOptions& options)
{
    if (path.empty())
        return Fail(error, "no file name was given");
    std::string target;
    struct stat old {};
    bool exists = false;
    if (!ResolveTarget(path, target, old, exists, error))
        return false;

    std::string temp;
    const mode_t newMode = static_cast<mode_t>(options.newFileMode & 07777);
    const int fd = OpenTemporary(target, newMode, temp);
    if (fd < 0)
        return FailWith(error, errno);
    // What the replaced file has besides its bytes; a new file has what any new file gets,
    // which a temporary made with a name gets only now.
    int code = exists         ? ZtTakeOwnerAndAttributes(fd, target, old)
               : temp.empty() ? 0
                              : ZtSetFileMode(fd, newMode & ~CurrentUmask());
    bool produced = true;
    if (code == 0) {
        FileSink sink(fd, temp);
        produced = fill(sink);
        code = sink.Finish();
    }
    if (code == 0 && produced)
        code = SyncChecked(fd, temp);
    if (code == 0 && produced && temp.empty())
        code = NameTemporary(fd, target, temp);
    const int closed = CloseChecked(fd, temp);
    if (code == 0)
        code = closed;
    if (code != 0 || !produced) {
        if (!temp.empty())
            ::unlink(temp.c_str());
        return code != 0 ? FailWith(error, code) : Fail(error, "the new contents could not be made");
    }

    // The backup is made only now that the new contents are whole and closed, and replaces
    // the older one only once they have replaced the file: a save that fails up to the
    // rename keeps the file and its older backup as they were.
    const std::string backup = target + ".bak";
    std::string backupTemp;
    if (exists && options.keepBackup && !PrepareCopy(target, backup, backupTemp, nullptr))
        backupTemp.clear();
    code = Injected(ZtWriteStep::Rename, target);
    if (code == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        code = errno;
    if (code != 0) {
        ::unlink(temp.c_str());
        if (!backupTemp.empty())
            ::unlink(backupTemp.c_str());
        return FailWith(error, code);
    }
    if (!backupTemp.empty())
        PlaceCopy(backupTemp, backup, nullptr);
    SyncFolder(FolderOf(target));
    return true;
}

bool ZtReplaceFile(const std::string& path, std::string_view bytes, std::string* error, const ZtReplaceOptions& options)
{
    return ZtReplaceFileWith(
        path, [bytes](ZtWriteSink& sink) { return sink.Write(bytes); }, error, options);
}

bool ZtKeepCopyOf(const std::string& source, const std::string& copy, std::string* error)
{
    std::string temp;
    return PrepareCopy(source, copy, temp, error) && PlaceCopy(temp, copy, error);
}

int ZtSetFileMode(int fd, unsigned mode)
{
    int code = Injected(ZtWriteStep::Mode, std::string());
    if (code == 0 && ::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0)
        code = errno;
    switch (code) {
    case 0:
        return 0;
    // No permissions kept here: the file shows what the mount gives every file. (ENOTSUP
    // is EOPNOTSUPP on Linux.)
    case ENOSYS:
    case EOPNOTSUPP:
        return 0;
    case EPERM: {
        // Refused to the file's owner (or to root): a mount that cannot show the mode, such
        // as vfat, which refuses what it cannot represent.
        struct stat info {};
        const uid_t self = ::geteuid();
        return ::fstat(fd, &info) == 0 && (info.st_uid == self || self == 0) ? 0 : code;
    }
    default:
        return code;
    }
}

void ZtSetWriteFault(ZtWriteFault fault)
{
    Fault() = std::move(fault);
}
