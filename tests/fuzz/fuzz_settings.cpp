// Feeds arbitrary bytes to the settings-file reader: it must never crash or hang, every
// value must decode or be refused, and what it writes must read back to the same text.

#include "rsStorage.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TrsIniData ini;
    ini.Parse(std::string(reinterpret_cast<const char*>(data), size));
    for (const TrsIniSection& section : ini.Sections()) {
        for (const TrsIniEntry& entry : section.entries) {
            if (const auto value = RsDecodeValue(entry.value)) {
                RsValueToInteger(*value);
                RsValueToBoolean(*value);
                // A decoded text, written again, reads back as itself.
                if (const auto* text = std::get_if<std::string>(&*value)) {
                    const std::string encoded = RsEncodeText(*text);
                    const bool quotedAlready = !text->empty() && text->front() == '"' && text->back() == '"';
                    if (!quotedAlready && RsDecodeText(encoded) != *text)
                        std::abort();
                }
            }
            RsDecodeText(entry.value);
        }
    }
    const std::string written = ini.Serialize();
    TrsIniData again;
    again.Parse(written);
    if (again.Serialize() != written)
        std::abort();
    return 0;
}
