#pragma once
// A field file: a small text file of named text fields, read into a map ordered by key.
//
// Record format, one record per "@key=value" line (":" instead of "=" appends to the
// field); the lines after a record line continue its value. Lines starting with "//" are
// comments, empty lines are dropped, "@" alone ends a record, and a line feed or a
// separator inside double quotes does not split. Bar themes are stored this way.

#include <map>
#include <string>

// Keys are ordered byte by byte as unsigned bytes (std::char_traits<char> compares that
// way), so the order is case-sensitive and independent of the locale.
using Tstrstrmap = std::map<std::string, std::string>;

class TFieldFile {
public:
    TFieldFile() = default;
    virtual ~TFieldFile() = default;

    // The value stored under exactly that key, or defaultValue when the key is absent.
    std::string GetValue(const std::string& key, const std::string& defaultValue) const;
    // Stores the value. With trackChanges, storing an equal value does nothing at all and
    // any real change sets Modified; without it Modified is left alone.
    void SetValue(const std::string& key, const std::string& value, bool trackChanges);
    // Adds value to the stored one, with the separator between them only when the stored
    // value is not empty; an absent key starts empty.
    void AppendValue(const std::string& key, const std::string& value, const std::string& separator, bool trackChanges);
    // Removes every key; Modified is left alone.
    void Clear();

    // Replaces the map with the records of the file and stores the path under
    // "filename". False when the file cannot be read; the map then holds only
    // "filename". A file without records is a success.
    bool LoadFromFile(const std::string& fileName);
    // Reads the records of a field-file text into the map (without clearing it first),
    // untracked. The text is taken line by line, each line ending in a line feed.
    void ReadRecords(const std::string& text);

    // The map as records, "@" key "=" value and a line feed each, in key order, without
    // the "filename" key.
    std::string WriteToString() const;
    std::string GetAsString() const { return WriteToString(); }

    const Tstrstrmap& Map() const { return map_; }

    bool Modified = false;

private:
    Tstrstrmap map_;
};
