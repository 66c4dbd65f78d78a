#include "CoolTrayIcon.h"
#include "PlatformRecorders.h"

#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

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

// Outside a tray that passes the icon its clicks (no pointer button is down here), a click is
// the host's activation and asks for the window; a double click always does.
TEST(TrayIcon, TheHostsClickAndADoubleClickAskForTheWindow)
{
    TCoolTrayIcon tray;
    int calls = 0;
    tray.OnActivated = [&] { ++calls; };
    const struct {
        const char* name;
        QSystemTrayIcon::ActivationReason reason;
        int calls;
    } cases[] = {
        {"double click", QSystemTrayIcon::DoubleClick, 1}, {"context menu", QSystemTrayIcon::Context, 0},
        {"middle click", QSystemTrayIcon::MiddleClick, 0}, {"unknown", QSystemTrayIcon::Unknown, 0},
        {"host's click", QSystemTrayIcon::Trigger, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        Q_EMIT tray.Native()->activated(c.reason);
        EXPECT_EQ(calls, c.calls);
    }
    // No handler set: nothing happens.
    tray.OnActivated = nullptr;
    Q_EMIT tray.Native()->activated(QSystemTrayIcon::DoubleClick);
}

// Clicks in sequence, at the times given (ms), each with whether it asks for the window.
TEST(TrayClickRule, OneRequestPerClickOrDoubleClickOnBothKindsOfTray)
{
    using Rule = TTrayClickRule;
    struct Step {
        Rule::TClick click;
        std::int64_t atMs;
        bool asks;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        // XEmbed: a click for every press, the double click besides.
        {"icon: single click", {{Rule::ClickInIcon, 0, false}}},
        {"icon: double click",
         {{Rule::ClickInIcon, 0, false}, {Rule::ClickInIcon, 60, false}, {Rule::DoubleClickInIcon, 60, true}}},
        {"icon: two double clicks",
         {{Rule::ClickInIcon, 0, false},
          {Rule::DoubleClickInIcon, 60, true},
          {Rule::ClickInIcon, 100, false},
          {Rule::DoubleClickInIcon, 160, true}}},
        // StatusNotifierItem: the host's activations only, the interval counted from the end
        // of the last request (done 50 ms after it came).
        {"host: clicks apart", {{Rule::HostActivation, 0, true}, {Rule::HostActivation, 450, true}}},
        {"host: a double click's three activations",
         {{Rule::HostActivation, 0, true}, {Rule::HostActivation, 100, false}, {Rule::HostActivation, 440, false}}},
        {"host: just within, then just past",
         {{Rule::HostActivation, 0, true}, {Rule::HostActivation, 449, false}, {Rule::HostActivation, 450, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rule rule(400);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            EXPECT_EQ(rule.Take(step.click, step.atMs), step.asks) << "step " << i;
            if (step.asks)
                rule.Done(step.atMs + 50);
        }
    }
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
TEST(TrayIconRecorder, BalloonShowsTheIconAndActivationReachesTheHandler)
{
    kestrune_test::TrayIconRecorder tray;
    int calls = 0;
    tray.OnActivated = [&] { ++calls; };
    tray.ShowBalloonHint(QStringLiteral("t"), QStringLiteral("x"), bitInfo, 120);
    EXPECT_TRUE(tray.IconVisible());
    ASSERT_EQ(tray.balloons.size(), 1u);
    EXPECT_EQ(tray.balloons[0].timeoutSeconds, 120);
    tray.Activate();
    EXPECT_EQ(calls, 1);
}

}  // namespace
