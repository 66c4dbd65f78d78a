/*
 * Checks how KSbar::ComputeValues turns an item's stored keys into a gauge minimum, maximum,
 * position and text, for manual, command-line and date items. Each case builds a fresh
 * ItemFixture, a KSbarRecorder as host and a KSbar over both. Date cases first pin a FixedClock at
 * an offset in days from kT0, since the bar reads the clock. Later tests check what the
 * computation leaves behind: the DateIsActive field it writes, the RefreshEndsText request it
 * sends the host, and StoreGaugeText reporting only real changes.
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

// Gathers the four out-parameters of ComputeValues so a case can check them by field.
struct Values {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    QString text;
};

// Each call counts, because ComputeValues can write to the item and call the host, as the later
// tests show.
Values Compute(KSbar& bar)
{
    Values v;
    bar.ComputeValues(v.minimum, v.maximum, v.position, v.text);
    return v;
}

TEST(KSbarValues, ManualRangeIsClampedAndAbsentKeysTakeTheBarDefaults)
{
    struct Case {
        const char* min;
        const char* max;
        const char* cur;
        int expMin, expMax, expPos;
    };
    // A row sets all three manual keys or none. When min exceeds max, all three become max
    // ("10","5","7" gives 5,5,5). The position is held to the range: 120 becomes 100 and -10
    // becomes -5. With no keys the range is 0..100 at position 0. The full int range comes through
    // unchanged.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, 0, 100, 0},
        {"10", "5", "7", 5, 5, 5},
        {"0", "100", "120", 0, 100, 100},
        {"-5", "5", "-10", -5, 5, -5},
        {"-2147483648", "2147483647", "7", INT_MIN, INT_MAX, 7},
        {"", "", "", 0, 0, 0},  // present but empty reads as 0, not as the default
    };
    // A fresh fixture per row keeps one row's keys out of the next.
    for (const Case& c : cases) {
        ItemFixture f;
        if (c.min) {
            f.item->SetString(ItemKey::ManualMin, c.min);
            f.item->SetString(ItemKey::ManualMax, c.max);
            f.item->SetString(ItemKey::ManualCur, c.cur);
        }
        KSbarRecorder host;
        KSbar bar(f.item, &host, false);
        const Values v = Compute(bar);
        EXPECT_EQ(v.minimum, c.expMin) << c.cur;
        EXPECT_EQ(v.maximum, c.expMax) << c.cur;
        EXPECT_EQ(v.position, c.expPos) << c.cur;
    }
}

TEST(KSbarValues, NonDateItemsShowThePercentageInEveryTextMode)
{
    // Only text modes 1 to 3 give "%" and modes 0 and 4 give empty text. A command-line item with
    // no stored values sits at 50 in every mode.
    for (const int kind : {kItemManual, kItemCommandLine}) {
        for (int mode = 0; mode <= 4; ++mode) {
            ItemFixture f;
            f.item->SetInt(ItemKey::ProgressType, kind);
            f.item->SetInt(ItemKey::GuageTextMode, mode);
            KSbarRecorder host;
            KSbar bar(f.item, &host, false);
            const Values v = Compute(bar);
            EXPECT_EQ(v.text, (mode >= 1 && mode <= 3) ? QStringLiteral("%") : QString()) << kind << mode;
            if (kind == kItemCommandLine) {
                EXPECT_EQ(v.position, 50);
            }
        }
    }
}

TEST(KSbarValues, DatePositionIsTheElapsedShareInTwoThousandSteps)
{
    struct Case {
        std::string start, end;
        double now;  // offset from kT0
        int position;
    };
    // ZtDateTimeToString turns day offsets from kT0 into the stored date text.
    const std::string t0 = ZtDateTimeToString(kT0);
    const std::string t4 = ZtDateTimeToString(kT0 + 4);
    // Position is the elapsed share times 2000, held to 0..2000. One day into a four-day span
    // gives 1/4 * 2000 = 500. Three days early gives 0 and nine days in gives 2000. Spans at the
    // edge of the double range still land in 0..2000 rather than overflowing the int.
    const Case cases[] = {
        {t0, t4, 1.0, 500},           {t0, t4, -3.0, 0},
        {t0, t4, 9.0, 2000},          {t0, t0, -0.25, 0},  // zero-length span is measured against one day
        {"0", "1e-300", 0.0, 2000},                        // a quotient far beyond any integer
        {"1e300", "1.5e300", 0.0, 0}, {"-1e300", "1e300", 0.0, 1000},
    };
    for (const Case& c : cases) {
        // The clock lives for the loop body, so ComputeValues sees kT0 plus the row's offset.
        FixedClock clock(kT0 + c.now);
        ItemFixture f;
        f.item->SetInt(ItemKey::ProgressType, kItemDate);
        f.item->SetString(ItemKey::DateStart, c.start);
        f.item->SetString(ItemKey::DateEnd, c.end);
        KSbarRecorder host;
        KSbar bar(f.item, &host, false);
        const Values v = Compute(bar);
        EXPECT_EQ(v.minimum, 0);
        EXPECT_EQ(v.maximum, 2000);
        EXPECT_EQ(v.position, c.position) << c.start << " " << c.end << " " << c.now;
    }
}

TEST(KSbarValues, DateIsActiveFollowsTheSpan)
{
    struct Case {
        double now;
        bool before;        // "DateIsActive" before the update
        const char* after;  // text of the field after it; nullptr = absent
    };
    // Before the start the field stays absent. From the start until just before the end it reads
    // "true". From the end on it reads "false", and the row at 4 shows that an existing true is
    // overwritten.
    const Case cases[] = {
        {-1.0, false, nullptr},  // before the start nothing is written
        {0.0, false, "true"},   {2.0, false, "true"}, {4.0, true, "false"}, {5.0, false, "false"},
    };
    for (const Case& c : cases) {
        FixedClock clock(kT0 + c.now);
        ItemFixture f;
        f.SetDates(kT0, kT0 + 4);
        if (c.before)
            f.item->SetBool(ItemKey::DateIsActive, true);
        KSbarRecorder host;
        KSbar bar(f.item, &host, false);
        Compute(bar);
        if (c.after)
            EXPECT_EQ(f.item->GetString(ItemKey::DateIsActive, ""), c.after) << c.now;
        else
            EXPECT_FALSE(f.item->Values().HasKey(ItemKey::DateIsActive)) << c.now;
    }
}

TEST(KSbarValues, DateGaugeTexts)
{
    const KSbarTextOptions floating = kestrune_test::kFloatingOptions;
    const KSbarTextOptions docked = kestrune_test::kDockedOptions;
    // Each variant changes one option from the floating set: a date after the text, no extra
    // parts, an unknown word set, or a larger smallest unit.
    KSbarTextOptions withDate = floating;
    withDate.dateOnGauge = true;
    KSbarTextOptions noParts = floating;
    noParts.maxParts = 0;
    KSbarTextOptions badWords = floating;
    badWords.wordSet = -1;
    KSbarTextOptions hoursUp = floating;
    hoursUp.minUnit = 2;

    struct Case {
        const char* name;
        int mode;
        int outside;
        double now;  // offset from kT0; the span is kT0 .. kT0 + 10
        KSbarTextOptions options;
        const char* text;
    };
    // Mode 2 counts down, mode 3 counts up, and other modes give "%" or nothing. Docked words are
    // shorter. With maxParts 0 one part still shows. A word set of -1 falls back to the floating
    // words. With minUnit 2, a single minute past the end leaves only "past due". With outside
    // mode 1, three days early counts to the end: 3 + 10 = 13 days, shown as "1 week, 6 days".
    const Case cases[] = {
        {"percent mode", 1, 0, 2.5, floating, "%"},
        {"no text mode", 0, 0, 5.0, floating, ""},
        {"unknown mode shows nothing", 4, 0, 5.0, floating, ""},
        {"remaining", 2, 0, 5.0, floating, "5 days remaining"},
        {"remaining docked words", 2, 0, 5.0, docked, "5 days"},
        {"two parts", 2, 0, 4.75, floating, "5 days, 6 hours remaining"},
        {"parts limited to one", 2, 0, 4.75, noParts, "5 days remaining"},
        {"at the end: ending", 2, 0, 10.0, floating, "ending"},
        {"past due", 2, 0, 10.25, floating, "6 hours past due"},
        {"past due docked", 2, 0, 10.25, docked, "6 hrs past"},
        {"bad word set falls back", 2, 0, 10.25, badWords, "6 hours past due"},
        {"minimum unit hides minutes", 2, 0, 10.0 + 1.0 / 1440, hoursUp, "past due"},
        {"elapsed", 3, 0, 5.0, floating, "5 days elapsed"},
        {"elapsed docked", 3, 0, 5.0, docked, "5 days"},
        {"elapsed in weeks", 3, 0, 10.25, floating, "1 week, 3 days elapsed"},
        {"before start", 2, 0, -3.0, floating, "3 days until start"},
        {"before start docked in hours", 2, 0, -3.0, docked, "72 hrs until start"},
        {"elapsed before start", 3, 0, -3.0, floating, "3 days until start"},
        {"outside mode 1 counts to end", 2, 1, -3.0, floating, "1 week, 6 days remaining"},
        {"outside mode 1 elapsed past due", 3, 1, -3.0, floating, "3 days past due"},
        {"outside mode 1 docked", 3, 1, -3.0, docked, "72 hrs past"},
        {"date on gauge", 2, 0, 5.0, withDate, "5 days remaining (Mar 11, 2021)"},
        {"date on gauge before start", 2, 0, -3.0, withDate, "3 days until start (Mar 01, 2021)"},
        {"no date when elapsed", 3, 0, 5.0, withDate, "5 days elapsed"},
    };
    for (const Case& c : cases) {
        // Names the failing row in the gtest output.
        SCOPED_TRACE(c.name);
        FixedClock clock(kT0 + c.now);
        ItemFixture f;
        f.SetDates(kT0, kT0 + 10);
        f.item->SetInt(ItemKey::GuageTextMode, c.mode);
        f.item->SetInt(ItemKey::OutsideRangeMode, c.outside);
        KSbarRecorder host;
        // Both option sets get the row's options, so the result does not depend on which one the
        // bar reads.
        host.floating = c.options;
        host.docked = c.options;
        KSbar bar(f.item, &host, false);
        EXPECT_EQ(Compute(bar).text.toStdString(), c.text) << c.mode << " " << c.outside << " " << c.now;
    }
}

TEST(KSbarValues, DockedBarsReadTheDockedOptions)
{
    FixedClock clock(kT0 + 5);
    ItemFixture f;
    f.SetDates(kT0, kT0 + 10);
    f.item->SetInt(ItemKey::GuageTextMode, 2);
    KSbarRecorder host;
    KSbar floatingBar(f.item, &host, false);
    // Same item and host: only the constructor's docked flag picks the option set.
    KSbar dockedBar(f.item, &host, true);
    EXPECT_EQ(Compute(floatingBar).text, QStringLiteral("5 days remaining"));
    EXPECT_EQ(Compute(dockedBar).text, QStringLiteral("5 days"));
}

TEST(KSbarValues, EndDateIsRefreshedOnlyWhenEmpty)
{
    FixedClock clock(kT0 + 5);
    ItemFixture f;
    f.SetDates(kT0, kT0 + 10);
    f.item->SetInt(ItemKey::GuageTextMode, 2);
    KSbarRecorder host;
    host.floating.dateOnGauge = true;
    KSbar bar(f.item, &host, false);
    Compute(bar);
    // With dateOnGauge on and Ends empty, the host is asked once to refresh the end text.
    EXPECT_EQ(host.calls, std::vector<std::string>{"RefreshEndsText"});
    f.item->SetString(ItemKey::Ends, "soon");
    EXPECT_EQ(Compute(bar).text, QStringLiteral("5 days remaining (soon)"));
    // Once Ends holds text it is shown in parentheses, and no new request goes to the host.
    EXPECT_EQ(host.calls.size(), 1u);
    // A text of megabytes shows from its first few thousand bytes; the item keeps it.
    const std::string huge((std::size_t{1} << 20), 'x');
    f.item->SetString(ItemKey::Ends, huge);
    // Only the first kZtShownTextLimit characters reach the gauge text.
    EXPECT_EQ(Compute(bar).text, "5 days remaining (" + QString(static_cast<qsizetype>(kZtShownTextLimit), 'x') + ")");
    EXPECT_EQ(f.item->GetString(ItemKey::Ends, ""), huge);
}

TEST(KSbarValues, GaugeTextIsStoredOnlyWhenItChanges)
{
    ItemFixture f;
    f.item->SetString(ItemKey::Name, "Exam");
    KSbarRecorder host;
    KSbar bar(f.item, &host, true);
    EXPECT_EQ(bar.Name, "Exam");
    EXPECT_TRUE(bar.Docked);
    // The constructor copies Name and the docked flag, and GaugeText starts as "_INIT_". So the
    // first store, even of an empty text, is a change.
    EXPECT_EQ(bar.GaugeText, QStringLiteral("_INIT_"));
    EXPECT_TRUE(bar.StoreGaugeText(QString()));
    EXPECT_FALSE(bar.StoreGaugeText(QString()));
    EXPECT_TRUE(bar.StoreGaugeText(QStringLiteral("%")));
    EXPECT_EQ(bar.GaugeText, QStringLiteral("%"));
    // The window-less bar has no gauge to set.
    bar.SetRange(0, 100, QStringLiteral("x"));
    // Without a window, SetPositionAndText returns false and leaves GaugeText as stored.
    EXPECT_FALSE(bar.SetPositionAndText(5, QStringLiteral("y")));
    EXPECT_EQ(bar.GaugeText, QStringLiteral("%"));
}

}  // namespace
