// The built-in update check: what each situation shows, read through the presenter,
// and the result dialog itself (offscreen).

#include "UpdateResultDialog.h"
#include "UpdateTestEnv.h"
#include "Ztutils_hmu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

#include <vector>

namespace {

using kestrune_test::RecordingPresenter;
using kestrune_test::UpdateTestEnv;
using kestrune_test::WriteFile;

// The menu switch set; the start-up set below also asks for no updater offer and for silence on
// errors, and the table rows show the difference.
const char* const kMenu = "-show";
const char* const kStartUp = "-shownew -nothingexit -dontofferhmupdaterpage -silenterror";
const char* const kUpdaterPage = "https://updater.example/";
// The offer text appears in a dialog headline whenever the updater page is offered, and kVisit is
// the body whenever there is no what's-new text.
const std::string kOffer =
    "You may want to install the full HmUpdater application to support more powerful update checking (see link "
    "below).";
const std::string kVisit =
    "Please visit the Kestrune program web page for more information and to learn about the latest features.";

// The installed version is always 2.07 (from Info), and the served files are the same version, one
// step newer and one step older, plus a what's-new list whose newest entry is 2.08.
class BuiltinCheck : public UpdateTestEnv {
protected:
    void SetUp() override
    {
        UpdateTestEnv::SetUp();
        // The updater page is a process-wide setting, so it is saved here and restored in
        // TearDown.
        savedPage_ = ZT_UpdaterWebPage();
        ZT_SetUpdaterWebPage(kUpdaterPage);
        server_.Serve("/same.txt", "<Program_Version>2.07</Program_Version>");
        server_.Serve("/newer.txt", "<Program_Version>2.08</Program_Version>");
        server_.Serve("/older.txt", "<Program_Version>2.06</Program_Version>");
        server_.Serve("/whatsnew.txt", "@2.08 Faster.\n@2.07 First.\n");
    }
    void TearDown() override
    {
        ZT_SetUpdaterWebPage(savedPage_);
        UpdateTestEnv::TearDown();
    }
    // Builds an update-info file; an empty web or path leaves that tag out. For example, Info("",
    // "/newer.txt") gives no WebPage line, a VersionFileRemote line with the server address, and
    // the Version line.
    std::string Info(const std::string& web, const std::string& path) const
    {
        std::string text = web.empty() ? std::string() : "<WebPage>" + web + "</WebPage>\n";
        if (!path.empty())
            text += "<VersionFileRemote>" + Url(path) + "</VersionFileRemote>\n";
        return text + "<Version>2.07</Version>\n";
    }
    std::string savedPage_;
};

TEST_F(BuiltinCheck, WhatEachSituationShows)
{
    const std::string title = "Update Check for: Kestrune";
    const std::string newer = "A new version of Kestrune is available (v2.08).\r\n\r\n";
    const std::string older = "You have a newer version of Kestrune (v2.07) than what's on the web (v2.06).\r\n\r\n";
    const std::string failed =
        "Could not download internet version file for Kestrune at " + Url("/404.txt") + "\r\n\r\n";
    const std::string skipped = "log|Update check skipped: no update-info file with a version-file address in ";
    const std::string w = "http://w/";
    // "none" is a marker the loop checks so that no update-info file is written for that row.
    const std::string noFile = "none";
    const std::string noAddress = Info(w, "");
    const std::string same = Info(w, "/same.txt");
    const std::string newerInfo = Info(w, "/newer.txt");
    const std::string olderInfo = Info(w, "/older.txt");
    const std::string failedInfo = Info(w, "/404.txt");
    const std::string newerNoWeb = Info("", "/newer.txt");
    struct Row {
        const char* name;
        std::string info;
        std::string switches;
        std::string title;
        std::vector<std::string> shown;
    };
    // Each row gives the expected presenter records in order. A title of "a" gets the default
    // caption. "." shows nothing when up to date, gets the default caption when the installed
    // version is older, and is shown as is when no check was possible. An empty title shows
    // nothing for an unchecked program. Start-up switches only log a missing address, stay silent
    // on current, older and failed checks, and drop the updater page from the newer-version
    // dialog; the what's-new body holds only entries above 2.07.
    const Row rows[] = {
        {"no file, menu",
         noFile,
         kMenu,
         "a",
         {"dialog|" + title + "|Could not determine web page to check.|" + kVisit + "||" + kUpdaterPage}},
        {"no file, start-up: only logged", noFile, kStartUp, "a", {skipped + Prog()}},
        {"no address, menu",
         noAddress,
         kMenu,
         "a",
         {"dialog|" + title + "|" + kOffer + "|" + kVisit + "|" + w + "|" + kUpdaterPage}},
        {"no address, start-up: only logged", noAddress, kStartUp, "a", {skipped + Prog()}},
        {"current, menu",
         same,
         kMenu,
         "a",
         {"box|" + title + "|Kestrune is up to date (v2.07).\r\n\r\n Update check complete."}},
        {"current, start-up", same, kStartUp, "a", {}},
        {"newer, start-up",
         newerInfo,
         kStartUp,
         "a",
         {"dialog|" + title + "|" + newer + "You can now visit the web page and download the latest update.|" +
          "@2.08 Faster.\r\n|" + w + "|"}},
        {"newer, menu",
         newerInfo,
         kMenu,
         "a",
         {"dialog|" + title + "|" + newer + kOffer + "|@2.08 Faster.\r\n|" + w + "|" + kUpdaterPage}},
        {"newer, no web page",
         newerNoWeb,
         kMenu,
         "a",
         {"dialog|" + title + "|" + newer + "Could not determine web page to check.|@2.08 Faster.\r\n||" +
          kUpdaterPage}},
        {"older, start-up", olderInfo, kStartUp, "a", {}},
        {"older, menu",
         olderInfo,
         kMenu,
         "a",
         {"dialog|" + title + "|" + older + kOffer + "|" + kVisit + "|" + w + "|" + kUpdaterPage}},
        {"failed, start-up", failedInfo, kStartUp, "a", {}},
        {"failed, menu",
         failedInfo,
         kMenu,
         "a",
         {"dialog|" + title + "|" + failed + kOffer + "|" + kVisit + "|" + w + "|" + kUpdaterPage}},
        {"failed, updater not offered",
         failedInfo,
         "-show -dontofferhmupdaterpage",
         "a",
         {"dialog|" + title + "|" + failed + "You can visit the web page and check for updates manually.|" + kVisit +
          "|" + w + "|"}},
        {"no web check",
         same,
         "-show -nohelperweb",
         "a",
         {"dialog|" + title + "|" + kOffer + "|" + kVisit + "|" + w + "|" + kUpdaterPage}},
        {"title dot, current", same, kMenu, ".", {}},
        {"title dot, older: default caption",
         olderInfo,
         kMenu,
         ".",
         {"dialog|" + title + "|" + older + kOffer + "|" + kVisit + "|" + w + "|" + kUpdaterPage}},
        {"title dot, unchecked: shown as is",
         noAddress,
         kMenu,
         ".",
         {"dialog|.|" + kOffer + "|" + kVisit + "|" + w + "|" + kUpdaterPage}},
        {"empty title, unchecked", noAddress, kMenu, "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the previous row's file (a missing one is ignored) so that each row starts from
        // its own info or from none.
        unlink((Prog() + "/Kestrune.hmupdate").c_str());
        if (row.info != noFile) {
            ASSERT_TRUE(WriteFile(Prog() + "/Kestrune.hmupdate", row.info));
        }
        // A fresh recorder for each row, so shown holds only this row's records.
        RecordingPresenter presenter;
        // No updater utility is in the program folder, so the built-in check runs and the launch
        // reports false.
        EXPECT_FALSE(ZT_LaunchUpdateCheck("Kestrune", nullptr, Prog(), "", row.switches, row.title, false));
        EXPECT_EQ(presenter.shown, row.shown);
        // The recorder's dialog returns at once without a button press, so nothing is opened.
        EXPECT_TRUE(presenter.opened.empty());
    }
}

// libcurl is a module loaded on the first download; without it a check fails as a failed
// download does: said from the menus, silent at start-up.
TEST_F(BuiltinCheck, WithoutTheDownloadModuleTheCheckFailsAsADownloadDoes)
{
    kestrune_test::TempDir empty;
    // An empty folder becomes the module folder for this test, so the download module cannot be
    // found when the first download asks for it.
    kestrune_test::ScopedModuleFolder noModules(empty.Path());
    ASSERT_TRUE(WriteFile(Prog() + "/Kestrune.hmupdate", Info("http://w/", "/same.txt")));
    const std::string failed =
        "Could not download internet version file for Kestrune at " + Url("/same.txt") + "\r\n\r\n";
    {
        // The inner block ends this recorder before the start-up check gets its own, so each
        // records one check.
        RecordingPresenter presenter;
        EXPECT_FALSE(ZT_LaunchUpdateCheck("Kestrune", nullptr, Prog(), "", kMenu, "a", false));
        EXPECT_EQ(presenter.shown, std::vector<std::string>{"dialog|Update Check for: Kestrune|" + failed + kOffer +
                                                            "|" + kVisit + "|http://w/|" + kUpdaterPage});
    }
    RecordingPresenter presenter;
    EXPECT_FALSE(ZT_LaunchUpdateCheck("Kestrune", nullptr, Prog(), "", kStartUp, "a", false));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(BuiltinCheck, NamelessProgramAndSwitchWordsInTheFolder)
{
    ASSERT_TRUE(WriteFile(Prog() + "/Kestrune.hmupdate", Info("", "/same.txt")));
    RecordingPresenter presenter;
    // With an empty program name the texts say "The program", and the visit text keeps a double
    // blank where the name would be; the caption is the given title "Check".
    ZT_BuiltinUpdateCheck("", nullptr, Prog(), "Check", "-show");
    // Clearing the updater page makes the dialog's last field empty.
    ZT_SetUpdaterWebPage("");
    // -nohelperweb skips the download, and since the info file has no WebPage the headline is the
    // web page failure.
    ZT_BuiltinUpdateCheck("", nullptr, Prog(), "Check", "-show -nohelperweb");
    EXPECT_EQ(presenter.shown,
              (std::vector<std::string>{"box|Check|The program is up to date (v2.07).\r\n\r\n Update check complete.",
                                        "dialog|Check|Could not determine web page to check.|Please visit the  "
                                        "program web page for more information and to learn about the latest "
                                        "features.||"}));

    // A folder whose name holds a switch word acts as that switch.
    const std::string odd = root_.File("kit-silenterror");
    ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
    // The file is found by its extension rather than by the program name, and its version file is
    // missing, so under -show this would normally be the failed-download dialog.
    ASSERT_TRUE(WriteFile(odd + "/k.hmupdate", Info("http://w/", "/404.txt")));
    presenter.shown.clear();
    ZT_LaunchUpdateCheck("Kestrune", nullptr, odd, "", "-show", "a", false);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST(UpdateTexts, LineEndsForStorageAndForWidgets)
{
    // Storage form puts CR before every LF, even one that already has a CR; a lone CR is left
    // alone.
    const std::pair<std::string, std::string> stored[] = {
        {"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\r\nb"}, {"\n\n", "\r\n\r\n"}, {"", ""}, {"a\rb", "a\rb"},
    };
    for (const auto& [in, out] : stored) {
        SCOPED_TRACE(in);
        EXPECT_EQ(ZT_ConvertLineEndsForDisplay(in), out);
    }
    // Widget form folds CR LF, CR CR LF and a lone CR each into one LF; a byte that is not valid
    // UTF-8 still comes out as a character, here the one with the same code.
    const std::pair<std::string, QString> shown[] = {
        {"a\r\nb", "a\nb"},   {"a\r\r\nb", "a\nb"}, {"a\rb", "a\nb"},
        {"a\r\rb", "a\n\nb"}, {"a\nb\r", "a\nb\n"}, {"\xe4", QString::fromUtf8("\xc3\xa4")},
    };
    for (const auto& [in, out] : shown) {
        SCOPED_TRACE(in);
        EXPECT_EQ(UpdateDisplayText(in), out);
    }
}

class ResultDialog : public ::testing::Test {
protected:
    // In brace order: web page, updater page, title, headline, body, as the checks below read them
    // back.
    static ZtUpdateResultTexts Texts(const std::string& web, const std::string& updater)
    {
        return {web, updater, "Update Check for: Kestrune", "Head\r\n\r\nline", "one\r\r\ntwo\r\n<b>x</b>"};
    }
    // The dialog names each control by its numeric id, so lookup is by that number as the object
    // name.
    template <typename T>
    static T* Control(QWidget& dialog, int id)
    {
        return dialog.findChild<T*>(QString::number(id));
    }
    static void PressKey(QWidget& widget, int key)
    {
        // sendEvent delivers synchronously, so the key's effect is visible on the next line.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }
    RecordingPresenter presenter_;
};

TEST_F(ResultDialog, ControlsTextsAndFrame)
{
    UpdateResultDialog dialog(Texts("http://w/", kUpdaterPage));
    EXPECT_EQ(dialog.windowTitle(), "Update Check for: Kestrune");
    // No close button and no system menu; with no parent, the dialog does not block any owner
    // window.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    auto* headline = Control<QPlainTextEdit>(dialog, 1017);
    auto* body = Control<QPlainTextEdit>(dialog, 1016);
    auto* label = Control<QLineEdit>(dialog, 1018);
    ASSERT_TRUE(headline && body && label);
    EXPECT_EQ(headline->toPlainText(), "Head\n\nline");
    EXPECT_EQ(body->toPlainText(), "one\ntwo\n<b>x</b>");
    EXPECT_EQ(label->text(), "WHAT'S NEW:");
    EXPECT_TRUE(headline->isReadOnly() && body->isReadOnly() && label->isReadOnly());
    // The body keeps its vertical scroll bar even when the text fits.
    EXPECT_EQ(body->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const std::pair<int, const char*> buttons[] = {
        {1014, " Visit program web page to download update. "},
        {1013, " Visit HmUpdater web page for advanced update checking. "},
        {1015, " Done. "},
    };
    for (const auto& [id, text] : buttons) {
        SCOPED_TRACE(id);
        auto* button = Control<QPushButton>(dialog, id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), text);
        EXPECT_TRUE(button->isFlat());
        EXPECT_FALSE(button->isHidden());
    }
    // Sized from dialog units: 390 across is 97.5 average characters.
    const int average = QFontMetrics(dialog.font()).averageCharWidth();
    EXPECT_GT(dialog.width(), 80 * average);
    EXPECT_LT(dialog.width(), 120 * average);

    // Empty addresses hide both visit buttons; Done stays visible.
    UpdateResultDialog bare(Texts("", ""));
    EXPECT_TRUE(Control<QPushButton>(bare, 1014)->isHidden());
    EXPECT_TRUE(Control<QPushButton>(bare, 1013)->isHidden());
    EXPECT_FALSE(Control<QPushButton>(bare, 1015)->isHidden());
}

TEST_F(ResultDialog, PagesOpenOnlyWebAddressesAndEachDialogKeepsItsOwn)
{
    UpdateResultDialog first(Texts("http://first/", "https://up/first"));
    UpdateResultDialog second(Texts("https://second/", "file:///etc/passwd"));
    // Only http and https addresses reach OpenAddress; the file, javascript and ftp addresses are
    // dropped without error.
    UpdateResultDialog third(Texts("javascript:alert(1)", "ftp://x/"));
    for (UpdateResultDialog* d : {&first, &second, &third})
        d->show();
    for (UpdateResultDialog* d : {&first, &second, &third}) {
        Control<QPushButton>(*d, 1014)->click();
        Control<QPushButton>(*d, 1013)->click();
        // Visiting a page never ends the dialog.
        EXPECT_TRUE(d->isVisible());
    }
    // Order is each dialog's web button then its updater button, and each dialog opens its own
    // addresses, not another's.
    EXPECT_EQ(presenter_.opened, (std::vector<std::string>{"http://first/", "https://up/first", "https://second/"}));
}

TEST_F(ResultDialog, OnlyEnterAndDoneEndIt)
{
    UpdateResultDialog dialog(Texts("http://w/", ""));
    dialog.show();
    // Escape, the ids 2 and 1016 passed to the procedure, and close() all leave the dialog open;
    // the procedure returns false for ids it does not end on.
    PressKey(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(UpdateResultDialogProc(dialog, 2));
    EXPECT_FALSE(UpdateResultDialogProc(dialog, 1016));
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    // Return ends the dialog with result 1, while Done (below) gives 8.
    PressKey(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);

    dialog.show();
    Control<QPushButton>(dialog, 1015)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 8);
}

TEST_F(ResultDialog, RunsWithoutMakingTheProgramModal)
{
    QWidget owner;
    owner.show();
    bool modal = true;
    bool ownerEnabled = false;
    // A zero-delay timer runs inside Run's event loop once it has started; it samples modality and
    // the owner's state, then clicks Done so that Run returns.
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget() != nullptr;
        ownerEnabled = owner.isEnabled() && !QApplication::activeModalWidget();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<UpdateResultDialog*>(w); d && d->isVisible())
                d->findChild<QPushButton*>(QStringLiteral("1015"))->click();
        }
    });
    // Run hands back the Done result, 8.
    EXPECT_EQ(UpdateResultDialog::Run(Texts("http://w/", "")), 8);
    EXPECT_FALSE(modal);
    EXPECT_TRUE(ownerEnabled);
}

}  // namespace
