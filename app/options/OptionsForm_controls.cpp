// The options dialog's construction and its option controls: names, lists and the
// values they start with. Other code reads the controls directly.

#include "OptionsFormUnit.h"

#include "HNodeDevXCDataSource.h"
#include "ItemFields.h"
#include "KSbar_layout.h"
#include "TOptionControls.h"
#include "TacAppBarPlacement.h"
#include "Ztutils_commandparse.h"
#include "Ztutils_win_mini.h"

namespace {

// Builds the options dialog and its option controls: the constructor sets the font, finds the
// themes folder, creates every option control in a hidden holder, builds the pages around them and
// then attaches the item list. Each control gets an object name, a caption or entry list, and a
// starting value from the three small factory functions below. Readers go through the controls
// themselves: CopyActiveLayout and GaugeTextOptions pick the floating or docked copy of each
// setting, and NumberValue turns number edits into ints. Some calls are passed through to
// MainLink, and the date-text helpers keep an item's formatted start and end texts matching its
// dates, telling the item list when a text changes.
const QStringList kSizingModes = {
    "Full width bar panels (one per row)", "Flow fixed width bar guages:", "Flow fixed width bar panels:",
    "Specific # of bars panel per row:",   "All bars on one single row",
};
// Readers take the index of the chosen entry, not its text (CopyActiveLayout, GaugeTextOptions,
// SizingFieldsFor), so the position of each entry in these lists is what counts.
const QStringList kCaptionPositions = {"Left", "Right", "Above", "Below"};
// GaugeTextOptions hands the index on as minUnit: 0 for seconds up to 5 for years.
const QStringList kMinimumLevels = {"Seconds", "Minutes", "Hours", "Days", "Weeks", "Years"};
// The index becomes wordSet in GaugeTextOptions: 0 for the long words, 1 for the short ones.
const QStringList kTimeWords = {"year, week, day, hour, minute, second", "yr, wk, day, hr, min, sec"};
const QStringList kDockModes = {"Slide dock out of the way / don't reserve screen space",
                                "Reserve screen space and keep visible always"};

// The check box gets owner as its Qt parent, so it is deleted with it; an empty caption gives an
// unlabeled box, as the internal flags use.
TCheckBox* MakeCheckBox(QWidget* owner, const char* name, const char* caption, bool checked)
{
    auto* box = new TCheckBox(owner);
    box->SetCaption(QString::fromUtf8(caption));
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// Entries are added before the index is set, so the index refers to the list just added; -1 leaves
// nothing chosen, the only index that fits an empty list.
TComboBox* MakeComboBox(QWidget* owner, const char* name, const QStringList& entries, int index)
{
    auto* box = new TComboBox(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(entries);
    box->setCurrentIndex(index);
    return box;
}

// The value is unsigned, so no starting value given here can be negative.
TacNumberEdit* MakeNumberEdit(QWidget* owner, const char* name, unsigned int value)
{
    auto* edit = new TacNumberEdit(owner);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetValue(value);
    return edit;
}

}  // namespace

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Options"));
    // The same smallest size is handed to FitToScreen each time the dialog is shown.
    setMinimumSize(kSmallestSize);
    // The font before any control: set later, it is a change every control must take in
    // (a combo box, for one, builds its list for it).
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setPixelSize(11);
    dialogFont.setStyleHint(QFont::SansSerif);
    setFont(dialogFont);
    ThemesFolder = ZT_GetAppDirectory("Themes");
    // Controls must exist before CreatePages, which places them on pages and ends by reading the
    // sizing combo boxes.
    CreateOptionControls();
    CreatePages();
    // Last: the list is attached to the tree before the first settings load.
    AttachItemList();
}

TOptionsForm::~TOptionsForm()
{
    // Undoes the constructor's last step before the bars are cleared.
    DetachItemList();
    BarManager.Clear();
}

// Every control is made here with its starting value; the page builders later add them to layouts,
// which moves them out of the hidden holder onto the shown pages.
void TOptionsForm::CreateOptionControls()
{
    // The pages arrange these; until then they sit in a hidden holder.
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("OptionControls"));
    holder->hide();
    QWidget* o = holder;

