// Kestrune running idle with 20 bars beside a bare Qt window of 20 QProgressBars on the
// same 250 ms timer, each in a private X session: the time from start to the mapped
// window, the CPU share over an idle period read from /proc/<pid>/stat, and the resident
// memory. KESTRUNE_BENCH_IDLE_SECONDS sets the idle period (60 by default).

#include "ProgramProbe.h"
#include "XSession.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using kestrune_bench::CpuTicks;
using kestrune_bench::Mapped;
using kestrune_bench::MemoryMiB;
using kestrune_test::XSession;

namespace {

int IdleSeconds()
{
    const char* text = std::getenv("KESTRUNE_BENCH_IDLE_SECONDS");
    const int seconds = text ? std::atoi(text) : 60;
    return seconds > 0 ? seconds : 60;
}

void WriteTwentyItems(const std::string& dataFolder)
{
    std::filesystem::create_directories(dataFolder);
    const QDateTime now = QDateTime::currentDateTime();
    const double today =
        double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
    std::ofstream items(dataFolder + "Kestrune.itemxml", std::ios::binary);
    items << "<?xml version=\"1.0\" ?>\n<Root>\n";
    for (int i = 0; i < 20; ++i)
        items << "    <ProgressBarItem>\n        <DateEnd>" << std::to_string(today + 1 + i) << "</DateEnd>\n"
              << "        <DateStart>" << std::to_string(today - 1 - i) << "</DateStart>\n"
              << "        <Enabled>true</Enabled>\n        <Name>Bar " << i << "</Name>\n"
              << "        <ProgressType>1</ProgressType>\n    </ProgressBarItem>\n";
    items << "</Root>\n";
}

void RunIdle(benchmark::State& state, const std::string& program, const std::string& windowName, bool kestrune)
{
    for (auto _ : state) {
        XSession session;
        if (!session.Ok()) {
            state.SkipWithError(session.Error().c_str());
            return;
        }
        if (kestrune)
            WriteTwentyItems(session.Home().Path() + "Documents/Hollowmere/Kestrune/");
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = session.Start({program});
        if (pid <= 0 || !XSession::WaitUntil([&] { return Mapped(session, windowName); }, 30s)) {
            state.SkipWithError("the window did not appear");
            return;
        }
        const double startupMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Let start-up work settle before measuring the idle share.
        std::this_thread::sleep_for(2s);
        const long long before = CpuTicks(pid);
        const auto idleStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(IdleSeconds()));
        const long long after = CpuTicks(pid);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - idleStart).count();
        state.counters["startup_ms"] = startupMs;
        state.counters["idle_cpu_percent"] = 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / wall;
        state.counters["rss_MiB"] = MemoryMiB(pid);
    }
}

void KestruneIdleWith20Bars(benchmark::State& state)
{
    RunIdle(state, KESTRUNE_RUNTIME_DIR "kestrune", "^Kestrune$", true);
}
void BareQtWindowWith20ProgressBars(benchmark::State& state)
{
    RunIdle(state, KESTRUNE_BARE_BARS, "^Bare bars$", false);
}

}  // namespace

BENCHMARK(KestruneIdleWith20Bars)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareQtWindowWith20ProgressBars)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
