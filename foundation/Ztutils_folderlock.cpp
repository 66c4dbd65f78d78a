#include "Ztutils_folderlock.h"

#include "Ztutils_win_mini.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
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
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{}

TZtFolderLock& TZtFolderLock::operator=(TZtFolderLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

TZtFolderLock::Result TZtFolderLock::TryHold(const std::string& folder, const std::string& fileName)
{
    Release();
    std::string path = folder;
    ZT_AddTrailingSlash(path);
    path += fileName;
    // A holder that ends removes its file: the file opened here may be one it just removed,
    // and a lock on that would hold nothing. Then the new file is tried, a few times at most.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Close-on-exec: a command the program starts must not keep the folder after it ends.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0644);
        if (fd < 0)
            return Result::Unavailable;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return Result::Unavailable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unavailable;
        }
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && SameFile(named, opened)) {
            fd_ = fd;
            path_ = std::move(path);
            return Result::Held;
        }
        ::close(fd);
    }
    return Result::Unavailable;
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
