// A small window with the docking component, set from its command line, for the
// end-to-end tests of docking on a real X server:
//   kestrune_appbar_host [--placement N] [--thickness N] [--autohide] [--slide]
//                        [--center] [--below] [--float X,Y,W,H] [--title TEXT]
//                        [--saved-float X,Y,W,H] [--dock-before-show]
// --below: not kept on top. The title gains " fullscreen" while another window fills the
// screen. --saved-float: the float rectangle (outer frame) as a settings file holds it,
// given to the bar once it is ready. --dock-before-show: placed before the window is first
// shown, as the program starts with a docked settings file (the window never floated, so
// its frame has never been seen).
// SIGTERM and SIGINT end it normally (the bar gives its space back); SIGUSR1 hides or
// shows the window, as hiding to the notification area does.
#include "AppBarX11.h"
#include "MainFormAppBarDock.h"
#include "Ztutils_win_x11.h"
#include "acAppBar.h"
#include "acAppHookQt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSocketNotifier>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int signal)
{
    const char c = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int placement = bpFloat;
    int thickness = 40;
    bool autoHide = false;
    bool slide = false;
    bool center = false;
    bool below = false;
    QRect floatRect(200, 200, 300, 60);
    QRect savedFloat;
    bool dockBeforeShow = false;
    QString title = "KestruneDockHost";
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == "--placement") {
            placement = next.toInt();
            ++i;
        } else if (a == "--thickness") {
            thickness = next.toInt();
            ++i;
        } else if (a == "--autohide") {
            autoHide = true;
        } else if (a == "--slide") {
            slide = true;
        } else if (a == "--below") {
            below = true;
        } else if (a == "--center") {
            center = true;
        } else if (a == "--float") {
            const QStringList v = next.split(',');
            if (v.size() == 4)
                floatRect = QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
            ++i;
        } else if (a == "--saved-float") {
            const QStringList v = next.split(',');
            if (v.size() == 4)
                savedFloat = QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
            ++i;
        } else if (a == "--dock-before-show") {
            dockBeforeShow = true;
        } else if (a == "--title") {
            title = next;
            ++i;
        }
    }

    QWidget window;
    window.setWindowTitle(title);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, &window);
    label->setAutoFillBackground(true);
    label->setStyleSheet("background: #2a6f97; color: white;");
    layout->addWidget(label);
    window.setMinimumSize(1, 1);
    window.setGeometry(floatRect);

    AppBarX11Form form(&window);
    AppBarX11Shell shell(form);
    TacAppBar bar(form, shell);
    TMainFormAppBarDock::ApplyProgramValues(bar);
    bar.CenterNotStretch = center;
    TacAppHookQt hook(&window, bar);
    bar.OnFullScreenApp = [&](TacAppBar*, bool open) { window.setWindowTitle(open ? title + " fullscreen" : title); };

    // Shown first, then the component is told the form is ready and the saved docking state
    // is applied; or, as the program starts, all of that before the window is first shown.
    if (dockBeforeShow) {
        window.winId();
    } else {
        window.show();
        QElapsedTimer shown;
        shown.start();
        while (!(window.windowHandle() && window.windowHandle()->isExposed()) && shown.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    bar.FormIsReadyAndInitialized();
    bar.Docking.SetHeight(thickness);
    bar.Docking.SetWidth(thickness);
    if (savedFloat.isValid())
        bar.SetFloatRect(AbRect::FromQRect(savedFloat));
    bar.Sliding.Enabled = slide || autoHide;
    bar.SetAutoHide(autoHide);
    bar.SetPlacement(placement);
    if (dockBeforeShow)
        window.show();
    bar.ForceTransparency(254);
    if (below)
        bar.SetAlwaysOnTop(false);

    // Signals arrive through a pipe, so they are handled on the GUI thread.
    if (::pipe(signalPipe) == 0) {
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGUSR1, OnSignal);
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char c = 0;
        if (::read(signalPipe[0], &c, 1) != 1)
            return;
        if (c == SIGUSR1) {
            window.setVisible(!window.isVisible());
            if (window.isVisible() && bar.GetPlacement() != bpFloat) {
                bar.DoShowHiddenAppBar(true, true);
                bar.ReAssertTransparency();
            }
        } else {
            app.quit();
        }
    });
    return app.exec();
}
