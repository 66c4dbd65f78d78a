// Watching the other clients on the simulated desktop: which of their changes make the watch
// read anything, what it reads (only the window the event names), and which changes reach
// the bar; the events each window is asked for; and the reservation it keeps.
#include "AppBarClientWatch.h"
#include "AppBarSimClients.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using V = std::vector<std::uint32_t>;
using Changes = AbClientWatch::Changes;
using Reads = std::vector<std::string>;

constexpr std::uint32_t kOurs = 42;
constexpr std::uint32_t kTopPanel = 50;  // mapped before ours
constexpr std::uint32_t kLeftDock = 60;  // mapped after ours, a plain strut
constexpr std::uint32_t kFirstPlain = 100;
constexpr int kPlainClients = 20;
constexpr std::uint32_t kActive = kFirstPlain;
constexpr std::uint32_t kOther = kFirstPlain + 5;

const V kTopStrut{0, 0, 30, 0, 0, 0, 0, 0, 0, 1023, 0, 0};
const V kLeftStrut{40, 0, 0, 0};

std::string Describe(const Changes& c)
{
    std::ostringstream out;
    out << "reserved " << c.reserved << ", windowManager " << c.windowManager << ", foreground " << c.foreground
        << ", screens " << c.screens;
    return out.str();
}

// A desktop of 1024 x 768: a top panel, our bar, 20 plain clients (the first one active),
// and a left dock, in the order the window manager mapped them.
struct Desktop {
    AppBarSimClients sim;
    AbClientWatch watch{sim, AppBarSimClients::Atoms(), AppBarSimClients::kRoot, [] { return kOurs; }};

    Desktop()
    {
        sim.Map(kTopPanel, {0, 0, 1024, 30}, kTopStrut);
        sim.Map(kOurs, {0, 30, 1024, 80});
        for (int i = 0; i < kPlainClients; ++i)
            sim.Map(kFirstPlain + std::uint32_t(i), AbRect::FromSize(100 + 10 * i, 100 + 10 * i, 400, 300));
        sim.Map(kLeftDock, {0, 80, 40, 768}, kLeftStrut);
        sim.Activate(kActive);
        watch.Start();
        // Start asks the full-screen rule once, for a window that was full screen already.
        sim.Deliver(watch);
        EXPECT_TRUE(watch.Update().foreground);
        sim.ClearReads();
    }
    // The change, the events it raised, and the pass they asked for.
    bool Pass(const std::function<void(AppBarSimClients&)>& change, Changes& changes)
    {
        change(sim);
        const bool due = sim.Deliver(watch);
        changes = due ? watch.Update() : Changes{};
        return due;
    }
};

