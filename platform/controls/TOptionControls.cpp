/*
 * Implements the option controls' setters and the number edit. TComboBox turns out-of-range
 * indexes and unknown texts into no selection, and TDigitsValidator accepts only digit strings.
 * TacNumberEdit parses every text change into value_ and signals only when the number differs.
 */
#include "TOptionControls.h"

#include <limits>

void TComboBox::SetItemIndex(int index)
{
    // E.g. with 3 entries, both 3 and -5 select nothing (-1).
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void TComboBox::SetText(const QString& text)
{
    if (isEditable()) {
        setEditText(text);
        return;
    }
    // findText gives -1 when no entry matches exactly, which clears the selection.
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QValidator::State TDigitsValidator::validate(QString& input, int&) const
{
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // A minus passes only as the first character and only in a signed validator; an empty text
        // is Acceptable.
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && !(signed_ && i == 0 && c == QLatin1Char('-')))
            return Invalid;
    }
    return Acceptable;
}

TacNumberEdit::TacNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TDigitsValidator(false, this));
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, &TacNumberEdit::TextEdited);
}

void TacNumberEdit::SetValue(uint value)
{
    setText(QString::number(value));
}

uint TacNumberEdit::ParseValue(const QString& text)
{
    constexpr unsigned long long kMax = std::numeric_limits<uint>::max();
    unsigned long long value = 0;
    for (QChar c : text) {
        // Parsing stops at the first non-digit, e.g. "12a3" gives 12.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + static_cast<unsigned>(c.unicode() - '0');
        // The check follows each digit, so the value grows at most one digit past the limit. E.g.
        // "4294967296" returns 4294967295 on its last digit.
        if (value > kMax)
            return static_cast<uint>(kMax);
    }
    return static_cast<uint>(value);
}

void TacNumberEdit::TextEdited(const QString& text)
{
    const uint value = ParseValue(text);
    // SetValue also arrives here through textChanged, and setting the same number emits nothing.
    if (value == value_)
        return;
    value_ = value;
    Q_EMIT ValueChanged(value_);
}
