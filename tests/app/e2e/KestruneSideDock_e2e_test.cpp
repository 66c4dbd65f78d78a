// The real program docked at the left and at the right edge of a 1080p screen, with the sample
// bars and the docked defaults ("All bars on one single row", captions above the gauges), at
// the scales 1 and 2 from QT_SCALE_FACTOR (and at the left at 2 from Xft.dpi): the one row
// runs down the column, so the seven bars sit one under the other, each gauge across the
// column and each caption whole above it. Read from a screenshot of the column. Dragged from
// the left edge to the top the bars share one row again, and dragged back they form the
// column again.

#include "KestruneApp.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrune_test;
using namespace std::chrono_literals;

namespace {

constexpr int kBars = 7;  // the sample's enabled items
constexpr int kLeft = 0, kTop = 1, kRight = 2;

// Rows [top, bottom) of an image and the columns [left, right) their marks span.
struct Band {
    int top = 0, bottom = 0;
    int left = 0, right = 0;
};

// The bars of the column `r` (x, y, width, height in physical pixels) of the screenshot, at the
// scale `scale`: each gauge is a band of rows marked across most of the column (its frame; a
// row or two of its rounded frame may be lighter), each caption the marks between one gauge and
// the one above it. Marks are pixels unlike the column's background, which the empty part
// below the bars shows.
struct Column {
    std::vector<Band> gauges;
    std::vector<Band> captions;
    std::string error;
};

Column ReadColumn(const QImage& shot, const int r[4], double scale)
{
    Column column;
    const QRect rect = QRect(r[0], r[1], r[2], r[3]).intersected(shot.rect());
    if (rect.width() < 20 || rect.height() < 20) {
        column.error = "no column on the screenshot";
        return column;
    }
    const QImage image = shot.copy(rect).convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(image.width() / 2, image.height() - 2);
    const auto marked = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::max({std::abs(qRed(p) - qRed(background)), std::abs(qGreen(p) - qGreen(background)),
                         std::abs(qBlue(p) - qBlue(background))}) > 48;
    };
    // Each row's marks: from the first to the last marked column; none is {width, 0}.
    std::vector<Band> rows;
    for (int y = 0; y < image.height(); ++y) {
        Band row{y, y + 1, image.width(), 0};
        for (int x = 0; x < image.width(); ++x) {
            if (marked(x, y)) {
                row.left = std::min(row.left, x);
                row.right = x + 1;
            }
        }
        rows.push_back(row);
    }
    const int joined = static_cast<int>(std::lround(2 * scale));  // rows a gauge's frame may skip
    for (const Band& row : rows) {
        if (row.right - row.left < image.width() * 3 / 4)
            continue;
        if (!column.gauges.empty() && row.top - column.gauges.back().bottom <= joined) {
            Band& gauge = column.gauges.back();
            gauge.bottom = row.bottom;
            gauge.left = std::min(gauge.left, row.left);
            gauge.right = std::max(gauge.right, row.right);
        } else {
            column.gauges.push_back(row);
        }
    }
    int from = 0;
    for (const Band& gauge : column.gauges) {
        Band caption{-1, -1, image.width(), 0};
        for (int y = from; y < gauge.top; ++y) {
            if (rows[size_t(y)].right == 0)
                continue;
            if (caption.top < 0)
                caption.top = y;
            caption.bottom = y + 1;
            caption.left = std::min(caption.left, rows[size_t(y)].left);
            caption.right = std::max(caption.right, rows[size_t(y)].right);
        }
        column.captions.push_back(caption);
        from = gauge.bottom;
    }
    return column;
}

std::string Describe(const Column& column)
{
    std::string text = column.error;
    for (const auto& [name, bands] : {std::pair{"gauges", &column.gauges}, std::pair{"captions", &column.captions}}) {
        text += std::string("\n") + name + ":";
        for (const Band& b : *bands)
            text += " [" + std::to_string(b.top) + "," + std::to_string(b.bottom) + ") x [" + std::to_string(b.left) +
                    "," + std::to_string(b.right) + ")";
    }
    return text;
}

