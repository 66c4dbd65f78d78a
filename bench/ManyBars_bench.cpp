// The program with 20, 1,000 and 5,000 enabled date items, on the offscreen platform:
// start to the first paint of the main window at its fitted height (both windows made and
// wired as the entry point does, the start-up routine over a scratch HOME, shown, the
// height fitted to the bars, painted); one bar-timer tick (every bar updated, the changed
// gauges repainted), in a second as most ticks see it and with every bar changing; a
// rebuild of the bars in the shown window; the end of a run (the session-end request,
// then the windows destroyed). tools/run-bench.sh prints how each grows with the bars.

#include "../foundation/ScopedEnv.h"
#include "MainFormUnit.h"
#include "OptionsFormUnit.h"
#include "TFlowPanel.h"
#include "TestSupport.h"
#include "Ztutils_commandparse.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using kestrune_test::FixedClock;
using kestrune_test::TempDir;

namespace {

// Date items whose spans run from whole days before the moment to whole days after it,
// with the time left or the time since the start as their text.
std::string ItemFile(int count, TDateTime now)
{
    const auto date = [](TDateTime value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.10f", value);
        return std::string(text);
    };
    std::string text = "<?xml version=\"1.0\" ?>\n<Root>\n";
    for (int i = 0; i < count; ++i) {
        text += "    <ProgressBarItem>\n";
        text += "        <DateEnd>" + date(now + 3.0 + i % 50) + "</DateEnd>\n";
        text += "        <DateStart>" + date(now - 1.0 - i % 30) + "</DateStart>\n";
        text += "        <Enabled>true</Enabled>\n";
        text += "        <GuageTextMode>" + std::to_string(2 + i % 2) + "</GuageTextMode>\n";
        text += "        <Name>Item number " + std::to_string(i) + "</Name>\n";
        text += "        <ProgressType>1</ProgressType>\n";
        text += "        <VisualThemeName>Default</VisualThemeName>\n";
        text += "    </ProgressBarItem>\n";
    }
    return text + "</Root>\n";
}

// Counts the paints of one widget once the window's height was fitted to the bars (the
// fit waits for a timer the build starts).
class PaintCounter : public QObject {
public:
    const QTimer* fitPending = nullptr;
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !fitPending->isActive())
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A scratch HOME holding the item file, and the program's two windows over it.
struct Program {
    TempDir home;
    kestrune_test::ScopedEnv env;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TOptionsForm> options;
    PaintCounter painted;

    // The items' dates are whole days from the given moment.
    Program(int items, TDateTime datesFrom)
    {
        env.Set("HOME", home.Path());
        env.Set("XDG_CONFIG_HOME", home.Path() + ".config");
        env.Set("XDG_DATA_HOME", home.Path() + ".local/share");
        const std::string data = home.Path() + "Documents/Hollowmere/Kestrune/";
        std::filesystem::create_directories(data);
        kestrune_test::WriteFile(data + "Kestrune.itemxml", ItemFile(items, datesFrom));
    }
    ~Program() { Destroy(); }

    // Made, started and shown as the entry point does; returns once the bar area painted
    // at the fitted height.
    void StartAndPaint()
    {
        TMainForm::Services services;
        services.programFolder = KESTRUNE_RUNTIME_DIR;
        main = std::make_unique<TMainForm>(std::move(services), nullptr);
        options = std::make_unique<TOptionsForm>();
        main->SetOptionsForm(options.get());
        painted.fitPending = main->TimerAutosize;
        main->PanelProgressBars->installEventFilter(&painted);
        main->StartUp();
        main->show();
        while (painted.paints == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The end of the entry point: the windows in reverse order, the bars' released widgets
    // before the main window.
    void Destroy()
    {
        options.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
    }
};

// The time per bar beside the time (every benchmark of a program carries the same counters).
void CountPerBar(benchmark::State& state, int items)
{
    state.counters["per_bar"] =
        benchmark::Counter(double(items), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StartToFirstPaint(benchmark::State& state)
{
    const int items = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>(items, ZtNow());
        state.ResumeTiming();
        program->StartAndPaint();
        state.PauseTiming();
        if (int(program->options->BarManager.Count()) != items)
            state.SkipWithError("not every item got a bar");
        program.reset();
        state.ResumeTiming();
    }
    CountPerBar(state, items);
}
BENCHMARK(BM_StartToFirstPaint)->Arg(20)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tick with the clock at base + step, the next back at base, and so on: the items'
// dates are whole days from base - 30 minutes, so a step of a second crosses no hour (the
// time words stay, a few gauges move a step, as in most ticks of a running program), and
// a step of 40 minutes moves every gauge (one step of the longest span, 53 days in 2,000
// steps, is 38 minutes) and changes every text.
void RunTicks(benchmark::State& state, double stepDays)
{
    const int items = int(state.range(0));
    const TDateTime base = ZtNow();
    FixedClock clock(base);
    Program program(items, base - 30.0 / 1440.0);
    program.StartAndPaint();
    bool stepped = false;
    for (auto _ : state) {
        stepped = !stepped;
        clock.Set(stepped ? base + stepDays : base);
        program.main->UpdateBars();
        QCoreApplication::processEvents();  // the repaints the tick asked for
    }
    CountPerBar(state, items);
}

void BM_BarTimerTick(benchmark::State& state)
{
    RunTicks(state, 1.0 / 86400.0);
}
BENCHMARK(BM_BarTimerTick)->Arg(20)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BarTimerTickAllChange(benchmark::State& state)
{
    RunTicks(state, 40.0 / 1440.0);
}
BENCHMARK(BM_BarTimerTickAllChange)->Arg(20)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A rebuild of all bars in the shown window (the Rebuild menu item, options applied), up
// to the paint of the new bars.
void BM_RebuildShown(benchmark::State& state)
{
    const int items = int(state.range(0));
    Program program(items, ZtNow());
    program.StartAndPaint();
    for (auto _ : state) {
        program.painted.paints = 0;
        program.main->RebuildBars();
        while (program.painted.paints == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    CountPerBar(state, items);
}
BENCHMARK(BM_RebuildShown)->Arg(20)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EndOfRun(benchmark::State& state)
{
    const int items = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>(items, ZtNow());
        program->StartAndPaint();
        state.ResumeTiming();
        // What SIGTERM does, then the end of the entry point.
        program->main->EndSession();
        QCoreApplication::processEvents();
        program->Destroy();
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    CountPerBar(state, items);
}
BENCHMARK(BM_EndOfRun)->Arg(20)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
