// The main window's construction, the once-only start-up routine (folders, sample files,
// the operations log, the settings, the bars) and the end of a run.

#include "MainFormUnit.h"

#include "MessageSink.h"
#include "OptionsFormUnit.h"
#include "SettingsFile.h"
#include "TFlowPanel.h"
#include "TOptionControls.h"
#include "Ztutils.h"
#include "Ztutils_commandparse.h"
#include "Ztutils_hmu.h"
#include "Ztutils_tempnames.h"
#include "Ztutils_win.h"
#include "Ztutils_win_gui.h"
#include "Ztutils_win_mini.h"
#include "Ztutils_x11_general.h"

#include <QDesktopServices>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <string_view>

namespace {

// The files this program writes in its data folder: the settings file, the item file with
// its backup and the copy kept of one that could not be read, the operations log with the
// scratch copy of its cut-back, and the time-words test.
bool WrittenInDataFolder(std::string_view name)
{
    const std::string program = TMainForm::kProgramName;
    const std::string log = TMainForm::kOperationsLogName;
    for (const std::string& own : {program + ".ini", program + ".itemxml", program + ".itemxml.bak",
                                   program + ".itemxml.unreadable", log, log + ".tmpbak", std::string("WordTest.txt")})
        if (name == own)
            return true;
    return false;
}

// In its Settings folder: the copies of the settings saved there under names the user
// chose, each with its item file (and that one's backup and kept copy).
bool WrittenInSettingsFolder(std::string_view name)
{
    for (const std::string_view ending : {".ini", ".itemxml", ".itemxml.bak", ".itemxml.unreadable"})
        if (name.size() > ending.size() && name.ends_with(ending))
            return true;
    return false;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : TMainForm(Services{}, parent) {}

TMainForm::TMainForm(Services services, QWidget* parent) : QMainWindow(parent), services_(std::move(services))
{
    if (services_.docking)
        docking_ = std::move(services_.docking);
    else if (services_.makeDocking)
        docking_ = services_.makeDocking(*this);
    if (!docking_)
        docking_ = std::make_unique<TMainFormFloatingDock>();
    if (!services_.openUrl)
        services_.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!services_.foregroundFullScreen)
        services_.foregroundFullScreen = [] { return ZT_IsWindowFullScreen(nullptr); };
    settingsFile_ = std::make_unique<TSettingsFile>();
    CreateLayout();
    CreateTimers();
    CreateMenus();
    CreateAlertsAndTray();
    InitializeForm();
}

TMainForm::~TMainForm()
{
    if (publishedWindow_) {
        ZtX11RemoveRootWindowPropertyIf(kWindowProperty, publishedWindow_);
        ZtX11RemoveRootWindowPropertyIf(dataFolderProperty_.c_str(), publishedWindow_);
    }
    messageFilter_.reset();
    // The log's end line goes out with it; the rest of the window follows.
    OperationsLog.Shutdown();
    // The last write into the data folder is done: another copy may take it now.
    dataFolderLock_.Release();
}

void TMainForm::CreateLayout()
{
    setObjectName(QStringLiteral("MainForm"));
    // Tahoma 8 pt is 11 pixels; without Tahoma the desktop's sans-serif at that size.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setStyleHint(QFont::SansSerif);
    tahoma.setPixelSize(11);
    setFont(tahoma);
    // A caption with a system menu, minimise and close: the bars fit their own height, and a
    // maximised window would only stretch them.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(320, 120);

    PanelProgressBars = new TFlowPanel(this);
    PanelProgressBars->setObjectName(QStringLiteral("PanelProgressBars"));
    // No bevel: the bar widths are worked out from the area's whole width less the inner
    // margins, so a border inside it would take the pixel that keeps a full row of bars
    // from wrapping.
    PanelProgressBars->SetBevelOuter(TPanel::bvNone);
    PanelProgressBars->setContextMenuPolicy(Qt::CustomContextMenu);
    PanelProgressBars->OnMouseDown = [this](TControl*, Qt::MouseButton button, Qt::MouseButtons, int, int) {
        OnPanelMouseDown(button);
    };
    setCentralWidget(PanelProgressBars);
}

void TMainForm::SetOptionsForm(TOptionsForm* options)
{
    OptionsForm = options;
    if (!options)
        return;
    options->MainLink = this;
    options->PanelMouseDown = [this](TControl*, Qt::MouseButton button, Qt::MouseButtons, int, int) {
        OnPanelMouseDown(button);
    };
}

void TMainForm::InitializeForm()
{
    IsPortable = ExitRequested = SessionEnding = StartupDone = Ready = LoadingSettings = Autosizing = false;
    ZenoCutoffDays_ = 0.0;
    // The frame is the window manager's: what the window adds around its bars is the menu.
    NonClientHeight = mainMenu_ ? mainMenu_->sizeHint().height() : 0;
    docking_->FormIsReadyAndInitialized(geometry());
}

bool TMainForm::StartUp()
{
    if (StartupDone)
        return true;
    if (!SetupFolders())
        return false;
    OpenOperationsLog();
    StartupDone = true;
    UpdateCaption();
    if (OptionsForm) {
        OptionsForm->ThemesFolder = ThemesFolder;
        OptionsForm->ReloadThemes();
    }
    LoadSettings();
    if (OptionsForm && OptionsForm->CheckBoxCheckUpdatesStart->isChecked())
        StartUpdateCheck("-shownew -nothingexit -dontofferhmupdaterpage -silenterror");
    if (OptionsForm &&
        (OptionsForm->CheckBoxStartMinimized->isChecked() || OptionsForm->CheckBoxWasMinimized->isChecked())) {
        showAtStart_ = false;
        HideToTray();
    }
    TimerUpdateBars->start();
    Ready = true;
    RebuildBars();
    if (OptionsForm)
        OptionsForm->RelayoutBars();
    // The tray menu says what can be done with the window from the start, shown or not.
    UpdateTrayMenu();
    ListenForMessages();
    return true;
}

bool TMainForm::SetupFolders()
{
    ProgramName = kProgramName;
    TDataFolderClaim claim = services_.dataFolder ? std::move(*services_.dataFolder)
                                                  : ZtClaimDataFolder(services_.programFolder, ProgramName,
                                                                      std::string(kMakerFolder) + ProgramName);
    services_.dataFolder.reset();
    ProgramFolder = claim.programFolder;
    DataFolder = claim.dataFolder;
    IsPortable = claim.portable;
    // Another copy writes this folder: nothing here may touch it.
    if (claim.HeldElsewhere())
        return false;
    // A folder that cannot be held may have another writer nobody sees: said, and the run
    // ends before anything but that is written.
    if (claim.Unguarded()) {
        RefuseUnguardedStart(ZtUnguardedFolderMessage(claim));
        return false;
    }
    dataFolderLock_ = std::move(claim.lock);
    dataFolderProperty_ = claim.windowProperty;
    // What a save killed mid-write left on a file system without unnamed files, of this
    // program's own files only (beside a link's target too); only the folder's holder may
    // take it away, since no one else writes here while it runs.
    if (dataFolderLock_.IsHeld()) {
        removedTemporaries_ = ZtRemoveLeftTemporaries(DataFolder, std::string(), WrittenInDataFolder);
        const std::vector<std::string> settings =
            ZtRemoveLeftTemporaries(DataFolder, "Settings", WrittenInSettingsFolder);
        removedTemporaries_.insert(removedTemporaries_.end(), settings.begin(), settings.end());
    }
    for (const char* ext : {".ini", ".itemxml"})
        ZT_EnsureFileInConfigDirectory(ProgramFolder, ProgramName + ext, DataFolder, true);
    for (const char* ext : {".ini", ".itemxml"}) {
        const std::string target = DataFolder + ProgramName + ext;
        const std::string sample = ProgramFolder + ProgramName + "_sample" + ext;
        if (!ZT_FileExists(target) && ZT_FileExists(sample))
            Ztb_CopyFile(QString::fromStdString(sample), QString::fromStdString(target), false);
    }
    ZT_EnsureSubfolderInConfigDirectory("Settings", DataFolder, std::string());
    SettingsFolder_ = DataFolder + "Settings";
    ThemesFolder = ProgramFolder + "Themes";
    SoundsFolder_ = ProgramFolder + "Sounds";
    UseDefaultSettingsFile();
    // Tells the update utility where this copy is installed; a portable copy leaves no
    // trace outside its folder. A failure changes nothing here.
    if (!IsPortable)
        ZT_WriteUpdaterRedirectFile(ProgramName, ProgramFolder);
    return true;
}

void TMainForm::OpenOperationsLog()
{
    if (OptionsForm)
        OperationsLog.RichEditMirror = OptionsForm->RichEditLog;
    OperationsLog.SetMaxFileSize(2000000);
    OperationsLog.SetTruncateMode(3);
    const std::string path = DataFolder + kOperationsLogName;
    if (!OperationsLog.Open(path, true))
        ShowMessage(QStringLiteral("ATTN: ERROR CREATING LOG FILE ") + ZtToDisplayText(path));
    OperationsLog.WriteStartBanner(ProgramName + " v." + kVersion);
    for (const std::string& removed : removedTemporaries_)
        OperationsLog.WriteLine("Removed " + removed + ", a temporary file that a save cut off left behind", true,
                                true);
    removedTemporaries_.clear();
}

void TMainForm::RefuseUnguardedStart(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    // Recorded in the folder's log without cutting it back: another copy may have it open.
    OperationsLog.SetMaxFileSize(0);
    if (OperationsLog.Open(DataFolder + kOperationsLogName, true)) {
        OperationsLog.WriteStartBanner(ProgramName + " v." + kVersion);
        OperationsLog.WriteLine(text, true, true);
    }
    ShowMessage(QString::fromStdString(text));
}

void TMainForm::UseDefaultSettingsFile()
{
    settingsFileName_ = DefaultSettingsFileName(DataFolder);
    settingsFile_->SetFileName(settingsFileName_);
}

void TMainForm::SetSettingsFileName(const std::string& path)
{
    settingsFileName_ = SettingsFileNameFor(path);
    settingsFile_->SetFileName(settingsFileName_);
}

void TMainForm::PrepareForExit()
{
    OperationsLog.EndMirrorUpdate();
    ExitRequested = true;
}

void TMainForm::ShowMessage(const QString& text)
{
    if (quiet_) {
        // The session's own record (its journal or error file) keeps what could not be said.
        std::fprintf(stderr, "Kestrune: %s\n", text.toLocal8Bit().constData());
        return;
    }
    ZtMessageSink().ShowMessage(this, text);
}
