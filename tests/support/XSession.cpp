/*
 * Runs a private X display for end-to-end tests by spawning Xvfb, optionally a window manager and
 * a tray, each with an environment copied from this process's own minus its display, bus, home and
 * XDG settings. The constructor runs fixed steps in order (temporary home, server, monitors,
 * window manager, tray); the first failure stops there, leaving Ok() false and setting Error().
 * Programs from Start are spawned in their own process group and their pids kept, so EndAll can
 * end them newest first and the server last. Run captures a short command's stdout through a pipe,
 * and WaitUntil polls conditions built on such commands or on direct xcb queries.
 */
#include "XSession.h"

#include <QImage>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

// The constructor walks this to copy this process's environment variables.
extern char** environ;

namespace kestrune_test {

namespace {

using Clock = std::chrono::steady_clock;
// How long a server, window manager, bus or tray may take to come up. Only a failure waits
// this long; on a machine busy with builds and other sessions a start can take many seconds.
constexpr auto kStartDeadline = std::chrono::seconds(30);

// Splits PATH at each ':' and reports whether any entry holds an executable named program; with
// PATH unset it searches /usr/bin and /bin.
bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Running while start <= size also tries a trailing empty entry; for "/a::/b" the candidates
    // are "/a/p", "/p" and "/b/p".
    while (start <= rest.size()) {
        // find gives npos for the last entry; min clamps that to the end of the string.
        const std::size_t end = std::min(rest.find(':', start), rest.size());
        const std::string candidate = rest.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Builds the null-terminated char* array posix_spawn takes; the pointers point into texts, so
// texts must outlive the spawn and must not be resized before it.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Starts argv with env; stdout to outFd when >= 0, else /dev/null; extra fd kept open.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int outFd, int keepFd,
            const std::string& folder)
{
    // stdin always reads /dev/null. stderr goes to /dev/null only when keepFd is negative;
    // otherwise the child keeps the test's stderr. Descriptors opened without close-on-exec, such
    // as the pipe end handed to Xvfb, are inherited either way.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (keepFd < 0)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // addchdir_np is a glibc extension; an empty folder keeps the test's working directory.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so a terminal's Ctrl+C on the test does not reach it first.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    // Gives the child an empty signal mask, so signals blocked in the test process are not blocked
    // in it.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    auto args = Pointers(argv);
    auto envp = Pointers(env);
    pid_t pid = -1;
    // A nonzero result means nothing was started, reported as -1.
    if (posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Polls waitpid every 10 ms without blocking. Returns the exit code, 128 plus the signal for a
// killed child (SIGKILL gives 137), -1 when still running at the deadline, and -2 when waitpid
// fails, e.g. because the pid was already reaped. A zero timeout still checks once.
int WaitPid(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0)
            return -2;  // not our child any more
        if (Clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// SIGTERM, up to 3 s to exit, then SIGKILL and another 3 s; the waits also reap the child. Pids of
// 0 or below are ignored, since kill would signal a whole group or every process for them.
void End(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (WaitPid(pid, std::chrono::seconds(3)) == -1) {
        ::kill(pid, SIGKILL);
        WaitPid(pid, std::chrono::seconds(3));
    }
}

}  // namespace

bool XSession::Installed(const std::string& program)
{
    return OnPath(program);
}

bool XSession::Available()
{
    return OnPath("Xvfb") && OnPath("openbox");
}

XSession::XSession() : XSession(Options()) {}

XSession::XSession(const Options& options)
{
    // Drops every entry starting with one of the prefixes, so programs under test cannot reach the
    // test's own display, bus or home; "XDG_" drops every XDG variable, including ones not set
    // again below.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        static const char* const dropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=", "HOME=",
                                              "XDG_",     "QT_QPA_PLATFORM=", "SESSION_MANAGER="};
        if (std::none_of(std::begin(dropped), std::end(dropped),
                         [&](const char* prefix) { return entry.rfind(prefix, 0) == 0; }))
            env_.push_back(entry);
    }
    // home_.Path() is taken to end in '/': folders are appended straight to it, and HOME drops
    // that last character. mkdir errors are ignored.
    for (const char* folder : {".config", ".local", ".local/share", ".cache", "runtime", "Documents"})
        ::mkdir((home_.Path() + folder).c_str(), 0700);
    SetEnv("HOME", home_.Path().substr(0, home_.Path().size() - 1));
    SetEnv("XDG_CONFIG_HOME", home_.Path() + ".config");
    SetEnv("XDG_DATA_HOME", home_.Path() + ".local/share");
    SetEnv("XDG_CACHE_HOME", home_.Path() + ".cache");
    SetEnv("XDG_RUNTIME_DIR", home_.Path() + "runtime");
    SetEnv("QT_QPA_PLATFORM", "xcb");
    // Each step needs the one before: monitors need the display, and the window manager and tray
    // start after the monitors, so they see the final layout.
    if (!StartServer(options) || !MakeMonitors(options.monitors))
        return;
    if (options.windowManager && !StartWindowManager(options.wm))
        return;
    if (options.tray) {
        Start({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "120",
               "--heighttype", "pixel", "--height", "24", "--SetDockType", "true", "--SetPartialStrut", "true"});
        // Owning the tray selection is the sign trayer is up; its spawn result is not checked, so
        // a failed start shows up as this wait timing out.
        if (!WaitUntil([&] { return HasTray(); }, kStartDeadline)) {
            error_ = "trayer did not take the notification area";
            return;
        }
    }
    // Set only after every requested part came up.
    ok_ = true;
}

bool XSession::StartWindowManager(Wm wm)
{
    std::string name = "openbox";
    if (wm == Wm::Openbox) {
        Start({"openbox", "--sm-disable"});
    } else {
        name = "xfwm4";
        // xfwm4 reads its settings from xfconfd, which its session bus starts on demand; the
        // bus is its own, so the programs under test stay without one.
        const std::string socket = home_.Path() + "runtime/wm-bus";
        const std::string address = "unix:path=" + socket;
        struct stat info {};
        // Waits for the socket file, so xfwm4 is not started before the bus it is pointed at
        // listens.
        if (Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address}) < 0 ||
            !WaitUntil([&] { return ::stat(socket.c_str(), &info) == 0; }, kStartDeadline)) {
            error_ = "dbus-daemon for xfwm4 did not come up";
            return false;
        }
        // env puts the bus address into xfwm4's environment only; env_ keeps no session bus.
        Start({"env", "DBUS_SESSION_BUS_ADDRESS=" + address, "NO_AT_BRIDGE=1", "xfwm4", "--compositor=off",
               "--sm-client-disable"});
    }
    // The window manager publishes its check window and the work area once it manages the screen.
    if (!WaitUntil(
            [&] {
                // xprop prints "window id # 0x..." for a set check window and "= ..." for a set
                // work area; RootProperty returns "" while either is unset.
                return RootProperty("_NET_SUPPORTING_WM_CHECK").find('#') != std::string::npos &&
                       RootProperty("_NET_WORKAREA").find('=') != std::string::npos;
            },
            kStartDeadline)) {
        error_ = name + " did not publish _NET_SUPPORTING_WM_CHECK and _NET_WORKAREA";
        return false;
    }
    return true;
}

