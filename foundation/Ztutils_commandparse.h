#pragma once
// Date-times, the program clock, calendar words for lengths of time, and the date and
// colour texts of the item and theme files.

#include <QString>

#include <functional>
#include <string>

// Days since 1899-12-30 00:00 in local wall-clock time; the time of day is the fraction.
using TDateTime = double;

// ---- the clock ---------------------------------------------------------------------
// Every "current local date and time" of the item logic reads this one clock.
TDateTime ZtNow();
// Replaces the clock (tests); an empty function restores the system clock.
void ZtSetClock(std::function<TDateTime()> clock);

// ---- calendar ------------------------------------------------------------------------
struct ZtCivilDateTime {
    int year = 1899;
    int month = 12;  // 1..12
    int day = 30;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Splits a date-time into calendar fields (proleptic Gregorian calendar). Values
// outside the years 1 to 9999 are clamped into that range.
ZtCivilDateTime ZtDecodeDateTime(TDateTime value);
TDateTime ZtEncodeDateTime(const ZtCivilDateTime& civil);
int ZtDaysInMonth(int year, int month);
// Moves a date-time by whole calendar months (or years), keeping the time of day; a
// day the target month lacks becomes that month's last day.
TDateTime ZtIncMonth(TDateTime value, int months);
TDateTime ZtIncYear(TDateTime value, int years);
// "mmm dd, yyyy" with English month abbreviations ("Mar 05, 2021").
std::string ZtFormatDateMmmDdYyyy(TDateTime value);

// ---- calendar words ------------------------------------------------------------------
// Unit codes, as offered by the "Lowest level to display" lists.
enum ZtTimeUnit { kZtSecond = 0, kZtMinute = 1, kZtHour = 2, kZtDay = 3, kZtWeek = 4, kZtYear = 5 };

// Calendar words for a length of time ("2 days, 5 hours"): at most maxParts parts, none
// smaller than minUnit (clamped to 0..5), in the long (wordSet 0) or short (1) words; a
// word set outside 0..1 is clamped. fold lets one part show a small count in the next
// smaller unit ("53 hours"). countSkippedLevels changes nothing. Zero, negative and
// non-finite times give the empty text; times beyond 2^62 years are shown as that many.
QString ZtSecondsToTimeWords(double seconds, int maxParts, int minUnit, bool countSkippedLevels, int wordSet,
                             bool fold);
// The words for the span from `from` to `to` followed by futureSuffix, or by pastSuffix
// when `to` lies before `from`; a span too short for any word gives nowText (past:
// pastSuffix).
QString ZtDateSpanToTimeWords(TDateTime from, TDateTime to, const QString& futureSuffix, const QString& pastSuffix,
                              int maxParts, int minUnit, bool countSkippedLevels, int wordSet, bool fold,
                              const QString& nowText);

// ---- date and colour texts -----------------------------------------------------------
// The current time for the empty text, else the text read as a day count.
TDateTime ZtStringToDateTime(const std::string& text);
// Up to 15 significant digits, trailing zeros dropped, "." as the decimal mark, whatever
// the locale ("%.15g" in the C locale). Infinities and NaN give "0".
std::string ZtDateTimeToString(double value);
// A colour name ("clRed", any letter case) or a number, decimal or "$"-prefixed
// hexadecimal, as a 0x00BBGGRR colour value. Names of system colours ("clBtnFace") give
// 0xFF000000 plus the system colour index. Returns false (and leaves color alone) for any
// other text.
bool ZtStringToColor(const std::string& text, int& color);
