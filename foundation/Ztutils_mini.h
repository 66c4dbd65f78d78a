#pragma once
// Small text and number helpers over 8-bit standard strings. None of them keeps state
// or throws; bad input gives a fixed result (0, false or the empty text).

#include <string>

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
// ZT_StringToLong of it is above 0.
bool ZT_StringToBool(const char* text);

inline long ZT_StringToLong(const std::string& text) { return ZT_StringToLong(text.c_str()); }
inline int ZT_StringToInt(const std::string& text) { return ZT_StringToInt(text.c_str()); }
inline double ZT_StringToDouble(const std::string& text) { return ZT_StringToDouble(text.c_str()); }
inline bool ZT_StringToBool(const std::string& text) { return ZT_StringToBool(text.c_str()); }

std::string ZT_IntToString(int value);                    // "%d"
std::string ZT_ULongToString(unsigned long value);        // "%lu"
std::string ZT_IntToPaddedString(int value, int width);   // "%0*d"
std::string ZT_BoolToString(bool value);                  // "true" / "false"
// Fixed notation with exactly four decimals and "." as the mark ("%.4f" in the C locale).
std::string ZT_DoubleToString(double value);

// ---- token splitting and trimming -----------------------------------------------------

// Removes leading and trailing blanks, tabs, carriage returns and line feeds.
void ZT_Trim(std::string& text);
// Splits text at the first delimiter outside double quotes: item = the trimmed part
// before it, text = the trimmed rest. Without a delimiter item takes the whole trimmed
// text and text becomes empty. Only an empty text gives false.
bool ZT_SplitFirstToken(std::string& text, std::string& item, char delimiter);
// The mirror image: splits at the last delimiter outside double quotes; item = the
// trimmed part after it, text = the trimmed part before it.
bool ZT_SplitLastToken(std::string& text, std::string& item, char delimiter);
