// A replaced file keeps what it has besides its bytes: owner and group, set-ID bits,
// extended attributes and access control lists; as far as the system allows, and the save
// goes on quietly where it does not. Needs root, which may give any owner and becomes an
// ordinary user in a child process to show what such a user keeps; skipped otherwise.

#include "TestSupport.h"
#include "Ztutils_filewrite.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

using kestrune_test::ReadFile;
using kestrune_test::RunAsUser;
using kestrune_test::ScopedWriteFault;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

namespace {

constexpr const char* kNote = "user.kestrune-note";
constexpr const char* kAcl = "system.posix_acl_access";
constexpr const char* kCapability = "security.capability";

struct stat StatusOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// The attribute's value, or "(none)".
std::string Attribute(const std::string& path, const char* name)
{
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, static_cast<size_t>(size));
}

bool SetAttribute(const std::string& path, const char* name, const std::string& value)
{
    return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// An access control list that lets one more user read the file, in the kernel's form.
std::string AclWithReader(std::uint32_t uid)
{
    const std::uint32_t none = 0xffffffff;
    const struct {
        std::uint16_t tag, perm;
        std::uint32_t id;
    } entries[] = {{0x01, 6, none}, {0x02, 4, uid}, {0x04, 4, none}, {0x10, 4, none}, {0x20, 0, none}};
    std::string bytes;
    const auto put = [&bytes](const auto& value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(std::uint32_t{2});
    for (const auto& entry : entries) {
        put(entry.tag);
        put(entry.perm);
        put(entry.id);
    }
    return bytes;
}

// A capability set on a file, which only a privileged process may give.
std::string BindCapability()
{
    const std::uint32_t words[] = {0x02000000, 0x400, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(words), sizeof words);
}

// Whether the system refuses a user a second name of a file they may not write to.
bool ProtectedHardLinks()
{
    return ReadFile("/proc/sys/fs/protected_hardlinks").rfind('1', 0) == 0;
}

// A ramfs mounted on a folder for the lifetime of the object: a file system that keeps no
// user attributes.
class AttributelessDisk {
public:
    explicit AttributelessDisk(const std::string& folder) : folder_(folder)
    {
        std::filesystem::create_directories(folder_);
        mounted_ = ::mount("ramfs", folder_.c_str(), "ramfs", MS_NOSUID | MS_NODEV, "mode=0755") == 0;
    }
    ~AttributelessDisk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    AttributelessDisk(const AttributelessDisk&) = delete;
    AttributelessDisk& operator=(const AttributelessDisk&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

// Root keeps everything: a user's private file stays theirs, set-ID bits outlive the
// change of owner, attributes and the access control list come along. With a temporary
// without a name and with a named one, and on a file system without user attributes, where
// the save goes on with the rest.
TEST(ZtReplaceFileOwner, RootKeepsOwnerGroupSetIdBitsAndAttributes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another owner needs root";
    TempDir dir;
    const std::string disk = dir.File("disk/"), ramfs = dir.File("ramfs/");
    std::filesystem::create_directories(disk);
    if (!SetAttribute(disk, kNote, "probe"))
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes: " << std::strerror(errno);
    AttributelessDisk noAttributes(ramfs);
    const struct {
        const char* name;
        mode_t mode;
    } rows[] = {{"a user's private file", 0600}, {"set-ID bits", 06755}};
    for (const std::string& folder : {disk, ramfs}) {
        if (folder == ramfs && !noAttributes.Mounted())
            continue;
        for (const bool named : {false, true})
            for (const auto& row : rows) {
                SCOPED_TRACE(folder + ", " + row.name + (named ? ", named temporary" : ""));
                const std::string path = folder + "Kestrune.ini";
                ASSERT_TRUE(WriteFile(path, "old"));
                SetAttribute(path, kNote, "synced from the laptop");
                SetAttribute(path, kAcl, AclWithReader(12346));
                ASSERT_EQ(::chown(path.c_str(), 12345, 23456), 0);
                ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
                const std::string note = Attribute(path, kNote), acl = Attribute(path, kAcl);
                EXPECT_EQ(note == "(none)", folder == ramfs);

                ScopedWriteFault unnamedUnsupported([named](ZtWriteStep step, const std::string& file) {
                    return named && step == ZtWriteStep::Create && file.back() == '/' ? EOPNOTSUPP : 0;
                });
                ZtReplaceOptions backup;
                backup.keepBackup = true;
                std::string error;
                ASSERT_TRUE(ZtReplaceFile(path, "new", &error, backup)) << error;
                EXPECT_EQ(ReadFile(path), "new");
                const struct stat after = StatusOf(path);
                EXPECT_EQ(after.st_uid, 12345u);
                EXPECT_EQ(after.st_gid, 23456u);
                EXPECT_EQ(after.st_mode & 07777, row.mode);
                EXPECT_EQ(Attribute(path, kNote), note);
                EXPECT_EQ(Attribute(path, kAcl), acl);
                EXPECT_EQ(ReadFile(path + ".bak"), "old");
                std::filesystem::remove(path + ".bak");
            }
    }
}

// An ordinary user keeps the group where it is one of theirs, and every attribute that a
// user may set; the owner of another user's file, a group not theirs and a capability
// cannot be given, and the save goes on without them. The backup of another user's file,
// which the system does not let this user link to, is a copy that keeps the same.
TEST(ZtReplaceFileOwner, AUserKeepsWhatTheSystemAllows)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const uid_t user = 54321;
    const gid_t ownGroup = 54321, otherGroup = 54322;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string folder = dir.File("shared/");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    if (!SetAttribute(folder, kNote, "probe"))
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes: " << std::strerror(errno);
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        gid_t keptGroup;
    } rows[] = {
        {"the user's file in another of their groups", user, otherGroup, 0640, otherGroup},
        {"another user's file in a group of theirs", 12345, otherGroup, 0644, otherGroup},
        {"another user's file and group", 12345, 23456, 0644, ownGroup},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder + "Kestrune.itemxml";
        ASSERT_TRUE(WriteFile(path, "old"));
        ASSERT_TRUE(SetAttribute(path, kNote, "kept"));
        ASSERT_TRUE(SetAttribute(path, kCapability, BindCapability()));
        ASSERT_EQ(::chown(path.c_str(), row.owner, row.group), 0);
        ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);

        const auto error = RunAsUser(user, {ownGroup, otherGroup}, [&] {
            ZtReplaceOptions backup;
            backup.keepBackup = true;
            std::string text;
            return ZtReplaceFile(path, "new", &text, backup) ? std::string() : text;
        });
        ASSERT_TRUE(error) << "the child could not run as the user";
        EXPECT_EQ(*error, "");
        EXPECT_EQ(ReadFile(path), "new");
        const struct stat info = StatusOf(path);
        EXPECT_EQ(info.st_uid, user);
        EXPECT_EQ(info.st_gid, row.keptGroup);
        EXPECT_EQ(info.st_mode & 07777, row.mode);
        EXPECT_EQ(Attribute(path, kNote), "kept");
        EXPECT_EQ(Attribute(path, kCapability), "(none)");

        EXPECT_EQ(ReadFile(path + ".bak"), "old");
        const bool linked = row.owner == user || !ProtectedHardLinks();
        const struct stat backup = StatusOf(path + ".bak");
        EXPECT_EQ(backup.st_uid, linked ? row.owner : user);
        EXPECT_EQ(backup.st_gid, linked ? row.group : row.keptGroup);
        EXPECT_EQ(backup.st_mode & 07777, row.mode);
        EXPECT_EQ(Attribute(path + ".bak", kNote), "kept");
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".bak");
    }
}

}  // namespace
