/*
 * Turns the form's posted messages, timer ticks and pointer crossings into calls on the component.
 * Perform wraps each message with the pointer position, and Dispatch runs it through
 * MessageBefore, the form's own handler and MessageAfter, in that order.
 */
#include "acAppHook.h"

TacCustomAppHookComponent::TacCustomAppHookComponent(AppBarForm& form, AppBarShell& shell, QObject* parent)
    : QObject(parent), form_(form), shell_(shell)
{
    form_.SetPostHandler([this](unsigned msg, std::intptr_t w, std::intptr_t l) { Perform(msg, w, l); });
    form_.SetTimerHandler([this] { TimerTick(); });
    form_.SetPointerHandler([this](bool entered) { PointerCrossing(entered); });
}

TacCustomAppHookComponent::~TacCustomAppHookComponent()
{
    // The timer is stopped and every handler cleared, so the form calls nothing on a component
    // that is gone.
    form_.StopTimer();
    form_.SetPostHandler({});
    form_.SetTimerHandler({});
    form_.SetPointerHandler({});
}

std::intptr_t TacCustomAppHookComponent::Perform(unsigned msg, std::intptr_t wParam, std::intptr_t lParam)
{
    TacMessage message;
    message.Msg = msg;
    message.WParam = wParam;
    message.LParam = lParam;
    message.Pos = shell_.CursorPos();
    Dispatch(message);
    return message.Result;
}

void TacCustomAppHookComponent::Dispatch(TacMessage& message)
{
    MessageBefore(message);
    if (message.Handled)
        return;
    if (formProc_)
        formProc_(message);
    MessageAfter(message);
}

bool TacCustomAppHookComponent::GetAlwaysOnTop()
{
    return form_.IsTopmost();
}

void TacCustomAppHookComponent::SetAlwaysOnTop(bool value)
{
    // An unchanged state sends no TOPMOST message.
    if (form_.IsTopmost() == value)
        return;
    form_.SetTopmost(value);
    Perform(acmsg::TOPMOST, value ? 1 : 0, 0);
}

void TacCustomAppHookComponent::MessageBefore(TacMessage& message)
{
    if (message.Msg == acmsg::TOPMOST) {
        const bool topmost = message.WParam != 0;
        // A TOPMOST message asking for the state the form already reports changes nothing.
        if (form_.IsTopmost() != topmost)
            form_.SetTopmost(topmost);
    }
}

void TacCustomAppHookComponent::MessageAfter(TacMessage&) {}
