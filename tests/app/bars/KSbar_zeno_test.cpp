/*
 * Checks zeno alerts on date items: CheckZeno compares the gauge position's share of the span with
 * the ZenoNext percent stored on the item. On reaching it, CheckZeno shows an alert through the
 * host and moves ZenoNext halfway to the end. ShowItemAlert builds the alert HTML from the item
 * name, the time left and the next point, and leaves out parts that fall within the host's cutoff.
 * RaiseEndAlarm sounds, shows and launches the item command, and sets ZenoNext to 101.
 * KSbarRecorder logs each host call and keeps the last alert text.
 */
#include "KSbarRecorder.h"
#include "TestSupport.h"
#include "Ztutils.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using kestrune_test::FixedClock;
using kestrune_test::ItemFixture;
using kestrune_test::KSbarRecorder;
using kestrune_test::kT0;
using Calls = std::vector<std::string>;

const QString kZenoHeading = QStringLiteral("<center><b>KESTRUNE - ZENO ALERT:<br/>Exam</b></center><br/><br/>");
const QString kZenoLink =
    QStringLiteral("<br/><br/>Click <a href=\"disablezeno\">here</a> to disable future zeno alerts for this item.");

// A running date item with Zeno alerts on, spanning kT0 .. kT0 + days.
struct ZenoFixture : ItemFixture {
    // Each fixture brings its own host, so the call logs of separate cases stay apart.
    KSbarRecorder host;
    explicit ZenoFixture(double days = 4)
    {
        SetDates(kT0, kT0 + days);
        item->SetBool(ItemKey::Zenos, true);
        item->SetBool(ItemKey::DateIsActive, true);
    }
};

TEST(KSbarZeno, CheckRaisesAlertsOnlyWhenAPointIsReached)
{
    struct Case {
        int minimum, maximum, position;
        bool zenos, active;
        const char* next;  // stored "ZenoNext"; nullptr = absent
        bool alert;
        double nextAfter;
    };
    // ZenoNext is read with a default of 50. Reaching 1000 of 2000 is 50 %, so the next point
    // becomes 75, halfway to 100. An alert at 80 % moves it to 90. Nothing happens when alerts are
    // off, the span is inactive, the range is empty or the position is above max. A stored 101
    // below 99 % restarts from the current share without an alert: 30 % gives 65.
    const Case cases[] = {
        {0, 2000, 1000, true, true, nullptr, true, 75.0},
        {0, 2000, 999, true, true, nullptr, false, 50.0},
        {0, 2000, 1600, true, true, "50", true, 90.0},  // late first alert: halfway from here
        {0, 2000, 1000, false, true, nullptr, false, 50.0},
        {0, 2000, 1000, true, false, nullptr, false, 50.0},
        {5, 5, 5, true, true, nullptr, false, 50.0},
        {0, 2000, 2001, true, true, nullptr, false, 50.0},
        {0, 2000, 600, true, true, "101", false, 65.0},    // chain restarts silently
        {0, 2000, 1980, true, true, "101", false, 101.0},  // 99 %: no restart
        {0, 2000, 2000, true, true, "99", false, 101.0},   // the last step shows nothing
        {INT_MIN, INT_MAX, 0, true, true, nullptr, true, 75.0},
    };
    for (const Case& c : cases) {
        // Computed in double, since INT_MAX - INT_MIN overflows an int. The clock is set to the
        // same share of the four-day span so the alert text agrees.
        const double range = static_cast<double>(c.maximum) - c.minimum;
        const double share = (static_cast<double>(c.position) - c.minimum) / range;
        FixedClock clock(kT0 + 4.0 * share);
        ZenoFixture f;
        f.item->SetBool(ItemKey::Zenos, c.zenos);
        f.item->SetBool(ItemKey::DateIsActive, c.active);
        if (c.next)
            f.item->SetString(ItemKey::ZenoNext, c.next);
        KSbar bar(f.item, &f.host, false);
        bar.CheckZeno(c.minimum, c.maximum, c.position);
        EXPECT_EQ(f.host.calls.size(), c.alert ? 1u : 0u) << c.position;
        EXPECT_DOUBLE_EQ(f.item->GetDouble(ItemKey::ZenoNext, 50.0), c.nextAfter) << c.position;
    }
}

TEST(KSbarZeno, AlertTexts)
{
    ZenoFixture f;
    f.item->SetString(ItemKey::ZenoNext, "50");
    FixedClock clock(kT0 + 2);
    KSbar bar(f.item, &f.host, false);
    // At day 2 of 4 the next point, 75 %, is day 3, one day away.
    bar.CheckZeno(0, 2000, 1000);
    EXPECT_EQ(f.host.lastAlert, kZenoHeading +
                                    QStringLiteral("2 days remaining for event.<br/>1 day until next zeno "
                                                   "alert.") +
                                    kZenoLink);

    bar.RaiseEndAlarm();
    EXPECT_EQ(f.host.lastAlert,
              QStringLiteral("<center><b>KESTRUNE - EVENT ALARM:<br/>Exam</b></center><br/><br/>Event has occurred."
                             "<br/><br/>Click <a href=\"disablezeno\">here</a> to disable future alarms for this "
                             "item."));
    // The end alarm ends the chain: 101 lies above any reachable percent.
    EXPECT_EQ(f.item->GetString(ItemKey::ZenoNext, ""), "101");
}

