#pragma once
// Stores a new value in a field; true when the value differed (so the caller
// announces or repaints only real changes).

template <typename T>
bool KChangeValue(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
