// Scanning a theme catalogue of 2,000 files spread over 20 sub-folders.
#include "Ttoolfilemanager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Builds a temporary tree of 20 folders, Pack0 to Pack19, each holding 100 .bartheme files (2,000
// in all), and removes it on destruction; an empty root means mkdtemp failed and nothing was made.
class CatalogueFolder {
public:
    CatalogueFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-bench-XXXXXX").string();
        // mkdtemp fills in the trailing XXXXXX in place, so on success pattern holds the created
        // folder's path.
        if (!mkdtemp(pattern.data()))
            return;
        root_ = pattern;
        for (int folder = 0; folder < 20; ++folder) {
            const std::filesystem::path sub = std::filesystem::path(root_) / ("Pack" + std::to_string(folder));
            std::filesystem::create_directories(sub);
            for (int file = 0; file < 100; ++file)
                std::ofstream(sub / ("Theme" + std::to_string(file) + ".bartheme")) << "@Min=0\n@Max=100\n";
        }
    }
    ~CatalogueFolder()
    {
        std::error_code ec;
        // Nothing to remove when creation failed; the error_code overload keeps remove_all from
        // throwing inside a destructor.
        if (!root_.empty())
            std::filesystem::remove_all(root_, ec);
    }
    const std::string& Root() const { return root_; }

private:
    std::string root_;
};

void BM_ScanThemeCatalogue(benchmark::State& state)
{
    // Static, so the tree is built once per process, outside the timed loop, and reused by every
    // run.
    static const CatalogueFolder folder;
    ZtConfigEntryVManager manager;
    manager.SetFilePattern("*.bartheme", false, true);
    manager.SetFolderList(folder.Root());
    for (auto _ : state) {
        manager.Scan(true);
        benchmark::DoNotOptimize(manager.Entries.data());
    }
    // Counts what the last scan found: 2,000 when every file matches the pattern.
    state.counters["entries"] = static_cast<double>(manager.Entries.size());
}
BENCHMARK(BM_ScanThemeCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
