#include "Hnodes_path.h"

namespace hnodes_path {

namespace {

bool IsTrimChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trimmed(const std::string& text, size_t from, size_t to)
{
    while (from < to && IsTrimChar(text[from]))
        ++from;
    while (to > from && IsTrimChar(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

}  // namespace

std::vector<std::string> SplitPath(const std::string& path, char delimiter)
{
    std::vector<std::string> parts;
    const size_t end = path.size();
    // The rest is trimmed after every part, so it is empty once only blanks are left;
    // the path itself is split even when it holds nothing but blanks.
    size_t restEnd = end;
    while (restEnd > 0 && IsTrimChar(path[restEnd - 1]))
        --restEnd;
    size_t pos = 0;
    bool first = true;
    while (first ? end > 0 : pos < restEnd) {
        first = false;
        bool quoted = false;
        size_t stop = pos;
        for (; stop < end; ++stop) {
            if (path[stop] == '"')
                quoted = !quoted;
            else if (path[stop] == delimiter && !quoted)
                break;
        }
        parts.push_back(Trimmed(path, pos, stop));
        if (stop >= end)
            break;
        pos = stop + 1;
        while (pos < end && IsTrimChar(path[pos]))
            ++pos;
    }
    return parts;
}

}  // namespace hnodes_path
