#include "Ztutils_folderlock.h"

#include "Ztutils_win_mini.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

TZtFolderLock::~TZtFolderLock()
{
    Release();
}

TZtFolderLock::TZtFolderLock(TZtFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), problem_(std::move(other.problem_))
{}

TZtFolderLock& TZtFolderLock::operator=(TZtFolderLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

TZtFolderLock::Result TZtFolderLock::TryHold(const std::string& folder, const std::string& fileName)
{
    Release();
    problem_.clear();
    std::string path = folder;
    ZT_AddTrailingSlash(path);
    path += fileName;
    const auto unavailable = [this](const std::string& why) {
        problem_ = why;
        return Result::Unavailable;
    };
    // Close-on-exec: a command the program starts must not keep the folder after it ends.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    // A holder that ends removes its file: the file opened here may be one it just removed,
    // and a lock on that would hold nothing. Then the new file is tried, a few times at most.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            // Another user's file, or one that may only be read: a lock needs no more.
            const int refused = errno;
            fd = ::open(path.c_str(), O_RDONLY | kFlags);
            if (fd < 0 && errno == ENOENT)
                errno = refused;  // not there, and not to be made here
        }
        if (fd < 0)
            return unavailable(errno == ELOOP    ? "it is a symbolic link"
                               : errno == EISDIR ? "it is a folder, not a file"
                                                 : std::strerror(errno));
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return unavailable("it is not a regular file");
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Result::HeldElsewhere;
            return unavailable(std::strerror(error));
        }
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && SameFile(named, opened)) {
            fd_ = fd;
            path_ = std::move(path);
            return Result::Held;
        }
        ::close(fd);
    }
    return unavailable("it was removed and made again while it was being locked");
}

void TZtFolderLock::Release()
{
    if (fd_ < 0)
        return;
    // Removed while still locked, and only while the name is still this file: whoever
    // opened it meanwhile finds it gone once the lock is free and makes a new one.
    struct stat held {
    }, named{};
    if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && SameFile(held, named))
        ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}
