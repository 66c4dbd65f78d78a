/*
 * Checks what a bar does when its date span ends: the rollover, the host calls and the end alarm.
 * KSbar writes the new start and end back into the item node and then reports through the recorder
 * in a fixed order. These are the command launch, the two text refreshes and the change notice.
 * RollSpan is compared against a plain step-by-step loop where that loop is quick enough. It is
 * then pushed to dates where such a loop would never end. The alarm tests drive ComputeValues
 * through a run of fixed clock times, because an alarm needs the span to have been seen running
 * first.
 */
#include "KSbarRecorder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kestrune_test::FixedClock;
using kestrune_test::ItemFixture;
using kestrune_test::KSbarRecorder;
using Calls = std::vector<std::string>;

// Builds a TDateTime at a whole minute, with seconds and milliseconds set to zero.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0)
{
    return ZtEncodeDateTime({year, month, day, hour, minute, 0, 0});
}

// The rollover taken one step at a time, as plainly as it can be written.
void NaiveRoll(int mode, TDateTime now, TDateTime& start, TDateTime& end)
{
    // The span is stretched to at least 0.00001 day, so a zero-length span still moves forward.
    double duration = end - start;
    if (duration < 0.00001)
        duration = 0.00001;
    // Mode 1 shifts the whole span by its own length. Every other mode moves the start to now and
    // steps the end by an hour, day, week, month or year. Any unlisted mode, 6 included, steps by
    // a year. The loop ends at the first end later than now.
    while (now >= end) {
        if (mode == 1) {
            start = end;
            end = end + duration;
            continue;
        }
        start = now;
        switch (mode) {
        case 2:
            end = end + 1.0 / 24.0;
            break;
        case 3:
            end = end + 1.0;
            break;
        case 4:
            end = end + 7.0;
            break;
        case 5:
            end = ZtIncMonth(end, 1);
            break;
        default:
            end = ZtIncYear(end, 1);
            break;
        }
    }
}

struct Span {
    TDateTime start;
    TDateTime end;
};

// Rolls a copy, so the caller's span stays as it was.
Span Rolled(int mode, TDateTime now, Span s)
{
    KSbar::RollSpan(mode, now, s.start, s.end);
    return s;
}

TEST(KSbarSpanEnd, HandledSpansRollOverAsTheModeSays)
{
    const TDateTime now5Feb = At(2021, 2, 5, 9);
    const TDateTime mar1 = At(2021, 3, 1);
    struct Case {
        int mode;
        Span old;
        TDateTime now;
        Span expected;  // a start of -1 stands for "now"
    };
    // An expected start of -1 means "now". Month steps keep the day they were cut to. From 31
    // January the end goes to 28 February, then 28 March and 28 April, which is still before 29
    // April, and finally 28 May. In the leap year 2024 the same step reaches 29 February.
    const Case cases[] = {
        {1, {At(2021, 3, 1, 10), At(2021, 3, 1, 11)}, At(2021, 3, 1, 13, 30), {At(2021, 3, 1, 13), At(2021, 3, 1, 14)}},
        {3, {At(2021, 3, 1, 9), At(2021, 3, 1, 17)}, At(2021, 3, 3, 8), {-1, At(2021, 3, 3, 17)}},
        {5, {At(2021, 1, 1), At(2021, 1, 31, 12)}, now5Feb, {-1, At(2021, 2, 28, 12)}},
        {5, {At(2024, 1, 1), At(2024, 1, 31, 12)}, At(2024, 2, 5), {-1, At(2024, 2, 29, 12)}},
        {5, {At(2021, 1, 1), At(2021, 1, 31, 12)}, At(2021, 4, 29), {-1, At(2021, 5, 28, 12)}},
        {6, {At(2023, 3, 1), At(2024, 2, 29, 6)}, At(2024, 3, 1), {-1, At(2025, 2, 28, 6)}},
        {2, {At(2021, 3, 1), At(2021, 3, 1, 12)}, At(2021, 3, 1, 14, 30), {-1, At(2021, 3, 1, 15)}},
        {4, {At(2021, 3, 1), At(2021, 3, 2)}, At(2021, 3, 20), {-1, At(2021, 3, 23)}},
        // a zero-length span advances by the shortest span
        {1, {mar1, mar1}, mar1 + 0.000035, {mar1 + 0.00003, mar1 + 0.00004}},
    };
    for (const Case& c : cases) {
        FixedClock clock(c.now);
        ItemFixture f;
        f.SetDates(c.old.start, c.old.end);
        f.item->SetInt(ItemKey::DateOnComplete, c.mode);
        f.item->SetBool(ItemKey::DateIsActive, true);
        KSbarRecorder host;
        KSbar bar(f.item, &host, false);
        bar.HandleSpanEnd();
        const double start = ZtStringToDateTime(f.item->GetString(ItemKey::DateStart, "x"));
        const double end = ZtStringToDateTime(f.item->GetString(ItemKey::DateEnd, "x"));
        EXPECT_NEAR(start, c.expected.start < 0 ? c.now : c.expected.start, 1e-9) << c.mode << " " << c.now;
        EXPECT_NEAR(end, c.expected.end, 1e-9) << c.mode << " " << c.now;
        // Every handled mode must produce exactly this sequence, with the texts refreshed before
        // the change is announced.
        EXPECT_EQ(host.calls,
                  (Calls{"LaunchItemCommand", "RefreshEndsText", "RefreshStartsText", "ItemChangedBySpanEnd"}))
            << c.mode;
    }
}

