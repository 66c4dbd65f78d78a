/*
 * Times one KSbar::ComputeValues call for a single item, once for a date item with time words and
 * once for a manual item. Each benchmark builds a tree with one child item, sets its fields and
 * hands it to RunComputeValues. That helper wraps the item in a KSbar over a QuietHost, whose
 * option reads return fixed values and whose alerts, sounds, commands and refreshes do nothing, so
 * only the computation is timed. The output variables are reused across iterations, and
 * DoNotOptimize keeps the position and text from being discarded.
 */
#include "Hnodes.h"
#include "ItemFields.h"
#include "KSbar.h"

#include <benchmark/benchmark.h>

namespace {

// Answers the option reads with the dialog's defaults; nothing is shown or played.
class QuietHost : public KSbarHost {
public:
    KSbarTextOptions GaugeTextOptions(bool) const override { return {}; }
    // The cutoff is 60 seconds written in days (60 / 86400), the same day unit the date fields
    // use.
    double ZenoCutoffDays() const override { return 60.0 / 86400.0; }
    bool PlayZenoAlertSound() const override { return false; }
    void ShowAlert(const QString&, HNodeT*) override {}
    void PlaySound(const std::string&) override {}
    void LaunchItemCommand(HNodeT*) override {}
    void RefreshEndsText(HNodeT*) override {}
    void RefreshStartsText(HNodeT*) override {}
    void ItemChangedBySpanEnd() override {}
};

void RunComputeValues(benchmark::State& state, HNodeT* item)
{
    QuietHost host;
    KSbar bar(item, &host, false);
    int minimum = 0, maximum = 0, position = 0;
    QString text;
    for (auto _ : state) {
        bar.ComputeValues(minimum, maximum, position, text);
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(text);
    }
}

void BM_ComputeValuesDateItemWithTimeWords(benchmark::State& state)
{
    HNodeTreeT tree;
    auto* item = new HNodeT(&tree);
    tree.Root()->AppendChild(item);
    const TDateTime now = ZtNow();
    item->SetInt(ItemKey::ProgressType, kItemDate);
    // Now lies 3.3 days into a 44-day span, that is 3.3 / 44 = 7.5 % of the way through.
    item->SetString(ItemKey::DateStart, ZtDateTimeToString(now - 3.3));
    item->SetString(ItemKey::DateEnd, ZtDateTimeToString(now + 40.7));
    item->SetInt(ItemKey::GuageTextMode, 2);
    RunComputeValues(state, item);
}
BENCHMARK(BM_ComputeValuesDateItemWithTimeWords);

void BM_ComputeValuesManualItem(benchmark::State& state)
{
    HNodeTreeT tree;
    auto* item = new HNodeT(&tree);
    tree.Root()->AppendChild(item);
    item->SetInt(ItemKey::ProgressType, kItemManual);
    item->SetInt(ItemKey::ManualMin, 0);
    // A current value of 120 on a 0 to 250 range is 48 % of the range.
    item->SetInt(ItemKey::ManualMax, 250);
    item->SetInt(ItemKey::ManualCur, 120);
    item->SetInt(ItemKey::GuageTextMode, 1);
    RunComputeValues(state, item);
}
BENCHMARK(BM_ComputeValuesManualItem);

}  // namespace

BENCHMARK_MAIN();
