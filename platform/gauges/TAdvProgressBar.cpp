/*
 * Implements the advanced gauge's text, level choice and painting. Setters repaint only when a
 * value changed. paintEvent reads all state fresh each time and paints the background, then the
 * clipped fill and gloss, then the border, then the text.
 */
#include "TAdvProgressBar.h"

#include "GaugePaint.h"
#include "GaugeText.h"

#include <QPainter>

TAdvProgressBar::TAdvProgressBar(QWidget* parent)
    : TControl(parent),
      borderColor_(KRgbToColor(150, 156, 164)), levelColor_{KRgbToColor(102, 187, 106), KRgbToColor(255, 183, 77),
                                                            KRgbToColor(239, 83, 80)},
      levelColorTo_{KRgbToColor(46, 125, 50), KRgbToColor(239, 108, 0), KRgbToColor(183, 28, 28)}
{
    SetColor(KRgbToColor(242, 243, 245));
    resize(150, 18);
}

void TAdvProgressBar::SetFormat(const QString& format)
{
    if (KChangeValue(format_, format))
        update();
}

QString TAdvProgressBar::DisplayText() const
{
    return KAdvProgressText(min_, max_, position_, format_, showPercentage_, showPosition_);
}

int TAdvProgressBar::CurrentLevel() const
{
    // The percent comes from the clamped fraction. With the defaults 70 and 90, position 75 of
    // 0..100 gives level 1. When Level2Perc is not above Level1Perc, level 1 is never chosen.
    const double percent = KGaugeFraction(min_, max_, position_) * 100.0;
    if (percent < level1Perc_)
        return 0;
    if (percent < level2Perc_)
        return 1;
    return 2;
}

QSize TAdvProgressBar::sizeHint() const
{
    return KGaugeSizeHint(fontMetrics());
}

QSize TAdvProgressBar::minimumSizeHint() const
{
    return QSize(16, 6);
}

void TAdvProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect());
    const QColor window = palette().color(QPalette::Base);
    const KGradient gradient = showGradient_ ? KGradient::Vertical : KGradient::Solid;

    const QColor back = KColorToQColor(Color(), window);
    const QPainterPath backPath = KRoundedPath(outer, rounding_);
    // The back shades from slightly lighter at the top to slightly darker at the bottom, unless
    // gradients are off.
    if (back.alpha() > 0)
        KFillPath(painter, backPath, outer, back.lighter(104), back.darker(106), gradient);

    const double fraction = KGaugeFraction(min_, max_, position_);
    const int level = CurrentLevel();
    const QColor from = KColorToQColor(levelColor_[level], palette().color(QPalette::Highlight));
    const QColor to = KColorToQColor(levelColorTo_[level], from);
    // Built even when nothing is filled; an empty rect makes the text paint in one colour.
    const QRectF filled(outer.x(), outer.y(), outer.width() * fraction, outer.height());
    if (fraction > 0.0) {
        // The filled part is a plain rectangle cut to the bar's rounded outline, so a
        // short fill still follows the rounded left end.
        QPainterPath fillPath;
        fillPath.addRect(filled);
        fillPath = fillPath.intersected(backPath);
        KFillPath(painter, fillPath, outer, from, to, gradient);
        if (showGloss_)
            KPaintGloss(painter, fillPath, outer);
    }
    if (showBorder_)
        KStrokeRounded(painter, outer, rounding_, KColorToQColor(borderColor_, palette().color(QPalette::Mid)), 1.0);

    painter.setFont(font());
    // The text is inset 3 pixels from each end, and its contrast is judged against the midpoint of
    // the level's two colours.
    KPaintCentredText(painter, rect().adjusted(3, 0, -3, 0), DisplayText(), Font()->PaintColor(), filled,
                      KMixColors(from, to));
}
