// Field-file reader on arbitrary bytes: it must never crash or hang, and where the text
// it writes is guaranteed to read back unchanged, it must do so.
#include "Tfieldfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool HasEdgeBlank(const std::string& text)
{
    return !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t');
}

// Reading back the written text gives the same map when no key or value has blanks or
// tabs at its ends, no line of a value is empty or begins with "//" or "@", no key holds
// "=", ":" or a double quote, and no value holds a double quote.
bool RoundTripGuaranteed(const Tstrstrmap& map)
{
    for (const auto& [key, value] : map) {
        if (key.empty() || HasEdgeBlank(key) || HasEdgeBlank(value) || key.find_first_of("=:\"") != std::string::npos ||
            value.find('"') != std::string::npos)
            return false;
        // Line ends are trimmed, so a line of a value may not start or end with any
        // character the reader trims either.
        if (value.empty())
            continue;
        size_t start = 0;
        while (start <= value.size()) {
            size_t end = value.find('\n', start);
            if (end == std::string::npos)
                end = value.size();
            const std::string line = value.substr(start, end - start);
            if (line.empty() || line.compare(0, 2, "//") == 0 || line[0] == '@' || line.find_first_of(" \t\r") == 0 ||
                line.find_last_of(" \t\r") == line.size() - 1)
                return false;
            start = end + 1;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TFieldFile first;
    first.ReadRecords(text);
    if (first.Modified || first.Map().count(""))
        std::abort();

    // The writer leaves out the "filename" key, which loading reserves for the path.
    Tstrstrmap expected = first.Map();
    expected.erase("filename");
    TFieldFile second;
    second.ReadRecords(first.WriteToString());
    if (RoundTripGuaranteed(expected) && second.Map() != expected)
        std::abort();
    return 0;
}
