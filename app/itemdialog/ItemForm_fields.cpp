// The item dialog's modal run and the reading and writing of the node's fields.

#include "ItemFormUnit.h"

#include "Hnodes.h"
#include "ItemFields.h"
#include "KSbarHost.h"
#include "TOptionControls.h"
#include "Ztutils.h"
#include "Ztutils_mini.h"

#include <QStackedWidget>

#include <climits>

namespace {

// One hook for the whole process, built on first use; while it tests true, ZtItemFormEdit gives
// the item to it and shows no dialog.
TItemFormEditHook& EditHook()
{
    static TItemFormEditHook hook;
    return hook;
}

// The size is passed explicitly, so any zero bytes inside the text are kept.
std::string Utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A widget that is neither a line edit nor a combo box yields an empty string.
QString EditText(QWidget* edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(edit))
        return combo->currentText();
    return {};
}

void SetEditText(QWidget* edit, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setText(text);
        // Cursor back at the start, so a long text shows its beginning rather than its end.
        line->setCursorPosition(0);
    } else if (auto* combo = qobject_cast<QComboBox*>(edit)) {
        combo->setEditText(text);
    }
}

}  // namespace

bool ZtItemFormEdit(TItemForm* form, HNodeT* item, TOptionsFormMainLink* link, KSbarHost* host)
{
    if (EditHook())
        return EditHook()(item);
    if (!form)
        return false;
    // A null link is replaced by the shared null link, so calls through MainLink, such as the help
    // button's, have an object to reach.
    form->MainLink = link ? link : &TOptionsFormNullMainLink::Instance();
    form->Host = host;
    return form->EditItem(item);
}

void ZtSetItemFormEditHook(TItemFormEditHook hook)
{
    // Setting a hook that tests false brings back the normal dialog path.
    EditHook() = std::move(hook);
}

// Precision 15 rounds longer values, and very small or very large ones come out with an exponent,
// such as 1e-05.
QString ItemFormZenoText(double value)
{
    // The shortest general form with a point, whatever the user's locale ("50", "75.5").
    return QString::number(value, 'g', 15);
}

bool TItemForm::EditItem(HNodeT* item)
{
    Item = item;
    if (!item)
        return false;
    // The sound list is filled before the fields, since refilling keeps the old text and
    // LoadFields then sets the item's sound name over it; the pages then follow the loaded bar
    // type.
    FillSoundList();
    LoadFields();
    ShowPagesForType();
    // ExecHook, when set, stands in for exec; only an accepted result saves, so Cancel leaves the
    // item untouched.
    const int result = ExecHook ? ExecHook(*this) : exec();
    if (result != QDialog::Accepted)
        return false;
    SaveFields();
    return true;
}

void TItemForm::LoadText(QWidget* edit, const std::string& bytes)
{
    const QString shown = ZtToDisplayText(bytes);
    // Both the stored bytes and their shown text are kept for each widget, for SavedText to
    // compare against later.
    loadedTexts_[edit] = LoadedText{bytes, shown};
    SetEditText(edit, shown);
}

std::string TItemForm::SavedText(QWidget* edit) const
{
    // Untouched text goes back byte for byte, whatever its encoding was.
    const QString now = EditText(edit);
    const auto found = loadedTexts_.find(edit);
    // Text that was edited and then typed back exactly as shown also counts as untouched.
    if (found != loadedTexts_.end() && found->second.shown == now)
        return found->second.bytes;
    return Utf8(now);
}

void TItemForm::LoadFields()
{
    if (!Item)
        return;
    HNodeT* item = Item;
    LoadText(Edit_Name, item->GetString(ItemKey::Name, ""));
    CheckBox_Enabled->SetChecked(item->GetBool(ItemKey::Enabled, true));
    CheckBoxZenosAlarm->SetChecked(item->GetBool(ItemKey::Zenos, false));
    // Shown through ItemFormZenoText, the same form whatever the locale; SaveFields parses the
    // text back.
    EditZenoNext->SetText(ItemFormZenoText(item->GetDouble(ItemKey::ZenoNext, 50.0)));
    LoadText(Edit_Comments, item->GetString(ItemKey::Comments, ""));
    LoadText(EditOnCompletionRun, item->GetString(ItemKey::RunOnEnd, ""));
    // Loading the bar type runs the page switch as well; EditItem runs it again.
    ComboBox_BarType->SetItemIndex(item->GetInt(ItemKey::ProgressType, kItemDate));
    AdvDateTimePicker_Start->SetDateTime(ZtStringToDateTime(item->GetString(ItemKey::DateStart, "")));
    AdvDateTimePicker_End->SetDateTime(ZtStringToDateTime(item->GetString(ItemKey::DateEnd, "")));
    ComboBox_DateCompleteMode->SetItemIndex(item->GetInt(ItemKey::DateOnComplete, 0));
    NumberEdit_ValMin->SetValue(item->GetInt(ItemKey::ManualMin, 0));
    NumberEdit_ValMax->SetValue(item->GetInt(ItemKey::ManualMax, 100));
    NumberEdit_ValCur->SetValue(item->GetInt(ItemKey::ManualCur, 0));
    ComboBox_OutsideRange->SetItemIndex(item->GetInt(ItemKey::OutsideRangeMode, 0));

    // The theme entry whose stored name matches, else "Default".
    const std::string theme = item->GetString(ItemKey::VisualThemeName, "Default");
    // Index 0 is the Default entry that BuildLayout and SetThemeLabels put first; matching is on
    // the stored bytes in the item data, not on the shown label.
    int themeIndex = 0;
    for (int i = 0; i < ComboBox_VisualTheme->count(); ++i) {
        if (ComboBox_VisualTheme->itemData(i).toByteArray() ==
            QByteArray(theme.data(), static_cast<qsizetype>(theme.size()))) {
            themeIndex = i;
            break;
        }
    }
    ComboBox_VisualTheme->SetItemIndex(themeIndex);

    LoadText(ComboBox_AlarmSoundFile, item->GetString(ItemKey::AlarmSoundfile, ""));
    CheckBoxAlertAtEnd->SetChecked(item->GetBool(ItemKey::AlertAtEnd, false));
    ComboBox_GuageTextMode->SetItemIndex(item->GetInt(ItemKey::GuageTextMode, 2));
    const int frequency = item->GetInt(ItemKey::CommandlineFreq, 60);
    // A negative stored frequency shows as 0 in the unsigned edit; SaveFields clamps the other
    // way, at INT_MAX.
    NumberEdit_MaxCommandlineFreq->SetValue(frequency < 0 ? 0u : static_cast<uint>(frequency));
    LoadText(Edit_CommandlineRun, item->GetString(ItemKey::Commandline, ""));

    // The quick lists are cleared last; their handlers return at once for -1.
    ComboBoxQuickSet->SetItemIndex(-1);
    ComboBoxQuickSetEnd->SetItemIndex(-1);
}

