// What Kestrune docked costs while other programs are busy, beside the bare Qt floor of the
// idle benchmark (bench/bare) in the same run, each in an X session of its own under
// openbox with 20 other client windows (bench/busy) doing the same thing on both sides:
//   - idle: nothing;
//   - one of them retitled every 100 ms (a terminal running a job, a player);
//   - one moved 60 times a second (the user dragging a window);
//   - all 20 retitled every 50 ms;
// Kestrune docked at the top, reserving its space (its settings file says so). Then, with
// no other clients, Kestrune auto-hidden at the bottom and left alone. The figure is the
// CPU share (% of a core) of each program over the same period, side by side. Goals: on
// each busy desktop at most 1.5 times the floor and no more than the floor plus 0.3 % of a
// core; auto-hidden at most 1.5 times the floor. KESTRUNE_BENCH_BUSY_SECONDS sets the
// period of each (60 by default; 10 gives a quick look). Exits 1 when a goal is missed.
// Command-line arguments (those run-bench.sh gives every benchmark) are ignored.

#include "SideBySide.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace kestrune_bench;

namespace {

struct Scenario {
    const char* what;
    const char* mode;  // of kestrune_busy_clients
    bool busy;         // the goal of a busy desktop
};

// Kestrune reserves space at the top: the work area starts below it.
bool ReservesAtTheTop(XSession& session)
{
    const std::string area = session.RootProperty("_NET_WORKAREA");
    const size_t eq = area.find('=');
    if (eq == std::string::npos)
        return false;
    int x = 0, y = 0;
    return std::sscanf(area.c_str() + eq + 1, " %d, %d", &x, &y) == 2 && y > 0;
}

// How many clients the window manager lists.
size_t Clients(XSession& session)
{
    const std::string list = session.RootProperty("_NET_CLIENT_LIST");
    size_t count = 0;
    for (size_t at = list.find("0x"); at != std::string::npos; at = list.find("0x", at + 2))
        ++count;
    return count;
}

bool StartBoth(Side (&sides)[2], std::string& error)
{
    for (Side& side : sides)
        if (!Launch(side, error))
            return false;
    return true;
}

}  // namespace

int main()
{
    const auto period = std::chrono::seconds(Setting("KESTRUNE_BENCH_BUSY_SECONDS", 60));
    Side sides[2];
    MakeSides(sides);
    for (Side& side : sides) {
        side.session = std::make_unique<XSession>();
        if (!side.session->Ok()) {
            std::fprintf(stderr, "%s: %s\n", side.name, side.session->Error().c_str());
            return 2;
        }
    }
    XSession& kestrune = *sides[0].session;
    PrepareKestrune(kestrune);
    // Docked at the top, reserving its space, as a user leaves it all day.
    if (!SetKestruneSettings(kestrune, {{"Place", "1"}, {"LastPlace", "1"}, {"ComboBox_DockMode.ItemIndex", "1"}})) {
        std::fprintf(stderr, "the sample settings lack the docking values\n");
        return 2;
    }
    std::string error;
    if (!StartBoth(sides, error) || !XSession::WaitUntil([&] { return ReservesAtTheTop(kestrune); }, 30s)) {
        std::fprintf(stderr, "%s\n", error.empty() ? "Kestrune did not dock at the top" : error.c_str());
        return 2;
    }

    const Scenario scenarios[] = {
        {"idle", "idle", false},
        {"1 of 20 retitled every 100 ms", "retitle-one", true},
        {"1 window moved at 60 Hz", "move-one", true},
        {"20 windows retitled every 50 ms", "retitle-all", true},
    };
    const size_t alone[2] = {Clients(*sides[0].session), Clients(*sides[1].session)};
    std::vector<std::pair<double, double>> figures;
    for (const Scenario& scenario : scenarios) {
        pid_t clients[2];
        for (int k = 0; k < 2; ++k) {
            XSession& session = *sides[k].session;
            clients[k] = session.Start({KESTRUNE_BUSY_CLIENTS, scenario.mode});
            if (clients[k] <= 0 || !XSession::WaitUntil([&] { return Clients(session) == alone[k] + 20; }, 30s)) {
                std::fprintf(stderr, "%s: the busy clients did not appear\n", sides[k].name);
                return 2;
            }
        }
        // The new clients read and start-up work of the scenario done.
        std::this_thread::sleep_for(3s);
        figures.push_back(CpuPercentOver(sides, period));
        // Gone from the window manager's list before the next ones come.
        for (int k = 0; k < 2; ++k) {
            Stop(*sides[k].session, clients[k]);
            XSession::WaitUntil([&] { return Clients(*sides[k].session) == alone[k]; }, 10s);
        }
    }

    // Auto-hidden at the bottom and left alone (the pointer stays in the middle of the screen).
    Stop(sides[0]);
    if (!SetKestruneSettings(kestrune, {{"Place", "3"}, {"LastPlace", "3"}, {"ComboBox_DockMode.ItemIndex", "0"}}) ||
        !Launch(sides[0], error)) {
        std::fprintf(stderr, "%s\n", error.empty() ? "the settings lack the docking values" : error.c_str());
        return 2;
    }
    // Hidden after its delay, and start-up work settled.
    std::this_thread::sleep_for(4s);
    const auto hidden = CpuPercentOver(sides, period);
    for (Side& side : sides)
        Stop(side);

    std::printf("Kestrune docked at the top beside 20 bare QProgressBars, 20 other clients under openbox\n");
    std::printf("  %-34s %13s %13s %7s\n", "CPU, % of a core", "Kestrune", "bare Qt", "ratio");
    bool met = true;
    for (size_t i = 0; i < figures.size(); ++i) {
        const bool busy = scenarios[i].busy;
        met &= Report(scenarios[i].what, "%", figures[i].first, figures[i].second, busy ? 1.5 : 0, busy ? 0.3 : -1);
    }
    met &= Report("auto-hidden at the bottom, idle", "%", hidden.first, hidden.second, 1.5);
    std::printf("  (each over %lld s)\n", static_cast<long long>(period.count()));
    return met ? 0 : 1;
}
