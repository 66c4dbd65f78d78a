// The options dialog's buttons against the real main window and its settings file: Apply
// writes nothing, Cancel brings the saved controls back, Accept saves both files.

#include "ItemFormUnit.h"
#include "KSbar.h"
#include "KSbar_layout.h"
#include "MainFormFixture.h"

using namespace kestrune_test;

using MainFormOptions = MainFormFixture;

namespace {

// The item dialog answers OK without showing itself.
struct AcceptEveryItemDialog {
    AcceptEveryItemDialog()
    {
        ZtSetItemFormEditHook([](HNodeT*) { return true; });
    }
    ~AcceptEveryItemDialog() { ZtSetItemFormEditHook({}); }
};

}  // namespace

TEST_F(MainFormOptions, ApplyWritesNothingCancelRestoresAcceptSavesBothFiles)
{
    AcceptEveryItemDialog itemDialog;
    Start();
    const bool keepOnTop = options->CheckBoxKeepOnTop->isChecked();
    // Opening the dialog saves the settings, so Cancel has them to go back to.
    main->ShowOptionsDialog();
    const std::string settingsBefore = ReadFile(SettingsFile());
    const std::string itemsBefore = ReadFile(ItemFile());
    options->CheckBoxKeepOnTop->setChecked(!keepOnTop);
    options->ApplyChanges();
    EXPECT_EQ(ReadFile(SettingsFile()), settingsBefore);
    EXPECT_EQ(ReadFile(ItemFile()), itemsBefore);

    options->CancelChanges();
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(options->CheckBoxKeepOnTop->isChecked(), keepOnTop);
    EXPECT_EQ(ReadFile(SettingsFile()), settingsBefore);

    main->ShowOptionsDialog();
    options->CheckBoxKeepOnTop->setChecked(!keepOnTop);
    ASSERT_TRUE(options->AddItem(nullptr, "manual"));
    options->AcceptChanges();
    EXPECT_FALSE(options->isVisible());
    EXPECT_NE(ReadFile(SettingsFile()), settingsBefore);
    EXPECT_EQ(ReadFile(ItemFile() + ".bak"), itemsBefore);
    EXPECT_NE(ReadFile(ItemFile()).find("New ProgressBar"), std::string::npos);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join("\n").toStdString();

    // What Accept saved is what the next run reads.
    Exit();
    Start();
    EXPECT_EQ(options->CheckBoxKeepOnTop->isChecked(), !keepOnTop);
    EXPECT_NE(ReadFile(ItemFile()).find("New ProgressBar"), std::string::npos);
}

// The sample bars with the docked defaults (captions above, all bars on one row) on the main
// window's own bar area: at every width where the bars' share is not held at its smallest,
// all of them sit on one row. At 1,600 pixels each bar is 219 wide and the seven with their
// spacing fill 1,589 of the 1,590 the right margin leaves.
TEST_F(MainFormOptions, AllBarsOnOneRowFitTheBarAreaAtEveryWidth)
{
    Start();
    options->ComboBoxCaptionPosition->setCurrentIndex(options->ComboBoxCaptionPositionDocked->currentIndex());
    options->CheckBox_EqualizeBarLabelWidths->setChecked(options->CheckBox_EqualizeBarLabelWidthsDocked->isChecked());
    options->ComboBox_BarSizingMode->setCurrentIndex(options->ComboBox_BarSizingModeDocked->currentIndex());
    ASSERT_EQ(options->ComboBox_BarSizingMode->currentIndex(), kSizingOneRow);
    main->RebuildBars();
    const std::vector<KSbar*>& bars = options->BarManager.Bars;
    ASSERT_EQ(bars.size(), 7u);
    TFlowPanel* area = main->PanelProgressBars;
    std::vector<int> wrapped;
    for (int width = 100; width <= 2000; ++width) {
        area->SetWidth(width);
        options->RelayoutBars();
        if (bars.front()->Panel->Width() > kKSbarMinimumWidth &&
            bars.back()->Panel->Top() != bars.front()->Panel->Top())
            wrapped.push_back(width);
    }
    EXPECT_TRUE(wrapped.empty()) << wrapped.size() << " widths wrap, the first " << wrapped.front();

    area->SetWidth(1600);
    options->RelayoutBars();
    EXPECT_EQ(bars.front()->Panel->Width(), 219);
    EXPECT_EQ(bars.back()->Panel->Top(), bars.front()->Panel->Top());
}
