#include "AppBarScale.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int Held(double v)
{
    return int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

// Half a pixel away from zero, as Qt rounds a scaled coordinate.
int Rounded(double v)
{
    return Held(std::round(v));
}

double UsableRatio(double ratio)
{
    return std::isfinite(ratio) && ratio > 0.0 ? ratio : 1.0;
}

}  // namespace

AbScale::AbScale(std::vector<AbScreenScale> screens) : screens_(std::move(screens))
{
    for (AbScreenScale& s : screens_)
        s.ratio = UsableRatio(s.ratio);
}

AbScale AbScale::Uniform(const std::vector<AbRect>& physical, double ratio)
{
    ratio = UsableRatio(ratio);
    std::vector<AbScreenScale> screens;
    for (const AbRect& p : physical) {
        const AbRect dip = AbRect::FromSize(p.left, p.top, Rounded(p.Width() / ratio), Rounded(p.Height() / ratio));
        screens.push_back({p, dip, ratio});
    }
    return AbScale(std::move(screens));
}

int AbScale::ScreenOf(const AbRect& r, bool physical) const
{
    if (screens_.empty())
        return -1;
    std::vector<AbRect> rects;
    for (const AbScreenScale& s : screens_)
        rects.push_back(physical ? s.physical : s.dip);
    // An empty rectangle (a point, a side) still belongs to the screen that holds its corner.
    AbRect probe = r;
    if (probe.left < INT_MAX)
        probe.right = std::max(probe.right, probe.left + 1);
    if (probe.top < INT_MAX)
        probe.bottom = std::max(probe.bottom, probe.top + 1);
    return std::max(AbMonitorOfRect(rects, probe), 0);
}

double AbScale::RatioAt(const AbRect& dip) const
{
    const int i = ScreenOf(dip, false);
    return i < 0 ? 1.0 : screens_[size_t(i)].ratio;
}

namespace {

// A rectangle from its corner and size, as Qt converts a window's geometry: each scaled by
// times / by about the origins and rounded, in wide arithmetic.
AbRect Converted(const AbRect& r, QPoint from, QPoint to, double times, double by)
{
    const int left = Rounded(to.x() + (double(r.left) - from.x()) * times / by);
    const int top = Rounded(to.y() + (double(r.top) - from.y()) * times / by);
    const double width = Rounded((double(r.right) - r.left) * times / by);
    const double height = Rounded((double(r.bottom) - r.top) * times / by);
    return {left, top, Held(left + width), Held(top + height)};
}

}  // namespace

AbRect AbScale::ToPhysical(const AbRect& dip) const
{
    const int i = ScreenOf(dip, false);
    if (i < 0)
        return dip;
    const AbScreenScale& s = screens_[size_t(i)];
    return Converted(dip, {s.dip.left, s.dip.top}, {s.physical.left, s.physical.top}, s.ratio, 1.0);
}

AbRect AbScale::FromPhysical(const AbRect& physical) const
{
    const int i = ScreenOf(physical, true);
    if (i < 0)
        return physical;
    const AbScreenScale& s = screens_[size_t(i)];
    return Converted(physical, {s.physical.left, s.physical.top}, {s.dip.left, s.dip.top}, 1.0, s.ratio);
}

QPoint AbScale::FromPhysical(QPoint physical) const
{
    const int i = ScreenOf({physical.x(), physical.y(), physical.x(), physical.y()}, true);
    if (i < 0)
        return physical;
    const AbScreenScale& s = screens_[size_t(i)];
    return QPoint(Held(s.dip.left + std::floor((double(physical.x()) - s.physical.left) / s.ratio)),
                  Held(s.dip.top + std::floor((double(physical.y()) - s.physical.top) / s.ratio)));
}

namespace {

AbFrame FrameAt(const AbFrame& physical, double ratio)
{
    const auto w = [ratio](int v) { return Rounded(v / ratio); };
    return {w(physical.left), w(physical.top), w(physical.right), w(physical.bottom)};
}

AbRect Grown(const AbRect& r, const AbFrame& f, int sign)
{
    const auto add = [sign](int v, int by) { return Held(double(v) + double(sign) * by); };
    return {add(r.left, -f.left), add(r.top, -f.top), add(r.right, f.right), add(r.bottom, f.bottom)};
}

}  // namespace

