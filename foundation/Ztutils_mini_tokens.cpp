/*
 * Splits delimited text into trimmed items from the front or from the back. A delimiter between
 * double quotes is not a split point, and the quotes stay in the items. Trimming removes only
 * spaces, tabs, CR and LF. The string overload of ZT_SplitFirstToken runs the string_view one and
 * copies the results out.
 */
#include "Ztutils_mini.h"

namespace {
bool IsTrimChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsTrimChar(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimChar(text.back()))
        text.remove_suffix(1);
    return text;
}
}  // namespace

void ZT_Trim(std::string& text)
{
    size_t first = 0;
    while (first < text.size() && IsTrimChar(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && IsTrimChar(text[last - 1]))
        --last;
    text = text.substr(first, last - first);
}

bool ZT_SplitFirstToken(std::string_view& text, std::string_view& item, char delimiter)
{
    if (text.empty()) {
        item = {};
        // Empty input is the only case that gives false; a text without a delimiter comes back
        // whole as item and leaves text empty.
        return false;
    }
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Quotes only toggle the state; an unbalanced quote stops any later delimiter from
            // splitting.
            quoted = !quoted;
        } else if (c == delimiter && !quoted) {
            item = Trimmed(text.substr(0, i));
            // The rest is trimmed as well, so "a , b" with ',' gives item "a" and text "b".
            text = Trimmed(text.substr(i + 1));
            return true;
        }
    }
    item = Trimmed(text);
    text = {};
    return true;
}

bool ZT_SplitFirstToken(std::string& text, std::string& item, char delimiter)
{
    std::string_view rest(text);
    std::string_view part;
    const bool split = ZT_SplitFirstToken(rest, part, delimiter);
    // Both views point into text: copied out before it changes.
    item = std::string(part);
    text = std::string(rest);
    return split;
}

bool ZT_SplitLastToken(std::string& text, std::string& item, char delimiter)
{
    if (text.empty()) {
        item.clear();
        return false;
    }
    bool quoted = false;
    // Scanning from the end, quotes pair up from the right, so with an unbalanced quote the split
    // point can differ from the forward split.
    for (size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == delimiter && !quoted) {
            // The item is taken before text is shortened, since both are cut from the same string.
            item = text.substr(i + 1);
            text = text.substr(0, i);
            ZT_Trim(item);
            ZT_Trim(text);
            return true;
        }
    }
    item = text;
    ZT_Trim(item);
    text.clear();
    return true;
}
