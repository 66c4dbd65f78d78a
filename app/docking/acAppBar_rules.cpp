// The docking decisions that need no desktop: monitors of a point or rectangle, the edge
// a drag snaps to, where a bar docks so that it reserves space, sizing increments and the
// frame's hit-test.
#include "acAppBar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Returns the index of the first monitor whose bounds contain p, or -1 when none does or the list
// is empty.
int acMonitorAt(const std::vector<AppBarMonitor>& monitors, QPoint p)
{
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].bounds.Contains(p))
            return int(i);
    return -1;
}

// The monitor with the largest overlap wins. While nothing overlaps, the monitor whose centre is
// nearest the rectangle's centre is kept instead. An empty list gives 0.
int acMonitorOfRect(const std::vector<AppBarMonitor>& monitors, const AbRect& r)
{
    int best = 0;
    std::int64_t bestArea = 0;
    std::int64_t bestDistance = -1;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const AbRect& m = monitors[i].bounds;
        // Computed in 64 bits so that the area product cannot overflow int.
        const std::int64_t w = std::max(0, std::min(m.right, r.right) - std::max(m.left, r.left));
        const std::int64_t h = std::max(0, std::min(m.bottom, r.bottom) - std::max(m.top, r.top));
        if (w * h > bestArea) {
            bestArea = w * h;
            best = int(i);
        }
        if (bestArea == 0) {
            // Off every monitor so far: the nearest one by its centre.
            const std::int64_t dx = (std::int64_t(m.left) + m.right) / 2 - (std::int64_t(r.left) + r.right) / 2;
            const std::int64_t dy = (std::int64_t(m.top) + m.bottom) / 2 - (std::int64_t(r.top) + r.bottom) / 2;
            const std::int64_t d = dx * dx + dy * dy;
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
    }
    return best;
}

// Rounds size minus base to the nearest multiple of increment, with halves rounding up, then adds
// base back. For example, size 57, increment 10 and base 30 give (57+5−30)/10·10+30 = 60.
// Increments of 0 or 1 leave the size alone, and the result is held within 0 to 2^24.
int acSnapSize(int size, int increment, int base)
{
    if (increment <= 1)
        return size;
    const std::int64_t s = (std::int64_t(size) + increment / 2 - base) / increment * increment + base;
    return int(std::clamp<std::int64_t>(s, 0, 1 << 24));
}

TacAppBarPlacement acDragRule(const TacDragRuleInput& in, int& hopMonitor)
{
    hopMonitor = -1;
    if (in.monitors.empty())
        return bpFloat;
    const int current = std::clamp(in.currentMonitor, 0, int(in.monitors.size()) - 1);
    const AppBarMonitor& cur = in.monitors[size_t(current)];
    const QPoint p = in.p;
    const bool floatAllowed = (in.allowed & acEdge(bpFloat)) != 0;
    // The pointer floats the bar while it is inside the current work area, shrunk by a scroll
    // bar's width and height. It also floats the bar whenever none of the four edge bits is
    // allowed.
    if (floatAllowed) {
        AbRect inner = cur.workArea;
        inner.left += in.metrics.vScrollWidth;
        inner.right -= in.metrics.vScrollWidth;
        inner.top += in.metrics.hScrollHeight;
        inner.bottom -= in.metrics.hScrollHeight;
        if (inner.Contains(p) || (in.allowed & 0xF) == 0)
            return bpFloat;
    }
    int m = acMonitorAt(in.monitors, p);
    if (m < 0)
        m = std::clamp(in.formMonitor, 0, int(in.monitors.size()) - 1);
    const AbRect& b = cur.bounds;
    const std::int64_t x = p.x();
    const std::int64_t y = p.y();
    // The pointer over another monitor hops only once it is more than 128 pixels past the current
    // monitor's bounds; until then it docks against the current one.
    if (m != current) {
        const bool beyond = x < std::int64_t(b.left) - 128 || x > std::int64_t(b.right) - 1 + 128 ||
                            y < std::int64_t(b.top) - 128 || y > std::int64_t(b.bottom) - 1 + 128;
        if (beyond) {
            hopMonitor = m;
            return bpFloat;
        }
    }
    const std::int64_t toLeft = std::llabs(x - b.left);
    const std::int64_t toRight = std::llabs(std::int64_t(b.right) - x);
    const std::int64_t toTop = std::llabs(y - b.top);
    const std::int64_t toBottom = std::llabs(std::int64_t(b.bottom) - y);
    // The nearer axis wins, and ties go to top, or to left. For example, bounds 1920×1080 and p
    // (100,500) give h 100 and v 500, so the result is left.
    const std::int64_t h = std::min(toLeft, toRight);
    const std::int64_t v = std::min(toTop, toBottom);
    TacAppBarPlacement result;
    if (v > h)
        result = toRight < toLeft ? bpRight : bpLeft;
    else
        result = toBottom < toTop ? bpBottom : bpTop;
    // A disallowed edge, or one the monitor cannot reserve, falls back to floating when allowed,
    // otherwise to the current placement.
    if ((in.allowed & acEdge(result)) == 0 || !cur.Reserves(result))
        result = floatAllowed ? bpFloat : in.current;
    return result;
}

