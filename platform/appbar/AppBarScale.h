#pragma once
// Device-independent and physical pixels of the screens. Every rectangle a docking bar keeps
// or computes is in Qt's device-independent pixels; the X server (struts, _NET_WORKAREA, frame
// extents, the pointer) speaks physical ones. A desktop converts with this at its boundary.
//
// As Qt lays screens out, each screen keeps its physical top-left corner and its size is
// divided by its device pixel ratio. A value is converted relative to its screen's corner.
// A rectangle is converted as Qt converts a window's geometry: its corner and its size, each
// rounded to the nearest pixel, so that a rectangle taken to physical pixels and back is the
// same at any ratio of 1 or more (a round trip never drifts from one start to the next). A
// docked bar is placed in physical pixels from the sides of its room instead (DockedToPhysical).
// A point (a pixel) goes to the device-independent pixel that holds it.

#include "AppBarShell.h"

#include <QPoint>
#include <QSize>

#include <utility>
#include <vector>

// One screen: its rectangle in both units and its ratio (physical pixels per
// device-independent one).
struct AbScreenScale {
    AbRect physical;
    AbRect dip;
    double ratio = 1.0;

    bool operator==(const AbScreenScale&) const = default;
};

// The room of a docked bar: the pixels it may cover, physical as the X server counts them,
// and the same room in device-independent pixels as the bar is given it.
struct AbDockRoom {
    AbRect physical;
    AbRect dip;

    bool operator==(const AbDockRoom&) const = default;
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
    // Screens as Qt reports them: each one's device-independent rectangle, whose corner is its
    // physical corner, and its ratio, on a root of the given size. Qt rounds a screen's size
    // divided by its ratio, so the physical size is known only to within the ratio: within
    // that reach it ends where the root ends or another screen beside it begins, else at the
    // even size (monitors have even sizes) nearest its size scaled back.
    static AbScale OfQtScreens(const std::vector<std::pair<AbRect, double>>& screens, QSize root);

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

    // ---- docked bars ----
    // A docked bar's rectangle is decided once in physical pixels, from its room's sides
    // inward: the side at the room's edge lies exactly on it (the monitor's edge, or the
    // boundary of the space another bar reserves), the thickness is the device-independent
    // one rounded as Qt sizes a window, and the ends along the edge lie within the monitor.
    // The window is given exactly that rectangle and the reservation is made of it, so that
    // neither leaves a gap beside a panel, covers a row of it, nor reaches past the monitor;
    // Qt, which converts a window's corner and size apart, would at some ratios do all three.
    // The whole monitor of the rectangle as the room (no screen: one unit for both).
    AbDockRoom MonitorRoom(const AbRect& dip) const;
    // The room of a bar of the given thickness docked at the edge of bounds (a monitor's, in
    // device-independent pixels) among others' reservations in physical pixels
    // (AbRoomBeside). In device-independent pixels the room is as Qt sees the physical one,
    // and its side at the edge as Qt sees the bar's window there, so that the bar's own
    // rectangle is the window's as Qt reports it.
    AbDockRoom DockRoom(const AbRect& bounds, int edge, int thickness, const std::vector<AbReserved>& others) const;
    // The physical pixels of a docked bar given in device-independent ones, in its room: on
    // each axis a side on the room's side lies on the room's physical side, a side off it lies
    // as far from the other side as the rectangle is long (rounded as Qt rounds a size), and a
    // rectangle on no side of its room goes where Qt puts a window. A rectangle on its room is
    // held within its monitor.
    AbRect DockedToPhysical(const AbRect& dip, const AbDockRoom& room) const;
    // The physical pixels of a bar docked at the edge with this rectangle, among others'
    // reservations; for an edge outside 0..3 (a bar that reserves nothing) its monitor is its
    // room.
    AbRect DockedPixels(int edge, const AbRect& dip, const std::vector<AbReserved>& others) const;

private:
    // The screen a rectangle belongs to, in either unit; -1 without screens.
    int ScreenOf(const AbRect& r, bool physical) const;
    double RatioOf(int screen) const { return screen < 0 ? 1.0 : screens_[size_t(screen)].ratio; }

    std::vector<AbScreenScale> screens_;
};

// AbRoomBeside for a bar given in device-independent pixels (the bounds of the edge and its
// thickness), among reservations in physical ones; the room comes back device-independent
// (AbScale::DockRoom).
AbRect AbRoomBesideScaled(const AbScale& scale, const AbRect& bounds, int edge, int thickness,
                          const std::vector<AbReserved>& physicalOthers);
