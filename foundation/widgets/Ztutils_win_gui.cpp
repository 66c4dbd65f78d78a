#include "Ztutils_win_gui.h"

#include "Ztutils_win_x11.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

constexpr long long kDesktopSlack = 20;

QScreen* NearestScreen(QWindow* window)
{
    if (!window)
        return QGuiApplication::primaryScreen();
    if (QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center()))
        return screen;
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

void DescribeWindow(QWindow* window, ZtForegroundWindowInfo& info)
{
    info.exists = true;
    info.isDesktop = window->type() == Qt::Desktop;
    info.frame = window->frameGeometry();
    ZT_GetWindowMonitorRect(window, info.monitor);
}

}  // namespace

bool ZtIsFullScreenDecision(const ZtForegroundWindowInfo& info)
{
    if (!info.exists || info.isDesktop)
        return false;
    const QRect& m = info.monitor;
    return info.frame.width() >= m.width() - 1 && info.frame.height() >= m.height() - 1 && m.width() > 10 &&
           m.height() > 10;
}

QRect ZtKeepRectOnDesktop(const QRect& form, const QRect& desktop)
{
    // Wide arithmetic: a saved placement may hold any int.
    long long left = form.x(), top = form.y(), width = form.width(), height = form.height();
    const long long dLeft = desktop.x(), dTop = desktop.y();
    const long long dWidth = desktop.width(), dHeight = desktop.height();
    const long long dRight = dLeft + dWidth, dBottom = dTop + dHeight;
    if (dWidth + kDesktopSlack < width)
        width = dWidth;
    if (dHeight + kDesktopSlack < height)
        height = dHeight;
    if (dRight + kDesktopSlack < left + width)
        left = dRight - width;
    if (dBottom + kDesktopSlack < top + height)
        top = dBottom - height;
    if (left + kDesktopSlack < dLeft)
        left = dLeft;
    if (top + kDesktopSlack < dTop)
        top = dTop;
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height));
}

int Ztb_SetFormStayOnTop(QWidget* form, bool onTop)
{
    if (!form || !form->isWindow())
        return 0;
    if (!form->windowHandle())
        form->winId();  // creates the window without showing it
    QWindow* window = form->windowHandle();
    if (!window)
        return 0;
    // The widget's own record of its flags follows without the hide that setWindowFlags
    // would cause; the window itself is switched in place.
    form->overrideWindowFlags(form->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop));
    if (window->handle() && ZtX11Available()) {
        // On X11 a change of this flag makes Qt replace the native window at its next show:
        // a new id, and every state and property set on the old one lost. The window manager
        // is asked directly instead; the window's own flags stay as they were created.
        const auto id = static_cast<std::uint32_t>(window->winId());
        ZtX11SetWmState(id, ZtX11Atom("_NET_WM_STATE_ABOVE"), onTop);
        if (onTop && window->isVisible())
            window->raise();
        ZtX11Flush();
        return 1;
    }
    const Qt::WindowFlags flags = window->flags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) != onTop)
        window->setFlags(Qt::WindowFlags(flags).setFlag(Qt::WindowStaysOnTopHint, onTop));
    else if (onTop && window->isVisible())
        window->raise();
    return 1;
}

bool ZT_GetWindowMonitorRect(QWindow* window, QRect& rect)
{
    QScreen* screen = NearestScreen(window);
    if (!screen)
        return false;
    rect = screen->geometry();
    return true;
}

bool ZT_IsWindowFullScreen(QWindow* window)
{
    ZtForegroundWindowInfo info;
    if (window)
        DescribeWindow(window, info);
    else if (!ZtX11ForegroundWindow(info))
        if (QWindow* focus = QGuiApplication::focusWindow())
            DescribeWindow(focus, info);
    return ZtIsFullScreenDecision(info);
}

void Ztb_GetDesktopRect(QRect& rect)
{
    QRect all;
    for (QScreen* screen : QGuiApplication::screens())
        all = all.united(screen->geometry());
    rect = all;
}

void Ztb_KeepFormOnDesktop(QWidget* form)
{
    if (!form)
        return;
    QRect desktop;
    Ztb_GetDesktopRect(desktop);
    const QRect frame = form->frameGeometry();
    const QRect kept = ZtKeepRectOnDesktop(frame, desktop);
    if (kept.size() != frame.size())
        Ztb_ResizeForm(form, form->size() + (kept.size() - frame.size()));
    if (kept.topLeft() != frame.topLeft())
        form->move(kept.topLeft());
}

void Ztb_SetFormGeometry(QWidget* form, const QRect& rect)
{
    if (!form)
        return;
    form->setBaseSize(rect.size());
    form->setGeometry(rect);
}

void Ztb_ResizeForm(QWidget* form, const QSize& size)
{
    if (!form)
        return;
    form->setBaseSize(size);
    form->resize(size);
}

void ztb_StopAppWindowFromAppearingOnTaskbar()
{
    ZtX11SetSkipTaskbar(true);
}

void ztb_UnStopAppWindowFromAppearingOnTaskbar()
{
    ZtX11SetSkipTaskbar(false);
}

void ZT_InitCommonControlsProgress() {}
