#pragma once
// Device-independent and physical pixels of the screens. Every rectangle a docking bar keeps
// or computes is in Qt's device-independent pixels; the X server (struts, _NET_WORKAREA, frame
// extents, the pointer) speaks physical ones. A desktop converts with this at its boundary.
//
// As Qt lays screens out, each screen keeps its physical top-left corner and its size is
// divided by its device pixel ratio. A value is converted relative to its screen's corner.
// A rectangle is converted as Qt converts a window's geometry: its corner and its size, each
// rounded to the nearest pixel, so that a reservation made from the bar's rectangle covers
// exactly the pixels Qt gives its window, and a rectangle taken to physical pixels and back is
// the same at any ratio of 1 or more (a round trip never drifts from one start to the next).
// A point (a pixel) goes to the device-independent pixel that holds it.

#include "AppBarShell.h"

#include <QPoint>

#include <vector>

// One screen: its rectangle in both units and its ratio (physical pixels per
// device-independent one).
struct AbScreenScale {
    AbRect physical;
    AbRect dip;
    double ratio = 1.0;

    bool operator==(const AbScreenScale&) const = default;
};

class AbScale {
public:
    // No screens: one unit for both.
    AbScale() = default;
    // A ratio that is not a positive number counts as 1.
    explicit AbScale(std::vector<AbScreenScale> screens);
    // Screens given in physical pixels, all at one ratio (anything but a
    // positive number is 1).
    static AbScale Uniform(const std::vector<AbRect>& physical, double ratio);

    const std::vector<AbScreenScale>& Screens() const { return screens_; }
    // The ratio of the screen sharing the most with the rectangle (1 without screens).
    double RatioAt(const AbRect& dip) const;

    // Values beyond what an int holds after scaling are held at the int range.
    AbRect ToPhysical(const AbRect& dip) const;
    AbRect FromPhysical(const AbRect& physical) const;
    QPoint FromPhysical(QPoint physical) const;
    // A frame's widths for a window on the screen of the rectangle.
    AbFrame FromPhysical(const AbFrame& physical, const AbRect& dipWindow) const;

    // A window manager frames a window in physical pixels, so in device-independent ones the
    // frame is narrower on a screen of a larger ratio: a window's outer rectangle and its client
    // rectangle are converted with the frame of the screen the client lies on (as Qt counts a
    // window's frame margins), never with one taken on another screen.
    // The outer rectangle around a client rectangle.
    AbRect OuterAround(const AbRect& dipClient, const AbFrame& physicalFrame) const;
    // The client rectangle inside an outer one: the one whose outer rectangle it is (the screen
    // of the outer rectangle first where a client on each of two screens would be).
    AbRect ClientWithin(const AbRect& dipOuter, const AbFrame& physicalFrame) const;
    // The outer rectangle of a window moved by (dx, dy): its client keeps its size and moves by
    // as much, so that a window dragged onto a screen of another ratio keeps its size and the
    // point held under the pointer.
    AbRect MovedWindow(const AbRect& dipOuter, const AbFrame& physicalFrame, int dx, int dy) const;

private:
    // The screen a rectangle belongs to, in either unit; -1 without screens.
    int ScreenOf(const AbRect& r, bool physical) const;
    double RatioOf(int screen) const { return screen < 0 ? 1.0 : screens_[size_t(screen)].ratio; }

    std::vector<AbScreenScale> screens_;
};

// AbRoomBeside for a bar given in device-independent pixels (the bounds of the edge and its
// thickness), among reservations in physical ones; the room comes back device-independent.
AbRect AbRoomBesideScaled(const AbScale& scale, const AbRect& bounds, int edge, int thickness,
                          const std::vector<AbReserved>& physicalOthers);
