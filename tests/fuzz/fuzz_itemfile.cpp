// Loads arbitrary bytes as an item file. When they load, the tree is saved and loaded
// again twice: every save must load, and from the second save on the file must not
// change (the first save may still condense text or drop empty sections).

#include "FuzzTempFolder.h"
#include "Hnodes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Folder()
{
    static const std::string folder = FuzzTempFolder("itemfile");
    return folder;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Saves the tree to path and loads it into a fresh tree; aborts when that fails.
void SaveAndLoad(HNodeTreeT& tree, const std::string& path, HNodeTreeT& into)
{
    if (!tree.SaveToXmlFile(path) || !into.LoadFromXmlFile(path)) {
        std::fprintf(stderr, "saved file does not load: %s\n", into.GetLastErrorString(false).c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string dir = Folder();
    {
        std::ofstream out(dir + "in.itemxml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    HNodeTreeT first;
    if (!first.LoadFromXmlFile(dir + "in.itemxml"))
        return 0;
    HNodeTreeT second, third, fourth;
    SaveAndLoad(first, dir + "a.itemxml", second);
    SaveAndLoad(second, dir + "b.itemxml", third);
    SaveAndLoad(third, dir + "c.itemxml", fourth);
    if (Read(dir + "b.itemxml") != Read(dir + "c.itemxml")) {
        std::fprintf(stderr, "second and third save differ\n");
        std::abort();
    }
    return 0;
}
