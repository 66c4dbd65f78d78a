#include "Ztutils_commandparse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct UnitInfo {
    double seconds;
    const char* words[2][2];  // [word set][0 singular, 1 plural]
    // Rounding raises this unit's count when the next smaller count is above this.
    std::int64_t roundUpAbove;
};

// Indexed by unit code, smallest first.
const UnitInfo kUnits[] = {
    {1.0, {{"second", "seconds"}, {"sec", "secs"}}, 0}, {60.0, {{"minute", "minutes"}, {"min", "mins"}}, 30},
    {3600.0, {{"hour", "hours"}, {"hr", "hrs"}}, 30},   {86400.0, {{"day", "days"}, {"day", "days"}}, 12},
    {604800.0, {{"week", "weeks"}, {"wk", "wks"}}, 3},  {31536000.0, {{"year", "years"}, {"yr", "yrs"}}, 27},
};
constexpr int kUnitCount = 6;

// Beyond this the year count would no longer fit a 64-bit integer; longer times are
// shown as this many years.
constexpr double kMaxSeconds = 4611686018427387904.0 * 31536000.0;  // 2^62 years

// How many whole units fit in x; x keeps what is left. The floating-point quotient can
// land one off next to a multiple, so the remainder is brought back into [0, unit).
std::int64_t TakeWholeUnits(double& x, double unit)
{
    double count = std::floor(x / unit);
    double rest = x - count * unit;
    if (rest < 0.0 && count > 0.0) {
        count -= 1.0;
        rest += unit;
    } else if (rest >= unit) {
        count += 1.0;
        rest -= unit;
    }
    x = std::max(rest, 0.0);
    return static_cast<std::int64_t>(std::max(count, 0.0));
}

// Folding moves a small count of one unit into the next smaller one when a single
// part is asked for ("53 hours" rather than "2 days").
bool Folds(int code, std::int64_t count, const std::int64_t* counts, int maxParts, int minUnit, bool fold)
{
    if (!fold || maxParts != 1 || code < 2 || code > 4 || count < 1 || count > 3 || code - 1 < minUnit)
        return false;
    // Hours go into minutes only when there are minutes to go with them.
    return code != 2 || counts[1] > 0;
}

}  // namespace

QString ZtSecondsToTimeWords(double seconds, int maxParts, int minUnit, bool countSkippedLevels, int wordSet, bool fold)
{
    (void)countSkippedLevels;  // accepted for the callers' sake; it changes nothing
    if (!std::isfinite(seconds) || seconds <= 0.0 || maxParts <= 0)
        return QString();
    minUnit = std::clamp(minUnit, 0, kUnitCount - 1);
    wordSet = std::clamp(wordSet, 0, 1);

    double x = std::min(seconds, kMaxSeconds);
    std::int64_t counts[kUnitCount] = {};
    for (int code = kUnitCount - 1; code >= 1; --code)
        counts[code] = TakeWholeUnits(x, kUnits[code].seconds);
    counts[0] = static_cast<std::int64_t>(std::floor(x));

    QString text;
    int partsLeft = maxParts;
    for (int code = kUnitCount - 1; code >= 0; --code) {
        std::int64_t count = counts[code];
        if (count <= 0 || partsLeft <= 0 || code < minUnit)
            continue;
        if (Folds(code, count, counts, maxParts, minUnit, fold)) {
            static const int factor[] = {0, 0, 60, 24, 7};
            counts[code - 1] += count * factor[code];
            continue;
        }
        const bool nextHidden = partsLeft == 1 || minUnit >= code;
        if (code > 0 && nextHidden && counts[code - 1] > kUnits[code].roundUpAbove)
            ++count;
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QString::number(static_cast<qlonglong>(count));
        text += QLatin1Char(' ');
        text += QLatin1String(kUnits[code].words[wordSet][count == 1 ? 0 : 1]);
        --partsLeft;
    }
    return text;
}

QString ZtDateSpanToTimeWords(TDateTime from, TDateTime to, const QString& futureSuffix, const QString& pastSuffix,
                              int maxParts, int minUnit, bool countSkippedLevels, int wordSet, bool fold,
                              const QString& nowText)
{
    double days = to - from;
    const bool past = days < 0.0;
    if (past)
        days = -days;
    const QString words = ZtSecondsToTimeWords(days * 86400.0, maxParts, minUnit, countSkippedLevels, wordSet, fold);
    if (words.isEmpty())
        return past ? pastSuffix : nowText;
    const QString& suffix = past ? pastSuffix : futureSuffix;
    if (suffix.isEmpty())
        return words;
    return words + QLatin1Char(' ') + suffix;
}
