#include "acAppHookQt.h"

#include <QEvent>
#include <QMouseEvent>

#include <cmath>

TacAppHookQt::TacAppHookQt(QWidget* form, TacCustomAppHookComponent& hook)
    : QObject(form), form_(form), hook_(hook), loop_(hook)
{
    form->installEventFilter(this);
    form->setMouseTracking(true);
}

TacAppHookQt::~TacAppHookQt()
{
    if (form_)
        form_->removeEventFilter(this);
}

QPoint TacAppHookQt::PixelAt(QPointF global)
{
    // The pixel that holds the point: at a fractional ratio a pointer position falls between
    // whole device-independent pixels.
    return QPoint(int(std::floor(global.x())), int(std::floor(global.y())));
}

void TacAppHookQt::BeginMove(QPoint global)
{
    if (!form_ || loop_.Running())
        return;
    pendingCode_ = acmsg::HTCAPTION;
    pendingPos_ = global;
    form_->grabMouse();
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
        if (e->button() != Qt::LeftButton)
            return false;
        const QPoint p = PixelAt(e->globalPosition());
        TacMessage hit;
        hit.Msg = acmsg::NCHITTEST;
        hit.Pos = p;
        hook_.Dispatch(hit);
        const int code = int(hit.Result);
        if (code != acmsg::HTCAPTION && AppBarMoveSizeLoop::SizingSide(code) == 0)
            return false;
        pendingCode_ = code;
        pendingPos_ = p;
        form_->grabMouse();
        return true;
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
            TacMessage hit;
            hit.Msg = acmsg::NCHITTEST;
            hit.Pos = p;
            hook_.Dispatch(hit);
            UpdateCursorShape(int(hit.Result));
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
        hook_.Perform(acmsg::WINDOWPOSCHANGED);
        return false;
    default:
        return false;
    }
}
