/*
 * Holds the pure docking rules every desktop shares. AbRoomBeside finds a bar's room by calling
 * AbClipByReserved over and over and trying the bar's place with AbWithThickness. AbMonitorOfRect,
 * AbEdgeIsOuter and AbOuterEdges pick a monitor and the sides where it may reserve space.
 * AbStrutPartial and AbStrutReserved turn a reservation into strut values and back, relative to
 * the root's size. AbFloatingFrame keeps the only state here, and AbFloatRect bounds a rectangle
 * that comes from outside.
 */
#include "AppBarShell.h"

#include <algorithm>

namespace {

bool Overlaps(const AbRect& a, const AbRect& b)
{
    // Comparisons are strict, so two rectangles that only touch along a side do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

AbRect AbClipByReserved(AbRect rect, const std::vector<AbReserved>& reserved)
{
    for (const AbReserved& r : reserved) {
        if (r.rect.IsEmpty() || !Overlaps(rect, r.rect))
            continue;
        // Each reservation moves only the side its edge names, and max/min never widen the
        // rectangle. Example: bounds 0..1920 with a left reservation ending at 48 gives left = 48.
        switch (r.edge) {
        case 0:
            rect.left = std::max(rect.left, r.rect.right);
            break;
        case 1:
            rect.top = std::max(rect.top, r.rect.bottom);
            break;
        case 2:
            rect.right = std::min(rect.right, r.rect.left);
            break;
        case 3:
            rect.bottom = std::min(rect.bottom, r.rect.top);
            break;
        default:
            break;
        }
    }
    // Never inside out: a rectangle squeezed away keeps a zero extent at its near side.
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    return rect;
}

AbRect AbWithThickness(AbRect rect, int edge, int thickness)
{
    // The depth is measured from the side at the edge. Example: edge 2, right 1920, thickness 40
    // gives left 1880.
    switch (edge) {
    case 0:
        rect.right = rect.left + thickness;
        break;
    case 1:
        rect.bottom = rect.top + thickness;
        break;
    case 2:
        rect.left = rect.right - thickness;
        break;
    case 3:
        rect.top = rect.bottom - thickness;
        break;
    default:
        break;
    }
    return rect;
}

namespace {

// The window lies wholly beyond the place, seen from the edge.
bool Beyond(const AbRect& window, const AbRect& place, int edge)
{
    switch (edge) {
    case 0:
        return window.left >= place.right;
    case 1:
        return window.top >= place.bottom;
    case 2:
        return window.right <= place.left;
    case 3:
        return window.bottom <= place.top;
    default:
        return false;
    }
}

// The window sits in the reservation: within its depth from the edge, and along the edge
// somewhere over it (a bar's window may overshoot the screen by a rounded pixel, where its
// strut ends).
bool SitsIn(const AbRect& window, const AbReserved& r)
{
    if (window.IsEmpty())
        return false;
    // The span must overlap on the axis along the edge, and on the axis across it the window must
    // stay within the reservation's depth.
    const bool across = window.left < r.rect.right && r.rect.left < window.right;
    const bool along = window.top < r.rect.bottom && r.rect.top < window.bottom;
    switch (r.edge) {
    case 0:
    case 2:
        return along && window.left >= r.rect.left && window.right <= r.rect.right;
    case 1:
    case 3:
        return across && window.top >= r.rect.top && window.bottom <= r.rect.bottom;
    default:
        return false;
    }
}

}  // namespace

AbRect AbRoomBeside(const AbRect& bounds, int edge, int thickness, const std::vector<AbReserved>& others)
{
    std::vector<AbReserved> counted;
    std::vector<AbReserved> later;
    // A reservation counts at once if its window was mapped earlier, or if the window does not sit
    // inside its own reservation. Only later bars that sit in theirs wait to be tested against
    // this bar's place.
    for (const AbReserved& r : others)
        (r.earlier || !SitsIn(r.window, r) ? counted : later).push_back(r);
    // A later bar that counts narrows the room, which may bring this bar's place up to
    // another one: repeat until none joins (each pass takes one at least, or ends).
    for (;;) {
        const AbRect place = AbWithThickness(AbClipByReserved(bounds, counted), edge, thickness);
        const auto joins = [&](const AbReserved& r) { return !Beyond(r.window, place, edge); };
        // stable_partition moves the joining reservations to the front and keeps their order, so
        // they are taken in the order given.
        const auto first = std::stable_partition(later.begin(), later.end(), joins);
        // Nothing joined, so the place no longer changes. The loop ends at the latest when later
        // is empty.
        if (first == later.begin())
            break;
        counted.insert(counted.end(), later.begin(), first);
        later.erase(later.begin(), first);
    }
    // The room is returned from the full bounds, not from the place with its thickness.
    return AbClipByReserved(bounds, counted);
}

int AbMonitorOfRect(const std::vector<AbRect>& monitors, const AbRect& rect)
{
    // Starting at 0 with area 0 and using a strict > means the first monitor wins when nothing
    // overlaps, and also among equal overlaps. The long long products hold areas that would not
    // fit in an int.
    int best = monitors.empty() ? -1 : 0;
    long long bestArea = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const AbRect& m = monitors[i];
        const long long w = std::max(0, std::min(m.right, rect.right) - std::max(m.left, rect.left));
        const long long h = std::max(0, std::min(m.bottom, rect.bottom) - std::max(m.top, rect.top));
        if (w * h > bestArea) {
            bestArea = w * h;
            best = int(i);
        }
    }
    return best;
}

bool AbEdgeIsOuter(const std::vector<AbRect>& monitors, int monitor, int edge)
{
    if (monitor < 0 || monitor >= int(monitors.size()))
        return false;
    const AbRect& m = monitors[size_t(monitor)];
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (int(i) == monitor)
            continue;
        const AbRect& o = monitors[i];
        const bool vertOverlap = o.top < m.bottom && m.top < o.bottom;
        const bool horzOverlap = o.left < m.right && m.left < o.right;
        // A monitor anywhere beyond the side (not only touching it) takes a root-edge strut
        // across as well, so it blocks the side too.
        switch (edge) {
        case 0:
            // A monitor counts if it lies anywhere to the left and shares rows with this one, not
            // only if it touches it.
            if (vertOverlap && o.right <= m.left)
                return false;
            break;
        case 1:
            if (horzOverlap && o.bottom <= m.top)
                return false;
            break;
        case 2:
            if (vertOverlap && o.left >= m.right)
                return false;
            break;
        case 3:
            if (horzOverlap && o.top >= m.bottom)
                return false;
            break;
        default:
            return false;
        }
    }
    // With one monitor the loop never runs, so the edge's range is checked here.
    return edge >= 0 && edge <= 3;
}

