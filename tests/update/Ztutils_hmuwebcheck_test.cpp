// The remote version check: version comparison, what's-new sections and tags as
// tables; downloads, redirects, overrides, failure texts, bounds and refused schemes
// against the loopback server through libcurl.

#include "Ztutils_hmuwebcheck.h"
#include "UpdateTestEnv.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace {

using kestrune_test::LoopbackHttpServer;
using kestrune_test::TempDir;
using kestrune_test::UpdateTestEnv;
using kestrune_test::WriteFile;

// Outcomes in these cases are 0 when both versions compare equal part by part, 1 when the
// published version is higher, 2 when the installed one is higher, and -1 for a missing side or a
// part read as -1. "2.-2" against "2.-3" still gives 2, so other negative parts compare as
// numbers.
TEST(CompareVersions, PartByPart)
{
    struct Case {
        const char* installed;
        const char* published;
        int outcome;
    };
    // "1.9" against "1.10" gives 1 because parts compare as numbers (9 < 10), not as text.
    // "2.07.00" against "2.7" gives 0 because leading zeros and trailing zero parts make no
    // difference. Text after a number is ignored, so "2.8beta" equals "2.8". A quoted "\"1.5\""
    // reads lower than 1.5.
    const Case cases[] = {
        {"2.07.00", "2.7", 0}, {"2.07", "2.07.1", 1}, {"2.08", "2.07", 2}, {" 2 . 8 ", "2.8", 0},
        {"abc", "0", 0},       {"2.8beta", "2.8", 0}, {"1..2", "1..3", 0}, {"2.-2", "2.-3", 2},
        {"2.x", "2.0", 0},     {"2.-1", "2.0", -1},   {"2.0", "-1", -1},   {"10", "9", 2},
        {"\"1.5\"", "1.5", 1}, {"1.9", "1.10", 1},    {"", "1", -1},       {"1", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " vs " + c.published);
        // The sentinel shows that an equal result leaves the message exactly as it was.
        std::string message = "untouched";
        EXPECT_EQ(ZT_CompareVersions("Kestrune", c.installed, c.published, message), c.outcome);
        if (c.outcome == 0) {
            EXPECT_EQ(message, "untouched");
        }
    }
    std::string message;
    // The published text goes into the message as given, spaces included, so " 2.08 " shows as "(v
    // 2.08 )".
    ZT_CompareVersions("Kestrune", " 2.07 ", " 2.08 ", message);
    EXPECT_EQ(message, "A new version of Kestrune is available (v 2.08 ).");
    ZT_CompareVersions("Kestrune", "3", "2.9", message);
    EXPECT_EQ(message, "You have a newer version of Kestrune (v3) than what's on the web (v2.9).");
    // A -1 part gives the wrong-format text. An empty side gives a not-found text that names which
    // side, local or remote, is missing.
    ZT_CompareVersions("Kestrune", "2.-1", "2", message);
    EXPECT_EQ(message, "Version information for Kestrune in wrong format.");
    ZT_CompareVersions("Kestrune", "", "2", message);
    EXPECT_EQ(message, "Local version information for Kestrune not found.");
    ZT_CompareVersions("Kestrune", "2", "", message);
    EXPECT_EQ(message, "Remote version information for Kestrune not found.");
}

