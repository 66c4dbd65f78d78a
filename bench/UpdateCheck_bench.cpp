// The remote version check against a loopback server: a current version (one fetch of
// the version file, tags read, copy deleted) beside a bare libcurl fetch of the same file
// into memory, the floor any check pays; and a check of a 10 MB version file, which
// keeps only the first mebibyte (time and peak resident memory).

#include "LoopbackHttpServer.h"
#include "Ztutils_hmuwebcheck.h"
#include "Ztutils_module.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

namespace {

kestrune_test::LoopbackHttpServer& Server()
{
    static kestrune_test::LoopbackHttpServer* server = [] {
        setenv("no_proxy", "*", 1);
        // The libcurl transport is a module built beside the program.
        ZtSetModuleFolder(KESTRUNE_RUNTIME_DIR);
        auto* s = new kestrune_test::LoopbackHttpServer;
        s->Serve("/version.txt", "<Program_Version>2.7.0</Program_Version>\r\n<WhatsNewFile>none</WhatsNewFile>\r\n");
        kestrune_test::LoopbackHttpServer::Route big;
        big.kind = kestrune_test::LoopbackHttpServer::Kind::Generated;
        big.size = 10 << 20;
        s->Set("/big.txt", big);
        return s;
    }();
    return *server;
}

double PeakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

size_t Collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_CheckRemoteVersion_Current(benchmark::State& state)
{
    const std::string url = Server().Url("/version.txt");
    for (auto _ : state) {
        std::string web, message, published, section;
        const int outcome = ZT_CheckRemoteVersion("Kestrune", url, "2.7", web, message, published, section);
        if (outcome != 0)
            state.SkipWithError("the check did not find the current version");
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_CheckRemoteVersion_Current)->Unit(benchmark::kMicrosecond);

void BM_BareCurlFetch(benchmark::State& state)
{
    const std::string url = Server().Url("/version.txt");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state) {
        std::string body;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK || body.empty())
            state.SkipWithError("bare fetch failed");
        curl_easy_cleanup(curl);
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_BareCurlFetch)->Unit(benchmark::kMicrosecond);

void BM_CheckRemoteVersion_TenMegabytes(benchmark::State& state)
{
    const std::string url = Server().Url("/big.txt");
    for (auto _ : state) {
        std::string web, message, published, section;
        const int outcome = ZT_CheckRemoteVersion("Kestrune", url, "2.7", web, message, published, section);
        if (outcome != -1)
            state.SkipWithError("a version file without a version must fail");
        benchmark::DoNotOptimize(outcome);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_CheckRemoteVersion_TenMegabytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
