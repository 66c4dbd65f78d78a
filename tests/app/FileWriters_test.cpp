// Every file the program replaces or appends to, written with the disk full: a child
// process whose writes past a size fail with EFBIG. The old file stays byte for byte, no
// temporary file is left, the failure is reported where it is reported at all, and a log
// line that does not fit is left out whole.

#include "../foundation/ScopedEnv.h"
#include "Hnodes.h"
#include "KRAutoRun.h"
#include "SettingsFile.h"
#include "TestSupport.h"
#include "Ztutils_hmu.h"
#include "Ztutils_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

using namespace kestrune_test;

namespace {

// Twenty lines of 100 bytes each, numbered.
std::string HundredByteLines()
{
    std::string text;
    for (int i = 0; i < 20; ++i) {
        std::string line = "entry " + std::to_string(i) + " ";
        text += line + std::string(98 - line.size(), '.') + "\r\n";
    }
    return text;
}

std::string OldSettings()
{
    std::string text = "[MainForm.rsPropSaver]\r\nFloatLeft=5\r\n\r\n[OptionsForm.rsPropSaver]\r\n";
    while (text.size() < 2300)
        text += "CheckBoxKeepOnTop.Checked=\"True\"\r\n";
    return text + "\r\n";
}

struct WriterCase {
    const char* kind;
    std::string folder;                                           // under the test's folder; ends with "/"
    std::map<std::string, std::string> before;                    // the folder's files before the write
    long long limit;                                              // bytes any file may grow to
    std::function<std::string(const std::string& folder)> write;  // in the child; its outcome
    std::string outcome;
    std::map<std::string, std::string> after;  // the folder's files after it: nothing else is there
};

TEST(FileWriters, AFullDiskNeverCostsAFile)
{
    TempDir dir;
    ScopedEnv env;
    env.Set("XDG_DATA_HOME", dir.File("shared"));
    const std::string lines = HundredByteLines();
    const std::string archive(3000, 'o');
    const std::string tooLarge = std::strerror(EFBIG);
    const std::string oldItems =
        "<?xml version=\"1.0\" ?>\r\n<Root>\r\n    <I>\r\n        <N>1</N>\r\n    </I>\r\n</Root>\r\n";
    const std::string oldEntry = KRAutoRun::DesktopEntryText("Kestrune", "/usr/bin/kestrune");

    // Opening a log over its limit of 1,000 bytes cuts it back.
    const auto cutBack = [](const std::string& folder) {
        TZTtlog log;
        log.SetMaxFileSize(1000);
        log.SetTruncateMode(2);
        log.Open(folder + "OperationsLog.txt", true);
        const bool open = log.LogFile;
        log.Close();  // no end line
        return std::string(open ? "open" : "closed");
    };

    const WriterCase cases[] = {
        {"settings file",
         "data/",
         {{"Kestrune.ini", OldSettings()}},
         100,
         [](const std::string& folder) {
             TSettingsFile settings;
             settings.SetFileName(folder + "Kestrune.ini");
             QString message;
             return settings.Save(TMainFormSettings(), nullptr, &message) ? "saved" : message.toStdString();
         },
         "ERROR: settings could not be saved (" + dir.File("data/Kestrune.ini") + "): " + tooLarge,
         {{"Kestrune.ini", OldSettings()}}},
        {"item file and its backup",
         "items/",
         {{"Kestrune.itemxml", oldItems}, {"Kestrune.itemxml.bak", "older"}},
         200,
         [](const std::string& folder) {
             HNodeTreeT tree;
             for (int i = 0; i < 50; ++i) {
                 auto* node = new HNodeT(&tree);
                 node->SetString("TypeStr", "ProgressBarItem");
                 node->SetString("Name", "item " + std::to_string(i));
                 tree.Root()->AppendChild(node);
             }
             return std::string(tree.SaveToXmlFile(folder + "Kestrune.itemxml") ? "saved" : "not saved");
         },
         "not saved",
         {{"Kestrune.itemxml", oldItems}, {"Kestrune.itemxml.bak", "older"}}},
        {"the update utility's redirect file",
         "shared/Hollowmere/HmUpdater/RedirectFiles/",
         {{"Kestrune.hmupdateredirect", "/opt/old"}},
         100,
         [](const std::string&) {
             return std::string(
                 ZT_WriteUpdaterRedirectFile("Kestrune", "/opt/" + std::string(300, 'k')) ? "written" : "not written");
         },
         "not written",
         {{"Kestrune.hmupdateredirect", "/opt/old"}}},
        {"autostart entry",
         "autostart/",
         {{"Kestrune.desktop", oldEntry}},
         100,
         [](const std::string& folder) {
             KRAutoRun autorun;
             autorun.AutostartFolder = folder;
             autorun.ExecutablePath = "/opt/" + std::string(300, 'k');
             std::string error;
             return autorun.Write(&error) ? "written" : error;
         },
         tooLarge,
         {{"Kestrune.desktop", oldEntry}}},
        {"log: a line that does not fit is left out whole",
         "log/",
         {{"OperationsLog.txt", "first\r\n"}},
         40,
         [](const std::string& folder) {
             TZTtlog log;
             log.Open(folder + "OperationsLog.txt", true);
             log.WriteLine("second", true, false);
             log.WriteLine("a line that goes past the end of the disk", true, false);
             LiftFileSizeLimit();
             log.WriteLine("third", true, false);
             log.Close();  // no end line
             return std::to_string(log.CurFileSize);
         },
         "22",
         {{"OperationsLog.txt", "first\r\nsecond\r\nthird\r\n"}}},
        {"log: a cut-back that cannot write the kept part",
         "cut/",
         {{"OperationsLog.txt", lines}},
         500,
         cutBack,
         "open",
         {{"OperationsLog.txt", lines}}},
        {"log: a cut-back whose archive is full keeps the head aside",
         "archive/",
         {{"OperationsLog.txt", lines}, {"OperationsLog.txt.old", archive}},
         1500,
         cutBack,
         "open",
         // Cut at the first whole line after the middle; the head waits in the scratch copy.
         {{"OperationsLog.txt", lines.substr(1100) + "Truncation ends here.\r\n"},
          {"OperationsLog.txt.old", archive},
          {"OperationsLog.txt.tmpbak", lines.substr(0, 1100)}}},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string folder = dir.File(c.folder);
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : c.before)
            ASSERT_TRUE(WriteFile(folder + name, bytes));
        const auto outcome = RunWithFileSizeLimit(c.limit, [&] { return c.write(folder); });
        ASSERT_TRUE(outcome) << "the writer did not come back";
        EXPECT_EQ(*outcome, c.outcome);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : c.after) {
            names.push_back(name);
            EXPECT_EQ(ReadFile(folder + name), bytes) << name;
        }
        EXPECT_EQ(FolderNames(folder), names);
    }
}

}  // namespace
