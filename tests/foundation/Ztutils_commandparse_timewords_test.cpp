/*
 * Tests ZtSecondsToTimeWords, ZtDateSpanToTimeWords and the day-count text conversions.
 * ZtSecondsToTimeWords breaks seconds into comma-separated parts, limited by a part count, a
 * smallest unit, a word set for full or short words, and a fold flag. ZtDateSpanToTimeWords
 * applies this to the gap between two fractional day counts and adds a future, past or ending
 * caption. Most checks run twice through UnderEachLocale, to show that output and parsing do not
 * follow the process or Qt locale.
 */
#include "TestSupport.h"
#include "Ztutils_commandparse.h"

#include <gtest/gtest.h>
#include <QLocale>

#include <clocale>
#include <functional>
#include <limits>

namespace {

// Runs the checks once in the C locale and once in a German one (decimal comma); the
// German half is skipped where the locale is not installed.
void UnderEachLocale(const std::function<void(const char*)>& checks)
{
    // Passing nullptr queries the current locale. The result is copied because the next setlocale
    // call may overwrite the returned buffer.
    const char* saved = std::setlocale(LC_ALL, nullptr);
    const std::string restore = saved ? saved : "C";
    const QLocale savedQt;
    for (const char* name : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, name))
            continue;
        // Qt's default locale is set from the name before the dot, such as "de_DE", so both C and
        // Qt formatting follow the locale under test.
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
        checks(name);
    }
    // Restores the process and Qt locales so that later tests see the previous state.
    std::setlocale(LC_ALL, restore.c_str());
    QLocale::setDefault(savedQt);
}

// The fields follow ZtSecondsToTimeWords' argument order; the skip flag is passed separately as
// false.
struct WordsCase {
    double seconds;
    int maxParts;
    int minUnit;
    int wordSet;
    bool fold;
    const char* expected;
};

// The last part is rounded: 90 s is 1.5 minutes and gives 1, while 91 s gives 2. Rounding does not
// carry over: 3599 s gives "60 minutes", not an hour. In the 7840 row, 7840 s is 2 h 10 min 40 s,
// and with minutes as the smallest unit the 40 s round the last part up to 11.
const WordsCase kWordsCases[] = {
    {0, 1, 0, 0, true, ""},
    {59.9, 1, 0, 0, true, "59 seconds"},
    {90, 1, 0, 0, true, "1 minute"},
    {91, 1, 0, 0, true, "2 minutes"},
    {3599, 1, 0, 0, true, "60 minutes"},
    {3661, 1, 0, 0, true, "61 minutes"},
    {3661, 3, 0, 0, true, "1 hour, 1 minute, 1 second"},
    {7200, 1, 0, 0, true, "2 hours"},
    {9000, 1, 0, 0, true, "150 minutes"},
    {86399, 2, 0, 1, true, "23 hrs, 60 mins"},
    {190800, 1, 0, 0, true, "53 hours"},
    {190800, 1, 3, 0, true, "2 days"},
    {306000, 1, 3, 0, true, "4 days"},
    {824400, 1, 0, 0, true, "10 days"},
    {824400, 1, 0, 0, false, "1 week"},
    {824400, 3, 0, 0, true, "1 week, 2 days, 13 hours"},
    {1468800, 1, 4, 0, true, "2 weeks"},
    {1814400, 1, 0, 0, true, "21 days"},
    {2415600, 2, 0, 0, true, "3 weeks, 7 days"},
    {2505600, 1, 0, 0, true, "4 weeks"},
    {47865600, 1, 0, 0, true, "1 year"},
    {48470400, 1, 0, 0, true, "2 years"},
    {315633906, 3, 0, 0, true, "10 years, 3 days, 4 hours"},
    {315633906, 6, 0, 1, false, "10 yrs, 3 days, 4 hrs, 5 mins, 6 secs"},
    {2366064000.0, 3, 0, 0, true, "75 years, 1 week, 3 days"},
    {7840, 3, 1, 0, true, "2 hours, 11 minutes"},
    {2700, 2, 2, 0, true, ""},
    {2700, 1, 1, 0, true, "45 minutes"},
    // A century and more still splits exactly.
    {3155760000.0, 6, 0, 0, false, "100 years, 3 weeks, 4 days"},
};

TEST(TimeWords, WorkedExamplesUnderEveryLocale)
{
    UnderEachLocale([](const char* locale) {
        // Every row runs under each locale, and the locale name appears in the failure message.
        for (const WordsCase& c : kWordsCases)
            EXPECT_EQ(ZtSecondsToTimeWords(c.seconds, c.maxParts, c.minUnit, false, c.wordSet, c.fold).toStdString(),
                      c.expected)
                << locale << " " << c.seconds << " s, " << c.maxParts << " parts, unit " << c.minUnit;
    });
}

TEST(TimeWords, ZeroOrNoPartsGiveEmptyTextAndSkipFlagChangesNothing)
{
    // Zero seconds gives empty text for every part count, smallest unit and fold setting,
    // including negative part counts.
    for (int parts : {-1, 0, 1, 6})
        for (int unit : {0, 3, 5})
            for (bool foldOn : {false, true})
                EXPECT_TRUE(ZtSecondsToTimeWords(0, parts, unit, true, 1, foldOn).isEmpty());
    EXPECT_TRUE(ZtSecondsToTimeWords(315633906, 0, 0, false, 0, true).isEmpty());
    // The skip flag gives the same text for a time with many parts.
    EXPECT_EQ(ZtSecondsToTimeWords(315633906, 3, 0, true, 0, true),
              ZtSecondsToTimeWords(315633906, 3, 0, false, 0, true));
}

