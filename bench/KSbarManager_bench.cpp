// One bar-timer tick over 100 bars: values, gauge texts and repaint requests.

#include "Hnodes.h"
#include "ItemFields.h"
#include "KSbarManager.h"
#include "KSbar_gauges.h"
#include "OptionsFormUnit.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void UpdateAllOf100Bars(benchmark::State& state)
{
    // The options dialog answers the bars' questions about options.
    TOptionsForm form;
    HNodeTreeT& tree = form.ItemTree;
    TFlowPanel area;
    area.SetBounds(0, 0, 800, 600);
    KSbarManager& manager = form.BarManager;
    const TDateTime now = ZtNow();
    for (int i = 0; i < 100; ++i) {
        auto* item = new HNodeT(&tree);
        item->SetString(ItemKey::TypeStr, NodeKind::Item);
        item->SetString(ItemKey::Name, "Bar " + std::to_string(i));
        item->SetBool(ItemKey::Enabled, true);
        if (i % 2 == 0) {
            // Date bars with time words: a text that changes every second.
            item->SetInt(ItemKey::ProgressType, kItemDate);
            // Even items take mode 2 when i % 4 is 0 and mode 3 when it is 2: i = 4 gives 2 + 0 /
            // 2 = 2, and i = 6 gives 2 + 2 / 2 = 3.
            item->SetInt(ItemKey::GuageTextMode, 2 + i % 4 / 2);
            // Each span runs from 1 + i days before now to 3 + i days after it, so now lies inside
            // every date bar's span; for i = 0 that is now - 1 to now + 3.
            item->SetString(ItemKey::DateStart, ZtDateTimeToString(now - 1.0 - i));
            item->SetString(ItemKey::DateEnd, ZtDateTimeToString(now + 3.0 + i));
        } else {
            item->SetInt(ItemKey::ManualCur, i);
            item->SetInt(ItemKey::GuageTextMode, 1);
        }
        tree.Root()->AppendChild(item);
        KSbarBuildParams params;
        params.parent = &area;
        params.spacingHorz = 4;
        params.spacingVert = 4;
        // Bars with i % 4 of 0 or 1 are smooth and those with 2 or 3 are plain, so each kind gets
        // both date items (0, 2) and manual items (1, 3).
        KSbar* bar = i % 4 < 2 ? static_cast<KSbar*>(new KSbar_AdvSmoothProgressBar(item, &form, false, params))
                               : static_cast<KSbar*>(new KSbar_AdvProgressBar(item, &form, false, params));
        bar->Initialize();
        manager.Add(bar);
    }
    for (auto _ : state) {
        manager.UpdateAll();
        benchmark::ClobberMemory();
    }
    manager.Clear();
    // Delivers posted deferred deletions while form and area still exist, so any widget queued
    // with deleteLater during Clear is destroyed before its parents go out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(UpdateAllOf100Bars);

}  // namespace
