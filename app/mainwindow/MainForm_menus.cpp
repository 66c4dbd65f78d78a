// The main window's menus and the commands behind them.

#include "MainFormUnit.h"

#include "MessageSink.h"
#include "OptionsFormUnit.h"
#include "TFlowPanel.h"
#include "Ztutils.h"
#include "Ztutils_commandparse.h"
#include "Ztutils_filewrite.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

namespace {

// The menu is the connection's context object, so the callback is dropped along with the menu. An
// item made invisible stays in the menu but is not shown. The action is returned so a caller can
// keep it.
QAction* AddItem(QMenu* menu, const char* caption, std::function<void()> action, bool visible = true)
{
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    QObject::connect(item, &QAction::triggered, menu, [action = std::move(action)] { action(); });
    item->setVisible(visible);
    return item;
}

}  // namespace

void TMainForm::CreateMenus()
{
    // InitializeForm, which the constructor calls after CreateMenus, measures NonClientHeight from
    // this bar's size hint.
    mainMenu_ = new QMenuBar(this);
    mainMenu_->setObjectName(QStringLiteral("MainMenu"));
    MenuFile = mainMenu_->addMenu(QStringLiteral("&File"));
    AddItem(MenuFile, "&Load previously-saved settings from..", [this] { LoadSettingsFrom(); });
    AddItem(MenuFile, "&Save current settings as..", [this] { SaveSettingsCopy(); });
    MenuFile->addSeparator();
    AddItem(MenuFile, "E&xit", [this] { RequestExit(); });

    MenuEdit = mainMenu_->addMenu(QStringLiteral("&Edit"));
    AddItem(MenuEdit, "&Edit bars and options", [this] { ShowOptionsDialog(); });
    AddItem(MenuEdit, "Quick add new item", [this] { QuickAdd(); });
    MenuEdit->addSeparator();
    // A forced autofit skips the autosize checkboxes and the skip for left and right docking. It
    // still waits while the window is minimised or a docked bar is hidden or sliding.
    AddItem(MenuEdit, "&Autofit form to bars", [this] { AutofitToBars(true); });
    MenuEdit->addSeparator();
    AddItem(MenuEdit, "&Copy bar duration text summary to clipboard", [this] {
        if (OptionsForm)
            OptionsForm->CopyBarsToClipboard();
    });

    MenuHelp = mainMenu_->addMenu(QStringLiteral("&Help"));
    AddItem(MenuHelp, "&Help contents", [this] { OpenHelpFile(); });
    MenuHelp->addSeparator();
    AddItem(
        MenuHelp, "Test alert box", [this] { TestAlert(); }, false);
    AddItem(MenuHelp, "Test elapsed time words", [this] { WriteTimeWordsTest(); });
    MenuHelp->addSeparator();
    AddItem(MenuHelp, "&Check for updates", [this] { StartUpdateCheck("-show"); });
    AddItem(MenuHelp, "Visit program &Homepage", [this] { OpenWebPage(kProgramPageUrl); });
    AddItem(MenuHelp, "Visit program &Forum", [this] { OpenWebPage(kForumPageUrl); });
    setMenuBar(mainMenu_);

    PopupMenuRightClickMain = new QMenu(this);
    PopupMenuRightClickMain->setObjectName(QStringLiteral("PopupMenuRightClickMain"));
    QMenu* bar = PopupMenuRightClickMain;
    AddItem(bar, "&Edit bars and options", [this] { ShowOptionsDialog(); });
    AddItem(bar, "&Quick add new item", [this] { QuickAdd(); });
    bar->addSeparator();
    AddItem(
        bar, "&Rebuild bars", [this] { RebuildBars(); }, false);
    AddItem(bar, "&Autofit form to bars", [this] { AutofitToBars(true); });
    // The minimise is left to TimerMinimize rather than done inside the menu's trigger.
    AddItem(bar, "&Minimize to tray", [this] { TimerMinimize->start(); });
    bar->addSeparator();
    AddItem(bar, "&Copy bar progress information to clipboard", [this] {
        if (OptionsForm)
            OptionsForm->CopyBarsToClipboard();
    });
    bar->addSeparator();
    AddItem(bar, "Check for updates", [this] { StartUpdateCheck("-show"); });
    bar->addSeparator();
    AddItem(bar, "E&xit", [this] { RequestExit(); });
    AddItem(
        bar, "FixThis", [this] { UpdateKeepOnTop(false); }, false);
    // The signal gives a position local to the bar area, and popup needs screen coordinates. The
    // signal only fires because CreateLayout, which runs before CreateMenus, set the area's
    // CustomContextMenu policy.
    connect(PanelProgressBars, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenuRightClickMain->popup(PanelProgressBars->mapToGlobal(pos)); });

    PopupMenuTray = new QMenu(this);
    PopupMenuTray->setObjectName(QStringLiteral("PopupMenuTray"));
    QMenu* tray = PopupMenuTray;
    // Unlike the other items, these two actions are kept in members so they can be reached after
    // the menu is built.
    TrayRestoreItem = AddItem(tray, "&Restore form", [this] { RestoreFromTray(); });
    TrayHideItem = AddItem(tray, "&Hide form", [this] { HideToTray(); });
    tray->addSeparator();
    AddItem(tray, "&Edit bars and options", [this] { ShowOptionsDialog(); });
    AddItem(tray, "&Quick add new item", [this] { QuickAdd(); });
    tray->addSeparator();
    AddItem(tray, "&Check for updates", [this] { StartUpdateCheck("-show"); });
    tray->addSeparator();
    AddItem(tray, "E&xit", [this] { RequestExit(); });
}

