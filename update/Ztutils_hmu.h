#pragma once
// The update check's entry point and the files it shares with the maker's update
// utility (HmUpdater): when the utility is installed the whole check is handed to it,
// otherwise the program runs its own check and shows the outcome. Also the update-info
// file beside the executable (*.hmupdate) and the redirect file that tells the utility
// where the program lives. GUI thread only; nothing here keeps state between calls
// except the updater page setting and the presenter.

#include <functional>
#include <string>

class QWidget;

// ---- hand-off ----------------------------------------------------------------------------
// Starts the update utility with the switches (split at blanks), "-check", "-closexits"
// and "-scandir=<program folder>", working in the program folder, never through a shell,
// and returns true. Without the utility, when forceBuiltin is set, or when it cannot be
// started, runs ZT_BuiltinUpdateCheck and returns false. programFolder "", "." and ".."
// mean the executable's folder and its parent. The title "a" stands for
// "Update Check for: <programName>".
bool ZT_LaunchUpdateCheck(const std::string& programName, QWidget* owner, const std::string& programFolder,
                          const std::string& updaterHint, const std::string& switches, const std::string& title,
                          bool forceBuiltin);
// The utility's path: "HmUppdater", else "hmupdater" (ZT_FindUpdaterExecutableNamed).
std::string ZT_FindUpdaterExecutable(const std::string& programFolder, const std::string& updaterHint);
// The first of: the hint, hint/name, the utility's configured install location + name,
// programFolder/name that is an absolute path to a regular executable file; else "".
std::string ZT_FindUpdaterExecutableNamed(const std::string& programFolder, const std::string& updaterHint,
                                          const std::string& name);

// The folder switch text as the utility and the built-in check receive it:
// switches, a blank when they are not empty, -check -closexits "-scandir=<folder>".
std::string ZT_UpdaterParameterText(const std::string& switches, const std::string& normalisedFolder);
// "" and "." give the executable's folder (with its trailing "/"), ".." its parent; any
// other text loses one trailing separator.
std::string ZT_NormaliseUpdateFolder(const std::string& programFolder);
// "a" gives "Update Check" (+ " for: " + programName when there is one); others stay.
std::string ZT_UpdateCheckTitle(const std::string& programName, const std::string& title);

// ---- the update-info file ------------------------------------------------------------
// Reads the folder's update-info file; false (outputs untouched) without one.
bool ZT_ReadUpdateInfo(const std::string& folder, std::string& webPage, std::string& version,
                       std::string& versionFileAddress);
// The first regular file matching *.hmupdate (any letter case) in name order, or "".
std::string ZT_FindUpdateInfoFile(const std::string& folder);
// <WebPage>, <VersionFileRemote> and <Version>, the last line giving each winning. True
// when some line gave a WebPage (an empty one counts).
bool ZT_ReadUpdateInfoFile(const std::string& file, std::string& webPage, std::string& version,
                           std::string& versionFileAddress);

// ---- the redirect file -------------------------------------------------------------------
// Writes contents (less one trailing separator) byte for byte, replacing the old file
// whole, to $XDG_DATA_HOME/Hollowmere/HmUpdater/RedirectFiles/<name>.hmupdateredirect.
// False when the folder cannot be made or the file cannot be written.
bool ZT_WriteUpdaterRedirectFile(const std::string& name, const std::string& contents);

// ---- the built-in check -------------------------------------------------------------------
// Reads the update-info file, checks the published version and shows the outcome as the
// switches allow ("-nohelperweb", "-dontofferhmupdaterpage", "-silenterror", "-shownew",
// "-nothingexit", found anywhere in the text).
void ZT_BuiltinUpdateCheck(const std::string& programName, QWidget* owner, const std::string& programFolder,
                           const std::string& title, const std::string& switchText);
// Shows the result dialog and returns when it is closed (1 Enter, 8 Done). The main
// window stays usable meanwhile; each dialog keeps its own texts.
int ZT_ShowUpdateResultDialog(const std::string& webPage, const std::string& updaterPage, const std::string& title,
                              const std::string& headline, const std::string& body);
// Every line feed preceded by a carriage return (a CR LF pair gains a second CR).
std::string ZT_ConvertLineEndsForDisplay(const std::string& text);

// The update utility's web page offered by the result dialog; empty hides its button.
// The build's KESTRUNE_UPDATER_WEB_PAGE setting is the default.
std::string ZT_UpdaterWebPage();
void ZT_SetUpdaterWebPage(const std::string& address);

// ---- presenting ------------------------------------------------------------------------------
// The five texts of one result dialog (bytes as built; shown as plain text).
struct ZtUpdateResultTexts {
    std::string webPage;
    std::string updaterPage;
    std::string title;
    std::string headline;
    std::string body;
};

// What the check shows and opens. Tests replace it to read the exact texts.
class ZtUpdatePresenter {
public:
    virtual ~ZtUpdatePresenter() = default;
    // An information box with an OK button, owned by owner; returns when closed.
    virtual void ShowMessage(QWidget* owner, const std::string& caption, const std::string& text) = 0;
    // The result dialog; returns its end value.
    virtual int ShowResultDialog(const ZtUpdateResultTexts& texts) = 0;
    // Opens a web address (already known to be http or https) with the desktop.
    virtual void OpenAddress(const std::string& address) = 0;
    // One line for the operations log.
    virtual void Log(const std::string& line) = 0;
};
ZtUpdatePresenter& ZtUpdatePresenterInUse();
// Replaces the presenter; nullptr restores the real one. Not owned.
void ZtSetUpdatePresenter(ZtUpdatePresenter* presenter);
// Where the real presenter's log lines go (the main window's log); unset: qInfo.
void ZtSetUpdateLogHook(std::function<void(const std::string& line)> hook);
