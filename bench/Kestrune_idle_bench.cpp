// Kestrune beside a bare Qt floor doing the same work, each in an X session of its own:
// 20 date items whose gauge text ("N minutes, S seconds remaining") changes every second,
// on the default 250 ms bar timer, against 20 QProgressBars on a 250 ms timer showing the
// same per-second text (bench/bare). One run gives, for both and as ratios to the floor:
//   - the time from start to the mapped window: the median of several starts, the two
//     programs taking turns so that a change in the machine's load touches both;
//   - the CPU share while idle, both measured over the same period side by side;
//   - the resident memory at the end of that period.
// Kestrune starts as it does after its first run: the data folder holds its items and the
// sample settings. KESTRUNE_BENCH_IDLE_SECONDS sets the idle period (60 by default),
// KESTRUNE_BENCH_STARTS the starts of each program (5). Exits 1 when a goal is missed.
// Screenshots of both at the end go to build/test-output/idle_bench_*.png.
// Command-line arguments (those run-bench.sh gives every benchmark) are ignored.

#include "ProgramProbe.h"
#include "XSession.h"

#include <QDate>
#include <QDateTime>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using kestrune_bench::CpuTicks;
using kestrune_bench::MemoryMiB;
using kestrune_bench::WindowWatch;
using kestrune_test::XSession;

namespace {

int Setting(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// One of the two programs in a session of its own.
struct Side {
    const char* name;
    std::string program;
    std::string title;
    bool kestrune;
    std::unique_ptr<XSession> session;
    std::vector<double> startupsMs;
    pid_t pid = -1;
    double idleCpuPercent = 0;
    double rssMiB = 0;
};

// The data folder as after a first run: 20 date items, each ending 10 + i minutes from now
// and showing the time left, and the sample settings (the default 250 ms bar timer, time
// left down to seconds in two parts).
void PrepareKestrune(const XSession& session)
{
    const std::string folder = session.Home().Path() + "Documents/Hollowmere/Kestrune/";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(KESTRUNE_RUNTIME_DIR "Kestrune_sample.ini", folder + "Kestrune.ini",
                               std::filesystem::copy_options::overwrite_existing);
    const QDateTime now = QDateTime::currentDateTime();
    const double today =
        double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
    std::ofstream items(folder + "Kestrune.itemxml", std::ios::binary);
    items << "<?xml version=\"1.0\" ?>\n<Root>\n";
    for (int i = 0; i < 20; ++i)
        items << "    <ProgressBarItem>\n        <DateEnd>" << std::to_string(today + (10 + i) / 1440.0)
              << "</DateEnd>\n        <DateStart>" << std::to_string(today - 1) << "</DateStart>\n"
              << "        <Enabled>true</Enabled>\n        <GuageTextMode>2</GuageTextMode>\n"
              << "        <Name>Bar " << i << "</Name>\n        <ProgressType>1</ProgressType>\n"
              << "    </ProgressBarItem>\n";
    items << "</Root>\n";
}

bool Launch(Side& side, std::string& error)
{
    WindowWatch watch(side.session->Display());
    const auto start = std::chrono::steady_clock::now();
    side.pid = side.session->Start({side.program});
    if (side.pid <= 0 || !watch.WaitForViewable(side.title, 30s)) {
        error = std::string(side.name) + ": the window did not appear";
        return false;
    }
    side.startupsMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return true;
}

void Stop(Side& side)
{
    side.session->Signal(side.pid, SIGTERM);
    if (side.session->Wait(side.pid, 10s) == -1) {
        side.session->Signal(side.pid, SIGKILL);
        side.session->Wait(side.pid, 5s);
    }
    side.pid = -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool Report(const char* what, const char* unit, double kestrune, double floor, double goal)
{
    const double ratio = floor > 0 ? kestrune / floor : 0;
    const bool met = floor > 0 && ratio <= goal;
    std::printf("  %-26s %9.2f %-3s %9.2f %-3s %6.2fx   goal <= %.2fx%s\n", what, kestrune, unit, floor, unit, ratio,
                goal, met ? "" : "  (missed)");
    return met;
}

}  // namespace

int main()
{
    const int idleSeconds = Setting("KESTRUNE_BENCH_IDLE_SECONDS", 60);
    const int starts = Setting("KESTRUNE_BENCH_STARTS", 5);
    Side sides[2] = {{"Kestrune", KESTRUNE_RUNTIME_DIR "kestrune", "Kestrune", true, nullptr, {}},
                     {"bare Qt", KESTRUNE_BARE_BARS, "Bare bars", false, nullptr, {}}};
    std::string error;
    for (Side& side : sides) {
        side.session = std::make_unique<XSession>();
        if (!side.session->Ok()) {
            std::fprintf(stderr, "%s: %s\n", side.name, side.session->Error().c_str());
            return 2;
        }
    }

    // Starts, taking turns (and turning the order round each time). The last start of each
    // stays for the idle period, both side by side.
    for (int round = 0; round < starts; ++round) {
        for (int k = 0; k < 2; ++k) {
            Side& side = sides[(round + k) % 2];
            if (side.kestrune)
                PrepareKestrune(*side.session);
            if (!Launch(side, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
            if (round + 1 < starts)
                Stop(side);
        }
    }
    // Start-up work settles first (deferred timers run up to a second after the start).
    std::this_thread::sleep_for(2s);
    long long before[2], after[2];
    for (int k = 0; k < 2; ++k)
        before[k] = CpuTicks(sides[k].pid);
    const auto idleStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    for (int k = 0; k < 2; ++k)
        after[k] = CpuTicks(sides[k].pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - idleStart).count();
    // Pictures of both windows, to see that both show the same kind of text.
    std::filesystem::create_directories(KESTRUNE_TEST_OUTPUT_DIR);
    for (const Side& side : sides)
        side.session->Screenshot(std::string(KESTRUNE_TEST_OUTPUT_DIR "/idle_bench_") +
                                 (side.kestrune ? "kestrune.png" : "bare.png"));
    for (int k = 0; k < 2; ++k) {
        sides[k].idleCpuPercent = 100.0 * double(after[k] - before[k]) / double(sysconf(_SC_CLK_TCK)) / wall;
        sides[k].rssMiB = MemoryMiB(sides[k].pid);
        Stop(sides[k]);
    }

    std::printf("Kestrune with 20 date bars, gauge text changing every second, beside 20 bare QProgressBars\n");
    for (const Side& side : sides) {
        std::printf("  %-9s starts (ms):", side.name);
        for (double ms : side.startupsMs)
            std::printf(" %.0f", ms);
        std::printf("\n");
    }
    std::printf("  %-26s %13s %13s %7s\n", "", "Kestrune", "bare Qt", "ratio");
    bool met = Report("start to mapped window", "ms", Median(sides[0].startupsMs), Median(sides[1].startupsMs), 1.2);
    met &= Report("idle CPU", "%", sides[0].idleCpuPercent, sides[1].idleCpuPercent, 0.8);
    met &= Report("resident memory", "MiB", sides[0].rssMiB, sides[1].rssMiB, 1.25);
    std::printf("  (idle over %d s; median of %d starts each)\n", idleSeconds, starts);
    return met ? 0 : 1;
}
