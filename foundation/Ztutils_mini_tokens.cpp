#include "Ztutils_mini.h"

namespace {
bool IsTrimChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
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

bool ZT_SplitFirstToken(std::string& text, std::string& item, char delimiter)
{
    if (text.empty()) {
        item.clear();
        return false;
    }
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == delimiter && !quoted) {
            item = text.substr(0, i);
            text = text.substr(i + 1);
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

bool ZT_SplitLastToken(std::string& text, std::string& item, char delimiter)
{
    if (text.empty()) {
        item.clear();
        return false;
    }
    bool quoted = false;
    for (size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == delimiter && !quoted) {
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
