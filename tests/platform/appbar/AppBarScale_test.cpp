// Device-independent and physical pixels at the ratios of scaled screens: rectangles as Qt
// converts a window's geometry, round trips that never drift, screens that keep their
// physical corner and reach exactly to their monitor's end, docked bars placed exactly beside
// panels and inside their monitor, pointer pixels, frames, and values too large to scale.
#include "AppBarScale.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <climits>
#include <vector>

namespace {

constexpr double kRatios[] = {1.0, 1.25, 1.5, 2.0, 3.0};

TEST(AppBarScale, ARectangleGoesWhereQtPutsTheWindowAndComesBackUnchanged)
{
    for (double k : kRatios) {
        SCOPED_TRACE(k);
        const AbScale scale = AbScale::Uniform({{0, 0, 3840, 2160}}, k);
        for (int x : {-7, 0, 1, 3, 21, 663}) {
            for (int size : {1, 2, 57, 58, 59, 110, 111, 360}) {
                const AbRect dip = AbRect::FromSize(x, x + 1, size, size + 1);
                const AbRect physical = scale.ToPhysical(dip);
                // Qt places a window at its corner times the ratio, sized by its size times the
                // ratio, each rounded: a reservation made from the rectangle covers exactly that.
                EXPECT_EQ(physical, AbRect::FromSize(qRound(x * k), qRound((x + 1) * k), qRound(size * k),
                                                     qRound((size + 1) * k)))
                    << x << " " << size;
                // Back in device-independent pixels it is what it was, so a value saved, read
                // and saved again never drifts.
                EXPECT_EQ(scale.FromPhysical(physical), dip) << x << " " << size;
            }
        }
    }
}

TEST(AppBarScale, ScreensKeepTheirPhysicalCornerAndDivideTheirSize)
{
    struct Row {
        double ratio;
        AbRect first, second;  // device-independent
        AbRect onSecond;       // (2000, 100, 2100, 140) physical, seen from the bar
    } rows[] = {
        {1.0, {0, 0, 1920, 1080}, {1920, 0, 3840, 1080}, {2000, 100, 2100, 140}},
        {1.5, {0, 0, 1280, 720}, {1920, 0, 3200, 720}, {1973, 67, 2040, 94}},
        {2.0, {0, 0, 960, 540}, {1920, 0, 2880, 540}, {1960, 50, 2010, 70}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ratio);
        const AbScale scale = AbScale::Uniform({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, row.ratio);
        ASSERT_EQ(scale.Screens().size(), 2u);
        EXPECT_EQ(scale.Screens()[0].dip, row.first);
        EXPECT_EQ(scale.Screens()[1].dip, row.second);
        // A rectangle is converted from the corner of the screen it lies on.
        EXPECT_EQ(scale.FromPhysical(AbRect{2000, 100, 2100, 140}), row.onSecond);
        EXPECT_EQ(scale.ToPhysical(row.onSecond).left, 2000);
        EXPECT_EQ(scale.RatioAt(row.onSecond), row.ratio);
    }
}

TEST(AppBarScale, APointerPixelGoesToThePixelThatHoldsIt)
{
    struct Row {
        double ratio;
        QPoint physical, dip;
    } rows[] = {
        {1.0, {1919, 1079}, {1919, 1079}},
        {1.5, {1919, 1079}, {1279, 719}},
        {1.5, {1, 2}, {0, 1}},
        {1.5, {2, 3}, {1, 2}},
        {2.0, {1919, 1079}, {959, 539}},
        {2.0, {1, 1}, {0, 0}},
        {2.0, {-1, -3}, {-1, -2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.ratio << " " << row.physical.x() << "," << row.physical.y());
        EXPECT_EQ(AbScale::Uniform({{0, 0, 1920, 1080}}, row.ratio).FromPhysical(row.physical), row.dip);
    }
}

TEST(AppBarScale, FramesAreDividedByTheRatioOfTheWindowsScreen)
{
    const AbFrame titled{1, 21, 1, 5};
    struct Row {
        double ratio;
        AbFrame dip;
    } rows[] = {{1.0, titled}, {1.5, {1, 14, 1, 3}}, {2.0, {1, 11, 1, 3}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ratio);
        const AbScale scale = AbScale::Uniform({{0, 0, 1920, 1080}}, row.ratio);
        EXPECT_EQ(scale.FromPhysical(titled, {100, 100, 400, 200}), row.dip);
    }
}

// A 4K screen at 2 beside a 1080p one at 1, either way round; each keeps its physical corner.
AbScale Mixed(bool largeFirst)
{
    if (largeFirst)
        return AbScale(
            {{{0, 0, 3840, 2160}, {0, 0, 1920, 1080}, 2.0}, {{3840, 0, 5760, 1080}, {3840, 0, 5760, 1080}, 1.0}});
    return AbScale(
        {{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1.0}, {{1920, 0, 5760, 2160}, {1920, 0, 3840, 1080}, 2.0}});
}

TEST(AppBarScale, AWindowIsFramedAsTheScreenItsClientLiesOnFramesIt)
{
    const AbFrame openbox{1, 20, 1, 5};  // physical, as the window manager reports it
    struct Row {
        const char* name;
        bool largeFirst;
        AbRect client, outer;
    } rows[] = {
        {"on the screen at 2, left", true, {800, 450, 1160, 682}, {799, 440, 1161, 685}},
        {"on the screen at 1, right", true, {4400, 310, 4760, 542}, {4399, 290, 4761, 547}},
        {"on the screen at 1, left", false, {400, 310, 760, 542}, {399, 290, 761, 547}},
        {"on the screen at 2, right", false, {2400, 310, 2760, 542}, {2399, 300, 2761, 545}},
        {"mostly on the left screen at 1", false, {1700, 300, 2060, 532}, {1699, 280, 2061, 537}},
        {"mostly on the right screen at 2", false, {1800, 300, 2160, 532}, {1799, 290, 2161, 535}},
        {"no frame", true, {4400, 310, 4760, 542}, {4400, 310, 4760, 542}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AbScale scale = Mixed(row.largeFirst);
        const AbFrame frame = row.client == row.outer ? AbFrame{} : openbox;
        EXPECT_EQ(scale.OuterAround(row.client, frame), row.outer);
        EXPECT_EQ(scale.ClientWithin(row.outer, frame), row.client);
    }
    // Saved as the client and placed as the outer rectangle, a window never drifts, also
    // where it lies across the edge between the screens.
    for (bool largeFirst : {true, false}) {
        const AbScale scale = Mixed(largeFirst);
        for (int x = 1500; x <= 2000; ++x) {
            const AbRect client = AbRect::FromSize(x, 300, 360, 232);
            ASSERT_EQ(scale.ClientWithin(scale.OuterAround(client, openbox), openbox), client) << x;
        }
    }
}

TEST(AppBarScale, AWindowMovedOntoAScreenOfAnotherRatioKeepsItsClientSize)
{
    const AbFrame openbox{1, 20, 1, 5};
    const AbScale scale = Mixed(true);
    struct Row {
        const char* name;
        AbRect outer;
        int dx, dy;
        AbRect moved;
    } rows[] = {
        {"from 2 onto 1", {799, 440, 1161, 685}, 3600, -140, {4399, 290, 4761, 547}},
        {"from 1 onto 2", {4399, 290, 4761, 547}, -3600, 140, {799, 440, 1161, 685}},
        {"within one screen", {799, 440, 1161, 685}, 50, -30, {849, 410, 1211, 655}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(scale.MovedWindow(row.outer, openbox, row.dx, row.dy), row.moved);
    }
}

// Screens as Qt lays them out (corner physical, size divided and rounded), physical size first.
std::pair<AbRect, double> QtScreen(int x, int y, int width, int height, double k)
{
    return {AbRect::FromSize(x, y, qRound(width / k), qRound(height / k)), k};
}

TEST(AppBarScale, AScreenReachesWhereItsMonitorEndsNotAPixelFurther)
{
    struct Row {
        const char* name;
        std::vector<std::pair<AbRect, double>> screens;
        QSize root;
        std::vector<AbRect> physical;
    } rows[] = {
        {"one at 1.5 (1600 / 1.5 shows as 1067)",
         {QtScreen(0, 0, 1600, 1080, 1.5)},
         {1600, 1080},
         {{0, 0, 1600, 1080}}},
        {"two side by side at 1.5",
         {QtScreen(0, 0, 1600, 1080, 1.5), QtScreen(1600, 0, 1600, 1080, 1.5)},
         {3200, 1080},
         {{0, 0, 1600, 1080}, {1600, 0, 3200, 1080}}},
        {"two side by side at 1.75",
         {QtScreen(0, 0, 1600, 1080, 1.75), QtScreen(1600, 0, 1600, 1080, 1.75)},
         {3200, 1080},
         {{0, 0, 1600, 1080}, {1600, 0, 3200, 1080}}},
        {"odd sizes at 2", {QtScreen(0, 0, 1365, 767, 2.0)}, {1365, 767}, {{0, 0, 1365, 767}}},
        {"odd sizes at 1.25", {QtScreen(0, 0, 1601, 1081, 1.25)}, {1601, 1081}, {{0, 0, 1601, 1081}}},
        {"one above the other at 1.5",
         {QtScreen(0, 0, 1600, 1081, 1.5), QtScreen(0, 1081, 1600, 1080, 1.5)},
         {1600, 2161},
         {{0, 0, 1600, 1081}, {0, 1081, 1600, 2161}}},
        {"2 beside 1",
         {QtScreen(0, 0, 3840, 2160, 2.0), QtScreen(3840, 0, 1920, 1080, 1.0)},
         {5760, 2160},
         {{0, 0, 3840, 2160}, {3840, 0, 5760, 1080}}},
        // Beside nothing and short of the root, the size is the even one that shows as Qt's.
        {"a shorter one beside a taller one at 1.5",
         {QtScreen(0, 0, 1600, 1024, 1.5), QtScreen(1600, 0, 1600, 1200, 1.5)},
         {3200, 1200},
         {{0, 0, 1600, 1024}, {1600, 0, 3200, 1200}}},
        {"one left of a removed one at 2", {QtScreen(0, 0, 1280, 1024, 2.0)}, {2560, 1024}, {{0, 0, 1280, 1024}}},
        {"one left of a removed one at 1.5", {QtScreen(0, 0, 1280, 1024, 1.5)}, {2560, 1024}, {{0, 0, 1280, 1024}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AbScale scale = AbScale::OfQtScreens(row.screens, row.root);
        ASSERT_EQ(scale.Screens().size(), row.physical.size());
        for (size_t i = 0; i < row.physical.size(); ++i) {
            EXPECT_EQ(scale.Screens()[i].physical, row.physical[i]) << i;
            EXPECT_EQ(scale.Screens()[i].dip, row.screens[i].first) << i;
        }
    }
}

// Two monitors of 1600 x 1080 side by side under a 27 px top panel and a 49 px bottom panel
// (their struts across the whole root, as panels reserve), each with a bar docked at each of its
// edges that can reserve, at the ratios desktops use: every bar lies exactly beside the panels,
// inside its monitor, as thick as Qt sizes its window, and Qt sees the window where the bar
// thinks it is.
TEST(AppBarScale, ADockedBarLiesExactlyBesideThePanelsAndInsideItsMonitor)
{
    const std::vector<AbReserved> panels = {
        {1, {0, 0, 3200, 27}, {0, 0, 3200, 27}},
        {3, {0, 1031, 3200, 1080}, {0, 1031, 3200, 1080}},
    };
    for (double k : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const AbScale scale =
            AbScale::OfQtScreens({QtScreen(0, 0, 1600, 1080, k), QtScreen(1600, 0, 1600, 1080, k)}, {3200, 1080});
        for (int thickness : {57, 58, 359}) {
            const int t = qRound(thickness * k);
            struct Row {
                int monitor;
                int edge;
                AbRect physical;
            } rows[] = {
                {0, 0, {0, 27, t, 1031}},           {0, 1, {0, 27, 1600, 27 + t}},
                {0, 3, {0, 1031 - t, 1600, 1031}},  {1, 1, {1600, 27, 3200, 27 + t}},
                {1, 2, {3200 - t, 27, 3200, 1031}}, {1, 3, {1600, 1031 - t, 3200, 1031}},
            };
            for (const Row& row : rows) {
                SCOPED_TRACE(testing::Message() << "ratio " << k << ", thickness " << thickness << ", monitor "
                                                << row.monitor << ", edge " << row.edge);
                const AbRect bounds = scale.Screens()[size_t(row.monitor)].dip;
                const AbRect room = AbRoomBesideScaled(scale, bounds, row.edge, thickness, panels);
                const AbRect bar = AbWithThickness(room, row.edge, thickness);
                const AbRect physical = scale.DockedPixels(row.edge, bar, panels);
                EXPECT_EQ(physical, row.physical);
                // Qt, converting the window's corner and size, reports the bar's own rectangle.
                EXPECT_EQ(scale.FromPhysical(physical), bar);
            }
        }
    }
}

TEST(AppBarScale, ADockedBarOffItsRoomsSidesGoesWhereQtPutsItAndItsEndsStayOnItsMonitor)
{
    const AbScale scale = AbScale::OfQtScreens({QtScreen(0, 0, 1600, 1080, 1.5)}, {1600, 1080});
    const AbDockRoom monitor = scale.MonitorRoom({10, 10, 20, 20});
    ASSERT_EQ(monitor, (AbDockRoom{{0, 0, 1600, 1080}, {0, 0, 1067, 720}}));
    struct Row {
        const char* name;
        AbRect dip, physical;
    } rows[] = {
        {"a hidden strip at the top", {0, 0, 1067, 6}, {0, 0, 1600, 9}},
        {"a hidden strip at the bottom", {0, 714, 1067, 720}, {0, 1071, 1600, 1080}},
        {"at the right, thicker than half the monitor", {400, 0, 1067, 720}, {599, 0, 1600, 1080}},
        {"centred along the top", {353, 0, 713, 57}, {530, 0, 1070, 86}},
        {"along the top to the far end", {707, 0, 1067, 57}, {1060, 0, 1600, 86}},
        {"on no side: as Qt puts it", {353, 100, 713, 157}, scale.ToPhysical({353, 100, 713, 157})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(scale.DockedToPhysical(row.dip, monitor), row.physical);
        EXPECT_EQ(scale.DockedPixels(-1, row.dip, {}), row.physical);
    }
}

TEST(AppBarScale, WithoutScreensOrWithAnUnusableRatioNothingChanges)
{
    const AbRect r{10, 20, 30, 40};
    EXPECT_EQ(AbScale().ToPhysical(r), r);
    EXPECT_EQ(AbScale().FromPhysical(r), r);
    EXPECT_EQ(AbScale().FromPhysical(QPoint(5, 6)), QPoint(5, 6));
    EXPECT_EQ(AbScale().DockedPixels(1, r, {{1, {0, 0, 100, 5}}}), r);
    for (double bad : {0.0, -2.0, qQNaN(), qInf()}) {
        SCOPED_TRACE(bad);
        const AbScale scale = AbScale::Uniform({{0, 0, 1024, 768}}, bad);
        EXPECT_EQ(scale.Screens()[0].ratio, 1.0);
        EXPECT_EQ(scale.ToPhysical(r), r);
    }
}

TEST(AppBarScale, ValuesTooLargeToScaleAreHeld)
{
    const AbScale scale = AbScale::Uniform({{0, 0, 1920, 1080}}, 2.0);
    const AbRect huge{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    const AbRect physical = scale.ToPhysical(huge);
    EXPECT_EQ(physical.left, INT_MIN);
    EXPECT_EQ(physical.top, INT_MIN);
    EXPECT_EQ(scale.FromPhysical(AbRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}).left, INT_MIN / 2);
    EXPECT_EQ(scale.FromPhysical(QPoint(INT_MAX, INT_MIN)), QPoint(INT_MAX / 2, INT_MIN / 2));
}

}  // namespace
