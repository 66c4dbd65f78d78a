#pragma once
// A move of the window that the window manager runs itself: a drag by its title bar (or any
// drag it starts, as with Alt held). The program hears no pointer events of it, only its frame
// moving. Such a drag is replayed to the hook as the move-and-size loop replays a drag inside
// the window: ENTERSIZEMOVE when the frame first moves with the pointer, MOVING for each move
// and once more for the drop, then CAPTURECHANGED and EXITSIZEMOVE once the first button is up.
// The rectangle of MOVING is where the window manager put the window; the one the hook hands
// back is not applied, since the window manager owns the window's place until the drop (the
// hook's change of decorations is, as the window manager follows those). No Qt.
//
// A move is such a drag only while the first button is down and the press is not the
// program's own (its own loop, a click or double-click on its window), the frame keeps its
// size (a double-click that maximises or shades is no drag) and the pointer lies on it when
// the drag begins. A move by the keyboard or by another program, without the button, is none.

#include "acAppHook.h"

class AppBarWmDrag {
public:
    explicit AppBarWmDrag(TacCustomAppHookComponent& hook) : hook_(hook) {}

    // The window manager moved or resized the frame. ownPress: the first button is down for a
    // press the program has itself.
    void FrameMoved(bool ownPress);
    // While a drag runs: ends it once the first button is up. The window manager holds the
    // pointer, so the release is seen only by asking for the button's state.
    void Poll();
    bool Running() const { return running_; }

private:
    void Send(unsigned msg, QPoint pointer, const AbRect& rect);

    TacCustomAppHookComponent& hook_;
    bool running_ = false;
    AbRect last_;  // the frame as last seen
};
