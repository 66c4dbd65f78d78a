/*
 * Stores the built form's rectangle and size for a never-docking window.
 */
#include "MainFormDocking.h"

void TMainFormFloatingDock::FormIsReadyAndInitialized(const QRect& formRect)
{
    floatRect_ = formRect;
    dockWidth_ = formRect.width();
    dockHeight_ = formRect.height();
}
