// Loading and saving an item file of 10,000 items, next to TinyXML's own parse and
// print of the same file. Our save also flushes to disk and keeps a backup.

#include "Hnodes.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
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

void Fill(HNodeTreeT& tree, int items)
{
    HNodeT* section = new HNodeT(&tree);
    section->SetString("TypeStr", "Section");
    section->SetString("Category", "Work");
    tree.Root()->AppendChild(section);
    for (int i = 0; i < items; ++i) {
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
        (i % 2 ? section : tree.Root())->AppendChild(item);
    }
}

const std::string& SampleFile()
{
    static const std::string path = [] {
        HNodeTreeT tree;
        Fill(tree, 10000);
        const std::string p = Folder() + "sample.itemxml";
        tree.SaveToXmlFile(p);
        return p;
    }();
    return path;
}

void BM_LoadFromXmlFile(benchmark::State& state)
{
    for (auto _ : state) {
        HNodeTreeT tree;
        benchmark::DoNotOptimize(tree.LoadFromXmlFile(SampleFile()));
    }
}
BENCHMARK(BM_LoadFromXmlFile)->Unit(benchmark::kMillisecond);

void BM_SaveToXmlFile(benchmark::State& state)
{
    HNodeTreeT tree;
    tree.LoadFromXmlFile(SampleFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.SaveToXmlFile(Folder() + "out.itemxml"));
}
BENCHMARK(BM_SaveToXmlFile)->Unit(benchmark::kMillisecond);

void BM_TinyXmlLoadFile(benchmark::State& state)
{
    for (auto _ : state) {
        TiXmlDocument doc;
        benchmark::DoNotOptimize(doc.LoadFile(SampleFile().c_str()));
    }
}
BENCHMARK(BM_TinyXmlLoadFile)->Unit(benchmark::kMillisecond);

void BM_TinyXmlPrintAndSave(benchmark::State& state)
{
    TiXmlDocument doc;
    doc.LoadFile(SampleFile().c_str());
    const std::string out = Folder() + "tiny.itemxml";
    for (auto _ : state) {
        TiXmlPrinter printer;
        printer.SetIndent("    ");
        printer.SetLineBreak("\r\n");
        doc.Accept(&printer);
        FILE* f = std::fopen(out.c_str(), "wb");
        if (f) {
            std::fwrite(printer.CStr(), 1, printer.Size(), f);
            std::fclose(f);
        }
    }
}
BENCHMARK(BM_TinyXmlPrintAndSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
