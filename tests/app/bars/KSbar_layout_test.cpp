/*
 * Checks the bar geometry helpers, which are pure functions from plain numbers to texts, heights
 * and widths. Each helper is fed ordinary values along with INT_MAX, zero and unknown enum values.
 * The widths are held to a floor of 8 pixels and a ceiling of kKSbarMaximumWidth.
 * KSbarComputeLayout turns an area width, margins, a sizing mode, bar counts and spacing into one
 * bar width plus a flag for panel or gauge mode. It reports failure only when the one-row mode has
 * no bars. The side-edge cases add a flag that makes the one-row mode fill the column.
 */
#include "KSbar_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>

namespace {

TEST(BarGeometry, CaptionTextsAndPanelHeights)
{
    // Captions at the left or right are padded with spaces. Captions above or below, and the
    // unknown value 7, stay unchanged.
    EXPECT_EQ(KSbarCaptionText(kCaptionLeft, "Exam"), "   Exam: ");
    EXPECT_EQ(KSbarCaptionText(kCaptionRight, "Exam"), " Exam   ");
    EXPECT_EQ(KSbarCaptionText(kCaptionAbove, "Exam"), "Exam");
    EXPECT_EQ(KSbarCaptionText(kCaptionBelow, "Exam"), "Exam");
    EXPECT_EQ(KSbarCaptionText(7, "Exam"), "Exam");

    // Side captions keep the gauge height. Above and below add the caption's height, so 20 plus 15
    // gives 35. INT_MAX plus INT_MAX is clamped to kKSbarMaximumWidth instead of overflowing.
    EXPECT_EQ(KSbarPanelHeight(18, kCaptionLeft, 18), 18);
    EXPECT_EQ(KSbarPanelHeight(18, kCaptionRight, 30), 18);
    EXPECT_EQ(KSbarPanelHeight(18, kCaptionAbove, 18), 36);
    EXPECT_EQ(KSbarPanelHeight(20, kCaptionBelow, 15), 35);
    EXPECT_EQ(KSbarPanelHeight(INT_MAX, kCaptionBelow, INT_MAX), kKSbarMaximumWidth);
}

TEST(BarGeometry, WidthsOfOneBar)
{
    struct Case {
        int width;
        bool panelMode;
        int caption;
        int captionWidth;
        int panel;
        int gauge;
    };
    // In panel mode the panel takes the whole width and a side caption eats into the gauge, so 300
    // minus 80 leaves 220, and 50 minus 80 is lifted to the floor of 8. In gauge mode the gauge
    // keeps the width and a side caption widens the panel, so 100 plus 60 gives 160.
    const Case cases[] = {
        {300, true, kCaptionLeft, 80, 300, 220},
        {300, true, kCaptionAbove, 80, 300, 300},
        {50, true, kCaptionRight, 80, 50, 8},      // the gauge keeps 8 pixels
        {100, false, kCaptionLeft, 60, 160, 100},  // gauge mode: the panel grows
        {100, false, kCaptionBelow, 60, 100, 100},
        {3, true, kCaptionAbove, 0, 8, 8},
        {INT_MAX, false, kCaptionLeft, INT_MAX, kKSbarMaximumWidth, kKSbarMaximumWidth},
    };
    for (const Case& c : cases) {
        const KSbarWidths w = KSbarComputeWidths(c.width, c.panelMode, c.caption, c.captionWidth);
        EXPECT_EQ(w.panel, c.panel) << c.width << " " << c.caption;
        EXPECT_EQ(w.gauge, c.gauge) << c.width << " " << c.caption;
    }
}

// One layout input with the bar width and mode it must produce. The what text names the case in
// any failure.
struct LayoutCase {
    const char* what;
    KSbarLayoutInput in;
    int width;
    bool panelMode;
};

// The array reference lets N be deduced, so each test just passes its table.
template <std::size_t N>
void ExpectLayouts(const LayoutCase (&cases)[N])
{
    for (const LayoutCase& c : cases) {
        KSbarLayoutResult out;
        ASSERT_TRUE(KSbarComputeLayout(c.in, out)) << c.what;
        EXPECT_EQ(out.width, c.width) << c.what;
        EXPECT_EQ(out.panelMode, c.panelMode) << c.what;
    }
}

TEST(BarGeometry, SizingModes)
{
    // areaWidth, marginLeft, marginRight, mode, barWidth, perRow, count, spacing
    const LayoutCase cases[] = {
        {"full width", {400, 0, 10, 0, 100, 2, 3, 4}, 389, true},
        {"fixed gauge", {400, 0, 10, 1, 100, 2, 3, 4}, 100, false},
        {"fixed panel", {400, 0, 10, 2, 120, 2, 3, 4}, 120, true},
        {"per row", {510, 0, 10, 3, 100, 2, 3, 4}, 241, true},
        {"per row, row exactly full", {501, 0, 0, 3, 100, 2, 3, 0}, 249, true},
        {"per row below one counts one", {501, 0, 0, 3, 100, 0, 3, 0}, 499, true},
        {"one row", {511, 0, 10, 4, 100, 2, 4, 4}, 117, true},
        {"one row compares with bars per row", {401, 0, 0, 4, 100, 4, 4, 0}, 99, true},
        {"unknown mode", {400, 0, 10, -1, 100, 2, 3, 4}, 8, true},
        {"tiny width", {400, 0, 10, 2, 3, 2, 3, 4}, 8, true},
        {"huge margins", {400, INT_MAX, INT_MAX, 0, 100, 2, 3, 4}, 8, true},
        {"huge spacing", {400, 0, 0, 3, 100, 2, 3, INT_MAX}, 8, true},
        {"huge bar width", {400, 0, 0, 1, INT_MAX, 2, 3, 4}, kKSbarMaximumWidth, false},
    };
    ExpectLayouts(cases);
    KSbarLayoutResult out;
    // With a count of zero the one-row mode cannot divide the row, so the call must return false.
    EXPECT_FALSE(KSbarComputeLayout({400, 0, 10, 4, 100, 2, 0, 4}, out)) << "one row without bars";
}

// Docked at the left or right, the bar area is a column: the one row runs down it, so every
// bar gets the column's width; the other modes keep their meaning.
TEST(BarGeometry, SizingModesAtASideEdge)
{
    // areaWidth, marginLeft, marginRight, mode, barWidth, perRow, count, spacing, side edge
    const LayoutCase cases[] = {
        // The sample's docked column: 360 wide, margins 0 and 10, seven bars, spacing 4.
        {"one row: one bar across the column", {360, 0, 10, 4, 100, 2, 7, 4, true}, 341, true},
        {"one row at the top or bottom", {360, 0, 10, 4, 100, 2, 7, 4, false}, 41, true},
        {"one row, whatever bars per row", {360, 0, 10, 4, 100, 5, 7, 4, true}, 341, true},
        {"one row, one bar", {360, 0, 10, 4, 100, 2, 1, 4, true}, 341, true},
        {"one row, no spacing: a pixel left free", {361, 0, 0, 4, 100, 2, 7, 0, true}, 359, true},
        {"one row, a narrow column", {20, 0, 10, 4, 100, 2, 7, 4, true}, 8, true},
        {"one row, huge spacing", {360, 0, 0, 4, 100, 2, 7, INT_MAX, true}, 8, true},
        {"full width", {360, 0, 10, 0, 100, 2, 7, 4, true}, 349, true},
        {"fixed gauge", {360, 0, 10, 1, 100, 2, 7, 4, true}, 100, false},
        {"fixed panel", {360, 0, 10, 2, 120, 2, 7, 4, true}, 120, true},
        {"per row keeps its count", {360, 0, 10, 3, 100, 3, 7, 4, true}, 108, true},
    };
    ExpectLayouts(cases);
    KSbarLayoutResult out;
    EXPECT_FALSE(KSbarComputeLayout({360, 0, 10, 4, 100, 2, 0, 4, true}, out)) << "one row without bars";
}

TEST(BarGeometry, PercentTextAndClamp)
{
    // The position is scaled over the range and truncated: 748 of 0 to 2000 is 37.4%, shown as
    // "37%". An empty range (5, 5) gives "0%". The full int range gives "100%" without overflow.
    EXPECT_EQ(KSbarPercentText(0, 2000, 748), "37%");
    EXPECT_EQ(KSbarPercentText(0, 100, 100), "100%");
    EXPECT_EQ(KSbarPercentText(-50, 50, 0), "50%");
    EXPECT_EQ(KSbarPercentText(5, 5, 5), "0%");
    EXPECT_EQ(KSbarPercentText(INT_MIN, INT_MAX, INT_MAX), "100%");
    EXPECT_EQ(KSbarClampToInt(7u), 7);
    // Unsigned values above INT_MAX are clamped rather than wrapped.
    EXPECT_EQ(KSbarClampToInt(4000000000u), INT_MAX);
}

}  // namespace
