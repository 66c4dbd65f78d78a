// Start-up of the real program with crafted data files beside start-up with the sample
// files, each in a private X session: the time from start to the mapped main window and
// the peak resident memory. Each crafted case replaces one sample file:
//   1  an item whose "CategoryPath" has 100,000 parts
//   2  an item whose name is 64 MB long
//   3  a settings file of 1 GiB (sparse: no disk), refused unread
//   4  a valid settings file with one line of 64 MB
// KestruneStartupWithSampleFiles/N runs the samples once for each N, so that
// tools/run-bench.sh prints the ratio of every case to the samples measured beside it.

#include "ProgramProbe.h"
#include "XSession.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

using namespace std::chrono_literals;
using kestrune_bench::MemoryMiB;
using kestrune_bench::WindowWatch;
using kestrune_test::XSession;

namespace {

constexpr std::size_t kBigText = 64 * 1000 * 1000;

std::string Sample(const std::string& extension)
{
    std::ifstream in(KESTRUNE_RUNTIME_DIR "Kestrune_sample" + extension, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ItemFileWith(const std::string& values)
{
    return "<?xml version=\"1.0\" ?>\r\n<Root>\r\n    <ProgressBarItem>\r\n" + values +
           "        <Enabled>true</Enabled>\r\n        <ProgressType>0</ProgressType>\r\n"
           "    </ProgressBarItem>\r\n</Root>\r\n";
}

// The data folder for a case: the sample files, one of them replaced (case 0: none).
void WriteDataFiles(const std::string& folder, int crafted)
{
    std::filesystem::create_directories(folder);
    Write(folder + "Kestrune.ini", Sample(".ini"));
    Write(folder + "Kestrune.itemxml", Sample(".itemxml"));
    switch (crafted) {
    case 1: {
        std::string path;
        for (int i = 0; i < 100000; ++i)
            path += (i ? ".s" : "s") + std::to_string(i);
        Write(folder + "Kestrune.itemxml",
              ItemFileWith("        <CategoryPath>" + path + "</CategoryPath>\r\n        <Name>Deep</Name>\r\n"));
        break;
    }
    case 2:
        Write(folder + "Kestrune.itemxml", ItemFileWith("        <Name>" + std::string(kBigText, 'N') + "</Name>\r\n"));
        break;
    case 3:
        std::filesystem::resize_file(folder + "Kestrune.ini", std::uintmax_t{1} << 30);
        break;
    case 4:
        Write(folder + "Kestrune.ini",
              Sample(".ini") + "[Notes]\r\nText=\"" + std::string(kBigText, 'x') + "\"\r\n\r\n");
        break;
    default:
        break;
    }
}

void RunStartup(benchmark::State& state, int crafted)
{
    for (auto _ : state) {
        XSession session;
        if (!session.Ok()) {
            state.SkipWithError(session.Error().c_str());
            return;
        }
        WriteDataFiles(session.Home().Path() + "Documents/Hollowmere/Kestrune/", crafted);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = session.Start({KESTRUNE_RUNTIME_DIR "kestrune"});
        if (pid <= 0 || !WindowWatch(session.Display()).WaitForViewable("Kestrune", 60s)) {
            state.SkipWithError("the window did not appear within 60 s");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["peak_rss_MiB"] = MemoryMiB(pid, "VmHWM");
    }
}

void KestruneStartupWithCraftedFile(benchmark::State& state)
{
    RunStartup(state, static_cast<int>(state.range(0)));
}
void KestruneStartupWithSampleFiles(benchmark::State& state)
{
    RunStartup(state, 0);
}

}  // namespace

BENCHMARK(KestruneStartupWithCraftedFile)
    ->DenseRange(1, 4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(KestruneStartupWithSampleFiles)
    ->DenseRange(1, 4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
