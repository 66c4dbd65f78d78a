// The main window's start-up and end of a run: seeding the data folder, the log's start
// and end lines, settings that survive a run unchanged, and bad settings files.

#include "MainFormFixture.h"
#include "SettingsFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

using namespace kestrune_test;

using MainFormStartup = MainFormFixture;

TEST_F(MainFormStartup, FirstRunSeedsTheDataFolderFromTheSamplesAndBuildsTheBars)
{
    Start();
    EXPECT_EQ(main->DataFolder, DataFolder());
    EXPECT_TRUE(ZT_FileExists(ItemFile()));
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder() + "Settings"));
    EXPECT_EQ(ReadFile(ItemFile()), ReadFile(std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune_sample.itemxml"));
    EXPECT_EQ(ReadFile(SettingsFile()), ReadFile(std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune_sample.ini"));
    EXPECT_TRUE(main->Ready);
    EXPECT_TRUE(main->StartupDone);
    EXPECT_GT(options->BarManager.Count(), 0);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kestrune"));
    EXPECT_TRUE(main->TimerUpdateBars->isActive());
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("\n").toStdString();
    // The start-up check for updates is on by default and hands over its exact switches.
    ASSERT_EQ(updateChecks.size(), 1u);
    EXPECT_EQ(updateChecks[0].switches, "-shownew -nothingexit -dontofferhmupdaterpage -silenterror");
    EXPECT_EQ(updateChecks[0].programName, "Kestrune");
    EXPECT_EQ(updateChecks[0].title, "a");
    EXPECT_EQ(updateChecks[0].hint, "");
    EXPECT_FALSE(updateChecks[0].force);
}

TEST_F(MainFormStartup, AnExistingItemFileIsNotReplacedByTheSample)
{
    ZT_ForceDirectories(DataFolder());
    ASSERT_TRUE(WriteFile(DataFolder() + "Kestrune.itemxml", "mine"));
    Start();
    EXPECT_EQ(ReadFile(ItemFile()), "mine");
}

TEST_F(MainFormStartup, StartUpRunsOnceAndTheLogHasStartAndEndLines)
{
    Start();
    const int bars = options->BarManager.Count();
    main->StartUp();
    EXPECT_EQ(options->BarManager.Count(), bars);
    Exit();
    const std::string log = ReadFile(DataFolder() + "OperationsLog.txt");
    EXPECT_NE(log.find("::: [ Starting Kestrune v.2.07.00 on "), std::string::npos) << log;
    EXPECT_NE(log.find("::: [ Program ends on "), std::string::npos) << log;
    EXPECT_EQ(log.find("Starting"), log.rfind("Starting"));
}

TEST_F(MainFormStartup, ExitSavesBothFilesAndASecondRunLeavesTheMainWindowSectionUnchanged)
{
    Start();
    main->setGeometry(123, 234, 345, 156);
    Exit();
    const std::string first = ReadFile(SettingsFile());
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.find("FloatLeft=123\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Place=4\r\n"), std::string::npos);
    EXPECT_TRUE(ZT_FileExists(ItemFile()));

    Start();
    EXPECT_EQ(main->geometry().topLeft(), QPoint(123, 234));
    Exit();
    const std::string second = ReadFile(SettingsFile());
    const auto section = [](const std::string& text) { return text.substr(0, text.find("[OptionsForm")); };
    EXPECT_EQ(section(second), section(first));
}

TEST_F(MainFormStartup, UpdateIntervalIsHeldBetweenTenMillisecondsAndAnHour)
{
    const struct {
        const char* name;
        std::uint32_t option;
        int interval;
    } rows[] = {
        {"zero", 0, 10},
        {"below", 5, 10},
        {"lowest", 10, 10},
        {"usual", 250, 250},
        {"highest", 3600000, 3600000},
        {"above", 5000000, 3600000},
        {"past int", 2147483648u, 3600000},
        {"largest", 4294967295u, 3600000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ZtClampUpdateInterval(row.option), row.interval);
    }
    Start();
    options->NumberEdit_UpdateTimer->SetValue(3000000000u);
    main->ApplyOptions(bpFloat);
    EXPECT_EQ(main->TimerUpdateBars->interval(), 3600000);
}

// Settings files a person or a broken disk could leave: what is valid is read, the
// window stays on the desktop and usable, nothing hangs.
TEST_F(MainFormStartup, BadSettingsFilesReadWhatIsValid)
{
    const std::string bigLine(1 << 20, 'x');
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"binary bytes", std::string("[MainForm.rsPropSaver]\r\n\x01\x02\xff\x00=\x7f\r\nFloatTop=50\r\n", 44)},
        {"a 1 MB line", "[MainForm.rsPropSaver]\r\n" + bigLine + "\r\nFloatTop=50\r\n"},
        {"bad escapes",
         "[OptionsForm.rsPropSaver]\r\nEditLastVersion.Text=text:\"$Z$0\"\r\n[MainForm.rsPropSaver]\r\n"
         "FloatTop=50\r\n"},
        {"open quote",
         "[MainForm.rsPropSaver]\r\nFloatTop=50\r\n[OptionsForm.rsPropSaver]\r\n"
         "ComboBox_VisualTheme.Text=\"Smooth\r\n"},
        {"entries before a section", "FloatTop=7\r\n[MainForm.rsPropSaver]\r\nFloatTop=50\r\n"},
        {"duplicates", "[MainForm.rsPropSaver]\r\nFloatTop=9\r\nFloatTop=50\r\n"},
        {"wild values",
         "[MainForm.rsPropSaver]\r\nFloatTop=50\r\nFloatWidth=0\r\nFloatLeft=2147483647\r\n"
         "[OptionsForm.rsPropSaver]\r\nComboBox_BarSizingMode.ItemIndex=99\r\n"
         "NumberEdit_UpdateTimer.Value=-5\r\n"},
    };
    QRect desktop;
    Ztb_GetDesktopRect(desktop);
    ZT_ForceDirectories(DataFolder());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(WriteFile(SettingsFile(), row.text));
        Start();
        EXPECT_TRUE(main->Ready);
        EXPECT_GT(options->BarManager.Count(), 0);
        EXPECT_TRUE(desktop.intersects(main->geometry())) << main->geometry().x() << "," << main->geometry().y();
        EXPECT_GT(main->width(), 0);
        EXPECT_GE(main->TimerUpdateBars->interval(), 10);
        Exit();
        EXPECT_FALSE(ReadFile(SettingsFile()).empty());
        recorder.messages.clear();
    }
}

