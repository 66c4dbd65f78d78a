/*
 * Keeps a process-wide non-blocking pipe in g_pipe and the three replaced signal actions in g_old.
 * The constructor creates the pipe, watches its read end with a notifier and installs
 * WriteSignalToPipe. The destructor puts g_old back and closes both ends. ReadPipe drains every
 * pending byte and reports only the last signal.
 */
#include "SessionSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace {

int g_pipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction g_old[3];

extern "C" void WriteSignalToPipe(int number)
{
    // Restoring errno keeps the interrupted code from seeing a value that write changed.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Async-signal-safe: a full pipe drops the byte, and one pending byte is enough.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

TSessionSignals::TSessionSignals(std::function<void(int)> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler))
{
    // If a pipe already exists, this instance gets no notifier and installs nothing, so its
    // destructor does nothing and Installed() stays false. If pipe2 fails, both ends are marked
    // -1.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (g_pipe[0] < 0)
            g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TSessionSignals::ReadPipe);
    struct sigaction action = {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = true;
    // All three signals are attempted. A failure of any one sets installed_ to false, and the
    // handlers that did install stay installed.
    for (int i = 0; i < 3; ++i)
        if (::sigaction(kSignals[i], &action, &g_old[i]) != 0)
            installed_ = false;
}

TSessionSignals::~TSessionSignals()
{
    if (g_pipe[0] < 0 || !notifier_)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &g_old[i], nullptr);
    delete notifier_;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TSessionSignals::ReadPipe()
{
    unsigned char byte = 0;
    int last = 0;
    // The pipe is non-blocking, so the loop ends once it is empty. Signals that arrive together
    // collapse into the last one, and a byte of 0 is never reported.
    while (::read(g_pipe[0], &byte, 1) == 1)
        last = byte;
    if (last && handler_)
        handler_(last);
}