TEST(KSbarSpanEnd, OtherModesLeaveTheSpanAndTheFileAlone)
{
    // Mode 0 and values outside 1 to 6 only run the item's command. The stored end stays
    // unchanged, text and all.
    for (const int mode : {0, 7, -1, 100}) {
        FixedClock clock(At(2021, 3, 5));
        ItemFixture f;
        f.SetDates(At(2021, 3, 1), At(2021, 3, 2));
        f.item->SetInt(ItemKey::DateOnComplete, mode);
        f.item->SetBool(ItemKey::DateIsActive, true);
        const std::string before = f.item->GetString(ItemKey::DateEnd, "");
        KSbarRecorder host;
        KSbar bar(f.item, &host, false);
        bar.HandleSpanEnd();
        EXPECT_EQ(f.item->GetString(ItemKey::DateEnd, ""), before);
        EXPECT_EQ(host.calls, Calls{"LaunchItemCommand"}) << mode;
    }
}

TEST(KSbarSpanEnd, EndAlarmNeedsASpanSeenRunning)
{
    struct Case {
        bool active, alertAtEnd, zenos;
        Calls calls;
    };
    // An inactive span raises nothing. An active one sounds and shows its alert when either
    // AlertAtEnd or Zenos is set, and launches the command in all three cases.
    const Case cases[] = {
        {false, true, true, {}},
        {true, false, false, {"LaunchItemCommand"}},
        {true, true, false, {"PlaySound Bells\\Ring", "ShowAlert", "LaunchItemCommand"}},
        {true, false, true, {"PlaySound Bells\\Ring", "ShowAlert", "LaunchItemCommand"}},
    };
    for (const Case& c : cases) {
        FixedClock clock(At(2021, 3, 5));
        ItemFixture f;
        f.SetDates(At(2021, 3, 1), At(2021, 3, 2));
        f.item->SetBool(ItemKey::DateIsActive, c.active);
        f.item->SetBool(ItemKey::AlertAtEnd, c.alertAtEnd);
        f.item->SetBool(ItemKey::Zenos, c.zenos);
        f.item->SetString(ItemKey::AlarmSoundfile, "Bells\\Ring");
        KSbarRecorder host;
        KSbar bar(f.item, &host, false);
        bar.RaiseEndAlarm();
        EXPECT_EQ(host.calls, c.calls) << c.active << c.alertAtEnd << c.zenos;
    }
}

