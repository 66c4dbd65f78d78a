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

AbRect AbRoomBesideScaled(const AbScale& scale, const AbRect& bounds, int edge, int thickness,
                          const std::vector<AbReserved>& physicalOthers)
{
    // The place in physical pixels as the window will have it: the room taken to
    // device-independent pixels, the thickness added, and back as Qt converts the window. A bar
    // that stacked itself beside ours counted our strut, made from that very rectangle.
    const auto placeIn = [&](const AbRect& physicalRoom) {
        return scale.ToPhysical(AbWithThickness(scale.FromPhysical(physicalRoom), edge, thickness));
    };
    return scale.FromPhysical(AbRoomBeside(scale.ToPhysical(bounds), edge, placeIn, physicalOthers));
}
