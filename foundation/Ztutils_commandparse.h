#pragma once
// Date-times, the program clock, calendar words for lengths of time, and the date and
// colour texts of the item and theme files.

#include <QString>
#include <QStringList>
#include <QUrl>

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

// ---- command lines and launching -----------------------------------------------------
// A command line is free text: a program with arguments, a quoted path with blanks, a
// document or a web address. "/" separates folders. Nothing here goes through a shell.

// The text trimmed of blanks and control characters; when it is longer than two
// characters, begins and ends with a double quote and holds no other, those quotes go.
QString ZtUnquote(const QString& text);
// Splits at the last delimiter: piece = what follows it, text = what precedes it (both
// trimmed with trim). Without a delimiter piece takes the whole text and text becomes
// empty. Only an empty text gives false.
bool ZtSplitAtLastDelimiter(QString& text, QString& piece, QChar delimiter, bool trim);
// The same at the last blank outside double quotes; both parts always trimmed.
bool ZtSplitAtLastUnquotedBlank(QString& text, QString& piece);
// Splits a command line into folder, name, extension (no point) and arguments. Arguments
// are peeled off the end until what is left names an existing file (ZT_FileExists); with
// noArgs the whole text is the file. The folder of a file directly below the root is "/".
// guessProgram, for launching: when no file was found, the text up to the first blank
// after its first point is taken as the program and the rest as its arguments.
void ZtExtractFilenamePieces(bool noArgs, const QString& commandLine, QString& folder, QString& name,
                             QString& extension, QString& arguments, bool guessProgram = false);
// Opens a command line, file or web address: a text with "://" among its first
// characters opens as an address with the desktop's handler; otherwise the program
// found at the start is started detached with the rest split into arguments, or a
// document or folder opens with the desktop's handler. A blank text opens nothing.
void ZtLaunchFileOrUrl(const QString& target);
// Opens the whole text, without arguments, the same way.
void ZtShellOpen(const QString& target);
// The path with the extension of its last component replaced by newExtension, which
// carries its own point (".itemxml"). A bare name stays bare.
QString ZtReplaceExtension(const QString& path, const QString& newExtension);
// The trimmed path without the extension of its last component (the last point there and
// what follows); a path whose last component has no point comes back trimmed.
QString ZtStripExtension(const QString& path);

// What a launch asks of the desktop. Tests replace the launcher to record requests
// instead of starting anything.
struct ZtLaunchRequest {
    enum Kind { OpenWithDesktop, StartProgram };
    Kind kind = OpenWithDesktop;
    QUrl url;                  // OpenWithDesktop: web address or local file
    QString program;           // StartProgram: absolute path of the program
    QStringList arguments;     // StartProgram
    QString workingDirectory;  // StartProgram: empty keeps the current directory
};
// Replaces the launcher; an empty function restores the desktop's (QDesktopServices and
// QProcess::startDetached, never waiting). A launcher set here counts every request as
// started.
void ZtSetLauncher(std::function<void(const ZtLaunchRequest&)> launcher);
// The same for a launcher that reports whether the start worked (tests of a failed start).
void ZtSetCheckedLauncher(std::function<bool(const ZtLaunchRequest&)> launcher);
// Hands the request to the launcher in use now. False when the program could not be
// started or the desktop had no handler for the address; nothing waits for what started.
bool ZtLaunch(const ZtLaunchRequest& request);