// A float size of 0 or less in the file keeps the size the window had before the file was
// read (its size at start-up), and that size is saved: never a sliver that comes back at
// every start. A huge one is cut to the desktop.
TEST_F(MainFormStartup, ADamagedFloatSizeGivesAUsableWindowAndSavesIt)
{
    const struct {
        const char* name;
        const char* entries;
        bool keepsStartSize;
    } rows[] = {
        {"zero width", "FloatWidth=0\r\nFloatHeight=140\r\n", true},
        {"zero width, negative height", "FloatWidth=0\r\nFloatHeight=-50\r\n", true},
        {"negative width", "FloatWidth=-360\r\nFloatHeight=140\r\n", true},
        {"most negative", "FloatWidth=-2147483648\r\nFloatHeight=-2147483648\r\n", true},
        {"huge", "FloatWidth=2147483647\r\nFloatHeight=2147483647\r\n", false},
    };
    QRect desktop;
    Ztb_GetDesktopRect(desktop);
    const auto mainSection = [&] {
        const std::string text = ReadFile(SettingsFile());
        return text.substr(0, text.find("[OptionsForm"));
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ZT_ForceDirectories(DataFolder());
        ASSERT_TRUE(WriteFile(SettingsFile(), std::string("[MainForm.rsPropSaver]\r\nFloatLeft=40\r\nFloatTop=50\r\n") +
                                                  row.entries + "Place=4\r\n\r\n"));
        Create();
        const int startWidth = main->width();
        main->StartUp();
        if (row.keepsStartSize)
            EXPECT_EQ(main->width(), startWidth);
        else
            EXPECT_LE(main->frameGeometry().width(), desktop.width());
        EXPECT_GE(main->width(), 100);
        EXPECT_GE(main->height(), 40);
        EXPECT_TRUE(desktop.intersects(main->geometry()));
        const int width = main->width();
        Exit();
        const std::string saved = mainSection();
        EXPECT_NE(saved.find("\r\nFloatWidth=" + std::to_string(width) + "\r\n"), std::string::npos) << saved;
        // The next start finds a sound file and leaves it as it is.
        Start();
        EXPECT_EQ(main->width(), width);
        Exit();
        EXPECT_EQ(mainSection(), saved);
    }
}

