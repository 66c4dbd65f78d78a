/*
 * Holds a font's name, point size and colour, and each setter emits Changed only when its value
 * really changes. ToQFont and PaintColor turn the stored values into a painting font and a pen
 * colour.
 */
#include "TFont.h"

#include "KChangeValue.h"

#include <QApplication>
#include <QPalette>

TFont::TFont(QObject* parent) : QObject(parent)
{
    const QFont app = QApplication::font();
    name_ = app.family();
    // A font given in pixels reports a point size of -1, so the size falls back to 9.
    size_ = app.pointSize() > 0 ? app.pointSize() : 9;
}

void TFont::SetName(const QString& name)
{
    if (KChangeValue(name_, name))
        Q_EMIT Changed();
}

void TFont::SetSize(int size)
{
    if (KChangeValue(size_, size))
        Q_EMIT Changed();
}

void TFont::SetColor(TColor color)
{
    if (KChangeValue(color_, color))
        Q_EMIT Changed();
}

QFont TFont::ToQFont(const QFont& base) const
{
    QFont font = base;
    // An empty name keeps the family of `base`.
    if (!name_.isEmpty())
        font.setFamily(name_);
    // Sizes of 0 or below are painted at 1 point while size_ keeps the value as given.
    font.setPointSize(size_ > 0 ? size_ : 1);
    return font;
}

QColor TFont::PaintColor() const
{
    return KColorToQColor(color_, QApplication::palette().color(QPalette::WindowText));
}
