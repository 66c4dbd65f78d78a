// The end-to-end harness itself: a private X server with a window manager comes up,
// reports the screen as its work area, shows windows and ends what it started.

#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>

#include <csignal>

using kestrune_test::TestOutputDir;
using kestrune_test::XSession;

TEST(XSession, StartsAServerWithAWindowManagerAndEndsWhatItStarted)
{
    if (!XSession::Available())
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    XSession::Options options;
    options.width = 800;
    options.height = 600;
    XSession session(options);
    ASSERT_TRUE(session.Ok()) << session.Error();
    EXPECT_NE(session.Display(), "");
    EXPECT_NE(session.RootProperty("_NET_WORKAREA").find("0, 0, 800, 600"), std::string::npos)
        << session.RootProperty("_NET_WORKAREA");

    const pid_t window = session.Start({"xmessage", "-geometry", "+100+100", "hello from the harness"});
    ASSERT_GT(window, 0);
    EXPECT_TRUE(XSession::WaitUntil([&] {
        return session.Run({"xdotool", "search", "--name", "xmessage"}).find_first_of("0123456789") !=
               std::string::npos;
    }));
    const std::string png = TestOutputDir() + "xsession.png";
    ASSERT_TRUE(session.Screenshot(png));
    QImage shot(QString::fromStdString(png));
    EXPECT_EQ(shot.size(), QSize(800, 600));

    session.Signal(window, SIGTERM);
    EXPECT_NE(session.Wait(window, std::chrono::seconds(5)), -1);
}