// A settings file that is there but cannot be read: one message at start-up, the run
// goes on, and the exit does not replace it (nor the item file) with defaults.
TEST_F(MainFormStartup, AnUnreadableSettingsFileIsReportedOnceAndNotReplaced)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } rows[] = {
        {"a folder", [](const std::string& path) { ZT_ForceDirectories(path); }},
        {"a fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"no read permission",
         [](const std::string& path) {
             ASSERT_TRUE(WriteFile(path, "[MainForm.rsPropSaver]\r\nFloatTop=5\r\n"));
             ::chmod(path.c_str(), 0);
         }},
        {"larger than 64 MiB",
         [](const std::string& path) {
             ASSERT_TRUE(WriteOversizedFile(path, "[MainForm.rsPropSaver]\r\nFloatTop=5\r\n"));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ZT_ForceDirectories(DataFolder());
        row.make(SettingsFile());
        if (std::string(row.name) == "no read permission" && ::access(SettingsFile().c_str(), R_OK) == 0) {
            ::chmod(SettingsFile().c_str(), 0600);
            std::remove(SettingsFile().c_str());
            continue;  // running as root: permissions do not stop reading
        }
        ASSERT_TRUE(WriteFile(ItemFile(), "<not-the-sample/>"));
        struct stat before {};
        ASSERT_EQ(::stat(SettingsFile().c_str(), &before), 0);
        Start();
        ASSERT_EQ(recorder.messages.size(), 1) << recorder.messages.join("\n").toStdString();
        EXPECT_TRUE(recorder.messages[0].startsWith("ERROR: settings could not be loaded ("));
        EXPECT_TRUE(main->Ready);
        Exit();
        ASSERT_EQ(recorder.messages.size(), 2);
        EXPECT_TRUE(recorder.messages[1].startsWith("ERROR: settings could not be saved ("));
        EXPECT_EQ(ReadFile(ItemFile()), "<not-the-sample/>");
        struct stat after {};
        ASSERT_EQ(::stat(SettingsFile().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file itself is kept, not replaced";
        EXPECT_EQ(after.st_size, before.st_size);
        recorder.messages.clear();
        ::chmod(SettingsFile().c_str(), 0600);
        std::filesystem::remove_all(SettingsFile());
    }
}

TEST_F(MainFormStartup, ADataFolderGoneAtExitGivesTheMessageAndTheExitGoesOn)
{
    Start();
    std::filesystem::remove_all(DataFolder());
    main->RequestExit();
    EXPECT_TRUE(main->ExitRequested);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith("ERROR: settings could not be saved (" +
                                                QString::fromStdString(SettingsFile()) + "): "))
        << recorder.messages[0].toStdString();
}

// A save at exit that cannot be written says why and leaves every file it could not write
// as it was: on a full disk, where neither file can be written, both are said (and the log
// loses only its end line); with the settings file a link to a file that is not there (which
// the sample is not copied over at start-up), that is said, and the items are saved all the
// same, the old ones kept as the backup.
TEST_F(MainFormStartup, AnExitSaveThatCannotBeWrittenSaysWhyAndKeepsEveryFile)
{
    const std::string elsewhere = home.Path() + "Synced/";
    const struct {
        const char* name;
        bool danglingLink;
        int code;  // the errno of every write at exit
        std::string reason;
    } rows[] = {
        {"full disk", false, ENOSPC, std::strerror(ENOSPC)},
        {"settings file linked to a file that is not there", true, 0,
         "it is a symbolic link to a file that does not exist"},
    };
    const std::string items = "Kestrune.itemxml";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(DataFolder());
        if (row.danglingLink) {
            ZT_ForceDirectories(DataFolder());
            ASSERT_EQ(::symlink((elsewhere + "Kestrune.ini").c_str(), SettingsFile().c_str()), 0);
        }
        Start();
        std::map<std::string, std::string> before;
        for (const std::string& name : FolderNames(DataFolder()))
            before[name] = ReadFile(DataFolder() + name);
        {
            ScopedWriteFault fault(
                [&](ZtWriteStep step, const std::string&) { return step == ZtWriteStep::Write ? row.code : 0; });
            Exit();
        }
        ASSERT_EQ(recorder.messages.size(), 1) << recorder.messages.join("\n").toStdString();
        std::string said = "ERROR: settings could not be saved (" + SettingsFile() + "): " + row.reason;
        if (!row.danglingLink)
            said += "\nERROR: items could not be saved (" + ItemFile() + "): " + row.reason;
        EXPECT_EQ(recorder.messages[0].toStdString(), said);
        std::map<std::string, std::string> after;
        for (const std::string& name : FolderNames(DataFolder()))
            after[name] = ReadFile(DataFolder() + name);
        // The folder's lock goes at the end of the run; the log gains its end line when
        // there is room for it.
        before.erase("Kestrune.lock");
        const std::string log = "OperationsLog.txt";
        EXPECT_EQ(after[log].substr(0, before[log].size()), before[log]);
        EXPECT_EQ(after[log].size() == before[log].size(), row.code != 0) << after[log];
        after[log] = before[log];
        if (row.danglingLink) {
            EXPECT_NE(after[items].find("</Root>"), std::string::npos) << after[items];
            EXPECT_EQ(after[items + ".bak"], before[items]);
            after[items] = before[items];
            after.erase(items + ".bak");
        }
        EXPECT_EQ(after, before);
        if (row.danglingLink) {
            EXPECT_EQ(std::filesystem::read_symlink(SettingsFile()), elsewhere + "Kestrune.ini");
            EXPECT_FALSE(std::filesystem::exists(elsewhere));
        }
        recorder.messages.clear();
    }
}

namespace {

// Another copy of the program in this process: its own windows over the given program
// folder, in the same HOME.
struct OtherCopy {
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TOptionsForm> options;
    explicit OtherCopy(const std::string& programFolder)
    {
        TMainForm::Services services;
        services.programFolder = programFolder;
        services.trayIcon = std::make_unique<TrayIconRecorder>();
        services.soundOutput = std::make_unique<SoundOutputRecorder>();
        main = std::make_unique<TMainForm>(std::move(services), nullptr);
        options = std::make_unique<TOptionsForm>();
        main->SetOptionsForm(options.get());
    }
    ~OtherCopy()
    {
        options->BarManager.Clear();
        options.reset();
        main.reset();
    }
};

}  // namespace

// One copy per data folder: a second copy on the folder stops before writing anything, a
// copy with a folder of its own (portable, beside its executable) runs alongside, and the
// end of a copy frees its folder.
TEST_F(MainFormStartup, ASecondCopyOnTheSameDataFolderWritesNothingAndAPortableCopyRuns)
{
    Start();
    const std::string lock = DataFolder() + "Kestrune.lock";
    EXPECT_TRUE(ZT_FileExists(lock));
    const auto before = FolderSnapshot(DataFolder());
    {
        OtherCopy second(KESTRUNE_RUNTIME_DIR);
        EXPECT_FALSE(second.main->StartUp());
        EXPECT_FALSE(second.main->StartupDone);
        EXPECT_EQ(second.main->DataFolder, DataFolder());
    }
    EXPECT_EQ(FolderSnapshot(DataFolder()), before);

    TempDir portableFolder;
    for (const char* shipped : {"Kestrune_sample.ini", "Kestrune_sample.itemxml", "Themes"})
        std::filesystem::copy(std::string(KESTRUNE_RUNTIME_DIR) + shipped, portableFolder.File(shipped),
                              std::filesystem::copy_options::recursive);
    ASSERT_TRUE(WriteFile(portableFolder.File("ConfigDir.ini"), "PORTABLE\n"));
    {
        OtherCopy portable(portableFolder.Path());
        EXPECT_TRUE(portable.main->StartUp());
        EXPECT_TRUE(portable.main->IsPortable);
        EXPECT_EQ(portable.main->DataFolder, portableFolder.Path());
        EXPECT_TRUE(ZT_FileExists(portableFolder.File("Kestrune.lock")));
        EXPECT_TRUE(ZT_FileExists(portableFolder.File("OperationsLog.txt")));
    }
    EXPECT_FALSE(ZT_FileExists(portableFolder.File("Kestrune.lock")));
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("\n").toStdString();

    Exit();
    EXPECT_FALSE(ZT_FileExists(lock));
    OtherCopy next(KESTRUNE_RUNTIME_DIR);
    EXPECT_TRUE(next.main->StartUp());
}

TEST_F(MainFormStartup, StartMinimisedStaysHiddenWithoutBalloonAndTheTrayMenuSaysRestore)
{
    ZT_ForceDirectories(DataFolder());
    ASSERT_TRUE(WriteFile(SettingsFile(), "[OptionsForm.rsPropSaver]\r\nCheckBoxStartMinimized.Checked=\"True\"\r\n"));
    Start();
    EXPECT_FALSE(main->ShowAtStart());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(tray->balloons.empty());
    EXPECT_TRUE(tray->visible);
    EXPECT_TRUE(main->TrayRestoreItem->isEnabled());
    EXPECT_FALSE(main->TrayHideItem->isEnabled());
    tray->Activate();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->TrayRestoreItem->isEnabled());
    EXPECT_TRUE(main->TrayHideItem->isEnabled());
}
