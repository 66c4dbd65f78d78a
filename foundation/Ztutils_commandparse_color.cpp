/*
 * Turns a colour text into a colour value. The name table is searched first, ignoring ASCII letter
 * case and requiring the whole text to match. Only when no name matches is the text read as a
 * decimal or "$" hexadecimal number. Neither path writes the output on failure, so color keeps its
 * earlier value.
 */
#include "Ztutils_commandparse.h"

#include <cstdint>
#include <limits>

namespace {

// System colours carry this high byte and the system colour index in the low byte;
// whoever paints resolves them against the current palette.
constexpr std::uint32_t kSystemColor = 0xFF000000u;

struct NamedColor {
    const char* name;
    std::uint32_t value;  // 0x00BBGGRR, or a system colour
};

const NamedColor kNamedColors[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", kSystemColor | 0},
    {"clBackground", kSystemColor | 1},
    {"clActiveCaption", kSystemColor | 2},
    {"clInactiveCaption", kSystemColor | 3},
    {"clMenu", kSystemColor | 4},
    {"clWindow", kSystemColor | 5},
    {"clWindowFrame", kSystemColor | 6},
    {"clMenuText", kSystemColor | 7},
    {"clWindowText", kSystemColor | 8},
    {"clCaptionText", kSystemColor | 9},
    {"clActiveBorder", kSystemColor | 10},
    {"clInactiveBorder", kSystemColor | 11},
    {"clAppWorkSpace", kSystemColor | 12},
    {"clHighlight", kSystemColor | 13},
    {"clHighlightText", kSystemColor | 14},
    {"clBtnFace", kSystemColor | 15},
    {"clBtnShadow", kSystemColor | 16},
    {"clGrayText", kSystemColor | 17},
    {"clBtnText", kSystemColor | 18},
    {"clInactiveCaptionText", kSystemColor | 19},
    {"clBtnHighlight", kSystemColor | 20},
    {"cl3DDkShadow", kSystemColor | 21},
    {"cl3DLight", kSystemColor | 22},
    {"clInfoText", kSystemColor | 23},
    {"clInfoBk", kSystemColor | 24},
    {"clHotLight", kSystemColor | 26},
    {"clGradientActiveCaption", kSystemColor | 27},
    {"clGradientInactiveCaption", kSystemColor | 28},
    {"clMenuHighlight", kSystemColor | 29},
    {"clMenuBar", kSystemColor | 30},
};

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Walks the name and requires the text to end with it, so "clRedX" and "clRe" both fail. Leading
// or trailing blanks are not skipped for names.
bool SameNameIgnoringCase(const std::string& text, const char* name)
{
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i)
        if (i >= text.size() || LowerAscii(text[i]) != LowerAscii(name[i]))
            return false;
    return i == text.size();
}

int DigitValue(char c, int base)
{
    // Returns -1 for non-digits and for digits the base does not allow: 'a' is 10, which base 10
    // rejects.
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

// Leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits,
// and nothing after them. Decimal values must fit a 32-bit integer; hexadecimal ones
// take 32 bits and may reach the system colours.
bool ReadColorNumber(const std::string& text, int& value)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // A sign, if present, comes before the "$", so "-$1" is accepted.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Nothing left after the blanks, sign or "$" is not a number, so "", "-" and "$" all return
    // false.
    if (i == text.size())
        return false;
    // A negative decimal may reach one more than INT32_MAX, so "-2147483648" is read while
    // "2147483648" is not.
    const std::uint64_t limit =
        base == 16 ? 0xFFFFFFFFull
                   : static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1u : 0u);
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Checked after each digit, so magnitude never exceeds limit * 16 + 15 and the 64-bit
        // product cannot wrap. Trailing blanks also fail here as non-digits.
        if (magnitude > limit)
            return false;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    // Two's-complement negation in 32 bits: "-$1" gives 0xFFFFFFFF, which is -1 as an int.
    if (negative)
        bits = ~bits + 1u;
    value = static_cast<int>(bits);
    return true;
}

}  // namespace

bool ZtStringToColor(const std::string& text, int& color)
{
    for (const NamedColor& named : kNamedColors) {
        if (SameNameIgnoringCase(text, named.name)) {
            // Values with the top bit set, such as system colours, become negative ints.
            color = static_cast<int>(named.value);
            return true;
        }
    }
    return ReadColorNumber(text, color);
}