class KestruneSideDockE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SESSION(session);
        ASSERT_TRUE(XSession::WaitUntil([&] { return WorkArea(session).size() == 4; }, 10s));
    }

    // Started with the sample files, docked at the edge by the settings file.
    void StartDockedAt(int edge)
    {
        std::filesystem::remove_all(app.DataFolder());
        std::filesystem::create_directories(app.DataFolder());
        std::string text = Read(kRuntime + "Kestrune_sample.ini");
        const std::string floating = "\r\nPlace=4\r\n";
        ASSERT_TRUE(Contains(text, floating));
        text.replace(text.find(floating), floating.size(), "\r\nPlace=" + std::to_string(edge) + "\r\n");
        std::ofstream(app.DataFolder() + "Kestrune.ini", std::ios::binary) << text;
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(XSession::WaitUntil([&] { return ReservedAt(edge); }, 10s))
            << session.RootProperty("_NET_WORKAREA");
        ASSERT_TRUE(app.Settled());
    }
    // The space the bar reserves is at this edge.
    bool ReservedAt(int edge)
    {
        const std::vector<long long> strut =
            Cardinals(session.Run({"xprop", "-id", app.WindowId(), "_NET_WM_STRUT_PARTIAL"}));
        const int side[] = {0, 2, 1, 3};  // left, top, right, bottom in the strut's order
        if (strut.size() != 12 || strut[size_t(side[edge])] == 0)
            return false;
        for (int other = 0; other < 4; ++other)
            if (other != edge && strut[size_t(side[other])] != 0)
                return false;
        return true;
    }
    // The seven bars, one under the other across the docked column, each caption whole.
    void ExpectOneColumn(const std::string& name)
    {
        int r[4] = {};
        ASSERT_TRUE(AbsoluteRect(session, app.WindowId(), r));
        const std::string shot = TestOutputDir() + "kestrune_side_dock_" + name + ".png";
        ASSERT_TRUE(session.Screenshot(shot));
        const Column column = ReadColumn(QImage(QString::fromStdString(shot)), r, scale);
        ASSERT_EQ(column.gauges.size(), size_t(kBars)) << Describe(column);
        for (size_t i = 0; i < column.gauges.size(); ++i) {
            const Band& gauge = column.gauges[i];
            const Band& caption = column.captions[i];
            EXPECT_EQ(gauge.left, column.gauges[0].left) << i << Describe(column);
            EXPECT_EQ(gauge.right, column.gauges[0].right) << i << Describe(column);
            // Above its gauge, with the background on both sides: not cut.
            EXPECT_GE(caption.top, 0) << i << Describe(column);
            EXPECT_GT(caption.left, gauge.left + 2) << i << Describe(column);
            EXPECT_LT(caption.right, gauge.right - 2) << i << Describe(column);
        }
    }
    // The window dragged by a press at `from` to `to`, until it reserves space at `edge`.
    void DragTo(std::pair<int, int> from, std::pair<int, int> to, int edge)
    {
        const auto move = [&](int x, int y) {
            session.Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        };
        move(from.first, from.second);
        session.Run({"xdotool", "mousedown", "1"});
        for (int step = 1; step <= 4; ++step)
            move(from.first + (to.first - from.first) * step / 4, from.second + (to.second - from.second) * step / 4);
        session.Run({"xdotool", "mouseup", "1"});
        ASSERT_TRUE(XSession::WaitUntil([&] { return ReservedAt(edge); }, 10s))
            << session.RootProperty("_NET_WORKAREA");
        ASSERT_TRUE(app.Settled());
    }

    XSession session;
    Kestrune app{session};
    double scale = 1;
};

// The left edge at 1 is where the next test starts.
TEST_F(KestruneSideDockE2E, TheOneRowRunsDownTheColumnAtTheLeftAndRightAtEveryScale)
{
    struct Case {
        const char* name;
        const char* qtFactor;
        int dpi;
        int edge;
    } cases[] = {{"1_right", "1", 96, kRight},
                 {"2_left", "2", 96, kLeft},
                 {"2_right", "2", 96, kRight},
                 {"xft_192_left", "1", 192, kLeft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.SetEnv("QT_SCALE_FACTOR", c.qtFactor);
        ASSERT_TRUE(MergeXftDpi(session, c.dpi));
        scale = std::stod(c.qtFactor) * c.dpi / 96;
        ASSERT_NO_FATAL_FAILURE(StartDockedAt(c.edge));
        ASSERT_NO_FATAL_FAILURE(ExpectOneColumn(c.name));
        EXPECT_EQ(app.Exit(), 0);
    }
}

// Docked at the left at 1: a column; dragged by the empty part of the column below the bars to
// the top: one row there, as thin as one bar; dragged back by a caption, a column again.
TEST_F(KestruneSideDockE2E, DraggedBetweenASideAndTheTopTheBarsFollow)
{
    session.SetEnv("QT_SCALE_FACTOR", "1");
    ASSERT_NO_FATAL_FAILURE(StartDockedAt(kLeft));
    ASSERT_NO_FATAL_FAILURE(ExpectOneColumn("1_left"));
    ASSERT_NO_FATAL_FAILURE(DragTo({180, 900}, {960, 2}, kTop));
    int r[4] = {};
    ASSERT_TRUE(AbsoluteRect(session, app.WindowId(), r));
    EXPECT_EQ(r[2], 1920);
    EXPECT_LT(r[3], 100) << "one row of bars";
    session.Screenshot(TestOutputDir() + "kestrune_side_dock_dragged_top.png");
    // The first bar's caption, at the row's left.
    ASSERT_NO_FATAL_FAILURE(DragTo({r[2] / kBars / 2, 8}, {2, 540}, kLeft));
    ASSERT_NO_FATAL_FAILURE(ExpectOneColumn("dragged_back_left"));
    EXPECT_EQ(app.Exit(), 0);
}

}  // namespace