TEST(AppBarClientWatch, OnlyWhatCanMoveTheBarOrHideItIsReadAndOnlyTheWindowThatChanged)
{
    const AbRect moved = AbRect::FromSize(300, 200, 400, 300);
    struct Row {
        const char* name;
        std::function<void(AppBarSimClients&)> change;
        bool due;
        Reads reads;
        Changes changes;
    } rows[] = {
        // Nothing a busy desktop does to its ordinary windows costs a read.
        {"a client retitled", [](auto& s) { s.SetTitle(kOther); }, false, {}, {}},
        {"a panel retitled", [](auto& s) { s.SetTitle(kTopPanel); }, false, {}, {}},
        {"a client moved", [&](auto& s) { s.Place(kOther, moved); }, false, {}, {}},
        {"another client's state", [](auto& s) { s.SetState(kOther); }, false, {}, {}},
        {"another client's frame", [](auto& s) { s.SetFrameExtents(kOther); }, false, {}, {}},
        {"a root property no rule reads", [](auto& s) { s.SetRootProperty(); }, false, {}, {}},
        // The full-screen rule: the active window's state and size, not its moves.
        {"the active window moved", [&](auto& s) { s.Place(kActive, moved); }, false, {}, {}},
        {"the active window resized",
         [](auto& s) {
             s.Place(kActive, {0, 0, 1024, 768});
         },
         true,
         {},
         {.foreground = true}},
        {"the active window's state", [](auto& s) { s.SetState(kActive); }, true, {}, {.foreground = true}},
        {"another window activated",
         [](auto& s) { s.Activate(kOther); },
         true,
         {"ActiveWindow", "Size 105"},
         {.foreground = true}},
        // Struts, and the windows and order of those who hold them.
        {"a panel's strut changed",
         [](auto& s) {
             s.SetStrut(kTopPanel, {0, 0, 45, 0, 0, 0, 0, 0, 0, 1023, 0, 0});
         },
         true,
         {"Strut 50"},
         {.reserved = true}},
        {"a panel's strut written again unchanged",
         [](auto& s) { s.SetStrut(kTopPanel, kTopStrut); },
         true,
         {"Strut 50"},
         {}},
        {"a panel moved",
         [](auto& s) {
             s.Place(kLeftDock, {0, 90, 40, 768});
         },
         true,
         {"OuterRect 60"},
         {.reserved = true}},
        {"a panel's frame changed", [](auto& s) { s.SetFrameExtents(kTopPanel); }, true, {"OuterRect 50"}, {}},
        {"a client took a strut",
         [](auto& s) {
             s.SetStrut(kOther, {0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 1023});
         },
         true,
         {"Strut 105", "OuterRect 105"},
         {.reserved = true}},
        {"a panel gave its strut up",
         [](auto& s) { s.SetStrut(kLeftDock, {}); },
         true,
         {"Strut 60"},
         {.reserved = true}},
        // The client list: only a new window is read.
        {"a new client",
         [](auto& s) {
             s.Map(200, {10, 10, 300, 200});
         },
         true,
         {"ClientList", "Strut 200"},
         {}},
        {"a new panel",
         [](auto& s) {
             s.Map(201, {984, 0, 1024, 768}, {0, 40, 0, 0, 0, 0, 0, 767, 0, 0, 0, 0});
         },
         true,
         {"ClientList", "Strut 201", "OuterRect 201"},
         {.reserved = true}},
        {"a client ended", [](auto& s) { s.Destroy(kOther); }, true, {"ClientList"}, {}},
        {"a panel ended", [](auto& s) { s.Destroy(kTopPanel); }, true, {"ClientList"}, {.reserved = true}},
        // The X server gives an ended window's id to the next new one, which the list may
        // show before the watch reads it: the new window is watched and read.
        {"a client ended and a panel came under its id",
         [](auto& s) {
             s.Destroy(kOther);
             s.Map(kOther, {0, 738, 1024, 768}, {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1023});
         },
         true,
         {"ClientList", "Strut 105", "OuterRect 105"},
         {.reserved = true}},
        {"clients listed in another order",
         [](auto& s) {
             V order{kTopPanel, kOurs};
             for (int i = kPlainClients - 1; i >= 0; --i)
                 order.push_back(kFirstPlain + std::uint32_t(i));
             order.push_back(kLeftDock);
             s.Relist(order);
         },
         true,
         {"ClientList"},
         {}},
        {"a panel listed after ours",
         [](auto& s) {
             V order{kOurs, kTopPanel, kLeftDock};
             for (int i = 0; i < kPlainClients; ++i)
                 order.push_back(kFirstPlain + std::uint32_t(i));
             s.Relist(order);
         },
         true,
         {"ClientList"},
         {.reserved = true}},
        // The window manager and the screens.
        {"the same window manager checked again", [](auto& s) { s.SetWindowManager(2); }, true, {"WindowManager"}, {}},
        {"a new window manager",
         [](auto& s) { s.SetWindowManager(3); },
         true,
         {"WindowManager"},
         {.windowManager = true}},
        {"the screen grew",
         [](auto& s) {
             s.ResizeRoot({1280, 1024});
         },
         true,
         {},
         // The plain strut of the left dock spans the taller root.
         {.reserved = true, .screens = true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desktop d;
        Changes changes;
        EXPECT_EQ(d.Pass(row.change, changes), row.due);
        EXPECT_EQ(d.sim.Reads(), row.reads);
        EXPECT_EQ(changes, row.changes) << Describe(changes);
    }
}

TEST(AppBarClientWatch, EveryClientIsWatchedAndOurOwnWindowNot)
{
    Desktop d;
    for (const std::uint32_t window : {kTopPanel, kLeftDock, kActive, kOther})
        EXPECT_TRUE(d.sim.Watched(window)) << window;
    EXPECT_FALSE(d.sim.Watched(kOurs));

    Changes changes;
    // The active window is watched for its size also when it is no listed client.
    d.Pass([](auto& s) { s.Map(400, {0, 0, 10, 10}); }, changes);
    d.Pass([](auto& s) { s.Relist({kTopPanel, kOurs, kLeftDock}); }, changes);
    EXPECT_FALSE(d.sim.Watched(kOther));
    EXPECT_TRUE(d.sim.Watched(kActive)) << "still active";
    EXPECT_FALSE(d.sim.Watched(400));
    d.Pass([](auto& s) { s.Activate(400); }, changes);
    EXPECT_TRUE(d.sim.Watched(400));
    EXPECT_FALSE(d.sim.Watched(kActive));
    d.Pass([](auto& s) { s.Activate(kOurs); }, changes);
    EXPECT_FALSE(d.sim.Watched(400));
    EXPECT_FALSE(d.sim.Watched(kOurs));
    // A new window under the id of one that ended, both in one pass.
    d.Pass(
        [](auto& s) {
            s.Destroy(kLeftDock);
            s.Map(kLeftDock, {0, 0, 10, 10});
        },
        changes);
    EXPECT_TRUE(d.sim.Watched(kLeftDock));
}

TEST(AppBarClientWatch, TheReservationKeepsEachPanelsWindowAndWhetherItCameBeforeOurs)
{
    Desktop d;
    const std::vector<AbReserved> expected{
        {1, {0, 0, 1024, 30}, {0, 0, 1024, 30}, true},
        {0, {0, 0, 40, 768}, {0, 80, 40, 768}, false},
    };
    EXPECT_EQ(d.watch.Reserved(), expected);

    // Our window withdrawn and mapped again: missing from the list for a while, then last.
    std::vector<AbReserved> allEarlier = expected;
    allEarlier[1].earlier = true;
    Changes changes;
    V without{kTopPanel, kLeftDock};
    d.Pass([&](auto& s) { s.Relist(without); }, changes);
    EXPECT_TRUE(changes.reserved);
    EXPECT_EQ(d.watch.Reserved(), allEarlier);
    d.Pass(
        [&](auto& s) {
            V with = without;
            with.push_back(kOurs);
            s.Relist(with);
        },
        changes);
    EXPECT_FALSE(changes.reserved);
    EXPECT_EQ(d.watch.Reserved(), allEarlier);
}

TEST(AppBarClientWatch, ANewWindowManagerIsAskedAgainOnceItListsOurWindow)
{
    Desktop d;
    Changes changes;
    // It took over; its list does not hold our window yet, then it does.
    d.Pass([](auto& s) { s.SetWindowManager(3); }, changes);
    EXPECT_TRUE(changes.windowManager);
    d.Pass([](auto& s) { s.Relist({kTopPanel, kLeftDock}); }, changes);
    EXPECT_FALSE(changes.windowManager);
    d.Pass([](auto& s) { s.Relist({kTopPanel, kLeftDock, kOurs}); }, changes);
    EXPECT_TRUE(changes.windowManager);
    d.Pass([](auto& s) { s.Relist({kOurs, kTopPanel, kLeftDock}); }, changes);
    EXPECT_FALSE(changes.windowManager);
    // Taking over and listing in one go: asked once.
    d.sim.ClearReads();
    d.Pass(
        [](auto& s) {
            s.SetWindowManager(4);
            s.Relist({kTopPanel, kOurs, kLeftDock});
        },
        changes);
    EXPECT_TRUE(changes.windowManager);
    EXPECT_EQ(d.sim.Reads(), (Reads{"WindowManager", "ClientList"})) << "each once";
    // None running any more is no new one.
    d.Pass([](auto& s) { s.SetWindowManager(0); }, changes);
    EXPECT_FALSE(changes.windowManager);
}

TEST(AppBarClientWatch, ABurstOfEventsIsReadOnceInOnePass)
{
    Desktop d;
    Changes changes;
    // A panel that grows: its strut twice, its window three times; titles all the while.
    d.Pass(
        [](auto& s) {
            for (int i = 0; i < 2; ++i)
                s.SetStrut(kTopPanel, {0, 0, std::uint32_t(31 + i), 0, 0, 0, 0, 0, 0, 1023, 0, 0});
            for (int i = 0; i < 3; ++i) {
                s.Place(kTopPanel, {0, 0, 1024, 31 + i});
                for (int c = 0; c < kPlainClients; ++c)
                    s.SetTitle(kFirstPlain + std::uint32_t(c));
            }
        },
        changes);
    EXPECT_EQ(d.sim.Reads(), (Reads{"Strut 50", "OuterRect 50"}));
    EXPECT_TRUE(changes.reserved);
    EXPECT_EQ(d.watch.Reserved()[0].rect, (AbRect{0, 0, 1024, 32}));
}

TEST(AppBarClientWatch, WithoutEventsEveryClientIsReadAgain)
{
    Desktop d;
    d.sim.SetStrut(kTopPanel, {0, 0, 45, 0, 0, 0, 0, 0, 0, 1023, 0, 0});
    d.sim.Map(300, {0, 700, 1024, 768}, {0, 0, 0, 68, 0, 0, 0, 0, 0, 0, 0, 1023});
    d.watch.Refresh();
    ASSERT_EQ(d.watch.Reserved().size(), 3u);
    EXPECT_EQ(d.watch.Reserved()[0].rect, (AbRect{0, 0, 1024, 45}));
    EXPECT_EQ(d.watch.Reserved()[2].rect, (AbRect{0, 700, 1024, 768}));
}

}  // namespace
