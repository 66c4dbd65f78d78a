/*
 * Implements TControl's setters so that only real changes act: layout changes re-place the parent
 * through NotifyParentLayout, appearance changes repaint through AppearanceChanged.
 */
#include "TControl.h"

#include "KChangeValue.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

int ClampExtent(int value)
{
    return std::clamp(value, 0, kControlMaxExtent);
}
int ClampPosition(int value)
{
    return std::clamp(value, -kControlMaxExtent, kControlMaxExtent);
}

}  // namespace

TControl::TControl(QWidget* parent) : QWidget(parent), margins_(new TMargins(this, 3)), font_(new TFont(this))
{
    // Margins only count while AlignWithMargins is on, so otherwise their changes skip the
    // parent's relayout.
    connect(margins_, &TMargins::Changed, this, [this] {
        if (alignWithMargins_)
            NotifyParentLayout();
    });
    connect(font_, &TFont::Changed, this, &TControl::ApplyFont);
    setFont(font_->ToQFont(font()));
}

void TControl::ApplyFont()
{
    // PaintFont is virtual, so a subclass's own font becomes the widget font here.
    setFont(PaintFont()->ToQFont(font()));
    AppearanceChanged();
}

void TControl::SetAlign(TAlign align)
{
    if (!KChangeValue(align_, align))
        return;
    NotifyParentLayout();
}

void TControl::SetMinWidth(int width)
{
    if (!KChangeValue(minWidth_, ClampExtent(width)))
        return;
    NotifyParentLayout();
}

void TControl::SetAlignWithMargins(bool on)
{
    if (!KChangeValue(alignWithMargins_, on))
        return;
    NotifyParentLayout();
}

QMargins TControl::LayoutMargins() const
{
    return alignWithMargins_ ? margins_->Value() : QMargins();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Clamping comes first so the equality test sees what would be stored: SetWidth(-10) gives
    // width 0, and repeating it relayouts nothing. Own children are placed before the parent
    // re-places this control.
    const QRect bounds(ClampPosition(left), ClampPosition(top), ClampExtent(width), ClampExtent(height));
    if (bounds == geometry())
        return;
    setGeometry(bounds);
    Realign();
    NotifyParentLayout();
}

bool TControl::Visible() const
{
    // A control never shown nor hidden is hidden to Qt but lacks the explicit flag, so it counts
    // as visible.
    return !(isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide));
}

void TControl::SetVisible(bool visible)
{
    const bool was = Visible();
    QWidget::setVisible(visible);
    if (was != Visible())
        NotifyParentLayout();
}

void TControl::SetColor(TColor color)
{
    if (!KChangeValue(color_, color))
        return;
    AppearanceChanged();
}

void TControl::NotifyParentLayout()
{
    if (auto* container = qobject_cast<TControl*>(parentWidget()))
        container->Realign();
}

void TControl::AppearanceChanged()
{
    updateGeometry();
    update();
}

void TControl::mousePressEvent(QMouseEvent* event)
{
    // With no handler the event is ignored, so Qt passes the press on to the parent widget.
    if (!OnMouseDown) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    OnMouseDown(this, event->button(), event->buttons(), at.x(), at.y());
}

void TControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!OnMouseMove) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    OnMouseMove(this, event->buttons(), at.x(), at.y());
}
