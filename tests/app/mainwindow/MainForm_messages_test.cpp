// The exit protocol: window messages, the close query, the session end, and which closes
// hide to the tray.

#include "MainFormFixture.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "Hnodes.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

using namespace kestrune_test;

using MainFormMessages = MainFormFixture;

TEST_F(MainFormMessages, MessageTable)
{
    const struct {
        const char* name;
        std::uint32_t msg;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool closeToTray;
        std::intptr_t answer;
        bool exits;   // the close went ahead and saved
        bool hidden;  // hidden to the tray instead
        bool exitFlag;
        bool sessionFlag;
    } rows[] = {
        {"WM_CLOSE 98/99", WM_CLOSE, 98, 99, false, 0, true, false, true, false},
        {"WM_CLOSE 98/99 with close-to-tray", WM_CLOSE, 98, 99, true, 0, true, false, true, false},
        {"WM_CLOSE 98/0 is ignored", WM_CLOSE, 98, 0, false, 0, false, false, false, false},
        {"WM_CLOSE 98/98 is ignored", WM_CLOSE, 98, 98, true, 0, false, false, false, false},
        {"WM_CLOSE 0/0", WM_CLOSE, 0, 0, false, 0, true, false, true, false},
        {"WM_CLOSE 0/0 with close-to-tray hides", WM_CLOSE, 0, 0, true, 0, false, true, false, false},
        {"WM_USER 98/99", WM_USER, 98, 99, false, 0, true, false, true, false},
        {"WM_USER 98/99 with close-to-tray", WM_USER, 98, 99, true, 0, true, false, true, false},
        {"WM_USER 98/97 does nothing", WM_USER, 98, 97, true, 0, false, false, false, false},
        {"WM_USER 0/0 does nothing", WM_USER, 0, 0, false, 0, false, false, false, false},
        {"WM_USER 98/100 leaves a shown window shown", WM_USER, 98, 100, true, 0, false, false, false, false},
        {"WM_QUERYENDSESSION answers 1", WM_QUERYENDSESSION, 0, 0, true, 1, false, false, true, true},
        {"WM_ENDSESSION", WM_ENDSESSION, 0, 0, false, 0, false, false, true, true},
        {"another message", 5, 98, 99, false, 0, false, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Start();
        main->show();
        options->CheckBoxCloseToTray->setChecked(row.closeToTray);
        std::filesystem::remove(SettingsFile());
        EXPECT_EQ(main->HandleMessage(row.msg, row.wParam, row.lParam), row.answer);
        EXPECT_EQ(ZT_FileExists(SettingsFile()), row.exits);
        EXPECT_EQ(!main->isVisible(), row.exits || row.hidden);
        EXPECT_EQ(main->ExitRequested, row.exitFlag);
        EXPECT_EQ(main->SessionEnding, row.sessionFlag);
        Destroy();
    }
}

TEST_F(MainFormMessages, CloseQueryHidesToTrayUnlessAnExitIsUnderWay)
{
    Start();
    main->show();
    options->CheckBoxCloseToTray->setChecked(true);
    std::filesystem::remove(SettingsFile());
    EXPECT_FALSE(main->FormCloseQuery());
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(ZT_FileExists(SettingsFile()));
    // The first hide shows the balloon, once; the flag is saved with the settings.
    ASSERT_EQ(tray->balloons.size(), 1u);
    EXPECT_EQ(tray->balloons[0].title, QStringLiteral("Kestrune"));
    EXPECT_EQ(tray->balloons[0].iconKind, 1);
    EXPECT_EQ(tray->balloons[0].timeoutSeconds, 120);
    main->RestoreFromTray();
    EXPECT_TRUE(main->isVisible());
    main->HideToTray();
    EXPECT_EQ(tray->balloons.size(), 1u);
    main->RestoreFromTray();

    main->RequestExit();
    EXPECT_TRUE(main->ExitRequested);
    EXPECT_FALSE(main->isVisible());
    const std::string saved = ReadFile(SettingsFile());
    EXPECT_NE(saved.find("CheckBoxFirstMinimize.Checked=\"True\""), std::string::npos);
    EXPECT_NE(saved.find("CheckBoxWasMinimized.Checked=\"False\""), std::string::npos);
}

TEST_F(MainFormMessages, SessionEndSavesWithoutDialogsEvenWhenHiddenToTray)
{
    Start();
    main->show();
    options->CheckBoxCloseToTray->setChecked(true);
    main->HideToTray();
    std::filesystem::remove_all(DataFolder() + "Settings");
    std::filesystem::remove(SettingsFile());
    main->EndSession();
    EXPECT_TRUE(main->ExitRequested);
    EXPECT_TRUE(main->SessionEnding);
    EXPECT_TRUE(ZT_FileExists(SettingsFile()));
    EXPECT_NE(ReadFile(SettingsFile()).find("CheckBoxWasMinimized.Checked=\"True\""), std::string::npos);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

// At exit nothing saves the items again: an item file that cannot be written is said, as
// a failed settings save is, and logged; at the session's end, with nobody to close a box,
// it goes to the log and the standard error output. While the program runs the next save
// tries again, so the 5 s save and the save before the options dialog stay quiet.
TEST_F(MainFormMessages, AnItemSaveThatFailsAtExitIsSaidAndLogged)
{
    const auto failItems = [](ZtWriteStep step, const std::string& path) {
        return step == ZtWriteStep::Rename && path.ends_with(".itemxml") ? EIO : 0;
    };
    for (const bool sessionEnds : {false, true}) {
        SCOPED_TRACE(sessionEnds ? "session end" : "exit");
        Start();
        const std::string items = ReadFile(ItemFile());
        const std::string log = DataFolder() + "OperationsLog.txt";
        const std::string message = "ERROR: items could not be saved (" + ItemFile() + "): " + std::strerror(EIO);
        ScopedWriteFault fault(failItems);
        options->MarkItemsModified();
        main->TimerSaveNodeChangesInCaseOfCrashTimer();
        main->SaveSettings();
        EXPECT_TRUE(recorder.messages.isEmpty());
        EXPECT_EQ(ReadFile(log).find(message), std::string::npos);

        testing::internal::CaptureStderr();
        if (sessionEnds)
            main->EndSession();
        else
            main->RequestExit();
        const std::string errors = testing::internal::GetCapturedStderr();
        Destroy();
        EXPECT_EQ(recorder.messages, sessionEnds ? QStringList() : QStringList{QString::fromStdString(message)});
        EXPECT_EQ(errors.find(message) != std::string::npos, sessionEnds) << errors;
        const std::string logged = ReadFile(log);
        EXPECT_NE(logged.find("] " + message + "\r\n"), std::string::npos) << logged;
        EXPECT_EQ(ReadFile(ItemFile()), items);
        EXPECT_TRUE(ZT_FileExists(SettingsFile()));
        recorder.messages.clear();
        std::filesystem::remove_all(DataFolder());
    }
}

// A settings file that cannot be written (a link into a folder that is gone) does not cost
// the items: they are saved all the same, on the options dialog's OK, at exit and at the
// session's end, and only the settings' failure is said. When the items cannot be saved
// either, one message says both, on OK too; at exit both are logged as well, and at the
// session's end they go to the log and the standard error output.
TEST_F(MainFormMessages, ASettingsSaveThatFailsStillSavesTheItemsAndSaysWhatFailed)
{
    const auto failItems = [](ZtWriteStep step, const std::string& path) {
        return step == ZtWriteStep::Rename && path.ends_with(".itemxml") ? EIO : 0;
    };
    enum class Way { OptionsOk, Exit, SessionEnd };
    for (const Way way : {Way::OptionsOk, Way::Exit, Way::SessionEnd})
        for (const bool itemsFail : {false, true}) {
            SCOPED_TRACE(std::string(way == Way::OptionsOk ? "options OK"
                                     : way == Way::Exit    ? "exit"
                                                           : "session end") +
                         (itemsFail ? ", items failing too" : ""));
            Start();
            // Opening the dialog saves both files first.
            if (way == Way::OptionsOk)
                main->ShowOptionsDialog();
            const std::string items = ReadFile(ItemFile());
            const std::string log = DataFolder() + "OperationsLog.txt";
            std::filesystem::remove(SettingsFile());
            ASSERT_EQ(::symlink((DataFolder() + "gone/Kestrune.ini").c_str(), SettingsFile().c_str()), 0);
            HNodeT* books = options->ItemTree.Root()->FindChildByKey("Name", "Books read this year", true);
            ASSERT_NE(books, nullptr);
            books->SetInt("ManualCur", 20);
            options->MarkItemsModified();
            const std::string settingsFailure = "ERROR: settings could not be saved (" + SettingsFile() +
                                                "): it is a symbolic link to a file that does not exist";
            const std::string itemFailure =
                "ERROR: items could not be saved (" + ItemFile() + "): " + std::strerror(EIO);

            std::optional<ScopedWriteFault> fault;
            if (itemsFail)
                fault.emplace(failItems);
            testing::internal::CaptureStderr();
            if (way == Way::OptionsOk) {
                options->AcceptChanges();
            } else if (way == Way::Exit) {
                main->RequestExit();
            } else {
                main->EndSession();
            }
            const std::string errors = testing::internal::GetCapturedStderr();
            fault.reset();
            Destroy();

            const std::string said = itemsFail ? settingsFailure + "\n" + itemFailure : settingsFailure;
            EXPECT_EQ(recorder.messages,
                      way == Way::SessionEnd ? QStringList() : QStringList{QString::fromStdString(said)});
            EXPECT_EQ(errors.find(said) != std::string::npos, way == Way::SessionEnd) << errors;
            const std::string logged = ReadFile(log);
            for (const std::string& line : {settingsFailure, itemFailure})
                EXPECT_EQ(logged.find("] " + line + "\r\n") != std::string::npos,
                          way != Way::OptionsOk && (line == settingsFailure || itemsFail))
                    << logged;
            const std::string saved = ReadFile(ItemFile());
            if (itemsFail) {
                EXPECT_EQ(saved, items);
            } else {
                EXPECT_NE(saved.find("<ManualCur>20</ManualCur>"), std::string::npos) << saved;
                EXPECT_EQ(ReadFile(ItemFile() + ".bak"), items);
            }
            EXPECT_TRUE(std::filesystem::is_symlink(SettingsFile()));
            EXPECT_FALSE(std::filesystem::exists(DataFolder() + "gone"));
            recorder.messages.clear();
            std::filesystem::remove_all(DataFolder());
        }
}

TEST_F(MainFormMessages, WithoutATrayHidingMinimisesSoTheWindowStaysReachable)
{
    trayAvailable = false;
    Start();
    main->show();
    main->AutofitToBars(true);
    const int fitted = main->height();
    main->HideToTray();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isMinimized());
    EXPECT_TRUE(main->IsHiddenToTray());
    EXPECT_TRUE(main->TrayRestoreItem->isEnabled());
    EXPECT_TRUE(tray->balloons.empty());
    // A fit while minimised would bring the window back on X11: it waits for the restore.
    main->resize(main->width(), fitted + 200);
    main->AutofitToBars(true);
    EXPECT_EQ(main->height(), fitted + 200);
    EXPECT_TRUE(main->isMinimized());
    main->RestoreFromTray();
    EXPECT_FALSE(main->isMinimized());
    EXPECT_FALSE(main->IsHiddenToTray());
    QCoreApplication::processEvents();
    EXPECT_EQ(main->height(), fitted);
}

// What a second start on the same data folder sends: the window comes out of the tray, or
// back from the task bar where there is no tray, as the tray's restore brings it, but not
// while an exit is under way.
TEST_F(MainFormMessages, TheShowRequestBringsTheWindowForward)
{
    for (const bool withTray : {true, false}) {
        SCOPED_TRACE(withTray ? "tray" : "no tray");
        trayAvailable = withTray;
        Start();
        main->show();
        main->HideToTray();
        ASSERT_TRUE(main->IsHiddenToTray());
        EXPECT_EQ(main->HandleMessage(WM_USER, kShowRequestWParam, kShowRequestLParam), 0);
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(main->isMinimized());
        EXPECT_FALSE(main->IsHiddenToTray());
        EXPECT_TRUE(main->TrayHideItem->isEnabled());
        EXPECT_FALSE(main->TrayRestoreItem->isEnabled());

        main->HideToTray();
        main->ExitRequested = true;
        main->HandleMessage(WM_USER, kShowRequestWParam, kShowRequestLParam);
        EXPECT_TRUE(main->IsHiddenToTray());
        Destroy();
    }
}

TEST_F(MainFormMessages, MenusHaveTheirCaptionsSeparatorsAndHiddenItems)
{
    Create();
    const auto describe = [](QMenu* menu) {
        QStringList items;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + (action->isVisible() ? "" : " (hidden)"));
        return items.join('|').toStdString();
    };
    EXPECT_EQ(describe(main->MenuFile), "&Load previously-saved settings from..|&Save current settings as..|-|E&xit");
    EXPECT_EQ(describe(main->MenuEdit),
              "&Edit bars and options|Quick add new item|-|&Autofit form to bars|-|"
              "&Copy bar duration text summary to clipboard");
    EXPECT_EQ(describe(main->MenuHelp),
              "&Help contents|-|Test alert box (hidden)|Test elapsed time words|-|"
              "&Check for updates|Visit program &Homepage|Visit program &Forum");
    EXPECT_EQ(describe(main->PopupMenuRightClickMain),
              "&Edit bars and options|&Quick add new item|-|&Rebuild bars (hidden)|&Autofit form to bars|"
              "&Minimize to tray|-|&Copy bar progress information to clipboard|-|Check for updates|-|E&xit|"
              "FixThis (hidden)");
    EXPECT_EQ(describe(main->PopupMenuTray),
              "&Restore form|&Hide form|-|&Edit bars and options|&Quick add new item|-|"
              "&Check for updates|-|E&xit");
}

