/*
 * Converts between text and numbers in the C library's loose style: leading blanks and one sign
 * are accepted, reading stops at the first character that does not fit, and bad input gives 0
 * instead of an error. The two integer readers share one unsigned reader and narrow its result by
 * wrapping. The boolean reader accepts three spellings each of true and false and falls back on
 * the int reader for anything else. Numbers become text through std::to_string, or std::to_chars
 * in fixed notation with four decimals.
 */
#include "Ztutils_mini.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the atol grammar; the arithmetic is done unsigned so that overflow wraps
// instead of being undefined.
std::uint64_t ReadWrappedInteger(const char* text, bool& negative)
{
    negative = false;
    std::uint64_t value = 0;
    if (!text)
        return 0;
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }
    while (IsDigit(*p)) {
        value = value * 10u + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    // A minus sign is applied as two's complement negation of the unsigned value, so "-5" yields
    // 2^64-5, which the narrowing casts in the callers turn back into -5.
    return negative ? (~value + 1u) : value;
}

}  // namespace

long ZT_StringToLong(const char* text)
{
    bool negative = false;
    return static_cast<long>(ReadWrappedInteger(text, negative));
}

int ZT_StringToInt(const char* text)
{
    bool negative = false;
    // Narrowed to 32 bits first so only the low 32 bits decide the result: "4294967301" (2^32+5)
    // gives 5.
    return static_cast<int>(static_cast<std::uint32_t>(ReadWrappedInteger(text, negative)));
}

double ZT_StringToDouble(const char* text)
{
    if (!text)
        return 0.0;
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }
    // Take only the decimal form: digits, an optional fraction, an optional exponent.
    const char* start = p;
    const char* q = p;
    bool digits = false;
    while (IsDigit(*q)) {
        ++q;
        digits = true;
    }
    if (*q == '.') {
        ++q;
        while (IsDigit(*q)) {
            ++q;
            digits = true;
        }
    }
    // Neither integer nor fraction digits were seen (".", "-e5", "abc"), so there is no number and
    // the result is 0.
    if (!digits)
        return 0.0;
    // The exponent is taken only when digits follow it; with "1e" or "1e+" the range stops before
    // the 'e' and only "1" is converted.
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (IsDigit(*e)) {
            while (IsDigit(*e))
                ++e;
            q = e;
        }
    }
    double value = 0.0;
    // The sign was already consumed, so from_chars sees only an unsigned decimal in [start, q);
    // the general format accepts both plain and exponent forms.
    auto [end, ec] = std::from_chars(start, q, value, std::chars_format::general);
    (void)end;
    // An out-of-range value (from_chars reports result_out_of_range) or an infinite result gives
    // 0.
    if (ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

bool ZT_StringToBool(const char* text)
{
    if (!text)
        return false;
    static const char* const trueTexts[] = {"true", "True", "TRUE"};
    static const char* const falseTexts[] = {"false", "False", "FALSE"};
    for (const char* t : trueTexts)
        if (std::strcmp(text, t) == 0)
            return true;
    for (const char* t : falseTexts)
        if (std::strcmp(text, t) == 0)
            return false;
    // A number is read the 32-bit way, wrapping: "4294967297" is 1, "2147483648" negative.
    return ZT_StringToInt(text) > 0;
}

std::string ZT_IntToString(int value)
{
    return std::to_string(value);
}

std::string ZT_ULongToString(unsigned long value)
{
    return std::to_string(value);
}

std::string ZT_IntToPaddedString(int value, int width)
{
    std::string digits = std::to_string(value);
    std::string sign;
    if (value < 0) {
        sign = "-";
        digits.erase(0, 1);
    }
    // Computed in long long so a negative or tiny width gives a negative count instead of wrapping
    // as a size.
    const long long wanted = static_cast<long long>(width) - static_cast<long long>(sign.size());
    // Zeros go between the sign and the digits, and the sign counts toward width: (-42, 5) gives
    // "-0042"; a width no larger than the text leaves it as it is.
    if (wanted > static_cast<long long>(digits.size()))
        digits.insert(0, static_cast<size_t>(wanted - static_cast<long long>(digits.size())), '0');
    return sign + digits;
}

std::string ZT_BoolToString(bool value)
{
    return value ? "true" : "false";
}

std::string ZT_DoubleToString(double value)
{
    // The largest double in fixed notation with four decimals needs 309 + 1 + 4 digits
    // and a sign; the buffer holds any value.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (ec != std::errc())
        return "0.0000";
    return std::string(buffer, end);
}