// The result is 1 when a section is found and -1 when it comes out empty. The output is
// overwritten in both cases, so the "old" sentinel never survives.
TEST(WhatsNewSection, ChosenByMarkers)
{
    struct Case {
        const char* name;
        std::string text;
        const char* installed;
        const char* published;
        std::string section;
        int result;
    };
    // Newest first, the section runs up to the installed marker. Oldest first, it starts at the
    // marker line after it. "@2.0" is also found at the start of "@2.0.1", so the installed marker
    // is seen first and the section is empty. With no installed marker, or no later marker line,
    // the whole text is returned.
    const Case cases[] = {
        {"newest first: before the installed entry", "@v2.08 new\n@v2.07 old\n", "2.07", "2.08", "@v2.08 new\n", 1},
        {"oldest first: from the next marker line", "@v2.07 old\n@v2.08 new\n", "2.07", "2.08", "@v2.08 new\n", 1},
        {"oldest first with CR LF", "@2.07 old\r\n@2.08 new\r\n", "2.07", "2.08", "@2.08 new\r\n", 1},
        {"a marker inside another counts first", "@2.0.1 b\n@2.0 a\n", "2.0", "2.0.1", "", -1},
        {"no installed marker: all", "intro\n@2.08 new\n", "2.07", "2.08", "intro\n@2.08 new\n", 1},
        {"oldest first without a later marker line: all", "@2.07 x @2.08 y", "2.07", "2.08", "@2.07 x @2.08 y", 1},
        {"both markers the same: empty", "@2.07 only\n", "2.07", "2.07", "", -1},
        {"empty text", "", "2.07", "2.08", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string section = "old";
        EXPECT_EQ(ZT_ExtractWhatsNewSection(c.text, c.installed, c.published, section), c.result);
        EXPECT_EQ(section, c.section);
    }
}

// Each case rewrites the same temporary file and reads the first line that holds both tags in that
// order.
TEST(VersionFileTags, FirstLineWins)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        bool found;
        const char* value;
    };
    // Tags are matched case-sensitively and the value is not trimmed. A lone CR ends a line.
    // Leading NULs and a 5 MiB line before the tag do not hide it.
    const Case cases[] = {
        {"first of two lines", "<Program_Version>1</Program_Version>\n<Program_Version>2</Program_Version>\n", true,
         "1"},
        {"not trimmed", "<Program_Version> 2.08 </Program_Version>", true, " 2.08 "},
        {"CR-only lines are one line", "a\r<Program_Version>3</Program_Version>\rb", true, "3"},
        {"lower case is other text", "<program_version>3</program_version>", false, ""},
        {"crossed", "</Program_Version>3<Program_Version>", false, ""},
        {"after NULs", std::string(100, '\0') + "\n<Program_Version>4</Program_Version>", true, "4"},
        {"beyond a long line", std::string(5 << 20, 'z') + "\n<Program_Version>5</Program_Version>", true, "5"},
        {"empty", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(dir.File("v.txt"), c.bytes));
        std::string value = "old";
        EXPECT_EQ(ZT_GetProgramVersionTag(dir.File("v.txt"), value), c.found);
        EXPECT_EQ(value, c.value);
    }
    std::string value = "old";
    // A missing file returns false and also clears the output value.
    EXPECT_FALSE(ZT_GetTagFromFile(dir.File("gone.txt"), "Program_Version", value));
    EXPECT_EQ(value, "");
}

class RemoteCheck : public UpdateTestEnv {
protected:
    // webPage starts at a known address, so a test can tell whether an override replaced it.
    struct Result {
        int outcome = 0;
        std::string webPage = "http://program/";
        std::string message;
        std::string published;
        std::string section;
    };
    // The installed version defaults to "2.07", below the "2.08" most routes publish.
    Result Check(const std::string& address, const std::string& installed = "2.07")
    {
        Result r;
        r.outcome = ZT_CheckRemoteVersion("Kestrune", address, installed, r.webPage, r.message, r.published, r.section);
        return r;
    }
    // Builds a version-file body: the Program_Version tag, CR LF, then any further tags.
    static std::string Version(const std::string& version, const std::string& extra = "")
    {
        return "<Program_Version>" + version + "</Program_Version>\r\n" + extra;
    }
    // Expected download-failure text. The "(originally ... before redirect)" part appears only
    // when an Override_VersionFileRemote tag changed the address.
    std::string NotDownloaded(const std::string& at, const std::string& given = "") const
    {
        std::string text = "Could not download internet version file for Kestrune at " + at;
        if (!given.empty())
            text += " (originally " + given + " before redirect)";
        return text;
    }
};

