/*
 * Runs the built-in update check and presents its outcome through a swappable presenter.
 * ZtUpdatePresenterInUse returns the override set by ZtSetUpdatePresenter, or else a static real
 * presenter that uses message boxes, the result dialog, ZtLaunch and a log hook.
 * ZT_BuiltinUpdateCheck reads switch words, reads the update-info file and, when a version-file
 * address exists, asks ZT_CheckRemoteVersion for an outcome. From that it either returns quietly,
 * shows an up-to-date message, logs a skip, or builds a headline and body for
 * ZT_ShowUpdateResultDialog. The updater page and the log hook are function-local statics shared
 * by all calls.
 */
#include "UpdateResultDialog.h"
#include "Ztutils.h"
#include "Ztutils_commandparse.h"
#include "Ztutils_hmu.h"
#include "Ztutils_hmuwebcheck.h"

#include <QMessageBox>
#include <QtDebug>

#ifndef KESTRUNE_UPDATER_WEB_PAGE
#define KESTRUNE_UPDATER_WEB_PAGE ""
#endif

namespace {

std::string& UpdaterPage()
{
    // The page starts from the build setting, which is "" when the macro is undefined, and lives
    // until ZT_SetUpdaterWebPage replaces it.
    static std::string page = KESTRUNE_UPDATER_WEB_PAGE;
    return page;
}

std::function<void(const std::string&)>& LogHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

class RealPresenter : public ZtUpdatePresenter {
public:
    void ShowMessage(QWidget* owner, const std::string& caption, const std::string& text) override
    {
        // UpdateDisplayText turns the "\r\n\r\n" breaks of the up-to-date text into line feeds.
        // Plain-text format keeps any markup-like bytes literal.
        QMessageBox box(QMessageBox::Information, ZtToDisplayText(caption), UpdateDisplayText(text), QMessageBox::Ok,
                        owner);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    int ShowResultDialog(const ZtUpdateResultTexts& texts) override { return UpdateResultDialog::Run(texts); }
    void OpenAddress(const std::string& address) override
    {
        ZtLaunchRequest request;
        request.url =
            QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::TolerantMode);
        ZtLaunch(request);
    }
    void Log(const std::string& line) override
    {
        // An empty std::function is false, so without a hook the line goes to qInfo. The "%s"
        // format keeps any % in the line literal.
        if (LogHook())
            LogHook()(line);
        else
            qInfo("%s", line.c_str());
    }
};

ZtUpdatePresenter*& PresenterOverride()
{
    static ZtUpdatePresenter* presenter = nullptr;
    return presenter;
}

bool Has(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

}  // namespace

ZtUpdatePresenter& ZtUpdatePresenterInUse()
{
    static RealPresenter real;
    // The override is read on every call, so a presenter swapped mid-check takes effect at the
    // next call.
    return PresenterOverride() ? *PresenterOverride() : real;
}

void ZtSetUpdatePresenter(ZtUpdatePresenter* presenter)
{
    PresenterOverride() = presenter;
}

void ZtSetUpdateLogHook(std::function<void(const std::string& line)> hook)
{
    LogHook() = std::move(hook);
}

std::string ZT_UpdaterWebPage()
{
    return UpdaterPage();
}

void ZT_SetUpdaterWebPage(const std::string& address)
{
    UpdaterPage() = address;
}

std::string ZT_ConvertLineEndsForDisplay(const std::string& text)
{
    std::string out;
    // The reserve guesses one line feed per 16 bytes. For example, "a\nb" gives "a\r\nb" and
    // "a\r\nb" gives "a\r\r\nb". UpdateDisplayText later folds the CRs before each LF into one
    // break.
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

void ZT_BuiltinUpdateCheck(const std::string& programName, QWidget* owner, const std::string& programFolder,
                           const std::string& title, const std::string& switchText)
{
    ZtUpdatePresenter& presenter = ZtUpdatePresenterInUse();
    // The switches are plain substring tests on the whole text, so a word counts wherever it
    // appears, even inside a longer one.
    const bool webCheck = !Has(switchText, "-nohelperweb");
    const bool offerUpdater = !Has(switchText, "-dontofferhmupdaterpage");
    const bool silentErrors = Has(switchText, "-silenterror");
    const bool quietWhenCurrent = Has(switchText, "-shownew") || Has(switchText, "-nothingexit");

    std::string webPage, version, address;
    ZT_ReadUpdateInfo(programFolder, webPage, version, address);

    std::string caption = title;
    std::string message, section;
    // Without a web check the outcome stays SameVersion. The code then goes on to the dialog
    // branch, not the up-to-date message.
    int outcome = kUpdateCheckSameVersion;
    if (webCheck && !address.empty()) {
        std::string published;
        outcome = ZT_CheckRemoteVersion(programName, address, version, webPage, message, published, section);
        if (outcome == kUpdateCheckSameVersion) {
            // A caption of "" or "." asks for no up-to-date message, and the switches -shownew and
            // -nothingexit do the same.
            if (quietWhenCurrent || caption.empty() || caption == ".")
                return;
            const std::string name = programName.empty() ? std::string("The program") : programName;
            presenter.ShowMessage(owner, caption,
                                  name + " is up to date (v" + version + ").\r\n\r\n Update check complete.");
            return;
        }
        if ((outcome == kUpdateCheckFailed || outcome == kUpdateCheckInstalledNewer) && silentErrors)
            return;
        // Any other outcome needs a dialog, so a missing caption falls back to "Update Check for:
        // <programName>".
        if (caption.empty() || caption == ".")
            caption = ZT_UpdateCheckTitle(programName, "a");
    } else if (address.empty() && quietWhenCurrent) {
        // A quiet start-up check with nothing to check says so only in the log: a dialog
        // at every start of a build that names no version file would be a nag.
        presenter.Log("Update check skipped: no update-info file with a version-file address in " + programFolder);
        return;
    }
    if (caption.empty())
        return;

    const std::string prefix = message.empty() ? std::string() : message + "\r\n\r\n";
    const std::string body = section.empty()
                                 ? "Please visit the " + programName +
                                       " program web page for more information and to learn about the latest features."
                                 : ZT_ConvertLineEndsForDisplay(section);
    std::string headline;
    // The headline choice is ordered: the updater offer wins whenever a web page exists. The
    // published-version wording shows only when the offer is switched off.
    if (!webPage.empty() && offerUpdater)
        headline =
            "You may want to install the full HmUpdater application to support more powerful update checking "
            "(see link below).";
    else if (webPage.empty())
        headline = "Could not determine web page to check.";
    else if (outcome == kUpdateCheckNewerPublished)
        headline = "You can now visit the web page and download the latest update.";
    else
        headline = "You can visit the web page and check for updates manually.";
    // With -dontofferhmupdaterpage the page is empty, which hides the updater button.
    const std::string updaterPage = offerUpdater ? ZT_UpdaterWebPage() : std::string();
    ZT_ShowUpdateResultDialog(webPage, updaterPage, caption, prefix + headline, body);
}

int ZT_ShowUpdateResultDialog(const std::string& webPage, const std::string& updaterPage, const std::string& title,
                              const std::string& headline, const std::string& body)
{
    // The braces fill ZtUpdateResultTexts in field order: webPage, updaterPage, title, headline,
    // body.
    return ZtUpdatePresenterInUse().ShowResultDialog({webPage, updaterPage, title, headline, body});
}
