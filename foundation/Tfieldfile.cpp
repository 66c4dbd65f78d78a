#include "Tfieldfile.h"

#include "Ztutils_mini.h"
#include "Ztutils_win.h"

#include <sys/stat.h>

namespace {

const char* const kFileNameKey = "filename";

// Only a regular file is read: opening a pipe would block, and a folder opens as an
// empty stream on Linux, which would pass for an empty field file.
bool IsReadableFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsTrimChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Cuts lines off the front of a text exactly as repeated ZT_SplitFirstToken calls at
// line feeds would (a line feed inside double quotes does not end the line, every line
// comes out trimmed), but by moving an index instead of copying the rest of the text
// each time, so a large file is read in linear time.
class LineCutter {
public:
    explicit LineCutter(const std::string& text) : text_(text) {}

    bool Next(std::string& line)
    {
        if (pos_ >= text_.size())
            return false;
        bool quoted = false;
        size_t end = pos_;
        while (end < text_.size()) {
            const char c = text_[end];
            if (c == '"')
                quoted = !quoted;
            else if (c == '\n' && !quoted)
                break;
            ++end;
        }
        size_t first = pos_;
        size_t last = end;
        while (first < last && IsTrimChar(text_[first]))
            ++first;
        while (last > first && IsTrimChar(text_[last - 1]))
            --last;
        line.assign(text_, first, last - first);
        pos_ = end < text_.size() ? end + 1 : end;
        while (pos_ < text_.size() && IsTrimChar(text_[pos_]))
            ++pos_;
        return true;
    }

private:
    const std::string& text_;
    size_t pos_ = 0;
};

}  // namespace

std::string TFieldFile::GetValue(const std::string& key, const std::string& defaultValue) const
{
    const auto it = map_.find(key);
    return it == map_.end() ? defaultValue : it->second;
}

void TFieldFile::SetValue(const std::string& key, const std::string& value, bool trackChanges)
{
    const auto it = map_.find(key);
    if (it == map_.end()) {
        map_.emplace(key, value);
    } else {
        if (trackChanges && it->second == value)
            return;
        it->second = value;
    }
    if (trackChanges)
        Modified = true;
}

void TFieldFile::AppendValue(const std::string& key, const std::string& value, const std::string& separator,
                             bool trackChanges)
{
    // Appending in place keeps a long run of appends to one key linear; the outcome is
    // that of storing old + separator + value with SetValue.
    auto [it, inserted] = map_.try_emplace(key);
    std::string& stored = it->second;
    const size_t before = stored.size();
    if (!stored.empty())
        stored += separator;
    stored += value;
    if (trackChanges && (inserted || stored.size() != before))
        Modified = true;
}

void TFieldFile::Clear()
{
    map_.clear();
}

void TFieldFile::ReadRecords(const std::string& text)
{
    // The end sentinel is a record line, so the last record is stored like any other.
    const std::string all = text + "\n@";
    LineCutter cutter(all);
    std::string line;
    std::string key;
    std::string value;
    bool append = false;

    while (cutter.Next(line)) {
        if (line.empty())
            continue;
        if (line.size() >= 2 && line[0] == '/' && line[1] == '/')
            continue;
        if (line[0] != '@') {
            // Continuation of the pending value; lines of a record without a key are
            // never stored, so they need not be collected.
            if (key.empty())
                continue;
            if (!value.empty())
                value += '\n';
            value += line;
            continue;
        }

        if (!key.empty()) {
            if (append)
                AppendValue(key, value, "\n", false);
            else
                SetValue(key, value, false);
        }
        key.clear();
        value.clear();
        if (line.size() == 1)
            continue;

        std::string rest = line.substr(1);
        // The separator is chosen by a plain search, in which quotes play no part; the
        // split itself then ignores separators inside quotes.
        const size_t equals = rest.find('=');
        const size_t colon = rest.find(':');
        append = colon != std::string::npos && (equals == std::string::npos || colon < equals);
        ZT_SplitFirstToken(rest, key, append ? ':' : '=');
        value = rest;
    }
}

bool TFieldFile::LoadFromFile(const std::string& fileName)
{
    Clear();
    SetValue(kFileNameKey, fileName, false);
    Modified = false;
    std::string text;
    if (!IsReadableFile(fileName) || !ZT_LoadTextFile(text, fileName))
        return false;
    ReadRecords(text);
    return true;
}

std::string TFieldFile::WriteToString() const
{
    std::string out;
    for (const auto& [key, value] : map_) {
        if (key == kFileNameKey)
            continue;
        out += '@';
        out += key;
        out += '=';
        out += value;
        out += '\n';
    }
    return out;
}
