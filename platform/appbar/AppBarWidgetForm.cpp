/*
 * Implements the bar's window over a Qt widget it does not own, held by QPointer, so calls made
 * after the widget is gone do nothing or return empty, zero or false. The frame margins the window
 * manager adds are worked out from Qt's frame and client geometry and kept in seenFrame_ while the
 * window floats, so outer and client rectangles can still be converted while it is docked and
 * frameless. Posted messages, delayed messages and the timer all run with context_ as their
 * receiver, so none of them fires after the form is destroyed.
 */
#include "AppBarWidgetForm.h"

#include "Ztutils_win_gui.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

// The pointer coming onto the window or leaving it. The window gets both whichever of its
// children the pointer crosses into or out of; moving between the children is no crossing.
class CrossingWatch : public QObject {
public:
    CrossingWatch(QWidget* widget, std::function<void(bool entered)> crossed) : crossed_(std::move(crossed))
    {
        // With a null widget no filter is installed, so crossed is never called.
        if (widget)
            widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            crossed_(event->type() == QEvent::Enter);
        // The watch only observes: the base answer lets the event go on to the widget.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool entered)> crossed_;
};

}  // namespace

AppBarWidgetForm::AppBarWidgetForm(QWidget* widget)
    : widget_(widget),
      crossingWatch_(std::make_unique<CrossingWatch>(widget, [this](bool entered) { PointerCrossed(entered); }))
{
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { Tick(); });
}

AppBarWidgetForm::~AppBarWidgetForm() = default;

std::uint64_t AppBarWidgetForm::WindowId()
{
    if (!widget_)
        return 0;
    // Calling winId() forces a native window to exist, so windowHandle() below is set for a
    // top-level widget.
    widget_->winId();
    // The native window's own id, current even should Qt have replaced the window.
    return widget_->windowHandle() ? std::uint64_t(widget_->windowHandle()->winId()) : std::uint64_t(widget_->winId());
}

