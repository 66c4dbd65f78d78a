// The settings file's sections and entries in memory: reading and writing the text.

#include "rsStorage.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

bool IsBlank(char c)
{
    // Spaces and every control byte count as blank, so trimming also strips tabs. UTF-8 bytes (128
    // and up) compare above 32 and are kept.
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view Trimmed(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The end of the line that starts at pos: the next CR or LF, or the end of the text.
// A plain loop rather than find_first_of, which calls memchr for every byte of a long
// line.
size_t LineEnd(std::string_view bytes, size_t pos)
{
    while (pos < bytes.size() && bytes[pos] != '\r' && bytes[pos] != '\n')
        ++pos;
    return pos;
}

std::string Folded(const std::string& name)
{
    // Folds only ASCII a to z, so the key treats names alike only when they differ in ASCII case.
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

template <typename T>
std::vector<const T*> SortedByName(const std::vector<T>& items)
{
    std::vector<const T*> sorted;
    sorted.reserve(items.size());
    for (const T& item : items)
        sorted.push_back(&item);
    // Sorts pointers, so sections_ keeps its read order. stable_sort keeps names that are equal
    // after folding in the order they are stored.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const T* a, const T* b) { return RsCompareNames(a->name, b->name) < 0; });
    return sorted;
}

}  // namespace

void TrsIniData::Parse(const std::string& bytes)
{
    sections_.clear();
    // Folded "section\nentry" names already taken: the first of a name holds.
    std::unordered_set<std::string> taken;
    // Sections by folded name, so that a file of many sections reads in linear time.
    std::unordered_map<std::string, long> sectionIndex;
    // -1 means no current section: entries before the first header, or after an empty "[]" header,
    // are dropped.
    long current = -1;
    // Lines are looked at in place; only the names and values kept are copied.
    const std::string_view text(bytes);
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = LineEnd(text, pos);
        const std::string_view line = Trimmed(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size())
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        if (line.empty())
            continue;
        // A bracketed line is a header even if it holds "=". Its name is trimmed, so "[ Main ]" is
        // section "Main".
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string name(Trimmed(line.substr(1, line.size() - 2)));
            current = -1;
            if (name.empty())
                continue;
            // emplace adds only a new folded name, so a repeated header resumes the first section,
            // under its first spelling.
            const auto [at, added] = sectionIndex.emplace(Folded(name), static_cast<long>(sections_.size()));
            if (added)
                sections_.push_back({name, {}});
            current = at->second;
            continue;
        }
        const char first = line.front();
        if (first == '#' || first == '/' || first == ';' || first == '\\')
            continue;
        const size_t equals = line.find('=');
        // Lines without "=" or outside any section are skipped.
        if (equals == std::string_view::npos || current < 0)
            continue;
        std::string name(Trimmed(line.substr(0, equals)));
        if (name.empty())
            continue;
        TrsIniSection& section = sections_[static_cast<size_t>(current)];
        // The key joins the folded names with "\n", which no line can contain, so "A"+"B" and
        // "AB"+"" cannot collide. A later duplicate entry is dropped.
        if (!taken.insert(Folded(section.name) + '\n' + Folded(name)).second)
            continue;
        // The value is everything after the first "=", trimmed, so "Name = a=b" stores "a=b".
        section.entries.push_back({std::move(name), std::string(Trimmed(line.substr(equals + 1)))});
    }
}

std::string TrsIniData::Serialize() const
{
    std::string out;
    for (const TrsIniSection* section : SortedByName(sections_)) {
        // A section with no entries is left out, even though it stays in memory.
        if (section->entries.empty())
            continue;
        // For example, one section gives "[Main]\r\nPlace=4\r\n\r\n".
        out += '[' + section->name + "]\r\n";
        for (const TrsIniEntry* entry : SortedByName(section->entries))
            out += entry->name + '=' + entry->value + "\r\n";
        out += "\r\n";
    }
    return out;
}

void TrsIniData::Clear()
{
    sections_.clear();
}

TrsIniSection* TrsIniData::FindSection(const std::string& name)
{
    // A linear scan by ASCII-insensitive name, unlike the hash map used while parsing.
    for (TrsIniSection& section : sections_)
        if (RsSameName(section.name, name))
            return &section;
    return nullptr;
}

const TrsIniSection* TrsIniData::FindSection(const std::string& name) const
{
    for (const TrsIniSection& section : sections_)
        if (RsSameName(section.name, name))
            return &section;
    return nullptr;
}

const std::string* TrsIniData::FindRaw(const std::string& section, const std::string& name) const
{
    const TrsIniSection* found = FindSection(section);
    if (!found)
        return nullptr;
    for (const TrsIniEntry& entry : found->entries)
        if (RsSameName(entry.name, name))
            return &entry.value;
    return nullptr;
}

void TrsIniData::WriteRaw(const std::string& section, const std::string& name, const std::string& raw)
{
    TrsIniSection* found = FindSection(section);
    if (!found) {
        // A new section is appended with the caller's spelling; Serialize sorts it into place.
        sections_.push_back({section, {}});
        found = &sections_.back();
    }
    for (TrsIniEntry& entry : found->entries) {
        if (RsSameName(entry.name, name)) {
            entry.value = raw;
            return;
        }
    }
    // A new entry keeps the caller's spelling of its name.
    found->entries.push_back({name, raw});
}

void TrsIniData::Write(const std::string& section, const std::string& name, const TrsValue& value)
{
    WriteRaw(section, name, RsEncodeValue(value));
}

bool TrsIniData::Remove(const std::string& section, const std::string& name)
{
    TrsIniSection* found = FindSection(section);
    if (!found)
        return false;
    auto& entries = found->entries;
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const TrsIniEntry& entry) { return RsSameName(entry.name, name); });
    // Only the first match is removed, and Parse never keeps two entries of one name.
    if (it == entries.end())
        return false;
    entries.erase(it);
    return true;
}

std::optional<TrsValue> TrsIniData::Read(const std::string& section, const std::string& name) const
{
    const std::string* raw = FindRaw(section, name);
    if (!raw)
        return std::nullopt;
    // Returns nothing both when the entry is missing and when its raw value is malformed.
    return RsDecodeValue(*raw);
}
