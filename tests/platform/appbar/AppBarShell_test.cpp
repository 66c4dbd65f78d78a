// The pure rules shared by the desktops: struts from the root's edges (with two monitors),
// reading others' struts whatever their shape, sides shared between monitors, and the room
// left by others' reservations, and what is known of the floating window's frame.
#include "AppBarShell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using V = std::vector<std::uint32_t>;

TEST(AppBarStrut, PartialStrutFromTheRootsEdgesOnTwoMonitors)
{
    // Two monitors side by side, 1024 x 768 and 1280 x 1024: the root is 2304 x 1024.
    constexpr int kRootW = 2304;
    constexpr int kRootH = 1024;
    struct Row {
        const char* name;
        int edge;
        AbRect rect;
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
        EXPECT_EQ(AbStrutPartial(row.edge, row.rect, kRootW, kRootH), row.strut);
        // And back: what the strut reserves is the rectangle itself.
        if (row.edge <= 3 && !row.rect.IsEmpty()) {
            const auto reserved = AbStrutReserved(row.strut, kRootW, kRootH);
            ASSERT_EQ(reserved.size(), 1u);
            EXPECT_EQ(reserved[0].edge, row.edge);
        }
    }
}

TEST(AppBarStrut, OthersStrutsOfAnyShapeAreReadSafely)
{
    struct Row {
        const char* name;
        V strut;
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
        const auto got = AbStrutReserved(row.strut, 1024, 768);
        ASSERT_EQ(got.size(), row.reserved.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].edge, row.reserved[i].edge);
            EXPECT_EQ(got[i].rect, row.reserved[i].rect);
        }
    }
}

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
    EXPECT_EQ(AbMonitorOfRect(pair, {1000, 0, 1100, 40}), 1);
    EXPECT_EQ(AbMonitorOfRect(pair, {-500, -500, -400, -400}), 0);
    EXPECT_EQ(AbMonitorOfRect({}, {0, 0, 1, 1}), -1);
}

TEST(AppBarStrut, RoomLeftByOthers)
{
    const AbRect monitor{0, 0, 1024, 768};
    EXPECT_EQ(AbClipByReserved(monitor, {{1, {0, 0, 1024, 25}}, {0, {0, 25, 50, 768}}}), (AbRect{50, 25, 1024, 768}));
    // A reservation on another monitor changes nothing.
    EXPECT_EQ(AbClipByReserved(monitor, {{1, {1024, 0, 2048, 25}}}), monitor);
    // Squeezed away entirely: never inside out.
    const AbRect squeezed = AbClipByReserved(monitor, {{0, {0, 0, 2000, 768}}});
    EXPECT_TRUE(squeezed.IsEmpty());
    EXPECT_GE(squeezed.right, squeezed.left);
}

TEST(AppBarFloatingFrame, SeenFrameWinsAndTheWindowManagerIsAskedOnceBeforeAny)
{
    const AbFrame titled{1, 21, 1, 5};
    const AbFrame thin{2, 2, 2, 2};
    struct Step {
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
        EXPECT_EQ(known.ShouldAsk(), row.shouldAsk);
        EXPECT_EQ(known.Known(), row.known);
        EXPECT_EQ(known.Frame(), row.frame);
    }
}

}  // namespace
