/*
 * Converts between the system clock, calendar fields and day counts from 1899-12-30, using
 * day-number routines that count from 1970-01-01 plus a fixed offset between the two epochs. ZtNow
 * consults an optional replacement clock first. Decoding clamps into years 1 to 9999 and rounds to
 * milliseconds, and encoding rebuilds the count from the fields. Month and year steps decode,
 * adjust the fields and encode again.
 */
#include "Ztutils_commandparse.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// Created on first use and shared by ZtNow and ZtSetClock; an empty function means the system
// clock is read.
std::function<TDateTime()>& ClockOverride()
{
    static std::function<TDateTime()> clock;
    return clock;
}

// Days from 1970-01-01 to a civil date (Howard Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count as the last months of the previous year, so a leap day falls at
    // the end of the year. For 1970-01-01, y becomes 1969, doy 306, doe 135080 and era 4, and
    // 4*146097+135080-719468 gives 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr long long kEpochOffsetDays = -25569;
// Day counts of 0001-01-01 and 9999-12-31 00:00 relative to 1899-12-30.
constexpr double kMinDay = -693593.0;
constexpr double kMaxDay = 2958465.0;

}  // namespace

TDateTime ZtNow()
{
    if (auto& clock = ClockOverride())
        return clock();
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Subtracting the negative offset adds 25569, so 1970-01-01 gives day 25569.
    const long long days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                         static_cast<unsigned>(local.tm_mday)) -
                           kEpochOffsetDays;
    const double secondOfDay =
        local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(micros % 1000000) / 1e6;
    return static_cast<double>(days) + secondOfDay / 86400.0;
}

void ZtSetClock(std::function<TDateTime()> clock)
{
    ClockOverride() = std::move(clock);
}

ZtCivilDateTime ZtDecodeDateTime(TDateTime value)
{
    if (!std::isfinite(value))
        value = 0.0;
    // Negative values keep a positive fraction because of floor: -0.25 becomes day -1 with
    // fraction 0.75, which is 1899-12-29 18:00.
    value = std::clamp(value, kMinDay, kMaxDay + 0.99999999);
    double dayPart = std::floor(value);
    // Round to whole milliseconds, carrying into the day.
    long long ms = std::llround((value - dayPart) * 86400000.0);
    // A fraction within half a millisecond of a whole day rounds to 86400000, which becomes 00:00
    // of the next day instead of hour 24.
    if (ms >= 86400000) {
        ms -= 86400000;
        dayPart += 1.0;
    }
    ZtCivilDateTime c;
    CivilFromDays(static_cast<long long>(dayPart) + kEpochOffsetDays, c.year, c.month, c.day);
    c.hour = static_cast<int>(ms / 3600000);
    c.minute = static_cast<int>(ms / 60000 % 60);
    c.second = static_cast<int>(ms / 1000 % 60);
    c.millisecond = static_cast<int>(ms % 1000);
    return c;
}

int ZtDaysInMonth(int year, int month)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = std::clamp(month, 1, 12);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return (month == 2 && leap) ? 29 : lengths[month - 1];
}

TDateTime ZtEncodeDateTime(const ZtCivilDateTime& c)
{
    // Only month and day are clamped. A day past the month's length, such as April 31, runs on
    // into the next month, and hours past 23 add whole days.
    const long long days = DaysFromCivil(c.year, static_cast<unsigned>(std::clamp(c.month, 1, 12)),
                                         static_cast<unsigned>(std::clamp(c.day, 1, 31))) -
                           kEpochOffsetDays;
    const double ms = c.hour * 3600000.0 + c.minute * 60000.0 + c.second * 1000.0 + c.millisecond;
    return static_cast<double>(days) + ms / 86400000.0;
}

TDateTime ZtIncMonth(TDateTime value, int months)
{
    if (!std::isfinite(value))
        return value;
    // Keep the exact fraction of the day rather than the millisecond-rounded one.
    const double fraction = value - std::floor(value);
    ZtCivilDateTime c = ZtDecodeDateTime(std::floor(value));
    // Months are counted from year 0. For example, 2021-01-31 plus one month is index 24253, which
    // gives 2021-02 and day min(31, 28) = 28. The clamp keeps the result between January of year 1
    // and December of 9999.
    long long monthIndex = static_cast<long long>(c.year) * 12 + (c.month - 1) + months;
    monthIndex = std::clamp<long long>(monthIndex, 12, 9999LL * 12 + 11);
    c.year = static_cast<int>(monthIndex / 12);
    c.month = static_cast<int>(monthIndex % 12) + 1;
    c.day = std::min(c.day, ZtDaysInMonth(c.year, c.month));
    return ZtEncodeDateTime(c) + fraction;
}

TDateTime ZtIncYear(TDateTime value, int years)
{
    // Clamped before the cast so that years * 12 cannot overflow int; 120000 months already exceed
    // the whole range, which ZtIncMonth clamps again.
    const long long months = std::clamp<long long>(static_cast<long long>(years) * 12, -120000, 120000);
    return ZtIncMonth(value, static_cast<int>(months));
}

std::string ZtFormatDateMmmDdYyyy(TDateTime value)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Decoding clamps the month to 1..12, so the name index stays within the table; year 1 prints
    // as 0001.
    const ZtCivilDateTime c = ZtDecodeDateTime(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s %02d, %04d", names[c.month - 1], c.day, c.year);
    return buffer;
}
