// The real program on scaled screens (QT_SCALE_FACTOR 1, 1.5 and 2, as a laptop at 100, 150
// and 200 % scaling), one X session per scale: started with the sample settings it has the
// unscaled layout in device-independent pixels, its saved values never drift from one start
// to the next, settings saved scaled give the same window unscaled, and docked at each edge
// it reserves exactly its visible thickness, which is the unscaled one.

#include "KestruneApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

constexpr long long kW = 1920;  // the session's screen, in physical pixels
constexpr long long kH = 1080;

class KestruneScaledE2E : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (!XSession::Available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        ASSERT_TRUE(session.Ok()) << session.Error();
        ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session).size() == 4; }, 10s));
        scale = std::stod(GetParam());
    }

    void AtScale(const std::string& factor) { session.SetEnv("QT_SCALE_FACTOR", factor); }
    // A first start: the data folder gets the sample files, or the settings given.
    void FreshDataFolder(const std::string& settings = "")
    {
        std::filesystem::remove_all(app.DataFolder());
        if (settings.empty())
            return;
        std::filesystem::create_directories(app.DataFolder());
        std::ofstream(app.DataFolder() + "Kestrune.ini", std::ios::binary) << settings;
    }
    // The sample settings, docked at an edge.
    static std::string SampleDockedAt(int edge)
    {
        std::string text = Read(kRuntime + "Kestrune_sample.ini");
        const std::string floating = "\r\nPlace=4\r\n";
        text.replace(text.find(floating), floating.size(), "\r\nPlace=" + std::to_string(edge) + "\r\n");
        return text;
    }
    void StartSettled() { ASSERT_TRUE(app.StartSettled()); }
    std::string ExitAndMainSection() { return app.ExitAndMainSection(); }
    // The window's own rectangle (without the frame) in physical pixels.
    Rect Physical()
    {
        const std::string info = session.Run({"xwininfo", "-id", app.WindowId()});
        long long v[4] = {};
        int i = 0;
        for (const char* key : {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"}) {
            const auto at = info.find(key);
            v[i++] = at == std::string::npos ? -1 : std::atoll(info.c_str() + at + std::strlen(key));
        }
        return {v[0], v[1], v[2], v[3]};
    }
    long long Dip(long long physical) const { return std::llround(double(physical) / scale); }
    Rect InDip(const Rect& r) const { return {Dip(r.x), Dip(r.y), Dip(r.w), Dip(r.h)}; }
    std::vector<long long> Strut()
    {
        return Cardinals(session.Run({"xprop", "-id", app.WindowId(), "_NET_WM_STRUT_PARTIAL"}));
    }
    // Docked at the edge and settled: its thickness in physical pixels, after checking that
    // the space it reserves is exactly what it shows.
    long long DockedThickness(int edge)
    {
        [&] {
            ASSERT_TRUE(app.Start());
            ASSERT_TRUE(XSession::WaitUntil([&] { return Strut().size() == 12; }, 10s));
            ASSERT_TRUE(app.Settled());
        }();
        const Rect r = Physical();
        const bool vertical = edge == 0 || edge == 2;
        const long long from = vertical ? r.x : r.y, to = vertical ? r.x + r.w : r.y + r.h;
        const long long extent = vertical ? kW : kH;
        // It lies against its edge, not a pixel past the screen.
        EXPECT_TRUE(edge < 2 ? from == 0 : to == extent) << ::testing::PrintToString(r);
        const long long visible = std::min(to, extent) - std::max(from, 0LL);
        const int strutSide[] = {0, 2, 1, 3};  // left, top, right, bottom in the strut's order
        EXPECT_EQ(Strut().at(size_t(strutSide[edge])), visible) << ::testing::PrintToString(r);
        const std::vector<long long> workArea[] = {
            {visible, 0, kW - visible, kH},
            {0, visible, kW, kH - visible},
            {0, 0, kW - visible, kH},
            {0, 0, kW, kH - visible},
        };
        EXPECT_TRUE(XSession::WaitUntil([&] { return WorkArea(session) == workArea[edge]; }, 5s))
            << session.RootProperty("_NET_WORKAREA");
        return visible;
    }
    void Shot(const std::string& name)
    {
        session.Screenshot(TestOutputDir() + "kestrune_scale_" + std::string(GetParam()) + "_" + name + ".png");
    }

    XSession session;
    Kestrune app{session};
    double scale = 1.0;
};

TEST_P(KestruneScaledE2E, OneUnitForLayoutSavedValuesAndReservedSpace)
{
    // Floating with the sample settings: where and as large as they say, in device-independent
    // pixels, the height fitted to the bars.
    AtScale(GetParam());
    FreshDataFolder();
    StartSettled();
    const Rect scaled = InDip(Physical());
    EXPECT_EQ(scaled.x, 100);
    EXPECT_EQ(scaled.y, 100);
    EXPECT_EQ(scaled.w, 360);
    Shot("floating");
    const std::string saved = ExitAndMainSection();
    for (const char* entry : {"\r\nFloatLeft=100\r\n", "\r\nFloatTop=100\r\n", "\r\nFloatWidth=360\r\n"})
        EXPECT_TRUE(Contains(saved, entry)) << entry << saved;
    EXPECT_TRUE(Contains(saved, "\r\nFloatHeight=" + std::to_string(scaled.h) + "\r\n")) << saved;

    // Started and ended again at this scale: nothing drifts.
    StartSettled();
    EXPECT_EQ(InDip(Physical()), scaled);
    EXPECT_EQ(ExitAndMainSection(), saved);

    // The same file read unscaled: the same window, so the scaled layout is the unscaled one.
    AtScale("1");
    StartSettled();
    EXPECT_EQ(Physical(), scaled);
    EXPECT_EQ(ExitAndMainSection(), saved);

    // Docked: the unscaled thickness at the top is what every scale shows and saves.
    FreshDataFolder(SampleDockedAt(1));
    const long long unscaledHeight = DockedThickness(1);
    ExitAndMainSection();
    AtScale(GetParam());
    struct Edge {
        const char* name;
        int edge;
        long long thickness;  // device-independent
        std::string saved;
    } edges[] = {
        {"left", 0, 360, "\r\nDockWidth=360\r\n"},
        {"top", 1, unscaledHeight, "\r\nDockHeight=" + std::to_string(unscaledHeight) + "\r\n"},
        {"right", 2, 360, "\r\nDockWidth=360\r\n"},
        {"bottom", 3, unscaledHeight, "\r\nDockHeight=" + std::to_string(unscaledHeight) + "\r\n"},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        FreshDataFolder(SampleDockedAt(e.edge));
        EXPECT_EQ(Dip(DockedThickness(e.edge)), e.thickness);
        if (e.edge == 1)
            Shot("docked_top");
        const std::string docked = ExitAndMainSection();
        EXPECT_TRUE(Contains(docked, e.saved)) << docked;
        EXPECT_TRUE(Contains(docked, "\r\nPlace=" + std::to_string(e.edge) + "\r\n")) << docked;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, KestruneScaledE2E, ::testing::Values("1", "1.5", "2"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

}  // namespace
