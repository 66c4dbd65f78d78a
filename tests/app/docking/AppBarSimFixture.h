#pragma once
// The docking component on the simulated desktop, as the docking tests start it: its window at
// the float rectangle, ready, allowed any docked thickness, docked 32 high or 40 wide.

#include "AppBarSim.h"
#include "acAppBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class AppBarSimFixture : public ::testing::Test {
protected:
    void BuildBar(std::vector<AbRect> monitors, const AbRect& floatRect)
    {
        bar.reset();
        form.reset();
        shell = std::make_unique<AppBarSimShell>(std::move(monitors));
        form = std::make_unique<AppBarSimForm>(*shell, floatRect);
        bar = std::make_unique<TacAppBar>(*form, *shell);
        bar->Docking.MaxHeight = 9999;
        bar->Docking.MaxWidth = 9999;
        bar->FormIsReadyAndInitialized();
        form->pump();
        bar->Docking.Height = 32;
        bar->Docking.Width = 40;
    }

    std::unique_ptr<AppBarSimShell> shell;
    std::unique_ptr<AppBarSimForm> form;
    std::unique_ptr<TacAppBar> bar;
};