TacAppBarPlacement acOppositeEdge(TacAppBarPlacement p)
{
    switch (p) {
    case bpLeft:
        return bpRight;
    case bpRight:
        return bpLeft;
    case bpTop:
        return bpBottom;
    case bpBottom:
        return bpTop;
    default:
        return bpFloat;
    }
}

// Fallback order: the requested edge on the given monitor, then its opposite edge there, then the
// same edge on the monitor with the nearest centre. Failing those, floating if allowed, else the
// request unchanged.
TacDockTarget acReservingDock(const std::vector<AppBarMonitor>& monitors, int monitor, TacAppBarPlacement placement,
                              TacAppBarEdges allowed)
{
    if (placement == bpFloat || monitors.empty())
        return {placement, monitor};
    monitor = std::clamp(monitor, 0, int(monitors.size()) - 1);
    if (monitors[size_t(monitor)].Reserves(placement))
        return {placement, monitor};
    const auto fits = [&](int m, TacAppBarPlacement p) {
        return (allowed & acEdge(p)) != 0 && monitors[size_t(m)].Reserves(p);
    };
    const TacAppBarPlacement opposite = acOppositeEdge(placement);
    if (fits(monitor, opposite))
        return {opposite, monitor};
    // The same edge elsewhere: the monitor whose centre lies nearest this one's.
    const AbRect& here = monitors[size_t(monitor)].bounds;
    int best = -1;
    std::int64_t bestDistance = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (!fits(int(i), placement))
            continue;
        const AbRect& m = monitors[i].bounds;
        const std::int64_t dx = (std::int64_t(m.left) + m.right) / 2 - (std::int64_t(here.left) + here.right) / 2;
        const std::int64_t dy = (std::int64_t(m.top) + m.bottom) / 2 - (std::int64_t(here.top) + here.bottom) / 2;
        if (best < 0 || dx * dx + dy * dy < bestDistance) {
            best = int(i);
            bestDistance = dx * dx + dy * dy;
        }
    }
    if (best >= 0)
        return {placement, best};
    return {(allowed & acEdge(bpFloat)) != 0 ? bpFloat : placement, monitor};
}

// band pixels inward from each side are border. Corners are tested before sides, and a band of 0
// makes every inside point client area.
int acFrameHitTest(const AbRect& r, QPoint p, int band)
{
    if (!r.Contains(p))
        return acmsg::HTNOWHERE;
    const bool left = p.x() < r.left + band;
    const bool right = p.x() >= r.right - band;
    const bool top = p.y() < r.top + band;
    const bool bottom = p.y() >= r.bottom - band;
    if (top && left)
        return acmsg::HTTOPLEFT;
    if (top && right)
        return acmsg::HTTOPRIGHT;
    if (bottom && left)
        return acmsg::HTBOTTOMLEFT;
    if (bottom && right)
        return acmsg::HTBOTTOMRIGHT;
    if (left)
        return acmsg::HTLEFT;
    if (right)
        return acmsg::HTRIGHT;
    if (top)
        return acmsg::HTTOP;
    if (bottom)
        return acmsg::HTBOTTOM;
    return acmsg::HTCLIENT;
}

AbRect acWithThickness(AbRect r, TacAppBarPlacement placement, int thickness)
{
    return AbWithThickness(r, int(placement), thickness);
}

// Shifts the rectangle across the docked axis without resizing it. For example, top 1000 and
// bottom 1100 on a screen 0–1080 become 980–1080. A rectangle longer than the screen ends with its
// first side on lo.
AbRect acWithinScreen(AbRect r, TacAppBarPlacement placement, const AbRect& screen)
{
    const auto hold = [](int& first, int& last, int lo, int hi) {
        if (last > hi) {
            first -= last - hi;
            last = hi;
        }
        if (first < lo) {
            last += lo - first;
            first = lo;
        }
    };
    if (placement == bpTop || placement == bpBottom)
        hold(r.top, r.bottom, screen.top, screen.bottom);
    else if (placement == bpLeft || placement == bpRight)
        hold(r.left, r.right, screen.left, screen.right);
    return r;
}