TEST_F(MainFormMessages, HomepageOpensTheProgramPageAndForumTheForumAndHelpTheGuide)
{
    Start();
    for (QAction* action : main->MenuHelp->actions())
        if (action->text().startsWith("Visit") || action->text() == "&Help contents")
            action->trigger();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune.html");
    EXPECT_EQ(opened[1].toString().toStdString(), TMainForm::kProgramPageUrl);
    EXPECT_EQ(opened[2].toString().toStdString(), TMainForm::kForumPageUrl);
}

TEST_F(MainFormMessages, TimeWordsTestWritesTheWholeFileBeforeSayingSo)
{
    Start();
    main->WriteTimeWordsTest();
    const std::string path = DataFolder() + "WordTest.txt";
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0], QStringLiteral("Wrote ") + QString::fromStdString(path));
    const std::string text = ReadFile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 * 17281);
    // The disk full halfway: the old file stays byte for byte, nothing is left beside it,
    // and nothing is said.
    const std::vector<std::string> names = FolderNames(DataFolder());
    {
        int writes = 0;
        ScopedWriteFault full([&](ZtWriteStep step, const std::string&) {
            return step == ZtWriteStep::Write && ++writes == 2 ? ENOSPC : 0;
        });
        main->WriteTimeWordsTest();
    }
    EXPECT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(ReadFile(path) == text);
    EXPECT_EQ(FolderNames(DataFolder()), names);
    // A folder in the way: no file, no message.
    std::filesystem::remove(path);
    ZT_ForceDirectories(path);
    main->WriteTimeWordsTest();
    EXPECT_EQ(recorder.messages.size(), 1);
}
