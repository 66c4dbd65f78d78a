// Docking costs: a dock request until the desktop's work area shows it (beside the same
// strut written with raw xcb, the floor), one auto-hide poll (simulated and on X11) and one
// slide (processor time against wall time). The X11 cases run in a private X server with
// openbox when one can be started, else they are skipped.
#include "AppBarSim.h"
#include "AppBarX11.h"
#include "XSession.h"
#include "Ztutils_win_x11.h"
#include "acAppBar.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Processor time of the whole process, all threads, in seconds, to set beside steady_clock wall
// time in the slide case.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// _NET_WORKAREA holds x, y, width and height per desktop; only the first desktop's four values are
// kept, and fewer come back when the property is missing or short.
std::vector<std::uint32_t> WorkArea()
{
    std::vector<std::uint32_t> v;
    ZtX11GetProperty32(ZtX11Root(), ZtX11Atom("_NET_WORKAREA"), ZtX11Atom("CARDINAL"), v);
    if (v.size() > 4)
        v.resize(4);
    return v;
}

// Waits (bounded) until the work area's top is the given value, letting Qt work meanwhile.
bool WaitTop(std::uint32_t top)
{
    QElapsedTimer t;
    t.start();
    // Polls for at most 3000 ms; processEvents with a 1 ms limit lets Qt send its own requests and
    // read replies between looks, since wa[1], the top, moves only after the window manager
    // reacts.
    while (t.elapsed() < 3000) {
        const auto wa = WorkArea();
        if (wa.size() == 4 && wa[1] == top)
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return false;
}

// ---- simulated ---------------------------------------------------------------------------

void BM_SimPoll(benchmark::State& state)
{
    AppBarSimShell shell;
    AppBarSimForm form(shell, {100, 100, 400, 160});
    TacAppBar bar(form, shell);
    bar.HideDelay = 400;
    bar.AppearDelay = 100;
    bar.FormIsReadyAndInitialized();
    form.pump();
    bar.SetAutoHide(true);
    bar.SetPlacement(bpTop);
    shell.SetCursor({500, 10});
    // One poll each time: the timer itself stops while the pointer rests on the bar.
    for (auto _ : state) {
        // Moves the simulated clock on by 10 before each poll, so the hide and appear delays can
        // run out while the loop goes on.
        shell.Advance(10);
        bar.CheckIfWindowHidesAppears();
    }
}
BENCHMARK(BM_SimPoll);

// ---- X11 ---------------------------------------------------------------------------------

struct X11Bar {
    // Declared first, so it is destroyed last: members go in reverse order, bar, shell and form
    // before the widget they wrap.
    QWidget window;
    std::unique_ptr<AppBarX11Form> form;
    std::unique_ptr<AppBarX11Shell> shell;
    std::unique_ptr<TacAppBar> bar;
    X11Bar()
    {
        window.setGeometry(200, 200, 300, 60);
        window.show();
        QElapsedTimer t;
        t.start();
        // Waits up to 3 s for the window to be exposed before the form wraps it; on timeout setup
        // goes on regardless.
        while (!(window.windowHandle() && window.windowHandle()->isExposed()) && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        form = std::make_unique<AppBarX11Form>(&window);
        shell = std::make_unique<AppBarX11Shell>(*form);
        bar = std::make_unique<TacAppBar>(*form, *shell);
        bar->Docking.MaxHeight = 9999;
        bar->FormIsReadyAndInitialized();
        QCoreApplication::processEvents();
    }
};

void BM_X11DockRequestToWorkArea(benchmark::State& state)
{
    if (!ZtX11Available()) {
        state.SkipWithError("no X11 display");
        return;
    }
    X11Bar x;
    x.bar->Docking.Height = 40;
    x.bar->SetPlacement(bpTop);
    // Starts from a top of 40 outside the timed loop; the result is not checked here.
    WaitTop(40);
    int thickness = 40;
    for (auto _ : state) {
        // Alternates 50, 40, 50 and so on, so each iteration is a real change the work area must
        // follow.
        thickness = thickness == 40 ? 50 : 40;
        x.bar->Docking.SetHeight(thickness);
        if (!WaitTop(std::uint32_t(thickness))) {
            state.SkipWithError("the work area did not follow");
            break;
        }
    }
}
// Real time, since most of the wait is the window manager and X server, not this process's
// processor time.
BENCHMARK(BM_X11DockRequestToWorkArea)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RawXcbStrutToWorkArea(benchmark::State& state)
{
    if (!ZtX11Available()) {
        state.SkipWithError("no X11 display");
        return;
    }
    // A dock window of raw xcb on a connection of its own, reserving the same strut.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    // A 1024 by 40 window at the origin, as wide as the 1024-pixel screen main asks of the
    // session.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1024, 40, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        // A missing reply gives atom 0; the reply is freed either way.
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    };
    const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t partial = atom("_NET_WM_STRUT_PARTIAL");
    // The dock type is set before mapping, so the window is a dock from the moment the window
    // manager sees it.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, type, XCB_ATOM_ATOM, 32, 1, &dock);
    xcb_map_window(c, w);
    xcb_flush(c);
    int thickness = 40;
    for (auto _ : state) {
        thickness = thickness == 40 ? 50 : 40;
        // Strut order is left, right, top, bottom, then start and end pairs for each edge; here
        // top is the thickness, spanning x 0 to 1023 at indexes 8 and 9.
        const uint32_t strut[12] = {0, 0, uint32_t(thickness), 0, 0, 0, 0, 0, 0, 1023, 0, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, partial, XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_flush(c);
        if (!WaitTop(std::uint32_t(thickness))) {
            state.SkipWithError("the work area did not follow");
            break;
        }
    }
    // Destroying the window drops its strut before the connection closes.
    xcb_destroy_window(c, w);
    xcb_disconnect(c);
}
BENCHMARK(BM_RawXcbStrutToWorkArea)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_X11Poll(benchmark::State& state)
{
    if (!ZtX11Available()) {
        state.SkipWithError("no X11 display");
        return;
    }
    X11Bar x;
    x.bar->HideDelay = 400;
    x.bar->SetAutoHide(true);
    x.bar->SetPlacement(bpTop);
    x.form->StopTimer();  // the benchmark runs the polls itself
    for (auto _ : state)
        x.bar->CheckIfWindowHidesAppears();
}
BENCHMARK(BM_X11Poll)->Unit(benchmark::kMicrosecond);

void BM_X11Slide(benchmark::State& state)
{
    if (!ZtX11Available()) {
        state.SkipWithError("no X11 display");
        return;
    }
    X11Bar x;
    x.bar->Sliding.Enabled = true;
    x.bar->Sliding.SlideTime = 100;
    x.bar->SetAutoHide(true);
    x.bar->SetPlacement(bpTop);
    x.form->StopTimer();
    double cpu = 0;
    double wall = 0;
    bool show = false;
    for (auto _ : state) {
        const double c0 = CpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        // The first argument alternates, starting from false, so each iteration slides opposite to
        // the one before.
        x.bar->DoShowHiddenAppBar(show, true);
        cpu += CpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        show = !show;
    }
    state.counters["cpu_ms_per_slide"] = benchmark::Counter(cpu * 1000 / double(state.iterations()));
    state.counters["wall_ms_per_slide"] = benchmark::Counter(wall * 1000 / double(state.iterations()));
    // Processor seconds over wall seconds: for example 0.02 s of processor time over a 0.1 s slide
    // gives 0.2.
    state.counters["cpu_share"] = benchmark::Counter(wall > 0 ? cpu / wall : 0);
}
// A fixed 10 iterations; the counters above divide by state.iterations(), so their per-slide
// figures stay averages.
BENCHMARK(BM_X11Slide)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    // A private X server with a window manager, so the X11 cases never touch a real desktop.
    std::unique_ptr<kestrune_test::XSession> session;
    if (kestrune_test::XSession::Available()) {
        kestrune_test::XSession::Options options;
        // 1024 wide, the width the raw xcb dock window and its strut end of 1023 assume.
        options.width = 1024;
        options.height = 768;
        session = std::make_unique<kestrune_test::XSession>(options);
        if (session->Ok()) {
            // Both variables must be set before QApplication is built, because Qt picks its
            // platform and display while it is being constructed.
            setenv("DISPLAY", session->Display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        }
    }
    if (!session || !session->Ok())
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Called after QApplication exists, so every benchmark runs with the application already set
    // up.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