// A newer version makes the check fetch whatsnew.txt beside the version file. An https
// Override_WebPage replaces the page. The last request carries a no-cache header.
TEST_F(RemoteCheck, NewerVersionWithWhatsNewAndWebPageOverride)
{
    server_.Serve("/k/version.txt", Version("2.08", "<Override_WebPage>https://new/page</Override_WebPage>\r\n"));
    server_.Serve("/k/whatsnew.txt", "@v2.08 Faster bars.\n@v2.07 First.\n");
    const Result r = Check(Url("/k/version.txt"));
    EXPECT_EQ(r.outcome, 1);
    EXPECT_EQ(r.message, "A new version of Kestrune is available (v2.08).");
    EXPECT_EQ(r.published, "2.08");
    EXPECT_EQ(r.section, "@v2.08 Faster bars.\n");
    EXPECT_EQ(r.webPage, "https://new/page");
    EXPECT_EQ(server_.Requests(), (std::vector<std::string>{"/k/version.txt", "/k/whatsnew.txt"}));
    EXPECT_NE(server_.LastRequestHead().find("Cache-Control: no-cache"), std::string::npos);
}

TEST_F(RemoteCheck, SameAndOlderVersionsFetchNoWhatsNew)
{
    server_.Serve("/v.txt", Version("2.7", "<Override_WebPage>file:///etc/passwd</Override_WebPage>\n"));
    Result r = Check(Url("/v.txt"), "2.07.00");
    EXPECT_EQ(r.outcome, 0);
    EXPECT_EQ(r.message, "");
    // Only a web address may replace the program's page.
    EXPECT_EQ(r.webPage, "http://program/");
    // An older published version gives 2 and, like the equal case, fetches no what's-new file, so
    // there is exactly one request per check.
    r = Check(Url("/v.txt"), "2.8");
    EXPECT_EQ(r.outcome, 2);
    EXPECT_EQ(r.message, "You have a newer version of Kestrune (v2.8) than what's on the web (v2.7).");
    EXPECT_EQ(server_.Requests(), (std::vector<std::string>{"/v.txt", "/v.txt"}));
}

// The HTTP redirect is followed for the download, but whatsnew.txt is resolved against the address
// that was asked for, /a rather than /b.
TEST_F(RemoteCheck, HttpRedirectLeavesTheFinalAddressAlone)
{
    server_.Redirect("/a/version.txt", "/b/version.txt");
    server_.Serve("/b/version.txt", Version("2.08"));
    server_.Serve("/a/whatsnew.txt", "from a");
    server_.Serve("/b/whatsnew.txt", "from b");
    Result r = Check(Url("/a/version.txt"));
    EXPECT_EQ(r.outcome, 1);
    EXPECT_EQ(r.section, "from a");

    // When the redirect target has no tag, the failure text names the requested address, not the
    // redirect target.
    server_.Serve("/b/version.txt", "no version here");
    r = Check(Url("/a/version.txt"));
    EXPECT_EQ(r.outcome, -1);
    EXPECT_EQ(r.message, "Remote version information for Kestrune not found in " + Url("/a/version.txt"));
}

// /o0 through /o10 form a chain of ten overrides. Lengthening it to eleven fails, and the text
// names the last address reached and the first one given.
TEST_F(RemoteCheck, OverridesTenPassElevenFailCyclesAndSelf)
{
    for (int i = 0; i < 11; ++i) {
        const std::string next = Url("/o" + std::to_string(i + 1));
        server_.Serve("/o" + std::to_string(i),
                      "<Override_VersionFileRemote>" + next + "</Override_VersionFileRemote>");
    }
    server_.Serve("/o10", Version("2.07"));
    Result r = Check(Url("/o0"));
    EXPECT_EQ(r.outcome, 0) << r.message;
    // Eleven requests: the version file at /o0 plus the ten overrides it leads to.
    EXPECT_EQ(server_.Requests().size(), 11u);

    server_.Serve("/o10", "<Override_VersionFileRemote>" + Url("/o11") + "</Override_VersionFileRemote>");
    server_.Serve("/o11", Version("2.07"));
    r = Check(Url("/o0"));
    EXPECT_EQ(r.outcome, -1);
    EXPECT_EQ(r.message, "Too many redirect Overrides for Kestrune found in " + Url("/o11") + " (originally " +
                             Url("/o0") + " before redirect");

    // A two-address cycle ends with the same too-many text, naming /c2 as the last address
    // fetched.
    server_.Serve("/c1", "<Override_VersionFileRemote>" + Url("/c2") + "</Override_VersionFileRemote>");
    server_.Serve("/c2", "<Override_VersionFileRemote>" + Url("/c1") + "</Override_VersionFileRemote>");
    r = Check(Url("/c1"));
    EXPECT_EQ(r.outcome, -1);
    EXPECT_EQ(r.message, "Too many redirect Overrides for Kestrune found in " + Url("/c2") + " (originally " +
                             Url("/c1") + " before redirect");

    // A file that overrides to itself but also carries a version tag is accepted after one fetch.
    server_.Serve("/self",
                  Version("2.07", "<Override_VersionFileRemote>" + Url("/self") + "</Override_VersionFileRemote>\n"));
    // Clearing the log first makes the count cover only this check.
    server_.ClearRequests();
    EXPECT_EQ(Check(Url("/self")).outcome, 0);
    EXPECT_EQ(server_.Requests().size(), 1u);
}

