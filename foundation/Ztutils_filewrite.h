#pragma once
// Checked file writing. Every file the program replaces goes through ZtReplaceFile, so
// that a crash, a full disk or any failed step leaves either the old contents or the new
// ones whole; every append goes through ZtAppendWhole, which adds all of its bytes or
// none. Every write, sync and close is checked. Plain POSIX; GUI thread.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct stat;

// Where the contents of a replacement are written: gathered into large pieces, each
// written and checked. Once a write has failed, it takes nothing more.
class ZtWriteSink {
public:
    // False once a write has failed.
    virtual bool Write(std::string_view bytes) = 0;

protected:
    ~ZtWriteSink() = default;
};

struct ZtReplaceOptions {
    // Keeps the file that is replaced as its name + ".bak", beside it: a second name of the
    // old file where the file system allows one (the old file is never written into after
    // that, only renamed over), else a synced copy. It is made once the new contents are
    // whole and closed, and takes the place of an older backup only once they have
    // replaced the file, so a save that fails leaves the older backup as it was. A backup
    // that fails does not stop the save.
    bool keepBackup = false;
    // The permissions of a file that was not there before, less the umask.
    unsigned newFileMode = 0666;
};

// Replaces the file at path with bytes:
// - a symbolic link at path keeps its link: its final target is replaced, in the target's
//   own folder; a link that loops or whose target does not exist fails;
// - only a regular file is replaced (a folder, a pipe or a device fails);
// - the new contents go to a temporary file beside the file, one without a name until it
//   is whole, so that a crash leaves nothing behind (where the file system has no such
//   files, one of a unique name made exclusively, readable by its owner alone until it
//   gets its permissions); it gets the replaced file's owner, group, extended attributes
//   and permissions as far as the system allows (ZtTakeOwnerAndAttributes; a new file:
//   newFileMode less the umask), is synced, given a unique name, closed and renamed over
//   the file; the folder is synced after.
// False with the reason in *error: the file and its backup are then as they were, byte for
// byte, and no temporary file is left.
bool ZtReplaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                   const ZtReplaceOptions& options = {});
// The same with the contents written piece by piece by fill. When fill returns false
// (it could not produce them) the file is left as it was.
bool ZtReplaceFileWith(const std::string& path, const std::function<bool(ZtWriteSink&)>& fill,
                       std::string* error = nullptr, const ZtReplaceOptions& options = {});

// Makes `copy` hold what the regular file `source` holds now, replacing `copy` in one step
// (a symbolic link at `copy` is replaced, not followed): a second name of the same file
// where the file system allows one, else a synced copy with the source's owner, group,
// attributes and permissions as far as the system allows. Meant for files that are then
// only ever replaced by renaming, never written into. False with the reason in *error;
// `copy` is then as it was.
bool ZtKeepCopyOf(const std::string& source, const std::string& copy, std::string* error = nullptr);

// Gives the open file fd what the file `from` (whose status is info) has besides its bytes,
// as far as the system allows: its owner and group (where the caller may not give the owner,
// the group; where neither, the file stays the caller's), its extended attributes (access
// control lists among them; each one that cannot be set is left out), and then its
// permissions (ZtSetFileMode). 0, or the errno of the failed permission change.
int ZtTakeOwnerAndAttributes(int fd, const std::string& from, const struct stat& info);
// Gives the open file fd the permissions mode (07777 of it). A file system that keeps no
// permissions of its own (FAT, exFAT and many FUSE ones: it answers ENOSYS, EOPNOTSUPP, or
// EPERM for a file the caller owns) leaves the file with those it shows for every file, as
// it keeps no owner either: that is no failure. 0, or the errno of the failed change.
int ZtSetFileMode(int fd, unsigned mode);

// write(2) until every byte is written, through interruptions and short writes. False
// with errno set.
bool ZtWriteAll(int fd, const char* data, std::size_t size);
// Copies what is left to read of `from` into `to`, every write checked. False with errno
// set.
bool ZtCopyAll(int from, int to);
bool ZtCopyAll(int from, ZtWriteSink& to);
// Appends bytes at the end of the open file: all of them, or none, the file then cut back
// to its length before. False with errno set.
bool ZtAppendWhole(int fd, std::string_view bytes);

// ---- test seam -----------------------------------------------------------------------
// Mode: a change of permissions (ZtSetFileMode).
enum class ZtWriteStep { Create, Write, Sync, Close, Backup, Rename, Mode };
// Asked before each step of every checked write with the file it concerns (the folder,
// ending in "/", for a temporary without a name; the empty text for an append to an open
// file, a temporary that has no name yet or a change of permissions); a nonzero errno
// makes that step fail as if the system had refused it (EOPNOTSUPP for a temporary
// without a name: one with a name is made instead). Tests only; the empty function
// removes it.
using ZtWriteFault = std::function<int(ZtWriteStep step, const std::string& path)>;
void ZtSetWriteFault(ZtWriteFault fault);
