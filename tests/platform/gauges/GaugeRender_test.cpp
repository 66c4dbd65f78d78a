/*
 * Draws both progress gauges offscreen from one table of sizes, fonts, fill fractions and texts.
 * Each sheet is saved as a picture in the test output folder, and a pixel check confirms that the
 * filled and empty parts differ. Configure has one overload per gauge type, mapping a sample onto
 * that gauge's own setters, so RenderSheet can be a single template. A themed gauge is only drawn
 * and saved. The last test shows a real window and watches its paint events to check that a text
 * change repaints a narrow region and leaves the screen matching a full repaint.
 */
#include "TAdvProgressBar.h"
#include "TAdvSmoothProgressBar.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

// Renders the gauges at a few sizes and fonts into one sheet a person can look at,
// and checks that the filled part and the rest differ.
QImage Render(QWidget& gauge, QSize size)
{
    // Resizes before creating the image so the widget lays out at the size it is drawn. The light
    // grey fill shows through wherever the gauge leaves pixels unpainted.
    gauge.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(240, 240, 240));
    gauge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct Sample {
    QSize size;
    int fontSize;
    double fraction;
    const char* text;
};

// Includes a tiny gauge, a text too long for its gauge and a text with literal percent signs. "%"
// alone means show the percentage instead of a text.
const Sample kSamples[] = {
    {{260, 18}, 9, 0.374, "%"},
    {{260, 24}, 11, 0.8, "2 days, 5 hours remaining"},
    {{120, 18}, 9, 0.95, "A text far too long to fit into this small gauge"},
    {{400, 40}, 16, 0.05, "100% of 50% done"},
    {{40, 10}, 6, 0.5, "%"},
};

void Configure(TAdvProgressBar& gauge, const Sample& s)
{
    gauge.SetMin(0);
    gauge.SetMax(2000);
    // Positions run on a 0 to 2000 scale and are truncated: 0.374 gives 748.
    gauge.SetPosition(int(s.fraction * 2000));
    const bool percent = std::string(s.text) == "%";
    gauge.SetFormat(percent ? QString() : QString::fromUtf8(s.text));
    gauge.SetShowPercentage(percent);
    gauge.SetShowPosition(true);
    gauge.Font()->SetSize(s.fontSize);
}

void Configure(TAdvSmoothProgressBar& gauge, const Sample& s)
{
    gauge.SetMinimum(0);
    gauge.SetMaximum(2000);
    gauge.SetPosition(int(s.fraction * 2000));
    const bool percent = std::string(s.text) == "%";
    // A percentage sample uses the "%.0f%%" pattern with the percentage value type. Any other
    // sample shows its text in absolute mode.
    gauge.Appearance()->SetValueFormat(percent ? QStringLiteral("%.0f%%") : QString::fromUtf8(s.text));
    gauge.Appearance()->SetValueType(percent ? TAdvSmoothProgressBarAppearance::vtPercentage
                                             : TAdvSmoothProgressBarAppearance::vtAbsolute);
    gauge.Appearance()->Font()->SetSize(s.fontSize);
}

template <typename Gauge>
void RenderSheet(const char* fileName)
{
    // 420 by 180 holds all samples stacked: 4 + (18 + 24 + 18 + 40 + 10) + 5 gaps of 6 = 144 rows.
    QImage sheet(420, 180, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(240, 240, 240));
    QPainter painter(&sheet);
    int y = 4;
    for (const Sample& s : kSamples) {
        // A fresh gauge per sample, so no setting carries over between rows.
        Gauge gauge;
        Configure(gauge, s);
        const QImage image = Render(gauge, s.size);
        painter.drawImage(4, y, image);
        y += s.size.height() + 6;
        // Inside the filled part and inside the empty part, away from text and border.
        const int row = s.size.height() - 3;
        // Probes the middle of the filled part and the middle of the empty part, three pixels
        // above the bottom. For 260 wide at 0.374 that is x = 48 and x = 178.
        const QColor filled = image.pixelColor(int(s.size.width() * s.fraction / 2), row);
        const QColor empty = image.pixelColor(int(s.size.width() * (1 + s.fraction) / 2), row);
        EXPECT_NE(filled, empty) << fileName << " " << s.size.width() << "x" << s.size.height();
    }
    // The painter must end before the sheet is saved.
    painter.end();
    const std::string path = kestrune_test::TestOutputDir() + fileName;
    EXPECT_TRUE(sheet.save(QString::fromStdString(path)));
}

