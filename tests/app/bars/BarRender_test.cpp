// Renders the bars of the sample item file with every shipped theme, floating and
// docked, into PNG files under the test output folder for a person to look at.

#include "BarsFixture.h"

#include <QDir>
#include <QImage>

#include <algorithm>

namespace {

using kestrune_test::At;
using kestrune_test::BarsFixture;
using kestrune_test::TestOutputDir;

struct RenderFixture : BarsFixture {
    RenderFixture()
    {
        form.ThemesFolder = std::string(KESTRUNE_RUNTIME_DIR) + "Themes/";
        form.ReloadThemes();
        clock.Set(At(2027, 2, 17, 13));
    }

    // The bar area as the main window sets it up: its inner margins from the options.
    void PrepareArea(int width)
    {
        area.Padding()->SetAll(TOptionsForm::NumberValue(form.NumberEdit_FlowPanelMargin_Left),
                               TOptionsForm::NumberValue(form.NumberEdit_FlowPanelMargin_Top),
                               TOptionsForm::NumberValue(form.NumberEdit_FlowPanelMargin_Right),
                               TOptionsForm::NumberValue(form.NumberEdit_FlowPanelMargin_Bottom));
        area.SetBounds(0, 0, width, 600);
    }
};

TEST_F(RenderFixture, SampleBarsWithEveryTheme)
{
    const std::string sample = std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune_sample.itemxml";
    ASSERT_TRUE(form.ItemTree.LoadFromXmlFile(sample)) << form.ItemTree.GetLastErrorString(true);
    ASSERT_GE(form.ThemeCatalogue.Entries.size(), 4u);
    bool sawSubFolder = false;
    const QString folder = QString::fromStdString(TestOutputDir());
    QDir().mkpath(folder);
    for (ConfigEntryV* entry : form.ThemeCatalogue.Entries) {
        sawSubFolder = sawSubFolder || entry->Label.find('\\') != std::string::npos;
        for (const bool docked : {false, true}) {
            // The sample file is left as it was for the next theme.
            ASSERT_TRUE(form.ItemTree.LoadFromXmlFile(sample));
            form.ComboBox_VisualTheme->setEditText(QString::fromStdString(entry->Label));
            link.placement = docked ? bpBottom : bpFloat;
            PrepareArea(docked ? 1100 : 460);
            form.CopyActiveLayout();
            form.BuildBars(&area, docked);
            ASSERT_EQ(form.BarManager.Count(), 7) << entry->Label;
            form.UpdateBars();  // the first bar-timer tick
            area.SetHeight(form.BarManager.GetBottom() + 4 + 2);
            area.show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            std::string name = entry->Label;
            std::replace(name.begin(), name.end(), '\\', '_');
            const QString file =
                folder +
                QStringLiteral("/bars_%1_%2.png").arg(QString::fromStdString(name), docked ? "docked" : "floating");
            const QImage image = area.grab().toImage();
            EXPECT_TRUE(image.save(file)) << file.toStdString();
            EXPECT_GT(image.height(), 20);
        }
    }
    EXPECT_TRUE(sawSubFolder);
    EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
}

// After a build the gauge keeps its theme's height (18 without one), the caption label
// takes it and the panel follows: one gauge high floating (caption beside), two docked
// (caption above) -- whatever the theme does to the caption's font.
TEST_F(RenderFixture, HeightsAfterABuildForEveryShippedTheme)
{
    for (const char* name : {"Exam", "A much longer caption"})
        AddItem(Root(), name);
    ASSERT_GE(form.ThemeCatalogue.Entries.size(), 4u);
    for (ConfigEntryV* entry : form.ThemeCatalogue.Entries) {
        form.EnsureThemeLoaded(entry);
        const int themeHeight = ZT_StringToInt(entry->FieldFile.GetValue("Height.Int", "18"));
        form.ComboBox_VisualTheme->setEditText(QString::fromStdString(entry->Label));
        for (const bool docked : {false, true}) {
            SCOPED_TRACE(entry->Label + (docked ? " docked" : " floating"));
            link.placement = docked ? bpBottom : bpFloat;
            PrepareArea(docked ? 1100 : 460);
            Build(docked);
            ASSERT_EQ(form.BarManager.Count(), 2);
            for (KSbar* bar : form.BarManager.Bars) {
                EXPECT_EQ(bar->GetGaugeControl()->Height(), themeHeight);
                EXPECT_EQ(bar->CaptionLabel->Height(), themeHeight);
                EXPECT_EQ(bar->GetPanelHeight(), docked ? 2 * themeHeight : themeHeight);
            }
        }
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
}

TEST_F(RenderFixture, SampleFileIsInTheWritersFormat)
{
    const std::string sample = std::string(KESTRUNE_RUNTIME_DIR) + "Kestrune_sample.itemxml";
    ASSERT_TRUE(form.ItemTree.LoadFromXmlFile(sample));
    const std::string copy = themes.File("copy.itemxml");
    ASSERT_TRUE(form.ItemTree.SaveToXmlFile(copy));
    EXPECT_EQ(kestrune_test::ReadFile(copy), kestrune_test::ReadFile(sample));
}

}  // namespace