unsigned AbOuterEdges(const std::vector<AbRect>& monitors, int monitor)
{
    unsigned edges = 0;
    for (int edge = 0; edge <= 3; ++edge)
        if (AbEdgeIsOuter(monitors, monitor, edge))
            edges |= 1u << unsigned(edge);
    return edges;
}

std::vector<std::uint32_t> AbStrutPartial(int edge, const AbRect& rect, int rootWidth, int rootHeight)
{
    // The indices follow the EWMH partial strut: left, right, top, bottom, then the start and end
    // of each side.
    std::vector<std::uint32_t> s(12, 0);
    if (rect.IsEmpty())
        return s;
    const auto clampX = [&](int v) { return std::uint32_t(std::clamp(v, 0, std::max(rootWidth, 0))); };
    const auto clampY = [&](int v) { return std::uint32_t(std::clamp(v, 0, std::max(rootHeight, 0))); };
    switch (edge) {
    case 0:
        s[0] = clampX(rect.right);
        s[4] = clampY(rect.top);
        // Ends are inclusive, so one is taken off. Example: a left bar {0,0,48,1080} gives
        // s[0]=48, s[4]=0, s[5]=1079.
        s[5] = clampY(rect.bottom - 1);
        break;
    case 1:
        s[2] = clampY(rect.bottom);
        s[8] = clampX(rect.left);
        s[9] = clampX(rect.right - 1);
        break;
    case 2:
        // Right and bottom struts count from the far edge of the root. Example: root width 1920
        // and left 1872 give 48.
        s[1] = clampX(rootWidth - rect.left);
        s[6] = clampY(rect.top);
        s[7] = clampY(rect.bottom - 1);
        break;
    case 3:
        s[3] = clampY(rootHeight - rect.top);
        s[10] = clampX(rect.left);
        s[11] = clampX(rect.right - 1);
        break;
    default:
        break;
    }
    return s;
}

