#pragma once
// The main window: the small always-present window that holds the bars. It runs the
// start-up and the end of a run, owns every timer, the menus, the docking component,
// the tray icon, the alert box, the wave player and the settings file, and answers the
// window messages of the exit protocol. The options dialog reaches it through
// TOptionsFormMainLink.
//
// Seams for tests: the program folder, the launcher (web pages and the help file), the
// update-check hand-off, the full-screen query, the docking component, and the message
// sink of platform/desktop/MessageSink.h. Every timer's tick is a plain method.

#include "AdvAlertWindow.h"
#include "CoolTrayIcon.h"
#include "DataFolderClaim.h"
#include "MainFormDocking.h"
#include "OptionsFormMainLink.h"
#include "Ztutils_log_memo.h"
#include "acWavPlayer.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HNodeT;
class QAction;
class QMenu;
class QMenuBar;
class QTimer;
class TFlowPanel;
class TOptionsForm;
class TSessionSignals;
class ZtX11ClientMessageFilter;
class TSettingsFile;
struct TMainFormSettings;

// The window messages the main window answers (the numbers other programs send).
enum TMainFormMessage : std::uint32_t {
    WM_CLOSE = 16,
    WM_QUERYENDSESSION = 17,
    WM_ENDSESSION = 22,
    WM_USER = 1024,
};
// wParam and lParam of an exit request that skips hiding to the tray.
constexpr std::uint32_t kExitRequestWParam = 98;
constexpr std::uint32_t kExitRequestLParam = 99;
// wParam and lParam of a request to bring the window forward (out of the tray when hidden
// there), as a second start on the same data folder sends it.
constexpr std::uint32_t kShowRequestWParam = 98;
constexpr std::uint32_t kShowRequestLParam = 100;

// Whether the main window should be kept above other windows: the keep-on-top option is
// on, and either "even when docked" is on, or the window in front is not full screen and
// the window floats or slides out of the way when docked (dock mode 0).
bool wantTopmost(bool keepOnTop, bool evenDocked, bool fgFullScreen, int placement, int dockMode);

// The update interval option in milliseconds, held to 10 ... 3,600,000; values that do
// not fit a signed 32-bit number count as too large.
int ZtClampUpdateInterval(std::uint32_t optionValue);

class TMainForm : public QMainWindow, public TOptionsFormMainLink {
    Q_OBJECT

public:
    static constexpr const char* kProgramName = "Kestrune";
    static constexpr const char* kVersion = "2.07.00";
    static constexpr const char* kMakerFolder = "Hollowmere/";
    static constexpr const char* kProgramPageUrl = "https://www.hollowmere.org/kestrune/";
    static constexpr const char* kForumPageUrl = "https://www.hollowmere.org/forum/kestrune/";
    // The operations log in the data folder.
    static constexpr const char* kOperationsLogName = "OperationsLog.txt";
    // The root-window property that names the main window, and the client-message type
    // other programs send it.
    static constexpr const char* kWindowProperty = "KESTRUNE_MAIN_WINDOW";
    static constexpr const char* kMessageType = "KESTRUNE_WM_MESSAGE";

    // Replaceable services; the defaults are the real ones.
    struct Services {
        // The folder of the executable, ending with "/"; empty: the running executable's.
        std::string programFolder;
        // Opens a web address or a document with the desktop's handler.
        std::function<bool(const QUrl&)> openUrl;
        // The update check: program name, owner, program folder, updater hint, switches,
        // title, force the built-in check. Nothing happens while it is empty.
        std::function<void(const std::string&, QWidget*, const std::string&, const std::string&, const std::string&,
                           const std::string&, bool)>
            updateCheck;
        // Whether the window in front fills its screen.
        std::function<bool()> foregroundFullScreen;
        // The docking component; when empty, the one makeDocking builds for the window, or
        // the floating-only one when that is empty too.
        std::unique_ptr<TMainFormDocking> docking;
        std::function<std::unique_ptr<TMainFormDocking>(TMainForm&)> makeDocking;
        // The notification-area icon; the real one when empty.
        std::unique_ptr<TTrayIcon> trayIcon;
        // Where sounds go; the system's output when empty.
        std::unique_ptr<TSoundOutput> soundOutput;
        // The data folder, chosen and claimed by the entry point before any window existed;
        // when empty, the start-up chooses and claims it.
        std::optional<TDataFolderClaim> dataFolder;
    };

