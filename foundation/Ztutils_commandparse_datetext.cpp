#include "Ztutils_commandparse.h"
#include "Ztutils_mini.h"

#include <charconv>
#include <cmath>

TDateTime ZtStringToDateTime(const std::string& text)
{
    if (text.empty())
        return ZtNow();
    return ZT_StringToDouble(text);
}

std::string ZtDateTimeToString(double value)
{
    if (!std::isfinite(value))
        return "0";
    // The "%.15g" form, written without the user's locale so that the item file
    // always holds "." as the decimal mark.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}
