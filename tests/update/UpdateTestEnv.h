/*
 * Sets up each update test with private tmp, data and configuration folders under one temporary
 * root, turns proxies off, and shortens the download bounds for the length of the test. TearDown
 * restores the earlier bounds and then fails the test if anything is left in the private tmp
 * folder. Tests serve version files from the fixture's loopback server at addresses built by Url.
 * RecordingPresenter registers itself as the update presenter while it exists and turns each
 * message, result dialog and log line into one '|'-joined text, and each opened address into a
 * list entry, so tests compare plain strings rather than windows.
 */
#pragma once
// What every update test runs in: private temporary, data and configuration folders,
// no proxy, short download bounds, and its own loopback HTTP server.

#include "../foundation/ScopedEnv.h"
#include "LoopbackHttpServer.h"
#include "TestSupport.h"
#include "Ztutils_hmu.h"
#include "Ztutils_hmuwebcheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrune_test {

class UpdateTestEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Started());
        // mkdir must return 0, so each subfolder is made fresh before the environment variables
        // point at it.
        for (const char* sub : {"tmp", "data", "xdg", "prog"})
            ASSERT_EQ(mkdir(root_.File(sub).c_str(), 0755), 0);
        env_.Set("TMPDIR", root_.File("tmp"));
        env_.Set("XDG_DATA_HOME", root_.File("data"));
        env_.Set("XDG_CONFIG_DIRS", root_.File("xdg"));
        env_.Set("no_proxy", "*");
        // The current bounds are kept so that TearDown can put them back for the tests that
        // follow; 2000 ms for connecting, for fetching and for the whole check keeps a dead
        // address from stalling a test.
        saved_ = ZtGetDownloadLimits();
        ZtDownloadLimits limits;
        limits.connectTimeoutMs = 2000;
        limits.fetchTimeoutMs = 2000;
        limits.checkTimeoutMs = 2000;
        ZtSetDownloadLimits(limits);
    }
    void TearDown() override
    {
        ZtSetDownloadLimits(saved_);
        EXPECT_TRUE(TmpIsEmpty()) << "a download copy was left in TMPDIR";
    }
    bool TmpIsEmpty() const { return std::filesystem::is_empty(root_.File("tmp")); }
    std::string Prog() const { return root_.File("prog"); }  // the program folder, no trailing "/"
    std::string Url(const std::string& path) const { return server_.Url(path); }

    TempDir root_;
    ScopedEnv env_;
    LoopbackHttpServer server_;
    ZtDownloadLimits saved_;
};

// Records what the update check would show and open, as one text per event.
class RecordingPresenter : public ZtUpdatePresenter {
public:
    RecordingPresenter() { ZtSetUpdatePresenter(this); }
    // Clears the registration unconditionally, so only one recorder should be alive at a time.
    ~RecordingPresenter() override { ZtSetUpdatePresenter(nullptr); }
    void ShowMessage(QWidget*, const std::string& caption, const std::string& text) override
    {
        shown.push_back("box|" + caption + "|" + text);
    }
    int ShowResultDialog(const ZtUpdateResultTexts& t) override
    {
        shown.push_back("dialog|" + t.title + "|" + t.headline + "|" + t.body + "|" + t.webPage + "|" + t.updaterPage);
        // 8 is the result the real dialog's Done button gives (see OnlyEnterAndDoneEndIt), so
        // callers see what a user pressing Done would produce.
        return 8;
    }
    void OpenAddress(const std::string& address) override { opened.push_back(address); }
    void Log(const std::string& line) override { shown.push_back("log|" + line); }
    std::vector<std::string> shown;
    std::vector<std::string> opened;
};

}  // namespace kestrune_test
