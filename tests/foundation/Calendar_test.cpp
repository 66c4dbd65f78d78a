/*
 * Checks the date helpers: a date is a day count from 30 Dec 1899 with the time of day as the
 * fraction, month and year steps clamp to the last valid day, and ZtNow can be pinned by a
 * FixedClock for one scope.
 */
#include "TestSupport.h"
#include "Ztutils_commandparse.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Calendar, EncodeDecodeKnownDates)
{
    EXPECT_DOUBLE_EQ(ZtEncodeDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
    // 2021-01-01 is day 44197, and 18:00 is three quarters of a day, which gives the .75.
    EXPECT_DOUBLE_EQ(ZtEncodeDateTime({2021, 1, 1, 18, 0, 0, 0}), 44197.75);
    const ZtCivilDateTime c = ZtDecodeDateTime(44197.75);
    EXPECT_EQ(c.year, 2021);
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 18);
    EXPECT_EQ(ZtFormatDateMmmDdYyyy(ZtEncodeDateTime({2021, 3, 5, 9, 0, 0, 0})), "Mar 05, 2021");
}

TEST(Calendar, MonthStepsCutBackToTheLastDay)
{
    const TDateTime jan31 = ZtEncodeDateTime({2021, 1, 31, 12, 0, 0, 0});
    const TDateTime feb = ZtIncMonth(jan31, 1);
    EXPECT_DOUBLE_EQ(feb, ZtEncodeDateTime({2021, 2, 28, 12, 0, 0, 0}));
    // Stepping on from Feb 28 stays on the 28th, so the day cut off in February is not recovered.
    EXPECT_DOUBLE_EQ(ZtIncMonth(feb, 1), ZtEncodeDateTime({2021, 3, 28, 12, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(ZtIncMonth(ZtEncodeDateTime({2024, 1, 31, 0, 0, 0, 0}), 1),
                     ZtEncodeDateTime({2024, 2, 29, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(ZtIncYear(ZtEncodeDateTime({2024, 2, 29, 6, 30, 0, 0}), 1),
                     ZtEncodeDateTime({2025, 2, 28, 6, 30, 0, 0}));
    EXPECT_DOUBLE_EQ(ZtIncMonth(ZtEncodeDateTime({2021, 12, 15, 0, 0, 0, 0}), 1),
                     ZtEncodeDateTime({2022, 1, 15, 0, 0, 0, 0}));
}

TEST(Clock, SystemClockIsLocalTimeAndReplaceable)
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const ZtCivilDateTime c = ZtDecodeDateTime(ZtNow());
    EXPECT_EQ(c.year, local.tm_year + 1900);
    EXPECT_EQ(c.month, local.tm_mon + 1);
    {
        // While clock lives, ZtNow returns its fixed value and Advance moves it, and after the
        // block the real clock is back.
        kestrune_test::FixedClock clock(1234.5);
        EXPECT_EQ(ZtNow(), 1234.5);
        clock.Advance(1);
        EXPECT_EQ(ZtNow(), 1235.5);
    }
    EXPECT_GT(ZtNow(), 40000.0);
}

}  // namespace
