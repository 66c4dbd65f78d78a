/*
 * Paints a rounded progress gauge in layers: an optional widget colour, the background fill, the
 * progress fill cut to the inside of the background's border, an optional gloss, the border
 * strokes, and then the value text centred on top. The font and both fills forward their Changed
 * signals through the appearance object, and the bar answers that by calling ApplyFont. The text
 * settings raise TextChanged instead, which repaints only the old and new text rectangles. Setting
 * Minimum, Maximum or Position repaints only when KChangeValue reports a change, and each paint
 * records where the text went.
 */
#include "TAdvSmoothProgressBar.h"

#include "GaugePaint.h"
#include "GaugeText.h"
#include "KChangeValue.h"

#include <QPainter>

#include <algorithm>

namespace {

KGradient GradientOf(TSmoothFill::TFillGradient gradient)
{
    // gtVertical and any value outside the enum both paint as a vertical gradient.
    switch (gradient) {
    case TSmoothFill::gtHorizontal:
        return KGradient::Horizontal;
    case TSmoothFill::gtSolid:
        return KGradient::Solid;
    default:
        return KGradient::Vertical;
    }
}

qreal BorderWidthOf(const TSmoothFill& fill)
{
    // The clamped width is also the inset of the progress fill, so a BorderWidth of 12 insets and
    // strokes 8 pixels, and -3 gives no border at all.
    return std::clamp(fill.BorderWidth(), 0, 8);
}

// Paints one fill over `rect`, clipped to `clip` when given; returns its outline.
QPainterPath PaintFill(QPainter& painter, const TSmoothFill& fill, const QRectF& rect, const QPainterPath* clip)
{
    QPainterPath path = KRoundedPath(rect, fill.Rounding());
    // With a clip, the returned path is the shape actually filled, and the gloss is later painted
    // on that shape.
    if (clip)
        path = path.intersected(*clip);
    const QColor from = KColorToQColor(fill.Color());
    const QColor to = KColorToQColor(fill.ColorTo(), from);
    // When both ends are fully transparent nothing is painted, but the outline is still returned.
    if (from.alpha() > 0 || to.alpha() > 0)
        KFillPath(painter, path, rect, from, to.isValid() ? to : from, GradientOf(fill.GradientType()));
    return path;
}

// The colour halfway through the fill's gradient, for the text over it.
QColor AverageColor(const TSmoothFill& fill)
{
    const QColor from = KColorToQColor(fill.Color());
    const QColor to = KColorToQColor(fill.ColorTo(), from);
    // A fully transparent start gives an invalid colour rather than a blend, even when ColorTo is
    // opaque.
    if (from.alpha() == 0)
        return QColor();
    // Without a usable end colour, the start colour is the average.
    if (!to.isValid() || to.alpha() == 0)
        return from;
    return KMixColors(from, to);
}

}  // namespace

TSmoothFill::TSmoothFill(QObject* parent) : QObject(parent) {}

TAdvSmoothProgressBarAppearance::TAdvSmoothProgressBarAppearance(QObject* parent)
    : QObject(parent), font_(new TFont(this)), backGroundFill_(new TSmoothFill(this)),
      progressFill_(new TSmoothFill(this))
{
    // Default look: a light grey gradient with a grey border behind a blue gradient with a dark
    // blue border.
    backGroundFill_->SetColor(KRgbToColor(245, 247, 250));
    backGroundFill_->SetColorTo(KRgbToColor(214, 220, 228));
    backGroundFill_->SetBorderColor(KRgbToColor(160, 170, 184));
    progressFill_->SetColor(KRgbToColor(120, 190, 250));
    progressFill_->SetColorTo(KRgbToColor(30, 110, 200));
    progressFill_->SetBorderColor(KRgbToColor(25, 90, 170));
    // Any change to the font or to either fill reaches the bar through the one Changed signal.
    connect(font_, &TFont::Changed, this, &TAdvSmoothProgressBarAppearance::Changed);
    for (TSmoothFill* fill : {backGroundFill_, progressFill_})
        connect(fill, &TSmoothFill::Changed, this, &TAdvSmoothProgressBarAppearance::Changed);
}

void TAdvSmoothProgressBarAppearance::SetValueFormat(const QString& format)
{
    // Text settings raise TextChanged rather than Changed, so the bar repaints only the text area.
    if (KChangeValue(valueFormat_, format))
        Q_EMIT TextChanged();
}

void TAdvSmoothProgressBarAppearance::SetValueVisible(bool on)
{
    if (KChangeValue(valueVisible_, on))
        Q_EMIT TextChanged();
}

void TAdvSmoothProgressBarAppearance::SetValueType(TValueType type)
{
    if (KChangeValue(valueType_, type))
        Q_EMIT TextChanged();
}

void TAdvSmoothProgressBarAppearance::SetOverlays(bool on)
{
    // The gloss is not text, so this setting raises Changed.
    if (KChangeValue(overlays_, on))
        Q_EMIT Changed();
}

