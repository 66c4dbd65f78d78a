// Keeping the main window on top: the decision, and that the window manager is only
// told when the wanted state changes.

#include "MainFormFixture.h"

using namespace kestrune_test;

TEST(MainFormOnTop, WantTopmostTable)
{
    const struct {
        const char* name;
        bool keepOnTop, evenDocked, fullScreen;
        int placement, dockMode;
        bool want;
    } rows[] = {
        {"option off", false, true, false, bpFloat, 0, false},
        {"floating", true, false, false, bpFloat, 1, true},
        {"floating over a full-screen window", true, false, true, bpFloat, 0, false},
        {"even docked over full screen", true, true, true, bpTop, 1, true},
        {"docked, sliding mode", true, false, false, bpLeft, 0, true},
        {"docked, reserving space", true, false, false, bpBottom, 1, false},
        {"docked, no dock mode selected", true, false, false, bpRight, -1, false},
        {"docked, sliding mode, full screen in front", true, false, true, bpTop, 0, false},
    };
    // Floating wants on top unless a full-screen window is in front. Docked wants it only with
    // dock mode 0; mode 1 and -1 do not. A full-screen window cancels it unless evenDocked is set,
    // which wins in every row where it is set.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(wantTopmost(row.keepOnTop, row.evenDocked, row.fullScreen, row.placement, row.dockMode), row.want);
    }
}

using MainFormKeepOnTop = MainFormFixture;

TEST_F(MainFormKeepOnTop, FollowsTheOptionsTheDialogsAndTheFullScreenWindow)
{
    Start();
    main->show();
    main->UpdateKeepOnTop(true);
    EXPECT_TRUE(main->IsTopmost());
    EXPECT_TRUE(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(main->Docking().AlwaysOnTop());

    // With the options dialog open the bars stop and the window is not on top.
    options->show();
    // While the options dialog is shown, MayUpdate is false, and UpdateKeepOnTop(false) drops the
    // on-top hint.
    EXPECT_FALSE(main->MayUpdate());
    main->UpdateKeepOnTop(false);
    EXPECT_FALSE(main->IsTopmost());
    EXPECT_FALSE(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    options->hide();
    EXPECT_TRUE(main->MayUpdate());
    // Once the dialog is hidden, a bars tick alone restores on top.
    main->TimerUpdateBarsTimer();
    EXPECT_TRUE(main->IsTopmost());

    // foregroundFullScreen is the fixture's report of a full-screen window in the foreground.
    foregroundFullScreen = true;
    main->TimerUpdateBarsTimer();
    EXPECT_FALSE(main->IsTopmost());
    options->CheckBoxOnTopEvenDocked->setChecked(true);
    main->TimerUpdateBarsTimer();
    EXPECT_TRUE(main->IsTopmost());

    options->CheckBoxKeepOnTop->setChecked(false);
    main->TimerUpdateBarsTimer();
    EXPECT_FALSE(main->IsTopmost());

    // Once an exit is under way nothing changes any more.
    options->CheckBoxKeepOnTop->setChecked(true);
    // With ExitRequested set, UpdateKeepOnTop(true) no longer puts the window on top, and
    // MayUpdate stays false.
    main->ExitRequested = true;
    main->UpdateKeepOnTop(true);
    EXPECT_FALSE(main->IsTopmost());
    EXPECT_FALSE(main->MayUpdate());
}

TEST_F(MainFormKeepOnTop, TheWindowIsNotRecreatedOrRaisedOnEveryTick)
{
    Start();
    main->show();
    main->UpdateKeepOnTop(true);
    QWindow* window = main->windowHandle();
    ASSERT_NE(window, nullptr);
    int flagChanges = 0;
    // Changing Qt window flags on a shown widget hides and shows it again, so any flag change
    // would raise visibleChanged here. Twenty ticks with the same wanted state raise none and keep
    // the same QWindow.
    QObject::connect(window, &QWindow::visibleChanged, [&] { ++flagChanges; });
    for (int i = 0; i < 20; ++i)
        main->TimerUpdateBarsTimer();
    EXPECT_EQ(main->windowHandle(), window);
    EXPECT_EQ(flagChanges, 0);
    EXPECT_TRUE(main->IsTopmost());
}
