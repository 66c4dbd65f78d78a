// Names and value forms of the settings file.

#include "rsStorage.h"

#include <charconv>

namespace {

unsigned char FoldAscii(unsigned char c)
{
    // Only a-z fold. Bytes of 128 and above stay as they are, so names compare case-blind for
    // ASCII only.
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool IsQuoted(const std::string& raw)
{
    // Needs two characters, so a lone quote is not taken as an empty quoted string.
    return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The text of a text:"..." value (without the prefix): "$$" is "$", "$" and two hex
// digits a byte. Anything else after a "$" is malformed.
std::optional<std::string> DecodeEscapes(const std::string& body)
{
    std::string text;
    text.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '$') {
            text += body[i];
            continue;
        }
        if (i + 1 < body.size() && body[i + 1] == '$') {
            text += '$';
            ++i;
            continue;
        }
        // "$" needs two more characters, so a body ending "$4" or "$" is malformed.
        if (i + 2 >= body.size())
            return std::nullopt;
        const int high = HexDigit(body[i + 1]);
        const int low = HexDigit(body[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Two hex digits make one byte: "$0D" gives 13 and "$1F" gives 31.
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return text;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b)
{
    return RsSameName(a, std::string(b));
}

std::optional<long long> ParseInteger(const std::string& text)
{
    size_t start = 0;
    // from_chars takes no leading '+'. It is skipped here once a digit is seen to follow, so "+7"
    // gives 7, while "+" and "+-3" are refused.
    if (!text.empty() && text[0] == '+')
        start = 1;
    if (start == 1 && (text.size() < 2 || text[1] < '0' || text[1] > '9'))
        return std::nullopt;
    long long value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    if (first == last)
        return std::nullopt;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be consumed, so "12x" fails. An out-of-range number sets ec and also
    // fails.
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return value;
}

}  // namespace

// Orders case-blind, byte by folded byte. When one name is a prefix of the other, the shorter
// comes first: "ab" before "ABC".
int RsCompareNames(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool RsSameName(const std::string& a, const std::string& b)
{
    // The size test settles most unequal names before any byte is compared.
    return a.size() == b.size() && RsCompareNames(a, b) == 0;
}

std::string RsEncodeInteger(long long value)
{
    return std::to_string(value);
}

std::string RsEncodeBoolean(bool value)
{
    // Written quoted, so RsDecodeValue reads it back as the text "True", which RsValueToBoolean
    // still accepts.
    return value ? "\"True\"" : "\"False\"";
}

std::string RsEncodeText(const std::string& text)
{
    // Empty text is written as an empty raw value, which RsDecodeValue reads as empty text.
    if (text.empty())
        return {};
    bool control = false;
    for (const char c : text)
        control = control || static_cast<unsigned char>(c) < 32;
    if (!control) {
        if (text.front() == '"' && text.back() == '"')
            return text;
        return '"' + text + '"';
    }
    // Text with any byte below 32 gets the escaped form: "a\tb" becomes text:"a$09b", and each "$"
    // is doubled.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "text:\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '$') {
            out += "$$";
        } else if (byte < 32) {
            out += '$';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string RsEncodeValue(const TrsValue& value)
{
    if (const auto* number = std::get_if<long long>(&value))
        return RsEncodeInteger(*number);
    if (const auto* flag = std::get_if<bool>(&value))
        return RsEncodeBoolean(*flag);
    return RsEncodeText(std::get<std::string>(value));
}

std::optional<std::string> RsDecodeText(const std::string& raw)
{
    // rfind at position 0 is a prefix test. The quotes around the body are optional.
    if (raw.rfind("text:", 0) == 0) {
        std::string body = raw.substr(5);
        if (IsQuoted(body))
            body = body.substr(1, body.size() - 2);
        return DecodeEscapes(body);
    }
    if (IsQuoted(raw))
        return raw.substr(1, raw.size() - 2);
    // Raw text that is neither prefixed nor quoted is returned as it stands.
    return raw;
}

std::optional<TrsValue> RsDecodeValue(const std::string& raw)
{
    if (raw.empty())
        return TrsValue(std::string());
    if (raw.rfind("text:", 0) == 0 || IsQuoted(raw)) {
        auto text = RsDecodeText(raw);
        if (!text)
            return std::nullopt;
        return TrsValue(std::move(*text));
    }
    const char first = raw[0];
    // A leading digit or sign commits to a number, so "12ab" or "-x" fails rather than falling
    // back to text.
    if ((first >= '0' && first <= '9') || first == '+' || first == '-') {
        const auto number = ParseInteger(raw);
        if (!number)
            return std::nullopt;
        return TrsValue(*number);
    }
    // Bare True or False in any case is a boolean. Any other bare word is text.
    if (EqualsIgnoringAsciiCase(raw, "True"))
        return TrsValue(true);
    if (EqualsIgnoringAsciiCase(raw, "False"))
        return TrsValue(false);
    return TrsValue(raw);
}

std::optional<long long> RsValueToInteger(const TrsValue& value)
{
    if (const auto* number = std::get_if<long long>(&value))
        return *number;
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    const std::string& text = std::get<std::string>(value);
    // Only text starting with a digit or sign converts, so quoted "5" read back as text gives 5,
    // while "True" as text gives nothing.
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '+' || text[0] == '-'))
        return std::nullopt;
    return ParseInteger(text);
}

std::optional<bool> RsValueToBoolean(const TrsValue& value)
{
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag;
    if (const auto* number = std::get_if<long long>(&value))
        return *number != 0;
    const std::string& text = std::get<std::string>(value);
    if (EqualsIgnoringAsciiCase(text, "True"))
        return true;
    if (EqualsIgnoringAsciiCase(text, "False"))
        return false;
    return std::nullopt;
}

std::string RsValueToText(const TrsValue& value)
{
    if (const auto* number = std::get_if<long long>(&value))
        return std::to_string(*number);
    // Unquoted, unlike RsEncodeBoolean.
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? "True" : "False";
    return std::get<std::string>(value);
}
