#pragma once
// The move-and-size loop of a window the window manager does not move or size itself (a
// dock window): it replays what a desktop's own loop sends the window's hook. Begin sends
// ENTERSIZEMOVE; each pointer step proposes the last applied rectangle moved (or, when
// sizing, its dragged sides moved) by the step, sends MOVING or SIZING with it and applies
// the rectangle the hook hands back; End sends CAPTURECHANGED and EXITSIZEMOVE. No Qt.

#include "acAppHook.h"

class AppBarMoveSizeLoop {
public:
    explicit AppBarMoveSizeLoop(TacCustomAppHookComponent& hook) : hook_(hook) {}

    // hitCode: HTCAPTION (or HTCLIENT) moves; HTLEFT .. HTBOTTOMRIGHT size that side or
    // corner; anything else starts nothing and returns false.
    bool Begin(QPoint pointer, int hitCode);
    void Motion(QPoint pointer);
    void End();
    bool Running() const { return running_; }
    bool Sizing() const { return sizeSide_ != 0; }

    // The sizing side (WMSZ_*) of a hit-test code, 0 for none.
    static int SizingSide(int hitCode);

private:
    TacCustomAppHookComponent& hook_;
    bool running_ = false;
    int sizeSide_ = 0;
    QPoint last_;
    AbRect rect_;
    QPoint minTrack_;
    QPoint maxTrack_;
};
