// The gauge text of every bar is rebuilt on each bar-timer tick; this measures one caption.
#include "Ztutils_commandparse.h"

#include <benchmark/benchmark.h>

static void BM_SpanCaption(benchmark::State& state)
{
    const QString remaining = QStringLiteral("remaining");
    const QString pastDue = QStringLiteral("past due");
    const QString ending = QStringLiteral("ending");
    double to = 44197.5 + 2366064000.0 / 86400.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZtDateSpanToTimeWords(44197.5, to, remaining, pastDue,
                                                       static_cast<int>(state.range(0)), 0, false, 0, true, ending));
        to += 1.0 / 86400.0;
    }
}
BENCHMARK(BM_SpanCaption)->Arg(1)->Arg(6);

BENCHMARK_MAIN();