void TItemForm::SaveFields()
{
    if (!Item)
        return;
    HNodeT* item = Item;
    item->SetString(ItemKey::Name, SavedText(Edit_Name));
    item->SetBool(ItemKey::Enabled, CheckBox_Enabled->Checked());
    item->SetBool(ItemKey::Zenos, CheckBoxZenosAlarm->Checked());
    item->SetDouble(ItemKey::ZenoNext, ZT_StringToDouble(Utf8(EditZenoNext->Text())));
    item->SetString(ItemKey::Comments, SavedText(Edit_Comments));
    item->SetString(ItemKey::RunOnEnd, SavedText(EditOnCompletionRun));
    // List positions are stored as they are; an unselected list stores -1.
    item->SetInt(ItemKey::ProgressType, ComboBox_BarType->ItemIndex());
    item->SetString(ItemKey::DateStart, ZtDateTimeToString(AdvDateTimePicker_Start->DateTime()));
    item->SetString(ItemKey::DateEnd, ZtDateTimeToString(AdvDateTimePicker_End->DateTime()));
    item->SetInt(ItemKey::DateOnComplete, ComboBox_DateCompleteMode->ItemIndex());
    item->SetInt(ItemKey::ManualMin, NumberEdit_ValMin->Value());
    item->SetInt(ItemKey::ManualMax, NumberEdit_ValMax->Value());
    item->SetInt(ItemKey::ManualCur, NumberEdit_ValCur->Value());
    item->SetInt(ItemKey::OutsideRangeMode, ComboBox_OutsideRange->ItemIndex());
    const int themeIndex = ComboBox_VisualTheme->ItemIndex();
    // With no theme selected, an empty name is saved.
    const QByteArray theme = themeIndex >= 0 ? ComboBox_VisualTheme->itemData(themeIndex).toByteArray() : QByteArray();
    item->SetString(ItemKey::VisualThemeName, std::string(theme.constData(), static_cast<std::size_t>(theme.size())));
    item->SetString(ItemKey::AlarmSoundfile, SavedText(ComboBox_AlarmSoundFile));
    item->SetBool(ItemKey::AlertAtEnd, CheckBoxAlertAtEnd->Checked());
    item->SetInt(ItemKey::GuageTextMode, ComboBox_GuageTextMode->ItemIndex());
    const uint frequency = NumberEdit_MaxCommandlineFreq->Value();
    // Unsigned values above INT_MAX are saved as INT_MAX, so 3000000000 becomes 2147483647.
    item->SetInt(ItemKey::CommandlineFreq,
                 frequency > static_cast<uint>(INT_MAX) ? INT_MAX : static_cast<int>(frequency));
    item->SetString(ItemKey::Commandline, SavedText(Edit_CommandlineRun));
    // The host's texts are refreshed only when a host was passed in, and only after every field is
    // written.
    if (Host) {
        Host->RefreshEndsText(item);
        Host->RefreshStartsText(item);
    }
}

// Rebuilds the theme list as Default followed by the labels, each entry holding its raw bytes as
// data, and reselects the previous theme by that data, or Default when it is gone.
void TItemForm::SetThemeLabels(const std::vector<std::string>& labels)
{
    themeLabels_ = labels;
    const QByteArray kept = ComboBox_VisualTheme->currentData().toByteArray();
    ComboBox_VisualTheme->clear();
    ComboBox_VisualTheme->addItem(QStringLiteral("Default"), QByteArray("Default"));
    for (const std::string& label : labels)
        ComboBox_VisualTheme->addItem(ZtToDisplayText(label),
                                      QByteArray(label.data(), static_cast<qsizetype>(label.size())));
    const int index = ComboBox_VisualTheme->findData(kept);
    ComboBox_VisualTheme->SetItemIndex(index >= 0 ? index : 0);
}
