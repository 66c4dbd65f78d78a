#pragma once
// The remote version check: downloads the published version file (following the
// redirects the file itself names), compares the published version with the installed
// one and, for a newer version, picks the matching part of the what's-new text.
// Blocking, on the calling thread; nothing is shown here. Failure is -1 and a message.
//
// Downloads go through a small transport so the rules can be tested without a network.
// Only http and https addresses are fetched; every fetch is bounded in time and size,
// lands in a private temporary file (mode 0600 in $TMPDIR) and that file is deleted
// once read. Nothing downloaded is ever run.

#include <cstdint>
#include <string>

// The outcome of a check.
enum UpdateCheckOutcome : int {
    kUpdateCheckFailed = -1,
    kUpdateCheckSameVersion = 0,
    kUpdateCheckNewerPublished = 1,
    kUpdateCheckInstalledNewer = 2,
};

// ---- bounds of the downloads -----------------------------------------------------------
struct ZtDownloadLimits {
    long connectTimeoutMs = 10000;    // one connection
    long fetchTimeoutMs = 20000;      // one fetch, its HTTP redirects included
    long checkTimeoutMs = 30000;      // a whole check: version file, its overrides, what's-new
    std::int64_t maxBytes = 1 << 20;  // a fetch keeps what arrived up to this many bytes
};
void ZtSetDownloadLimits(const ZtDownloadLimits& limits);
ZtDownloadLimits ZtGetDownloadLimits();

// ---- the transport -------------------------------------------------------------------
// Fetches one http(s) address into an open file. The caller has checked the scheme.
class ZtUpdateTransport {
public:
    virtual ~ZtUpdateTransport() = default;
    // Writes the body to fd (at most limits.maxBytes bytes; reaching the cap is success)
    // and returns true on success. HTTP errors, other schemes reached by an HTTP
    // redirect, a short body, and going past timeoutMs are failures.
    virtual bool Fetch(const std::string& address, int fd, long timeoutMs, const ZtDownloadLimits& limits) = 0;
};
// The transport in use: libcurl unless replaced. libcurl is in a module of its own
// (Ztutils_module.h), loaded on the first use; without it every fetch fails.
ZtUpdateTransport& ZtUpdateTransportInUse();
// Replaces the transport (tests); nullptr restores libcurl. Not owned.
void ZtSetUpdateTransport(ZtUpdateTransport* transport);

// True for an address whose scheme is http or https (in any letter case).
bool ZtIsWebAddress(const std::string& address);

// ---- the check -----------------------------------------------------------------------
// webPage is replaced only by the version file's Override_WebPage (an http(s) one);
// message, published and section are written only as the outcome requires.
int ZT_CheckRemoteVersion(const std::string& programName, const std::string& versionFileAddress,
                          const std::string& installedVersion, std::string& webPage, std::string& message,
                          std::string& publishedVersion, std::string& section);
// Fetches the address, then each different Override_VersionFileRemote it names (at most
// ten). 1: localFile holds the last copy (the caller deletes it), finalAddress the address
// it came from. -1: message says why; no copy is left behind.
int ZT_DownloadVersionFile(const std::string& programName, const std::string& address, std::string& finalAddress,
                           std::string& message, std::string& localFile);
// The text of the address (redirected like a version file), at most byteLimit bytes, up
// to its first zero byte. -1 on failure.
int ZT_DownloadTextFile(const std::string& programName, const std::string& address, int byteLimit, bool deleteAfter,
                        std::string& text);

// ---- tags of the version file ----------------------------------------------------------
// The first line holding "<key>" and, after it, "</key>" gives the text between them.
bool ZT_GetTagFromFile(const std::string& file, const std::string& key, std::string& value);
bool ZT_GetProgramVersionTag(const std::string& file, std::string& value);
bool ZT_GetWhatsNewFileTag(const std::string& file, std::string& value);
bool ZT_GetOverrideVersionFileRemoteTag(const std::string& file, std::string& value);
bool ZT_GetOverrideWebPageTag(const std::string& file, std::string& value);

// ---- versions and what's new -------------------------------------------------------------
// Part by part at the dots, each part trimmed and read as a whole number.
int ZT_CompareVersions(const std::string& programName, const std::string& installed, const std::string& published,
                       std::string& message);
// -1 when there is no section (none named, not fetched, or empty); section untouched
// when the text could not be had.
int ZT_GetWhatsNew(const std::string& programName, const std::string& finalAddress, const std::string& whatsNewFile,
                   const std::string& installed, const std::string& published, std::string& section);
int ZT_DownloadWhatsNew(const std::string& programName, const std::string& finalAddress,
                        const std::string& whatsNewFile, std::string& text);
// The entries between the installed and the published version's markers ("@2.08" or
// "@v2.08"), whichever order the text lists them in. -1 when the section is empty.
int ZT_ExtractWhatsNewSection(const std::string& text, const std::string& installed, const std::string& published,
                              std::string& section);
