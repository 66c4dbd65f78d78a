// The libcurl transport of the update check: one blocking easy-interface fetch per
// address, http and https only (redirects included), certificates verified, bounded in
// connect time, total time and size. A module of its own (libkestrune_curl.so), so that
// libcurl and its TLS stack are loaded only when a run first downloads.

#include "Ztutils_hmuwebcheck.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace {

struct Sink {
    int fd = -1;
    std::int64_t written = 0;
    std::int64_t cap = 0;
    bool capped = false;
    bool failed = false;
};

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// Keeps what arrives up to the cap; past it the transfer is stopped, and what was kept
// is the file. (CURLOPT_MAXFILESIZE only acts on a declared length.)
size_t OnData(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    const std::int64_t room = sink->cap - sink->written;
    const size_t keep =
        room < static_cast<std::int64_t>(bytes) ? static_cast<size_t>(std::max<std::int64_t>(room, 0)) : bytes;
    if (keep > 0 && !WriteAll(sink->fd, data, keep)) {
        sink->failed = true;
        return 0;
    }
    sink->written += static_cast<std::int64_t>(keep);
    if (keep < bytes) {
        sink->capped = true;
        return keep;  // anything short of bytes ends the transfer
    }
    return bytes;
}

class CurlTransport : public ZtUpdateTransport {
public:
    bool Fetch(const std::string& address, int fd, long timeoutMs, const ZtDownloadLimits& limits) override
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        CURL* curl = curl_easy_init();
        if (!curl)
            return false;
        Sink sink;
        sink.fd = fd;
        sink.cap = limits.maxBytes;
        curl_slist* headers = nullptr;
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");

        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(limits.connectTimeoutMs, timeoutMs));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Kestrune update check");

        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
        if (sink.failed)
            return false;
        return result == CURLE_OK || (result == CURLE_WRITE_ERROR && sink.capped);
    }
};

}  // namespace

// The module's one entry: the transport, which lives as long as the module.
extern "C" ZtUpdateTransport* KestruneCurlTransport()
{
    static CurlTransport transport;
    return &transport;
}
