#pragma once
// Reading a file whole, bounded in size. No Qt: the node store reads its file here too.

#include <cstddef>
#include <string>

// The largest file read whole: settings and item files are a few kilobytes, and a file
// beyond this is taken as unreadable rather than held in memory.
inline constexpr std::size_t kZtMaxReadFileBytes = std::size_t{64} << 20;

enum class ZtReadFailure {
    None,
    Missing,     // nothing at the path (ENOENT)
    Folder,      // a folder, not a file
    NotRegular,  // a FIFO, device or socket
    TooLarge,    // more than the limit
    Error,       // open or read failed otherwise (errno in *errorCode)
};

// Reads a regular file whole into bytes, at most maxBytes of it. The file is opened
// without blocking, so a FIFO or device put in its place never holds the caller up; a
// file larger than maxBytes (by its size, or by what a read returns) is refused without
// being read. `spare` bytes of room are reserved beyond the file's size for the caller
// to append. On failure bytes is empty and *errorCode (when given) holds errno of a
// failed open or read, else 0.
ZtReadFailure ZtReadRegularFile(const std::string& path, std::string& bytes, int* errorCode = nullptr,
                                std::size_t maxBytes = kZtMaxReadFileBytes, std::size_t spare = 0);
