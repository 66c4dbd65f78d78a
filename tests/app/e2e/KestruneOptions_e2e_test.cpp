// The options dialog walked as a new user would, against the real program under a private
// X server with a window manager: Options from the main window's Edit menu, a manual item
// added through the item list's menu and the item dialog, Accept, and the new bar on the
// main window and in the item file. Both dialogs must stay in front of the main window.

#include "KestruneApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

// The item dialog's "Accept", the first of its three buttons at the bottom right: its middle,
// in device-independent pixels from the dialog's right edge.
constexpr int kItemAcceptFromRight = 218;

unsigned long WindowNumber(const std::string& id)
{
    try {
        return std::stoul(id, nullptr, 0);
    } catch (const std::exception&) {
        return 0;
    }
}

// The program's visible top-level window with exactly this title; "" when there is none.
std::string VisibleWindow(Kestrune& app, const std::string& title)
{
    const std::string ids = app.session.Run(
        {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(app.pid), "--name", "^" + title + "$"});
    return ids.substr(0, ids.find('\n'));
}

// The managed windows from bottom to top, as the window manager stacks them.
std::vector<unsigned long> Stacking(XSession& session)
{
    std::string text = session.RootProperty("_NET_CLIENT_LIST_STACKING");
    const auto at = text.find('#');
    std::vector<unsigned long> ids;
    if (at == std::string::npos)
        return ids;
    std::istringstream in(text.substr(at + 1));
    for (std::string part; std::getline(in, part, ',');)
        ids.push_back(WindowNumber(part));
    return ids;
}

// True when every window of `bottomToTop` is stacked above the one before it.
bool StackedInOrder(XSession& session, const std::vector<std::string>& bottomToTop)
{
    const std::vector<unsigned long> stack = Stacking(session);
    auto last = stack.begin();
    for (const std::string& id : bottomToTop) {
        const auto found = std::find(stack.begin(), stack.end(), WindowNumber(id));
        if (found == stack.end() || (id != bottomToTop.front() && found <= last))
            return false;
        last = found;
    }
    return true;
}

int ClientHeight(XSession& session, const std::string& id)
{
    int rect[4] = {};
    return ClientRect(session, id, rect) ? rect[3] : 0;
}

// The item element whose name is `name`, from its opening tag to its closing one.
std::string ItemElement(const std::string& file, const std::string& name)
{
    const auto at = file.find("<Name>" + name + "</Name>");
    if (at == std::string::npos)
        return {};
    const auto begin = file.rfind("<ProgressBarItem>", at);
    const auto end = file.find("</ProgressBarItem>", at);
    return begin == std::string::npos || end == std::string::npos ? std::string() : file.substr(begin, end - begin);
}

