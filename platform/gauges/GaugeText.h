#pragma once
// The texts the two gauges show. A text given to a gauge is shown literally: only
// the percentage is formatted, by these functions, never by a format the caller or a
// theme supplies.

#include <QString>

// The share of the range the position has reached, 0 to 1: the position is clamped
// into the range; an empty or reversed range (or a value that is no finite number)
// gives 0.
double KGaugeFraction(double minimum, double maximum, double position);
// The rounded percentage and "%": "37%"; an empty range gives "0%".
QString KGaugePercentText(double minimum, double maximum, double position);
// A number as shown on a gauge: whole numbers without a fraction, "." as the mark.
QString KGaugeNumberText(double value);

// The advanced gauge: nothing unless ShowPosition; then the percentage when
// ShowPercentage, else the Format text as it is, else (no Format) the position.
QString KAdvProgressText(int minimum, int maximum, int position, const QString& format, bool showPercentage,
                         bool showPosition);

// The smooth gauge's value format that means "the rounded percentage".
inline const char* const kSmoothPercentFormat = "%.0f%%";
// The smooth gauge: nothing unless ValueVisible. vtPercentage (0): the percentage
// for the format "%.0f%%" or an empty format, else the format text as it is.
// vtAbsolute (1): the format text as it is, or the position when it is empty.
QString KSmoothProgressText(double minimum, double maximum, double position, const QString& valueFormat,
                            bool valueVisible, int valueType);