    CheckBoxStartMinimized = MakeCheckBox(o, "CheckBoxStartMinimized", "Start minimized", false);
    CheckBoxStartWindows = MakeCheckBox(o, "CheckBoxStartWindows", "Start with windows", false);
    // Unlabeled boxes hold internal flags; they end up on the internal page, not in the page tree.
    CheckBoxFirstMinimize = MakeCheckBox(o, "CheckBoxFirstMinimize", "", false);
    CheckBoxFirstUse = MakeCheckBox(o, "CheckBoxFirstUse", "", false);
    EditLastVersion = new TacEdit(o);
    EditLastVersion->setObjectName(QStringLiteral("EditLastVersion"));
    CheckBoxCloseToTray = MakeCheckBox(o, "CheckBoxCloseToTray", "Close to tray", false);
    CheckBox_AutoSizeWindowForm = MakeCheckBox(o, "CheckBox_AutoSizeWindowForm", "Try to auto size window/form", true);
    CheckBox_EqualizeBarLabelWidths = MakeCheckBox(o, "CheckBox_EqualizeBarLabelWidths", "Equalize widths", true);
    // Index 0 is full width, for which SizingFieldsFor hides both the bar width and the bars per
    // row rows.
    ComboBox_BarSizingMode = MakeComboBox(o, "ComboBox_BarSizingMode", kSizingModes, 0);
    NumberEdit_BarWidth = MakeNumberEdit(o, "NumberEdit_BarWidth", 100);
    NumberEdit_BarColumnCount = MakeNumberEdit(o, "NumberEdit_BarColumnCount", 2);
    CheckBox_FullSizeDock =
        MakeCheckBox(o, "CheckBox_FullSizeDock", "Full-sized dock (stretches entire side of screen)", true);
    // Index 1, reserving screen space, is the starting dock mode.
    ComboBox_DockMode = MakeComboBox(o, "ComboBox_DockMode", kDockModes, 1);
    NumberEdit_SmartElapsedTimeLabelSegments = MakeNumberEdit(o, "NumberEdit_SmartElapsedTimeLabelSegments", 2);
    CheckBox_CountSkippedDateLevels =
        MakeCheckBox(o, "CheckBox_CountSkippedDateLevels", "Count skipped levels (default):", true);
    ComboBox_MinimumLevel = MakeComboBox(o, "ComboBox_MinimumLevel", kMinimumLevels, 0);
    CheckBox_ShowRemainingText = MakeCheckBox(o, "CheckBox_ShowRemainingText", "Show \"remaining\" text:", true);
    // Milliseconds between bar updates; the General page label calls 250 the default.
    NumberEdit_UpdateTimer = MakeNumberEdit(o, "NumberEdit_UpdateTimer", 250);
    NumberEdit_UpdateTimer->setToolTip(QStringLiteral("The lower the number, the more drag this will be on your cpu."));
    ComboBox_TimeWords = MakeComboBox(o, "ComboBox_TimeWords", kTimeWords, 0);
    // An editable list until the first settings load, so any stored theme name fits.
    ComboBox_VisualTheme = MakeComboBox(o, "ComboBox_VisualTheme", {}, -1);
    ComboBox_VisualTheme->setEditable(true);
    ComboBox_VisualTheme->setEditText(QStringLiteral("Smooth"));
    ComboBoxCaptionPosition = MakeComboBox(o, "ComboBoxCaptionPosition", kCaptionPositions, 0);
    NumberEdit_FlowPanelMargin_Bottom = MakeNumberEdit(o, "NumberEdit_FlowPanelMargin_Bottom", 2);
    NumberEdit_FlowPanelMargin_Left = MakeNumberEdit(o, "NumberEdit_FlowPanelMargin_Left", 0);
    NumberEdit_FlowPanelMargin_Right = MakeNumberEdit(o, "NumberEdit_FlowPanelMargin_Right", 10);
    NumberEdit_FlowPanelMargin_Top = MakeNumberEdit(o, "NumberEdit_FlowPanelMargin_Top", 2);
    CheckBoxKeepOnTop = MakeCheckBox(o, "CheckBoxKeepOnTop", "Keep on top of all other windows", true);
    CheckBoxCheckUpdatesStart = MakeCheckBox(o, "CheckBoxCheckUpdatesStart", "Check for updates at startup", true);
    acNumberBarInterSpacingHorz = MakeNumberEdit(o, "acNumberBarInterSpacingHorz", 4);
    acNumberBarInterSpacingVert = MakeNumberEdit(o, "acNumberBarInterSpacingVert", 4);
    CheckBoxOnTopEvenDocked = MakeCheckBox(o, "CheckBoxOnTopEvenDocked", "Even when docked", false);
    CheckBox_EqualizeBarLabelWidthsDocked =
        MakeCheckBox(o, "CheckBox_EqualizeBarLabelWidthsDocked", "Equalize widths", false);
    // Docked bars start with "All bars on one single row" (index 4) and captions Above (index 2),
    // unlike the floating group's 0 and 0.
    ComboBox_BarSizingModeDocked = MakeComboBox(o, "ComboBox_BarSizingModeDocked", kSizingModes, 4);
    ComboBoxCaptionPositionDocked = MakeComboBox(o, "ComboBoxCaptionPositionDocked", kCaptionPositions, 2);
    NumberEdit_BarColumnCountDocked = MakeNumberEdit(o, "NumberEdit_BarColumnCountDocked", 2);
    NumberEdit_BarWidthDocked = MakeNumberEdit(o, "NumberEdit_BarWidthDocked", 100);
    CheckBoxWasMinimized = MakeCheckBox(o, "CheckBoxWasMinimized", "", false);
    CheckBoxPlayZenoAlertSound =
        MakeCheckBox(o, "CheckBoxPlayZenoAlertSound", "If sound file is configured, play on every Zeno alert", false);
    acNumberEditZenoCutoff = MakeNumberEdit(o, "acNumberEditZenoCutoff", 10);
    acNumberEditZenoCutoff->setToolTip(QStringLiteral("The lower the number, the more drag this will be on your cpu."));
    CheckBoxAutosizeWhenDocked = MakeCheckBox(o, "CheckBoxAutosizeWhenDocked", "Even when docked", true);
    CheckBoxAutoHideAlerts =
        MakeCheckBox(o, "CheckBoxAutoHideAlerts", "Automatically hide alert box after some delay: ", false);
    NumberAutoHideAlertTime = MakeNumberEdit(o, "NumberAutoHideAlertTime", 8);
    CheckBox_DateOnGauge = MakeCheckBox(o, "CheckBox_DateOnGauge", "Show end date on gauge", false);
    CheckBox_DateOnGauge_Docked = MakeCheckBox(o, "CheckBox_DateOnGauge_Docked", "Show end date on gauge", false);
    CheckBox_ShowRemainingText_Docked =
        MakeCheckBox(o, "CheckBox_ShowRemainingText_Docked", "Show \"remaining\" text:", false);
    // Docked gauges start at Minutes (index 1) with one detail level, where floating ones start at
    // Seconds with two.
    ComboBox_MinimumLevel_Docked = MakeComboBox(o, "ComboBox_MinimumLevel_Docked", kMinimumLevels, 1);
    NumberEdit_SmartElapsedTimeLabelSegments_Docked =
        MakeNumberEdit(o, "NumberEdit_SmartElapsedTimeLabelSegments_Docked", 1);
    CheckBoxForceGaugeFontSize =
        MakeCheckBox(o, "CheckBoxForceGaugeFontSize", "Override custom gauge font size: ", false);
    NumberEditForceGaugeFontSize = MakeNumberEdit(o, "NumberEditForceGaugeFontSize", 12);
    // Docked gauges start with the short time words (index 1).
    ComboBox_TimeWords_Docked = MakeComboBox(o, "ComboBox_TimeWords_Docked", kTimeWords, 1);
}

