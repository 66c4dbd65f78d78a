/*
 * Checks the plain text and fraction functions behind the gauges with tables of range, position
 * and expected string. The percentage text rounds to the nearest whole percent and clamps to 0 to
 * 100. An empty or inverted range and a NaN position give 0%. The gauge texts draw a given format
 * as it stands; the smooth gauge formats only its one percentage pattern. With an empty format and
 * no percentage asked for, they show the bare position.
 */
#include "GaugeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct PercentCase {
    double minimum, maximum, position;
    const char* text;
};

TEST(GaugeText, PercentOfRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 748 of 2000 is 37.4% and shows 37%, while 2 of 3 is 66.7% and shows 67%, so values are
    // rounded, not truncated. The full 32-bit span at its top gives exactly 100%.
    const PercentCase cases[] = {
        {0, 2000, 500, "25%"}, {0, 2000, 748, "37%"},
        {0, 100, 100, "100%"}, {10, 20, 15, "50%"},
        {0, 100, -5, "0%"},    {0, 100, 120, "100%"},
        {5, 5, 5, "0%"},       {10, 5, 7, "0%"},
        {0, 0, 0, "0%"},       {-2147483648.0, 2147483647.0, 2147483647.0, "100%"},
        {0, 100, nan, "0%"},   {0, 3, 2, "67%"},
    };
    for (const PercentCase& c : cases)
        EXPECT_EQ(KGaugePercentText(c.minimum, c.maximum, c.position).toStdString(), c.text)
            << c.minimum << " " << c.maximum << " " << c.position;
}

struct AdvCase {
    int minimum, maximum, position;
    const char* format;
    bool showPercentage, showPosition;
    const char* text;
};

TEST(GaugeText, AdvancedGauge)
{
    // With both flags set the percentage is shown. With neither flag, nothing is drawn.
    const AdvCase cases[] = {
        {0, 100, 40, "", false, false, ""},   // no text
        {0, 100, 40, "", true, true, "40%"},  // percentage
        {7, 7, 7, "", true, true, "0%"},      // empty range
        {0, 100, 40, "2 days remaining", false, true, "2 days remaining"},
        {0, 100, 40, "%s %d %n 100%% done", false, true, "%s %d %n 100%% done"},  // drawn as given
        {0, 100, 40, "", false, true, "40"},
    };
    for (const AdvCase& c : cases)
        EXPECT_EQ(KAdvProgressText(c.minimum, c.maximum, c.position, QString::fromUtf8(c.format), c.showPercentage,
                                   c.showPosition)
                      .toStdString(),
                  c.text)
            << c.format;
}

struct SmoothCase {
    double minimum, maximum, position;
    const char* format;
    bool visible;
    int type;
    const char* text;
};

TEST(GaugeText, SmoothGauge)
{
    // visible false gives no text whatever the format.
    const SmoothCase cases[] = {
        {0, 2000, 500, "", false, 0, ""},
        {0, 2000, 500, "%.0f%%", true, 0, "25%"},
        {3, 3, 3, "%.0f%%", true, 0, "0%"},
        {0, 100, 12, "3 minutes past due", true, 1, "3 minutes past due"},
        {0, 100, 12, "50% of %s %x", true, 1, "50% of %s %x"},
        {0, 100, 12, "%.5f%%%s", true, 0, "%.5f%%%s"},  // only the one percentage format is formatted
        {0, 100, 12.5, "", true, 1, "12.5"},
    };
    for (const SmoothCase& c : cases)
        EXPECT_EQ(KSmoothProgressText(c.minimum, c.maximum, c.position, QString::fromUtf8(c.format), c.visible, c.type)
                      .toStdString(),
                  c.text)
            << c.format;
}

// A position above the maximum clamps to 1, and an infinite maximum gives 0. A range whose width
// overflows a double still puts the midpoint at 0.5.
TEST(GaugeText, FractionStaysInsideUnitRange)
{
    EXPECT_DOUBLE_EQ(KGaugeFraction(0, 2000, 500), 0.25);
    EXPECT_DOUBLE_EQ(KGaugeFraction(0, 10, 11), 1.0);
    EXPECT_DOUBLE_EQ(KGaugeFraction(0, std::numeric_limits<double>::infinity(), 1), 0.0);
    EXPECT_DOUBLE_EQ(KGaugeFraction(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 0), 0.5);
}

}  // namespace
