/*
 * Reads a whole regular file into a string under a size cap and reports why it could not. A
 * Descriptor closes the opened file on every return path, and Fail is the shared error exit that
 * empties the output and records the errno. The file's type and size are checked with fstat on the
 * open descriptor, then it is read in 64 KiB chunks until end of file.
 */
#include "Ztutils_readfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace {

// Closes the descriptor when it leaves scope; copying is deleted so the descriptor is closed
// exactly once.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

ZtReadFailure Fail(std::string& bytes, int* errorCode, ZtReadFailure failure, int code)
{
    bytes.clear();
    // Gives back memory that reserve or earlier appends took.
    bytes.shrink_to_fit();
    if (errorCode)
        *errorCode = code;
    return failure;
}

}  // namespace

ZtReadFailure ZtReadRegularFile(const std::string& path, std::string& bytes, int* errorCode, std::size_t maxBytes,
                                std::size_t spare)
{
    bytes.clear();
    if (errorCode)
        *errorCode = 0;
    // The type check below uses fstat on this descriptor, not the path, so the file checked is the
    // file read.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        const int code = errno;
        return Fail(bytes, errorCode, code == ENOENT ? ZtReadFailure::Missing : ZtReadFailure::Error, code);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Fail(bytes, errorCode, ZtReadFailure::Error, errno);
    if (!S_ISREG(info.st_mode))
        return Fail(bytes, errorCode, S_ISDIR(info.st_mode) ? ZtReadFailure::Folder : ZtReadFailure::NotRegular, 0);
    // A negative size is treated as too large, since it cannot be reserved.
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes)
        return Fail(bytes, errorCode, ZtReadFailure::TooLarge, 0);
    try {
        bytes.reserve(static_cast<std::size_t>(info.st_size) + spare);
        // The size may change while the file is read, or be 0 for a file whose contents
        // are made as it is read: the limit holds for what the reads return.
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
            if (got == 0)
                return ZtReadFailure::None;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return Fail(bytes, errorCode, ZtReadFailure::Error, errno);
            }
            // Written as a subtraction so it cannot overflow: bytes never grows past maxBytes, so
            // maxBytes - bytes.size() is the room left.
            if (static_cast<std::size_t>(got) > maxBytes - bytes.size())
                return Fail(bytes, errorCode, ZtReadFailure::TooLarge, 0);
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        // Raised by reserve or append; reported as an ordinary error with ENOMEM.
        return Fail(bytes, errorCode, ZtReadFailure::Error, ENOMEM);
    }
}
