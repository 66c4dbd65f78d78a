#pragma once
// A move of the window that the window manager runs itself: a drag by its title bar (or any
// drag it starts, as with Alt held). The program hears no pointer events of it, only its frame
// moving. Such a drag is replayed to the hook as the move-and-size loop replays a drag inside
// the window: ENTERSIZEMOVE when the frame first moves with the pointer, MOVING for each move
// and once more for the drop, then CAPTURECHANGED and EXITSIZEMOVE once the first button is up.
// The rectangle of MOVING is where the window manager put the window, with the client size in
// device-independent pixels that the window had when the drag began: the window manager carries
// a window onto a screen of another scale factor at its physical size, so a drop there gives
// the window back its size, as a drag inside the window keeps it (AppBarForm::Moved). The hook's
// answer to MOVING is not applied, since the window manager owns the window's place until the
// drop (the hook's change of decorations is, as the window manager follows those). No Qt.
//
// A move is such a drag only while the window floats (a docked bar has no title bar), while
// the first button is down and the press is not the program's own (its own loop, a click or
// double-click on its window), when the window keeps its size in physical pixels (a
// double-click that maximises is no drag; a move onto a screen of another factor keeps that
// size alone), when the pointer lies on it as the drag begins, and when the move is not the
// window manager's answer to a rectangle the program asked for (Asked). A move by the keyboard
// or by another program, without the button, is none.
//
// The program's own requests are told apart exactly, by where they put the window, not by
// when: each rectangle the program asks for waits, in order, until a frame move takes the
// window to its place (its top-left corner; a window manager may move and size in two steps);
// that move and the requests asked before it are answered. A drag that begins forgets the
// requests still waiting (the window manager holds the window from then on), and at most
// kWaitingRequests wait, the oldest going first: a request the window manager answered
// elsewhere keeps no drag from being seen for long.

#include "acAppHook.h"

#include <deque>

class AppBarWmDrag {
public:
    explicit AppBarWmDrag(TacCustomAppHookComponent& hook) : hook_(hook) {}

    static constexpr size_t kWaitingRequests = 8;

    // The program asked for the window's outer rectangle itself (as OuterRect counts it).
    void Asked(const AbRect& outer);
    // The window manager moved or resized the frame. ownPress: the first button is down for a
    // press the program has itself.
    void FrameMoved(bool ownPress);
    // While a drag runs: ends it once the first button is up. The window manager holds the
    // pointer, so the release is seen only by asking for the button's state.
    void Poll();
    bool Running() const { return running_; }

private:
    // Whether the window stands at the place of a request still waiting; answers it and those
    // before it.
    bool AnswersRequest(const AbRect& placed);
    // The window where the window manager put it, with the client size of the drag's start.
    AbRect Carried(const AbRect& placed);
    void Send(unsigned msg, QPoint pointer, const AbRect& rect);

    TacCustomAppHookComponent& hook_;
    bool running_ = false;
    AbRect last_;       // the frame as last seen
    QSize lastPixels_;  // and its client's physical size
    AbRect start_;      // the frame as the drag began
    std::deque<AbRect> asked_;
};
