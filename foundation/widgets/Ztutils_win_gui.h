#pragma once
// Window, screen and combo-box helpers around the main window and the dialogs. They keep
// no state and run on the GUI thread. Rectangles are in screen pixels; the decisions are
// plain functions on rectangles so that they can be checked without a window manager.

#include <QMargins>
#include <QRect>

#include <optional>
#include <string>

class QComboBox;
class QWidget;
class QWindow;

// ---- decisions ---------------------------------------------------------------------------
// What is known of the window in front for the full-screen test.
struct ZtForegroundWindowInfo {
    bool exists = false;
    // The desktop itself (its background window, or the shell's own window).
    bool isDesktop = false;
    QRect frame;    // the window's outer rectangle
    QRect monitor;  // the full rectangle of its monitor, panels included
};
// True when the window is at least as large as its monitor less one pixel each way (a
// larger or offset window counts too) and the monitor is more than 10 pixels each way.
bool ZtIsFullScreenDecision(const ZtForegroundWindowInfo& info);
// The outer rectangle of a form pulled back onto the desktop: a form that sticks out
// by 20 pixels or less stays where it is; one too large is shrunk to the desktop first.
QRect ZtKeepRectOnDesktop(const QRect& form, const QRect& desktop);
// A dialog held to the work area of its screen, the window manager's frame around it included.
struct ZtDialogFit {
    QSize minimum;  // the smallest client size
    QRect client;   // the client rectangle
};
// The smallest client size is `designedMinimum` where the area less the frame holds it, else
// as much as the area holds; the client size `size` is held between that and the area less
// the frame. The frame's top left corner `frameAt` moves as little as keeps the whole frame
// inside the area; a dialog with no place of its own yet (no `frameAt`) is centred in it.
ZtDialogFit ZtFitDialogToArea(const QSize& designedMinimum, const QSize& size, const std::optional<QPoint>& frameAt,
                              const QMargins& frame, const QRect& area);

// The work area of one monitor: Qt's own (`available`, device-independent pixels) held to the
// desktop's (`desktop`, _NET_WORKAREA in physical pixels; empty when unknown), which Qt leaves
// out where there are several monitors, so a window would cover a panel there. The desktop's is
// taken onto the monitor `monitor` (device-independent, at its physical corner) at `ratio` and
// rounded inward. Where the two do not overlap, Qt's stands.
QRect ZtMonitorWorkArea(const QRect& available, const QRect& monitor, double ratio, const QRect& desktop);

// ---- windows -----------------------------------------------------------------------------
// Switches the form's always-on-top state on its existing window (created when needed),
// without hiding, moving or activating it; asking again for the state it has only raises
// it. On X11 the state is the window manager's (_NET_WM_STATE_ABOVE), which it drops when the
// window is hidden: a form shown again asks for it again. Returns 1, or 0 when the form has
// no window.
int Ztb_SetFormStayOnTop(QWidget* form, bool onTop);
// The full rectangle of the monitor nearest to the window (the primary one for none).
// False only when there is no screen at all.
bool ZT_GetWindowMonitorRect(QWindow* window, QRect& rect);
// Whether the given window, or with none the window in front (on X11 also another
// program's), fills its monitor. The desktop is never full screen.
bool ZT_IsWindowFullScreen(QWindow* window = nullptr);
// The rectangle around all monitors.
void Ztb_GetDesktopRect(QRect& rect);
// Pulls the form back onto the desktop after a saved placement was restored.
void Ztb_KeepFormOnDesktop(QWidget* form);
// Gives a top-level form exactly this client rectangle, or size. At a fractional device pixel
// ratio Qt asks the window manager to size the window in steps of whole physical pixels,
// counted from the form's base size, and the window manager takes the step below the size
// asked for: the form would come back a pixel smaller. The size itself as the base is always
// one of the steps.
void Ztb_SetFormGeometry(QWidget* form, const QRect& rect);
void Ztb_ResizeForm(QWidget* form, const QSize& size);
// The frame the window manager would put around the top-level form, in device-independent
// pixels, asked of it before the form is first shown (ZtX11RequestFrameExtents, for a window
// of this _NET_WM_WINDOW_TYPE); no margins when it does not say.
QMargins Ztb_FrameAhead(QWidget* form, const char* windowType);
// Holds a top-level dialog that is about to be shown to the work area `area`, its frame
// `frame` included (ZtFitDialogToArea): its smallest size is `designedMinimum` where the area
// holds it; its size the one it was given, else its size hint, no smaller than designed; its
// place the one it was given, else the middle of the area.
void Ztb_FitDialogToArea(QWidget* dialog, const QSize& designedMinimum, const QMargins& frame, const QRect& area);
// The same on the work area (ZtMonitorWorkArea) of the screen the dialog was placed on, else of
// the screen under the pointer, which the dialog is put on first. `frame` is the frame the
// window manager gave the dialog when it was last shown; while none is known on that screen it
// is asked of the window manager ahead (Ztb_FrameAhead) and kept there.
void Ztb_FitDialogToScreen(QWidget* dialog, const QSize& designedMinimum, QMargins& frame);
// Keeps the program's existing top-level windows off the task bar, or lets them back on.
void ztb_StopAppWindowFromAppearingOnTaskbar();
void ztb_UnStopAppWindowFromAppearingOnTaskbar();
// Nothing needs setting up for progress bars here; kept for the start-up sequence.
void ZT_InitCommonControlsProgress();

// ---- combo boxes -------------------------------------------------------------------------
// Lets the combo box take a text that is not in its list.
void Ztb_SetComboEditable(QComboBox* combo);
// Back to a list-only combo box, selecting the item that matches its text (else
// defaultIndex).
void Ztb_SetComboDropDownList(QComboBox* combo, int defaultIndex);
// Selects the item equal (ignoring case) to preferred when that is not empty and in the
// list, else to text, else defaultIndex. An index at or past the item count changes
// nothing; a negative one clears the selection.
void Ztb_SelectComboItem(QComboBox* combo, const std::string& text, int defaultIndex, const std::string& preferred);
