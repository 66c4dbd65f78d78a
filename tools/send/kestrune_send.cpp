// Sends a window message to a running Kestrune: the client message KESTRUNE_WM_MESSAGE
// (message, wParam, lParam) to the window named by the root property KESTRUNE_MAIN_WINDOW.
//   kestrune-send MESSAGE [WPARAM [LPARAM]]      e.g. kestrune-send 1024 98 99 (exit),
//                                                 kestrune-send 1024 98 100 (come forward)
// Exit status: 0 sent, 1 no running Kestrune found (or its window is gone), 2 bad arguments
// or no X display.

#include "Ztutils_x11_send.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool ParseNumber(const char* text, std::uint32_t& value)
{
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 0);
    if (errno || !end || *end || end == text || parsed < INT32_MIN || parsed > UINT32_MAX)
        return false;
    value = static_cast<std::uint32_t>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t values[3] = {0, 0, 0};
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s MESSAGE [WPARAM [LPARAM]]\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i)
        if (!ParseNumber(argv[i], values[i - 1])) {
            std::fprintf(stderr, "%s: not a number: %s\n", argv[0], argv[i]);
            return 2;
        }
    switch (ZtX11SendToNamedWindow("KESTRUNE_MAIN_WINDOW", "KESTRUNE_WM_MESSAGE", values[0], values[1], values[2])) {
    case ZtX11Delivery::Sent:
        return 0;
    case ZtX11Delivery::NoWindow:
        std::fprintf(stderr, "%s: no running Kestrune\n", argv[0]);
        return 1;
    case ZtX11Delivery::NoDisplay:
        break;
    }
    std::fprintf(stderr, "%s: cannot open the X display\n", argv[0]);
    return 2;
}
