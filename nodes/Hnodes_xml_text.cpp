/*
 * Holds the byte-level rules the reader and writer share: how many bytes a UTF-8 lead byte makes
 * TinyXML take, which names it reads back, and how text is escaped. AppendEscapedText uses
 * TextCharLength so that a multi-byte sequence goes out literally only when the reader takes those
 * same bytes.
 */
#include "Hnodes_xml_text.h"

#include <cstdio>

namespace hnodes_xml {

namespace {

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Bytes written as they are: no entity, no character reference.
bool IsPlainByte(unsigned char c)
{
    // Bytes of 128 and above pass, so continuation bytes count as plain; control bytes and the
    // five markup characters do not.
    return c >= 32 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

bool IsPlainAscii(unsigned char c)
{
    return c < 128 && IsPlainByte(c);
}

void AppendCharRef(std::string& out, unsigned char c)
{
    char buf[8];
    // Two upper-case hex digits: a tab (9) becomes "&#x09;", six characters plus the NUL in a
    // buffer of 8.
    std::snprintf(buf, sizeof buf, "&#x%02X;", static_cast<unsigned>(c));
    out += buf;
}

}  // namespace

int TextCharLength(unsigned char lead)
{
    // 0x80..0xC1 and 0xF5..0xFF stand alone like ASCII; 0xE2, for one, takes 3 bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool IsReadableName(const std::string& name)
{
    if (name.empty())
        return false;
    const auto first = static_cast<unsigned char>(name[0]);
    if (!(IsAsciiLetter(first) || first == '_' || first >= 127))
        return false;
    for (size_t i = 1; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-' || c == '.' || c == ':' || c >= 127))
            return false;
    }
    return true;
}

void AppendEscapedText(std::string& out, std::string_view text)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Runs of plain ASCII go out in one piece.
        size_t run = i;
        while (run < n && IsPlainAscii(static_cast<unsigned char>(text[run])))
            ++run;
        if (run > i) {
            out.append(text.substr(i, run - i));
            i = run;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t len = static_cast<size_t>(TextCharLength(c));
        // A lead byte: 0xC3 then 0xA9 is copied as two bytes; 0xC3 then '<', or at the text's end,
        // becomes "&#xC3;" and the next byte is handled on its own.
        if (len > 1) {
            bool literal = i + len <= n;
            for (size_t k = 1; literal && k < len; ++k)
                literal = IsPlainByte(static_cast<unsigned char>(text[i + k]));
            if (literal) {
                out.append(text.substr(i, len));
                i += len;
            } else {
                AppendCharRef(out, c);
                ++i;
            }
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // LF (10) becomes "&#x0A;"; bytes 127 and up whose length is 1, such as 0x80, are
            // copied unchanged.
            if (c < 32)
                AppendCharRef(out, c);
            else
                out += static_cast<char>(c);
        }
        ++i;
    }
}

}  // namespace hnodes_xml
