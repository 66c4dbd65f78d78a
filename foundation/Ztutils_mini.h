#pragma once
// Small text and number helpers over 8-bit standard strings. None of them keeps state
// or throws; bad input gives a fixed result (0, false or the empty text).

#include <string>
#include <string_view>

// ---- number and boolean texts --------------------------------------------------------
// Readings are locale-free: "." is always the decimal mark.

// Leading white space, optional sign, decimal digits up to the first other character.
// No digits gives 0. The value wraps around at the width of the result type.
long ZT_StringToLong(const char* text);
int ZT_StringToInt(const char* text);
// Leading white space, optional sign, digits with an optional "." fraction and an
// optional exponent. Only that decimal form is read: hexadecimal, "inf" and "nan"
// read as 0, and so does a value too large or too small for a double, so the result is
// always finite.
double ZT_StringToDouble(const char* text);
// "true"/"True"/"TRUE" and "false"/"False"/"FALSE"; anything else is true when
// ZT_StringToInt of it (32 bits, wrapping) is above 0.
bool ZT_StringToBool(const char* text);

inline long ZT_StringToLong(const std::string& text)
{
    return ZT_StringToLong(text.c_str());
}
inline int ZT_StringToInt(const std::string& text)
{
    return ZT_StringToInt(text.c_str());
}
inline double ZT_StringToDouble(const std::string& text)
{
    return ZT_StringToDouble(text.c_str());
}
inline bool ZT_StringToBool(const std::string& text)
{
    return ZT_StringToBool(text.c_str());
}

std::string ZT_IntToString(int value);                   // "%d"
std::string ZT_ULongToString(unsigned long value);       // "%lu"
std::string ZT_IntToPaddedString(int value, int width);  // "%0*d"
std::string ZT_BoolToString(bool value);                 // "true" / "false"
// Fixed notation with exactly four decimals and "." as the mark ("%.4f" in the C locale).
std::string ZT_DoubleToString(double value);

// ---- token splitting and trimming -----------------------------------------------------

// Removes leading and trailing blanks, tabs, carriage returns and line feeds.
void ZT_Trim(std::string& text);
// Splits text at the first delimiter outside double quotes: item = the trimmed part
// before it, text = the trimmed rest. Without a delimiter item takes the whole trimmed
// text and text becomes empty. Only an empty text gives false.
bool ZT_SplitFirstToken(std::string& text, std::string& item, char delimiter);
// The same over views of a text that stays put: nothing is copied, so a text of many
// parts is split in time in proportion to its length.
bool ZT_SplitFirstToken(std::string_view& text, std::string_view& item, char delimiter);
// The mirror image: splits at the last delimiter outside double quotes; item = the
// trimmed part after it, text = the trimmed part before it.
bool ZT_SplitLastToken(std::string& text, std::string& item, char delimiter);

// ---- case, replacing and the text side of paths --------------------------------------
// "/" is the folder separator; "\" is accepted where a function says so.

// True when the text begins with two backslashes (a network path, which this system
// never treats as a local folder).
bool ZT_IsUncPath(const char* path);
inline bool ZT_IsUncPath(const std::string& path)
{
    return ZT_IsUncPath(path.c_str());
}
// A copy in which only A..Z are made lower case; bytes of 128 and above stay.
std::string ZT_ToLower(const std::string& text);
// Replaces every occurrence of pattern, continuing after each inserted replacement, and
// returns the number of replacements. An empty pattern replaces nothing.
int ZT_ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
// Removes one trailing "/" or "\" from a text of at least two characters.
void ZT_RemoveTrailingSlash(std::string& path);
// Turns every "\" into "/", then removes one trailing separator.
void ZT_NormalizePath(std::string& path);
// Splits at the last "/" into folder (no trailing separator) and file name, then the name
// at its last "." into name and extension (without the point). A name with no point, or
// only a leading one, keeps its whole text and the extension is empty.
void ZT_SplitPath(const std::string& path, std::string& folder, std::string& name, std::string& extension);
// Whether path equals one entry of the "|"-separated list, both compared lower-cased
// (A..Z only) and normalised. A path below a listed folder does not count.
bool ZT_IsPathInList(const std::string& list, const std::string& path);
// The text before the last "/" or "\" (a separator in the last position is passed over,
// the first character is never taken as one); the whole text when there is none.
std::string ZT_ExtractParentFolder(const std::string& path);