std::vector<AbReserved> AbStrutReserved(const std::vector<std::uint32_t>& strut, int rootWidth, int rootHeight)
{
    std::vector<AbReserved> out;
    if (strut.size() != 4 && strut.size() != 12)
        return out;
    // The strut is copied so that a 4-value strut can be widened to 12.
    std::vector<std::uint32_t> s = strut;
    const int w = std::max(rootWidth, 0);
    const int h = std::max(rootHeight, 0);
    if (s.size() == 4) {
        // A plain strut spans the whole side.
        s.resize(12, 0);
        // Without start and end values, the ends are set to the root's last row and last column.
        s[5] = s[7] = std::uint32_t(std::max(h - 1, 0));
        s[9] = s[11] = std::uint32_t(std::max(w - 1, 0));
    }
    const auto lim = [](std::uint32_t v, int max) { return int(std::min<std::uint32_t>(v, std::uint32_t(max))); };
    // Inclusive end to exclusive, cut to the root; an end before its start gives nothing.
    const auto stop = [](std::uint32_t start, std::uint32_t last, int max) {
        return last < start ? 0 : int(std::min<std::uint32_t>(last, std::uint32_t(max - 1))) + 1;
    };
    // A side with zero depth or an empty span adds no entry.
    const auto add = [&](int edge, AbRect r) {
        if (!r.IsEmpty())
            out.push_back({edge, r});
    };
    add(0, {0, lim(s[4], h), lim(s[0], w), stop(s[4], s[5], h)});
    add(1, {lim(s[8], w), 0, stop(s[8], s[9], w), lim(s[2], h)});
    // Example: w=1920 and s[1]=48 give a right reservation from 1872 to 1920.
    add(2, {w - lim(s[1], w), lim(s[6], h), w, stop(s[6], s[7], h)});
    add(3, {lim(s[10], w), h - lim(s[3], h), stop(s[10], s[11], w), h});
    return out;
}

void AbFloatingFrame::Seen(const AbFrame& frame)
{
    if (frame.IsNull())
        return;
    // A frame seen later replaces one taken from an answer.
    frame_ = frame;
    known_ = true;
}

void AbFloatingFrame::Answered(bool answered, const AbFrame& frame)
{
    asked_ = true;
    // A refusal still sets asked_, so ShouldAsk turns false while the frame stays unknown. A frame
    // already seen is not overwritten by the answer.
    if (!answered || known_)
        return;
    frame_ = frame;
    known_ = true;
}

AbRect AbFloatRect(long long left, long long top, long long width, long long height, const AbRect& current)
{
    constexpr long long kMaxSize = 1LL << 24;
    constexpr long long kMaxPos = 1LL << 29;
    // If either side lacks area, both take the current size, and an empty current size is clamped
    // up to 1.
    if (width <= 0 || height <= 0) {
        width = current.Width();
        height = current.Height();
    }
    const int w = int(std::clamp(width, 1LL, kMaxSize));
    const int h = int(std::clamp(height, 1LL, kMaxSize));
    // Example: width 0 with a current size of 300x40 gives 300x40 at the given position. The
    // largest position plus the largest size is 2^29+2^24, which fits in an int.
    return AbRect::FromSize(int(std::clamp(left, -kMaxPos, kMaxPos)), int(std::clamp(top, -kMaxPos, kMaxPos)), w, h);
}
