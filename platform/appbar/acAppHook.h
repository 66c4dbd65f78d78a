#pragma once
// The form-hook base of the docking component: every message of the form passes
// MessageBefore, then the form's own handler, then MessageAfter; a message that
// MessageBefore marks handled never reaches the form (nor MessageAfter). It also keeps
// the form's above-others state (AlwaysOnTop) and answers the topmost message.

#include "AppBarShell.h"

#include <QObject>

#include <cstdint>
#include <functional>

// Message numbers the hook and the docking component understand (the form's handler
// takes the same numbers).
namespace acmsg {
constexpr unsigned ACTIVATE = 0x0006;  // wParam 0: deactivated, else activated
constexpr unsigned SHOWWINDOW = 0x0018;
constexpr unsigned DESTROY = 0x0002;
constexpr unsigned QUERYENDSESSION = 0x0011;
constexpr unsigned GETMINMAXINFO = 0x0024;
constexpr unsigned WINDOWPOSCHANGED = 0x0047;
constexpr unsigned NCHITTEST = 0x0084;
constexpr unsigned NCLBUTTONUP = 0x00A2;
constexpr unsigned NCLBUTTONDBLCLK = 0x00A3;
constexpr unsigned TIMER = 0x0113;
constexpr unsigned SIZING = 0x0214;
constexpr unsigned CAPTURECHANGED = 0x0215;
constexpr unsigned MOVING = 0x0216;
constexpr unsigned ENTERSIZEMOVE = 0x0231;
constexpr unsigned EXITSIZEMOVE = 0x0232;
// The component's own messages.
constexpr unsigned TOPMOST = 14946;        // wParam 1: make topmost, 0: not topmost
constexpr unsigned APPBAR_NOTIFY = 14947;  // from the shell: wParam AppBarNotice, lParam its value
constexpr unsigned REASSERT_POS = 14953;   // posted to itself after a show or hide
constexpr unsigned SETTLE = 14957;         // posted to itself for later: has the desktop calmed?

// Hit-test answers.
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;

// Sizing sides of the SIZING message (wParam).
constexpr int WMSZ_LEFT = 1;
constexpr int WMSZ_RIGHT = 2;
constexpr int WMSZ_TOP = 3;
constexpr int WMSZ_TOPLEFT = 4;
constexpr int WMSZ_TOPRIGHT = 5;
constexpr int WMSZ_BOTTOM = 6;
constexpr int WMSZ_BOTTOMLEFT = 7;
constexpr int WMSZ_BOTTOMRIGHT = 8;
}  // namespace acmsg

// One message on its way through the hook. Rect carries the proposed rectangle of
// MOVING and SIZING (the handlers may change it); Pos the pointer position of the message;
// MinTrack/MaxTrack the tracking limits of GETMINMAXINFO.
struct TacMessage {
    unsigned Msg = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    AbRect Rect;
    QPoint Pos;
    QPoint MinTrack;
    QPoint MaxTrack;
    std::intptr_t Result = 0;
    bool Handled = false;
};

class TacCustomAppHookComponent : public QObject {
    Q_OBJECT
public:
    using FormProc = std::function<void(TacMessage& message)>;

    // The form and shell are not owned and must outlive the component.
    TacCustomAppHookComponent(AppBarForm& form, AppBarShell& shell, QObject* parent = nullptr);
    ~TacCustomAppHookComponent() override;

    // The form's own handler (nothing when empty).
    void SetFormProc(FormProc proc) { formProc_ = std::move(proc); }
    // Runs a message through MessageBefore, the form and MessageAfter; returns its result.
    std::intptr_t Perform(unsigned msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
    void Dispatch(TacMessage& message);

    // Whether the window manager keeps the form above others. Setting a different state
    // changes it and sends the form TOPMOST with the new state.
    bool GetAlwaysOnTop();
    void SetAlwaysOnTop(bool value);

    AppBarForm& Form() { return form_; }
    AppBarShell& Shell() { return shell_; }

protected:
    // The base answers TOPMOST (making the form topmost or not when it is not already).
    virtual void MessageBefore(TacMessage& message);
    virtual void MessageAfter(TacMessage& message);
    // One tick of the component's own timer.
    virtual void TimerTick() {}
    // The pointer came onto the form's window (entered) or left it.
    virtual void PointerCrossing(bool /*entered*/) {}

    AppBarForm& form_;
    AppBarShell& shell_;

private:
    FormProc formProc_;
};