TEST(KSbarZeno, PointsWithinTheCutoffAreLeftOut)
{
    struct Case {
        double cutoffSeconds;
        double next;
        const char* body;  // nullptr: no alert
    };
    const Case cases[] = {
        {60, 75, "2 days remaining for event.<br/>1 day until next zeno alert."},
        {86400 + 1, 75, "2 days remaining for event."},  // the next point is too close
        {2 * 86400, 75, nullptr},                        // the end itself is too close
        {60, 101, nullptr},
    };
    for (const Case& c : cases) {
        ZenoFixture f;
        // The host gives the cutoff in days, so the row's seconds are divided by 86400.
        f.host.zenoCutoffDays = c.cutoffSeconds / 86400;
        FixedClock clock(kT0 + 2);
        KSbar bar(f.item, &f.host, false);
        // At day 2 the end is two days away, and point 75 is one day away.
        bar.ShowItemAlert(c.next, QStringLiteral("ZENO ALERT"), false, true);
        if (c.body) {
            EXPECT_EQ(f.host.lastAlert, kZenoHeading + QString::fromUtf8(c.body) + kZenoLink) << c.cutoffSeconds;
        } else {
            EXPECT_TRUE(f.host.calls.empty()) << c.cutoffSeconds;
            EXPECT_EQ(f.item->GetString(ItemKey::ZenoNext, ""), "101");
        }
    }
}

TEST(KSbarZeno, SoundFollowsTheOptionForZenoAlertsAndAlwaysPlaysForEndAlarms)
{
    for (const bool option : {false, true}) {
        ZenoFixture f;
        f.host.playZenoSound = option;
        f.item->SetString(ItemKey::AlarmSoundfile, "Bells\\Ring");
        FixedClock clock(kT0 + 2);
        KSbar bar(f.item, &f.host, false);
        bar.CheckZeno(0, 2000, 1000);
        bar.RaiseEndAlarm();
        // The zeno sound plays only when the option is on. The end alarm always sounds, shows,
        // then launches the item command.
        const Calls zeno = option ? Calls{"PlaySound Bells\\Ring", "ShowAlert"} : Calls{"ShowAlert"};
        Calls expected = zeno;
        expected.insert(expected.end(), {"PlaySound Bells\\Ring", "ShowAlert", "LaunchItemCommand"});
        EXPECT_EQ(f.host.calls, expected) << option;
    }
}

TEST(KSbarZeno, NonDateItemsShowTheHeadingOnlyAndNamesAreText)
{
    ItemFixture f;
    f.item->SetString(ItemKey::Name, "<b>A&B</b>");
    f.item->SetBool(ItemKey::Zenos, true);
    f.item->SetBool(ItemKey::DateIsActive, true);  // left over from when it was a date item
    KSbarRecorder host;
    KSbar bar(f.item, &host, false);
    // A non-date item gets only the heading, with the name HTML-escaped.
    bar.CheckZeno(0, 100, 50);
    EXPECT_EQ(host.lastAlert, QStringLiteral("<center><b>KESTRUNE - ZENO ALERT:<br/>&lt;b&gt;A&amp;B&lt;/b&gt;"
                                             "</b></center><br/><br/>"));

    // A name of megabytes is shown from its first few thousand bytes; the item keeps it.
    std::string huge;
    while (huge.size() < (std::size_t{1} << 20))
        huge += "\xC3\xA9<";
    f.item->SetString(ItemKey::Name, huge);
    KSbar hugeBar(f.item, &host, false);
    // The earlier alert moved ZenoNext on, so it is set back to 50 for a second alert at the same
    // point.
    f.item->SetString(ItemKey::ZenoNext, "50");
    hugeBar.CheckZeno(0, 100, 50);
    // The expected prefix is kZtShownTextLimit bytes rounded down to whole three-byte repeats, so
    // no character is split.
    const std::string shown = huge.substr(0, kZtShownTextLimit - kZtShownTextLimit % 3);
    EXPECT_EQ(host.lastAlert, "<center><b>KESTRUNE - ZENO ALERT:<br/>" + QString::fromUtf8(shown).toHtmlEscaped() +
                                  "</b></center><br/><br/>");
    EXPECT_EQ(f.item->GetString(ItemKey::Name, ""), huge);
}

TEST(KSbarZeno, ChainOverATenDaySpanHalvesTheRemainingTime)
{
    ZenoFixture f(10);
    FixedClock clock(kT0);
    KSbar bar(f.item, &f.host, false);
    std::vector<int> alertPositions;
    int last = -2;
    for (int step = 0; step <= 2000; ++step) {
        // Each step moves the clock 10/2000 of a day, so the position advances by at most one
        // unit.
        clock.Set(kT0 + step * 10.0 / 2000);
        int minimum, maximum, position;
        QString text;
        bar.ComputeValues(minimum, maximum, position, text);
        // Repeated positions are skipped, so each position is checked once.
        if (position == last)
            continue;
        last = position;
        const size_t before = f.host.calls.size();
        bar.CheckZeno(minimum, maximum, position);
        if (f.host.calls.size() > before)
            alertPositions.push_back(position);
    }
    // The first alerts fall at 50, 75, 87.5 and 93.75 % of 2000. Each later gap is at least half
    // the previous one, less one unit of rounding.
    ASSERT_GE(alertPositions.size(), 6u);
    EXPECT_EQ(std::vector<int>(alertPositions.begin(), alertPositions.begin() + 4),
              (std::vector<int>{1000, 1500, 1750, 1875}));
    // Each alert halves what was left; none comes at the end, where the span is over.
    for (size_t i = 1; i < alertPositions.size(); ++i)
        EXPECT_GE(2000 - alertPositions[i], (2000 - alertPositions[i - 1]) / 2 - 1);
    EXPECT_LT(alertPositions.back(), 2000);
}

}  // namespace
