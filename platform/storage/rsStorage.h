#pragma once
// The settings storage: an INI-style file of sections and entries held in memory
// (TrsIniData), the file it is read from and written to (TrsStorage), and property
// savers that move named values between a section and a window's controls
// (TrsPropSaver).
//
// The file, as written: lines end in CR LF; "[" name "]" starts a section; each entry
// is name "=" value; an empty line follows the last entry of every section. Sections,
// and the entries within each, are sorted by name with ASCII letters folded to upper
// case ("DockWidth" before "Dock_NonfullHorzLeft"); a section without entries is not
// written; nothing precedes the first section.
//
// Value forms written: integers in decimal ("Place=4", "-1"); booleans as "\"True\"" or
// "\"False\""; an empty text as nothing after "="; a text with a byte below 32 as
// text:"..." with each such byte written as "$" and two upper-case hex digits and each
// "$" as "$$"; any other text in double quotes, unless it already starts and ends with
// one (then as it is).
//
// Reading: lines (split at CR LF, LF or CR) are trimmed; empty lines, lines without
// "=", and lines starting with "#", "/", ";" or "\" are skipped, so comments are not
// written back; entries before the first section are skipped. The entry name is the
// trimmed text before the first "=", the raw value the trimmed text after it. Names of
// sections and entries match without regard to the case of ASCII letters; of a name
// given twice the first holds (a section given twice is one section). Entries no saver
// lists are kept as they were read and written back unchanged.

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// ---- names and values -----------------------------------------------------------------

// Orders names as the file does: bytes compared unsigned, ASCII letters folded to upper
// case. Negative, zero or positive.
int RsCompareNames(const std::string& a, const std::string& b);
bool RsSameName(const std::string& a, const std::string& b);

// A value as the savers move it: an integer, a boolean or a text (UTF-8 bytes).
using TrsValue = std::variant<long long, bool, std::string>;

std::string RsEncodeInteger(long long value);
std::string RsEncodeBoolean(bool value);
std::string RsEncodeText(const std::string& text);
std::string RsEncodeValue(const TrsValue& value);

// A raw value read by its form: empty is an empty text; "..." is the text between the
// quotes; text:"..." (or text: without quotes) is decoded; a value starting with a
// digit, "+" or "-" is an integer; "True" and "False" in any case are booleans; any
// other value is the text as it stands. Nothing when the value is malformed: a bad "$"
// escape, or a number that is not a whole 64-bit integer.
std::optional<TrsValue> RsDecodeValue(const std::string& raw);
// A raw value read as a text whatever its form: empty, "...", text:"..." as above, and
// any other value (numbers, True) as it stands. Nothing for a bad "$" escape.
std::optional<std::string> RsDecodeText(const std::string& raw);
// Conversions for a reader that wants one kind: an integer from an integer, a boolean
// (1, 0) or a text holding only a whole number; a boolean from a boolean, an integer (not
// 0) or a text "True"/"False" in any case; a text from anything (numbers in decimal,
// booleans as True/False). Nothing when the value does not convert.
std::optional<long long> RsValueToInteger(const TrsValue& value);
std::optional<bool> RsValueToBoolean(const TrsValue& value);
std::string RsValueToText(const TrsValue& value);

// ---- the file's contents in memory ----------------------------------------------------

struct TrsIniEntry {
    std::string name;
    std::string value;  // the raw value text, as it stands after "=" in the file
};

struct TrsIniSection {
    std::string name;
    std::vector<TrsIniEntry> entries;
};

class TrsIniData {
public:
    // Replaces the contents with what the bytes hold (the reading rules above). Never
    // fails: what cannot be read is skipped.
    void Parse(const std::string& bytes);
    // The whole file as written (the writing rules above).
    std::string Serialize() const;
    void Clear();

    // The raw value of an entry; null when there is none.
    const std::string* FindRaw(const std::string& section, const std::string& name) const;
    // Sets an entry's raw value, adding the section and the entry when missing (an
    // existing entry keeps the spelling of its name).
    void WriteRaw(const std::string& section, const std::string& name, const std::string& raw);
    void Write(const std::string& section, const std::string& name, const TrsValue& value);
    // Removes an entry; true when there was one.
    bool Remove(const std::string& section, const std::string& name);
    // The decoded value of an entry; nothing when it is missing or malformed.
    std::optional<TrsValue> Read(const std::string& section, const std::string& name) const;

