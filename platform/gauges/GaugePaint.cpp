/*
 * Draws the gauges' parts: rounded outlines, gradient and gloss fills, inset borders and the
 * centred value text. A gauge fills its KRoundedPath outline with KFillPath, may gloss it, and
 * strokes it with KStrokeRounded. It paints the text last with KPaintCentredText, whose placement
 * KCentredTextBounds repeats.
 */
#include "GaugePaint.h"

#include "Ztutils.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

QPainterPath KRoundedPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // A 150x18 rect with radius 20 gets radius 9; a radius of zero or less gives a plain
    // rectangle.
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2.0);
    if (r <= 0.0)
        path.addRect(rect);
    else
        path.addRoundedRect(rect, r, r);
    return path;
}

void KFillPath(QPainter& painter, const QPainterPath& path, const QRectF& rect, const QColor& from, const QColor& to,
               KGradient gradient)
{
    if (gradient == KGradient::Solid || from == to) {
        painter.fillPath(path, from);
        return;
    }
    // The gradient spans `rect`, not the path, so a partly filled path shows the colours the whole
    // rect has at that place.
    QLinearGradient fill = gradient == KGradient::Vertical ? QLinearGradient(rect.topLeft(), rect.bottomLeft())
                                                           : QLinearGradient(rect.topLeft(), rect.topRight());
    fill.setColorAt(0.0, from);
    fill.setColorAt(1.0, to);
    painter.fillPath(path, fill);
}

void KPaintGloss(QPainter& painter, const QPainterPath& path, const QRectF& rect)
{
    QLinearGradient gloss(rect.topLeft(), rect.bottomLeft());
    gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 30));
    // Alpha falls from 30 to 0 between 0.5 and 0.51, which gives a sharp edge at half height.
    gloss.setColorAt(0.51, QColor(255, 255, 255, 0));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillPath(path, gloss);
}

void KStrokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width)
{
    if (width <= 0.0 || color.alpha() == 0)
        return;
    // A pen is centred on its path, so the outline moves in by half the width and the radius
    // shrinks by the same amount. Width 1 and radius 4 draw at a 0.5 inset with radius 3.5.
    const qreal half = width / 2.0;
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    painter.drawPath(KRoundedPath(inner, std::max(0.0, radius - half)));
    painter.restore();
}

namespace {

double Luminance(const QColor& color)
{
    return 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF();
}

}  // namespace

namespace {

constexpr int kCentredTextFlags = Qt::AlignCenter | Qt::TextSingleLine;

}  // namespace

QRect KCentredTextBounds(const QFontMetrics& metrics, const QRect& rect, const QString& text)
{
    if (text.isEmpty() || rect.width() <= 0)
        return QRect();
    const QString shown = metrics.elidedText(ZtShownText(text), Qt::ElideRight, rect.width());
    // Uses the same elision and flags as KPaintCentredText, then grows the box by 2 pixels on each
    // side.
    return metrics.boundingRect(rect, kCentredTextFlags, shown).adjusted(-2, -2, 2, 2);
}

void KPaintCentredText(QPainter& painter, const QRect& rect, const QString& text, const QColor& color,
                       const QRectF& filled, const QColor& fillColor)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    // Laid out from a bounded prefix: eliding lays out the whole text it is given.
    const QString shown = metrics.elidedText(ZtShownText(text), Qt::ElideRight, rect.width());
    const int flags = kCentredTextFlags;
    const double fillLuminance = Luminance(fillColor);
    // One pass is enough when nothing is filled, no fill colour is valid, or the luminances differ
    // by at least 0.4. Black text (0) on a fill of (46, 125, 50), about 0.36, takes two passes and
    // turns white over the fill.
    if (filled.isEmpty() || !fillColor.isValid() || std::abs(Luminance(color) - fillLuminance) >= 0.4) {
        painter.setPen(color);
        painter.drawText(rect, flags, shown);
        return;
    }
    painter.save();
    QRegion rest(rect);
    // The fill rect is rounded out to whole pixels. The text is drawn once clipped outside this
    // area in its own colour, and once clipped inside it.
    const QRegion over = QRegion(filled.toAlignedRect()).intersected(rest);
    rest -= over;
    painter.setClipRegion(rest);
    painter.setPen(color);
    painter.drawText(rect, flags, shown);
    painter.setClipRegion(over);
    painter.setPen(fillLuminance < 0.5 ? QColor(Qt::white) : QColor(Qt::black));
    painter.drawText(rect, flags, shown);
    painter.restore();
}

QColor KMixColors(const QColor& a, const QColor& b)
{
    // Alpha is not averaged; the result is opaque.
    return QColor::fromRgbF((a.redF() + b.redF()) / 2, (a.greenF() + b.greenF()) / 2, (a.blueF() + b.blueF()) / 2);
}

QSize KGaugeSizeHint(const QFontMetrics& metrics)
{
    return QSize(std::max(150, metrics.horizontalAdvance(QLatin1Char('0')) * 20), metrics.height() + 8);
}
