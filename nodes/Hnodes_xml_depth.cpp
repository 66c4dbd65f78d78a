// A scan that bounds how deeply TinyXML's recursive parser will nest on a given text,
// so that a crafted file can be refused before the parser exhausts the stack.

#include "Hnodes_xml_text.h"

#include <algorithm>
#include <cstring>

namespace hnodes_xml {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
// A byte of text that stands for itself alone: no markup, no reference, no part of a
// multi-byte character, not the end.
bool IsPlainTextByte(char c)
{
    return c != '\0' && c != '<' && c != '&' && static_cast<unsigned char>(c) < 0x80;
}
bool IsNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127;
}
bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Whether text starts with prefix (ASCII letters of text folded to lower case when
// asked). A plain loop rather than strncmp: the text runs on to the end of the file, and
// a sanitizer's string functions measure all of it on every call.
bool StartsWith(const char* text, const char* prefix, bool foldCase = false)
{
    for (; *prefix; ++text, ++prefix) {
        char c = *text;
        if (foldCase && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != *prefix)
            return false;
    }
    return true;
}

class Scanner {
public:
    explicit Scanner(const char* text) : p_(text) {}

    size_t Run()
    {
        while (*p_) {
            if (depth_ == 0) {
                SkipTopLevelSpace();
                if (*p_ != '<')
                    break;  // the parser stops at anything but markup here
            }
            if (IsPlainTextByte(*p_)) {
                // A run of plain text, as SkipCharacter would pass it byte by byte.
                do
                    ++p_;
                while (IsPlainTextByte(*p_));
            } else if (*p_ != '<') {
                if (!SkipCharacter('<'))
                    return Unsure();
            } else if (!Markup()) {
                return Unsure();
            }
        }
        return max_;
    }

private:
    // Between top-level nodes the parser also passes over byte-order marks and the two
    // other UTF-8 non-characters it treats as white space.
    void SkipTopLevelSpace()
    {
        for (;;) {
            if (IsSpace(*p_)) {
                ++p_;
            } else if (StartsWith(p_, "\xEF\xBB\xBF") || StartsWith(p_, "\xEF\xBF\xBE") ||
                       StartsWith(p_, "\xEF\xBF\xBF")) {
                p_ += 3;
            } else {
                return;
            }
        }
    }

    // The parser may read differently from here on: each remaining start tag may open a
    // level.
    size_t Unsure()
    {
        size_t starts = 0;
        for (const char* q = p_; *q; ++q)
            if (q[0] == '<' && q[1] != '/')
                ++starts;
        return std::max(max_, depth_ + starts);
    }

    // One character of text or of a quoted value ending at `end`, as the parser steps
    // over it. False where the parser could read across `end` or markup.
    bool SkipCharacter(char end)
    {
        const auto lead = static_cast<unsigned char>(*p_);
        const int len = TextCharLength(lead);
        if (len > 1) {
            for (int k = 1; k < len; ++k)
                if (p_[k] == '\0' || p_[k] == end || p_[k] == '<' || p_[k] == '&')
                    return false;
            p_ += len;
            return true;
        }
        if (*p_ != '&') {
            ++p_;
            return true;
        }
        if (p_[1] == '#' && p_[2] != '\0') {
            // A numeric reference runs to the next ";" wherever that is.
            const char* semi = std::strchr(p_ + 2, ';');
            if (!semi)
                return false;
            for (const char* q = p_ + 2; q < semi; ++q)
                if (*q == end || *q == '<')
                    return false;
            p_ = semi + 1;
            return true;
        }
        for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
            if (StartsWith(p_, entity)) {
                p_ += std::strlen(entity);
                return true;
            }
        }
        ++p_;
        return true;
    }

    bool SkipPast(const char* end)
    {
        while (*p_ && !StartsWith(p_, end))
            ++p_;
        if (*p_)
            p_ += std::strlen(end);
        return true;
    }

    bool Markup()
    {
        if (StartsWith(p_, "<?xml", true)) {
            p_ += 5;
            return Attributes(false);
        }
        if (StartsWith(p_, "<!--"))
            return SkipPast("-->");
        if (StartsWith(p_, "<![CDATA["))
            return SkipPast("]]>");
        if (p_[1] == '/') {
            if (depth_ > 0)
                --depth_;
            return SkipPast(">");
        }
        if (!IsNameStart(static_cast<unsigned char>(p_[1])))
            return SkipPast(">");  // other markup runs to the next ">"
        p_ += 2;
        while (IsNameChar(static_cast<unsigned char>(*p_)))
            ++p_;
        return Attributes(true);
    }

    // Quoted attributes up to ">" or "/>"; an element's start tag opens a level unless
    // it is empty.
    bool Attributes(bool element)
    {
        for (;;) {
            while (IsSpace(*p_))
                ++p_;
            if (*p_ == '\0')
                return true;
            if (element && p_[0] == '/' && p_[1] == '>') {
                p_ += 2;
                return true;
            }
            if (*p_ == '>' || (!element && p_[0] == '?' && p_[1] == '>')) {
                p_ += *p_ == '>' ? 1 : 2;
                if (element)
                    max_ = std::max(max_, ++depth_);
                return true;
            }
            if (!IsNameStart(static_cast<unsigned char>(*p_)))
                return false;
            while (IsNameChar(static_cast<unsigned char>(*p_)))
                ++p_;
            while (IsSpace(*p_))
                ++p_;
            if (*p_ != '=')
                return false;
            ++p_;
            while (IsSpace(*p_))
                ++p_;
            const char quote = *p_;
            if (quote != '"' && quote != '\'')
                return false;
            ++p_;
            while (*p_ && *p_ != quote)
                if (!SkipCharacter(quote))
                    return false;
            if (*p_ == quote)
                ++p_;
        }
    }

    const char* p_;
    size_t depth_ = 0;
    size_t max_ = 0;
};

}  // namespace

size_t NestingBound(const char* text)
{
    return Scanner(text).Run();
}

}  // namespace hnodes_xml
