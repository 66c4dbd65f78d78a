#include "Ztutils_win_gui.h"

#include "Ztutils_win_x11.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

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

// The size a dialog asks for: the one it was given, else its size hint, no smaller than designed.
QSize WantedDialogSize(const QWidget* dialog, const QSize& designedMinimum)
{
    return dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint().expandedTo(designedMinimum);
}

// The desktop's work area of the current workspace (_NET_WORKAREA), in physical pixels; empty
// when the window manager publishes none.
QRect DesktopWorkArea()
{
    if (!ZtX11Available())
        return {};
    std::vector<std::uint32_t> area, current;
    if (!ZtX11GetProperty32(ZtX11Root(), ZtX11Atom("_NET_WORKAREA"), ZtX11Atom("CARDINAL"), area))
        return {};
    std::size_t at = 0;
    if (ZtX11GetProperty32(ZtX11Root(), ZtX11Atom("_NET_CURRENT_DESKTOP"), ZtX11Atom("CARDINAL"), current) &&
        !current.empty() && (std::size_t(current[0]) + 1) * 4 <= area.size())
        at = std::size_t(current[0]) * 4;
    if (area.size() < at + 4)
        return {};
    // The values are unsigned; a width or height past int's range is no work area.
    if (area[at + 2] > INT_MAX || area[at + 3] > INT_MAX || area[at] > INT_MAX || area[at + 1] > INT_MAX)
        return {};
    return QRect(int(area[at]), int(area[at + 1]), int(area[at + 2]), int(area[at + 3]));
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

ZtDialogFit ZtFitDialogToArea(const QSize& designedMinimum, const QSize& size, const std::optional<QPoint>& frameAt,
                              const QMargins& frame, const QRect& area)
{
    // Wide arithmetic: a saved placement may hold any int.
    const long long frameWidth = static_cast<long long>(frame.left()) + frame.right();
    const long long frameHeight = static_cast<long long>(frame.top()) + frame.bottom();
    const long long roomWidth = std::max(1LL, area.width() - frameWidth);
    const long long roomHeight = std::max(1LL, area.height() - frameHeight);
    const long long minWidth = std::clamp<long long>(designedMinimum.width(), 0, roomWidth);
    const long long minHeight = std::clamp<long long>(designedMinimum.height(), 0, roomHeight);
    const long long width = std::clamp<long long>(size.width(), minWidth, roomWidth);
    const long long height = std::clamp<long long>(size.height(), minHeight, roomHeight);
    const long long outerWidth = width + frameWidth, outerHeight = height + frameHeight;
    long long left = area.x() + (area.width() - outerWidth) / 2;
    long long top = area.y() + (area.height() - outerHeight) / 2;
    if (frameAt) {
        left = std::max<long long>(area.x(), std::min<long long>(frameAt->x(), area.x() + area.width() - outerWidth));
        top = std::max<long long>(area.y(), std::min<long long>(frameAt->y(), area.y() + area.height() - outerHeight));
    }
    ZtDialogFit fit;
    fit.minimum = QSize(static_cast<int>(minWidth), static_cast<int>(minHeight));
    fit.client = QRect(static_cast<int>(left + frame.left()), static_cast<int>(top + frame.top()),
                       static_cast<int>(width), static_cast<int>(height));
    return fit;
}

QRect ZtMonitorWorkArea(const QRect& available, const QRect& monitor, double ratio, const QRect& desktop)
{
    if (desktop.isEmpty() || !(ratio > 0))
        return available;
    // Wide arithmetic: the desktop's rectangle comes from another program.
    const auto dip = [ratio](long long corner, long long physical, bool inward) {
        const double at = double(corner) + double(physical - corner) / ratio;
        return static_cast<long long>(inward ? std::ceil(at) : std::floor(at));
    };
    const long long left = dip(monitor.x(), desktop.x(), true);
    const long long top = dip(monitor.y(), desktop.y(), true);
    const long long right = dip(monitor.x(), static_cast<long long>(desktop.x()) + desktop.width(), false);
    const long long bottom = dip(monitor.y(), static_cast<long long>(desktop.y()) + desktop.height(), false);
    const long long l = std::max<long long>(left, available.x());
    const long long t = std::max<long long>(top, available.y());
    const long long r = std::min<long long>(right, static_cast<long long>(available.x()) + available.width());
    const long long b = std::min<long long>(bottom, static_cast<long long>(available.y()) + available.height());
    if (r <= l || b <= t)
        return available;
    return QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t));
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

QMargins Ztb_FrameAhead(QWidget* form, const char* windowType)
{
    if (!form || !form->isWindow() || !ZtX11Available())
        return {};
    std::array<int, 4> e{0, 0, 0, 0};  // left, right, top, bottom
    if (!ZtX11RequestFrameExtents(static_cast<std::uint32_t>(form->winId()), ZtX11Atom(windowType), e))
        return {};
    // The window manager frames in physical pixels; rounded up, the frame is never too small.
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const auto dip = [ratio](int physical) { return static_cast<int>(std::ceil(physical / ratio)); };
    return QMargins(dip(e[0]), dip(e[2]), dip(e[1]), dip(e[3]));
}

void Ztb_FitDialogToArea(QWidget* dialog, const QSize& designedMinimum, const QMargins& frame, const QRect& area)
{
    if (!dialog)
        return;
    const bool placed = dialog->testAttribute(Qt::WA_Moved);
    const QSize wanted = WantedDialogSize(dialog, designedMinimum);
    const ZtDialogFit fit =
        ZtFitDialogToArea(designedMinimum, wanted, placed ? std::optional(dialog->pos()) : std::nullopt, frame, area);
    dialog->setMinimumSize(fit.minimum);
    Ztb_SetFormGeometry(dialog, fit.client);
}

void Ztb_FitDialogToScreen(QWidget* dialog, const QSize& designedMinimum, QMargins& frame)
{
    if (!dialog)
        return;
    // Left to itself, Qt would open the dialog at its size hint cut to two thirds of the
    // screen, which on a small (or strongly scaled) screen is narrower than its contents need,
    // and keep the designed smallest size even where the screen cannot hold it, its bottom
    // and its buttons below the screen.
    const bool placed = dialog->testAttribute(Qt::WA_Moved);
    QScreen* screen = QGuiApplication::screenAt(
        placed ? QRect(dialog->pos(), WantedDialogSize(dialog, designedMinimum)).center() : QCursor::pos());
    if (!screen)
        screen = dialog->screen();
    if (!screen)
        return;
    // On the screen it opens on before it is measured, so that its frame is asked and counted
    // at that screen's factor; the frame seen on another screen was counted at that one's.
    if (dialog->screen() != screen) {
        dialog->setScreen(screen);
        frame = QMargins();
    }
    if (frame.isNull())
        frame = Ztb_FrameAhead(dialog, "_NET_WM_WINDOW_TYPE_DIALOG");
    Ztb_FitDialogToArea(dialog, designedMinimum, frame,
                        ZtMonitorWorkArea(screen->availableGeometry(), screen->geometry(), screen->devicePixelRatio(),
                                          DesktopWorkArea()));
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
