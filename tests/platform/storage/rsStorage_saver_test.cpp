// Property savers: listed control properties and user properties to and from a section.

#include "TOptionControls.h"
#include "rsStorage.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

// Section name every saver in these tests uses; the restore test spells it in lower case.
const char kSection[] = "Dialog.rsPropSaver";

// A window with one control of each kind, nested one level down as in the dialogs.
class SaverFixture : public ::testing::Test {
protected:
    // The saver is built from window before the body makes the controls, so paths are resolved
    // when Store or Restore runs; the holder shows that controls one level below the root are
    // found.
    SaverFixture() : saver(kSection, &window)
    {
        auto* holder = new QWidget(&window);
        check = new TCheckBox(holder);
        check->setObjectName("CheckBoxKeepOnTop");
        combo = new TComboBox(holder);
        combo->setObjectName("ComboBox_DockMode");
        combo->addItems({"Slide", "Reserve"});
        combo->SetItemIndex(1);
        number = new TacNumberEdit(holder);
        number->setObjectName("NumberEdit_UpdateTimer");
        number->SetValue(250);
        edit = new TacEdit(holder);
        edit->setObjectName("EditLastVersion");
        // The last two paths name no control and no property; neither is written by Store, and
        // Missing.Checked's existing entry is removed.
        for (const char* path :
             {"CheckBoxKeepOnTop.Checked", "ComboBox_DockMode.ItemIndex", "NumberEdit_UpdateTimer.Value",
              "EditLastVersion.Text", "Missing.Checked", "CheckBoxKeepOnTop.NoSuchProperty"})
            saver.AddProperty(path);
        // Place has no control: Store reads it through OnGetUserProperty and Restore hands it to
        // OnSetUserProperty, both backed by the user map.
        saver.AddUserProperty("Place");
        saver.OnGetUserProperty = [this](const std::string& name) -> std::optional<TrsValue> {
            if (!user.count(name))
                return std::nullopt;
            return user[name];
        };
        saver.OnSetUserProperty = [this](const std::string& name, const TrsValue& value) { user[name] = value; };
    }

    QWidget window;
    TCheckBox* check;
    TComboBox* combo;
    TacNumberEdit* number;
    TacEdit* edit;
    // Declared after window, so it is built after it and destroyed before it.
    TrsPropSaver saver;
    std::map<std::string, TrsValue> user;
};

TEST_F(SaverFixture, StoresListedValuesAndDropsEntriesOfMissingControls)
{
    check->SetChecked(true);
    edit->SetText("a\nb");
    user["Place"] = TrsValue(4LL);
    TrsIniData data;
    // Unlisted is not a listed path and is expected to stay, as is the whole [Other] section.
    data.Parse("[Dialog.rsPropSaver]\nMissing.Checked=\"True\"\nUnlisted=kept\n[Other]\nA=1\n");
    saver.Store(data);

    // Entries come out in name order, not listing order; the boolean is quoted, numbers are bare,
    // and the newline in the text is escaped after a text: prefix.
    EXPECT_EQ(data.Serialize(),
              "[Dialog.rsPropSaver]\r\n"
              "CheckBoxKeepOnTop.Checked=\"True\"\r\n"
              "ComboBox_DockMode.ItemIndex=1\r\n"
              "EditLastVersion.Text=text:\"a$0Ab\"\r\n"
              "NumberEdit_UpdateTimer.Value=250\r\n"
              "Place=4\r\n"
              "Unlisted=kept\r\n"
              "\r\n"
              "[Other]\r\n"
              "A=1\r\n"
              "\r\n");
    EXPECT_TRUE(window.dynamicPropertyNames().isEmpty());
    EXPECT_TRUE(check->dynamicPropertyNames().isEmpty());
}

TEST_F(SaverFixture, RestoresWhatTheSectionHoldsAndLeavesTheRest)
{
    TrsIniData data;
    data.Parse(
        "[dialog.rspropsaver]\n"
        "checkboxkeepontop.checked=\"True\"\n"
        "NumberEdit_UpdateTimer.Value=1000\n"
        "Place=2\n");
    // The lower-case names still match; 3 counts the checkbox, the number edit and Place, while
    // the combo has no entry and keeps 1.
    EXPECT_EQ(saver.Restore(data), 3);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(number->Value(), 1000u);
    EXPECT_EQ(combo->ItemIndex(), 1);  // missing: unchanged
    EXPECT_EQ(user["Place"], TrsValue(2LL));
    EXPECT_TRUE(check->dynamicPropertyNames().isEmpty());
}