int TOptionsForm::NumberValue(const TacNumberEdit* edit)
{
    // A null edit reads as 0; otherwise the edit's value passes through KSbarClampToInt before it
    // is returned as an int.
    return edit ? KSbarClampToInt(edit->Value()) : 0;
}

void TOptionsForm::CopyActiveLayout()
{
    // Only the bpFloat placement reads the floating controls; every other placement reads the
    // docked set. For example, when docked with the docked sizing combo on index 4,
    // LayoutSizingMode becomes 4 whatever the floating combo shows.
    const bool floating = MainLink->Placement() == bpFloat;
    LayoutCaptionPosition = (floating ? ComboBoxCaptionPosition : ComboBoxCaptionPositionDocked)->currentIndex();
    LayoutEqualizeWidths =
        (floating ? CheckBox_EqualizeBarLabelWidths : CheckBox_EqualizeBarLabelWidthsDocked)->isChecked();
    LayoutSizingMode = (floating ? ComboBox_BarSizingMode : ComboBox_BarSizingModeDocked)->currentIndex();
    LayoutBarWidth = NumberValue(floating ? NumberEdit_BarWidth : NumberEdit_BarWidthDocked);
    LayoutBarsPerRow = NumberValue(floating ? NumberEdit_BarColumnCount : NumberEdit_BarColumnCountDocked);
}

