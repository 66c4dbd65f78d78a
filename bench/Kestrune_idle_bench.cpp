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

#include "SideBySide.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>

using namespace std::chrono_literals;
using namespace kestrune_bench;

int main()
{
    const int idleSeconds = Setting("KESTRUNE_BENCH_IDLE_SECONDS", 60);
    const int starts = Setting("KESTRUNE_BENCH_STARTS", 5);
    Side sides[2];
    MakeSides(sides);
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
    std::tie(sides[0].idleCpuPercent, sides[1].idleCpuPercent) =
        CpuPercentOver(sides, std::chrono::seconds(idleSeconds));
    // Pictures of both windows, to see that both show the same kind of text.
    std::filesystem::create_directories(KESTRUNE_TEST_OUTPUT_DIR);
    for (const Side& side : sides)
        side.session->Screenshot(std::string(KESTRUNE_TEST_OUTPUT_DIR "/idle_bench_") +
                                 (side.kestrune ? "kestrune.png" : "bare.png"));
    for (int k = 0; k < 2; ++k) {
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
    std::printf("  %-34s %13s %13s %7s\n", "", "Kestrune", "bare Qt", "ratio");
    bool met = Report("start to mapped window", "ms", Median(sides[0].startupsMs), Median(sides[1].startupsMs), 1.2);
    met &= Report("idle CPU", "%", sides[0].idleCpuPercent, sides[1].idleCpuPercent, 0.8);
    met &= Report("resident memory", "MiB", sides[0].rssMiB, sides[1].rssMiB, 1.25);
    std::printf("  (idle over %d s; median of %d starts each)\n", idleSeconds, starts);
    return met ? 0 : 1;
}
