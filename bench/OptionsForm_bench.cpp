// The options dialog with 1,000 items: opening it (refresh the list, show, first paint)
// and moving one item; beside a plain QTreeView over a QStandardItemModel of the same
// rows and columns, the floor any list could reach.

#include "HNodeDevXCDataSource.h"
#include "ItemFields.h"
#include "OptionsFormUnit.h"

#include <QApplication>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

// The same count sizes both the dialog and the floor, and gives the middle index used by the move
// benchmarks.
constexpr int kItems = 1000;
// Column order of the floor model, one column per key; the Enabled column becomes a checkbox
// instead of text.
const char* const kShownKeys[] = {ItemKey::Name,     ItemKey::Enabled,          ItemKey::Comments,
                                  ItemKey::RunOnEnd, ItemKey::OutsideRangeMode, ItemKey::Ends,
                                  ItemKey::Starts};

void FillItems(HNodeTreeT& tree)
{
    for (int i = 0; i < kItems; ++i) {
        auto* node = new HNodeT(&tree);
        node->SetString(ItemKey::TypeStr, NodeKind::Item);
        node->SetString(ItemKey::Name, "Item number " + std::to_string(i));
        // Every third item (i = 0, 3, 6, …) is disabled, so the checkbox column shows both states.
        node->SetBool(ItemKey::Enabled, i % 3 != 0);
        node->SetString(ItemKey::Comments, "A comment for item " + std::to_string(i));
        // Only every tenth item has a RunOnEnd text; the rest store an empty string.
        node->SetString(ItemKey::RunOnEnd, i % 10 == 0 ? "https://example.org/" : "");
        node->SetInt(ItemKey::OutsideRangeMode, 0);
        node->SetInt(ItemKey::ProgressType, kItemDate);
        node->SetString(ItemKey::DateStart, "46000.5");
        node->SetString(ItemKey::DateEnd, "46100.5");
        node->SetString(ItemKey::Ends, "Dec 16, 2026");
        node->SetString(ItemKey::Starts, "Jan 01, 2026");
        tree.Root()->AppendChild(node);
    }
}

void FillFloor(QStandardItemModel& model, const HNodeTreeT& tree)
{
    // clear drops rows and columns alike, so each refill starts from an empty model and the column
    // count must be set again.
    model.clear();
    model.setColumnCount(int(std::size(kShownKeys)));
    // Walks only the root's direct children, in sibling order through Next.
    for (const HNodeT* node = tree.Root()->FirstChild(); node; node = node->Next()) {
        QList<QStandardItem*> row;
        for (const char* key : kShownKeys) {
            auto* cell = new QStandardItem(QString::fromStdString(node->GetString(key, "")));
            // The Enabled cell is first built from the key's string, then its text is cleared and
            // the stored bool becomes the check state.
            if (std::string(key) == ItemKey::Enabled) {
                cell->setText({});
                cell->setCheckable(true);
                cell->setCheckState(node->GetBool(key, false) ? Qt::Checked : Qt::Unchecked);
            }
            row.append(cell);
        }
        // appendRow hands ownership of the row's cells to the model, which deletes them on the
        // next clear.
        model.appendRow(row);
    }
}

struct DialogWithItems {
    TOptionsForm form;
    DialogWithItems()
    {
        FillItems(form.ItemTree);
        form.resize(form.minimumSize());
        form.ShowPage(form.TabSheetItems);
        // Fills the list once before timing, so every timed iteration refreshes a list that is
        // already filled.
        form.RefreshItemList();
    }
};

struct FloorView {
    HNodeTreeT tree;
    QStandardItemModel model;
    QTreeView view;
    FloorView()
    {
        FillItems(tree);
        view.setModel(&model);
        view.resize(460, 420);
        FillFloor(model, tree);
    }
};

void BM_OptionsDialogOpen_1000Items(benchmark::State& state)
{
    DialogWithItems d;
    for (auto _ : state) {
        d.form.RefreshItemList();
        d.form.show();
        // grab renders the form and its visible children into a pixmap, forcing a full paint
        // inside the timed loop.
        benchmark::DoNotOptimize(d.form.grab());  // paints every visible child
        d.form.hide();
    }
}
BENCHMARK(BM_OptionsDialogOpen_1000Items)->Unit(benchmark::kMillisecond);

void BM_FloorTreeViewOpen_1000Rows(benchmark::State& state)
{
    FloorView f;
    for (auto _ : state) {
        FillFloor(f.model, f.tree);
        f.view.expandAll();
        f.view.show();
        benchmark::DoNotOptimize(f.view.grab());
        f.view.hide();
    }
}
BENCHMARK(BM_FloorTreeViewOpen_1000Rows)->Unit(benchmark::kMillisecond);

void BM_OptionsDialogMoveItem_1000Items(benchmark::State& state)
{
    DialogWithItems d;
    d.form.show();
    // Starts at the first child and steps kItems / 2 = 500 times, so the moved item is the one at
    // index 500.
    HNodeT* item = d.form.ItemTree.Root()->FirstChild();
    for (int i = 0; i < kItems / 2; ++i)
        item = item->Next();
    int delta = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.form.MoveItem(item, delta));
        // The direction flips each iteration, moving the item down one place and then back, so the
        // list returns to its starting order every two iterations.
        delta = -delta;
        QApplication::processEvents();
    }
    d.form.hide();
}
BENCHMARK(BM_OptionsDialogMoveItem_1000Items)->Unit(benchmark::kMicrosecond);

void BM_FloorTreeViewMoveRow_1000Rows(benchmark::State& state)
{
    FloorView f;
    f.view.show();
    int row = kItems / 2;
    int delta = 1;
    for (auto _ : state) {
        // Taking row 500 shifts its lower neighbour up to 500, so inserting at 501 swaps the two;
        // on the next pass row is 501 and delta is -1, which restores the original order.
        const QList<QStandardItem*> taken = f.model.takeRow(row);
        f.model.insertRow(row + delta, taken);
        f.view.setCurrentIndex(f.model.index(row + delta, 0));
        row += delta;
        delta = -delta;
        // Delivers the queued view updates so their cost falls inside the timed iteration.
        QApplication::processEvents();
    }
    f.view.hide();
}
BENCHMARK(BM_FloorTreeViewMoveRow_1000Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
