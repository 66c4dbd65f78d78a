// The options dialog's buttons against the real main window and its settings file: Apply
// writes nothing, Cancel brings the saved controls back, Accept saves both files.

#include "ItemFormUnit.h"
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
