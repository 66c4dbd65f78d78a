#include "TPanel.h"

#include "KChangeValue.h"
#include "Ztutils.h"

#include <QChildEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr int kBevelWidth = 1;

TControl::TAlign AlignOf(const QWidget* child)
{
    const auto* control = qobject_cast<const TControl*>(child);
    return control ? control->Align() : TControl::alNone;
}

QMargins MarginsOf(const QWidget* child)
{
    const auto* control = qobject_cast<const TControl*>(child);
    return control ? control->LayoutMargins() : QMargins();
}

int MinWidthOf(const QWidget* child)
{
    const auto* control = qobject_cast<const TControl*>(child);
    return control ? control->MinWidth() : 0;
}

}  // namespace

void KPlaceChild(QWidget* child, const QRect& bounds)
{
    const QRect clamped(bounds.x(), bounds.y(), std::max(0, bounds.width()), std::max(0, bounds.height()));
    if (child->geometry() == clamped)
        return;
    child->setGeometry(clamped);
    if (auto* control = qobject_cast<TControl*>(child))
        control->Realign();
}

TPanel::TPanel(QWidget* parent) : TControl(parent), padding_(new TMargins(this, 0))
{
    connect(padding_, &TMargins::Changed, this, &TPanel::Realign);
    resize(185, 41);
}

void TPanel::SetCaption(const QString& caption)
{
    if (!KChangeValue(caption_, caption))
        return;
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    if (!KChangeValue(bevel_, bevel))
        return;
    Realign();
    update();
}

QRect TPanel::ClientArea() const
{
    const int bevel = bevel_ == bvNone ? 0 : kBevelWidth;
    return rect().marginsRemoved(QMargins(bevel, bevel, bevel, bevel)).marginsRemoved(padding_->Value());
}

QList<QWidget*> TPanel::ChildControls() const
{
    QList<QWidget*> result;
    for (QObject* child : children())
        if (child->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(child);
            if (!widget->isWindow())
                result.append(widget);
        }
    return result;
}

void TPanel::Realign()
{
    if (holds_ > 0) {
        placementHeld_ = true;
        return;
    }
    PlaceNow();
}

void TPanel::EnsurePlaced()
{
    if (placementHeld_)
        PlaceNow();
}

void TPanel::PlaceNow()
{
    if (realigning_)
        return;
    realigning_ = true;
    PlaceChildren();
    // What the children did while being placed (their resize events) needs no placement.
    placementHeld_ = false;
    placed_.clear();
    for (QWidget* child : ChildControls())
        if (child->isVisibleTo(this))
            placed_.insert(child, child->geometry());
    realigning_ = false;
}

bool TPanel::PlacedAsIs(const QWidget* child) const
{
    const auto at = placed_.constFind(child);
    if (at == placed_.constEnd())
        return !child->isVisibleTo(this);
    return child->isVisibleTo(this) && *at == child->geometry();
}

TPanelPlacementHold::TPanelPlacementHold(TPanel* panel) : panel_(panel)
{
    if (panel_)
        ++panel_->holds_;
}

TPanelPlacementHold::~TPanelPlacementHold()
{
    if (!panel_ || --panel_->holds_ > 0)
        return;
    panel_->EnsurePlaced();
}