TEST(TimeWords, OutOfRangeArgumentsAreClampedAndBadTimesGiveEmptyText)
{
    // A minimum unit above years acts as years, a negative one as seconds.
    EXPECT_EQ(ZtSecondsToTimeWords(48470400, 2, 9, false, 0, true), QStringLiteral("2 years"));
    EXPECT_EQ(ZtSecondsToTimeWords(61, 2, -4, false, 0, true), QStringLiteral("1 minute, 1 second"));
    // A word set outside the table takes the nearest one.
    EXPECT_EQ(ZtSecondsToTimeWords(61, 2, 0, false, 7, true), QStringLiteral("1 min, 1 sec"));
    EXPECT_EQ(ZtSecondsToTimeWords(61, 2, 0, false, -3, true), QStringLiteral("1 minute, 1 second"));

    // Negative, NaN and infinite times all give empty text.
    const double bad[] = {-5.0, -1e300, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double seconds : bad)
        EXPECT_TRUE(ZtSecondsToTimeWords(seconds, 6, 0, false, 0, true).isEmpty()) << seconds;
    // Huge times are capped at a year count that fits 64 bits.
    EXPECT_EQ(ZtSecondsToTimeWords(1e300, 1, 0, false, 0, true), QStringLiteral("4611686018427387904 years"));
    // 1e20 s divided by a 365-day year of 31,536,000 s is about 3,170,979,198,376.46, written
    // without the fraction.
    EXPECT_EQ(ZtSecondsToTimeWords(1e20, 1, 0, false, 0, true), QStringLiteral("3170979198376 years"));
}

TEST(TimeWords, SpanCaptions)
{
    const QString remaining = QStringLiteral("remaining");
    const QString pastDue = QStringLiteral("past due");
    const QString ending = QStringLiteral("ending");
    // Times are fractional day counts, so 0.5 is noon and 45 / 1440 is 45 minutes.
    const double from = 44197.5;
    const double twoDaysFiveHours = 2.0 + 5.0 / 24.0;
    const double fortyFiveMinutes = 45.0 / 1440.0;
    struct Case {
        double to;
        QString future;
        int maxParts;
        int minUnit;
        int wordSet;
        const char* expected;
    };
    // The future suffix follows the words, and a past span uses the past-due caption instead. When
    // nothing remains to show, because of zero parts, a span below the smallest unit or no span at
    // all, a future or zero span gives only the ending text and a past one gives only the past
    // caption. An empty future suffix adds nothing.
    const Case cases[] = {
        {from + twoDaysFiveHours, remaining, 1, 0, 0, "53 hours remaining"},
        {from - twoDaysFiveHours, remaining, 2, 0, 1, "2 days, 5 hrs past due"},
        {from + fortyFiveMinutes, remaining, 1, 2, 0, "ending"},
        {from - fortyFiveMinutes, remaining, 1, 2, 0, "past due"},
        {from, remaining, 1, 0, 0, "ending"},
        {from + 1.5, QString(), 2, 0, 0, "1 day, 12 hours"},
        {from + 1.5, remaining, 0, 0, 0, "ending"},
        {from - 1.5, remaining, 0, 0, 0, "past due"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ZtDateSpanToTimeWords(from, c.to, c.future, pastDue, c.maxParts, c.minUnit, false, c.wordSet, true, ending)
                .toStdString(),
            c.expected)
            << c.to;
    // An empty past suffix leaves no trailing blank either.
    EXPECT_EQ(ZtDateSpanToTimeWords(from, from - 1.5, remaining, QString(), 2, 0, false, 0, true, ending),
              QStringLiteral("1 day, 12 hours"));
}

TEST(DateText, WritesAndReadsLocaleFree)
{
    // Fifteen significant digits, trailing zeros dropped.
    const std::pair<double, const char*> cases[] = {
        {44197.75, "44197.75"},
        {44197.0, "44197"},
        {0.0, "0"},
        {-1.5, "-1.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {44197.123456789012, "44197.123456789"},
        {1e20, "1e+20"},
    };
    UnderEachLocale([&](const char* locale) {
        for (const auto& [value, text] : cases)
            EXPECT_EQ(ZtDateTimeToString(value), text) << locale;
        EXPECT_EQ(ZtStringToDateTime(ZtDateTimeToString(44197.75)), 44197.75) << locale;
        // Parsing accepts only a decimal point, even under the German locale, so "44197,75" stops
        // at the comma and reads as 44197.
        EXPECT_EQ(ZtStringToDateTime("44197,75"), 44197.0) << locale;
    });
    // Non-finite values are written as "0".
    EXPECT_EQ(ZtDateTimeToString(std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ(ZtDateTimeToString(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(ZtDateTimeToString(-std::numeric_limits<double>::infinity()), "0");
}

TEST(DateText, EmptyTextIsNowAndOtherTextIsADayCount)
{
    // FixedClock pins the current time, so empty text reads as exactly 45000.25. Text with no
    // leading number reads as 0, and a leading number followed by other characters keeps the
    // number.
    kestrune_test::FixedClock clock(45000.25);
    EXPECT_EQ(ZtStringToDateTime(""), 45000.25);
    EXPECT_EQ(ZtStringToDateTime("abc"), 0.0);
    EXPECT_EQ(ZtStringToDateTime(" 12.5x"), 12.5);
}

}  // namespace
