#pragma once
// Two edits of the item dialog that hold their value exactly: a date-time picker that
// keeps the day count it was given until the user changes it, and a signed whole-number
// edit for the manual values.

#include "Ztutils_commandparse.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QLineEdit>

// A date and time picker over a day count (days since 1899-12-30, local wall-clock).
// DateTime() returns exactly what SetDateTime() stored, with no rounding through the
// picker's millisecond steps, until the user edits the picker.
class TAdvDateTimePicker : public QDateTimeEdit {
    Q_OBJECT

public:
    explicit TAdvDateTimePicker(QWidget* parent = nullptr);
    TDateTime DateTime() const { return value_; }
    void SetDateTime(TDateTime value);

    // Wall-clock conversions; the QDateTime is in UTC so no time zone rule moves it.
    static QDateTime ToQDateTime(TDateTime value);
    static TDateTime FromQDateTime(const QDateTime& value);

Q_SIGNALS:
    void DateTimeChanged(TDateTime value);

private:
    void UserChanged(const QDateTime& shown);
    TDateTime value_ = 0.0;
    bool setting_ = false;
};

// A signed 32-bit whole number: an optional "-" and digits can be typed; an empty text
// is 0 and a number beyond the range is held at -2147483648 or 2147483647.
class TItemSignedNumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TItemSignedNumberEdit(QWidget* parent = nullptr);
    int Value() const { return ParseValue(text()); }
    void SetValue(int value);
    static int ParseValue(const QString& text);
};
