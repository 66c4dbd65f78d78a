// The main window's timers, the test that gates periodic work, and bar rebuilds.

#include "MainFormUnit.h"

#include "OptionsFormUnit.h"

#include <QTimer>

#include <climits>

namespace {

// One rebuild at a time in the whole program: message processing inside a rebuild can
// run timers and handlers that ask for another.
bool g_rebuilding = false;

// Creates a timer that the owner deletes with itself, sets its interval without starting it, and
// sends each timeout to the given member function of form.
QTimer* MakeTimer(QObject* owner, int intervalMs, void (TMainForm::*tick)(), TMainForm* form)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(intervalMs);
    QObject::connect(timer, &QTimer::timeout, form, tick);
    return timer;
}

}  // namespace

int ZtClampUpdateInterval(std::uint32_t optionValue)
{
    // The range is checked before the cast, so a value above INT_MAX never reaches static_cast.
    // For example, 5 becomes 10, 4000000 becomes 3600000, and 250 stays 250.
    if (optionValue > 3600000u)
        return 3600000;
    return optionValue < 10u ? 10 : static_cast<int>(optionValue);
}

void TMainForm::CreateTimers()
{
    // None of these timers run yet. The handlers of every timer but TimerUpdateBars stop their own
    // timer first, so those timers fire once for each start().
    TimerUpdateBars = MakeTimer(this, 250, &TMainForm::TimerUpdateBarsTimer, this);
    TimerFirstDisplay = MakeTimer(this, 1000, &TMainForm::TimerFirstDisplayTimer, this);
    TimerSaveNodeChangesInCaseOfCrash = MakeTimer(this, 5000, &TMainForm::TimerSaveNodeChangesInCaseOfCrashTimer, this);
    TimerKludgeAlert = MakeTimer(this, 100, &TMainForm::TimerKludgeAlertTimer, this);
    TimerMinimize = MakeTimer(this, 300, &TMainForm::TimerMinimizeTimer, this);
    TimerAutosize = MakeTimer(this, 150, &TMainForm::TimerAutosizeTimer, this);
}

bool TMainForm::MayUpdate() const
{
    // Periodic work waits while the program exits, while settings load, while the options dialog
    // is on screen, and while the docked window slides. OptionsForm may be null.
    return !ExitRequested && !LoadingSettings && !(OptionsForm && OptionsForm->isVisible()) && !docking_->IsSliding();
}

void TMainForm::TimerUpdateBarsTimer()
{
    if (!MayUpdate())
        return;
    if (!isActiveWindow())
        UpdateKeepOnTop(false);
    // Bars are updated only while the auto-hidden window is visible. The keep-on-top state is
    // refreshed whenever the window is not active.
    if (docking_->AutoHideVisible())
        UpdateBars();
}

void TMainForm::TimerFirstDisplayTimer()
{
    TimerFirstDisplay->stop();
    UpdateKeepOnTop(false);
}

void TMainForm::TimerSaveNodeChangesInCaseOfCrashTimer()
{
    TimerSaveNodeChangesInCaseOfCrash->stop();
    if (OptionsForm)
        OptionsForm->SaveItemFileIfModified(false);
}

void TMainForm::TimerKludgeAlertTimer()
{
    TimerKludgeAlert->stop();
    ClearAlerts();
}

void TMainForm::TimerMinimizeTimer()
{
    TimerMinimize->stop();
    HideToTray();
}

void TMainForm::TimerAutosizeTimer()
{
    TimerAutosize->stop();
    AutofitToBars(false);
}

void TMainForm::ScheduleCrashSave()
{
    // Stopping before starting restarts the 5000 ms countdown. A burst of calls therefore leads to
    // one save, 5000 ms after the last call.
    TimerSaveNodeChangesInCaseOfCrash->stop();
    TimerSaveNodeChangesInCaseOfCrash->start();
}

void TMainForm::UpdateBars()
{
    if (OptionsForm)
        OptionsForm->UpdateBars();
}

void TMainForm::RebuildBars()
{
    // Without a ready form or an options dialog there is nothing to build. A call made during a
    // rebuild is dropped, not queued.
    if (!Ready || g_rebuilding || !OptionsForm)
        return;
    g_rebuilding = true;
    // The destructor clears the flag however the function leaves, including by an exception from
    // BuildBars.
    struct Reset {
        ~Reset() { g_rebuilding = false; }
    } reset;
    OptionsForm->CopyActiveLayout();
    // The second argument is true for every placement except bpFloat, which means the bars are
    // built for a docked window.
    OptionsForm->BuildBars(PanelProgressBars, docking_->GetPlacement() != bpFloat);
    UpdateBars();
}

void TMainForm::ItemChangedBySpanEnd()
{
    if (!OptionsForm)
        return;
    // The modified flag is set first so that SaveItemFileIfModified finds something to write.
    OptionsForm->ItemsModified = true;
    OptionsForm->SaveItemFileIfModified(false);
}

int TMainForm::Placement() const
{
    return docking_->GetPlacement();
}

bool TMainForm::BarsHiddenBySliding() const
{
    return docking_->BarsHiddenBySliding();
}
