#pragma once
// Kestrune beside a bare Qt floor doing the same work, each in an X session of its own
// (Xvfb with openbox): 20 date items whose gauge text changes every second against 20
// QProgressBars showing the same text (bench/bare). Shared by the benchmarks that compare
// the two: starting and stopping them, their data folder, settings and CPU share, and the
// lines that say a figure against its goal.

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
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kestrune_bench {

using kestrune_test::XSession;

// A positive whole number from the environment, else the fallback.
inline int Setting(const char* name, int fallback)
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

// The two sides: Kestrune from the build and the bare floor, sessions not made yet.
inline void MakeSides(Side (&sides)[2])
{
    sides[0] = {"Kestrune", KESTRUNE_RUNTIME_DIR "kestrune", "Kestrune", true, nullptr, {}};
    sides[1] = {"bare Qt", KESTRUNE_BARE_BARS, "Bare bars", false, nullptr, {}};
}

inline std::string KestruneDataFolder(const XSession& session)
{
    return session.Home().Path() + "Documents/Hollowmere/Kestrune/";
}

// The data folder as after a first run: 20 date items, each ending 10 + i minutes from now
// and showing the time left, and the sample settings (the default 250 ms bar timer, time
// left down to seconds in two parts).
inline void PrepareKestrune(const XSession& session)
{
    const std::string folder = KestruneDataFolder(session);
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

// Sets values of the settings file PrepareKestrune left ("Place" = "1", ...): each line
// "name=..." of the file gets the new value; false when one is missing.
inline bool SetKestruneSettings(const XSession& session, const std::vector<std::pair<std::string, std::string>>& values)
{
    const std::string path = KestruneDataFolder(session) + "Kestrune.ini";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string settings = text.str();
    for (const auto& [name, value] : values) {
        const std::string key = "\n" + name + "=";
        const size_t at = settings.find(key);
        if (at == std::string::npos)
            return false;
        const size_t from = at + key.size();
        const size_t end = settings.find_first_of("\r\n", from);
        settings.replace(from, (end == std::string::npos ? settings.size() : end) - from, value);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << settings;
    return true;
}

inline bool Launch(Side& side, std::string& error)
{
    WindowWatch watch(side.session->Display());
    const auto start = std::chrono::steady_clock::now();
    side.pid = side.session->Start({side.program});
    if (side.pid <= 0 || !watch.WaitForViewable(side.title, std::chrono::seconds(30))) {
        error = std::string(side.name) + ": the window did not appear";
        return false;
    }
    side.startupsMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return true;
}

inline void Stop(XSession& session, pid_t pid)
{
    session.Signal(pid, SIGTERM);
    if (session.Wait(pid, std::chrono::seconds(10)) == -1) {
        session.Signal(pid, SIGKILL);
        session.Wait(pid, std::chrono::seconds(5));
    }
}

inline void Stop(Side& side)
{
    Stop(*side.session, side.pid);
    side.pid = -1;
}

// The CPU share (% of a core) of each side's program over the same period, side by side.
inline std::pair<double, double> CpuPercentOver(const Side (&sides)[2], std::chrono::seconds period)
{
    long long before[2], after[2];
    for (int k = 0; k < 2; ++k)
        before[k] = CpuTicks(sides[k].pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(period);
    for (int k = 0; k < 2; ++k)
        after[k] = CpuTicks(sides[k].pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto share = [&](int k) {
        return 100.0 * double(after[k] - before[k]) / double(sysconf(_SC_CLK_TCK)) / wall;
    };
    return {share(0), share(1)};
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One line: Kestrune's figure, the floor's, their ratio and the goal: a ratio of at most
// `goal` and, when `plusAtMost` is not negative, no more than the floor plus that much.
// A goal of 0 prints the figures only. Whether the goal was met.
inline bool Report(const char* what, const char* unit, double kestrune, double floor, double goal,
                   double plusAtMost = -1)
{
    const double ratio = floor > 0 ? kestrune / floor : 0;
    bool met = goal <= 0 || (floor > 0 && ratio <= goal);
    if (plusAtMost >= 0)
        met = met && kestrune <= floor + plusAtMost;
    std::printf("  %-34s %9.2f %-3s %9.2f %-3s %6.2fx", what, kestrune, unit, floor, unit, ratio);
    if (goal > 0)
        std::printf("   goal <= %.2fx", goal);
    if (plusAtMost >= 0)
        std::printf(" and <= floor + %.2f %s", plusAtMost, unit);
    std::printf("%s\n", met ? "" : "  (missed)");
    return met;
}

}  // namespace kestrune_bench
