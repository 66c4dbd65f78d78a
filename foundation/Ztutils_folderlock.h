#pragma once
// One process at a time holds a folder: the holder keeps an advisory lock (flock) on a
// lock file in it for as long as it runs. The kernel lets go of the lock however the
// holder ends, a kill included, so a lock file left behind by a killed holder is simply
// taken over; no process id or host name is read, so a reused process id or a changed
// host name cannot make a dead holder look alive or a live one look dead. flock needs no
// write access: a lock file that can only be read (another user's, left by a start under
// sudo, or one made read-only) holds the folder all the same.

#include <string>

class TZtFolderLock {
public:
    enum class Result {
        Held,           // this object holds the folder now
        HeldElsewhere,  // another holder has it; nothing in the folder was changed
        Unavailable,    // the lock file cannot be created, opened or locked (Problem() says why)
    };

    TZtFolderLock() = default;
    ~TZtFolderLock();
    TZtFolderLock(TZtFolderLock&& other) noexcept;
    TZtFolderLock& operator=(TZtFolderLock&& other) noexcept;
    TZtFolderLock(const TZtFolderLock&) = delete;
    TZtFolderLock& operator=(const TZtFolderLock&) = delete;

    // Tries once, without waiting, to hold folder + fileName, letting go of whatever this
    // object held before. The file is created when missing (then no one can hold it) and
    // only opened when present (for reading alone where it cannot be written), so a second
    // process writes nothing into the folder.
    Result TryHold(const std::string& folder, const std::string& fileName);
    bool IsHeld() const { return fd_ >= 0; }
    // Why the last TryHold found the folder Unavailable; empty after any other outcome.
    const std::string& Problem() const { return problem_; }
    // The lock file's path while held.
    const std::string& Path() const { return path_; }
    // Removes the lock file and lets go; nothing when not held.
    void Release();

private:
    int fd_ = -1;
    std::string path_;
    std::string problem_;
};
