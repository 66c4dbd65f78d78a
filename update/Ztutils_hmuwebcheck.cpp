/*
 * Runs the remote version check on top of a swappable download transport and the tag reader. Every
 * fetch goes through FetchToTempFile, which checks the scheme, trims the timeout to the deadline
 * of the check under way, and writes into a new private temporary file. ZT_CheckRemoteVersion sets
 * up that deadline and downloads the version file, following its Override_VersionFileRemote tags.
 * It then reads three tags, compares versions and, for a newer published version, fetches and
 * slices the what's-new text. The limits, the transport override and the deadline are process-wide
 * statics that all of these functions share.
 */
#include "Ztutils_hmuwebcheck.h"

#include "Ztutils.h"
#include "Ztutils_hmu_tags.h"
#include "Ztutils_mini.h"
#include "Ztutils_module.h"
#include "Ztutils_win.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Function-local statics are built on first use, which avoids any order-of-initialisation problem
// between files.
ZtDownloadLimits& Limits()
{
    static ZtDownloadLimits limits;
    return limits;
}

ZtUpdateTransport*& TransportOverride()
{
    static ZtUpdateTransport* transport = nullptr;
    return transport;
}

// Stands in for the libcurl module when it is missing or cannot be loaded: every fetch
// fails, so a check reports that the version file could not be downloaded.
class UnavailableTransport : public ZtUpdateTransport {
public:
    bool Fetch(const std::string&, int, long, const ZtDownloadLimits&) override { return false; }
};

// The end of the whole check under way, if any: every fetch of one check shares it.
struct CheckDeadline {
    bool active = false;
    Clock::time_point end;
};
CheckDeadline& Deadline()
{
    static CheckDeadline deadline;
    return deadline;
}

// Only the outermost scope starts and ends the deadline. A nested check therefore inherits the
// time left to the outer one instead of restarting the clock.
class CheckDeadlineScope {
public:
    CheckDeadlineScope() : outer_(Deadline().active)
    {
        if (!outer_) {
            Deadline().active = true;
            // The end is computed from the limits in force when the scope opens; later changes to
            // the limits do not move it.
            Deadline().end = Clock::now() + std::chrono::milliseconds(Limits().checkTimeoutMs);
        }
    }
    ~CheckDeadlineScope()
    {
        if (!outer_)
            Deadline().active = false;
    }
    CheckDeadlineScope(const CheckDeadlineScope&) = delete;
    CheckDeadlineScope& operator=(const CheckDeadlineScope&) = delete;

private:
    bool outer_;
};

// A private file for one download: mode 0600 in $TMPDIR (else /tmp).
int MakeTempFile(std::string& path)
{
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = (dir && *dir ? std::string(dir) : std::string("/tmp"));
    ZT_AddTrailingSlash(pattern);
    pattern += "kestrune-update-XXXXXX";
    // mkostemp replaces the six X characters in place, so the path is read back only after it
    // succeeds.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    path = pattern;
    return fd;
}

// Fetches one address into a fresh private file; the path on success, else "" and no
// file left behind.
std::string FetchToTempFile(const std::string& address)
{
    if (!ZtIsWebAddress(address))
        return std::string();
    // The limits are copied once, so the timeout and the byte cap handed to Fetch come from the
    // same set of values.
    const ZtDownloadLimits limits = Limits();
    long timeoutMs = limits.fetchTimeoutMs;
    if (Deadline().active) {
        // With a check timeout of 30000 ms and 25000 ms already gone, left is 5000 and the fetch
        // gets min(20000, 5000) = 5000 ms. At 0 ms or less no fetch is tried at all.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline().end - Clock::now()).count();
        if (left <= 0)
            return std::string();
        timeoutMs = std::min<long>(timeoutMs, static_cast<long>(left));
    }
    std::string path;
    const int fd = MakeTempFile(path);
    if (fd < 0)
        return std::string();
    const bool fetched = ZtUpdateTransportInUse().Fetch(address, fd, timeoutMs, limits);
    // A failed close counts as a failed fetch, because data written to the file may not have been
    // stored.
    const bool closed = close(fd) == 0;
    if (!fetched || !closed) {
        unlink(path.c_str());
        return std::string();
    }
    return path;
}

std::string BeforeRedirect(const std::string& finalAddress, const std::string& given)
{
    return finalAddress == given ? std::string() : " (originally " + given + " before redirect";
}

bool TagFromFile(const std::string& file, const std::string& key, std::string& value)
{
    std::vector<std::string> values;
    std::vector<bool> found;
    const bool read = ZtHmuReadTags(file, {key}, false, values, found);
    // values always has one element here, because ZtHmuReadTags sizes it before it opens the file.
    value = values.empty() ? std::string() : values[0];
    return read && found[0];
}

size_t FindMarker(const std::string& text, const std::string& version)
{
    const size_t at = text.find("@" + version);
    return at != std::string::npos ? at : text.find("@v" + version);
}

}  // namespace

