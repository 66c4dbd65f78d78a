#pragma once
// The docking component with the main window's auto-hide values on the simulated desktop and
// its fake clock, as the auto-hide tests start it: floating on one 1024 x 768 monitor, docked
// 40 high or 50 wide; the poll run 10 ms at a time while its timer runs.

#include "AppBarSim.h"
#include "acAppBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class AutoHideTest : public ::testing::Test {
public:
    static constexpr AbRect kScreen{0, 0, 1024, 768};
    static constexpr AbRect kFloat{100, 100, 400, 160};

protected:
    // Also a fresh start within a test: the old bar goes before its form and desktop.
    void SetUp() override
    {
        bar.reset();
        form.reset();
        shell = std::make_unique<AppBarSimShell>(std::vector<AbRect>{kScreen});
        form = std::make_unique<AppBarSimForm>(*shell, kFloat);
        bar = std::make_unique<TacAppBar>(*form, *shell);
        // The main window's values.
        bar->AppearDelay = 100;
        bar->HideDelay = 400;
        bar->Transparency_Visible = 254;
        bar->Transparency_Hidden = 64;
        bar->TransparencyManage = true;
        bar->Sliding.SlideTime = 100;
        bar->FormIsReadyAndInitialized();
        form->pump();
        bar->Docking.Height = 40;
        bar->Docking.Width = 50;
    }
    void Dock(TacAppBarPlacement p, bool slide = false)
    {
        bar->Sliding.Enabled = slide;
        bar->SetAutoHide(true);
        bar->SetPlacement(p);
    }
    // Lets the poll run for ms with the pointer where it is (a tick only while its timer runs).
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 10) {
            shell->Advance(10);
            form->tick();
        }
    }
    void Pointer(QPoint p) { shell->SetCursor(p); }
    // Pointer on the bar for a moment, then away for the hide delay and a little more.
    void HideNow()
    {
        Pointer({form->OuterRect().left + 20, form->OuterRect().top + 3});
        Run(20);
        Pointer({500, 400});
        Run(450);
    }

    std::unique_ptr<AppBarSimShell> shell;
    std::unique_ptr<AppBarSimForm> form;
    std::unique_ptr<TacAppBar> bar;
};
