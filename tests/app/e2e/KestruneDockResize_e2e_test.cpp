// The real program docked at each edge of a scaled screen (1, 1.5 and 2; set by QT_SCALE_FACTOR
// and by Xft.dpi), sized with real pointer input by the edge that faces the rest of the screen:
// a press on the bar's last physical row or column there sizes it (it never moves or undocks),
// the space it reserves follows, the thickness is saved, and at the top and bottom the next fit
// of the height to the bars brings it back ("Even when docked", on by default).

#include "KestruneApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

constexpr long long kW = 1920;  // the session's screen, in physical pixels
constexpr long long kH = 1080;
constexpr int kPull = 40;  // how far each edge is pulled, in device-independent pixels

class KestruneDockResizeE2E : public ::testing::TestWithParam<const char*> {
protected:
    enum Edge { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

    void SetUp() override
    {
        if (!XSession::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        ASSERT_TRUE(session.Ok()) << session.Error();
        ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session).size() == 4; }, 10s));
        scale = std::stod(GetParam());
    }

    // The scale from Qt's own factor, or from the desktop's font resolution as desktops set it.
    void ScaleByQt() { session.SetEnv("QT_SCALE_FACTOR", GetParam()); }
    void ScaleByXftDpi() { ASSERT_TRUE(SetXftDpi(session, int(std::llround(96 * scale)))); }
    // The settings file docked at the edge: the sample's, or the last one saved; the height
    // fitted to the bars while docked ("Even when docked") or not.
    void DockAt(Edge edge, bool fresh, bool fitWhenDocked = true)
    {
        const std::string path = app.DataFolder() + "Kestrune.ini";
        std::string text = Read(fresh ? kRuntime + "Kestrune_sample.ini" : path);
        const auto set = [&](const std::string& key, const std::string& value) {
            const auto at = text.find("\r\n" + key + "=");
            ASSERT_NE(at, std::string::npos) << key;
            text.replace(at, text.find("\r\n", at + 2) - at, "\r\n" + key + "=" + value);
        };
        set("Place", std::to_string(edge));
        set("CheckBoxAutosizeWhenDocked.Checked", fitWhenDocked ? "\"True\"" : "\"False\"");
        std::filesystem::create_directories(app.DataFolder());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<long long> Strut()
    {
        return Cardinals(session.Run({"xprop", "-id", app.WindowId(), "_NET_WM_STRUT_PARTIAL"}));
    }
    // The window's rectangle in physical pixels (x, y, width, height); false when unknown.
    bool Window(int r[4]) { return ClientRect(session, app.WindowId(), r); }
    // The bar's thickness on the screen in physical pixels, once the space it reserves at its
    // edge is exactly that thickness, the work area has given it up and, when given, it is
    // `dip` device-independent pixels thick; the last such thickness seen, -1 when none was.
    long long ReservedThickness(Edge edge, long long dip = -1)
    {
        long long thickness = -1;
        XSession::WaitUntil([&] {
            int r[4];
            const std::vector<long long> strut = Strut();
            if (!Window(r) || strut.size() != 12)
                return false;
            const bool vertical = edge == kLeft || edge == kRight;
            const long long from = vertical ? r[0] : r[1], to = from + (vertical ? r[2] : r[3]);
            // Against its edge and not a pixel past the screen.
            if (edge < kRight ? from != 0 : to != (vertical ? kW : kH))
                return false;
            const long long visible = to - from;
            const int strutSide[] = {0, 2, 1, 3};  // left, top, right, bottom in the strut's order
            const std::vector<long long> workArea[] = {
                {visible, 0, kW - visible, kH},
                {0, visible, kW, kH - visible},
                {0, 0, kW - visible, kH},
                {0, 0, kW, kH - visible},
            };
            if (strut[size_t(strutSide[edge])] != visible || WorkArea(session) != workArea[edge])
                return false;
            thickness = visible;
            return dip < 0 || Dip(visible) == dip;
        });
        return thickness;
    }
    // Started and settled: the fit of the height to the bars, which runs a little after the
    // bar docks, is done before the pointer comes.
    void Start()
    {
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(XSession::WaitUntil([&] { return app.Mapped(); }, 10s));
        ASSERT_TRUE(app.Settled());
    }
    // Pressed on the bar's very last physical row or column on its inner side, pulled kPull
    // device-independent pixels out into the screen in a few steps, and released.
    void PullInnerSide(Edge edge)
    {
        int r[4];
        ASSERT_TRUE(Window(r));
        const long long step = std::llround(kPull * scale);
        const long long midX = r[0] + r[2] / 2, midY = r[1] + r[3] / 2;
        const struct {
            long long x, y, dx, dy;
        } pull[] = {
            {r[0] + r[2] - 1, midY, step, 0},
            {midX, r[1] + r[3] - 1, 0, step},
            {r[0], midY, -step, 0},
            {midX, r[1], 0, -step},
        };
        const auto& p = pull[edge];
        const auto move = [&](long long x, long long y) {
            session.Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        };
        move(p.x, p.y);
        session.Run({"xdotool", "mousedown", "1"});
        for (int i = 1; i <= 4; ++i)
            move(p.x + p.dx * i / 4, p.y + p.dy * i / 4);
        session.Run({"xdotool", "mouseup", "1"});
    }
    long long Dip(long long physical) const { return std::llround(double(physical) / scale); }
    // The main section of the settings file saved at exit.
    std::string ExitAndMainSection()
    {
        EXPECT_EQ(app.Exit(), 0);
        const std::string text = Read(app.DataFolder() + "Kestrune.ini");
        return text.substr(0, text.find("[OptionsForm"));
    }
    void ExpectSaved(const std::string& saved, Edge edge, long long thickness)
    {
        const bool vertical = edge == kLeft || edge == kRight;
        EXPECT_TRUE(Contains(saved, "\r\nPlace=" + std::to_string(edge) + "\r\n")) << saved;
        EXPECT_TRUE(Contains(
            saved, std::string(vertical ? "\r\nDockWidth=" : "\r\nDockHeight=") + std::to_string(thickness) + "\r\n"))
            << saved;
    }
    void Shot(const std::string& name)
    {
        session.Screenshot(TestOutputDir() + "kestrune_dock_resize_" + std::string(GetParam()) + "_" + name + ".png");
    }

    XSession session;
    Kestrune app{session};
    double scale = 1.0;
};

