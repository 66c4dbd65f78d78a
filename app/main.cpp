// Kestrune's entry point: the data folder claimed (or handed over to the copy that holds
// it), the application object, the three windows in their order, the start-up routine, the
// event loop, and the windows' end in reverse order, which writes the operations log's end
// line.

#include "DataFolderClaim.h"
#include "ItemFormUnit.h"
#include "MainFormAppBarDock.h"
#include "MainFormUnit.h"
#include "MessageSink.h"
#include "OptionsFormUnit.h"
#include "SessionSignals.h"
#include "Ztutils_hmu.h"
#include "Ztutils_win_gui.h"
#include "Ztutils_x11_general.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <exception>
#include <memory>

namespace {

// No exception may unwind through Qt's event loop: it is shown, and the program ends
// normally (the windows go and the log's end line is written).
class TKestruneApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            Fail(QString::fromUtf8(error.what()));
        } catch (...) {
            Fail(QString());
        }
        return false;
    }

private:
    void Fail(const QString& text)
    {
        if (failing_)
            return;
        failing_ = true;
        ZtMessageSink().ShowMessage(nullptr, text.isEmpty() ? QStringLiteral("Unexpected error.") : text);
        QCoreApplication::exit(0);
    }
    bool failing_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    // One copy per data folder, settled before anything else: a second start on a folder
    // another copy holds brings that copy's window forward and ends with status 0, having
    // written nothing and made no window, with or without a display of its own.
    TDataFolderClaim dataFolder = ZtClaimDataFolder(std::string(), TMainForm::kProgramName,
                                                    std::string(TMainForm::kMakerFolder) + TMainForm::kProgramName);
    if (dataFolder.HeldElsewhere())
        return ZtHandOverToRunningCopy(dataFolder);

    // Docking, the topmost state and window placement need X11; under a Wayland session
    // the program runs through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && ZtX11DisplayReachable())
        qputenv("QT_QPA_PLATFORM", "xcb");

    ZT_InitCommonControlsProgress();
    TKestruneApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    QApplication::setQuitOnLastWindowClosed(false);

    TMainForm::Services services;
    services.dataFolder = std::move(dataFolder);
    services.makeDocking = [](TMainForm& form) {
        auto docking = std::make_unique<TMainFormAppBarDock>(&form);
        docking->Connect(form);
        return docking;
    };
    services.updateCheck = [](const std::string& programName, QWidget* owner, const std::string& programFolder,
                              const std::string& updaterHint, const std::string& switches, const std::string& title,
                              bool forceBuiltin) {
        ZT_LaunchUpdateCheck(programName, owner, programFolder, updaterHint, switches, title, forceBuiltin);
    };
    auto mainForm = std::make_unique<TMainForm>(std::move(services), nullptr);
    ZtSetUpdateLogHook(
        [form = mainForm.get()](const std::string& line) { form->OperationsLog.WriteLine(line, true, true); });
    auto optionsForm = std::make_unique<TOptionsForm>();
    auto itemForm = std::make_unique<TItemForm>();
    mainForm->SetOptionsForm(optionsForm.get());
    mainForm->SetItemForm(itemForm.get());
    itemForm->MainLink = mainForm.get();
    itemForm->Host = optionsForm.get();
    optionsForm->ItemForm = itemForm.get();

    // No task-bar entry for any of the windows: their X windows exist from here on, so
    // the window manager finds the state when they are first mapped.
    mainForm->winId();
    optionsForm->winId();
    itemForm->winId();
    ztb_StopAppWindowFromAppearingOnTaskbar();

    int status = 0;
    try {
        TSessionSignals signals([form = mainForm.get()](int) { form->EndSession(); });
        if (mainForm->StartUp()) {
            if (mainForm->ShowAtStart())
                mainForm->show();
            QApplication::exec();
        } else {
            // The data folder could not be held (said already): the start failed.
            status = 1;
        }
    } catch (const std::exception& error) {
        ZtMessageSink().ShowMessage(nullptr, QString::fromUtf8(error.what()));
    } catch (...) {
        ZtMessageSink().ShowMessage(nullptr, QStringLiteral("Unexpected error."));
    }

    // Reverse order of creation; the main window's end writes the log's end line.
    ZtSetUpdateLogHook(nullptr);
    itemForm.reset();
    optionsForm.reset();
    // The bars' widgets, released with the bars, go now in one pass: left to the main
    // window, each would search the whole event queue for its pending delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mainForm.reset();
    return status;
}