XSession::~XSession()
{
    EndAll();
}

bool XSession::StartServer(const Options& options)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = "pipe failed";
        return false;
    }
    const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    // -displayfd makes Xvfb choose a free display and write its number to the inherited write end;
    // the parent then closes its own copy. -noreset keeps the server and its monitors when the
    // last client leaves. The screen string is e.g. "1920x1080x24".
    server_ =
        Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
              env_, -1, fds[1], "");
    ::close(fds[1]);
    if (server_ < 0) {
        ::close(fds[0]);
        error_ = "Xvfb could not be started";
        return false;
    }
    // Xvfb writes the display number it chose, then a newline, once it accepts clients.
    std::string number;
    const auto deadline = Clock::now() + kStartDeadline;
    // Reads until a newline arrives, the deadline passes, or read reports end of file or an error;
    // poll wakes every 100 ms to recheck the deadline.
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd pfd{fds[0], POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        // 0 is end of file: with the parent's write end closed, that means Xvfb is gone.
        if (n <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // Keeps only digits, so "1\n" becomes "1" and the display ":1".
    number.erase(std::remove_if(number.begin(), number.end(), [](char c) { return c < '0' || c > '9'; }), number.end());
    if (number.empty()) {
        error_ = "Xvfb did not report its display";
        return false;
    }
    display_ = ":" + number;
    SetEnv("DISPLAY", display_);
    return true;
}

bool XSession::MakeMonitors(const std::vector<Monitor>& monitors)
{
    if (monitors.empty())
        return true;
    // The server's own monitor for its only output would stay listed beside the new ones,
    // so the first monitor takes that output and the rest have none.
    const std::string output = Run({"sh", "-c", "xrandr --listmonitors | sed -n 's/.* //p' | tail -n 1"});
    // output is the last word of xrandr's last monitor line, the name of the server's output, or
    // "" when the command printed nothing.
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // A 1920x1080 monitor at 0,0 gives "1920/508x1080/285+0+0": 1920 * 254 / 960 = 508, and
        // integer division turns 285.75 into 285.
        const Monitor& m = monitors[i];
        // Millimetres at 96 dpi, so Qt sees the same logical DPI on every monitor.
        const std::string geometry = std::to_string(m.width) + "/" + std::to_string(m.width * 254 / 960) + "x" +
                                     std::to_string(m.height) + "/" + std::to_string(m.height * 254 / 960) + "+" +
                                     std::to_string(m.x) + "+" + std::to_string(m.y);
        std::string target = "none";
        // Cutting at the first newline drops the command's trailing newline.
        if (i == 0 && !output.empty())
            target = output.substr(0, output.find('\n'));
        int status = -1;
        // The leading "*" makes the first monitor the primary one.
        Run({"xrandr", "--setmonitor", (i == 0 ? "*" : "") + m.name, geometry, target}, &status);
        // Both a nonzero exit and -1 (xrandr timed out or was not spawned) stop here.
        if (status != 0) {
            error_ = "xrandr --setmonitor " + m.name + " failed";
            return false;
        }
    }
    return true;
}