    explicit TMainForm(QWidget* parent = nullptr);
    TMainForm(Services services, QWidget* parent);
    ~TMainForm() override;

    // ---- the other two windows (set by the entry point once they exist) ----
    void SetOptionsForm(TOptionsForm* options);
    void SetItemForm(QWidget* itemForm) { ItemForm = itemForm; }
    QPointer<TOptionsForm> OptionsForm;
    QPointer<QWidget> ItemForm;

    // ---- identity, folders, state ----
    std::string ProgramFolder;
    std::string DataFolder;
    std::string SettingsFolder_;
    std::string ThemesFolder;
    std::string SoundsFolder_;
    std::string ProgramName;
    bool IsPortable = false;
    bool ExitRequested = false;
    bool SessionEnding = false;
    bool StartupDone = false;
    bool Ready = false;
    bool LoadingSettings = false;
    bool Autosizing = false;
    int NonClientHeight = 0;
    double ZenoCutoffDays_ = 0.0;
    TZTtlog_Memo OperationsLog;

    int FloatLeft = 0, FloatTop = 0, FloatWidth = 0, FloatHeight = 0;
    int SavedPlacement = bpFloat;
    std::string LastSoundPath;

    // ---- start-up and shutdown ----
    void InitializeForm();
    // False when another copy holds the data folder: then nothing was written and the
    // window is not to be used.
    bool StartUp();
    bool SetupFolders();
    void OpenOperationsLog();
    void UseDefaultSettingsFile() override;
    void SetSettingsFileName(const std::string& path) override;
    const std::string& SettingsFileName() const { return settingsFileName_; }
    TSettingsFile& SettingsFile() { return *settingsFile_; }
    void PrepareForExit();
    // Whether the entry point shows the window when the event loop starts.
    bool ShowAtStart() const { return showAtStart_; }

    // ---- timers and updating ----
    bool MayUpdate() const;
    void UpdateBars();
    void RebuildBars();
    void ScheduleCrashSave() override;
    void TimerUpdateBarsTimer();
    void TimerFirstDisplayTimer();
    void TimerSaveNodeChangesInCaseOfCrashTimer();
    void TimerKludgeAlertTimer();
    void TimerMinimizeTimer();
    void TimerAutosizeTimer();
    QTimer* TimerUpdateBars = nullptr;
    QTimer* TimerFirstDisplay = nullptr;
    QTimer* TimerSaveNodeChangesInCaseOfCrash = nullptr;
    QTimer* TimerKludgeAlert = nullptr;
    QTimer* TimerMinimize = nullptr;
    QTimer* TimerAutosize = nullptr;

    // ---- keep on top ----
    void UpdateKeepOnTop(bool force);
    // Whether the window is kept above others right now.
    bool IsTopmost() const { return topmost_; }

    // ---- fitting the height ----
    void AutofitToBars(bool force);
    void RequestAutofit(bool now);
    int GetNonClientHeight() const;
    void SetWindowHeight(int height);
    void RememberFloatRect();
    TMainFormSettings CurrentSettingsValues();
    void HandleResize();

    // ---- menus and commands ----
    bool UpdateMenuForPlacement(int placement);
    void UpdateCaption();
    void ShowOptionsDialog();
    void QuickAdd();
    void RequestExit();
    void StartUpdateCheck(const std::string& switches);
    void OpenHelpFile() override;
    void OpenWebPage(const std::string& address);
    void WriteTimeWordsTest();
    void ClearOperationsLog() override;
    void SaveSettingsCopy();
    void LoadSettingsFrom();
    void OnPanelMouseDown(Qt::MouseButton button);
    void DockedEvent(int placement);

    TFlowPanel* PanelProgressBars = nullptr;
    QMenu* MenuFile = nullptr;
    QMenu* MenuEdit = nullptr;
    QMenu* MenuHelp = nullptr;
    QMenu* PopupMenuRightClickMain = nullptr;
    QMenu* PopupMenuTray = nullptr;
    QAction* TrayRestoreItem = nullptr;
    QAction* TrayHideItem = nullptr;

