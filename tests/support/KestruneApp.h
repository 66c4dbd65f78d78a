#pragma once
// The real Kestrune program in an end-to-end X session: started from the build tree, found
// through the root property it publishes, and ended with the exit message. Also the checks
// the end-to-end tests share on its files and windows.

#include "XSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kestrune_test {

using namespace std::chrono_literals;

// A window's place and size on the screen, as the checks compare and print it.
struct Rect {
    long long x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

inline void PrintTo(const Rect& r, std::ostream* out)
{
    *out << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

inline const std::string kRuntime = KESTRUNE_RUNTIME_DIR;

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The window id ("0x...") in what xprop prints for a property of type WINDOW; empty when none.
inline std::string WindowIdIn(const std::string& text)
{
    const auto at = text.find("# 0x");
    return at == std::string::npos ? std::string()
                                   : text.substr(at + 2, text.find_first_not_of("0123456789abcdefx", at + 2) - at - 2);
}

// The program running in the session.
struct Kestrune {
    XSession& session;
    std::string executable = kRuntime + "kestrune";
    pid_t pid = -1;
    // The data folder when it is not the default one (a portable copy's program folder).
    std::string dataFolder = {};

    std::string DataFolder() const
    {
        return dataFolder.empty() ? session.Home().Path() + "Documents/Hollowmere/Kestrune/" : dataFolder;
    }

    // Started and its window published, under both the program's name and its data
    // folder's; false when it did not come up in time.
    bool Start()
    {
        return Launch() && XSession::WaitUntil([&] { return Published(); }, 20s);
    }
    // Started without waiting for its window (copies that start side by side); false when it
    // could not be started.
    bool Launch()
    {
        // Under the sanitizers, leaks of system libraries are not the program's.
        session.SetEnv("LSAN_OPTIONS",
                       std::string("suppressions=") + KESTRUNE_SOURCE_DIR "/tests/app/e2e/kestrune_e2e_lsan.supp");
        pid = session.Start({executable});
        return pid > 0;
    }
    // Its window is published under both the program's name and its data folder's.
    bool Published() { return !WindowId().empty() && !FolderWindowId().empty(); }
    // The window the root property KESTRUNE_MAIN_WINDOW names: the copy published last.
    std::string WindowId() { return WindowIdIn(session.RootProperty("KESTRUNE_MAIN_WINDOW")); }
    // The window of the copy that holds this data folder.
    std::string FolderWindowId()
    {
        std::error_code ec;
        const std::string folder = std::filesystem::canonical(DataFolder(), ec).string();
        return ec ? std::string() : WindowIdIn(session.RootProperty("KESTRUNE_MAIN_WINDOW:" + folder + "/"));
    }
    bool Mapped()
    {
        const std::string id = WindowId();
        return !id.empty() && Contains(session.Run({"xwininfo", "-id", id}), "IsViewable");
    }
    // The window's geometry once the program's own deferred work (the height fit) has run:
    // unchanged for a second.
    bool Settled()
    {
        std::string last;
        auto since = std::chrono::steady_clock::now();
        return XSession::WaitUntil(
            [&] {
                const std::string now = session.Run({"xdotool", "getwindowgeometry", WindowId()});
                if (now != last) {
                    last = now;
                    since = std::chrono::steady_clock::now();
                    return false;
                }
                return std::chrono::steady_clock::now() - since >= 1s;
            },
            20s);
    }
    // Started, shown and settled (the height fitted to the bars); false when one of them did
    // not happen in time.
    bool StartSettled()
    {
        return Start() && XSession::WaitUntil([&] { return Mapped(); }, 10s) && Settled();
    }
    int Send(const std::vector<std::string>& values)
    {
        std::vector<std::string> argv = {kRuntime + "kestrune-send"};
        argv.insert(argv.end(), values.begin(), values.end());
        int status = -1;
        session.Run(argv, &status);
        return status;
    }
    int Exit()
    {
        Send({"1024", "98", "99"});
        return session.Wait(pid, 30s);
    }
    // Ended (with exit status 0), and the main window's section of the settings file it saved.
    std::string ExitAndMainSection()
    {
        EXPECT_EQ(Exit(), 0);
        std::ifstream in(DataFolder() + "Kestrune.ini", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str().substr(0, text.str().find("[OptionsForm"));
    }
    std::string NetState() { return session.Run({"xprop", "-id", WindowId(), "_NET_WM_STATE"}); }
};

// A copy of the program in `folder`, beside its samples and themes and a ConfigDir.ini of
// `configDir`; the program's path.
inline std::string ProgramCopyIn(const std::string& folder, const std::string& configDir)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    std::error_code linked;
    fs::create_hard_link(kRuntime + "kestrune", folder + "kestrune", linked);
    if (linked)
        fs::copy_file(kRuntime + "kestrune", folder + "kestrune");
    for (const char* shipped : {"Kestrune_sample.itemxml", "Themes"})
        fs::copy(kRuntime + shipped, folder + shipped, fs::copy_options::recursive);
    std::ofstream(folder + "ConfigDir.ini", std::ios::binary) << configDir;
    return folder + "kestrune";
}

// A copy of the program whose data folder is its own program folder (a portable copy), in
// `folder`.
inline Kestrune PortableCopy(XSession& session, const std::string& folder)
{
    Kestrune copy{session, ProgramCopyIn(folder, "PORTABLE\n")};
    copy.dataFolder = folder;
    return copy;
}

inline std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A whole settings file ends its last section with an empty line; a whole item file with
// its closing root tag.
inline bool WholeSettings(const std::string& text)
{
    return text.rfind("[MainForm.rsPropSaver]\r\n", 0) == 0 && text.size() > 4 &&
           text.compare(text.size() - 4, 4, "\r\n\r\n") == 0;
}
inline bool WholeItems(const std::string& text)
{
    return Contains(text, "<Root>") && Contains(text, "</Root>");
}

// The numbers of a CARDINAL property as xprop prints it ("NAME(CARDINAL) = 1, 2, 3"), at most
// `most`; empty when the property is missing or malformed.
inline std::vector<long long> Cardinals(const std::string& xprop, size_t most = 64)
{
    const auto eq = xprop.find('=');
    if (eq == std::string::npos)
        return {};
    std::vector<long long> values;
    std::istringstream in(xprop.substr(eq + 1));
    std::string part;
    while (values.size() < most && std::getline(in, part, ',')) {
        try {
            values.push_back(std::stoll(part));
        } catch (const std::exception&) {
            return {};
        }
    }
    return values;
}

// x, y, width and height of the first desktop's work area; empty when not published.
inline std::vector<long long> WorkArea(XSession& session)
{
    std::vector<long long> values = Cardinals(session.RootProperty("_NET_WORKAREA"), 4);
    return values.size() == 4 ? values : std::vector<long long>{};
}

// The desktop's font resolution (Xft.dpi), from which Qt takes its scale factor as desktops such
// as XFCE set it (96 is 1); QT_SCALE_FACTOR is 1 beside it. False when xrdb failed.
inline bool SetXftDpi(XSession& session, int dpi)
{
    session.SetEnv("QT_SCALE_FACTOR", "1");
    const std::string file = session.Home().Path() + "Xresources";
    std::ofstream(file) << "Xft.dpi: " << dpi << "\n";
    int status = -1;
    session.Run({"xrdb", "-merge", file}, &status);
    return status == 0;
}

// The window's client rectangle on the screen (x, y, width, height) from xdotool.
inline bool ClientRect(XSession& session, const std::string& id, int rect[4])
{
    const std::string text = session.Run({"xdotool", "getwindowgeometry", "--shell", id});
    int found = 0;
    for (const char* key : {"X=", "Y=", "WIDTH=", "HEIGHT="}) {
        const auto at = text.find(std::string("\n") + key);
        if (at == std::string::npos)
            return false;
        rect[found++] = std::atoi(text.c_str() + at + 1 + std::strlen(key));
    }
    return true;
}

// The program's icon in an XEmbed notification area: its small window inside the tray;
// empty when it did not come up in time.
inline std::string TrayIcon(XSession& session, const Kestrune& app)
{
    std::string icon;
    XSession::WaitUntil([&] {
        std::istringstream ids(session.Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(app.pid)}));
        for (std::string id; std::getline(ids, id);) {
            int rect[4] = {};
            if (ClientRect(session, id, rect) && rect[2] > 0 && rect[2] <= 64 && rect[3] <= 64)
                icon = id;
        }
        return !icon.empty();
    });
    return icon;
}

