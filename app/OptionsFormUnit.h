#pragma once
// The options dialog: the store of every option (each option is a control of the
// dialog, read directly where it is needed), and the owner of the item tree, the bar
// manager and the theme catalogue. It builds, updates, lays out and copies the bars.

#include "Hnodes.h"
#include "KSbarHost.h"
#include "KSbarManager.h"
#include "OptionsFormMainLink.h"
#include "TFlowPanel.h"
#include "Ttoolfilemanager.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class KSbar;
class TacEdit;
class TacNumberEdit;
class TCheckBox;
class TComboBox;

class TOptionsForm : public QDialog, public KSbarHost {
    Q_OBJECT

public:
    explicit TOptionsForm(QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // ---- owned data ----
    KSbarManager BarManager;
    ZtConfigEntryVManager ThemeCatalogue;
    HNodeTreeT ItemTree;
    std::string ItemFileName;
    bool BuildingBars = false;
    bool ItemsModified = false;

    // The layout group of the current placement, copied by CopyActiveLayout.
    int LayoutCaptionPosition = 0;
    bool LayoutEqualizeWidths = true;
    int LayoutSizingMode = 0;
    int LayoutBarWidth = 100;
    int LayoutBarsPerRow = 2;

    // ---- links to the rest of the program ----
    // The main window; the null link until it exists. Never null.
    TOptionsFormMainLink* MainLink = &TOptionsFormNullMainLink::Instance();
    // The themes folder, ending with "/": beside the executable unless set.
    std::string ThemesFolder;
    // Mouse-down on a bar's panel or caption (the main window drags itself).
    TMouseDownHandler PanelMouseDown;
    // Shows one message and waits for the user; tests replace it.
    std::function<void(const QString&)> MessageBoxHook;

    // ---- layout ----
    void CopyActiveLayout();
    bool CaptionsBesideGauges() const;
    void LayoutBars();
    void RelayoutBars();

    // ---- bars ----
    void BuildBars(TFlowPanel* parent, bool docked);
    KSbar* CreateBarForItem(HNodeT* item, TFlowPanel* parent, bool docked);
    void UpdateBars();
    void CopyBarsToClipboard();
    void ProgressBar_MouseDown(TControl* sender, Qt::MouseButton button, Qt::MouseButtons buttons, int x, int y);
    void ProgressBar_MouseMove(TControl* sender, Qt::MouseButtons buttons, int x, int y);
    void SetManualBarFromMouse(TControl* gauge, Qt::MouseButtons buttons, int x);

    // ---- themes ----
    void ReloadThemes();
    ConfigEntryV* FindTheme(const std::string& label);
    void EnsureThemeLoaded(ConfigEntryV* entry);

    // ---- item texts ----
    void RefreshEndsText(HNodeT* item) override;
    void RefreshStartsText(HNodeT* item) override;

    // ---- KSbarHost ----
    KSbarTextOptions GaugeTextOptions(bool docked) const override;
    double ZenoCutoffDays() const override;
    bool PlayZenoAlertSound() const override;
    void ShowAlert(const QString& html, HNodeT* item) override;
    void PlaySound(const std::string& soundName) override;
    void LaunchItemCommand(HNodeT* item) override;
    void ItemChangedBySpanEnd() override;

    // A number edit's value as an int, held at the largest int.
    static int NumberValue(const TacNumberEdit* edit);

    // ---- option controls (named as in the settings file) ----
    TCheckBox* CheckBoxStartMinimized;
    TCheckBox* CheckBoxStartWindows;
    TCheckBox* CheckBoxFirstMinimize;
    TCheckBox* CheckBoxFirstUse;
    TacEdit* EditLastVersion;
    TCheckBox* CheckBoxCloseToTray;
    TCheckBox* CheckBox_AutoSizeWindowForm;
    TCheckBox* CheckBox_EqualizeBarLabelWidths;
    TComboBox* ComboBox_BarSizingMode;
    TacNumberEdit* NumberEdit_BarWidth;
    TacNumberEdit* NumberEdit_BarColumnCount;
    TCheckBox* CheckBox_FullSizeDock;
    TComboBox* ComboBox_DockMode;
    TacNumberEdit* NumberEdit_SmartElapsedTimeLabelSegments;
    TCheckBox* CheckBox_CountSkippedDateLevels;
    TComboBox* ComboBox_MinimumLevel;
    TCheckBox* CheckBox_ShowRemainingText;
    TacNumberEdit* NumberEdit_UpdateTimer;
    TComboBox* ComboBox_TimeWords;
    TComboBox* ComboBox_VisualTheme;
    TComboBox* ComboBoxCaptionPosition;
    TacNumberEdit* NumberEdit_FlowPanelMargin_Bottom;
    TacNumberEdit* NumberEdit_FlowPanelMargin_Left;
    TacNumberEdit* NumberEdit_FlowPanelMargin_Right;
    TacNumberEdit* NumberEdit_FlowPanelMargin_Top;
    TCheckBox* CheckBoxKeepOnTop;
    TCheckBox* CheckBoxCheckUpdatesStart;
    TacNumberEdit* acNumberBarInterSpacingHorz;
    TacNumberEdit* acNumberBarInterSpacingVert;
    TCheckBox* CheckBoxOnTopEvenDocked;
    TCheckBox* CheckBox_EqualizeBarLabelWidthsDocked;
    TComboBox* ComboBox_BarSizingModeDocked;
    TComboBox* ComboBoxCaptionPositionDocked;
    TacNumberEdit* NumberEdit_BarColumnCountDocked;
    TacNumberEdit* NumberEdit_BarWidthDocked;
    TCheckBox* CheckBoxWasMinimized;
    TCheckBox* CheckBoxPlayZenoAlertSound;
    TacNumberEdit* acNumberEditZenoCutoff;
    TCheckBox* CheckBoxAutosizeWhenDocked;
    TCheckBox* CheckBoxAutoHideAlerts;
    TacNumberEdit* NumberAutoHideAlertTime;
    TCheckBox* CheckBox_DateOnGauge;
    TCheckBox* CheckBox_DateOnGauge_Docked;
    TCheckBox* CheckBox_ShowRemainingText_Docked;
    TComboBox* ComboBox_MinimumLevel_Docked;
    TacNumberEdit* NumberEdit_SmartElapsedTimeLabelSegments_Docked;
    TCheckBox* CheckBoxForceGaugeFontSize;
    TacNumberEdit* NumberEditForceGaugeFontSize;
    TComboBox* ComboBox_TimeWords_Docked;

private:
    void CreateOptionControls();
    // Shows a message now, or once the running build is over.
    void ShowBuildMessage(const QString& text);
    void ShowMessage(const QString& text);

    QStringList pendingMessages_;
    QPointer<TFlowPanel> barArea_;  // where the last build put the bars
};