TEST_P(KestruneDockResizeE2E, TheInnerEdgeSizesTheBarItsReservationAndTheSavedThickness)
{
    std::filesystem::remove_all(app.DataFolder());

    // Left, by Qt's factor: the width is the user's and stays.
    ScaleByQt();
    DockAt(kLeft, true);
    ASSERT_NO_FATAL_FAILURE(Start());
    const long long width = Dip(ReservedThickness(kLeft));
    ASSERT_GT(width, 0);
    PullInnerSide(kLeft);
    EXPECT_EQ(Dip(ReservedThickness(kLeft, width + kPull)), width + kPull);
    ExpectSaved(ExitAndMainSection(), kLeft, width + kPull);

    // Top: the bars' height (fitted once docked), then taller by the pull until the next fit.
    DockAt(kTop, true);
    ASSERT_NO_FATAL_FAILURE(Start());
    const long long barsPhysical = ReservedThickness(kTop);
    const long long bars = Dip(barsPhysical);
    ASSERT_GT(bars, 0);
    PullInnerSide(kTop);
    EXPECT_EQ(Dip(ReservedThickness(kTop, bars + kPull)), bars + kPull);
    Shot("top");
    ExpectSaved(ExitAndMainSection(), kTop, bars + kPull);

    // From here by the desktop's font resolution. At the bottom the taller saved height is
    // fitted to the bars again ("Even when docked" is on), then pulled up as the top was.
    ScaleByXftDpi();
    DockAt(kBottom, false);
    ASSERT_NO_FATAL_FAILURE(Start());
    // As thick as at the top, also where the height is half a physical pixel off whole.
    EXPECT_EQ(ReservedThickness(kBottom, bars), barsPhysical) << "the same scale from the font resolution";
    PullInnerSide(kBottom);
    EXPECT_EQ(Dip(ReservedThickness(kBottom, bars + kPull)), bars + kPull);
    ExpectSaved(ExitAndMainSection(), kBottom, bars + kPull);

    // Back at the top with that height saved: kept while the height is not fitted when docked,
    // fitted to the bars again when it is.
    DockAt(kTop, false, false);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Dip(ReservedThickness(kTop, bars + kPull)), bars + kPull);
    ExpectSaved(ExitAndMainSection(), kTop, bars + kPull);
    DockAt(kTop, false);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(ReservedThickness(kTop, bars), barsPhysical);
    ExpectSaved(ExitAndMainSection(), kTop, bars);

    // Right.
    DockAt(kRight, true);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Dip(ReservedThickness(kRight, width)), width);
    PullInnerSide(kRight);
    EXPECT_EQ(Dip(ReservedThickness(kRight, width + kPull)), width + kPull);
    ExpectSaved(ExitAndMainSection(), kRight, width + kPull);
}

INSTANTIATE_TEST_SUITE_P(Scales, KestruneDockResizeE2E, ::testing::Values("1", "1.5", "2"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
