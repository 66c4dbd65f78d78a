// What a replaced file keeps besides its bytes: owner, group, extended attributes (access
// control lists among them) and permissions.

#include "Ztutils_filewrite.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// The names of the extended attributes of the file at path, each ending in '\0'; empty
// where it has none or the file system keeps none.
std::vector<char> AttributeNames(const std::string& path)
{
    // A second attempt covers a name added between asking the size and reading.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size <= 0)
            return {};
        std::vector<char> names(static_cast<size_t>(size));
        const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            return names;
        }
        if (errno != ERANGE)
            return {};
    }
    return {};
}

// Copies every extended attribute of the file at `from` that can be read there and set on
// fd. An access control list is one of them ("system.posix_acl_access"). Any that the file
// system or the caller's rights do not allow is left out.
void CopyAttributes(int fd, const std::string& from)
{
    const std::vector<char> names = AttributeNames(from);
    std::vector<char> value;
    for (size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::char_traits<char>::length(name) + 1;
        const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
        if (size < 0)
            continue;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (got >= 0)
            ::fsetxattr(fd, name, value.data(), static_cast<size_t>(got), 0);
    }
}

}  // namespace

int ZtTakeOwnerAndAttributes(int fd, const std::string& from, const struct stat& info)
{
    // The owner only root may give; the group also its owner, when it is one of theirs.
    // Where neither is allowed the file is the writer's, as any new file would be.
    if (::fchown(fd, info.st_uid, info.st_gid) != 0)
        ::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
    CopyAttributes(fd, from);
    // Last: a change of owner or group clears the set-user-ID and set-group-ID bits.
    return ZtSetFileMode(fd, info.st_mode & 07777);
}