// Updates a bar through a run of clock times and counts its end alarms.
int AlarmsOver(ItemFixture& f, KSbarRecorder& host, std::initializer_list<TDateTime> times)
{
    // The clock starts at date zero and is moved before each update. The bar is built while the
    // clock reads zero.
    FixedClock clock(0);
    KSbar bar(f.item, &host, false);
    for (const TDateTime t : times) {
        clock.Set(t);
        int minimum, maximum, position;
        QString text;
        bar.ComputeValues(minimum, maximum, position, text);
    }
    int alarms = 0;
    for (const std::string& call : host.calls)
        alarms += call == "ShowAlert";
    return alarms;
}

TEST(KSbarSpanEnd, RollingSpanAlarmsOncePerSpanAndFixedSpanOnce)
{
    // The span covers 1 to 2 March. With mode 0 the update at 2 March 01:00 alarms once and the
    // span never runs again. With mode 3 that update rolls the end to 3 March 00:00, the span runs
    // at 02:00 and 12:00, and it alarms a second time at 3 March 01:00.
    const auto times = {At(2021, 3, 1, 12), At(2021, 3, 2, 1), At(2021, 3, 2, 2),
                        At(2021, 3, 2, 12), At(2021, 3, 3, 1), At(2021, 3, 3, 2)};
    for (const int mode : {0, 3}) {
        ItemFixture f;
        f.SetDates(At(2021, 3, 1), At(2021, 3, 2));
        f.item->SetInt(ItemKey::DateOnComplete, mode);
        f.item->SetBool(ItemKey::AlertAtEnd, true);
        f.item->SetBool(ItemKey::Zenos, true);
        KSbarRecorder host;
        EXPECT_EQ(AlarmsOver(f, host, times), mode == 0 ? 1 : 2) << mode;
        if (mode == 3) {
            EXPECT_EQ(f.item->GetDouble(ItemKey::ZenoNext, 0), 50.0);
        }
    }
}

TEST(KSbarSpanEnd, SpanNeverSeenRunningStillRollsOverAndIsSaved)
{
    // The first update already falls after the end, so there is no alarm and no launch. The weekly
    // step still runs 2 March to 9 March to 16 March, and the new end is written and refreshed.
    ItemFixture f;
    f.SetDates(At(2021, 3, 1), At(2021, 3, 2));
    f.item->SetInt(ItemKey::DateOnComplete, 4);
    f.item->SetBool(ItemKey::AlertAtEnd, true);
    f.item->SetString(ItemKey::RunOnEnd, "/bin/true");
    KSbarRecorder host;
    EXPECT_EQ(AlarmsOver(f, host, {At(2021, 3, 10)}), 0);
    EXPECT_EQ(host.calls, (Calls{"RefreshEndsText", "RefreshStartsText", "ItemChangedBySpanEnd"}));
    EXPECT_EQ(f.item->GetString(ItemKey::DateEnd, ""), ZtDateTimeToString(At(2021, 3, 16)));
    EXPECT_EQ(f.item->GetString(ItemKey::Ends, ""), "Mar 16, 2021");
}

TEST(KSbarSpanEnd, RolloverMatchesTheStepwiseLoopWhereThatIsQuick)
{
    const TDateTime now = At(2021, 3, 14, 15, 9) + 0.3 / 86400;
    const Span spans[] = {
        {At(2021, 3, 1, 10), At(2021, 3, 1, 11)},
        {At(2020, 1, 31, 8), At(2020, 1, 31, 9)},
        {At(2019, 8, 31, 23), At(2019, 8, 31, 23)},
        {At(2021, 3, 14, 15, 9), At(2021, 3, 14, 15, 9)},
        {At(2016, 2, 29, 6), At(2016, 2, 29, 12)},
        {At(1999, 12, 31), At(2000, 12, 31)},
        {At(2021, 3, 10), At(2021, 3, 10)},  // 420,000 steps of the shortest span
        {0, 0},                              // the date that text without a number reads as
    };
    for (int mode = 1; mode <= 6; ++mode) {
        for (const Span& s : spans) {
            Span expected = s;
            // The zero-date spans in mode 1 would need billions of minimum steps, so those pairs
            // are skipped.
            if (mode == 1 && (now - s.end) / std::max(s.end - s.start, 0.00001) > 2e6)
                continue;  // the plain loop would take too long here
            NaiveRoll(mode, now, expected.start, expected.end);
            const Span got = Rolled(mode, now, s);
            // The plain loop adds a rounding error with every fixed step (about 1e-11 day
            // at these dates); the jump does not. Calendar steps are exact.
            const double steps[] = {std::max(s.end - s.start, 0.00001), 1.0 / 24, 1.0, 7.0};
            const double step = mode <= 4 ? steps[mode - 1] : 1.0;
            // The tolerance grows with the step count. Hourly steps from 31 January 2020 to 14
            // March 2021 take about 9,800 steps, allowing roughly 1e-7 day. Month and year steps
            // must match exactly.
            const double tolerance = mode <= 4 ? std::max(1e-9, (now - s.end) / step * 1e-11) : 0.0;
            EXPECT_NEAR(got.start, expected.start, tolerance) << mode << " " << s.end;
            EXPECT_NEAR(got.end, expected.end, tolerance) << mode << " " << s.end;
        }
    }
}

