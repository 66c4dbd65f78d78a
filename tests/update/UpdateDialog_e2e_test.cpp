// The update check on a real X display with a window manager, used as a new user would:
// the result dialog asks for no close button, ignores the window manager's close, leaves its
// owner window clickable, and ends with Enter; the up-to-date message box shows and
// closes. Screenshots of both go to the build tree's test-output/.

#include "LoopbackHttpServer.h"
#include "TestSupport.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

namespace {

using kestrune_test::LoopbackHttpServer;
using kestrune_test::ReadFile;
using kestrune_test::TempDir;
using kestrune_test::TestOutputDir;
using kestrune_test::WriteFile;
using kestrune_test::XSession;

class UpdateEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XSession::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        XSession::Options options;
        options.width = 1024;
        options.height = 768;
        session_ = std::make_unique<XSession>(options);
        ASSERT_TRUE(session_->Ok()) << session_->Error();
        session_->SetEnv("no_proxy", "*");
        session_->SetEnv("TMPDIR", dir_.Path());
        // Under the sanitizer build: the desktop's message-bus library keeps a buffer to the
        // end of the process, which is not ours to free.
        ASSERT_TRUE(WriteFile(dir_.File("lsan.supp"), "leak:libdbus-1.so\n"));
        session_->SetEnv("LSAN_OPTIONS", "suppressions=" + dir_.File("lsan.supp"));
        ASSERT_EQ(mkdir(dir_.File("prog").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir_.File("out").c_str(), 0755), 0);
    }
    pid_t StartHelper() { return session_->Start({KESTRUNE_UPDATE_E2E_HELPER, dir_.File("out"), dir_.File("prog")}); }
    // The first window whose title is exactly title, or "".
    std::string FindWindow(const std::string& title)
    {
        std::string id;
        XSession::WaitUntil(
            [&] {
                std::istringstream lines(session_->Run({"xdotool", "search", "--name", "^" + title + "$"}));
                std::getline(lines, id);
                return !id.empty();
            },
            kPatience);
        return id;
    }
    bool WaitForFile(const std::string& name, const std::string& text)
    {
        return XSession::WaitUntil([&] { return ReadFile(dir_.File("out/" + name)) == text; }, kPatience);
    }

    // A sanitizer build of the helper under a full parallel test run takes its time to
    // come up; the waits poll and end as soon as the condition holds.
    static constexpr std::chrono::seconds kPatience{30};
    TempDir dir_;
    std::unique_ptr<XSession> session_;
};

TEST_F(UpdateEndToEnd, ResultDialogHasNoCloseButtonAndLeavesItsOwnerUsable)
{
    // An update-info file that names no version file: a menu check shows the dialog.
    ASSERT_TRUE(WriteFile(dir_.File("prog/Kestrune.hmupdate"), "<WebPage>http://w.example/</WebPage>\n"));
    const pid_t helper = StartHelper();
    ASSERT_GT(helper, 0);
    const std::string dialog = FindWindow("Update Check for: Kestrune");
    ASSERT_FALSE(dialog.empty());
    const std::string owner = FindWindow("Kestrune owner");
    ASSERT_FALSE(owner.empty());

    // The dialog asks the window manager for no close function (Motif hints: functions
    // only, move and resize). openbox keeps its own close button whatever the hints say;
    // that close, like Escape, is ignored below.
    const std::string hints = session_->Run({"xprop", "-id", dialog, "_MOTIF_WM_HINTS"});
    EXPECT_NE(hints.find("= 0x1, 0x6,"), std::string::npos) << hints;

    // The owner takes clicks while the dialog is open.
    session_->Run({"xdotool", "mousemove", "--window", owner, "20", "20", "click", "1"});
    EXPECT_TRUE(WaitForFile("clicks.txt", "1"));
    session_->Run({"xdotool", "mousemove", "--window", owner, "30", "30", "click", "1"});
    EXPECT_TRUE(WaitForFile("clicks.txt", "2"));
    EXPECT_TRUE(session_->Screenshot(TestOutputDir() + "update_result_dialog.png"));

    // A close request from the window manager (its close button) and Escape leave it open.
    session_->Run({"wmctrl", "-i", "-c", dialog});
    session_->Run({"xdotool", "windowactivate", "--sync", dialog, "key", "Escape"});
    EXPECT_EQ(session_->Wait(helper, std::chrono::milliseconds(300)), -1);
    EXPECT_EQ(ReadFile(dir_.File("out/returned.txt")), "");

    // Enter ends it, and the check returns.
    session_->Run({"xdotool", "windowactivate", "--sync", dialog, "key", "Return"});
    EXPECT_EQ(session_->Wait(helper, kPatience), 0);
    EXPECT_EQ(ReadFile(dir_.File("out/returned.txt")), "yes");
}

TEST_F(UpdateEndToEnd, UpToDateMessageBox)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Started());
    server.Serve("/version.txt", "<Program_Version>2.7</Program_Version>\n");
    ASSERT_TRUE(WriteFile(dir_.File("prog/Kestrune.hmupdate"),
                          "<WebPage>http://w.example/</WebPage>\n<VersionFileRemote>" + server.Url("/version.txt") +
                              "</VersionFileRemote>\n<Version>2.7.0</Version>\n"));
    const pid_t helper = StartHelper();
    ASSERT_GT(helper, 0);
    const std::string box = FindWindow("Update Check for: Kestrune");
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/version.txt"});
    EXPECT_TRUE(session_->Screenshot(TestOutputDir() + "update_message_box.png"));
    session_->Run({"xdotool", "windowactivate", "--sync", box, "key", "Return"});
    EXPECT_EQ(session_->Wait(helper, kPatience), 0);
    EXPECT_EQ(ReadFile(dir_.File("out/returned.txt")), "yes");
}

}  // namespace