    // In the order read or added (Serialize sorts).
    const std::vector<TrsIniSection>& Sections() const { return sections_; }

private:
    TrsIniSection* FindSection(const std::string& name);
    const TrsIniSection* FindSection(const std::string& name) const;

    std::vector<TrsIniSection> sections_;
};

// ---- the file --------------------------------------------------------------------------

class TrsStorage {
public:
    // The file, used as given: no folder is added and none is created.
    void SetFileName(const std::string& path) { fileName_ = path; }
    const std::string& FileName() const { return fileName_; }

    TrsIniData& Data() { return data_; }
    const TrsIniData& Data() const { return data_; }

    // Reads the whole file into Data(). A missing file gives empty data and true. A file
    // that is there but cannot be read (no permission, a folder, a FIFO or other special
    // file, larger than 64 MiB) gives false with the reason in *error, and Data()
    // unchanged.
    bool Load(std::string* error = nullptr);
    // Writes Data() whole to a temporary file beside the file and renames it over the
    // file, so that a crash at any moment leaves the old or the new file whole; every
    // write and sync is checked. A symbolic link keeps its link: its target is replaced.
    // False with the reason in *error when it could not be written (a full disk, a link
    // that loops or leads nowhere); the old file is then untouched, byte for byte.
    bool Save(std::string* error = nullptr) const;

    // Reads a regular file of at most 64 MiB whole without blocking on special files.
    // Sets *missing (when given) and returns false when the file does not exist.
    static bool ReadRegularFile(const std::string& path, std::string& bytes, std::string* error,
                                bool* missing = nullptr);
    // Writes the bytes whole through a temporary file renamed over the path (ZtReplaceFile).
    static bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error);

private:
    std::string fileName_;
    TrsIniData data_;
};

// ---- property savers --------------------------------------------------------------------

enum class TrsPropKind {
    Published,  // "Control.Property": a published property of a named child control
    User,       // a value the saver's owner answers through the user-property events
};

enum class TrsPropAccess { ReadWrite, ReadOnly, WriteOnly };

// One line of a saver's list.
struct TrsPropItem {
    std::string path;                         // "Control.Property", or a user property's name
    std::optional<std::string> defaultValue;  // raw value used on load when the entry is missing
    std::string entryName;                    // the entry's name in the file; empty: the path
    TrsPropKind kind = TrsPropKind::Published;
    TrsPropAccess access = TrsPropAccess::ReadWrite;
    bool enabled = true;

    const std::string& EntryName() const { return entryName.empty() ? path : entryName; }
};

// Moves the listed values between one section of the storage and the controls of a
// window. Controls are the root's descendants found by object name; properties are
// reached only through the published-property layer (never created). A listed control
// or property that does not exist is neither read nor written, and its entry is
// removed from the section when storing.
class TrsPropSaver {
public:
    TrsPropSaver(std::string rootSection, QObject* root);

    std::string RootSection;
    QPointer<QObject> Root;
    std::vector<TrsPropItem> Items;

    void AddProperty(const std::string& path);
    // A user property stored under its own name.
    void AddUserProperty(const std::string& name);

    // The value of a user property for storing; nothing leaves the entry out.
    std::function<std::optional<TrsValue>(const std::string& name)> OnGetUserProperty;
    // A user property's loaded value, decoded by its form.
    std::function<void(const std::string& name, const TrsValue& value)> OnSetUserProperty;

    // Puts every listed value into the storage's section.
    void Store(TrsIniData& data) const;
    // Sets every listed value found in the section (or its default). A missing entry,
    // a malformed value, or one the property cannot hold (a negative number for an
    // unsigned value, a number out of the property's range, an index the control refuses)
    // leaves the control as it was. Returns how many values were set.
    int Restore(const TrsIniData& data);

private:
    QObject* FindControl(const std::string& name) const;
};
