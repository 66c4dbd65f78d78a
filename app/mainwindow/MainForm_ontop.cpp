// Keeping the main window above other windows. The window manager is told only when
// the wanted state changes: raising the window on every tick would cover other
// programs' menus and pop-ups.

#include "MainFormUnit.h"

#include "OptionsFormUnit.h"
#include "TOptionControls.h"
#include "Ztutils_win_gui.h"

bool wantTopmost(bool keepOnTop, bool evenDocked, bool fgFullScreen, int placement, int dockMode)
{
    if (!keepOnTop)
        return false;
    return evenDocked || (!fgFullScreen && (placement == bpFloat || dockMode == 0));
}

void TMainForm::SetTopmost(bool onTop)
{
    if (topmost_ != onTop || windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        Ztb_SetFormStayOnTop(this, onTop);
    topmost_ = onTop;
    docking_->SetAlwaysOnTop(onTop);
}

void TMainForm::UpdateKeepOnTop(bool force)
{
    if (ExitRequested || SessionEnding || !isVisible() || !OptionsForm)
        return;
    if (OptionsForm->isVisible() || (ItemForm && ItemForm->isVisible())) {
        SetTopmost(false);
        return;
    }
    const bool keepOnTop = OptionsForm->CheckBoxKeepOnTop->isChecked();
    const bool evenDocked = OptionsForm->CheckBoxOnTopEvenDocked->isChecked();
    const int placement = docking_->GetPlacement();
    const int dockMode = OptionsForm->ComboBox_DockMode->currentIndex();
    // The full-screen test asks the window manager; it is only needed when it decides.
    const bool needsFullScreen = keepOnTop && !evenDocked && (placement == bpFloat || dockMode == 0);
    const bool fullScreen = needsFullScreen && services_.foregroundFullScreen();
    if (wantTopmost(keepOnTop, evenDocked, fullScreen, placement, dockMode)) {
        if (!topmost_ || !docking_->AlwaysOnTop())
            SetTopmost(true);
        return;
    }
    if (topmost_ || docking_->AlwaysOnTop() || force)
        SetTopmost(false);
}
