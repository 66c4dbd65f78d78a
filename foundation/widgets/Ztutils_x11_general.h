#pragma once
// General X11 helpers for the program's own windows: whether a display can be reached,
// properties on the root window that name one of our windows, and client messages
// addressed to one of our windows. Away from X11 (offscreen tests, another platform)
// they do nothing and report false or 0.

#include "Ztutils_win_x11.h"
#include "Ztutils_x11_send.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <cstdint>
#include <functional>

// Whether an X server answers on $DISPLAY (opened and closed again). Works before any
// QGuiApplication exists.
bool ZtX11DisplayReachable();
// Sets the root window's property (type WINDOW) to the window id.
bool ZtX11SetRootWindowProperty(const char* name, std::uint32_t window);
// The window id held in the root window's property; 0 when there is none.
std::uint32_t ZtX11RootWindowProperty(const char* name);
// Deletes the root window's property, only while it still holds this window id.
bool ZtX11RemoveRootWindowPropertyIf(const char* name, std::uint32_t window);
// Whether the window's _NET_WM_STATE lists the state atom (for example "_NET_WM_STATE_ABOVE").
bool ZtX11WindowHasState(std::uint32_t window, const char* stateName);

// Hands the three 32-bit values of every client message of the given type that is sent
// to the given window to the handler, on the GUI thread. Installs itself on the
// application while it lives.
class ZtX11ClientMessageFilter : public QAbstractNativeEventFilter {
public:
    using Handler = std::function<void(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)>;
    ZtX11ClientMessageFilter(const char* typeName, Handler handler);
    ~ZtX11ClientMessageFilter() override;
    ZtX11ClientMessageFilter(const ZtX11ClientMessageFilter&) = delete;
    ZtX11ClientMessageFilter& operator=(const ZtX11ClientMessageFilter&) = delete;

    // The window whose messages are taken; 0 takes none.
    void SetWindow(std::uint32_t window) { window_ = window; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QByteArray typeName_;
    std::uint32_t type_ = 0;
    std::uint32_t window_ = 0;
    Handler handler_;
};