TAdvSmoothProgressBar::TAdvSmoothProgressBar(QWidget* parent)
    : TControl(parent), appearance_(new TAdvSmoothProgressBarAppearance(this))
{
    // paintEvent fills the widget's background only when this converted colour has some alpha.
    SetColor(clNone);
    connect(appearance_, &TAdvSmoothProgressBarAppearance::Changed, this, [this] { ApplyFont(); });
    // Repaints the union of the old and the new text rectangles, so a shorter text, such as "45%"
    // after "100%", leaves no stale pixels. It then records the new place.
    connect(appearance_, &TAdvSmoothProgressBarAppearance::TextChanged, this, [this] {
        const QRect bounds = TextBounds();
        update(textBounds_.united(bounds));
        textBounds_ = bounds;
    });
    ApplyFont();
    resize(150, 18);
}

void TAdvSmoothProgressBar::SetMinimum(double value)
{
    Assign(minimum_, value);
}
void TAdvSmoothProgressBar::SetMaximum(double value)
{
    Assign(maximum_, value);
}
void TAdvSmoothProgressBar::SetPosition(double value)
{
    Assign(position_, value);
}

void TAdvSmoothProgressBar::Assign(double& field, double value)
{
    // Shared by the three range setters: an unchanged value causes no repaint.
    if (KChangeValue(field, value))
        update();
}

QString TAdvSmoothProgressBar::DisplayText() const
{
    return KSmoothProgressText(minimum_, maximum_, position_, appearance_->ValueFormat(), appearance_->ValueVisible(),
                               appearance_->ValueType());
}

QRect TAdvSmoothProgressBar::TextBounds() const
{
    // The text is centred in TextArea, which is the widget rect with 4 pixels taken off each side.
    return KCentredTextBounds(fontMetrics(), TextArea(), DisplayText());
}

QSize TAdvSmoothProgressBar::sizeHint() const
{
    return KGaugeSizeHint(fontMetrics());
}

QSize TAdvSmoothProgressBar::minimumSizeHint() const
{
    // A fixed floor, unlike sizeHint, which follows the font.
    return QSize(16, 6);
}

void TAdvSmoothProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Floating-point rect, so the insets and rounded paths keep fractional coordinates.
    const QRectF outer = QRectF(rect());

    const QColor back = KColorToQColor(Color());
    if (back.alpha() > 0)
        painter.fillRect(rect(), back);

    const TSmoothFill& background = *appearance_->BackGroundFill();
    const QPainterPath backPath = PaintFill(painter, background, outer, nullptr);

    // The progress fill sits inside the background's border and is cut to its
    // outline, so even a short fill keeps the rounded left end.
    const qreal inset = BorderWidthOf(background);
    const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
    // At zero or below, or when the inner rect is empty, no progress is painted and filled stays
    // an empty rect.
    const double fraction = KGaugeFraction(minimum_, maximum_, position_);
    const TSmoothFill& progress = *appearance_->ProgressFill();
    QRectF filled;
    if (fraction > 0.0 && inner.width() > 0.0 && inner.height() > 0.0) {
        // For example, the default 150-wide bar with a border width of 1 has an inner width of
        // 148, and a fraction of 0.25 fills 37 pixels from the inner left edge.
        filled = QRectF(inner.x(), inner.y(), inner.width() * fraction, inner.height());
        // The inner corners follow the inside of the border: a rounding of 8 with an inset of 1
        // gives 7, and the radius is never below 0.
        const QPainterPath innerPath = KRoundedPath(inner, std::max(0.0, background.Rounding() - inset));
        const QPainterPath fillPath = PaintFill(painter, progress, filled, &innerPath);
        if (appearance_->Overlays())
            KPaintGloss(painter, fillPath, inner);
        const qreal width = BorderWidthOf(progress);
        // The progress border is stroked only when the fill is wider than both sides of it
        // together. For example, a width of 2 needs a fill over 4 pixels wide. The stroke is
        // clipped to the inner outline, and save/restore keeps that clip off later painting.
        if (width > 0.0 && filled.width() > 2.0 * width) {
            painter.save();
            painter.setClipPath(innerPath);
            KStrokeRounded(painter, filled, progress.Rounding(), KColorToQColor(progress.BorderColor()), width);
            painter.restore();
        }
    }
    // The background border is stroked last, so it lies over the edge of the progress fill.
    KStrokeRounded(painter, outer, background.Rounding(), KColorToQColor(background.BorderColor()), inset);

    painter.setFont(font());
    // filled is empty when no progress was painted.
    KPaintCentredText(painter, TextArea(), DisplayText(), appearance_->Font()->PaintColor(), filled,
                      AverageColor(progress));
    // Recorded so that the next TextChanged also repaints where this text was.
    textBounds_ = TextBounds();
}
