#pragma once
// Window-manager queries and requests on X11. Elsewhere (another platform, or the
// offscreen one of the tests) they report that they could not run.

#include "Ztutils_win_gui.h"

// Describes the active window of the whole desktop (_NET_ACTIVE_WINDOW). False when the
// program does not run on X11.
bool ZtX11ForegroundWindow(ZtForegroundWindowInfo& info);
// Adds or removes the skip-taskbar state of the program's existing top-level windows.
void ZtX11SetSkipTaskbar(bool skip);