// Lower-case "none" skips the what's-new fetch, while "None" is an ordinary file name. Relative
// names resolve beside the version file. A full http address is fetched as given. An ftp address
// is never requested. A missing file leaves the section empty while the outcome stays 1.
TEST_F(RemoteCheck, EachWhatsNewFileKind)
{
    struct Case {
        const char* name;
        std::string value;
        std::string fetched;  // path the server sees after the version file, or ""
        std::string section;
    };
    const Case cases[] = {
        {"empty: whatsnew.txt beside", "", "/f/whatsnew.txt", "default"},
        {"none: nothing fetched", "none", "", ""},
        {"None is a name", "None", "/f/None", "capital"},
        {"relative name", "notes/new.txt", "/f/notes/new.txt", "relative"},
        {"full address", Url("/elsewhere/wn.txt"), "/elsewhere/wn.txt", "absolute"},
        {"other scheme refused", "ftp://127.0.0.1/wn.txt", "", ""},
        {"missing file", "gone.txt", "/f/gone.txt", ""},
    };
    server_.Serve("/f/whatsnew.txt", "default");
    server_.Serve("/f/None", "capital");
    server_.Serve("/f/notes/new.txt", "relative");
    server_.Serve("/elsewhere/wn.txt", "absolute");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The published version "3" is above "2.07", so every case wants a what's-new section.
        server_.Serve("/f/version.txt", Version("3", "<WhatsNewFile>" + c.value + "</WhatsNewFile>"));
        server_.ClearRequests();
        const Result r = Check(Url("/f/version.txt"));
        EXPECT_EQ(r.outcome, 1);
        EXPECT_EQ(r.section, c.section);
        std::vector<std::string> expected = {"/f/version.txt"};
        if (!c.fetched.empty())
            expected.push_back(c.fetched);
        EXPECT_EQ(server_.Requests(), expected);
    }
}

// Every case here expects -1 and leaves the program's web page untouched.
TEST_F(RemoteCheck, FailureTexts)
{
    server_.Serve("/404", "gone", 404);
    server_.Serve("/500", "oops", 500);
    server_.Serve("/empty", "");
    server_.Serve("/to404", "<Override_VersionFileRemote>" + Url("/404") + "</Override_VersionFileRemote>");
    server_.Serve("/tonothing", "<Override_VersionFileRemote>" + Url("/empty") + "</Override_VersionFileRemote>");
    server_.Serve("/tofile", "<Override_VersionFileRemote>file:///etc/hostname</Override_VersionFileRemote>");
    server_.Redirect("/302file", "file:///etc/hostname");
    server_.Redirect("/302ftp", "ftp://127.0.0.1/v.txt");
    server_.Redirect("/loop", "/loop");
    server_.Serve("/bad", Version("2.-1"));
    struct Case {
        const char* name;
        std::string address;
        std::string message;
    };
    const Case cases[] = {
        {"404", Url("/404"), NotDownloaded(Url("/404"))},
        {"500", Url("/500"), NotDownloaded(Url("/500"))},
        {"override to a 404", Url("/to404"), NotDownloaded(Url("/404"), Url("/to404"))},
        {"empty body", Url("/empty"), "Remote version information for Kestrune not found in " + Url("/empty")},
        {"override to an empty body", Url("/tonothing"),
         "Remote version information for Kestrune not found in " + Url("/empty") + " (originally " + Url("/tonothing") +
             " before redirect"},
        {"override to file://", Url("/tofile"), NotDownloaded("file:///etc/hostname", Url("/tofile"))},
        {"302 to file://", Url("/302file"), NotDownloaded(Url("/302file"))},
        {"302 to ftp://", Url("/302ftp"), NotDownloaded(Url("/302ftp"))},
        {"302 loop", Url("/loop"), NotDownloaded(Url("/loop"))},
        {"file address", "file:///etc/hostname", NotDownloaded("file:///etc/hostname")},
        {"ftp address", "ftp://127.0.0.1/v", NotDownloaded("ftp://127.0.0.1/v")},
        {"malformed", "http://[::1", NotDownloaded("http://[::1")},
        {"wrong format", Url("/bad"), "Version information for Kestrune in wrong format."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Check(c.address);
        EXPECT_EQ(r.outcome, -1);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.webPage, "http://program/");
    }
}

