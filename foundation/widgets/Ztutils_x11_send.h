#pragma once
// A client message to another program's window, over a connection of its own: no Qt, so
// the message sender (tools/send) builds this file too, and the program can use it before
// its application object exists.

#include <cstdint>

// How a client message to another program's window went.
enum class ZtX11Delivery { Sent, NoDisplay, NoWindow };
// Sends the client message of the given type (message, wParam, lParam) to the window the
// root window's property names, over a connection of its own to $DISPLAY. One round trip
// follows before the connection closes: the server may drop requests it has not read from
// a client that has hung up. NoWindow when the property (or the message type) is unknown
// to the server, or names a window that is gone. Creates no atoms.
ZtX11Delivery ZtX11SendToNamedWindow(const char* property, const char* type, std::uint32_t message,
                                     std::uint32_t wParam, std::uint32_t lParam);