// The window's client rectangle on the screen (x, y, width, height) as the X server has it.
bool ScreenRect(XSession& session, const std::string& id, int rect[4])
{
    const std::string info = session.Run({"xwininfo", "-id", id});
    int i = 0;
    for (const char* key : {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"}) {
        const auto at = info.find(key);
        if (at == std::string::npos)
            return false;
        rect[i++] = std::atoi(info.c_str() + at + std::strlen(key));
    }
    return true;
}

// The program's window titled `title` once `ask` has brought it up: `ask` is repeated until the
// window comes (the keys and clicks may reach a window before it has the focus); "" when it did
// not come in time.
std::string AskForWindow(Kestrune& app, const std::string& title, const std::function<void()>& ask)
{
    std::string window;
    XSession::WaitUntil(
        [&] {
            ask();
            return XSession::WaitUntil(
                [&] {
                    window = VisibleWindow(app, title);
                    return !window.empty();
                },
                3s);
        },
        30s);
    return window;
}

// Edit > "&Edit bars and options" in the main window, by keyboard. The dialog's window, or ""
// when it did not open.
std::string OpenOptions(Kestrune& app)
{
    return AskForWindow(app, "Options", [&] {
        app.session.Run({"xdotool", "windowactivate", "--sync", app.WindowId()}, nullptr, 3s);
        app.session.Run({"xdotool", "key", "Escape", "Escape", "alt+e", "e"});
    });
}

// "&Add item" in the options dialog's item list; the item dialog's window, or "" when it did
// not open. "Progress Bar Items" is the page tree's first node: a click in the tree's empty
// part below its nodes and Home show that page. The item list then fills the dialog's right
// part; a right-click below its rows focuses none, and its menu's "&Add item" opens the item
// dialog.
std::string AddItemFromOptions(Kestrune& app, const std::string& options)
{
    int rect[4] = {};
    if (!ClientRect(app.session, options, rect))
        return {};
    const int width = rect[2], height = rect[3];
    return AskForWindow(app, "Item Details", [&] {
        app.session.Run({"xdotool", "windowactivate", "--sync", options}, nullptr, 3s);
        app.session.Run(
            {"xdotool", "mousemove", "--window", options, "40", std::to_string(height * 3 / 4), "click", "1"});
        app.session.Run({"xdotool", "key", "Home"});
        app.session.Run({"xdotool", "mousemove", "--window", options, std::to_string(width * 2 / 3),
                         std::to_string(height * 3 / 4), "click", "3"});
        app.session.Run({"xdotool", "key", "a"});
    });
}

// "&Quick add new item" from the menu of the main window's bar area, opened with a right-click
// below the bars; the item dialog's window, or "" when it did not open.
std::string QuickAdd(Kestrune& app)
{
    return AskForWindow(app, "Item Details", [&] {
        int rect[4] = {};
        if (!ClientRect(app.session, app.WindowId(), rect))
            return;
        app.session.Run({"xdotool", "windowactivate", "--sync", app.WindowId()}, nullptr, 3s);
        app.session.Run({"xdotool", "key", "Escape"});
        app.session.Run({"xdotool", "mousemove", "--window", app.WindowId(), std::to_string(rect[2] / 2),
                         std::to_string(rect[3] - 2), "click", "3"});
        app.session.Run({"xdotool", "key", "q"});
    });
}

// The window's client rectangle `r` (physical pixels) once the window manager has framed it,
// checked with its frame to lie wholly inside the work area `area`.
void ExpectFramedInside(XSession& session, const std::string& id, const std::vector<long long>& area, int r[4])
{
    std::vector<long long> frame;  // left, right, top, bottom
    ASSERT_TRUE(XSession::WaitUntil(
        [&] {
            frame = Cardinals(session.Run({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}));
            return frame.size() == 4 && ScreenRect(session, id, r);
        },
        10s));
    EXPECT_GE(r[0] - frame[0], area[0]);
    EXPECT_GE(r[1] - frame[2], area[1]);
    EXPECT_LE(r[0] + r[2] + frame[1], area[0] + area[2]);
    EXPECT_LE(r[1] + r[3] + frame[3], area[1] + area[3]);
}

// The item dialog `item` of a program at the scale `scale`: wholly inside the work area `area`
// (physical pixels), frame included, as wide as designed; at 2 held to the area, else as high
// as designed. A click on its
// Accept closes it, and the item is in the file the program saves at its exit. The screen is
// saved as `shot`.
void ExpectItemDialogInsideAndAccepted(Kestrune& app, const std::string& item, const std::vector<long long>& area,
                                       double scale, const std::string& shot)
{
    XSession& session = app.session;
    int r[4] = {};
    ASSERT_NO_FATAL_FAILURE(ExpectFramedInside(session, item, area, r));
    EXPECT_EQ(std::lround(r[2] / scale), 485) << "as wide as designed, at the factor of its screen";
    if (scale == 2)
        EXPECT_LT(std::lround(r[3] / scale), 564) << "held to the work area";
    else
        EXPECT_EQ(std::lround(r[3] / scale), 564) << "as designed";
    session.Screenshot(TestOutputDir() + shot + ".png");
    // "Accept" is the first of the three buttons at the dialog's bottom right.
    const auto at = [scale](double dip) { return std::to_string(std::lround(dip * scale)); };
    session.Run({"xdotool", "windowactivate", "--sync", item}, nullptr, 3s);
    session.Run({"xdotool", "mousemove", "--window", item, at(r[2] / scale - kItemAcceptFromRight),
                 at(r[3] / scale - 17), "click", "1"});
    EXPECT_TRUE(XSession::WaitUntil([&] { return VisibleWindow(app, "Item Details").empty(); }, 10s))
        << "Accept did not close the dialog";
    EXPECT_EQ(app.Exit(), 0);
    EXPECT_TRUE(Contains(Read(app.DataFolder() + "Kestrune.itemxml"), "<Name>New ProgressBar</Name>"))
        << "the item was not added";
}

}  // namespace

