// Fitting the window's height to its bars, and what a move or resize of the window does.

#include "MainFormUnit.h"

#include "OptionsFormUnit.h"
#include "TFlowPanel.h"
#include "TOptionControls.h"
#include "Ztutils_win_gui.h"

#include <QMenuBar>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

int TMainForm::GetNonClientHeight() const
{
    if (docking_->GetPlacement() == bpFloat)
        return std::max(1, NonClientHeight);
    // Docked windows carry no menu.
    const int menu = mainMenu_ ? mainMenu_->sizeHint().height() : 0;
    return std::max(1, NonClientHeight - menu);
}

void TMainForm::SetWindowHeight(int height)
{
    height = std::clamp(height, 1, 65535);
    // Hiding would unmap the window and make it flicker; holding painting keeps the two
    // passes of an autofit off the screen just the same.
    const bool painting = updatesEnabled();
    setUpdatesEnabled(false);
    Ztb_ResizeForm(this, QSize(width(), height));
    if (docking_->GetPlacement() == bpFloat) {
        QRect rect = docking_->GetFloatRect();
        rect.setHeight(height);
        docking_->SetFloatRect(rect);
    } else {
        docking_->SetDockingHeight(height);
    }
    setUpdatesEnabled(painting);
}

void TMainForm::AutofitToBars(bool force)
{
    if (!Ready || !OptionsForm)
        return;
    // A geometry change of a minimised window restores it on X11 (Qt's xcb platform drops the
    // minimised state with it): the fit waits until the window is back.
    if (isMinimized()) {
        autofitWhenRestored_ = autofitWhenRestored_.value_or(false) || force;
        return;
    }
    const int placement = docking_->GetPlacement();
    const bool docked = placement != bpFloat;
    if (docked && (!docking_->AutoHideVisible() || docking_->IsSliding()))
        return;
    if (!force) {
        if (!OptionsForm->CheckBox_AutoSizeWindowForm->isChecked())
            return;
        if (docked && !OptionsForm->CheckBoxAutosizeWhenDocked->isChecked())
            return;
        if (placement == bpLeft || placement == bpRight)
            return;
    }
    Autosizing = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{Autosizing};
    OptionsForm->LayoutBars();
    // Docked, each height goes to the desktop at once (the bar's place, the space it reserves,
    // the work area of every other window), and the bars' width is the edge's whatever the
    // height: a first pass would change nothing the second reads, only show a height between.
    if (!docked)
        SetWindowHeight(OptionsForm->BarManager.GetBottom() + GetNonClientHeight());
    SetWindowHeight(OptionsForm->BarManager.GetBottom() + GetNonClientHeight() + 6);
}

void TMainForm::RequestAutofit(bool now)
{
    if (now)
        AutofitToBars(true);
    else
        TimerAutosize->start();
}

void TMainForm::RememberFloatRect()
{
    // A window the window manager carries onto a screen of another scale factor changes its
    // size in device-independent pixels on the way; the drop gives the float rectangle.
    if (LoadingSettings || docking_->GetPlacement() != bpFloat || docking_->InSizeMove())
        return;
    docking_->SetFloatRect(geometry());
}

void TMainForm::HandleResize()
{
    if (LoadingSettings || !Ready || Autosizing)
        return;
    RememberFloatRect();
    if (MayUpdate() && OptionsForm)
        OptionsForm->RelayoutBars();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    HandleResize();
}