namespace {

// The frame the window manager puts around the widget's window, as Qt knows it.
QMargins FrameOf(const QWidget& widget)
{
    // For example, frame (100,50)-(909,649) around client (104,80)-(905,645) gives margins left 4,
    // top 30, right 4, bottom 4.
    const QRect frame = widget.frameGeometry();
    const QRect client = widget.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

}  // namespace

AbRect AppBarWidgetForm::OuterRect()
{
    return widget_ ? AbRect::FromQRect(widget_->frameGeometry()) : AbRect{};
}

void AppBarWidgetForm::MoveTo(const AbRect& rect)
{
    if (!widget_ || rect.IsEmpty())
        return;
    // The frame the window manager adds stays around the new client rectangle.
    Ztb_SetFormGeometry(widget_, rect.ToQRect().marginsRemoved(FrameOf(*widget_)));
}

AbFrame AppBarWidgetForm::SeenFrame()
{
    // Sampled only while the window floats visibly, because a docked window has no frame; the last
    // floating frame is kept for later conversions.
    if (widget_ && widget_->isVisible() && !docked_) {
        const QMargins m = FrameOf(*widget_);
        const AbFrame f{m.left(), m.top(), m.right(), m.bottom()};
        // A null or negative frame, as seen before the window manager has framed the window, keeps
        // the earlier value.
        if (!f.IsNull() && f.left >= 0 && f.top >= 0 && f.right >= 0 && f.bottom >= 0)
            seenFrame_ = f;
    }
    return seenFrame_;
}

AbRect AppBarWidgetForm::FloatingOuter(const AbRect& client)
{
    const AbFrame f = SeenFrame();
    // With margins 4,30,4,4, client (10,40)-(810,640) gives outer (6,10)-(814,644); FloatingClient
    // reverses this exactly.
    return {client.left - f.left, client.top - f.top, client.right + f.right, client.bottom + f.bottom};
}

AbRect AppBarWidgetForm::FloatingClient(const AbRect& outer)
{
    const AbFrame f = SeenFrame();
    return {outer.left + f.left, outer.top + f.top, outer.right - f.right, outer.bottom - f.bottom};
}

void AppBarWidgetForm::Repaint()
{
    if (widget_ && widget_->isVisible())
        widget_->repaint();
}

bool AppBarWidgetForm::IsVisible()
{
    return widget_ && widget_->isVisible();
}

bool AppBarWidgetForm::IsActive()
{
    return widget_ && widget_->isActiveWindow();
}

bool AppBarWidgetForm::CursorOverForm()
{
    if (!widget_ || !widget_->isVisible())
        return false;
    // widgetAt gives the innermost widget under the pointer, so comparing its top-level window
    // also counts the form's children.
    QWidget* at = QApplication::widgetAt(QCursor::pos());
    return at && at->window() == widget_;
}

bool AppBarWidgetForm::ChildUnderCursor()
{
    if (!widget_)
        return false;
    QWidget* at = QApplication::widgetAt(QCursor::pos());
    // A control that takes input (not a panel or label of the free client area).
    return at && at != widget_ && at->window() == widget_ && at->focusPolicy() != Qt::NoFocus;
}

bool AppBarWidgetForm::SetDockedStyle(bool docked, const std::function<AbRect()>&)
{
    // Only records the state, which makes SeenFrame stop sampling; it always answers false.
    docked_ = docked;
    return false;
}

void AppBarWidgetForm::SetDecorated(bool decorated)
{
    if (!widget_)
        return;
    // Creating the native window first gives the flag a QWindow to land on, even before the widget
    // is shown.
    widget_->winId();
    if (QWindow* w = widget_->windowHandle())
        w->setFlag(Qt::FramelessWindowHint, !decorated);
}

bool AppBarWidgetForm::IsTopmost()
{
    QWindow* w = widget_ ? widget_->windowHandle() : nullptr;
    return w && w->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void AppBarWidgetForm::SetTopmost(bool topmost)
{
    if (!widget_)
        return;
    widget_->winId();
    if (QWindow* w = widget_->windowHandle())
        w->setFlag(Qt::WindowStaysOnTopHint, topmost);
}

void AppBarWidgetForm::SetBelow(bool below)
{
    if (!widget_)
        return;
    widget_->winId();
    if (QWindow* w = widget_->windowHandle())
        w->setFlag(Qt::WindowStaysOnBottomHint, below);
}

void AppBarWidgetForm::ToBottom()
{
    if (widget_)
        widget_->lower();
}

void AppBarWidgetForm::SetAlpha(int alpha)
{
    // Out-of-range values are clamped: 300 gives 255 (opacity 1.0), and -5 gives 0.
    alpha_ = std::clamp(alpha, 0, 255);
    if (widget_)
        widget_->setWindowOpacity(alpha_ / 255.0);
}

void AppBarWidgetForm::Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    // Queued, so Deliver runs later from the event loop and never inside the caller's own call.
    QMetaObject::invokeMethod(
        &context_, [this, message, wParam, lParam] { Deliver(message, wParam, lParam); }, Qt::QueuedConnection);
}

void AppBarWidgetForm::PostAfter(int delayMs, unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    // A negative delay is treated as 0.
    QTimer::singleShot(std::max(delayMs, 0), Qt::PreciseTimer, &context_,
                       [this, message, wParam, lParam] { Deliver(message, wParam, lParam); });
}

void AppBarWidgetForm::StartTimer(int intervalMs)
{
    // The interval is raised to at least 1 ms, because a 0 ms QTimer would fire on every pass of
    // the event loop.
    timer_.start(std::max(intervalMs, 1));
}

void AppBarWidgetForm::StopTimer()
{
    timer_.stop();
}

bool AppBarWidgetForm::TimerActive()
{
    return timer_.isActive();
}

void AppBarWidgetForm::Wait(int ms)
{
    // Blocks the calling thread, so no events, timers or posted messages are handled while it
    // waits.
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}
