// Loading and saving item files of 1,000, 10,000 and 100,000 items (a tenth of them in
// 20 sections spread over the file), each next to TinyXML's own parse and print of the
// same file in the same run. Our save also flushes to disk and keeps a backup.
//
// Goals (tools/run-bench.sh prints the ratios): a load takes at most twice TinyXML's
// parse at every size, and neither the load's nor the save's ratio is higher at 100,000
// items than at 1,000 -- both grow linearly with the file.

#include "Hnodes.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/kestrune-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return made ? std::string(made) + "/" : std::string("/tmp/");
    }();
    return folder;
}

constexpr int kSections = 20;

// Nine items in ten stand at the top; every tenth goes into the section opened last.
// The sections are opened one by one as the file goes on, so a section's items are
// read when the root already holds many items.
void Fill(HNodeTreeT& tree, int items)
{
    const int perSection = items / kSections;
    HNodeT* section = nullptr;
    for (int i = 0; i < items; ++i) {
        if (perSection > 0 && i % perSection == 0) {
            section = new HNodeT(&tree);
            section->SetString("TypeStr", "Section");
            section->SetString("Category", "Work" + std::to_string(i / perSection));
            tree.Root()->AppendChild(section);
        }
        auto* item = new HNodeT(&tree);
        item->SetString("TypeStr", "ProgressBarItem");
        item->SetString("Name", "Item " + std::to_string(i) + " <due> & done");
        item->SetBool("Enabled", true);
        item->SetInt("ProgressType", 1);
        item->SetString("DateStart", "45000.2500");
        item->SetString("DateEnd", "45030.7500");
        item->SetInt("GuageTextMode", 2);
        item->SetDouble("ZenoNext", 50.0);
        item->SetString("VisualThemeName", "Default");
        item->SetString("Comments", "line one\r\nline two");
        (i % 10 == 0 && section ? section : tree.Root())->AppendChild(item);
    }
}

// The item file of that many items, written once per run.
const std::string& SampleFile(int items)
{
    static std::map<int, std::string> files;
    auto found = files.find(items);
    if (found == files.end()) {
        HNodeTreeT tree;
        Fill(tree, items);
        const std::string path = Folder() + "sample" + std::to_string(items) + ".itemxml";
        tree.SaveToXmlFile(path);
        found = files.emplace(items, path).first;
    }
    return found->second;
}

// One untimed run first, so that every benchmark is timed with the process's memory
// already at its size: the first run of a large file pays for fresh pages from the
// system, and whichever benchmark ran first would pay for the others.
template <typename Run>
void Warm(Run run)
{
    run();
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_LoadFromXmlFile(benchmark::State& state)
{
    const std::string& file = SampleFile(int(state.range(0)));
    Warm([&] { HNodeTreeT().LoadFromXmlFile(file); });
    for (auto _ : state) {
        HNodeTreeT tree;
        benchmark::DoNotOptimize(tree.LoadFromXmlFile(file));
    }
}
BENCHMARK(BM_LoadFromXmlFile)->Apply(Sizes);

void BM_TinyXmlLoadFile(benchmark::State& state)
{
    const std::string& file = SampleFile(int(state.range(0)));
    Warm([&] { TiXmlDocument().LoadFile(file.c_str()); });
    for (auto _ : state) {
        TiXmlDocument doc;
        benchmark::DoNotOptimize(doc.LoadFile(file.c_str()));
    }
}
BENCHMARK(BM_TinyXmlLoadFile)->Apply(Sizes);

void BM_SaveToXmlFile(benchmark::State& state)
{
    HNodeTreeT tree;
    tree.LoadFromXmlFile(SampleFile(int(state.range(0))));
    const std::string out = Folder() + "out" + std::to_string(state.range(0)) + ".itemxml";
    Warm([&] { tree.SaveToXmlFile(out); });
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.SaveToXmlFile(out));
}
BENCHMARK(BM_SaveToXmlFile)->Apply(Sizes);

// TinyXML prints the document the way our writer does and writes it out (without a
// flush to disk or a backup).
bool PrintAndWrite(const TiXmlDocument& doc, const std::string& path)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\r\n");
    doc.Accept(&printer);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(printer.CStr(), 1, printer.Size(), f) == printer.Size();
    return std::fclose(f) == 0 && written;
}

void BM_TinyXmlPrintAndSave(benchmark::State& state)
{
    TiXmlDocument doc;
    doc.LoadFile(SampleFile(int(state.range(0))).c_str());
    const std::string out = Folder() + "tiny" + std::to_string(state.range(0)) + ".itemxml";
    Warm([&] { PrintAndWrite(doc, out); });
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintAndWrite(doc, out));
}
BENCHMARK(BM_TinyXmlPrintAndSave)->Apply(Sizes);

}  // namespace

// The sample files are written before any timing starts.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const int items : {1000, 10000, 100000})
        SampleFile(items);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
