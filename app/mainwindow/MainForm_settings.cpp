// Saving, loading and applying the settings file, and the File menu's copies of it.

#include "MainFormUnit.h"

#include "KRAutoRun.h"
#include "MessageSink.h"
#include "OptionsFormUnit.h"
#include "SettingsFile.h"
#include "TFlowPanel.h"
#include "TOptionControls.h"
#include "Ztutils_win_gui.h"

#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const QString kSettingsFilter = QStringLiteral("INI Settings Files (*.ini)|*.ini|All Files (*.*)|*.*");

}  // namespace

// The main window's entries as they stand, with the float rectangle taken afresh.
TMainFormSettings TMainForm::CurrentSettingsValues()
{
    RememberFloatRect();
    const QRect floatRect = docking_->GetFloatRect();
    FloatLeft = floatRect.left();
    FloatTop = floatRect.top();
    FloatWidth = floatRect.width();
    FloatHeight = floatRect.height();
    TMainFormSettings values;
    values.AppBarMonitorId = docking_->GetCurrentMonitorId();
    values.DockHeight = docking_->DockingHeight();
    values.DockWidth = docking_->DockingWidth();
    values.Dock_NonfullHorzLeft = docking_->NonfullHorzLeft();
    values.Dock_NonfullHorzWidth = docking_->NonfullHorzWidth();
    values.Dock_NonfullVertHeight = docking_->NonfullVertHeight();
    values.Dock_NonfullVertTop = docking_->NonfullVertTop();
    values.FloatHeight = FloatHeight;
    values.FloatLeft = FloatLeft;
    values.FloatTop = FloatTop;
    values.FloatWidth = FloatWidth;
    values.LastPlace = docking_->LastDockingPlace();
    values.Place = docking_->GetPlacement();
    return values;
}

bool TMainForm::SaveSettings()
{
    return SaveSettingsAndItems(false);
}

void TMainForm::SaveSettingsAtExit()
{
    SaveSettingsAndItems(true);
}

bool TMainForm::SaveSettingsAndItems(bool atExit)
{
    if (!OptionsForm)
        return false;
    const TMainFormSettings values = CurrentSettingsValues();
    OptionsForm->CheckBoxWasMinimized->setChecked(IsHiddenToTray());

    settingsFile_->SetFileName(settingsFileName_);
    QString settingsMessage;
    const bool settingsSaved = settingsFile_->Save(values, OptionsForm, &settingsMessage);

    // The items are saved whatever became of the settings: a settings file that cannot be
    // written (a link into a folder that is gone, a folder made read-only) must not cost
    // the user's item changes. Except when the settings file could not be read when it
    // was loaded: the items named after it were not loaded then, and the tree, which holds
    // none of them, would replace them with nothing.
    const std::string itemFile = TOptionsForm::ItemFileNameForSettings(settingsFileName_);
    bool itemsSaved = false;
    std::string itemFailure;
    if (!settingsFile_->WriteBlocked() || OptionsForm->ItemFileName == itemFile)
        itemsSaved = OptionsForm->SaveItemsForSettings(settingsFileName_, &itemFailure);

    // While the program runs a failed item save alone stays quiet: the next save, or the
    // prompt before other items are loaded, tries again. At exit nothing does, and next to
    // a failed settings save it is said as well, so that the user hears of both.
    std::vector<std::string> said;
    if (!settingsSaved)
        said.push_back(settingsMessage.toStdString());
    if (!itemFailure.empty() && (atExit || !settingsSaved))
        said.push_back("ERROR: items could not be saved (" + itemFile + "): " + itemFailure);
    std::string text;
    for (const std::string& line : said) {
        if (atExit)
            OperationsLog.WriteLine(line, true, true);
        text += (text.empty() ? "" : "\n") + line;
    }
    if (!text.empty())
        ShowMessage(QString::fromStdString(text));
    return settingsSaved && itemsSaved;
}