bool TOptionsForm::CaptionsBesideGauges() const
{
    // Reads the stored LayoutCaptionPosition, so the answer follows the last CopyActiveLayout
    // call, not the combo box as it is now.
    return KSbarCaptionBeside(LayoutCaptionPosition);
}

KSbarTextOptions TOptionsForm::GaugeTextOptions(bool docked) const
{
    KSbarTextOptions options;
    // Each field comes from the docked or floating copy of its control, except countSkippedLevels,
    // which is read from the one check box both share.
    options.maxParts = NumberValue(docked ? NumberEdit_SmartElapsedTimeLabelSegments_Docked
                                          : NumberEdit_SmartElapsedTimeLabelSegments);
    options.minUnit = (docked ? ComboBox_MinimumLevel_Docked : ComboBox_MinimumLevel)->currentIndex();
    options.countSkippedLevels = CheckBox_CountSkippedDateLevels->isChecked();
    options.wordSet = (docked ? ComboBox_TimeWords_Docked : ComboBox_TimeWords)->currentIndex();
    options.showRemainingText = (docked ? CheckBox_ShowRemainingText_Docked : CheckBox_ShowRemainingText)->isChecked();
    options.dateOnGauge = (docked ? CheckBox_DateOnGauge_Docked : CheckBox_DateOnGauge)->isChecked();
    return options;
}

bool TOptionsForm::PlayZenoAlertSound() const
{
    return CheckBoxPlayZenoAlertSound->isChecked();
}

// ---- what the main window answers ----

double TOptionsForm::ZenoCutoffDays() const
{
    // Answered by MainLink; no control here is read for it.
    return MainLink->ZenoCutoffDays();
}

void TOptionsForm::ShowAlert(const QString& html, HNodeT* item)
{
    MainLink->ShowAlert(html, item);
}

void TOptionsForm::PlaySound(const std::string& soundName)
{
    MainLink->PlaySound(soundName);
}

void TOptionsForm::LaunchItemCommand(HNodeT* item)
{
    // A null item, or one whose RunOnEnd string is empty, launches nothing.
    if (!item)
        return;
    // Handed to the desktop or started detached; nothing waits for it.
    const std::string command = item->GetString(ItemKey::RunOnEnd, "");
    if (!command.empty())
        ZtLaunchFileOrUrl(QString::fromUtf8(command));
}

// ---- item date texts ----

namespace {

// True when the text changed.
bool RefreshDateText(HNodeT* item, const char* dateKey, const char* textKey)
{
    // Reports whether the text value was added, changed or removed. For a date item the text is
    // rewritten from the date key: with no text stored before, the result is true even if the new
    // text is empty; with the same text as before, false. For any other kind the text is erased
    // and the result is true only if it existed.
    if (!item)
        return false;
    // Both are read before any write, since the write below replaces the text being compared
    // against.
    const bool had = item->Values().HasKey(textKey);
    const std::string before = item->GetString(textKey, "");
    // An item without a kind counts as a date item here.
    if (item->GetInt(ItemKey::ProgressType, kItemDate) == kItemDate) {
        // The stored date string is parsed and formatted again, so the text always follows the
        // date key, not any earlier text.
        item->SetString(textKey, ZtFormatDateMmmDdYyyy(ZtStringToDateTime(item->GetString(dateKey, ""))));
        return !had || item->GetString(textKey, "") != before;
    }
    item->Values().Erase(textKey);
    return had;
}

}  // namespace

// The list shows these texts: a change reaches it as a data change.
void TOptionsForm::RefreshEndsText(HNodeT* item)
{
    // The list is told only when the text really changed; with no list attached, only the item is
    // updated.
    if (RefreshDateText(item, ItemKey::DateEnd, ItemKey::Ends) && ItemList)
        ItemList->NodeValuesChanged(item);
}

void TOptionsForm::RefreshStartsText(HNodeT* item)
{
    if (RefreshDateText(item, ItemKey::DateStart, ItemKey::Starts) && ItemList)
        ItemList->NodeValuesChanged(item);
}
