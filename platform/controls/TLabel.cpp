/*
 * Draws a one-line caption. While autoSize_ is on, the label resizes itself to the caption's
 * measured size whenever the caption, the AutoSize switch or the appearance changes. Alignment,
 * layout and transparency only repaint, and paintEvent maps them to Qt alignment flags.
 */
#include "TLabel.h"

#include "KChangeValue.h"
#include "Ztutils.h"

#include <QPainter>

TLabel::TLabel(QWidget* parent) : TControl(parent)
{
    // A new label is sized at once to its empty caption in its current font.
    FitToText();
}

void TLabel::SetCaption(const QString& caption)
{
    if (!KChangeValue(caption_, caption))
        return;
    FitToText();
    update();
}

void TLabel::SetAutoSize(bool on)
{
    if (!KChangeValue(autoSize_, on))
        return;
    // Turning AutoSize off keeps the current size; turning it on fits the label to the text at
    // once.
    FitToText();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    update();
}

void TLabel::SetLayout(TTextLayout layout)
{
    layout_ = layout;
    update();
}

void TLabel::SetTransparent(bool on)
{
    transparent_ = on;
    update();
}

QSize TLabel::TextSize() const
{
    const QFontMetrics metrics = fontMetrics();
    // The width is the horizontal advance of the shown text and the height is one line of the
    // font, so an empty caption gives width 0 and the height of one line.
    return QSize(metrics.horizontalAdvance(ZtShownText(caption_)), metrics.height());
}

QSize TLabel::sizeHint() const
{
    return TextSize();
}

void TLabel::AppearanceChanged()
{
    // A changed font changes the measured text, so the label fits itself again before the base
    // class handles the change.
    FitToText();
    TControl::AppearanceChanged();
}

void TLabel::FitToText()
{
    if (!autoSize_)
        return;
    const QSize size = TextSize();
    // The position stays; only the width and height follow the text.
    SetBounds(x(), y(), size.width(), size.height());
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!transparent_) {
        const QColor back = KColorToQColor(Color(), palette().color(QPalette::Window));
        // A fully transparent colour paints nothing, so the parent still shows through.
        if (back.alpha() > 0)
            painter.fillRect(rect(), back);
    }
    int flags = Qt::TextSingleLine;
    // Any value other than right or centre aligns the text left.
    flags |= alignment_ == taRightJustify ? Qt::AlignRight : alignment_ == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= layout_ == tlCenter ? Qt::AlignVCenter : layout_ == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
    painter.setPen(PaintFont()->PaintColor());
    painter.drawText(rect(), flags, ZtShownText(caption_));
}
