// Alerts in the desktop alert box, alarm sounds, and hiding to the notification area.

#include "MainFormUnit.h"

#include "AdvAlertWindow.h"
#include "CoolTrayIcon.h"
#include "ItemFields.h"
#include "OptionsFormUnit.h"
#include "TOptionControls.h"
#include "Ztutils_win_gui.h"
#include "Ztutils_win_x11.h"
#include "acWavPlayer.h"

#include <QAction>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <malloc.h>

namespace {

// Test alerts carry tags no item id can have, so their links never reach an item.
constexpr std::uint64_t kTestAlertTagBit = std::uint64_t(1) << 63;

}  // namespace

void TMainForm::CreateAlertsAndTray()
{
    alertWindow_ = std::make_unique<TAdvAlertWindow>();
    AdvAlertWindow = alertWindow_.get();
    connect(AdvAlertWindow, &TAdvAlertWindow::AnchorClick, this,
            [this](TAlertTag tag, const QString& anchor) { HandleAlertAnchor(tag, anchor); });
    connect(AdvAlertWindow, &TAdvAlertWindow::Closed, this, [this] { TimerKludgeAlert->start(); });

    wavPlayer_ = std::make_unique<TacWavPlayer>(std::move(services_.soundOutput));
    acWavPlayer = wavPlayer_.get();

    trayIcon_ = services_.trayIcon ? std::move(services_.trayIcon) : std::make_unique<TCoolTrayIcon>();
    CoolTrayIcon = trayIcon_.get();
    CoolTrayIcon->SetHint(QString::fromLatin1(kProgramName));
    CoolTrayIcon->SetPopupMenu(PopupMenuTray);
    CoolTrayIcon->OnActivated = [this] { ToggleTray(); };
    CoolTrayIcon->SetIconVisible(true);
    setWindowIcon(ZtKestruneIcon());
}

void TMainForm::ShowAlert(const QString& html, HNodeT* item)
{
    ShowAlertTagged(html, item ? item->Id() : 0);
}

void TMainForm::ShowAlertTagged(const QString& html, std::uint64_t tag)
{
    // A clear still pending from the last close must not take the new message with it.
    TimerKludgeAlert->stop();
    RemoveAlertsForItem(tag, false);
    TimerKludgeAlert->stop();
    TAlertMessageList& messages = AdvAlertWindow->AlertMessages();
    messages.Add(html, tag);
    AdvAlertWindow->ShowAlertWindow();
    if (OptionsForm) {
        AdvAlertWindow->SetAutoHide(OptionsForm->CheckBoxAutoHideAlerts->isChecked());
        AdvAlertWindow->SetDisplayTime(ZtAlertDisplayTimeMs(OptionsForm->NumberAutoHideAlertTime->Value()));
    }
    TimerKludgeAlert->stop();
    messages.Last();
}

void TMainForm::RemoveAlertsForItem(std::uint64_t tag, bool keepLast)
{
    AdvAlertWindow->AlertMessages().DeleteByTag(tag, keepLast);
}

void TMainForm::ClearAlerts()
{
    if (!AdvAlertWindow->AlertMessages().IsEmpty())
        AdvAlertWindow->AlertMessages().Clear();
}

void TMainForm::HandleAlertAnchor(std::uint64_t tag, const QString& anchor)
{
    if (anchor != QLatin1String("disablezeno") || !OptionsForm)
        return;
    HNodeT* item = OptionsForm->ItemTree.FindById(tag);
    if (!item) {
        // The item was deleted or the tree reloaded since the alert came: its messages go.
        RemoveAlertsForItem(tag, false);
        return;
    }
    if (item->GetBool(ItemKey::Zenos, false))
        item->SetBool(ItemKey::Zenos, false);
    else
        item->SetBool(ItemKey::AlertAtEnd, false);
    TimerKludgeAlert->start();
    AdvAlertWindow->HideAlertWindow();
    // Marked first, so the crash save 5 s later writes the change.
    OptionsForm->MarkItemsModified();
    ScheduleCrashSave();
}

void TMainForm::TestAlert()
{
    ++testAlertCounter_;
    ShowAlertTagged(QStringLiteral("Alert number #") + QString::number(testAlertCounter_) +
                        QStringLiteral("<br/><a href=\"beep\">configure</a>"),
                    kTestAlertTagBit | testAlertCounter_);
}

