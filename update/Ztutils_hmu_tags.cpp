/*
 * Finds the text of XML-like tags in small files without ever reading a whole line into memory.
 * PieceReader fills a 64 KiB buffer from the descriptor and hands out pieces that end after a
 * newline or at kPieceBytes bytes. ZtHmuReadTags opens the file through ZtHmuOpenRegularFile and
 * cuts each piece at its first zero byte. It then tries every key on the piece with
 * ZtHmuTagOnPiece, so a tag must begin and end inside one piece.
 */
#include "Ztutils_hmu_tags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// A line of 2500 bytes with no newline comes out as pieces of 1023, 1023 and 454 bytes.
constexpr size_t kPieceBytes = 1023;

// Yields the file's pieces in order from a buffered descriptor.
class PieceReader {
public:
    explicit PieceReader(int fd) : fd_(fd) {}
    bool Next(std::string& piece)
    {
        piece.clear();
        while (piece.size() < kPieceBytes) {
            if (pos_ == len_ && !Fill())
                break;
            // want is bounded both by the room left in the piece and by the bytes left in the
            // buffer. A line that straddles a refill is therefore finished by the next turn of the
            // loop.
            const size_t want = std::min(kPieceBytes - piece.size(), len_ - pos_);
            const void* nl = std::memchr(buffer_ + pos_, '\n', want);
            const size_t take = nl ? static_cast<size_t>(static_cast<const char*>(nl) - (buffer_ + pos_)) + 1 : want;
            piece.append(buffer_ + pos_, take);
            pos_ += take;
            if (nl)
                break;
        }
        return !piece.empty();
    }

private:
    bool Fill()
    {
        for (;;) {
            // A read error other than EINTR is treated like end of file, which ends the piece
            // stream.
            const ssize_t got = read(fd_, buffer_, sizeof buffer_);
            if (got < 0 && errno == EINTR)
                continue;
            pos_ = 0;
            len_ = got > 0 ? static_cast<size_t>(got) : 0;
            return got > 0;
        }
    }
    int fd_;
    char buffer_[65536];
    size_t pos_ = 0;
    size_t len_ = 0;
};

}  // namespace

bool ZtHmuTagOnPiece(const std::string& piece, const std::string& key, std::string& value)
{
    const std::string open = "<" + key + ">";
    const std::string close = "</" + key + ">";
    const size_t at = piece.find(open);
    const size_t end = piece.find(close);
    // The first "</key>" in the piece must start at or after the end of the first "<key>". For
    // "<a>1</a>" with key "a", at is 0, end is 4 and the value is substr(3, 1), which is "1". A
    // close tag seen before the open tag gives false.
    if (at == std::string::npos || end == std::string::npos || end < at + open.size())
        return false;
    value = piece.substr(at + open.size(), end - at - open.size());
    return true;
}

int ZtHmuOpenRegularFile(const std::string& file)
{
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool ZtHmuReadTags(const std::string& file, const std::vector<std::string>& keys, bool lastWins,
                   std::vector<std::string>& values, std::vector<bool>& found)
{
    values.assign(keys.size(), std::string());
    found.assign(keys.size(), false);
    const int fd = ZtHmuOpenRegularFile(file);
    if (fd < 0)
        return false;
    // The reader holds a 64 KiB buffer, so it is put on the heap rather than the stack.
    auto reader = std::make_unique<PieceReader>(fd);
    std::string piece, value;
    size_t missing = keys.size();
    // missing only drops when lastWins is false, so with lastWins the whole file is read.
    while (missing > 0 && reader->Next(piece)) {
        const size_t nul = piece.find('\0');
        if (nul != std::string::npos)
            piece.resize(nul);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (found[i] && !lastWins)
                continue;
            if (!ZtHmuTagOnPiece(piece, keys[i], value))
                continue;
            values[i] = value;
            if (!found[i]) {
                found[i] = true;
                if (!lastWins)
                    --missing;
            }
        }
    }
    close(fd);
    // The file was opened and read, so this is true even when no key was found; callers must check
    // found.
    return true;
}
