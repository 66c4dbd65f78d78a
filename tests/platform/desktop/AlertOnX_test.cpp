// The alert box and the tray icon on a real X server with a window manager and a
// notification area: the box must not take the focus from the window the user works in,
// must sit at the corner of the work area (above the panel), must not be kept above, and
// must report a real click on its link; the icon must report a real double-click.
//
// The parent test starts an X session and runs this same program in it, limited to the
// child test, which does the checks on the xcb platform and exits with its result.

#include "AdvAlertWindow.h"
#include "CoolTrayIcon.h"
#include "XSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using kestrune_test::XSession;

constexpr const char* kChildVariable = "KESTRUNE_ALERT_ON_X_CHILD";

std::string OwnExecutable()
{
    char path[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

TEST(AlertOnX, BoxAndTrayBehaveOnARealDesktop)
{
    if (!XSession::Available())
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    if (std::getenv(kChildVariable) != nullptr)
        GTEST_SKIP() << "running as the child";
    XSession::Options options;
    options.tray = true;
    XSession session(options);
    ASSERT_TRUE(session.Ok()) << session.Error();
    session.SetEnv(kChildVariable, "1");
    session.SetEnv("LSAN_OPTIONS", "suppressions=" KESTRUNE_SOURCE_DIR "/tests/support/lsan-third-party.supp");
    int status = -1;
    const std::string output =
        session.Run({OwnExecutable(), "--gtest_filter=AlertOnXChild.*"}, &status, std::chrono::seconds(60));
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// Processes events until `condition` holds or `ms` pass.
bool PumpUntil(const std::function<bool()>& condition, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

void Click(QPoint global, int repeat)
{
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat), QStringLiteral("--delay"),
             QStringLiteral("60"), QStringLiteral("1")});
}

TEST(AlertOnXChild, Checks)
{
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "only runs inside the X session of AlertOnX";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

    // The window the user works in.
    QWidget work;
    work.setWindowTitle(QStringLiteral("work"));
    work.setGeometry(100, 100, 400, 300);
    work.show();
    work.activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == &work; }));

    TAdvAlertWindow box;
    std::vector<std::string> anchors;
    QObject::connect(&box, &TAdvAlertWindow::AnchorClick,
                     [&](TAlertTag, const QString& anchor) { anchors.push_back(anchor.toStdString()); });
    box.AlertMessages().Add(QStringLiteral("<a href=\"disablezeno\">Click here to disable future alarms</a>"), 7);
    box.ShowAlertWindow();
    ASSERT_TRUE(PumpUntil([&] {
        return box.windowHandle() != nullptr && box.windowHandle()->isExposed() &&
               box.FadeState() == TAdvAlertWindow::TFadeState::Shown;
    }));
    // Give the window manager its chance to (wrongly) activate the box.
    PumpUntil([&] { return QApplication::activeWindow() != &work; }, 500);
    EXPECT_EQ(QApplication::activeWindow(), &work);

    // Bottom right of the work area: the panel at the bottom is left free.
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LT(workArea.height(), QGuiApplication::primaryScreen()->geometry().height());
    EXPECT_TRUE(PumpUntil([&] { return box.frameGeometry().bottomRight() == workArea.bottomRight(); }, 2000))
        << "box " << box.frameGeometry().x() << "," << box.frameGeometry().y() << " work area bottom right "
        << workArea.right() << "," << workArea.bottom();
    EXPECT_EQ(box.size(), QSize(300, 150));

    const QString state = RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(box.winId()),
                                                            QStringLiteral("_NET_WM_STATE")});
    EXPECT_FALSE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.toStdString();
    const QString type = RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(box.winId()),
                                                           QStringLiteral("_NET_WM_WINDOW_TYPE")});
    EXPECT_TRUE(type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY"))) << type.toStdString();

    // A real click on the link is reported, and the box still has not taken the focus.
    QLabel* text = nullptr;
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::RichText)
            text = label;
    }
    ASSERT_NE(text, nullptr);
    Click(text->mapToGlobal(QPoint(20, 8)), 1);
    EXPECT_TRUE(PumpUntil([&] { return !anchors.empty(); }));
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(anchors[0], "disablezeno");
    EXPECT_NE(QApplication::activeWindow(), &box);

    // Closed with the real fade timer, reported once, and shown again at the same place.
    int closed = 0;
    QObject::connect(&box, &TAdvAlertWindow::Closed, [&] { ++closed; });
    box.ClickClose();
    EXPECT_TRUE(PumpUntil([&] { return closed == 1; }));
    EXPECT_FALSE(box.isVisible());
    box.ShowAlertWindow();
    EXPECT_TRUE(PumpUntil([&] {
        return box.windowHandle()->isExposed() && box.FadeState() == TAdvAlertWindow::TFadeState::Shown &&
               box.frameGeometry().bottomRight() == workArea.bottomRight();
    }));
    EXPECT_EQ(closed, 1);

    // The tray icon in a tray that passes it its own clicks: a double-click asks for the
    // window once, a single click does not.
    TCoolTrayIcon tray;
    int asked = 0;
    tray.OnActivated = [&] { ++asked; };
    ASSERT_TRUE(PumpUntil([&] { return tray.IsAvailable(); }));
    tray.SetIconVisible(true);
    // Embedded: the icon has moved into the panel at the bottom of the screen.
    ASSERT_TRUE(PumpUntil([&] { return tray.Native()->geometry().top() > workArea.bottom(); }));
    const QPoint icon = tray.Native()->geometry().center();
    Click(icon, 1);
    PumpUntil([&] { return asked > 0; }, 700);
    EXPECT_EQ(asked, 0);
    // Each press of the double click is reported as a click too; only the double click counts.
    Click(icon, 2);
    EXPECT_TRUE(PumpUntil([&] { return asked > 0; }));
    PumpUntil([&] { return asked > 1; }, 700);
    EXPECT_EQ(asked, 1);
}

}  // namespace