// With two items ItemIndex takes -1 through 1; Value takes up to 4294967295 and refuses a negative
// or one more.
TEST_F(SaverFixture, ReadsWhatTheControlsCanHoldAndRefusesTheRest)
{
    // Every row starts from: unchecked, index 1, value 250, text "2.07.00".
    const struct {
        const char* entry;
        // What Restore must return: 1 when the single entry was applied, 0 when refused.
        int set;
        bool checked;
        int index;
        uint value;
        const char* text;
    } cases[] = {
        {"CheckBoxKeepOnTop.Checked=true", 1, true, 1, 250, "2.07.00"},
        {"CheckBoxKeepOnTop.Checked=1", 1, true, 1, 250, "2.07.00"},
        {"ComboBox_DockMode.ItemIndex=-1", 1, false, -1, 250, "2.07.00"},
        {"ComboBox_DockMode.ItemIndex=\"0\"", 1, false, 0, 250, "2.07.00"},
        {"NumberEdit_UpdateTimer.Value=4294967295", 1, false, 1, 4294967295u, "2.07.00"},
        {"NumberEdit_UpdateTimer.Value=+10", 1, false, 1, 10, "2.07.00"},
        {"EditLastVersion.Text=2.08", 1, false, 1, 250, "2.08"},
        {"EditLastVersion.Text=", 1, false, 1, 250, ""},
        {"EditLastVersion.Text=\"\"", 1, false, 1, 250, ""},
        // Refused: the control keeps its value.
        {"ComboBox_DockMode.ItemIndex=99", 0, false, 1, 250, "2.07.00"},
        {"ComboBox_DockMode.ItemIndex=-2", 0, false, 1, 250, "2.07.00"},
        {"ComboBox_DockMode.ItemIndex=4294967297", 0, false, 1, 250, "2.07.00"},
        {"ComboBox_DockMode.ItemIndex=\"one\"", 0, false, 1, 250, "2.07.00"},
        {"NumberEdit_UpdateTimer.Value=-5", 0, false, 1, 250, "2.07.00"},
        {"NumberEdit_UpdateTimer.Value=4294967296", 0, false, 1, 250, "2.07.00"},
        {"NumberEdit_UpdateTimer.Value=12abc", 0, false, 1, 250, "2.07.00"},
        {"CheckBoxKeepOnTop.Checked=maybe", 0, false, 1, 250, "2.07.00"},
        {"EditLastVersion.Text=text:\"bad $G1\"", 0, false, 1, 250, "2.07.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // All controls are reset before each row, so one row's change cannot leak into the next.
        check->SetChecked(false);
        combo->SetItemIndex(1);
        number->SetValue(250);
        edit->SetText("2.07.00");
        TrsIniData data;
        data.Parse(std::string("[Dialog.rsPropSaver]\n") + c.entry + "\n");
        EXPECT_EQ(saver.Restore(data), c.set);
        EXPECT_EQ(check->Checked(), c.checked);
        EXPECT_EQ(combo->ItemIndex(), c.index);
        EXPECT_EQ(number->Value(), c.value);
        EXPECT_EQ(edit->Text().toStdString(), c.text);
    }
}

TEST_F(SaverFixture, HonoursDefaultsAccessAndDisabledLines)
{
    // Items set directly, so each can carry a default, an access mode, its own entry name or
    // enabled=false.
    TrsPropSaver other(kSection, &window);
    TrsPropItem withDefault;
    withDefault.path = "NumberEdit_UpdateTimer.Value";
    withDefault.defaultValue = "500";
    TrsPropItem readOnly;
    readOnly.path = "CheckBoxKeepOnTop.Checked";
    readOnly.access = TrsPropAccess::ReadOnly;
    TrsPropItem renamed;
    renamed.path = "ComboBox_DockMode.ItemIndex";
    renamed.entryName = "DockMode";
    renamed.access = TrsPropAccess::WriteOnly;
    TrsPropItem disabled;
    disabled.path = "EditLastVersion.Text";
    disabled.enabled = false;
    other.Items = {withDefault, readOnly, renamed, disabled};

    TrsIniData data;
    data.Parse("[Dialog.rsPropSaver]\nCheckBoxKeepOnTop.Checked=True\nDockMode=0\nEditLastVersion.Text=x\n");
    // 2 counts the number edit, set from its default 500 as no entry exists, and the read-only
    // checkbox; the write-only DockMode and the disabled entry are not applied.
    EXPECT_EQ(other.Restore(data), 2);
    EXPECT_EQ(number->Value(), 500u);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(edit->Text(), "");

    check->SetChecked(false);
    other.Store(data);
    // The read-only entry keeps True although the box is now unchecked, the disabled entry keeps
    // x, and the combo is written under DockMode.
    EXPECT_EQ(data.Serialize(),
              "[Dialog.rsPropSaver]\r\n"
              "CheckBoxKeepOnTop.Checked=True\r\n"
              "DockMode=1\r\n"
              "EditLastVersion.Text=x\r\n"
              "NumberEdit_UpdateTimer.Value=500\r\n"
              "\r\n");
}

}  // namespace