// Newest first, then the server, so clients end while their display still exists; resetting
// server_ makes a second call do nothing.
void XSession::EndAll()
{
    for (auto it = started_.rbegin(); it != started_.rend(); ++it)
        End(*it);
    started_.clear();
    End(server_);
    server_ = -1;
}

// A copy, so callers may change it without touching env_.
std::vector<std::string> XSession::Env() const
{
    return env_;
}

// Removes every "name=" entry before appending, so each name appears once; only programs spawned
// afterwards see the change.
void XSession::SetEnv(const std::string& name, const std::string& value)
{
    const std::string prefix = name + "=";
    std::erase_if(env_, [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
    env_.push_back(prefix + value);
}

// stderr stays the test's (keepFd 2), so the program's messages appear in the test output; stdout
// goes to /dev/null. Only a successful spawn is recorded for EndAll.
pid_t XSession::Start(const std::vector<std::string>& argv, const std::string& workingFolder)
{
    const pid_t pid = Spawn(argv, env_, -1, 2, workingFolder);
    if (pid > 0)
        started_.push_back(pid);
    return pid;
}

// Forgets the pid once it was reaped or waitpid failed (-2), so EndAll will not signal it; -1
// keeps it tracked.
int XSession::Wait(pid_t pid, std::chrono::milliseconds timeout)
{
    const int status = WaitPid(pid, timeout);
    if (status != -1)
        std::erase(started_, pid);
    return status;
}

void XSession::Signal(pid_t pid, int signal)
{
    if (pid > 0)
        ::kill(pid, signal);
}

// The child's stdout goes to the pipe and its stderr to /dev/null; it is not recorded in started_,
// since Run ends it itself.
std::string XSession::Run(const std::vector<std::string>& argv, int* status, std::chrono::milliseconds timeout)
{
    int fds[2];
    // A failed pipe returns "" and leaves *status untouched.
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = Spawn(argv, env_, fds[1], -1, "");
    ::close(fds[1]);
    std::string output;
    const auto deadline = Clock::now() + timeout;
    // Reads until end of file, normally when the child exits, or until the deadline; with no child
    // there is nothing to read.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (pid < 0 || left <= 0)
            break;
        pollfd pfd{fds[0], POLLIN, 0};
        // poll waits at most 100 ms, or less when less time is left.
        if (::poll(&pfd, 1, static_cast<int>(std::min<long long>(left, 100))) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int result = -1;
    if (pid > 0) {
        // The wait gets only what is left of the same deadline, clamped at zero, and a child still
        // running then is ended.
        result = WaitPid(
            pid, std::chrono::milliseconds(std::max<long long>(
                     0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count())));
        if (result == -1) {
            End(pid);
            result = -1;
        }
    }
    if (status)
        *status = result;
    return output;
}

// condition is checked before the deadline, so it runs at least once even with a zero timeout, and
// once more after a sleep that passed the deadline.
bool XSession::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string XSession::RootProperty(const std::string& name)
{
    std::string text = Run({"xprop", "-root", name});
    // xprop says "NAME:  not found." for an unset property.
    if (text.find("not found") != std::string::npos || text.find("no such atom") != std::string::npos)
        return {};
    // Trailing newlines and spaces are cut, so callers compare the bare text.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool XSession::HasTray()
{
    // A connection of its own for each call, closed before returning; a failed connect gives
    // false.
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    bool owned = false;
    if (c && !xcb_connection_has_error(c)) {
        static const char name[] = "_NET_SYSTEM_TRAY_S0";
        // sizeof name - 1 leaves out the terminating zero. xcb replies are allocated with malloc,
        // hence std::free.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &std::free);
        if (atom) {
            std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr), &std::free);
            owned = owner && owner->owner != XCB_WINDOW_NONE;
        }
    }
    if (c)
        xcb_disconnect(c);
    return owned;
}

bool XSession::Screenshot(const std::string& pngPath)
{
    int screenNumber = 0;
    // screenNumber receives the screen named in the display string.
    xcb_connection_t* c = xcb_connect(display_.c_str(), &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Walks the roots to that screen; rem of 0 means the server has no such screen.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    bool saved = false;
    if (it.rem) {
        const xcb_screen_t* screen = it.data;
        // The whole root window in Z pixmap format with every plane (~0u).
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                                              screen->height_in_pixels, ~0u),
                                nullptr),
            &std::free);
        const int w = screen->width_in_pixels, h = screen->height_in_pixels;
        // Requires 4 bytes per pixel, w * h * 4, e.g. 8294400 bytes for 1920x1080; otherwise
        // nothing is saved.
        if (image && image->depth == 24 &&
            xcb_get_image_data_length(image.get()) >= static_cast<int>(static_cast<std::size_t>(w) * h * 4)) {
            // view borrows the reply's bytes; copy() gives an image of its own for saving.
            const QImage view(xcb_get_image_data(image.get()), w, h, w * 4, QImage::Format_RGB32);
            // Written aside and renamed, so a reader (or a parallel run of the same test)
            // never sees half a picture.
            const QString path = QString::fromStdString(pngPath);
            // e.g. "shot.png.4321.part"; the pid keeps parallel runs from sharing one temporary
            // file, and rename puts the finished file in place in one step.
            const QString aside = path + QStringLiteral(".%1.part").arg(::getpid());
            saved = view.copy().save(aside, "PNG") &&
                    std::rename(aside.toLocal8Bit().constData(), path.toLocal8Bit().constData()) == 0;
        }
    }
    xcb_disconnect(c);
    return saved;
}

}  // namespace kestrune_test
