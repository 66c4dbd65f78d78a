/*
 * A date-time picker keeps the exact TDateTime in value_ and shows it through a UTC QDateTime;
 * value_ is rebuilt from the shown fields only when the user edits. A signed number edit reads its
 * text leniently and clamps it to the int range.
 */
#include "ItemFormControls.h"

#include "TOptionControls.h"

#include <limits>

TAdvDateTimePicker::TAdvDateTimePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    setTimeSpec(Qt::UTC);
    setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC));
    setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    setCalendarPopup(true);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TAdvDateTimePicker::UserChanged);
    SetDateTime(0.0);
}

void TAdvDateTimePicker::SetDateTime(TDateTime value)
{
    // setting_ makes UserChanged ignore the dateTimeChanged that setDateTime emits, so value_
    // stays exact. DateTimeChanged is then sent with the stored value.
    setting_ = true;
    value_ = value;
    setDateTime(ToQDateTime(value));
    setting_ = false;
    Q_EMIT DateTimeChanged(value_);
}

void TAdvDateTimePicker::UserChanged(const QDateTime& shown)
{
    if (setting_)
        return;
    value_ = FromQDateTime(shown);
    Q_EMIT DateTimeChanged(value_);
}

QDateTime TAdvDateTimePicker::ToQDateTime(TDateTime value)
{
    const ZtCivilDateTime civil = ZtDecodeDateTime(value);
    return QDateTime(QDate(civil.year, civil.month, civil.day),
                     QTime(civil.hour, civil.minute, civil.second, civil.millisecond), Qt::UTC);
}

TDateTime TAdvDateTimePicker::FromQDateTime(const QDateTime& value)
{
    // A non-UTC value keeps its date and time fields and is relabelled as UTC, not converted, so
    // the wall-clock reading survives.
    const QDateTime utc = value.timeSpec() == Qt::UTC ? value : QDateTime(value.date(), value.time(), Qt::UTC);
    ZtCivilDateTime civil;
    civil.year = utc.date().year();
    civil.month = utc.date().month();
    civil.day = utc.date().day();
    civil.hour = utc.time().hour();
    civil.minute = utc.time().minute();
    civil.second = utc.time().second();
    civil.millisecond = utc.time().msec();
    return ZtEncodeDateTime(civil);
}

TItemSignedNumberEdit::TItemSignedNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TDigitsValidator(true, this));
    setText(QStringLiteral("0"));
}

void TItemSignedNumberEdit::SetValue(int value)
{
    setText(QString::number(value));
}

// Reads an optional "-" and the leading digits, stopping at the first non-digit, so "12ab" gives
// 12 and an empty text or "-" gives 0. The loop stops once past 2147483648, so long long cannot
// overflow; "-99999999999" then clamps to the int minimum.
int TItemSignedNumberEdit::ParseValue(const QString& text)
{
    constexpr long long kMax = std::numeric_limits<int>::max();
    constexpr long long kMin = std::numeric_limits<int>::min();
    const QString trimmed = text.trimmed();
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    long long value = 0;
    for (qsizetype i = negative ? 1 : 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > kMax + 1)
            break;
    }
    if (negative)
        return static_cast<int>(-value < kMin ? kMin : -value);
    return static_cast<int>(value > kMax ? kMax : value);
}