AbFrame AbScale::FromPhysical(const AbFrame& physical, const AbRect& dipWindow) const
{
    return FrameAt(physical, RatioAt(dipWindow));
}

AbRect AbScale::OuterAround(const AbRect& dipClient, const AbFrame& physicalFrame) const
{
    return Grown(dipClient, FromPhysical(physicalFrame, dipClient), 1);
}

AbRect AbScale::ClientWithin(const AbRect& dipOuter, const AbFrame& physicalFrame) const
{
    const int home = ScreenOf(dipOuter, false);
    const auto within = [&](int screen) { return Grown(dipOuter, FrameAt(physicalFrame, RatioOf(screen)), -1); };
    if (home < 0 || physicalFrame.IsNull())
        return within(home);
    // The client lies on the screen whose frame it was taken with.
    if (const AbRect client = within(home); ScreenOf(client, false) == home)
        return client;
    for (int i = 0; i < int(screens_.size()); ++i)
        if (const AbRect client = within(i); i != home && ScreenOf(client, false) == i)
            return client;
    return within(home);
}

AbRect AbScale::MovedWindow(const AbRect& dipOuter, const AbFrame& physicalFrame, int dx, int dy) const
{
    const AbRect client = ClientWithin(dipOuter, physicalFrame);
    const auto by = [](int v, int d) { return Held(double(v) + d); };
    return OuterAround({by(client.left, dx), by(client.top, dy), by(client.right, dx), by(client.bottom, dy)},
                       physicalFrame);
}

namespace {

// The physical lengths Qt shows as `length` device-independent pixels at the ratio: those it
// rounds to that length. False when there are none (an unusable length).
bool LengthsShownAs(int length, double k, long long& shortest, long long& longest)
{
    if (length <= 0)
        return false;
    const auto shown = [&](long long n) { return std::llround(double(n) / k); };
    shortest = std::max(0LL, (long long)(std::floor(k * (length - 0.5))) - 1);
    longest = (long long)(std::ceil(k * (length + 0.5))) + 1;
    for (int i = 0; i < 4 && shown(shortest) < length; ++i)
        ++shortest;
    for (int i = 0; i < 4 && shown(longest) > length; ++i)
        --longest;
    return shown(shortest) == length && shown(longest) == length && shortest <= longest;
}

// How far a screen reaches from its corner along one axis: where the root or a neighbour
// begins within the lengths Qt shows as its length; else, of those lengths, the even one (a
// monitor's pixels come in even numbers), or any, nearest the length scaled back.
int PhysicalLength(int corner, int length, double k, const std::vector<int>& ends)
{
    long long shortest = 0;
    long long longest = 0;
    if (!LengthsShownAs(length, k, shortest, longest))
        return Rounded(length * k);
    for (int end : ends)
        if (end - corner >= shortest && end - corner <= longest)
            return end - corner;
    const double scaled = length * k;
    long long best = shortest;
    for (long long n = shortest; n <= longest; ++n) {
        const bool even = n % 2 == 0;
        const bool bestEven = best % 2 == 0;
        if ((even && !bestEven) || (even == bestEven && std::abs(n - scaled) < std::abs(best - scaled)))
            best = n;
    }
    return Held(double(best));
}

bool Overlap(int a, int aLength, int b, int bLength)
{
    return a < b + bLength && b < a + aLength;
}

}  // namespace

AbScale AbScale::OfQtScreens(const std::vector<std::pair<AbRect, double>>& screens, QSize root)
{
    std::vector<AbScreenScale> out;
    for (const auto& [dip, ratio] : screens) {
        const double k = UsableRatio(ratio);
        // A neighbour beside the screen, or below it, begins where the screen ends.
        std::vector<int> rightEnds;
        std::vector<int> bottomEnds;
        if (root.isValid()) {
            rightEnds.push_back(root.width());
            bottomEnds.push_back(root.height());
        }
        const int reachX = Rounded(dip.Width() * k);
        const int reachY = Rounded(dip.Height() * k);
        for (const auto& [other, otherRatio] : screens) {
            if (other == dip)
                continue;
            const double ok = UsableRatio(otherRatio);
            if (Overlap(dip.top, reachY, other.top, Rounded(other.Height() * ok)))
                rightEnds.push_back(other.left);
            if (Overlap(dip.left, reachX, other.left, Rounded(other.Width() * ok)))
                bottomEnds.push_back(other.top);
        }
        const AbRect physical = AbRect::FromSize(dip.left, dip.top, PhysicalLength(dip.left, dip.Width(), k, rightEnds),
                                                 PhysicalLength(dip.top, dip.Height(), k, bottomEnds));
        out.push_back({physical, dip, k});
    }
    return AbScale(std::move(out));
}