// Returns true only when the menu bar's visibility actually changed and the bars were rebuilt.
// ApplyOptions uses that to skip a second rebuild. For example, floating with the menu hidden
// shows it and returns true, and the same call again returns false. Without a menu bar it returns
// false.
bool TMainForm::UpdateMenuForPlacement(int placement)
{
    // The menu bar stays the window's; docked, it is only hidden, which the window's
    // height then leaves out.
    const bool wanted = placement == bpFloat;
    // isVisibleTo(this) reflects the bar's own state even before the window is shown, where
    // isVisible would be false.
    if (!mainMenu_ || mainMenu_->isVisibleTo(this) == wanted)
        return false;
    mainMenu_->setVisible(wanted);
    RebuildBars();
    return true;
}

void TMainForm::UpdateCaption()
{
    setWindowTitle(QString::fromLatin1(kProgramName));
}

void TMainForm::ShowOptionsDialog()
{
    if (!OptionsForm || OptionsForm->isVisible())
        return;
    // The current settings are written out before the dialog opens.
    SaveSettings();
    OptionsForm->ReloadThemes();
    OptionsForm->RefreshItemList();
    OptionsForm->show();
    OptionsForm->raise();
    OptionsForm->activateWindow();
}

void TMainForm::QuickAdd()
{
    if (!OptionsForm)
        return;
    OptionsForm->AddItem(nullptr, "manual");
    // The bars are rebuilt so the added item appears at once.
    RebuildBars();
}

void TMainForm::RequestExit()
{
    // ExitRequested is set before close so that FormCloseQuery exits instead of hiding to the
    // tray.
    ExitRequested = true;
    close();
}

void TMainForm::StartUpdateCheck(const std::string& switches)
{
    // Does nothing without an update-check service. ProgramName stays empty until SetupFolders
    // runs, hence the fallback to kProgramName.
    if (services_.updateCheck)
        services_.updateCheck(ProgramName.empty() ? std::string(kProgramName) : ProgramName, this, ProgramFolder,
                              std::string(), switches, "a", false);
}

void TMainForm::OpenHelpFile()
{
    services_.openUrl(QUrl::fromLocalFile(QString::fromStdString(ProgramFolder + kProgramName + ".html")));
}

void TMainForm::OpenWebPage(const std::string& address)
{
    services_.openUrl(QUrl(QString::fromStdString(address)));
}

void TMainForm::WriteTimeWordsTest()
{
    const std::string path = DataFolder + "WordTest.txt";
    // Four passes, for parts 4 down to 1, each counting seconds from 172800 down to 0 in steps of
    // 10. That is 17281 lines per pass, 69124 in all, each ended with CRLF.
    const bool written = ZtReplaceFileWith(path, [](ZtWriteSink& file) {
        for (int parts = 4; parts >= 1; --parts)
            for (int seconds = 172800; seconds >= 0; seconds -= 10) {
                file.Write(ZtSecondsToTimeWords(seconds, parts, 0, true, 0, true).toUtf8().toStdString());
                file.Write("\r\n");
            }
        return true;
    });
    // Told only once the file is whole on disk; when it could not be written, the old one
    // stays and nothing is said.
    if (written)
        ShowMessage(QStringLiteral("Wrote ") + ZtToDisplayText(path));
}

void TMainForm::ClearOperationsLog()
{
    OperationsLog.ClearLog();
}

void TMainForm::OnPanelMouseDown(Qt::MouseButton button)
{
    // A left press drags the whole window; a right press is left to the bar area's menu.
    if (button != Qt::LeftButton)
        return;
    // When the docking layer starts the move itself, the window manager is not asked. Otherwise
    // the window manager drags the window, provided a native window exists.
    if (docking_->BeginMove(QCursor::pos()))
        return;
    if (QWindow* window = windowHandle())
        window->startSystemMove();
}

// The menu is updated first, since its visibility changes what the bars and the autofit measure.
// The autofit goes through TimerAutosize, so the autosize options still apply to it. Keep-on-top
// is forced last so that a lowering is reapplied too.
void TMainForm::DockedEvent(int placement)
{
    if (!MayUpdate())
        return;
    UpdateMenuForPlacement(placement);
    UpdateBars();
    docking_->UpdateTaskIcon();
    RequestAutofit(false);
    UpdateKeepOnTop(true);
}