// The window's own rectangle on the screen (x, y, width, height) from xwininfo, which counts
// from the root also for a window inside a window manager's frame.
inline bool AbsoluteRect(XSession& session, const std::string& id, int rect[4])
{
    const std::string info = session.Run({"xwininfo", "-id", id});
    int found = 0;
    for (const char* key : {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"}) {
        const auto at = info.find(key);
        if (at == std::string::npos)
            return false;
        rect[found++] = std::atoi(info.c_str() + at + std::strlen(key));
    }
    return true;
}

// The desktop's font resolution set for programs started from here on, as desktops set their
// scale (XFCE's 2x sets 192; Qt takes the scale from it); false when xrdb failed.
inline bool MergeXftDpi(XSession& session, long long dpi)
{
    const std::string file = session.Home().Path() + "Xresources";
    std::ofstream(file) << "Xft.dpi: " << dpi << "\n";
    int status = -1;
    session.Run({"xrdb", "-merge", file}, &status);
    return status == 0;
}

}  // namespace kestrune_test

#define REQUIRE_SESSION(session)                            \
    if (!XSession::Available())                             \
        GTEST_SKIP() << "Xvfb or openbox is not installed"; \
    ASSERT_TRUE((session).Ok()) << (session).Error()
// A session started with an XEmbed notification area (XSession::Options::tray).
#define REQUIRE_TRAY(session) \
    REQUIRE_SESSION(session); \
    if (!(session).HasTray()) \
    GTEST_SKIP() << "no notification area came up"
