#pragma once
// An X session of its own for end-to-end tests: Xvfb on a free display, openbox (or xfwm4)
// as the window manager (optionally a tray), and a temporary HOME with its XDG folders. The
// test's own process keeps running offscreen; programs under test are started with
// Env() so they talk to this display. Everything started here is ended on destruction.

#include "TestSupport.h"

#include <sys/types.h>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kestrune_test {

class XSession {
public:
    // A monitor of the X screen as `xrandr --setmonitor` makes it: `name` is what Qt calls
    // the screen (QT_SCREEN_SCALE_FACTORS="L=2;R=1"); the first one listed is the primary.
    struct Monitor {
        std::string name;
        int x = 0, y = 0, width = 0, height = 0;
    };

    enum class Wm {
        Openbox,  // openbox --sm-disable
        // XFCE's xfwm4 with its defaults, without compositing or session, its settings daemon
        // on a private session bus.
        Xfwm4,
    };

    struct Options {
        int width = 1920;
        int height = 1080;
        bool windowManager = true;
        Wm wm = Wm::Openbox;  // which one, with windowManager
        bool tray = false;    // trayer, an XEmbed notification area
        // Empty: the whole screen is one monitor. Otherwise these, made before the window
        // manager starts (the server runs with -noreset, so they outlive every client).
        std::vector<Monitor> monitors;
    };

    // True when Xvfb and openbox are installed; tests skip themselves otherwise.
    static bool Available();
    // True when `program` is an executable on PATH.
    static bool Installed(const std::string& program);

    XSession();
    explicit XSession(const Options& options);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False when the server or the window manager did not come up in time; Error() says why.
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

    const std::string& Display() const { return display_; }  // ":N"
    const TempDir& Home() const { return home_; }
    // The environment for programs under test: this process's, with DISPLAY, HOME,
    // XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and
    // QT_QPA_PLATFORM=xcb set, and the session bus removed. "NAME=value" entries.
    std::vector<std::string> Env() const;
    void SetEnv(const std::string& name, const std::string& value);

    // Starts a program in the session (argv[0] found on PATH); its pid, or -1. Programs
    // started here are ended (SIGTERM, then SIGKILL) on destruction unless Wait() reaped them.
    pid_t Start(const std::vector<std::string>& argv, const std::string& workingFolder = "");
    // Waits up to `timeout` for a started program to exit; its exit status (as from
    // waitpid's WEXITSTATUS, or 128 + signal), or -1 when it is still running.
    int Wait(pid_t pid, std::chrono::milliseconds timeout);
    // Sends a signal to a started program.
    void Signal(pid_t pid, int signal);

    // Runs a short command in the session and returns what it printed on stdout (exit
    // status through `status` when given). Killed after `timeout`.
    std::string Run(const std::vector<std::string>& argv, int* status = nullptr,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Polls `condition` every 20 ms until it holds or `timeout` passes.
    static bool WaitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // A root-window property as xprop prints it ("" when unset), e.g. "_NET_WORKAREA".
    std::string RootProperty(const std::string& name);
    // True when a notification area owns the tray selection of screen 0.
    bool HasTray();
    // Takes a screenshot of the whole screen into a PNG; false when it failed.
    bool Screenshot(const std::string& pngPath);

private:
    bool StartServer(const Options& options);
    bool StartWindowManager(Wm wm);
    bool MakeMonitors(const std::vector<Monitor>& monitors);
    void EndAll();

    TempDir home_;
    std::string display_;
    std::vector<std::string> env_;
    std::vector<pid_t> started_;
    pid_t server_ = -1;
    bool ok_ = false;
    std::string error_;
};

}  // namespace kestrune_test
