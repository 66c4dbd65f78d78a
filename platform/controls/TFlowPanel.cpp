/*
 * Flows the panel's visible children left to right in rows inside the client area. PlaceChildren
 * walks ChildControls in order and moves a pen along by each child's outer width, its size plus
 * its margins. With autoWrap_ on, it drops to a new row, moving down by the tallest outer height
 * of the row just finished. KPlaceChild sets each position and leaves a child whose bounds did not
 * change alone.
 */
#include "TFlowPanel.h"

#include "KChangeValue.h"

#include <algorithm>

TFlowPanel::TFlowPanel(QWidget* parent) : TPanel(parent) {}

void TFlowPanel::SetAutoWrap(bool on)
{
    // Only a real change places the children again.
    if (!KChangeValue(autoWrap_, on))
        return;
    Realign();
}

void TFlowPanel::PlaceChildren()
{
    const QRect area = ClientArea();
    const long long areaLeft = area.x();
    // The right edge is computed in 64 bits, with a negative width taken as 0, so a panel narrower
    // than its padding ends the row where it starts.
    const long long areaRight = static_cast<long long>(area.x()) + std::max(0, area.width());
    long long x = areaLeft, y = area.y(), rowHeight = 0;
    for (QWidget* child : ChildControls()) {
        if (!child->isVisibleTo(this))
            continue;
        const auto* control = qobject_cast<const TControl*>(child);
        const QMargins m = control ? control->LayoutMargins() : QMargins();
        const long long outerWidth = static_cast<long long>(child->width()) + m.left() + m.right();
        const long long outerHeight = static_cast<long long>(child->height()) + m.top() + m.bottom();
        // A wrap happens only when the row already holds a child (x > areaLeft), so a child wider
        // than the whole area gets a row of its own. E.g. with an area from 0 to 100 and children
        // 60 and 50 wide, the second starts at 60; since 110 > 100 it moves to x 0 on the next
        // row.
        if (autoWrap_ && x > areaLeft && x + outerWidth > areaRight) {
            x = areaLeft;
            y += rowHeight;
            rowHeight = 0;
        }
        // Clamping keeps the int conversions below from overflowing when many wide children push x
        // or y far out.
        const long long left = std::clamp(x + m.left(), -1LL * kControlMaxExtent, 1LL * kControlMaxExtent * 64);
        const long long top = std::clamp(y + m.top(), -1LL * kControlMaxExtent, 1LL * kControlMaxExtent * 64);
        KPlaceChild(child, QRect(int(left), int(top), child->width(), child->height()));
        // The pen moves on by the outer width, so the next child's left margin starts after this
        // child's right margin.
        x += outerWidth;
        rowHeight = std::max(rowHeight, outerHeight);
    }
}
