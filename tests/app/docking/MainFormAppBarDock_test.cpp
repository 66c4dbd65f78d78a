// The main window's docking component over the simulated desktop: what the main window
// stores and reads comes back as the bar holds it, docking reserves the edge, the bar's
// messages and docked event reach the main window, a drag's passing sizes are not taken as
// the float size, and the start-up leaves the update utility its redirect file.
#include "MainFormAppBarDock.h"
#include "AppBarSim.h"
#include "MainFormFixture.h"
#include "SettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr AbRect kScreen{0, 0, 1024, 768};
constexpr AbRect kFloat{100, 100, 400, 160};

struct SimDock {
    SimDock()
    {
        auto ownShell = std::make_unique<AppBarSimShell>(std::vector<AbRect>{kScreen});
        auto ownForm = std::make_unique<AppBarSimForm>(*ownShell, kFloat);
        shell = ownShell.get();
        form = ownForm.get();
        dock = std::make_unique<TMainFormAppBarDock>(std::move(ownForm), std::move(ownShell));
        dock->FormIsReadyAndInitialized(kFloat.ToQRect());
        form->pump();
    }
    AppBarSimShell* shell = nullptr;
    AppBarSimForm* form = nullptr;
    std::unique_ptr<TMainFormAppBarDock> dock;
};

