/*
 * Widths are computed in 64-bit integers and clamped to kKSbarMinimumWidth..kKSbarMaximumWidth
 * only at the end, so sums and differences of int inputs cannot overflow on the way.
 * KSbarComputeLayout picks the one width w that every bar gets from the sizing mode, and
 * KSbarComputeWidths then splits w between one bar's panel and gauge according to its caption. The
 * text helpers format the caption and the percentage value.
 */
#include "KSbar_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Takes a 64-bit value so callers can pass unclamped sums and differences; e.g. -5 gives 8 and
// 2^31 gives 16777215.
int ClampWidth(std::int64_t width)
{
    return static_cast<int>(std::clamp<std::int64_t>(width, kKSbarMinimumWidth, kKSbarMaximumWidth));
}

}  // namespace

bool KSbarCaptionBeside(int captionPosition)
{
    return captionPosition == kCaptionLeft || captionPosition == kCaptionRight;
}

std::string KSbarCaptionText(int captionPosition, const std::string& name)
{
    switch (captionPosition) {
    case kCaptionLeft:
        return "   " + name + ": ";
    case kCaptionRight:
        return " " + name + "   ";
    default:
        return name;
    }
}

int KSbarPanelHeight(int gaugeHeight, int captionPosition, int captionHeight)
{
    std::int64_t height = gaugeHeight;
    if (captionPosition == kCaptionAbove || captionPosition == kCaptionBelow)
        height += captionHeight;
    return static_cast<int>(std::clamp<std::int64_t>(height, 0, kKSbarMaximumWidth));
}

KSbarWidths KSbarComputeWidths(int width, bool panelMode, int captionPosition, int captionWidth)
{
    // A negative caption width counts as 0, and a caption above or below takes no width from the
    // row.
    const std::int64_t caption = KSbarCaptionBeside(captionPosition) ? std::max(captionWidth, 0) : 0;
    KSbarWidths result;
    if (panelMode) {
        result.panel = ClampWidth(width);
        // Example: panel 100 with a caption of 120 gives a gauge of -20, clamped to 8.
        result.gauge = ClampWidth(std::int64_t(result.panel) - caption);
    } else {
        result.gauge = ClampWidth(width);
        result.panel = ClampWidth(std::int64_t(result.gauge) + caption);
    }
    return result;
}

bool KSbarComputeLayout(const KSbarLayoutInput& in, KSbarLayoutResult& out)
{
    // With margins wider than the area this goes negative, and the result then clamps to the
    // minimum width.
    const std::int64_t available =
        std::int64_t(in.areaWidth) - std::int64_t(in.marginLeft) - std::int64_t(in.marginRight) - 1;
    // Fewer than one bar per row cannot be laid out; it counts as one.
    const std::int64_t perRow = std::max(in.barsPerRow, 1);
    std::int64_t width = 0;
    out.panelMode = in.sizingMode != kSizingFixedGauge;
    switch (in.sizingMode) {
    case kSizingFullWidth:
        width = available;
        break;
    case kSizingFixedGauge:
    case kSizingFixedPanel:
        width = in.barWidth;
        break;
    case kSizingPerRow:
    case kSizingOneRow: {
        if (in.sizingMode == kSizingOneRow && in.barCount < 1)
            return false;
        // The one row along a side edge is a column: one bar in each row.
        const bool column = in.sizingMode == kSizingOneRow && in.sideEdge;
        const std::int64_t count = column ? 1 : in.sizingMode == kSizingPerRow ? perRow : in.barCount;
        // Example: available 999, 3 per row, spacing 4 gives 333 - 8 = 325; 999 - 3 * 325 = 24 is
        // free, so it stays. Available 300, 3 per row, spacing 0 gives 100, leaving 0 free, so it
        // becomes 99.
        width = available / count - 2 * std::int64_t(in.spacingHorz);
        // Both modes leave at least one pixel of the row free, measured with bars per row
        // (a column with its one bar).
        if (available - (column ? 1 : perRow) * width <= 0)
            width -= 1;
        break;
    }
    default:
        // An unknown mode gives 0, which clamps to the minimum width.
        width = 0;
        break;
    }
    out.width = ClampWidth(width);
    return true;
}

std::string KSbarPercentText(int minimum, int maximum, int position)
{
    const double range = double(maximum) - double(minimum);
    // Without this check, min equal to max would divide by zero.
    if (range == 0.0)
        return "0%";
    const double percent = (double(position) - double(minimum)) / range * 100.0;
    // lround rounds halves away from zero, and a position outside the range is not held back: min
    // 0, max 200, position 300 gives "150%".
    return std::to_string(std::lround(percent)) + "%";
}

int KSbarClampToInt(unsigned int value)
{
    // Example: 4294967295 gives INT_MAX.
    return value > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}
