// Free text from item and theme files: command lines, colour texts, date texts, and
// time-word arguments read from the first bytes.
#include "Ztutils_commandparse.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const QString line = QString::fromUtf8(text);

    QString folder, name, extension, arguments;
    ZtExtractFilenamePieces(false, line, folder, name, extension, arguments, true);
    ZtExtractFilenamePieces(false, line, folder, name, extension, arguments, false);
    ZtReplaceExtension(line, QStringLiteral(".itemxml"));
    ZtStripExtension(line);

    int color = 0;
    ZtStringToColor(text, color);
    ZtDateTimeToString(ZtStringToDateTime(text));

    // Runs only when the input holds a whole double plus three argument bytes, so shorter inputs
    // test just the text readers above.
    if (size >= sizeof(double) + 3) {
        double seconds = 0;
        std::memcpy(&seconds, data, sizeof seconds);
        const auto arg = [&](std::size_t i) {
            // Each argument byte is read as signed, so it spans -128 to 127; 0xFF gives -1.
            return static_cast<int>(static_cast<std::int8_t>(data[sizeof seconds + i]));
        };
        // The last flag follows the low bit of the first argument, so -3 gives true and 4 gives
        // false.
        ZtSecondsToTimeWords(seconds, arg(0), arg(1), false, arg(2), (arg(0) & 1) != 0);
        ZtDateSpanToTimeWords(0.0, seconds, QStringLiteral("remaining"), QStringLiteral("past due"), arg(0), arg(1),
                              true, arg(2), true, QStringLiteral("ending"));
        // The raw bytes can form NaN or infinity, and these reach the date formatter unchanged.
        ZtDateTimeToString(seconds);
    }
    return 0;
}
