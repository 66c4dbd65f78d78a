#pragma once
// The arithmetic of bar geometry: caption texts, panel heights, the widths that the
// sizing modes give to every bar. Pure functions, so the rules can be checked without
// widgets; the bar classes and the options dialog apply their results.

#include <string>

// Where a bar's caption sits ("Captions:" list index).
enum KSbarCaptionPosition { kCaptionLeft = 0, kCaptionRight = 1, kCaptionAbove = 2, kCaptionBelow = 3 };

// "Sizing:" list index.
enum KSbarSizingMode {
    kSizingFullWidth = 0,
    kSizingFixedGauge = 1,
    kSizingFixedPanel = 2,
    kSizingPerRow = 3,
    kSizingOneRow = 4,
};

// No bar, gauge or panel is given a width below this.
inline constexpr int kKSbarMinimumWidth = 8;
// Nor above the largest size a widget can take, so sums of widths never overflow.
inline constexpr int kKSbarMaximumWidth = 16777215;

// True for "Left" and "Right": the caption shares the row with the gauge.
bool KSbarCaptionBeside(int captionPosition);

// The caption label's text for an item name: "   name: " left of the gauge,
// " name   " right of it, the name alone above or below.
std::string KSbarCaptionText(int captionPosition, const std::string& name);

// Panel height for a gauge height: the caption label's height is added when the
// caption sits above or below the gauge.
int KSbarPanelHeight(int gaugeHeight, int captionPosition, int captionHeight);

struct KSbarWidths {
    int panel = 0;
    int gauge = 0;
};

// The panel and gauge widths of one bar for the width w. In panel mode w is the
// panel's width and the gauge gets what the caption leaves (at least 8); otherwise w is
// the gauge's width and the panel grows by the caption beside it.
KSbarWidths KSbarComputeWidths(int width, bool panelMode, int captionPosition, int captionWidth);

// Inputs of the width computation of the bar area.
struct KSbarLayoutInput {
    int areaWidth = 0;   // client width of the bar area
    int marginLeft = 0;  // inner margins of the bar area
    int marginRight = 0;
    int sizingMode = 0;
    int barWidth = 0;     // for the fixed-width modes
    int barsPerRow = 0;   // for the per-row mode
    int barCount = 0;     // for the one-row mode
    int spacingHorz = 0;  // horizontal spacing on each side of a panel
    // Docked at the left or right edge: the bar area is a column along the edge.
    bool sideEdge = false;
};

struct KSbarLayoutResult {
    int width = kKSbarMinimumWidth;
    bool panelMode = true;
};

// The width w that every bar gets and whether it sets the panel (true) or the gauge.
// False when there is nothing to lay out (the one-row mode without bars). At a side edge
// the one-row mode lays its row along the edge, the bar's long side: one bar in each row,
// as the per-row mode with one bar per row, so every bar takes the column's width. The
// other modes mean the same at every edge.
bool KSbarComputeLayout(const KSbarLayoutInput& in, KSbarLayoutResult& out);

// The value text of a bar whose gauge shows the percentage: the share of the position
// in the range, rounded, followed by "%". An empty range gives "0%".
std::string KSbarPercentText(int minimum, int maximum, int position);

// A number edit's unsigned value as an int, held at the largest int.
int KSbarClampToInt(unsigned int value);