bool TMainForm::LoadSettings()
{
    if (!OptionsForm)
        return false;
    TMainFormSettings values = CurrentSettingsValues();
    // A damaged size in the file keeps the size the window has now.
    const QRect before(values.FloatLeft, values.FloatTop, values.FloatWidth, values.FloatHeight);
    SavedPlacement = values.Place;
    LoadingSettings = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{LoadingSettings};

    OptionsForm->PrepareForSettingsLoad();

    settingsFile_->SetFileName(settingsFileName_);
    QString message;
    const bool loaded = settingsFile_->Load(values, OptionsForm, &message);
    if (!loaded) {
        ShowMessage(message);
    } else {
        docking_->SetCurrentMonitorId(values.AppBarMonitorId);
        docking_->SetDockingHeight(values.DockHeight);
        docking_->SetDockingWidth(values.DockWidth);
        docking_->SetNonfullHorzLeft(values.Dock_NonfullHorzLeft);
        docking_->SetNonfullHorzWidth(values.Dock_NonfullHorzWidth);
        docking_->SetNonfullVertHeight(values.Dock_NonfullVertHeight);
        docking_->SetNonfullVertTop(values.Dock_NonfullVertTop);
        docking_->SetLastDockingPlace(values.LastPlace);
        // A placement outside the known ones floats.
        SavedPlacement = values.Place >= bpLeft && values.Place <= bpFloat ? values.Place : int(bpFloat);
        const QRect rect = SettingsFloatRect(values, before);
        FloatLeft = rect.left();
        FloatTop = rect.top();
        FloatWidth = rect.width();
        FloatHeight = rect.height();
        OptionsForm->LoadItemsForSettings(settingsFileName_);
        if (docking_->GetPlacement() == bpFloat)
            Ztb_SetFormGeometry(this, rect);
        docking_->SetFloatRect(rect);
        docking_->ForceTransparency(254);
    }
    OptionsForm->FinishSettingsLoad();
    ApplyOptions(SavedPlacement);
    docking_->SetPlacement(SavedPlacement);
    LoadingSettings = false;
    Ztb_KeepFormOnDesktop(this);
    return loaded;
}

void TMainForm::ApplyOptions(int placement)
{
    if (!OptionsForm)
        return;
    TOptionsForm& options = *OptionsForm;
    options.ReloadThemes();
    options.CopyActiveLayout();
    KRAutoRun autoRun;
    autoRun.SetRunAtLogon(options.CheckBoxStartWindows->isChecked());
    options.CheckBoxFirstUse->setChecked(true);
    options.EditLastVersion->setText(QString::fromLatin1(kVersion));
    const bool menuChanged = UpdateMenuForPlacement(placement);
    docking_->SetCenterNotStretch(!options.CheckBox_FullSizeDock->isChecked());

    bool changed = false;
    switch (options.ComboBox_DockMode->currentIndex()) {
    case 0:
        if (!docking_->AutoHide()) {
            docking_->UnDockAppbarForMinimization();
            changed = true;
        }
        docking_->SetAutoHide(true);
        docking_->SetSlidingEnabled(true);
        break;
    case 1:
        if (docking_->AutoHide()) {
            docking_->UnDockAppbarForMinimization();
            changed = true;
        }
        docking_->SetAutoHide(false);
        docking_->SetSlidingEnabled(false);
        if (placement != bpFloat && changed)
            docking_->DoShowHiddenAppBar(true, true);
        break;
    default:
        break;
    }
    if (changed) {
        docking_->ReDockAppbarAfterRestoreFromMinimization();
        docking_->ReAssertTransparency();
    }

    TimerUpdateBars->setInterval(ZtClampUpdateInterval(options.NumberEdit_UpdateTimer->Value()));
    PanelProgressBars->Padding()->SetAll(TOptionsForm::NumberValue(options.NumberEdit_FlowPanelMargin_Left),
                                         TOptionsForm::NumberValue(options.NumberEdit_FlowPanelMargin_Top),
                                         TOptionsForm::NumberValue(options.NumberEdit_FlowPanelMargin_Right),
                                         TOptionsForm::NumberValue(options.NumberEdit_FlowPanelMargin_Bottom));
    const std::uint32_t cutoff = std::max<std::uint32_t>(1, options.acNumberEditZenoCutoff->Value());
    ZenoCutoffDays_ = double(cutoff) / 86400.0;
    if (!menuChanged)
        RebuildBars();
    UpdateKeepOnTop(true);
}

void TMainForm::SaveSettingsCopy()
{
    TFileDialogSpec request;
    request.title = QStringLiteral("Save a copy of your currents settings to..");
    request.filter = kSettingsFilter;
    request.defaultExt = QStringLiteral("ini");
    request.initialFolder = SettingsFolder_;
    const auto chosen = ZtMessageSink().SaveFileName(this, request);
    if (!chosen)
        return;
    SetSettingsFileName(*chosen);
    SaveSettings();
    UseDefaultSettingsFile();
}

void TMainForm::LoadSettingsFrom()
{
    TFileDialogSpec request;
    request.title = QStringLiteral("Load settings file from..");
    request.filter = kSettingsFilter;
    request.defaultExt = QStringLiteral("ini");
    request.initialFolder = SettingsFolder_;
    const auto chosen = ZtMessageSink().OpenFileName(this, request);
    if (!chosen)
        return;
    SetSettingsFileName(*chosen);
    LoadSettings();
    UseDefaultSettingsFile();
    if (OptionsForm)
        OptionsForm->RelayoutBars();
}
