#pragma once
// Painting shared by the two gauges: antialiased rounded shapes with gradients and
// the centred value text.

#include <QColor>
#include <QFontMetrics>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>

class QPainter;

enum class KGradient { Vertical, Horizontal, Solid };

// A rounded rectangle; the radius is limited to half the shorter side.
QPainterPath KRoundedPath(const QRectF& rect, qreal radius);
// Fills the path with a gradient from `from` to `to` across `rect`.
void KFillPath(QPainter& painter, const QPainterPath& path, const QRectF& rect, const QColor& from, const QColor& to,
               KGradient gradient);
// A soft light band over the upper half of the path, for a glossy look.
void KPaintGloss(QPainter& painter, const QPainterPath& path, const QRectF& rect);
// Strokes the outline of `rect` with a pen of `width` pixels kept inside the rect.
void KStrokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width);
// The text centred in `rect`, elided at the right when it does not fit. Where it
// lies over `filled` (painted in `fillColor`) it switches to black or white when its
// own colour would not stand out from the fill.
void KPaintCentredText(QPainter& painter, const QRect& rect, const QString& text, const QColor& color,
                       const QRectF& filled = QRectF(), const QColor& fillColor = QColor());
// Where KPaintCentredText paints `text` in `rect` with these metrics, with a margin for the
// antialiased edges of the glyphs; empty when it paints nothing.
QRect KCentredTextBounds(const QFontMetrics& metrics, const QRect& rect, const QString& text);
// The colour halfway between two colours.
QColor KMixColors(const QColor& a, const QColor& b);
// A comfortable size for a gauge showing text in this font.
QSize KGaugeSizeHint(const QFontMetrics& metrics);