AbDockRoom AbScale::MonitorRoom(const AbRect& dip) const
{
    const int i = ScreenOf(dip, false);
    if (i < 0)
        return {dip, dip};
    return {screens_[size_t(i)].physical, screens_[size_t(i)].dip};
}

AbDockRoom AbScale::DockRoom(const AbRect& bounds, int edge, int thickness, const std::vector<AbReserved>& others) const
{
    const int i = ScreenOf(bounds, false);
    if (i < 0) {
        const AbRect room = AbRoomBeside(bounds, edge, thickness, others);
        return {room, room};
    }
    const double k = screens_[size_t(i)].ratio;
    const int physicalThickness = Rounded(std::max(thickness, 0) * k);
    // The bar's place in a room is its thickness from the room's side, as it is placed: a bar
    // that stacked itself beside ours counted our strut, made from that very rectangle.
    const AbRect physical =
        AbRoomBeside(DockedToPhysical(bounds, MonitorRoom(bounds)), edge, physicalThickness, others);
    AbRect dip = FromPhysical(physical);
    if (edge == 2 || edge == 3) {
        // Qt places a window by its corner: at the far edges the bar's near side is where Qt
        // sees the corner of the window laid against the room's side.
        const AbRect window = FromPhysical(AbWithThickness(physical, edge, physicalThickness));
        if (edge == 2)
            dip.right = Held(double(window.left) + thickness);
        else
            dip.bottom = Held(double(window.top) + thickness);
    }
    return {physical, dip};
}

namespace {

struct Span {
    int lo;
    int hi;
};

// One axis of a docked bar (lo, hi device-independent) in its room (device-independent and
// physical sides), given where Qt would put it.
Span DockedSpan(Span dip, Span roomDip, Span roomPhysical, Span qt, Span monitor, double k)
{
    const bool onLo = dip.lo == roomDip.lo;
    const bool onHi = dip.hi == roomDip.hi;
    if (!onLo && !onHi)
        return qt;
    const double length = std::max(0.0, std::round((double(dip.hi) - dip.lo) * k));
    Span p = roomPhysical;
    if (!onHi)
        p.hi = Held(p.lo + length);
    if (!onLo)
        p.lo = Held(p.hi - length);
    const auto within = [&](int v) { return std::clamp(v, monitor.lo, std::max(monitor.lo, monitor.hi)); };
    return {within(p.lo), within(p.hi)};
}

}  // namespace

AbRect AbScale::DockedToPhysical(const AbRect& dip, const AbDockRoom& room) const
{
    const int i = ScreenOf(dip, false);
    if (i < 0)
        return dip;
    const AbScreenScale& s = screens_[size_t(i)];
    const AbRect qt = ToPhysical(dip);
    const Span x =
        DockedSpan({dip.left, dip.right}, {room.dip.left, room.dip.right}, {room.physical.left, room.physical.right},
                   {qt.left, qt.right}, {s.physical.left, s.physical.right}, s.ratio);
    const Span y =
        DockedSpan({dip.top, dip.bottom}, {room.dip.top, room.dip.bottom}, {room.physical.top, room.physical.bottom},
                   {qt.top, qt.bottom}, {s.physical.top, s.physical.bottom}, s.ratio);
    return {x.lo, y.lo, x.hi, y.hi};
}

AbRect AbScale::DockedPixels(int edge, const AbRect& dip, const std::vector<AbReserved>& others) const
{
    if (edge < 0 || edge > 3)
        return DockedToPhysical(dip, MonitorRoom(dip));
    const int thickness = edge == 0 || edge == 2 ? dip.Width() : dip.Height();
    return DockedToPhysical(dip, DockRoom(MonitorRoom(dip).dip, edge, thickness, others));
}

AbRect AbRoomBesideScaled(const AbScale& scale, const AbRect& bounds, int edge, int thickness,
                          const std::vector<AbReserved>& physicalOthers)
{
    return scale.DockRoom(bounds, edge, thickness, physicalOthers).dip;
}
