// The window messages of the exit protocol and the close query.

#include "MainFormUnit.h"

#include "OptionsFormUnit.h"
#include "TOptionControls.h"
#include "Ztutils_x11_general.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

std::intptr_t TMainForm::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (msg) {
    case WM_CLOSE:
        if (wParam == kExitRequestWParam) {
            if (lParam != kExitRequestLParam)
                return 0;
            ExitRequested = true;
        }
        close();
        return 0;
    case WM_USER:
        if (wParam == kExitRequestWParam && lParam == kExitRequestLParam) {
            ExitRequested = true;
            close();
        } else if (wParam == kShowRequestWParam && lParam == kShowRequestLParam && !ExitRequested) {
            BringForward();
        }
        return 0;
    case WM_QUERYENDSESSION:
        ExitRequested = true;
        SessionEnding = true;
        return 1;
    case WM_ENDSESSION:
        SessionEnding = true;
        ExitRequested = true;
        return 0;
    default:
        return 0;
    }
}

std::intptr_t TMainForm::Dispatch(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::intptr_t result = 0;
    if (docking_->Perform(msg, wParam, lParam, result))
        return result;
    return HandleMessage(msg, wParam, lParam);
}

bool TMainForm::FormCloseQuery()
{
    if (OptionsForm && OptionsForm->CheckBoxCloseToTray->isChecked() && !ExitRequested && !SessionEnding) {
        HideToTray();
        return false;
    }
    SaveSettingsAtExit();
    PrepareForExit();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // The program ends with the main window, whatever other windows are open (outside
    // the event loop, as in tests, this does nothing).
    QCoreApplication::exit(0);
}

void TMainForm::EndSession()
{
    if (quiet_)
        return;
    // Nobody is there to answer a dialog now.
    quiet_ = true;
    Dispatch(WM_QUERYENDSESSION, 0, 0);
    Dispatch(WM_ENDSESSION, 0, 0);
    if (OptionsForm && OptionsForm->isVisible())
        OptionsForm->hide();
    close();
}

void TMainForm::ListenForMessages()
{
    if (!ZtX11Available())
        return;
    if (!messageFilter_)
        messageFilter_ = std::make_unique<ZtX11ClientMessageFilter>(
            kMessageType, [this](std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) {
                // Handled from the event loop, not from inside the native event dispatch.
                QTimer::singleShot(0, this, [this, msg, wParam, lParam] {
                    Dispatch(msg, wParam, static_cast<std::intptr_t>(static_cast<std::int32_t>(lParam)));
                });
            });
    // The native window's own id: should Qt ever replace the window, the widget's record of
    // the id lags behind, and a sender would aim at a window that is gone.
    winId();
    const auto window = static_cast<std::uint32_t>(windowHandle() ? windowHandle()->winId() : winId());
    if (window == publishedWindow_)
        return;
    if (publishedWindow_) {
        ZtX11RemoveRootWindowPropertyIf(kWindowProperty, publishedWindow_);
        ZtX11RemoveRootWindowPropertyIf(dataFolderProperty_.c_str(), publishedWindow_);
    }
    publishedWindow_ = window;
    messageFilter_->SetWindow(publishedWindow_);
    ZtX11SetRootWindowProperty(kWindowProperty, publishedWindow_);
    // A second start on this data folder finds the window through the folder's own name,
    // whichever copy on the display was started last.
    if (!dataFolderProperty_.empty())
        ZtX11SetRootWindowProperty(dataFolderProperty_.c_str(), publishedWindow_);
}
