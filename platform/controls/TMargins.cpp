/*
 * Keeps four margin values in one QMargins. Every setter builds the whole new set and hands it to
 * Assign, which emits Changed only when something differs. The getters return the values as
 * stored, while Value() gives them with negatives raised to 0.
 */
#include "TMargins.h"

#include "KChangeValue.h"

#include <algorithm>

TMargins::TMargins(QObject* parent, int all) : QObject(parent), m_(all, all, all, all) {}

void TMargins::SetLeft(int value)
{
    Assign(QMargins(value, m_.top(), m_.right(), m_.bottom()));
}
void TMargins::SetTop(int value)
{
    Assign(QMargins(m_.left(), value, m_.right(), m_.bottom()));
}
void TMargins::SetRight(int value)
{
    Assign(QMargins(m_.left(), m_.top(), value, m_.bottom()));
}
void TMargins::SetBottom(int value)
{
    Assign(QMargins(m_.left(), m_.top(), m_.right(), value));
}
void TMargins::SetAll(int left, int top, int right, int bottom)
{
    Assign(QMargins(left, top, right, bottom));
}

QMargins TMargins::Value() const
{
    // E.g. stored margins of (-3, 2, 0, 5) give (0, 2, 0, 5) here, while Left() still returns -3.
    return QMargins(std::max(0, m_.left()), std::max(0, m_.top()), std::max(0, m_.right()), std::max(0, m_.bottom()));
}

void TMargins::Assign(const QMargins& m)
{
    if (KChangeValue(m_, m))
        Q_EMIT Changed();
}