TEST(MainFormAppBarDock, PlacementDocksToTheEdgeAndFloatsOnBadValues)
{
    struct Row {
        const char* name;
        int set;
        int placement;
        int reservedEdge;
    };
    const Row rows[] = {
        {"left", bpLeft, bpLeft, bpLeft},         {"top", bpTop, bpTop, bpTop},    {"right", bpRight, bpRight, bpRight},
        {"bottom", bpBottom, bpBottom, bpBottom}, {"float", bpFloat, bpFloat, -1}, {"damaged value", 7, bpFloat, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SimDock sim;
        sim.dock->SetPlacement(row.set);
        sim.form->pump();
        EXPECT_EQ(sim.dock->GetPlacement(), row.placement);
        EXPECT_EQ(sim.shell->ReservedEdge(), row.reservedEdge);
        if (row.reservedEdge == bpTop) {
            EXPECT_EQ(sim.shell->WorkArea(0).top, sim.dock->DockingHeight());
        }
    }
}

TEST(MainFormAppBarDock, StoredValuesRoundTripAndProgramValuesAreSet)
{
    SimDock sim;
    TMainFormDocking& d = *sim.dock;
    EXPECT_EQ(d.GetFloatRect(), kFloat.ToQRect()) << "the form's frame when ready";
    d.SetFloatRect(QRect(50, 60, 200, 80));
    EXPECT_EQ(d.GetFloatRect(), QRect(50, 60, 200, 80));
    d.SetDockingWidth(48);
    d.SetDockingHeight(36);
    EXPECT_EQ(d.DockingWidth(), 48);
    EXPECT_EQ(d.DockingHeight(), 36);
    d.SetNonfullHorzLeft(10);
    d.SetNonfullHorzWidth(300);
    d.SetNonfullVertTop(20);
    d.SetNonfullVertHeight(400);
    EXPECT_EQ(d.NonfullHorzLeft(), 10);
    EXPECT_EQ(d.NonfullHorzWidth(), 300);
    EXPECT_EQ(d.NonfullVertTop(), 20);
    EXPECT_EQ(d.NonfullVertHeight(), 400);
    d.SetLastDockingPlace(bpRight);
    EXPECT_EQ(d.LastDockingPlace(), bpRight);
    d.SetLastDockingPlace(9);
    EXPECT_EQ(d.LastDockingPlace(), bpTop) << "a damaged value gives the top";
    d.SetCurrentMonitorId(5);
    EXPECT_EQ(d.GetCurrentMonitorId(), 0) << "held to the monitors present";
    d.SetAutoHide(true);
    EXPECT_TRUE(d.AutoHide());
    d.SetAlwaysOnTop(false);
    EXPECT_FALSE(d.AlwaysOnTop());
    d.SetAlwaysOnTop(true);
    EXPECT_TRUE(d.AlwaysOnTop());

    const TacAppBar& bar = sim.dock->Bar();
    EXPECT_EQ(bar.Docking.MaxHeight, 9999);
    EXPECT_EQ(bar.Docking.MaxWidth, 9999);
    EXPECT_EQ(bar.FloatRestrictions.MaxWidth, 9999);
    EXPECT_EQ(bar.FloatRestrictions.MaxHeight, 9999);
    EXPECT_EQ(bar.Sliding.SlideTime, 100);
    EXPECT_EQ(bar.AppearDelay, 100);
    EXPECT_EQ(bar.HideDelay, 400);
    EXPECT_EQ(bar.Transparency_Visible, 254);
    EXPECT_EQ(bar.Transparency_Hidden, 64);
    EXPECT_TRUE(bar.TransparencyManage);
    EXPECT_TRUE(bar.DontTouchTaskIcon);
}

TEST(MainFormAppBarDock, StartedDockedTheSavedClientRectFloatsWithTheFrameKnownAhead)
{
    // The window never floated, so only the form's frame known ahead turns the saved client
    // rectangle into the outer frame the bar floats to.
    SimDock sim;
    sim.form->SetFloatingFrame({1, 21, 1, 5});
    TMainFormDocking& d = *sim.dock;
    d.SetPlacement(bpTop);
    sim.form->pump();
    d.SetFloatRect(QRect(50, 60, 200, 80));
    EXPECT_EQ(sim.dock->Bar().GetFloatRect(), (AbRect{49, 39, 251, 145}));
    EXPECT_EQ(d.GetFloatRect(), QRect(50, 60, 200, 80)) << "what is saved again is what was loaded";
    d.SetPlacement(bpFloat);
    sim.form->pump();
    EXPECT_EQ(sim.form->OuterRect(), (AbRect{49, 39, 251, 145}));
}

TEST(MainFormAppBarDock, ADamagedFloatSizeFollowsTheSettingsFilesRule)
{
    // The settings file and the docking component keep the window's size by one rule.
    const QRect before(100, 100, 300, 60);
    const struct {
        const char* name;
        int left, top, width, height;
    } rows[] = {
        {"sound", 10, 20, 200, 80},     {"zero width", 10, 20, 0, 80},  {"zero height", 10, 20, 200, 0},
        {"both", 10, 20, 0, -50},       {"negative", -30, -40, -1, -1}, {"one pixel", 10, 20, 1, 1},
        {"far away", 1 << 30, 5, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SimDock sim;
        ASSERT_EQ(sim.dock->GetFloatRect(), before);
        const TMainFormSettings values{
            .FloatHeight = row.height, .FloatLeft = row.left, .FloatTop = row.top, .FloatWidth = row.width};
        const QRect settings = SettingsFloatRect(values, before);
        sim.dock->SetFloatRect(QRect(row.left, row.top, row.width, row.height));
        EXPECT_EQ(sim.dock->GetFloatRect(), settings);
        EXPECT_GT(settings.width(), 0);
        EXPECT_GT(settings.height(), 0);
    }
}

TEST(MainFormAppBarDock, BarsHiddenBySlidingOnlyWhenDockedAndSlidAway)
{
    SimDock sim;
    TMainFormDocking& d = *sim.dock;
    d.SetSlidingEnabled(false);
    d.SetAutoHide(true);
    d.SetPlacement(bpTop);
    sim.form->pump();
    d.DoShowHiddenAppBar(true, true);
    sim.form->pump();
    ASSERT_TRUE(d.AutoHideVisible());
    EXPECT_FALSE(d.BarsHiddenBySliding()) << "docked and shown";

    d.DoShowHiddenAppBar(false, true);
    sim.form->pump();
    ASSERT_FALSE(d.AutoHideVisible());
    EXPECT_TRUE(d.BarsHiddenBySliding()) << "docked and slid away";

    d.SetPlacement(bpFloat);
    sim.form->pump();
    EXPECT_FALSE(d.BarsHiddenBySliding()) << "a floating window is never slid away";
}

// The main window with its docking component over the simulated desktop.
class MainFormAppBarDockWindow : public kestrune_test::MainFormFixture {
protected:
    void DockOnTheSimulatedDesktop()
    {
        makeDocking = [this](TMainForm& window) {
            auto ownShell = std::make_unique<AppBarSimShell>(std::vector<AbRect>{kScreen});
            auto ownForm = std::make_unique<AppBarSimForm>(*ownShell, kFloat);
            shell = ownShell.get();
            form = ownForm.get();
            auto dock = std::make_unique<TMainFormAppBarDock>(std::move(ownForm), std::move(ownShell));
            dock->Connect(window);
            return dock;
        };
    }

    AppBarSimShell* shell = nullptr;
    AppBarSimForm* form = nullptr;
};

TEST_F(MainFormAppBarDockWindow, MessagesAndDockingReachTheMainWindow)
{
    DockOnTheSimulatedDesktop();
    Start();
    ASSERT_NE(form, nullptr);

    // Docking is seen by the window (its menu and bars follow) and reserves the edge.
    main->Docking().SetPlacement(bpLeft);
    form->pump();
    EXPECT_EQ(main->Placement(), bpLeft);
    EXPECT_EQ(shell->ReservedEdge(), bpLeft);
    EXPECT_FALSE(main->BarsHiddenBySliding());

    // Another program's exit request passes the bar and reaches the window's handler.
    EXPECT_FALSE(main->ExitRequested);
    main->Dispatch(WM_USER, kExitRequestWParam, kExitRequestLParam);
    EXPECT_TRUE(main->ExitRequested);
}

TEST_F(MainFormAppBarDockWindow, DockedItIsShownOnceAsHighAsTheBarsNeedAndStaysSo)
{
    DockOnTheSimulatedDesktop();
    Start();
    ASSERT_NE(form, nullptr);
    main->show();
    form->pump();
    // A saved thickness far from what the bars need: the fit comes before the window is shown
    // as a dock, and the fit that follows docking later changes nothing. No height between is
    // ever given to the desktop either.
    main->Docking().SetDockingHeight(300);
    const size_t shown = form->Showings().size();
    form->ClearMoves();
    main->Docking().SetPlacement(bpBottom);
    form->pump();
    ASSERT_EQ(form->Showings().size(), shown + 1);
    const AppBarSimForm::Shown dock = form->Showings().back();
    EXPECT_NE(dock.rect.Height(), 300);
    EXPECT_EQ(dock.rect.bottom, kScreen.bottom);
    EXPECT_EQ(dock.reserved, dock.rect);
    main->TimerAutosize->stop();
    main->AutofitToBars(false);
    form->pump();
    EXPECT_EQ(form->OuterRect(), dock.rect);
    EXPECT_EQ(shell->ReservedRect(), dock.rect);
    EXPECT_EQ(main->Docking().DockingHeight(), dock.rect.Height());
    const auto last = std::find(form->Moves().begin(), form->Moves().end(), dock.rect);
    for (auto move = last; move != form->Moves().end(); ++move)
        EXPECT_EQ(*move, dock.rect);
}

// The window manager carries a dragged window onto a screen of another factor at its physical
// size, which Qt reports as a resize: the drop, not that size, is the float rectangle.
TEST_F(MainFormAppBarDockWindow, ASizeTheWindowPassesThroughInADragIsNotTheFloatSize)
{
    DockOnTheSimulatedDesktop();
    Start();
    form->pump();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(main->Placement(), bpFloat);
    main->show();
    const QRect before = main->Docking().GetFloatRect();

    main->Dispatch(acmsg::ENTERSIZEMOVE, 0, 0);
    main->resize(before.width() / 2, before.height() / 2);
    EXPECT_EQ(main->Docking().GetFloatRect(), before) << "while the drag runs";
    main->Dispatch(acmsg::EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(main->Docking().GetFloatRect(), form->OuterRect().ToQRect()) << "the drop's rectangle";

    // Outside a drag a resize is the window's new float size.
    main->resize(170, 90);
    EXPECT_EQ(main->Docking().GetFloatRect().size(), QSize(170, 90));
}

TEST_F(MainFormAppBarDockWindow, StartUpTellsTheUpdateUtilityWhereTheProgramIs)
{
    Start();
    const std::string path = home.Path() + ".local/share/Hollowmere/HmUpdater/RedirectFiles/Kestrune.hmupdateredirect";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path;
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string folder = KESTRUNE_RUNTIME_DIR;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    EXPECT_EQ(contents, folder);
}

}  // namespace