TEST(KSbarSpanEnd, RolloverEndsForDatesThatWouldHangTheLoop)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TDateTime now = At(2021, 3, 14, 15, 9);
    struct Case {
        int mode;
        Span old;
    };
    const Case cases[] = {
        {1, {0, 0}},          // 4.4 billion steps of the shortest span
        {1, {-1e15, -1e15}},  // a step no longer changes a date this large
        {2, {-1e15, -1e15}}, {3, {-1e12, -1e12}},   {1, {-inf, -inf}}, {3, {0, -inf}},
        {5, {0, -inf}},      {6, {-1e300, -1e300}}, {1, {0, nan}},
    };
    // The spans are infinite, huge or NaN. The test only requires that the call returns with start
    // at or before now and end after it, within one step of now.
    for (const Case& c : cases) {
        const Span got = Rolled(c.mode, now, c.old);
        if (std::isnan(c.old.end)) {
            EXPECT_TRUE(std::isnan(got.end));  // no date ever passed: left alone
            continue;
        }
        EXPECT_LE(got.start, now) << c.mode << " " << c.old.end;
        EXPECT_GT(got.end, now) << c.mode << " " << c.old.end;
        // The allowed gap follows the step: 366 days for a year, 31 for a month and 7 for the
        // rest.
        EXPECT_LE(got.end - now, c.mode == 6 ? 366.0 : c.mode == 5 ? 31.0 : 7.0) << c.mode << " " << c.old.end;
        if (c.mode == 1) {
            // Mode 1 ends up with the 0.00001-day minimum length whatever the span was before.
            EXPECT_NEAR(got.end - got.start, 0.00001, 1e-9) << c.old.end;
        }
    }
}

TEST(KSbarSpanEnd, RolloverAtTheCalendarsLastMonthStops)
{
    // No month follows December 9999: the rollover gives up instead of looping.
    const TDateTime now = At(9999, 12, 31, 12);
    for (const int mode : {5, 6}) {
        const Span got = Rolled(mode, now, {At(9999, 11, 1), At(9999, 12, 15)});
        // Past December 9999 no month can be added, so the start still moves to now and the end
        // stays at least where it was.
        EXPECT_EQ(got.start, now);
        EXPECT_GE(got.end, At(9999, 12, 15));
    }
}

TEST(KSbarSpanEnd, MonthlyRolloverFromDateZeroKeepsTheCutDay)
{
    const TDateTime now = At(2021, 3, 14);
    // 30 December 1899 steps through February 1900 and stays on the 28th from then on.
    const Span got = Rolled(5, now, {0, 0});
    EXPECT_EQ(got.end, At(2021, 3, 28));
    const Span fromThe31st = Rolled(5, now, {0, At(1900, 1, 31, 18)});
    // The 18:00 time of day survives all the month steps, and only the day is cut to the 28th.
    EXPECT_EQ(fromThe31st.end, At(2021, 3, 28, 18));
}

}  // namespace
