#include "CoolTrayIcon.h"
#include "PlatformRecorders.h"

#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TrayIcon, StartsHiddenWithTheProgramsHintAndIcon)
{
    TCoolTrayIcon tray;
    EXPECT_EQ(tray.Hint(), QStringLiteral("Kestrune"));
    EXPECT_FALSE(tray.IconVisible());
    EXPECT_FALSE(tray.Native()->icon().isNull());
    // The built-in icon is there at the sizes trays and title bars ask for.
    for (int size : {16, 22, 32, 48}) {
        SCOPED_TRACE(size);
        const QPixmap pixmap = ZtKestruneIcon().pixmap(size, size);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.width(), size);
    }
}

TEST(TrayIcon, OnlyADoubleClickIsReported)
{
    TCoolTrayIcon tray;
    int calls = 0;
    tray.OnDblClick = [&] { ++calls; };
    const struct {
        const char* name;
        QSystemTrayIcon::ActivationReason reason;
        int calls;
    } cases[] = {
        {"single click", QSystemTrayIcon::Trigger, 0},     {"context menu", QSystemTrayIcon::Context, 0},
        {"middle click", QSystemTrayIcon::MiddleClick, 0}, {"unknown", QSystemTrayIcon::Unknown, 0},
        {"double click", QSystemTrayIcon::DoubleClick, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        Q_EMIT tray.Native()->activated(c.reason);
        EXPECT_EQ(calls, c.calls);
    }
    // No handler set: nothing happens.
    tray.OnDblClick = nullptr;
    Q_EMIT tray.Native()->activated(QSystemTrayIcon::DoubleClick);
}

TEST(TrayIcon, KeepsHintMenuAndVisibility)
{
    TCoolTrayIcon tray;
    QMenu menu;
    tray.SetPopupMenu(&menu);
    EXPECT_EQ(tray.Native()->contextMenu(), &menu);
    tray.SetHint(QStringLiteral("Other"));
    EXPECT_EQ(tray.Native()->toolTip(), QStringLiteral("Other"));
    tray.SetIconVisible(true);
    EXPECT_TRUE(tray.IconVisible());
    tray.SetIconVisible(false);
    EXPECT_FALSE(tray.IconVisible());
    tray.ShowBalloonHint(QStringLiteral("Kestrune"), QStringLiteral("Hello"), bitInfo, 120);
    EXPECT_TRUE(tray.IconVisible());
}

TEST(TrayIcon, BalloonTimeoutAndText)
{
    const struct {
        const char* name;
        int seconds;
        int ms;
    } cases[] = {
        {"usual", 120, 120000},
        {"zero", 0, 0},
        {"negative", -5, 0},
        {"largest exact", INT_MAX / 1000, INT_MAX / 1000 * 1000},
        {"capped", INT_MAX / 1000 + 1, INT_MAX},
        {"largest", INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZtBalloonTimeoutMs(c.seconds), c.ms);
    }
    EXPECT_EQ(ZtBalloonText(QStringLiteral("Hello, it's me, Kestrune.\r\n I'm minimized down here.\r\n Bye.")),
              QStringLiteral("Hello, it's me, Kestrune.\n I'm minimized down here.\n Bye."));
}

// The recorder the main window's tests use behaves like the real icon where they meet.
TEST(TrayIconRecorder, BalloonShowsTheIconAndDoubleClickReachesTheHandler)
{
    kestrune_test::TrayIconRecorder tray;
    int calls = 0;
    tray.OnDblClick = [&] { ++calls; };
    tray.ShowBalloonHint(QStringLiteral("t"), QStringLiteral("x"), bitInfo, 120);
    EXPECT_TRUE(tray.IconVisible());
    ASSERT_EQ(tray.balloons.size(), 1u);
    EXPECT_EQ(tray.balloons[0].timeoutSeconds, 120);
    tray.DoubleClick();
    EXPECT_EQ(calls, 1);
}

}  // namespace
