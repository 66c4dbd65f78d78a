/*
 * Computes the share of a range that a position has reached, and builds the gauges' texts from it
 * with a fixed percentage format.
 */
#include "GaugeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double KGaugeFraction(double minimum, double maximum, double position)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !std::isfinite(position) || !(maximum > minimum))
        return 0.0;
    if (position <= minimum)
        return 0.0;
    if (position >= maximum)
        return 1.0;
    double offset = position - minimum, span = maximum - minimum;
    // Happens only when the limits are huge with opposite signs, for example -1e308 to 1e308;
    // halving each keeps the subtraction finite.
    if (!std::isfinite(span)) {  // a range wider than a double holds: halve both
        offset = position / 2 - minimum / 2;
        span = maximum / 2 - minimum / 2;
    }
    const double fraction = offset / span;
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}

QString KGaugePercentText(double minimum, double maximum, double position)
{
    char buffer[16];
    // Range 0..300 at 112 gives 0.373 and "37%". The text never exceeds "100%", well within the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%.0f%%", KGaugeFraction(minimum, maximum, position) * 100.0);
    return QString::fromLatin1(buffer);
}

QString KGaugeNumberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Uses up to 15 significant digits: 3 gives "3" and 2.5 gives "2.5".
    return QString::number(value, 'g', 15);
}

QString KAdvProgressText(int minimum, int maximum, int position, const QString& format, bool showPercentage,
                         bool showPosition)
{
    if (!showPosition)
        return QString();
    if (showPercentage)
        return KGaugePercentText(minimum, maximum, position);
    if (!format.isEmpty())
        return format;
    return QString::number(position);
}

QString KSmoothProgressText(double minimum, double maximum, double position, const QString& valueFormat,
                            bool valueVisible, int valueType)
{
    if (!valueVisible)
        return QString();
    // 0 is the percentage type; any other value is handled as the absolute type.
    if (valueType == 0) {
        if (valueFormat.isEmpty() || valueFormat == QLatin1String(kSmoothPercentFormat))
            return KGaugePercentText(minimum, maximum, position);
        return valueFormat;
    }
    return valueFormat.isEmpty() ? KGaugeNumberText(position) : valueFormat;
}
