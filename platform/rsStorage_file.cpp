// Reading the settings file whole and writing it whole.

#include "rsStorage.h"

#include "Ztutils_filewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

void SetError(std::string* error, const std::string& text)
{
    // Callers may pass null when they do not want the reason.
    if (error)
        *error = text;
}

}  // namespace

bool TrsStorage::ReadRegularFile(const std::string& path, std::string& bytes, std::string* error, bool* missing)
{
    if (missing)
        *missing = false;
    // Emptied first, so a failure never returns old contents.
    bytes.clear();
    // Non-blocking, so that a FIFO put in the file's place cannot hold the program up;
    // only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        // Only a nonexistent file counts as missing; any other open failure, such as no
        // permission, leaves *missing false.
        if (code == ENOENT && missing)
            *missing = true;
        SetError(error, std::strerror(code));
        return false;
    }
    struct stat info {};
    // If fstat fails, info stays zeroed, so the folder test is false and the general message is
    // used.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        SetError(error, folder ? "it is a folder, not a file" : "it is not a regular file");
        return false;
    }
    // Reads in 64 KiB chunks until read returns 0 at end of file.
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            // A read interrupted by a signal is retried, not reported.
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            // A read error discards whatever was read so far.
            bytes.clear();
            SetError(error, std::strerror(code));
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

bool TrsStorage::WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error)
{
    return ZtReplaceFile(path, bytes, error);
}

bool TrsStorage::Load(std::string* error)
{
    std::string bytes;
    bool missing = false;
    if (!ReadRegularFile(fileName_, bytes, error, &missing)) {
        // Any failure other than a missing file returns false and leaves data_ as it was.
        if (!missing)
            return false;
        // ReadRegularFile has already set the reason for the missing file; it is cleared because
        // this case succeeds.
        if (error)
            error->clear();
        data_.Clear();
        return true;
    }
    data_.Parse(bytes);
    return true;
}

bool TrsStorage::Save(std::string* error) const
{
    // Serializes all of data_ on each call, so the file holds exactly what is in memory.
    return WriteFileWhole(fileName_, data_.Serialize(), error);
}