// Binding to port 0 lets the system pick a free loopback port, and getsockname reads back which
// one it chose.
TEST_F(RemoteCheck, RefusedPort)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(fd);  // bound, never listened on, now free: connections are refused
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/v.txt";
    EXPECT_EQ(Check(url).message, NotDownloaded(url));
}

TEST_F(RemoteCheck, BoundsOnTimeAndSize)
{
    // The check expects each of these three routes to fail with the plain download text.
    LoopbackHttpServer::Route stall;
    stall.kind = LoopbackHttpServer::Kind::Stall;
    stall.body = Version("3");
    server_.Set("/stall", stall);
    LoopbackHttpServer::Route drip = stall;
    drip.kind = LoopbackHttpServer::Kind::Drip;
    drip.body = std::string(200, ' ') + Version("3");
    server_.Set("/drip", drip);
    LoopbackHttpServer::Route shortBody = stall;
    shortBody.kind = LoopbackHttpServer::Kind::ShortBody;
    server_.Set("/short", shortBody);
    for (const char* path : {"/stall", "/drip", "/short"}) {
        SCOPED_TRACE(path);
        const Result r = Check(Url(path));
        EXPECT_EQ(r.outcome, -1);
        EXPECT_EQ(r.message, NotDownloaded(Url(path)));
    }

    // Ten megabytes, with and without a declared length: the first mebibyte is the file.
    for (const bool withLength : {true, false}) {
        SCOPED_TRACE(withLength ? "with length" : "without length");
        LoopbackHttpServer::Route big;
        big.kind = LoopbackHttpServer::Kind::Generated;
        // 10 << 20 is 10485760 bytes, ten times the cap checked below.
        big.size = 10 << 20;
        big.withLength = withLength;
        server_.Set("/big", big);
        std::string finalAddress, message, local;
        ASSERT_EQ(ZT_DownloadVersionFile("Kestrune", Url("/big"), finalAddress, message, local), 1);
        // The version file is cut at 1 << 20 = 1048576 bytes. It is also written readable and
        // writable by its owner only, 0600.
        EXPECT_EQ(std::filesystem::file_size(local), 1u << 20);
        EXPECT_EQ(std::filesystem::status(local).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::remove(local);
        std::string text;
        // The text download returns exactly the byte limit, 999999, out of the larger body.
        ASSERT_EQ(ZT_DownloadTextFile("Kestrune", Url("/big"), 999999, true, text), 1);
        EXPECT_EQ(text.size(), 999999u);
        // The check reports not found for this body, with or without a declared length.
        EXPECT_EQ(Check(Url("/big")).message, "Remote version information for Kestrune not found in " + Url("/big"));
    }

    // With no time left for the check, nothing is fetched at all.
    ZtDownloadLimits limits = ZtGetDownloadLimits();
    // A check budget of 0 ms must refuse before any request is made.
    limits.checkTimeoutMs = 0;
    ZtSetDownloadLimits(limits);
    server_.Serve("/v.txt", Version("3"));
    server_.ClearRequests();
    EXPECT_EQ(Check(Url("/v.txt")).message, NotDownloaded(Url("/v.txt")));
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(RemoteCheck, TextFileEndsAtItsFirstZeroByte)
{
    // The 7-byte body holds a NUL at index 3. The text stops there, and a limit of 2 shortens it
    // further to "ab". A missing path gives -1.
    server_.Serve("/t", std::string("abc\0def", 7));
    std::string text;
    ASSERT_EQ(ZT_DownloadTextFile("Kestrune", Url("/t"), 999999, true, text), 1);
    EXPECT_EQ(text, "abc");
    ASSERT_EQ(ZT_DownloadTextFile("Kestrune", Url("/t"), 2, true, text), 1);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(ZT_DownloadTextFile("Kestrune", Url("/none"), 10, true, text), -1);
}

// Stands in for libcurl: serves fixed bodies and records what it was asked.
class FakeTransport : public ZtUpdateTransport {
public:
    // Registers itself as the transport for its lifetime and unregisters on destruction, so it
    // must outlive every check it serves.
    FakeTransport() { ZtSetUpdateTransport(this); }
    ~FakeTransport() override { ZtSetUpdateTransport(nullptr); }
    // Records each request's address, timeout, the permission bits of the target descriptor and
    // the path that descriptor links to. It then writes the stored body, returning false for
    // unknown addresses or a short write.
    bool Fetch(const std::string& address, int fd, long timeoutMs, const ZtDownloadLimits&) override
    {
        struct stat st {};
        fstat(fd, &st);
        char link[4096] = {};
        // readlink does not add a terminating NUL, so only the returned n bytes are used.
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
        calls.push_back({address, timeoutMs, static_cast<int>(st.st_mode & 0777),
                         n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string()});
        const auto found = bodies.find(address);
        if (found == bodies.end())
            return false;
        return write(fd, found->second.data(), found->second.size()) == static_cast<ssize_t>(found->second.size());
    }
    struct Call {
        std::string address;
        long timeoutMs;
        int mode;
        std::string file;
    };
    // Keyed by the exact address string the check passes in.
    std::map<std::string, std::string> bodies;
    std::vector<Call> calls;
};

class TransportSeam : public UpdateTestEnv {};

TEST_F(TransportSeam, FetchesGetPrivateFilesAndTheCheckBound)
{
    FakeTransport transport;
    transport.bodies["http://a/v.txt"] = "<Override_VersionFileRemote>https://b/v.txt</Override_VersionFileRemote>";
    transport.bodies["https://b/v.txt"] = "<Program_Version>3</Program_Version><WhatsNewFile>ftp://c/n</WhatsNewFile>";
    struct Case {
        long fetchMs;
        long checkMs;
        long atMost;
    };
    // The per-fetch timeout must stay at or below the smaller of the two bounds. With 20000 and
    // 30000 that is 20000. With 20000 and 5000 it is 5000.
    for (const Case& c : {Case{20000, 30000, 20000}, Case{20000, 5000, 5000}}) {
        SCOPED_TRACE(c.checkMs);
        ZtDownloadLimits limits;
        limits.fetchTimeoutMs = c.fetchMs;
        limits.checkTimeoutMs = c.checkMs;
        ZtSetDownloadLimits(limits);
        transport.calls.clear();
        std::string web, message, published, section;
        EXPECT_EQ(ZT_CheckRemoteVersion("Kestrune", "http://a/v.txt", "2", web, message, published, section), 1);
        // The ftp what's-new address never reaches the transport.
        ASSERT_EQ(transport.calls.size(), 2u);
        for (const FakeTransport::Call& call : transport.calls) {
            EXPECT_GT(call.timeoutMs, 0);
            EXPECT_LE(call.timeoutMs, c.atMost);
            EXPECT_EQ(call.mode, 0600);
            // rfind(prefix, 0) == 0 is a starts-with test: the file must sit under the test root's
            // tmp folder with the kestrune-update- prefix.
            EXPECT_EQ(call.file.rfind(root_.File("tmp/kestrune-update-"), 0), 0u) << call.file;
        }
        EXPECT_EQ(transport.calls[1].address, "https://b/v.txt");
    }
}

}  // namespace