void ZtSetDownloadLimits(const ZtDownloadLimits& limits)
{
    Limits() = limits;
}

ZtDownloadLimits ZtGetDownloadLimits()
{
    return Limits();
}

ZtUpdateTransport& ZtUpdateTransportInUse()
{
    if (TransportOverride())
        return *TransportOverride();
    using Entry = ZtUpdateTransport* (*)();
    // The module is looked up on each call, and its entry gives the one transport instance that
    // lives inside the module.
    if (auto entry = reinterpret_cast<Entry>(ZtModuleSymbol("kestrune_curl", "KestruneCurlTransport")))
        return *entry();
    static UnavailableTransport unavailable;
    return unavailable;
}

void ZtSetUpdateTransport(ZtUpdateTransport* transport)
{
    TransportOverride() = transport;
}

bool ZtIsWebAddress(const std::string& address)
{
    const std::string lower = ZT_ToLower(address.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

int ZT_CheckRemoteVersion(const std::string& programName, const std::string& versionFileAddress,
                          const std::string& installedVersion, std::string& webPage, std::string& message,
                          std::string& publishedVersion, std::string& section)
{
    // Every fetch below shares one deadline: the version file, each override it names, and the
    // what's-new text.
    CheckDeadlineScope deadline;
    std::string finalAddress, localFile;
    if (ZT_DownloadVersionFile(programName, versionFileAddress, finalAddress, message, localFile) < 0)
        return kUpdateCheckFailed;

    std::vector<std::string> values;
    std::vector<bool> found;
    // The return value is ignored, but values still has three elements because they are sized
    // before the file is opened.
    ZtHmuReadTags(localFile, {"Program_Version", "WhatsNewFile", "Override_WebPage"}, false, values, found);
    // The copy is deleted before the values are used; the values were copied into memory, so
    // nothing needs the file afterwards.
    ZT_DeleteFile(localFile);
    publishedVersion = values[0];
    const std::string whatsNewFile = values[1];
    if (publishedVersion.empty()) {
        message = "Remote version information for " + programName + " not found in " + finalAddress +
                  BeforeRedirect(finalAddress, versionFileAddress);
        return kUpdateCheckFailed;
    }
    // Only a web address may become the page the dialog opens.
    if (!values[2].empty() && ZtIsWebAddress(values[2]))
        webPage = values[2];

    const int outcome = ZT_CompareVersions(programName, installedVersion, publishedVersion, message);
    if (outcome == kUpdateCheckNewerPublished)
        ZT_GetWhatsNew(programName, finalAddress, whatsNewFile, installedVersion, publishedVersion, section);
    return outcome;
}

int ZT_DownloadVersionFile(const std::string& programName, const std::string& address, std::string& finalAddress,
                           std::string& message, std::string& localFile)
{
    finalAddress = address;
    localFile.clear();
    int redirects = 0;
    for (;;) {
        const std::string fetched = FetchToTempFile(finalAddress);
        std::string override;
        if (!fetched.empty())
            TagFromFile(fetched, "Override_VersionFileRemote", override);
        // An override equal to the current address ends the redirects, so a file that names itself
        // is accepted as is.
        if (!fetched.empty() && !override.empty() && override != finalAddress) {
            ZT_DeleteFile(fetched);
            finalAddress = override;
            // The first fetch plus ten redirects are allowed; an eleventh different override
            // fails, and its copy is already deleted.
            if (++redirects > 10) {
                message = "Too many redirect Overrides for " + programName + " found in " + finalAddress +
                          BeforeRedirect(finalAddress, address);
                return -1;
            }
            continue;
        }
        if (fetched.empty()) {
            message = "Could not download internet version file for " + programName + " at " + finalAddress;
            if (finalAddress != address)
                message += " (originally " + address + " before redirect)";
            return -1;
        }
        localFile = fetched;
        return 1;
    }
}

// Because this goes through ZT_DownloadVersionFile, a text file that holds an
// Override_VersionFileRemote tag is redirected as well.
int ZT_DownloadTextFile(const std::string& programName, const std::string& address, int byteLimit, bool deleteAfter,
                        std::string& text)
{
    std::string finalAddress, message, localFile;
    if (ZT_DownloadVersionFile(programName, address, finalAddress, message, localFile) < 0)
        return -1;
    const int fd = ZtHmuOpenRegularFile(localFile);
    if (fd < 0) {
        // When deleteAfter is false the downloaded copy stays on disk on this path too, and no
        // path is returned to the caller.
        if (deleteAfter)
            ZT_DeleteFile(localFile);
        return -1;
    }
    struct stat st {};
    std::int64_t size = fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
    // A negative byteLimit becomes 0, which gives an empty text and still returns 1.
    size = std::clamp<std::int64_t>(size, 0, std::max(byteLimit, 0));
    std::string bytes(static_cast<size_t>(size), '\0');
    size_t have = 0;
    // The loop stops early on end of file or an error and keeps whatever arrived; resize then
    // drops the unfilled bytes.
    while (have < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += static_cast<size_t>(got);
    }
    bytes.resize(have);
    close(fd);
    if (deleteAfter)
        ZT_DeleteFile(localFile);
    const size_t nul = bytes.find('\0');
    text = nul == std::string::npos ? bytes : bytes.substr(0, nul);
    return 1;
}

bool ZT_GetTagFromFile(const std::string& file, const std::string& key, std::string& value)
{
    return TagFromFile(file, key, value);
}

bool ZT_GetProgramVersionTag(const std::string& file, std::string& value)
{
    return ZT_GetTagFromFile(file, "Program_Version", value);
}

bool ZT_GetWhatsNewFileTag(const std::string& file, std::string& value)
{
    return ZT_GetTagFromFile(file, "WhatsNewFile", value);
}

bool ZT_GetOverrideVersionFileRemoteTag(const std::string& file, std::string& value)
{
    return ZT_GetTagFromFile(file, "Override_VersionFileRemote", value);
}

bool ZT_GetOverrideWebPageTag(const std::string& file, std::string& value)
{
    return ZT_GetTagFromFile(file, "Override_WebPage", value);
}

int ZT_CompareVersions(const std::string& programName, const std::string& installed, const std::string& published,
                       std::string& message)
{
    if (published.empty()) {
        message = "Remote version information for " + programName + " not found.";
        return kUpdateCheckFailed;
    }
    if (installed.empty()) {
        message = "Local version information for " + programName + " not found.";
        return kUpdateCheckFailed;
    }
    std::string mine = installed, theirs = published;
    // Versions are compared as numbers part by part, so "2.10" is newer than "2.9": the parts 2
    // and 2 are equal, and then 10 is more than 9.
    for (;;) {
        std::string minePart, theirPart;
        ZT_SplitFirstToken(mine, minePart, '.');
        ZT_SplitFirstToken(theirs, theirPart, '.');
        // Both strings run out together only after every earlier part was equal.
        if (minePart.empty() && theirPart.empty())
            return kUpdateCheckSameVersion;
        const int mineNumber = ZT_StringToInt(minePart);
        const int theirNumber = ZT_StringToInt(theirPart);
        // -1 from ZT_StringToInt is taken as a parse failure, so a part that really is -1 is also
        // reported as wrong format.
        if (mineNumber == -1 || theirNumber == -1) {
            message = "Version information for " + programName + " in wrong format.";
            return kUpdateCheckFailed;
        }
        if (theirNumber < mineNumber) {
            message = "You have a newer version of " + programName + " (v" + installed + ") than what's on the web (v" +
                      published + ").";
            return kUpdateCheckInstalledNewer;
        }
        if (theirNumber > mineNumber) {
            message = "A new version of " + programName + " is available (v" + published + ").";
            return kUpdateCheckNewerPublished;
        }
    }
}

int ZT_GetWhatsNew(const std::string& programName, const std::string& finalAddress, const std::string& whatsNewFile,
                   const std::string& installed, const std::string& published, std::string& section)
{
    std::string text;
    if (ZT_DownloadWhatsNew(programName, finalAddress, whatsNewFile, text) < 0)
        return -1;
    return ZT_ExtractWhatsNewSection(text, installed, published, section);
}

int ZT_DownloadWhatsNew(const std::string& programName, const std::string& finalAddress,
                        const std::string& whatsNewFile, std::string& text)
{
    // The what's-new address is resolved against the folder of the final version-file address, so
    // it follows any override.
    const std::string folder = ZT_ExtractParentFolder(finalAddress);
    std::string address;
    if (whatsNewFile.empty())
        address = folder + "/whatsnew.txt";
    else if (whatsNewFile == "none")
        return -1;
    else if (whatsNewFile.find("://") != std::string::npos)
        address = whatsNewFile;
    else
        address = folder + "/" + whatsNewFile;
    return ZT_DownloadTextFile(programName, address, 999999, true, text);
}

int ZT_ExtractWhatsNewSection(const std::string& text, const std::string& installed, const std::string& published,
                              std::string& section)
{
    const size_t start = FindMarker(text, installed);
    const size_t end = FindMarker(text, published);
    // When either marker is missing, the whole text is returned rather than nothing.
    if (start == std::string::npos || end == std::string::npos) {
        section = text;
    } else if (end > start) {
        // Oldest first: the entries after the installed version's own entry.
        const size_t lf = text.find("\n@", start + 1);
        const size_t cr = text.find("\r@", start + 1);
        const size_t next = std::min(lf, cr);
        section = next == std::string::npos ? text : text.substr(next + 1);
    } else {
        // Newest first: everything before the installed version's entry.
        section = text.substr(0, start);
    }
    return section.empty() ? -1 : 1;
}