TEST(GaugeRender, AdvancedGaugeSheet)
{
    RenderSheet<TAdvProgressBar>("gauge_advanced.png");
}

TEST(GaugeRender, SmoothGaugeSheet)
{
    RenderSheet<TAdvSmoothProgressBar>("gauge_smooth.png");
}

// Sets a dark two-colour background, an orange two-colour fill (both with rounding 3) and white
// text. The result is only saved for a person to look at; no pixels are asserted.
TEST(GaugeRender, ThemedSmoothGauge)
{
    TAdvSmoothProgressBar gauge;
    gauge.SetPosition(62);
    TSmoothFill* back = gauge.Appearance()->BackGroundFill();
    back->SetColor(KRgbToColor(40, 44, 52));
    back->SetColorTo(KRgbToColor(20, 22, 26));
    back->SetRounding(3);
    TSmoothFill* fill = gauge.Appearance()->ProgressFill();
    fill->SetColor(KRgbToColor(255, 200, 80));
    fill->SetColorTo(KRgbToColor(230, 120, 20));
    fill->SetRounding(3);
    gauge.Appearance()->Font()->SetColor(clWhite);
    const QImage image = Render(gauge, QSize(260, 22));
    EXPECT_TRUE(image.save(QString::fromStdString(kestrune_test::TestOutputDir() + "gauge_smooth_dark.png")));
}

// A new text alone (a time left, every second) repaints only where the old and the new
// text lie, and what is on screen then is what a whole repaint gives: nothing of the
// longer old text is left behind.
TEST(GaugeRender, ANewTextRepaintsOnlyTheTextAndLeavesNothingBehind)
{
    TAdvSmoothProgressBar gauge;
    gauge.SetMaximum(2000);
    gauge.SetPosition(1200);
    gauge.Appearance()->SetValueType(TAdvSmoothProgressBarAppearance::vtAbsolute);
    gauge.Appearance()->SetValueFormat(QStringLiteral("59 minutes, 59 seconds remaining"));
    gauge.resize(300, 22);
    // Collects the union of every paint region the gauge receives. Returning false lets each paint
    // event still reach the gauge.
    struct PaintLog : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } log;
    gauge.installEventFilter(&log);
    gauge.show();
    QApplication::processEvents();
    // The first show paints the whole gauge, and the log is cleared only after that is confirmed.
    ASSERT_EQ(log.painted.boundingRect(), gauge.rect());

    log.painted = QRegion();
    gauge.Appearance()->SetValueFormat(QStringLiteral("9 minutes, 5 seconds remaining"));
    QApplication::processEvents();
    const QRect painted = log.painted.boundingRect();
    EXPECT_FALSE(painted.isEmpty());
    // The repainted region must be at least 40 pixels narrower than the gauge and strictly
    // shorter, so a full-width or full-height repaint fails.
    EXPECT_LT(painted.width(), gauge.width() - 40) << "the whole gauge was repainted";
    EXPECT_LT(painted.height(), gauge.height());

    // Compares what the window shows after the partial repaint with a fresh full render. Both
    // images are converted to one format so only pixels are compared.
    const QImage shown = gauge.screen()->grabWindow(gauge.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), whole.size());
    EXPECT_TRUE(shown == whole) << "the screen differs from a whole repaint";
}

}  // namespace
