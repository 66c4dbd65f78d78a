#include "acAppHookQt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

// Sees the mouse events of every widget before the widget does: only this way does the band
// reach the form's children, which Qt hands presses and hovers to directly (a hover over a
// child without mouse tracking never reaches its parent).
class TacAppHookQt::ChildMouseWatch : public QObject {
public:
    explicit ChildMouseWatch(TacAppHookQt& owner) : owner_(owner)
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~ChildMouseWatch() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
            return false;
        return owner_.ChildMouse(watched, static_cast<QMouseEvent*>(event));
    }

private:
    TacAppHookQt& owner_;
};

namespace {

// How often the first button is asked for while the window manager drags the window.
constexpr int kWmDragPollMs = 20;

}  // namespace

TacAppHookQt::TacAppHookQt(QWidget* form, TacCustomAppHookComponent& hook)
    : QObject(form), form_(form), hook_(hook), loop_(hook), wmDrag_(hook),
      childWatch_(std::make_unique<ChildMouseWatch>(*this))
{
    form->installEventFilter(this);
    form->setMouseTracking(true);
    hook_.Form().SetFrameMovedHandler([this] { FrameMoved(); });
    wmDragPoll_.setInterval(kWmDragPollMs);
    connect(&wmDragPoll_, &QTimer::timeout, this, [this] {
        wmDrag_.Poll();
        if (!wmDrag_.Running())
            wmDragPoll_.stop();
    });
}

TacAppHookQt::~TacAppHookQt()
{
    hook_.Form().SetFrameMovedHandler({});
    childWatch_.reset();
    if (form_)
        form_->removeEventFilter(this);
}

QPoint TacAppHookQt::PixelAt(QPointF global)
{
    // The pixel that holds the point: at a fractional ratio a pointer position falls between
    // whole device-independent pixels.
    return QPoint(int(std::floor(global.x())), int(std::floor(global.y())));
}

QPoint TacAppHookQt::PixelInForm(QPointF global) const
{
    const QPoint p = PixelAt(global);
    const QRect g = form_->geometry();
    return QPoint(std::clamp(p.x(), g.left(), g.right()), std::clamp(p.y(), g.top(), g.bottom()));
}

int TacAppHookQt::HitTest(QPoint p)
{
    TacMessage hit;
    hit.Msg = acmsg::NCHITTEST;
    hit.Pos = p;
    hook_.Dispatch(hit);
    return int(hit.Result);
}

bool TacAppHookQt::Press(QPointF global, bool onForm)
{
    const int code = HitTest(PixelInForm(global));
    const bool sizing = AppBarMoveSizeLoop::SizingSide(code) != 0;
    if (!sizing && !(onForm && code == acmsg::HTCAPTION))
        return false;
    if (sizing)
        UpdateCursorShape(code);
    pendingCode_ = code;
    // The loop measures its steps from where Qt put the pointer, rounded as the steps are.
    pendingPos_ = PixelAt(global);
    form_->grabMouse();
    return true;
}

bool TacAppHookQt::ChildMouse(QObject* watched, QMouseEvent* event)
{
    if (!form_ || watched == form_ || !watched->isWidgetType() || loop_.Running() || pendingCode_ != 0)
        return false;
    if (static_cast<QWidget*>(watched)->window() != form_)
        return false;
    if (event->type() == QEvent::MouseMove) {
        if (event->buttons() == Qt::NoButton)
            UpdateCursorShape(HitTest(PixelInForm(event->globalPosition())));
        return false;
    }
    // Any other press stays the child's (a bar moves the window itself).
    return event->button() == Qt::LeftButton && Press(event->globalPosition(), false);
}

void TacAppHookQt::BeginMove(QPoint global)
{
    if (!form_ || loop_.Running())
        return;
    pendingCode_ = acmsg::HTCAPTION;
    pendingPos_ = global;
    form_->grabMouse();
}

void TacAppHookQt::FrameMoved()
{
    // A press the program holds itself (its own loop, or a click Qt delivered) moves nothing
    // that the window manager drags.
    const bool ownPress =
        loop_.Running() || pendingCode_ != 0 || QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    wmDrag_.FrameMoved(ownPress);
    if (wmDrag_.Running() && !wmDragPoll_.isActive())
        wmDragPoll_.start();
}

void TacAppHookQt::UpdateCursorShape(int hit)
{
    switch (hit) {
    case acmsg::HTLEFT:
    case acmsg::HTRIGHT:
        form_->setCursor(Qt::SizeHorCursor);
        break;
    case acmsg::HTTOP:
    case acmsg::HTBOTTOM:
        form_->setCursor(Qt::SizeVerCursor);
        break;
    case acmsg::HTTOPLEFT:
    case acmsg::HTBOTTOMRIGHT:
        form_->setCursor(Qt::SizeFDiagCursor);
        break;
    case acmsg::HTTOPRIGHT:
    case acmsg::HTBOTTOMLEFT:
        form_->setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        form_->unsetCursor();
        break;
    }
}

bool TacAppHookQt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != form_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        return e->button() == Qt::LeftButton && Press(e->globalPosition(), true);
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = PixelAt(e->globalPosition());
        if (pendingCode_ != 0 && (e->buttons() & Qt::LeftButton)) {
            loop_.Begin(pendingPos_, pendingCode_);
            pendingCode_ = 0;
        }
        if (loop_.Running()) {
            loop_.Motion(p);
            return true;
        }
        if (e->buttons() == Qt::NoButton) {
            // Hovering: the hit-test sets the pointer shape (and shows a hidden bar).
            UpdateCursorShape(HitTest(PixelInForm(e->globalPosition())));
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || (!loop_.Running() && pendingCode_ == 0))
            return false;
        form_->releaseMouse();
        if (loop_.Running())
            loop_.End();
        else
            hook_.Perform(acmsg::NCLBUTTONUP);
        pendingCode_ = 0;
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        if (loop_.Running())
            loop_.End();
        pendingCode_ = 0;
        form_->releaseMouse();
        TacMessage m;
        m.Msg = acmsg::NCLBUTTONDBLCLK;
        m.Pos = PixelAt(e->globalPosition());
        hook_.Dispatch(m);
        return m.Handled;
    }
    case QEvent::Show:
    case QEvent::Hide:
        if (!quiet_ && !event->spontaneous())
            hook_.Perform(acmsg::SHOWWINDOW, event->type() == QEvent::Show ? 1 : 0);
        return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        hook_.Perform(acmsg::ACTIVATE, event->type() == QEvent::WindowActivate ? 1 : 0);
        return false;
    case QEvent::Move:
    case QEvent::Resize:
        // Qt reports a geometry the program set at once, and one the window manager gave as
        // a spontaneous event: the first is a request the frame's next moves answer.
        if (!event->spontaneous())
            wmDrag_.Asked(hook_.Form().OuterRect());
        hook_.Perform(acmsg::WINDOWPOSCHANGED);
        return false;
    default:
        return false;
    }
}
