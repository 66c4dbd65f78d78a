// Copying and moving files. A copy is written to a temporary file beside the target and
// then put in place in one step, so a target is never left half-written and a file copied
// onto itself stays whole; a copy that replaces goes through the checked writer.

#include "Ztutils.h"
#include "Ztutils_filewrite.h"
#include "Ztutils_tempnames.h"
#include "Ztutils_win.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {

// Copies a regular file into a new temporary file next to newName; "" on failure.
std::string CopyToTemporary(const std::string& existing, const std::string& newName)
{
    const int in = open(existing.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return {};
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return {};
    }
    // Named as the checked writer names its temporaries, so a copy cut off here is cleaned up
    // as theirs are.
    std::string temp = ZtTemporaryNameTemplate(newName);
    const int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        close(in);
        return {};
    }
    bool ok = ZtCopyAll(in, out);
    ok = ok && ZtSetFileMode(out, st.st_mode & 07777) == 0;
    // On disk before it is renamed into place, so a crash cannot leave an empty file there.
    ok = ok && fsync(out) == 0;
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok) {
        unlink(temp.c_str());
        return {};
    }
    return temp;
}

// rename(2) that fails when the target exists.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without that flag: a hard link also refuses an existing target.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    unlink(from.c_str());
    return true;
}

// Replaces newName with a copy through the checked writer: a symbolic link there keeps
// its link and gets the copy in its target, and one that loops or leads nowhere is left
// as it is (a data file kept elsewhere that is missing for now is not replaced by a copy).
bool CopyReplacing(const std::string& existing, const std::string& newName)
{
    const int in = open(existing.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat st {};
    bool ok = fstat(in, &st) == 0 && S_ISREG(st.st_mode);
    ZtReplaceOptions options;
    options.newFileMode = st.st_mode & 07777;
    ok = ok && ZtReplaceFileWith(
                   newName, [in](ZtWriteSink& sink) { return ZtCopyAll(in, sink); }, nullptr, options);
    close(in);
    return ok;
}

bool CopyFileImpl(const std::string& existing, const std::string& newName, bool replace)
{
    if (replace)
        return CopyReplacing(existing, newName);
    const std::string temp = CopyToTemporary(existing, newName);
    if (temp.empty())
        return false;
    const bool placed = RenameNoReplace(temp, newName);
    if (!placed)
        unlink(temp.c_str());
    return placed;
}

}  // namespace

void Ztb_CopyFile(const QString& existing, const QString& newName, bool failIfExists)
{
    CopyFileImpl(QFile::encodeName(existing).toStdString(), QFile::encodeName(newName).toStdString(), !failIfExists);
}

bool ZT_CopyFile(const std::string& existing, const std::string& newName)
{
    return CopyFileImpl(existing, newName, true);
}

bool ZT_MoveFile(const std::string& existing, const std::string& newName)
{
    if (existing.empty() || newName.empty())
        return false;
    if (RenameNoReplace(existing, newName))
        return true;
    if (errno != EXDEV)
        return false;
    // Another file system: copy without replacing, then remove the original.
    if (!CopyFileImpl(existing, newName, false))
        return false;
    if (unlink(existing.c_str()) != 0) {
        unlink(newName.c_str());
        return false;
    }
    return true;
}
