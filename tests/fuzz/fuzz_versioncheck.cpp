// Runs the remote version check on arbitrary downloads through the transport seam.
// The input's first line is the installed version; the rest holds the bodies the
// transport returns, one per fetch in order, separated by lines of "%%"; once they run
// out every fetch fails. The check must never crash or hang, fetch only web addresses,
// leave no download behind, and give results its callers can rely on.

#include "FuzzTempFolder.h"
#include "Ztutils_hmuwebcheck.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kVersionFile = "https://updates.example/kestrune/version.txt";
constexpr const char* kWebPage = "https://program.example/";
// A version file and up to ten overrides, the same again for the what's-new text.
constexpr size_t kMostFetches = 22;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// The downloads' temporary folder.
std::string TempFolder()
{
    static const std::string folder = FuzzTempFolder("versioncheck");
    return folder;
}

bool FolderIsEmpty(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool empty = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            empty = false;
    }
    closedir(dir);
    return empty;
}

class BodiesTransport : public ZtUpdateTransport {
public:
    std::vector<std::string> bodies;
    std::vector<std::string> fetched;

    bool Fetch(const std::string& address, int fd, long timeoutMs, const ZtDownloadLimits& limits) override
    {
        if (!ZtIsWebAddress(address))
            Fail("fetched an address that is no web address: " + address);
        if (timeoutMs <= 0 || timeoutMs > limits.fetchTimeoutMs)
            Fail("a fetch outside the time bound");
        if (fetched.size() >= bodies.size())
            return false;
        std::string body = bodies[fetched.size()];
        fetched.push_back(address);
        if (static_cast<std::int64_t>(body.size()) > limits.maxBytes)
            body.resize(static_cast<size_t>(limits.maxBytes));
        return write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
    }
};

std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t next = text.find(separator, at);
        if (next == std::string::npos) {
            parts.push_back(text.substr(at));
            return parts;
        }
        parts.push_back(text.substr(at, next - at));
        at = next + separator.size();
    }
}

int Mirror(int outcome)
{
    return outcome == kUpdateCheckNewerPublished   ? kUpdateCheckInstalledNewer
           : outcome == kUpdateCheckInstalledNewer ? kUpdateCheckNewerPublished
                                                   : outcome;
}

// The section is the whole text, the text before the installed version's marker, or
// the text from a later marker line to the end.
void CheckSection(const std::string& text, const std::string& installed, const std::string& published)
{
    std::string section;
    const int result = ZT_ExtractWhatsNewSection(text, installed, published, section);
    if ((result == 1) == section.empty() || (result != 1 && result != -1))
        Fail("the section's result does not tell whether it is empty");
    const bool prefix = text.compare(0, section.size(), section) == 0;
    const bool suffix = section.size() <= text.size() &&
                        text.compare(text.size() - section.size(), section.size(), section) == 0 &&
                        (section.size() == text.size() || section.empty() || section[0] == '@');
    if (!prefix && !suffix)
        Fail("the section is no part of the text as cut");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TMPDIR", TempFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    // The installed version comes through the same tag reader: one piece at most.
    std::string installed = input.substr(0, std::min<size_t>(lineEnd, 1000));
    installed = installed.substr(0, installed.find('\0'));
    BodiesTransport transport;
    if (lineEnd != std::string::npos)
        transport.bodies = Split(input.substr(lineEnd + 1), "\n%%\n");
    ZtSetUpdateTransport(&transport);

    std::string webPage = kWebPage, message, published, section;
    const int outcome =
        ZT_CheckRemoteVersion("Kestrune", kVersionFile, installed, webPage, message, published, section);
    ZtSetUpdateTransport(nullptr);

    if (!FolderIsEmpty(TempFolder()))
        Fail("a download was left behind");
    if (transport.fetched.size() > kMostFetches)
        Fail("too many fetches");
    if (webPage != kWebPage && !ZtIsWebAddress(webPage))
        Fail("the web page became no web address: " + webPage);
    switch (outcome) {
    case kUpdateCheckFailed:
        if (message.empty())
            Fail("a failure without a message");
        break;
    case kUpdateCheckSameVersion:
        if (!message.empty())
            Fail("the same version gave a message");
        break;
    case kUpdateCheckNewerPublished:
        if (message != "A new version of Kestrune is available (v" + published + ").")
            Fail("the newer-version message is wrong: " + message);
        break;
    case kUpdateCheckInstalledNewer:
        if (message.rfind("You have a newer version of Kestrune (v", 0) != 0)
            Fail("the installed-newer message is wrong: " + message);
        break;
    default:
        Fail("an unknown outcome");
    }
    if (outcome != kUpdateCheckNewerPublished && !section.empty())
        Fail("a section without a newer version");
    // A section comes from the last download, up to its first zero byte.
    if (!section.empty()) {
        const std::string& body = transport.bodies[transport.fetched.size() - 1];
        if (body.substr(0, body.find('\0')).find(section) == std::string::npos)
            Fail("the section is not from the what's-new text");
    }

    // The comparison both ways round: newer one way is older the other.
    if (!published.empty()) {
        std::string ignored;
        const int forth = ZT_CompareVersions("Kestrune", installed, published, ignored);
        const int back = ZT_CompareVersions("Kestrune", published, installed, ignored);
        if (outcome != kUpdateCheckFailed && forth != outcome)
            Fail("the outcome is not the comparison's");
        if (back != Mirror(forth))
            Fail("the comparison is not the same both ways round");
        if (!installed.empty() && !transport.bodies.empty())
            CheckSection(transport.bodies.back(), installed, published);
    }
    return 0;
}
