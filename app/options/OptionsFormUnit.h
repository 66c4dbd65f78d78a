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
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class HNodeDevXCDataSource_KSTR;
class KSbar;
class THmOptionsTree_Connector;
class TItemForm;
class QAction;
class QCloseEvent;
class QFormLayout;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTextEdit;
class QTreeView;
class QTreeWidget;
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
    // The item dialog, made by the start-up after this dialog and not owned; when none
    // is set, the first edit makes one owned by this dialog. The list opens it through
    // ZtItemFormEdit, so tests replace it with ZtSetItemFormEditHook.
    TItemForm* ItemForm = nullptr;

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
    // The catalogue's labels in its order.
    std::vector<std::string> ThemeLabels() const;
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

    // ---- settings load bracket and sizing fields ----
    // The default-theme combo takes any text while the settings are read ...
    void PrepareForSettingsLoad();
    // ... and is a pick list again afterwards, keeping the text when it is listed.
    void FinishSettingsLoad();
    void UpdateSizingFields();
    static void SizingFieldsFor(int mode, bool& barsPerRowVisible, bool& barWidthVisible);

    // ---- buttons and the File menu ----
    void AcceptChanges();
    void ApplyChanges();
    void CancelChanges();
    bool SaveSettingsCopy();
    bool LoadSettingsFrom();

    // ---- item list ----
    bool AttachItemList();
    void DetachItemList();
    void RefreshItemList();
    bool AddItemAfterFocused(const std::string& kind);
    bool AddItem(HNodeT* after, const std::string& kind);
    bool EditFocusedItem();
    bool EditItem(HNodeT* item, bool isNew);
    bool DuplicateFocusedItem();
    bool DuplicateItem(HNodeT* item);
    bool DeleteFocusedItem();
    bool DeleteItem(HNodeT* item);
    bool MoveFocusedItem(int delta);
    bool MoveItem(HNodeT* item, int delta);
    void LaunchFocusedItemCommand();
    HNodeT* GetFocusedItem();
    HNodeT* GetFocusedItemOrComplain();
    bool CheckItemSelected(HNodeT* item);
    void FocusItem(HNodeT* item);
    // Every change of the items by the user or the bars goes through here.
    void MarkItemsModified();

    // ---- item file ----
    bool LoadItemFile(const std::string& fileName);
    // False when nothing was saved; *failure then says why when the items could not be
    // written (and stays as it was when there was nothing to write: an empty tree left by a
    // file that failed to load, or no name chosen).
    bool SaveItemFile(const std::string& fileName, std::string* failure = nullptr);
    bool SaveItemFileAs();
    // With ask, Yes/No/Cancel first; false when cancelled or the save failed.
    bool SaveItemFileIfModified(bool ask);
    std::string GetItemFileName() const { return ItemFileName; }
    void SetItemFileName(const std::string& fileName);
    static bool IsUsableItemFileName(const std::string& fileName);
    std::string GetSettingsFolder() const;
    // The item file that goes with a settings file: its name with ".itemxml" for the extension.
    static std::string ItemFileNameForSettings(const std::string& settingsFile);
    bool SaveItemsForSettings(const std::string& settingsFile, std::string* failure = nullptr);
    bool LoadItemsForSettings(const std::string& settingsFile);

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

    // ---- the dialog's other parts ----
    // The operations log's mirror (TZTtlog_Memo::RichEditMirror).
    QTextEdit* RichEditLog = nullptr;
    QTreeView* cxVirtualTreeList = nullptr;         // the item list
    HNodeDevXCDataSource_KSTR* ItemList = nullptr;  // its model; exists from construction on
    THmOptionsTree_Connector* HmOptionsTree_Connector = nullptr;
    QMenu* PopupMenuItems = nullptr;  // its context menu
    QAction* MenuItemLaunchCommand = nullptr;
    QMenu* PopupMenuLog = nullptr;
    QAction* MenuLoadSettings = nullptr;
    QAction* MenuItemSaveSettings = nullptr;
    QTreeWidget* OptionTreeTreeView = nullptr;
    QStackedWidget* OptionTreePageControl = nullptr;
    QWidget* TabSheetGeneral = nullptr;
    QWidget* TabSheetItems = nullptr;
    QWidget* TabSheetAppearanceGeneral = nullptr;
    QWidget* TabSheetInternal = nullptr;
    QWidget* TabSheetAppearance1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheetInternalOptions = nullptr;
    QPushButton* ButtonAccept = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonApply = nullptr;
    QPushButton* ButtonHelp = nullptr;

    // The page shown in front, and bringing one to the front (the page tree follows).
    QWidget* CurrentPage() const;
    void ShowPage(QWidget* page);
    // The item list's menu is opening: the launch entry shows the focused item's command.
    void PopupMenuItemsPopup();

    // Shown, the dialog fits the work area of its screen (FitToScreen).
    void setVisible(bool visible) override;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The smallest size the dialog is designed for, where the screen has room for it.
    static constexpr QSize kSmallestSize{640, 560};
    // Before each showing: the smallest size held to the screen's work area less the window
    // manager's frame, the size held between that and the area (the first time the size the
    // contents ask for, the same in device-independent pixels at every scale), and the whole
    // window, frame included, moved inside the area (centred there the first time).
    void FitToScreen();
    QMargins shownFrame_;  // the frame the window manager gave the dialog when last shown

    void CreateOptionControls();
    void CreatePages();
    void CreateGeneralPage();
    void CreateItemsPage();
    void CreateAppearancesPage();
    void CreateBarsPage();
    void CreateLogPage();
    QFormLayout* floatingForm_ = nullptr;
    QFormLayout* dockedForm_ = nullptr;

    // A load failed and left the tree empty: saving it would replace a file that may only
    // be unreadable here. Saves fail until the user changes the items; the first save
    // after that keeps the old file as "<name>.unreadable".
    bool emptyAfterFailedLoad_ = false;
    bool changedAfterFailedLoad_ = false;
    bool saveAsOpen_ = false;  // one save-as dialog at a time
    bool inSpanEndSave_ = false;
    bool spanEndSavePending_ = false;  // a rollover during a build saves after it

    // Bars keep their item's id: a bar whose item was deleted, or whose tree was
    // reloaded, is dropped before anything can touch the freed node.
    std::unordered_map<const KSbar*, std::uint64_t> barItemIds_;
    void DropBarsOfDeletedItems();
    bool LinkNewNode(HNodeT* node, HNodeT* after);
    void RemoveNode(HNodeT* node);
    void ClearItemFocus();
    // Shows a message now, or once the running build is over.
    void ShowBuildMessage(const QString& text);
    void ShowMessage(const QString& text);

    QStringList pendingMessages_;
    QPointer<TFlowPanel> barArea_;  // where the last build put the bars
};
