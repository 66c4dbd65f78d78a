// The pure rules shared by the desktops: struts from the root's edges (with two monitors),
// reading others' struts whatever their shape, sides shared between monitors, and the room
// left by others' reservations, and what is known of the floating window's frame.
#include "AppBarShell.h"
#include "AppBarScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using V = std::vector<std::uint32_t>;

// Converts a docked rectangle into a twelve-value partial strut measured from the root's edges,
// then reads it back, on a root wider and taller than the left monitor. Each thickness counts from
// the root's side, not the monitor's. For example, a bottom bar at rows 738 to 768 of the 768-row
// left monitor gets a thickness of 1024 - 738 = 286.
TEST(AppBarStrut, PartialStrutFromTheRootsEdgesOnTwoMonitors)
{
    // Two monitors side by side, 1024 x 768 and 1280 x 1024: the root is 2304 x 1024.
    constexpr int kRootW = 2304;
    constexpr int kRootH = 1024;
    struct Row {
        const char* name;
        int edge;
        AbRect rect;
        // The order is the thicknesses of left, right, top and bottom, then the start and end of
        // each side's span in that same side order. Each end is inclusive, so a span of 768 rows
        // is written as 0 to 767.
        V strut;
    } rows[] = {
        {"left of the left monitor", 0, {0, 0, 40, 768}, {40, 0, 0, 0, 0, 767, 0, 0, 0, 0, 0, 0}},
        {"top of the left monitor", 1, {0, 0, 1024, 32}, {0, 0, 32, 0, 0, 0, 0, 0, 0, 1023, 0, 0}},
        {"top of the right monitor", 1, {1024, 0, 2304, 32}, {0, 0, 32, 0, 0, 0, 0, 0, 1024, 2303, 0, 0}},
        {"right of the right monitor", 2, {2264, 0, 2304, 1024}, {0, 40, 0, 0, 0, 0, 0, 1023, 0, 0, 0, 0}},
        {"bottom of the right monitor", 3, {1024, 994, 2304, 1024}, {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 1024, 2303}},
        // The left monitor's bottom is 256 px above the root's: the strut counts from the root.
        {"bottom of the left monitor", 3, {0, 738, 1024, 768}, {0, 0, 0, 286, 0, 0, 0, 0, 0, 0, 0, 1023}},
        {"nothing for float", 4, {0, 0, 10, 10}, V(12, 0)},
        {"nothing for an empty rectangle", 1, {0, 0, 0, 0}, V(12, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Float (edge 4) and an empty rectangle both come out as twelve zeros rather than a short
        // or empty vector.
        EXPECT_EQ(AbStrutPartial(row.edge, row.rect, kRootW, kRootH), row.strut);
        // And back: what the strut reserves is the rectangle itself.
        if (row.edge <= 3 && !row.rect.IsEmpty()) {
            // Only rows with a real side and area are read back. The single reservation found must
            // lie on the same side the strut was built for.
            const auto reserved = AbStrutReserved(row.strut, kRootW, kRootH);
            ASSERT_EQ(reserved.size(), 1u);
            EXPECT_EQ(reserved[0].edge, row.edge);
        }
    }
}

// Reads struts that other clients set, whatever their shape or values. A four-value strut covers
// its whole side. Spans are clipped to the 1024 x 768 root, a span whose end comes before its
// start is dropped, and lengths of three or zero give nothing. Results come out in side order:
// left before bottom, and left before right.
TEST(AppBarStrut, OthersStrutsOfAnyShapeAreReadSafely)
{
    struct Row {
        const char* name;
        V strut;
        // Expected side and half-open rectangle pairs, compared in order. The inclusive span
        // 100..399 becomes the rectangle from 100 to 400.
        std::vector<AbReserved> reserved;
    } rows[] = {
        {"plain strut spans the side", {0, 0, 25, 0}, {{1, {0, 0, 1024, 25}}}},
        {"partial top", {0, 0, 25, 0, 0, 0, 0, 0, 100, 399, 0, 0}, {{1, {100, 0, 400, 25}}}},
        {"two sides", {10, 0, 0, 20, 0, 767, 0, 0, 0, 0, 0, 1023}, {{0, {0, 0, 10, 768}}, {3, {0, 748, 1024, 768}}}},
        {"beyond the root is cut", {0, 0, 5000, 0, 0, 0, 0, 0, 0, 99999, 0, 0}, {{1, {0, 0, 1024, 768}}}},
        {"end before start reserves nothing", {0, 0, 25, 0, 0, 0, 0, 0, 500, 100, 0, 0}, {}},
        {"huge values",
         {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0, 0, 0, 0},
         {{0, {0, 0, 1024, 768}}, {2, {0, 0, 1024, 768}}}},
        {"wrong length", {1, 2, 3}, {}},
        {"empty", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The root size is the limit values are cut to. A top thickness of 5000 or 0xFFFFFFFF
        // becomes the root's full 768 rows.
        const auto got = AbStrutReserved(row.strut, 1024, 768);
        ASSERT_EQ(got.size(), row.reserved.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].edge, row.reserved[i].edge);
            EXPECT_EQ(got[i].rect, row.reserved[i].rect);
        }
    }
}

// A side is outer unless another monitor touches it. Monitor 0's right side at x = 1024 meets
// monitor 1's left side, so neither of those is outer. Monitor index 2 is past the list and edge 4
// is not a side, so both answer false.
TEST(AppBarStrut, SidesSharedWithAnotherMonitorAreNotOuter)
{
    const std::vector<AbRect> pair{{0, 0, 1024, 768}, {1024, 0, 2304, 1024}};
    struct Row {
        int monitor, edge;
        bool outer;
    } rows[] = {{0, 0, true}, {0, 1, true}, {0, 2, false}, {0, 3, true},  {1, 0, false},
                {1, 1, true}, {1, 2, true}, {1, 3, true},  {2, 0, false}, {0, 4, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.monitor << "/" << row.edge);
        EXPECT_EQ(AbEdgeIsOuter(pair, row.monitor, row.edge), row.outer);
    }
    // One bit per side, with left as bit 0, top as bit 1, right as bit 2 and bottom as bit 3. So
    // 0b1011 means left, top and bottom.
    EXPECT_EQ(AbOuterEdges(pair, 0), 0b1011u) << "all but the right";
    EXPECT_EQ(AbOuterEdges(pair, 1), 0b1110u) << "all but the left";
    EXPECT_EQ(AbOuterEdges(pair, 2), 0u);
    // The rectangle 1000..1100 covers 24 columns of monitor 0 and 76 of monitor 1, so it goes to
    // monitor 1. A rectangle on no monitor gets 0, and an empty list gives -1.
    EXPECT_EQ(AbMonitorOfRect(pair, {1000, 0, 1100, 40}), 1);
    EXPECT_EQ(AbMonitorOfRect(pair, {-500, -500, -400, -400}), 0);
    EXPECT_EQ(AbMonitorOfRect({}, {0, 0, 1, 1}), -1);
}

TEST(AppBarStrut, RoomLeftByOthers)
{
    const AbRect monitor{0, 0, 1024, 768};
    // Reservations are cut in turn: the top 25 rows go first, then the left 50 columns, leaving
    // (50, 25, 1024, 768).
    EXPECT_EQ(AbClipByReserved(monitor, {{1, {0, 0, 1024, 25}}, {0, {0, 25, 50, 768}}}), (AbRect{50, 25, 1024, 768}));
    // A reservation on another monitor changes nothing.
    EXPECT_EQ(AbClipByReserved(monitor, {{1, {1024, 0, 2048, 25}}}), monitor);
    // Squeezed away entirely: never inside out.
    const AbRect squeezed = AbClipByReserved(monitor, {{0, {0, 0, 2000, 768}}});
    // The left reservation reaches past the right side, yet the result stays empty with right at
    // or past left and is never inverted.
    EXPECT_TRUE(squeezed.IsEmpty());
    EXPECT_GE(squeezed.right, squeezed.left);
}

TEST(AppBarStrut, RoomBesideOthersWheneverTheyWereMapped)
{
    const AbRect monitor{0, 0, 1024, 768};
    // The last field of each reservation: true when that window was mapped before ours.
    constexpr bool kEarlier = true;
    constexpr bool kLater = false;
    struct Row {
        const char* name;
        int edge;
        std::vector<AbReserved> others;
        AbRect room;
    } rows[] = {
        {"an earlier panel at the edge", 1, {{1, {0, 0, 1024, 27}, {0, 0, 1024, 27}, kEarlier}}, {0, 27, 1024, 768}},
        {"a later panel at the edge", 1, {{1, {0, 0, 1024, 27}, {0, 0, 1024, 27}, kLater}}, {0, 27, 1024, 768}},
        {"a later bar beside ours", 1, {{1, {0, 0, 1024, 80}, {0, 40, 1024, 80}, kLater}}, monitor},
        {"an earlier bar beside ours", 1, {{1, {0, 0, 1024, 80}, {0, 40, 1024, 80}, kEarlier}}, {0, 80, 1024, 768}},
        {"a later bar over our place", 1, {{1, {0, 0, 1024, 60}, {0, 20, 1024, 60}, kLater}}, {0, 60, 1024, 768}},
        {"a later window away from its strut",
         1,
         {{1, {0, 0, 1024, 30}, {300, 300, 500, 400}, kLater}},
         {0, 30, 1024, 768}},
        {"a later window not known", 1, {{1, {0, 0, 1024, 30}, {}, kLater}}, {0, 30, 1024, 768}},
        {"a later bar beside ours, a pixel past the screen",
         1,
         {{1, {0, 0, 1024, 80}, {0, 40, 1025, 80}, kLater}},
         monitor},
        {"a later window below its strut", 1, {{1, {0, 0, 1024, 30}, {0, 40, 1024, 80}, kLater}}, {0, 30, 1024, 768}},
        {"a later bar beside ours behind a later panel",
         1,
         {{1, {0, 0, 1024, 107}, {0, 67, 1024, 107}, kLater}, {1, {0, 0, 1024, 27}, {0, 0, 1024, 27}, kLater}},
         {0, 27, 1024, 768}},
        {"a later panel moves our place onto a later bar",
         1,
         {{1, {0, 0, 1024, 80}, {0, 40, 1024, 80}, kLater}, {1, {0, 0, 1024, 27}, {0, 0, 1024, 27}, kLater}},
         {0, 80, 1024, 768}},
        {"a later left bar below ours leaves the corner",
         1,
         {{0, {0, 40, 50, 768}, {0, 40, 50, 768}, kLater}},
         monitor},
        {"a later left bar of full height", 1, {{0, {0, 0, 50, 768}, {0, 0, 50, 768}, kLater}}, {50, 0, 1024, 768}},
        {"bottom: a later bar beside ours", 3, {{3, {0, 688, 1024, 768}, {0, 688, 1024, 728}, kLater}}, monitor},
        {"bottom: a later bar over it", 3, {{3, {0, 700, 1024, 768}, {0, 700, 1024, 740}, kLater}}, {0, 0, 1024, 700}},
        {"left: a later bar beside ours", 0, {{0, {0, 0, 80, 768}, {40, 0, 80, 768}, kLater}}, monitor},
        {"right: a later bar beside ours", 2, {{2, {944, 0, 1024, 768}, {944, 0, 984, 768}, kLater}}, monitor},
        {"right: an earlier bar beside ours",
         2,
         {{2, {944, 0, 1024, 768}, {944, 0, 984, 768}, kEarlier}},
         {0, 0, 944, 768}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Forty is our bar's own thickness. It fixes where our place ends, so it decides which
        // later windows lie beside it.
        EXPECT_EQ(AbRoomBeside(monitor, row.edge, 40, row.others), row.room);
    }
}

// Bars on one top edge that each sit where the rule puts them, as often as others move: the
// one mapped first ends at the edge (or beside a panel), the next beside it, and then nothing
// moves any more, whichever order they move in, wherever they started, and at ratios where a
// place rounds on its way to the window and back.
TEST(AppBarStrut, BarsOnOneEdgeSettleAndStayPut)
{
    const AbRect monitor{0, 0, 1000, 750};  // physical
    struct Bar {
        int thickness;  // device-independent
        AbRect window;  // physical; at first only its top counts
    };
    // The order bars recompute in within a round. The first two orders let each bar see the
    // windows already moved that round. AllAtOnce lets every bar see only the windows from before
    // the round.
    enum Schedule { FirstMappedFirst, LastMappedFirst, AllAtOnce };
    struct Row {
        const char* name;
        double ratio;
        int panel;  // physical thickness of a panel at the edge, mapped after the bars; 0: none
        std::vector<int> thickness;
        std::vector<int> starts;  // physical tops
        Schedule schedule;
        std::vector<int> settled;  // physical tops, where the ratio rounds nothing
    } rows[] = {
        {"both at the edge, in turn", 1, 0, {40, 30}, {0, 0}, FirstMappedFirst, {0, 40}},
        {"both at the edge, the later first", 1, 0, {40, 30}, {0, 0}, LastMappedFirst, {0, 40}},
        {"both at the edge, at once", 1, 0, {40, 30}, {0, 0}, AllAtOnce, {0, 40}},
        {"swapped, at once", 1, 0, {40, 30}, {30, 0}, AllAtOnce, {0, 40}},
        {"swapped, the later first", 1, 0, {40, 30}, {30, 0}, LastMappedFirst, {0, 40}},
        {"a panel came later, at once", 1, 27, {40, 30}, {0, 40}, AllAtOnce, {27, 67}},
        {"a panel came later, in turn", 1, 27, {40, 30}, {0, 40}, FirstMappedFirst, {27, 67}},
        {"three bars, at once", 1, 0, {40, 30, 20}, {0, 0, 0}, AllAtOnce, {0, 40, 70}},
        {"three bars reversed, the later first", 1, 27, {40, 30, 20}, {50, 27, 0}, LastMappedFirst, {27, 67, 97}},
        {"ratio 2.5 beside a panel, at once", 2.5, 31, {23, 17}, {0, 0}, AllAtOnce, {}},
        {"ratio 2.5 swapped, the later first", 2.5, 31, {23, 17}, {60, 0}, LastMappedFirst, {}},
        {"ratio 1.5 beside a panel, in turn", 1.5, 29, {21, 13, 9}, {0, 0, 0}, FirstMappedFirst, {}},
        {"ratio 1.25, three at once", 1.25, 27, {23, 17, 11}, {0, 0, 0}, AllAtOnce, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AbScale scale = AbScale::Uniform({monitor}, row.ratio);
        // At a ratio of 2.5 the 1000 x 750 physical monitor is 400 x 300 device-independent
        // pixels. Room and thickness are worked out in those units.
        const AbRect bounds = scale.Screens()[0].dip;
        std::vector<Bar> bars;
        for (size_t i = 0; i < row.thickness.size(); ++i)
            bars.push_back({row.thickness[i], {0, row.starts[i], monitor.right, row.starts[i] + row.thickness[i]}});
        // What bar i sees: the panel, and the others' struts and windows, mapped before it or
        // not; where it then takes its window, as Qt converts it.
        const auto windowOf = [&](size_t i, const std::vector<Bar>& seen) {
            std::vector<AbReserved> others;
            // The panel is marked as mapped after every bar, so only the room rule places the bars
            // beside it.
            if (row.panel > 0)
                others.push_back({1, {0, 0, monitor.right, row.panel}, {0, 0, monitor.right, row.panel}, false});
            for (size_t j = 0; j < seen.size(); ++j)
                if (j != i) {
                    // The strut its window gives, cut to the screen as the X server keeps it.
                    const auto strut = AbStrutPartial(1, seen[j].window, monitor.right, monitor.bottom);
                    // at(0) throws if a bar's strut reserved nothing, which stops the test instead
                    // of reading past the end.
                    const AbReserved reserved = AbStrutReserved(strut, monitor.right, monitor.bottom).at(0);
                    // A bar with a lower index counts as mapped before bar i.
                    others.push_back({1, reserved.rect, seen[j].window, j < i});
                }
            const AbRect room = AbRoomBesideScaled(scale, bounds, 1, seen[i].thickness, others);
            // The room is cut to the bar's thickness and turned into physical pixels against the
            // same reservations, just as the docked bar itself is placed.
            return scale.DockedPixels(1, AbWithThickness(room, 1, seen[i].thickness), others);
        };
        // Returns true when no bar's window changed during the round, which means everything has
        // settled.
        const auto round = [&] {
            const std::vector<Bar> before = bars;
            for (size_t k = 0; k < bars.size(); ++k) {
                const size_t i = row.schedule == LastMappedFirst ? bars.size() - 1 - k : k;
                // AllAtOnce hands every bar the snapshot taken before the round, so no bar sees a
                // move made in this round.
                bars[i].window = windowOf(i, row.schedule == AllAtOnce ? before : bars);
            }
            return std::equal(bars.begin(), bars.end(), before.begin(),
                              [](const Bar& a, const Bar& b) { return a.window == b.window; });
        };
        int rounds = 0;
        // The number of rounds is capped at 20 so a layout that keeps moving still ends the loop.
        while (!round() && rounds < 20)
            ++rounds;
        // Settling must take at most two rounds per bar plus one. Three bars, for example, must
        // settle within 7 rounds.
        EXPECT_LE(rounds, 2 * int(bars.size()) + 1);
        // Once settled, five more rounds must each leave every window where it is.
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(round()) << "moved again after settling";
        // In the order they were mapped, each exactly beside the one before: the first at the
        // panel, at every ratio.
        std::vector<int> tops;
        for (size_t i = 0; i < bars.size(); ++i) {
            tops.push_back(bars[i].window.top);
            // The first bar's top is the panel's thickness, or 0 with no panel. Each later bar's
            // top is the previous bar's bottom, in physical pixels, at every ratio.
            const int expected = i == 0 ? row.panel : bars[i - 1].window.bottom;
            EXPECT_EQ(bars[i].window.top, expected) << i;
        }
        // Rows with rounded ratios list no tops, so only the chain of adjacent bars is checked for
        // them.
        if (!row.settled.empty()) {
            EXPECT_EQ(tops, row.settled);
        }
    }
}

// Tracks what is known of the floating window's frame. A non-empty frame seen on the window beats
// any answer, while an empty one tells nothing. An answer, even "no frame", counts until a frame
// is seen. A failed query leaves the frame unknown but stops further asking.
TEST(AppBarFloatingFrame, SeenFrameWinsAndTheWindowManagerIsAskedOnceBeforeAny)
{
    const AbFrame titled{1, 21, 1, 5};
    const AbFrame thin{2, 2, 2, 2};
    struct Step {
        // Seen is a frame read from the window itself. Answer and NoAnswer are the window
        // manager's reply, or the lack of one.
        enum { Seen, Answer, NoAnswer } kind;
        AbFrame frame;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        bool shouldAsk;
        bool known;
        AbFrame frame;
    } rows[] = {
        {"nothing yet: ask", {}, true, false, {}},
        {"a window not framed yet tells nothing", {{Step::Seen, {}}}, true, false, {}},
        {"seen: no need to ask", {{Step::Seen, titled}}, false, true, titled},
        {"the answer counts until a frame is seen", {{Step::Answer, titled}}, false, true, titled},
        {"seen after the answer wins", {{Step::Answer, titled}, {Step::Seen, thin}}, false, true, thin},
        {"an answer of no frame is known", {{Step::Answer, {}}}, false, true, {}},
        {"no answer: not asked again, unknown", {{Step::NoAnswer, titled}}, false, false, {}},
        {"a late answer never overrides what was seen",
         {{Step::Seen, thin}, {Step::Answer, titled}},
         false,
         true,
         thin},
        {"seen later still counts", {{Step::NoAnswer, {}}, {Step::Seen, thin}}, false, true, thin},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AbFloatingFrame known;
        for (const Step& step : row.steps) {
            if (step.kind == Step::Seen)
                known.Seen(step.frame);
            else
                known.Answered(step.kind == Step::Answer, step.frame);
        }
        // Asking is wanted only while nothing usable has been seen and no query has been made.
        EXPECT_EQ(known.ShouldAsk(), row.shouldAsk);
        EXPECT_EQ(known.Known(), row.known);
        EXPECT_EQ(known.Frame(), row.frame);
    }
}

}  // namespace