void TMainForm::PlaySound(const std::string& soundName)
{
    acWavPlayer->PlaySoundByName(SoundsFolder_, soundName, LastSoundPath);
}

bool TMainForm::IsHiddenToTray() const
{
    // Without a notification area the window is minimised instead of hidden.
    return !isVisible() || (taskbarEntryGiven_ && isMinimized());
}

void TMainForm::HideToTray()
{
    if (IsHiddenToTray())
        return;
    if (CoolTrayIcon->IsAvailable()) {
        hide();
        setWindowState(windowState() & ~Qt::WindowMinimized);
    } else {
        // No notification area: a hidden window could never come back, so it goes to
        // the task bar instead.
        taskbarEntryGiven_ = true;
        ztb_UnStopAppWindowFromAppearingOnTaskbar();
        showMinimized();
    }
    UpdateTrayMenu();
    if (OptionsForm && !OptionsForm->CheckBoxFirstMinimize->isChecked() && CoolTrayIcon->IsAvailable()) {
        OptionsForm->CheckBoxFirstMinimize->setChecked(true);
        ShowTrayBalloon(QString::fromLatin1(kProgramName),
                        QStringLiteral("Hello, it's me, Kestrune.\r\n I'm minimized down here in the system tray.\r\n "
                                       "Double-click my icon to restore me or right-click icon for menu."),
                        1, 120);
    }
    TrimWorkingSet();
}

void TMainForm::RestoreFromTray()
{
    if (IsHiddenToTray())
        BringForward();
}

void TMainForm::BringForward()
{
    showNormal();
    raise();
    activateWindow();
    if (taskbarEntryGiven_) {
        taskbarEntryGiven_ = false;
        ztb_StopAppWindowFromAppearingOnTaskbar();
    }
    UpdateTrayMenu();
    if (docking_->GetPlacement() != bpFloat) {
        docking_->DoShowHiddenAppBar(true, true);
        docking_->ReAssertTransparency();
    }
}

void TMainForm::ToggleTray()
{
    if (IsHiddenToTray())
        RestoreFromTray();
    else
        HideToTray();
}

void TMainForm::UpdateTrayMenu()
{
    const bool hidden = IsHiddenToTray();
    TrayHideItem->setEnabled(!hidden);
    TrayRestoreItem->setEnabled(hidden);
}

void TMainForm::ShowTrayBalloon(const QString& title, const QString& text, int iconKind, int timeoutSeconds)
{
    if (!CoolTrayIcon->IconVisible())
        CoolTrayIcon->SetIconVisible(true);
    CoolTrayIcon->ShowBalloonHint(title, text, iconKind, timeoutSeconds);
}

void TMainForm::TrimWorkingSet()
{
    if (!isVisible() || IsHiddenToTray())
        malloc_trim(0);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Sent before the window is mapped again: the window manager dropped the window's states
    // when it was hidden, so they go back on it now, for the window manager to read.
    ReassertWindowStates();
    // Should the window have been replaced by a new native one, senders must find the new one.
    if (publishedWindow_)
        QTimer::singleShot(0, this, [this] { ListenForMessages(); });
    if (!shownOnce_) {
        shownOnce_ = true;
        TimerFirstDisplay->start();
    }
    UpdateTrayMenu();
}

void TMainForm::ReassertWindowStates()
{
    if (!ZtX11Available() || !windowHandle())
        return;
    const auto id = static_cast<std::uint32_t>(windowHandle()->winId());
    if (topmost_)
        ZtX11SetWmState(id, ZtX11Atom("_NET_WM_STATE_ABOVE"), true);
    if (!taskbarEntryGiven_)
        ZtX11SetWmState(id, ZtX11Atom("_NET_WM_STATE_SKIP_TASKBAR"), true);
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimising goes to the notification area when there is one.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !taskbarEntryGiven_ &&
        CoolTrayIcon->IsAvailable())
        QTimer::singleShot(0, this, [this] { HideToTray(); });
    // A fit held back while the window was minimised.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() && autofitWhenRestored_) {
        const bool force = *autofitWhenRestored_;
        autofitWhenRestored_.reset();
        QTimer::singleShot(0, this, [this, force] { AutofitToBars(force); });
    }
}