    // ---- alerts, sounds, tray ----
    void ShowAlert(const QString& html, HNodeT* item) override;
    // The same with a plain tag in place of an item (the test alert): no item answers it.
    void ShowAlertTagged(const QString& html, std::uint64_t tag);
    void RemoveAlertsForItem(std::uint64_t tag, bool keepLast);
    // A link of an alert was clicked: the tag is the item's id, looked up now.
    void HandleAlertAnchor(std::uint64_t tag, const QString& anchor);
    void TestAlert();
    void PlaySound(const std::string& soundName) override;
    void HideToTray();
    void RestoreFromTray();
    // Brings the window forward: out of the tray when hidden there, as the tray restores it,
    // else raised and activated where it is.
    void BringForward();
    void ToggleTray();
    void UpdateTrayMenu();
    bool IsHiddenToTray() const;
    void ShowTrayBalloon(const QString& title, const QString& text, int iconKind, int timeoutSeconds);
    void TrimWorkingSet();
    TAdvAlertWindow* AdvAlertWindow = nullptr;
    TacWavPlayer* acWavPlayer = nullptr;
    TTrayIcon* CoolTrayIcon = nullptr;

    // ---- messages and the exit protocol ----
    // One window message; the answer the message's sender would get.
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
    // A message from outside: through the docking component (which sees it first) to
    // HandleMessage.
    std::intptr_t Dispatch(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
    // The close query: false turns the close into nothing (or a hide to the tray).
    bool FormCloseQuery();
    // The session ends (a signal or the session manager): both flags set, settings and
    // items saved without any dialog, the event loop ends with status 0.
    void EndSession();
    // Publishes the window id on the root window and takes client messages (X11 only).
    void ListenForMessages();

    // ---- settings ----
    bool SaveSettings() override;
    // SaveSettings for the exit, after which nothing saves the items again: an item file
    // that could not be written is said (as a failed settings save is), and both are logged.
    void SaveSettingsAtExit();
    bool LoadSettings() override;
    void ApplyOptions(int placement) override;

    // ---- TOptionsFormMainLink ----
    int Placement() const override;
    bool IsReady() const override { return Ready; }
    bool BarsHiddenBySliding() const override;
    void RequestAutofit() override { RequestAutofit(false); }
    double ZenoCutoffDays() const override { return ZenoCutoffDays_; }
    void ItemChangedBySpanEnd() override;
    std::string SettingsFolder() const override { return SettingsFolder_; }
    std::string SoundsFolder() const override { return SoundsFolder_; }

    TMainFormDocking& Docking() { return *docking_; }
    const TMainFormDocking& Docking() const { return *docking_; }
    Services& ServicesForTest() { return services_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateLayout();
    void CreateTimers();
    void CreateMenus();
    void CreateAlertsAndTray();
    void SetTopmost(bool onTop);
    // Puts the window-manager states the window keeps (above, off the task bar) back on it.
    void ReassertWindowStates();
    // Deletes every message of the alert box.
    void ClearAlerts();
    // Shows a message; while the session ends nobody is there to close a box, so it goes
    // to the standard error output instead.
    void ShowMessage(const QString& text);
    // Ends a start on a data folder that cannot be held: the text said on the standard
    // error output, in the folder's log and in a message box.
    void RefuseUnguardedStart(const std::string& text);
    // Writes the settings file and then, whether or not that was written, the item file;
    // says what failed (a failed item save alone only at exit, and logs it then).
    bool SaveSettingsAndItems(bool atExit);

    Services services_;
    std::unique_ptr<TMainFormDocking> docking_;
    std::unique_ptr<TSettingsFile> settingsFile_;
    std::unique_ptr<TAdvAlertWindow> alertWindow_;
    std::unique_ptr<TacWavPlayer> wavPlayer_;
    std::unique_ptr<TTrayIcon> trayIcon_;
    std::unique_ptr<ZtX11ClientMessageFilter> messageFilter_;
    std::uint32_t publishedWindow_ = 0;
    // Held from the start-up until the log's end line is written.
    TZtFolderLock dataFolderLock_;
    // The root-window property that names this window for the data folder it holds.
    std::string dataFolderProperty_;
    // What the start-up removed of killed saves, logged once the log is open.
    std::vector<std::string> removedTemporaries_;
    std::string settingsFileName_;
    QMenuBar* mainMenu_ = nullptr;
    bool showAtStart_ = true;
    bool shownOnce_ = false;
    bool topmost_ = false;
    bool quiet_ = false;
    std::uint64_t testAlertCounter_ = 0;
    bool taskbarEntryGiven_ = false;
    // A fit asked for while the window was minimised (forced or not), run when it is restored.
    std::optional<bool> autofitWhenRestored_;
};
