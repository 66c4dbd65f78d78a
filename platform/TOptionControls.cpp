/*
 * Qt option widgets: a combo box whose setters clear the selection when given an index or text it
 * lacks, and a digits-only line edit that parses its text into an unsigned value and emits
 * ValueChanged only when that value differs from the one last seen.
 */
#include "TOptionControls.h"

#include <QRegularExpressionValidator>

#include <limits>

void TComboBox::SetItemIndex(int index)
{
    // An index outside 0..count()-1, such as 5 in a three-item box, clears the selection instead
    // of keeping the old one.
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void TComboBox::SetText(const QString& text)
{
    if (isEditable()) {
        setEditText(text);
        return;
    }
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

TacNumberEdit::TacNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, &TacNumberEdit::TextEdited);
}

void TacNumberEdit::SetValue(uint value)
{
    setText(QString::number(value));
}

uint TacNumberEdit::ParseValue(const QString& text)
{
    // The 64-bit accumulator catches overflow: with a 32-bit uint, "4294967296" passes the maximum
    // at its last digit and yields 4294967295.
    constexpr unsigned long long kMax = std::numeric_limits<uint>::max();
    unsigned long long value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + static_cast<unsigned>(c.unicode() - '0');
        if (value > kMax)
            return static_cast<uint>(kMax);
    }
    return static_cast<uint>(value);
}

void TacNumberEdit::TextEdited(const QString& text)
{
    const uint value = ParseValue(text);
    if (value == value_)
        return;
    value_ = value;
    Q_EMIT ValueChanged(value_);
}