void TPanel::PlaceChildren()
{
    // Left, top, width and height of what is still free; each aligned child takes
    // its strip (plus its margins) from one side, alClient children take the rest.
    const QRect area = ClientArea();
    long long left = area.x(), top = area.y(), width = std::max(0, area.width()), height = std::max(0, area.height());
    const QList<QWidget*> children = ChildControls();
    for (TControl::TAlign pass :
         {TControl::alTop, TControl::alBottom, TControl::alLeft, TControl::alRight, TControl::alClient}) {
        for (QWidget* child : children) {
            if (AlignOf(child) != pass || !child->isVisibleTo(this))
                continue;
            const QMargins m = MarginsOf(child);
            const long long w = child->width(), h = child->height();
            const long long innerW = std::max(0LL, width - m.left() - m.right());
            const long long innerH = std::max(0LL, height - m.top() - m.bottom());
            QRect bounds;
            switch (pass) {
            case TControl::alTop:
                bounds = QRect(int(left + m.left()), int(top + m.top()), int(innerW), int(h));
                top += h + m.top() + m.bottom();
                height = std::max(0LL, height - h - m.top() - m.bottom());
                break;
            case TControl::alBottom:
                bounds = QRect(int(left + m.left()), int(top + height - m.bottom() - h), int(innerW), int(h));
                height = std::max(0LL, height - h - m.top() - m.bottom());
                break;
            case TControl::alLeft:
                bounds = QRect(int(left + m.left()), int(top + m.top()), int(w), int(innerH));
                left += w + m.left() + m.right();
                width = std::max(0LL, width - w - m.left() - m.right());
                break;
            case TControl::alRight:
                bounds = QRect(int(left + width - m.right() - w), int(top + m.top()), int(w), int(innerH));
                width = std::max(0LL, width - w - m.left() - m.right());
                break;
            default: {
                long long x = left + m.left(), w2 = innerW;
                // Too little room left: the control still gets its least width, at the
                // edge of the client area where the others left off.
                const long long least =
                    std::min<long long>(MinWidthOf(child), std::max(0, area.width() - m.left() - m.right()));
                if (w2 < least) {
                    w2 = least;
                    x = std::max<long long>(area.x() + m.left(),
                                            std::min<long long>(x, area.x() + area.width() - m.right() - least));
                }
                bounds = QRect(int(x), int(top + m.top()), int(w2), int(innerH));
                break;
            }
            }
            KPlaceChild(child, bounds);
        }
    }
}

bool TPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            child->installEventFilter(this);
            // New children show with the panel, as controls do; Qt leaves a child
            // created inside a visible widget hidden until it is shown. One pass shows
            // all that came meanwhile.
            if (isVisible() && !std::exchange(implicitShowQueued_, true))
                QTimer::singleShot(0, this, &TPanel::ShowImplicitChildren);
            Realign();
        }
    } else if (event->type() == QEvent::ChildRemoved) {
        // A widget being destroyed no longer reports itself as one, so what counts is
        // whether the last placement placed it: a child hidden before it goes moves
        // nothing.
        if (placed_.remove(static_cast<QChildEvent*>(event)->child()) > 0)
            Realign();
    }
    return TControl::event(event);
}

bool TPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A child shown or hidden by itself, or resized. A show or hide of the panel or of a
    // window around it sends every child a Show or Hide, and the resize events a child
    // held back while hidden come with them: those leave every child as it was placed.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Resize || type == QEvent::ShowToParent || type == QEvent::HideToParent) &&
        watched->parent() == this && !PlacedAsIs(static_cast<QWidget*>(watched)))
        Realign();
    return TControl::eventFilter(watched, event);
}

void TPanel::resizeEvent(QResizeEvent* event)
{
    TControl::resizeEvent(event);
    Realign();
}

void TPanel::showEvent(QShowEvent* event)
{
    TControl::showEvent(event);
    Realign();
}

void TPanel::ShowImplicitChildren()
{
    implicitShowQueued_ = false;
    if (!isVisible())
        return;
    TPanelPlacementHold hold(this);
    for (QWidget* child : ChildControls())
        if (child->isHidden() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor back = KColorToQColor(Color(), palette().color(QPalette::Window));
    if (back.alpha() > 0)
        painter.fillRect(rect(), back);
    if (bevel_ == bvLowered || bevel_ == bvRaised) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor topLeft = bevel_ == bvRaised ? light : dark;
        const QColor bottomRight = bevel_ == bvRaised ? dark : light;
        const QRect r = rect().adjusted(0, 0, -1, -1);
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (!caption_.isEmpty()) {
        painter.setPen(PaintFont()->PaintColor());
        const QRect area = ClientArea();
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(ZtShownText(caption_), Qt::ElideRight, area.width()));
    }
}
