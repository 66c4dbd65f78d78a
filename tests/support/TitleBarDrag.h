#pragma once
// A window's frame as the window manager draws it, and drags by its title bar with real
// pointer input (xdotool), for the end-to-end tests. Physical pixels, as the X server has them.

#include "KestruneApp.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <functional>
#include <string>
#include <vector>

namespace kestrune_test {

// The window's own rectangle (without the frame) on the screen.
inline Rect ClientOf(XSession& session, const std::string& id)
{
    int r[4] = {-1, -1, -1, -1};
    AbsoluteRect(session, id, r);
    return {r[0], r[1], r[2], r[3]};
}

// Left, right, top and bottom widths of the window's frame; empty without one.
inline std::vector<long long> FrameExtentsOf(XSession& session, const std::string& id)
{
    return Cardinals(session.Run({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}));
}

// The window with its frame.
inline Rect FrameOf(XSession& session, const std::string& id)
{
    const Rect c = ClientOf(session, id);
    const std::vector<long long> e = FrameExtentsOf(session, id);
    if (e.size() != 4)
        return c;
    return {c.x - e[0], c.y - e[2], c.w + e[0] + e[1], c.h + e[2] + e[3]};
}

// The middle of the title bar.
inline QPoint TitleBarOf(XSession& session, const std::string& id)
{
    const Rect f = FrameOf(session, id);
    const std::vector<long long> e = FrameExtentsOf(session, id);
    return QPoint(int(f.x + f.w / 2), int(f.y + (e.size() == 4 ? e[2] / 2 : 0)));
}

inline void MovePointer(XSession& session, QPoint p)
{
    session.Run({"xdotool", "mousemove", std::to_string(p.x()), std::to_string(p.y())});
}

// A point a title-bar drag passes, and what holds once it has been followed there.
struct DragStop {
    QPoint to;
    std::function<bool()> ready;
};

// Pressed on the title bar, moved in a few steps to each stop in turn, waiting there until it
// is ready, and released at the last: the window manager has taken the drag when the frame
// follows the first steps (openbox begins a move with the first motion and moves the frame
// from the next one on).
inline void DragTitleBar(XSession& session, const std::string& id, const std::vector<DragStop>& stops)
{
    QPoint at = TitleBarOf(session, id);
    const Rect start = FrameOf(session, id);
    MovePointer(session, at);
    session.Run({"xdotool", "mousedown", "1"});
    MovePointer(session, at + QPoint(10, 10));
    MovePointer(session, at + QPoint(20, 20));
    EXPECT_TRUE(XSession::WaitUntil([&] {
        const Rect f = FrameOf(session, id);
        return f.x == start.x + 20 && f.y == start.y + 20;
    })) << ::testing::PrintToString(FrameOf(session, id));
    for (const DragStop& stop : stops) {
        for (int step = 1; step <= 4; ++step)
            MovePointer(session, at + (stop.to - at) * step / 4);
        at = stop.to;
        EXPECT_TRUE(XSession::WaitUntil(stop.ready)) << ::testing::PrintToString(FrameOf(session, id));
    }
    session.Run({"xdotool", "mouseup", "1"});
}

inline void DragTitleBar(XSession& session, const std::string& id, QPoint to, const std::function<bool()>& ready)
{
    DragTitleBar(session, id, {{to, ready}});
}

}  // namespace kestrune_test