TEST(KestruneOptionsE2E, AManualItemAddedInTheOptionsDialogGetsItsBarAfterAccept)
{
    XSession session;
    REQUIRE_SESSION(session);
    Kestrune app{session};
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    ASSERT_TRUE(app.Settled());
    const std::string main = app.WindowId();
    const int heightBefore = ClientHeight(session, main);
    const std::string itemFile = app.DataFolder() + "Kestrune.itemxml";
    const std::string name = "Tea kettle";

    const std::string options = OpenOptions(app);
    ASSERT_FALSE(options.empty()) << "the Options dialog did not open";
    // In front of the main window, which gives up its own place on top meanwhile.
    EXPECT_TRUE(XSession::WaitUntil(
        [&] {
            return StackedInOrder(session, {main, options});
        },
        10s))
        << session.RootProperty("_NET_CLIENT_LIST_STACKING");
    EXPECT_TRUE(XSession::WaitUntil([&] { return !Contains(app.NetState(), "_NET_WM_STATE_ABOVE"); }, 10s))
        << app.NetState();
    // Also after the user brings the main window forward.
    session.Run({"xdotool", "windowactivate", "--sync", main}, nullptr, 3s);
    EXPECT_TRUE(XSession::WaitUntil(
        [&] {
            return StackedInOrder(session, {main, options});
        },
        10s))
        << session.RootProperty("_NET_CLIENT_LIST_STACKING");
    session.Screenshot(TestOutputDir() + "kestrune_options_dialog.png");
    // Opening the dialog saved the items; Accept keeps that file as the backup.
    const std::string itemsBefore = Read(itemFile);
    ASSERT_TRUE(WholeItems(itemsBefore));
    ASSERT_FALSE(Contains(itemsBefore, name));

    int rect[4] = {};
    ASSERT_TRUE(ClientRect(session, options, rect));
    const int height = rect[3];
    const std::string item = AddItemFromOptions(app, options);
    ASSERT_FALSE(item.empty()) << "the item dialog did not open";
    EXPECT_TRUE(XSession::WaitUntil(
        [&] {
            return StackedInOrder(session, {main, options, item});
        },
        10s))
        << session.RootProperty("_NET_CLIENT_LIST_STACKING");
    session.Run({"xdotool", "windowactivate", "--sync", main}, nullptr, 3s);
    EXPECT_TRUE(XSession::WaitUntil(
        [&] {
            return StackedInOrder(session, {main, options, item});
        },
        10s))
        << session.RootProperty("_NET_CLIENT_LIST_STACKING");

    // The caption is the first field. Two tabs on, the bar type; Home picks its first entry,
    // "Manually set range and position". Back up through the caption, the buttons wrap round
    // from the end: Help, Cancel, then Accept.
    session.Run({"xdotool", "windowactivate", "--sync", item}, nullptr, 3s);
    session.Run({"xdotool", "key", "ctrl+a"});
    session.Run({"xdotool", "type", "--delay", "20", name});
    session.Run({"xdotool", "key", "Tab", "Tab", "Home"});
    session.Run({"xdotool", "key", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"});
    session.Screenshot(TestOutputDir() + "kestrune_item_dialog.png");
    session.Run({"xdotool", "key", "space"});
    ASSERT_TRUE(XSession::WaitUntil([&] { return VisibleWindow(app, "Item Details").empty(); }, 10s))
        << "the item dialog stayed open";
    EXPECT_FALSE(VisibleWindow(app, "Options").empty());
    // Nothing is saved before the options dialog's Accept.
    EXPECT_EQ(Read(itemFile), itemsBefore);

    // "Accept" is the first of the buttons along the dialog's bottom left edge.
    EXPECT_TRUE(XSession::WaitUntil(
        [&] {
            session.Run({"xdotool", "windowactivate", "--sync", options}, nullptr, 3s);
            session.Run({"xdotool", "mousemove", "--window", options, "30", std::to_string(height - 17), "click", "1"});
            return XSession::WaitUntil([&] { return VisibleWindow(app, "Options").empty(); }, 3s);
        },
        30s))
        << "the Options dialog stayed open";

    // Accept saved the item file with the new manual item, the old one as the backup. No
    // row was focused when "&Add item" was chosen, so the item went last under the root.
    // Accept hides the dialog first and saves after, so the file is waited for.
    std::string itemsAfter;
    EXPECT_TRUE(XSession::WaitUntil(
        [&] {
            itemsAfter = Read(itemFile);
            return itemsAfter != itemsBefore;
        },
        10s))
        << "Accept did not save the item file";
    EXPECT_TRUE(WholeItems(itemsAfter));
    const std::string added = ItemElement(itemsAfter, name);
    EXPECT_EQ(itemsAfter.rfind("<Name>"), itemsAfter.find("<Name>" + name + "</Name>")) << itemsAfter;
    EXPECT_TRUE(Contains(added, "<ProgressType>0</ProgressType>")) << itemsAfter;
    EXPECT_TRUE(Contains(added, "<Enabled>true</Enabled>")) << itemsAfter;
    EXPECT_EQ(Read(itemFile + ".bak"), itemsBefore);

    // The main window is back on top and shows the new bar: it grew by a row, and the
    // clipboard copy of the Edit menu lists the bar's line.
    EXPECT_TRUE(XSession::WaitUntil([&] { return Contains(app.NetState(), "_NET_WM_STATE_ABOVE"); }, 10s))
        << app.NetState();
    EXPECT_TRUE(XSession::WaitUntil([&] { return ClientHeight(session, main) > heightBefore; }, 10s))
        << heightBefore << " -> " << ClientHeight(session, main);
    std::string clip;
    XSession::WaitUntil(
        [&] {
            session.Run({"xdotool", "windowactivate", "--sync", main}, nullptr, 3s);
            session.Run({"xdotool", "key", "Escape", "Escape", "alt+e", "c"});
            clip = session.Run({"xclip", "-o", "-selection", "clipboard"}, nullptr, 3s);
            return Contains("\n" + clip, "\n" + name + ": ");
        },
        30s);
    EXPECT_TRUE(Contains(clip, "\r\n" + name + ": ")) << clip;
    EXPECT_EQ(clip.find("\r\n", clip.find("\r\n" + name + ": ") + 2), std::string::npos)
        << "not the last bar: " << clip;
    EXPECT_TRUE(Contains(clip, "Project Aurora launch: ")) << clip;
    app.Settled();
    session.Screenshot(TestOutputDir() + "kestrune_new_bar.png");

    EXPECT_EQ(app.Exit(), 0);
    EXPECT_TRUE(Contains(ItemElement(Read(itemFile), name), "<ProgressType>0</ProgressType>"));
}

// Opened for the first time on a 1080p screen with a panel at the bottom, at the scales 1, 1.5
// and 2: the dialog has one device-independent width at all three, and one height where the
// work area holds it; at 2 (960 x 528 device-independent pixels) it is held to the work area,
// frame included, so its buttons are on the screen and Accept closes it.
TEST(KestruneOptionsE2E, TheDialogOpensAtOneSizeAtEveryScaleInsideTheWorkArea)
{
    XSession::Options withPanel;
    withPanel.tray = true;
    XSession session(withPanel);
    REQUIRE_TRAY(session);
    std::vector<long long> area;
    ASSERT_TRUE(XSession::WaitUntil(
        [&] {
            area = WorkArea(session);
            return area.size() == 4 && area[3] < 1080;
        },
        10s))
        << session.RootProperty("_NET_WORKAREA");
    Kestrune app{session};
    struct Opened {
        const char* scale;
        int rect[4] = {};  // the client rectangle, physical pixels
    } opened[] = {{"1"}, {"1.5"}, {"2"}};
    for (Opened& o : opened) {
        SCOPED_TRACE(o.scale);
        const double scale = std::stod(o.scale);
        session.SetEnv("QT_SCALE_FACTOR", o.scale);
        std::filesystem::remove_all(app.DataFolder());
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
        const std::string options = OpenOptions(app);
        ASSERT_FALSE(options.empty()) << "the Options dialog did not open";
        ASSERT_NO_FATAL_FAILURE(ExpectFramedInside(session, options, area, o.rect));
        const int* r = o.rect;
        session.Screenshot(TestOutputDir() + "kestrune_options_scale_" + o.scale + ".png");
        // "Accept" is the first of the buttons along the dialog's bottom left edge.
        const auto at = [scale](double dip) { return std::to_string(std::lround(dip * scale)); };
        EXPECT_TRUE(XSession::WaitUntil(
            [&] {
                session.Run({"xdotool", "windowactivate", "--sync", options}, nullptr, 3s);
                session.Run({"xdotool", "mousemove", "--window", options, at(30), at(r[3] / scale - 17), "click", "1"});
                return XSession::WaitUntil([&] { return VisibleWindow(app, "Options").empty(); }, 3s);
            },
            30s))
            << "Accept did not close the dialog";
        EXPECT_EQ(app.Exit(), 0);
    }
    const auto dip = [](const Opened& o, int i) { return std::lround(o.rect[i] / std::stod(o.scale)); };
    EXPECT_EQ(dip(opened[1], 2), dip(opened[0], 2));
    EXPECT_EQ(dip(opened[2], 2), dip(opened[0], 2));
    EXPECT_GT(dip(opened[0], 2), 640) << "as narrow as the smallest size";
    EXPECT_EQ(dip(opened[1], 3), dip(opened[0], 3));
    EXPECT_LT(dip(opened[2], 3), 560) << "not held to the work area";
}

// On a 1080p screen beside a 54-pixel panel at the bottom, at the scales 1, 1.5 and 2 from Qt's
// factor and 2 from the desktop's font resolution (Xft.dpi 192, as XFCE's scaling sets it): the
// item dialog, by quick add and, at 192 dpi, from the options dialog's item list, opens wholly
// inside the work area, frame included, so its buttons are on the screen, and a click on its
// Accept adds the item. At 2 the dialog's designed height does not fit: its groups scroll.
TEST(KestruneOptionsE2E, TheItemDialogOpensInsideTheWorkAreaAtEveryScale)
{
    XSession session;
    REQUIRE_SESSION(session);
    ASSERT_GT(session.Start({KESTRUNE_TEST_DOCK, "3", "54", "TestPanel"}), 0);
    const std::vector<long long> area = {0, 0, 1920, 1080 - 54};
    ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session) == area; }, 10s))
        << session.RootProperty("_NET_WORKAREA");
    Kestrune app{session};
    struct Case {
        const char* qtFactor;
        int dpi;
        bool fromOptions;
    } cases[] = {{"1", 96, false}, {"1.5", 96, false}, {"2", 96, false}, {"1", 192, true}};
    for (const Case& c : cases) {
        const double scale = std::stod(c.qtFactor) * c.dpi / 96;
        SCOPED_TRACE(std::string("QT_SCALE_FACTOR ") + c.qtFactor + ", Xft.dpi " + std::to_string(c.dpi));
        session.SetEnv("QT_SCALE_FACTOR", c.qtFactor);
        ASSERT_TRUE(MergeXftDpi(session, c.dpi));
        std::filesystem::remove_all(app.DataFolder());
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
        std::string item;
        if (c.fromOptions) {
            const std::string options = OpenOptions(app);
            ASSERT_FALSE(options.empty()) << "the Options dialog did not open";
            item = AddItemFromOptions(app, options);
        } else {
            item = QuickAdd(app);
        }
        ASSERT_FALSE(item.empty()) << "the item dialog did not open";
        ASSERT_NO_FATAL_FAILURE(ExpectItemDialogInsideAndAccepted(
            app, item, area, scale,
            "kestrune_item_dialog_" + std::to_string(std::lround(scale * 100)) + (c.dpi == 96 ? "" : "_xft")));
    }
}

// Two 1080p monitors side by side at 2 (left) and 1 (right, the primary, where the program's
// windows are made) from QT_SCREEN_SCALE_FACTORS, beside a panel along the bottom of both: quick
// add from the main window on the left opens the item dialog at that monitor's factor, wholly
// inside its work area (which Qt itself gives as the whole monitor where there are several),
// and a click on its Accept adds the item.
TEST(KestruneOptionsE2E, TheItemDialogOpensInsideTheWorkAreaOfItsMonitorAtMixedFactors)
{
    XSession::Options screens;
    screens.width = 3840;
    screens.height = 1080;
    screens.monitors = {{"R", 1920, 0, 1920, 1080}, {"L", 0, 0, 1920, 1080}};
    XSession session(screens);
    REQUIRE_SESSION(session);
    ASSERT_GT(session.Start({KESTRUNE_TEST_DOCK, "3", "54", "TestPanel"}), 0);
    ASSERT_TRUE(XSession::WaitUntil(
        [&] {
            return WorkArea(session) == std::vector<long long>{0, 0, 3840, 1026};
        },
        10s))
        << session.RootProperty("_NET_WORKAREA");
    session.SetEnv("QT_SCREEN_SCALE_FACTORS", "L=2;R=1");
    Kestrune app{session};
    // The sample settings float the main window on the left monitor.
    std::filesystem::create_directories(app.DataFolder());
    std::ofstream(app.DataFolder() + "Kestrune.ini", std::ios::binary) << Read(kRuntime + "Kestrune_sample.ini");
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
    const std::string item = QuickAdd(app);
    ASSERT_FALSE(item.empty()) << "the item dialog did not open";
    ASSERT_NO_FATAL_FAILURE(
        ExpectItemDialogInsideAndAccepted(app, item, {0, 0, 1920, 1026}, 2, "kestrune_item_dialog_mixed"));
}
