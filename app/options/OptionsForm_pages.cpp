// The options dialog's window: the page tree, the pages with their group boxes, labels
// and hints, the button bar and the File menu; and what the buttons and the menu do.

#include "OptionsFormUnit.h"

#include "HmOptionsTreeUnit.h"
#include "ItemFields.h"
#include "MessageSink.h"
#include "TOptionControls.h"
#include "Ztutils_win_gui.h"

#include <QAction>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <optional>

namespace {

// Wraps the option controls in the dialog's window: a File menu, a splitter with the page tree on
// the left and the stacked pages on the right, and a button bar. CreatePages adds the pages in
// stack order, runs each page builder to lay out the controls made earlier, ties the tree to the
// pages through the tree connector and shows Appearances. Accept hides, saves and applies through
// MainLink; Apply only applies; Cancel, Esc and the title bar's close all hide and reload
// settings. The File menu points MainLink at a chosen file for a single save or load, then back to
// the default file. The sizing combo boxes show or hide the bar width and bars per row rows, and
// the settings-load pair switches the theme list to editable and back.
const char* const kApplyTip = "TIP: Hit the Apply button below to see the effect of changes.";
// Description and pattern pairs separated by "|", handed unchanged to the file dialog spec.
const char* const kSettingsFilter = "INI Settings Files (*.ini)|*.ini|All Files (*.*)|*.*";

// The caption is kept as the page's window title; a page's index in the stack is the order of
// these calls.
QWidget* AddPage(QStackedWidget* pages, const char* name, const char* caption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    page->setWindowTitle(QString::fromUtf8(caption));
    pages->addWidget(page);
    return page;
}

// The page's contents sit in a frameless scroll area, so nothing is squeezed when the
// dialog is at its smallest size or the font is larger than designed.
QVBoxLayout* ScrolledPage(QWidget* page)
{
    // The outer layout has no margins, so the scroll area fills the page edge to edge; the caller
    // fills the returned inner layout.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    // The contents resize to the viewport's width and the horizontal bar is off, so a small dialog
    // scrolls only vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contents = new QWidget(scroll);
    // For example, the General page's contents are named "TabSheetGeneralContents".
    contents->setObjectName(page->objectName() + QStringLiteral("Contents"));
    scroll->setWidget(contents);
    outer->addWidget(scroll);
    return new QVBoxLayout(contents);
}

QGroupBox* AddGroup(QBoxLayout* layout, const char* title)
{
    // Made without a parent; adding it to the layout puts it on the layout's widget.
    auto* group = new QGroupBox(QString::fromUtf8(title));
    layout->addWidget(group);
    return group;
}

QLabel* MakeLabel(const char* text, QWidget* buddy = nullptr)
{
    // With a buddy, the label hands focus to that control; with null it stays unbound.
    auto* label = new QLabel(QString::fromUtf8(text));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// Number edits are narrow: they hold at most ten digits.
QWidget* Narrow(QWidget* edit, int width = 70)
{
    // Only the maximum width is capped, 70 pixels unless given; the edit may still be narrower.
    edit->setMaximumWidth(width);
    return edit;
}

// A row of widgets, left-aligned.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, int indent = 0)
{
    auto* row = new QHBoxLayout;
    // A positive indent adds that many pixels before the first widget, which marks a sub-option;
    // the trailing stretch keeps the widgets left.
    if (indent > 0)
        row->addSpacing(indent);
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch(1);
    return row;
}

// The item list. Qt's views make the first row current when they get the focus without
// one, which here happens whenever the list's menu closes or the dialog is activated
// again: a row the user never chose would then be the one added after, changed or
// deleted. Only keyboard focus, which shows where it lands, starts on the first row.
class ItemListView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // Taken before the base call, which is where Qt may set the first row current.
        const bool hadRow = currentIndex().isValid();
        QTreeView::focusInEvent(event);
        const Qt::FocusReason reason = event->reason();
        // Tab, Backtab and shortcut focus count as keyboard focus; a mouse click, a closing menu
        // (popup reason) or the window becoming active do not.
        const bool byKeyboard =
            reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        // Only a current row the base call just made is cleared: with no row before, a menu
        // closing leaves row 0 current, and it is cleared here; a row chosen before focus left
        // stays.
        if (!hadRow && !byKeyboard && currentIndex().isValid() && selectionModel())
            selectionModel()->clearCurrentIndex();
    }
};

void TipAtEnd(QVBoxLayout* layout)
{
    // The stretch pushes the tip to the bottom of the page, below all groups.
    layout->addStretch(1);
    auto* tip = MakeLabel(kApplyTip);
    tip->setWordWrap(true);
    layout->addWidget(tip);
}

}  // namespace

void TOptionsForm::CreatePages()
{
    // On top of the other windows while shown; left only through Accept or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // Modeless, so the main window can be used while options are open.
    setModal(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);

    // ---- the File menu ----
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu"));
    QMenu* fileMenu = menuBar->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("MenuFile"));
    MenuLoadSettings = fileMenu->addAction(QStringLiteral("&Load previously-saved settings from.."));
    MenuLoadSettings->setObjectName(QStringLiteral("MenuLoadSettings"));
    MenuItemSaveSettings = fileMenu->addAction(QStringLiteral("&Save current settings to.."));
    MenuItemSaveSettings->setObjectName(QStringLiteral("MenuItemSaveSettings"));
    connect(MenuLoadSettings, &QAction::triggered, this, [this] { LoadSettingsFrom(); });
    connect(MenuItemSaveSettings, &QAction::triggered, this, [this] { SaveSettingsCopy(); });
    outer->setMenuBar(menuBar);

    // ---- page tree | pages ----
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("OptionTreeSplitter"));
    // Neither side can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    OptionTreeTreeView = new QTreeWidget(splitter);
    OptionTreeTreeView->setObjectName(QStringLiteral("OptionTreeTreeView"));
    OptionTreeTreeView->setHeaderHidden(true);
    OptionTreeTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OptionTreeTreeView->setMinimumWidth(162);
    OptionTreeTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    OptionTreePageControl = new QStackedWidget(splitter);
    OptionTreePageControl->setObjectName(QStringLiteral("OptionTreePageControl"));
    splitter->addWidget(OptionTreeTreeView);
    splitter->addWidget(OptionTreePageControl);
    // Extra width goes to the pages (index 1); the tree starts at 162 pixels, its minimum.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({162, 460});
    outer->addWidget(splitter, 1);

    // ---- the pages, in the page control's order ----
    TabSheetGeneral = AddPage(OptionTreePageControl, "TabSheetGeneral", "General");
    TabSheetItems = AddPage(OptionTreePageControl, "TabSheetItems", "Progress Bar Items");
    TabSheetAppearanceGeneral = AddPage(OptionTreePageControl, "TabSheetAppearanceGeneral", "Appearances");
    TabSheetInternal = AddPage(OptionTreePageControl, "TabSheetInternal", "Internal");
    TabSheetAppearance1 = AddPage(OptionTreePageControl, "TabSheetAppearance1", "Appearance - Bars");
    TabSheet1 = AddPage(OptionTreePageControl, "TabSheet1", "Operations Log");
    TabSheetInternalOptions = AddPage(OptionTreePageControl, "TabSheetInternalOptions", "Internal");

    // The builders need the pages above and the controls from CreateOptionControls, and
    // CreateBarsPage sets the forms UpdateSizingFields needs at the end.
    CreateGeneralPage();
    CreateItemsPage();
    CreateAppearancesPage();
    CreateBarsPage();
    CreateLogPage();
    // The internal controls are changed only by the program.
    auto* internal = new QVBoxLayout(TabSheetInternalOptions);
    for (QWidget* control : std::initializer_list<QWidget*>{CheckBoxFirstMinimize, CheckBoxFirstUse, EditLastVersion,
                                                            CheckBoxWasMinimized})
        internal->addWidget(control);
    internal->addStretch(1);

    // ---- the page tree: "Progress Bar Items", then "Other Settings" with its four pages ----
    auto* items = new QTreeWidgetItem(OptionTreeTreeView, {QStringLiteral("Progress Bar Items")});
    auto* other = new QTreeWidgetItem(OptionTreeTreeView, {QStringLiteral("Other Settings")});
    for (const char* caption : {"General", "Appearances", "Appearance - Bars", "Operations Log"})
        new QTreeWidgetItem(other, {QString::fromLatin1(caption)});
    // The items node is only made for its place in the tree; its pointer is not used further.
    Q_UNUSED(items);
    HmOptionsTree_Connector = new THmOptionsTree_Connector(this);
    HmOptionsTree_Connector->setObjectName(QStringLiteral("HmOptionsTree_Connector"));
    HmOptionsTree_Connector->NodeMissingMode = tnmChildSwitch;
    HmOptionsTree_Connector->SetExtTreeView(OptionTreeTreeView);
    HmOptionsTree_Connector->SetExtPageControl(OptionTreePageControl);

    // ---- buttons, left to right ----
    auto* buttons = new QHBoxLayout;
    ButtonAccept = new QPushButton(QStringLiteral("Accept"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonApply = new QPushButton(QStringLiteral("Apply"), this);
    ButtonHelp = new QPushButton(QStringLiteral("&Help"), this);
    // Each pair is a button and its object name; the names are set before the buttons join the
    // bar.
    for (auto [button, name] : {std::pair{ButtonAccept, "ButtonAccept"}, std::pair{ButtonCancel, "ButtonCancel"},
                                std::pair{ButtonApply, "ButtonApply"}, std::pair{ButtonHelp, "ButtonHelp"}}) {
        button->setObjectName(QString::fromLatin1(name));
        // Enter in an edit must not press a button behind the user's back.
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    outer->addLayout(buttons);
    connect(ButtonAccept, &QPushButton::clicked, this, [this] { AcceptChanges(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { CancelChanges(); });
    connect(ButtonApply, &QPushButton::clicked, this, [this] { ApplyChanges(); });
    // Help goes straight to MainLink; the dialog stays as it is.
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { MainLink->OpenHelpFile(); });

    // The first opening shows "Appearances"; later ones the page last shown.
    ShowPage(TabSheetAppearanceGeneral);
    // The forms now exist, so the rows match the starting sizing modes (both 0 hides both rows in
    // the floating group, 4 hides both in the docked one).
    UpdateSizingFields();
}

void TOptionsForm::CreateGeneralPage()
{
    // Groups are stacked top to bottom, and the stretch at the end keeps them at the top.
    auto* page = ScrolledPage(TabSheetGeneral);

    auto* startup = new QVBoxLayout(AddGroup(page, " Startup / Shutdown "));
    startup->addWidget(CheckBoxStartMinimized);
    startup->addWidget(CheckBoxStartWindows);
    startup->addWidget(CheckBoxCloseToTray);
    startup->addLayout(Row({CheckBox_AutoSizeWindowForm, CheckBoxAutosizeWhenDocked}));
    startup->addWidget(CheckBoxKeepOnTop);
    // Indented 20 pixels under the keep-on-top box it belongs to.
    startup->addLayout(Row({CheckBoxOnTopEvenDocked}, 20));
    startup->addWidget(CheckBoxCheckUpdatesStart);

    auto* performance = new QFormLayout(AddGroup(page, " Performance "));
    auto* timerLabel = MakeLabel("Update bars every N milliseconds (250 default):", NumberEdit_UpdateTimer);
    // The label shares the edit's tooltip, so hovering either shows the same warning.
    timerLabel->setToolTip(NumberEdit_UpdateTimer->toolTip());
    performance->addRow(timerLabel, Narrow(NumberEdit_UpdateTimer));

    auto* alerts = new QVBoxLayout(AddGroup(page, " Alarms and Alerts "));
    alerts->addWidget(CheckBoxPlayZenoAlertSound);
    auto* cutoffLabel =
        MakeLabel("No Zeno alerts when remaining seconds are less than (60 default):", acNumberEditZenoCutoff);
    cutoffLabel->setToolTip(acNumberEditZenoCutoff->toolTip());
    alerts->addLayout(Row({cutoffLabel, Narrow(acNumberEditZenoCutoff)}));
    // The check box, a 50 pixel edit and a "seconds" label tied to that edit, all on one line.
    alerts->addLayout(Row(
        {CheckBoxAutoHideAlerts, Narrow(NumberAutoHideAlertTime, 50), MakeLabel("seconds", NumberAutoHideAlertTime)}));
    page->addStretch(1);
}

void TOptionsForm::CreateItemsPage()
{
    // Not scrolled: the list takes the page's spare height (stretch 1) and scrolls by itself.
    auto* page = new QVBoxLayout(TabSheetItems);
    auto* text = MakeLabel(
        "This is your list of progress bar items. Right-click in window below to add, modify, "
        "delete, or clone a progress bar item.  Use Ctrl+Up and Ctrl+Down to change positions of "
        "items.\n\nClick \"Apply\" to re-create bars and see changes. ");
    text->setObjectName(QStringLiteral("LabelItemsHelp"));
    text->setWordWrap(true);
    // Plain text, so the quotes and line breaks are shown exactly as written.
    text->setTextFormat(Qt::PlainText);
    page->addWidget(text);

    cxVirtualTreeList = new ItemListView(TabSheetItems);
    cxVirtualTreeList->setObjectName(QStringLiteral("cxVirtualTreeList"));
    cxVirtualTreeList->setContextMenuPolicy(Qt::CustomContextMenu);
    cxVirtualTreeList->setSelectionMode(QAbstractItemView::SingleSelection);
    cxVirtualTreeList->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxVirtualTreeList->setUniformRowHeights(true);
    page->addWidget(cxVirtualTreeList, 1);

    auto* add = new QPushButton(QStringLiteral("Add Item"), TabSheetItems);
    add->setObjectName(QStringLiteral("ButtonAddItem"));
    add->setAutoDefault(false);
    page->addLayout(Row({add}));
    connect(add, &QPushButton::clicked, this, [this] { AddItemAfterFocused(""); });

    // ---- the list's menu, in order ----
    PopupMenuItems = new QMenu(cxVirtualTreeList);
    PopupMenuItems->setObjectName(QStringLiteral("PopupMenuItems"));
    // Adds a named menu entry connected to action, and returns it for entries that need more
    // setup.
    auto entry = [this](const char* name, const char* caption, std::function<void()> action) {
        QAction* item = PopupMenuItems->addAction(QString::fromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, std::move(action));
        return item;
    };
    entry("MenuItemAddItem", "&Add item", [this] { AddItemAfterFocused(""); });
    entry("MenuItemModifyItem", "&Modify item", [this] { EditFocusedItem(); });
    entry("MenuItemDuplicateItem", "&Duplicate Item", [this] { DuplicateFocusedItem(); });
    PopupMenuItems->addSeparator();
    QAction* up = entry("MenuItemMoveUp", "Move item &Up", [this] { MoveFocusedItem(-1); });
    QAction* down = entry("MenuItemMoveDown", "Move item Dow&n", [this] { MoveFocusedItem(1); });
    PopupMenuItems->addSeparator();
    // Hidden until the menu is about to show an item that has a command.
    MenuItemLaunchCommand = entry("MenuItemLaunchCommand", "Launch: ", [this] { LaunchFocusedItemCommand(); });
    MenuItemLaunchCommand->setVisible(false);
    PopupMenuItems->addSeparator();
    entry("MenuItemDeleteItem", "&Delete item", [this] { DeleteFocusedItem(); });

    // The move keys work on the list itself, not only through the menu.
    up->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    down->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    for (QAction* action : {up, down}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        cxVirtualTreeList->addAction(action);
    }
    // The launch entry is brought up to date just before each showing of the menu.
    connect(PopupMenuItems, &QMenu::aboutToShow, this, [this] { PopupMenuItemsPopup(); });
    connect(cxVirtualTreeList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenuItems->popup(cxVirtualTreeList->viewport()->mapToGlobal(at)); });
    connect(cxVirtualTreeList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { EditFocusedItem(); });
}

void TOptionsForm::CreateAppearancesPage()
{
    auto* page = ScrolledPage(TabSheetAppearanceGeneral);

    auto* look = new QFormLayout(AddGroup(page, " Look and Feel "));
    look->addRow(MakeLabel("Default Theme:", ComboBox_VisualTheme), ComboBox_VisualTheme);

    auto* dock = new QVBoxLayout(AddGroup(page, " Dock "));
    dock->addWidget(CheckBox_FullSizeDock);
    auto* dockMode = new QFormLayout;
    dockMode->addRow(MakeLabel("Dock mode:", ComboBox_DockMode), ComboBox_DockMode);
    dock->addLayout(dockMode);

    auto* gauges = new QVBoxLayout(AddGroup(page, " Generic Gauge Options (see Appearance-Bars for more options) "));
    gauges->addWidget(CheckBox_CountSkippedDateLevels);
    gauges->addLayout(Row({CheckBoxForceGaugeFontSize, Narrow(NumberEditForceGaugeFontSize, 50)}));

    // The two pixel groups side by side.
    auto* pixels = new QHBoxLayout;
    // The row is added to the page before its groups are put in it.
    page->addLayout(pixels);
    auto* padding = new QFormLayout(AddGroup(pixels, " Extra Padding for Entire Progress Bar Panel "));
    padding->addRow(MakeLabel("Margin Bottom:"), Narrow(NumberEdit_FlowPanelMargin_Bottom));
    padding->addRow(MakeLabel("Margin Left:"), Narrow(NumberEdit_FlowPanelMargin_Left));
    padding->addRow(MakeLabel("Margin Right:"), Narrow(NumberEdit_FlowPanelMargin_Right));
    padding->addRow(MakeLabel("Margin Top:"), Narrow(NumberEdit_FlowPanelMargin_Top));

    auto* spacing = new QFormLayout(AddGroup(pixels, " Spacing Between Bars "));
    // The spacing group's two rows stay at the top beside the padding group's four.
    spacing->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    spacing->addRow(MakeLabel("Horizontal:"), Narrow(acNumberBarInterSpacingHorz));
    spacing->addRow(MakeLabel("Vertical:"), Narrow(acNumberBarInterSpacingVert));

    TipAtEnd(page);
}

namespace {

// One set for the floating group and one for the docked group, listed in the order FillBarGroup
// lays out their rows.
struct BarGroupControls {
    TComboBox* captions;
    TCheckBox* equalize;
    TComboBox* sizing;
    TacNumberEdit* barWidth;
    TacNumberEdit* barsPerRow;
    TacNumberEdit* levels;
    TComboBox* lowest;
    TCheckBox* remaining;
    TComboBox* timeWords;
    TCheckBox* dateOnGauge;
};

// Returns the form so UpdateSizingFields can hide its bar width and bars per row rows later.
QFormLayout* FillBarGroup(QGroupBox* group, const BarGroupControls& c)
{
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The lists may shrink below their longest entry, so the group fits beside the tree.
    for (TComboBox* combo : {c.captions, c.sizing, c.lowest, c.timeWords}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The lists may shrink to about 8 characters, so the longest sizing entry does not set the
        // group's width.
        combo->setMinimumContentsLength(8);
    }
    form->addRow(MakeLabel("Captions:", c.captions), c.captions);
    form->addRow(c.equalize);
    form->addRow(MakeLabel("Sizing:", c.sizing), c.sizing);
    form->addRow(MakeLabel("Bar width:", c.barWidth), Narrow(c.barWidth));
    form->addRow(MakeLabel("Bars per row:", c.barsPerRow), Narrow(c.barsPerRow));
    // A label alone on its row, heading the gauge rows below it.
    form->addRow(MakeLabel("Gauages:"));
    auto* levels = MakeLabel("Detail levels for smart date gauge text (default 1, max 6):", c.levels);
    levels->setWordWrap(true);
    form->addRow(levels, Narrow(c.levels));
    form->addRow(MakeLabel("Lowest level to display:", c.lowest), c.lowest);
    form->addRow(c.remaining);
    form->addRow(MakeLabel("Time words:", c.timeWords), c.timeWords);
    form->addRow(c.dateOnGauge);
    return form;
}

}  // namespace

void TOptionsForm::CreateBarsPage()
{
    auto* page = ScrolledPage(TabSheetAppearance1);
    // Both forms are stored; UpdateSizingFields skips whichever is still null.
    floatingForm_ =
        FillBarGroup(AddGroup(page, " Progress Bar Options (when displayed as a floating window)"),
                     {ComboBoxCaptionPosition, CheckBox_EqualizeBarLabelWidths, ComboBox_BarSizingMode,
                      NumberEdit_BarWidth, NumberEdit_BarColumnCount, NumberEdit_SmartElapsedTimeLabelSegments,
                      ComboBox_MinimumLevel, CheckBox_ShowRemainingText, ComboBox_TimeWords, CheckBox_DateOnGauge});
    dockedForm_ =
        FillBarGroup(AddGroup(page, " Progress Bar Options  (when docked to edge of screen)"),
                     {ComboBoxCaptionPositionDocked, CheckBox_EqualizeBarLabelWidthsDocked,
                      ComboBox_BarSizingModeDocked, NumberEdit_BarWidthDocked, NumberEdit_BarColumnCountDocked,
                      NumberEdit_SmartElapsedTimeLabelSegments_Docked, ComboBox_MinimumLevel_Docked,
                      CheckBox_ShowRemainingText_Docked, ComboBox_TimeWords_Docked, CheckBox_DateOnGauge_Docked});
    TipAtEnd(page);
    // Either combo box changing updates the rows of both groups.
    for (TComboBox* sizing : {ComboBox_BarSizingMode, ComboBox_BarSizingModeDocked})
        connect(sizing, &QComboBox::currentIndexChanged, this, [this] { UpdateSizingFields(); });
}

void TOptionsForm::CreateLogPage()
{
    auto* page = new QVBoxLayout(TabSheet1);
    RichEditLog = new QTextEdit(TabSheet1);
    RichEditLog->setObjectName(QStringLiteral("RichEditLog"));
    RichEditLog->setReadOnly(true);
    RichEditLog->setLineWrapMode(QTextEdit::NoWrap);
    RichEditLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEditLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = RichEditLog->palette();
    // The log uses the palette's tooltip colours for its background and text.
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    RichEditLog->setPalette(palette);
    RichEditLog->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenuLog = new QMenu(RichEditLog);
    PopupMenuLog->setObjectName(QStringLiteral("PopupMenuLog"));
    QAction* clear = PopupMenuLog->addAction(QStringLiteral("&Clear log"));
    clear->setObjectName(QStringLiteral("MenuItemClearLog"));
    // The log is cleared through MainLink, not by emptying the text edit here.
    connect(clear, &QAction::triggered, this, [this] { MainLink->ClearOperationsLog(); });
    connect(RichEditLog, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenuLog->popup(RichEditLog->viewport()->mapToGlobal(at)); });
    page->addWidget(RichEditLog);
}

// ---- page tree ----

void TOptionsForm::ShowPage(QWidget* page)
{
    // Without a page or a connector nothing changes; otherwise the connector switches the page and
    // the tree together.
    if (page && HmOptionsTree_Connector)
        HmOptionsTree_Connector->OptionTree_PageControlChangeForce(page);
}

QWidget* TOptionsForm::CurrentPage() const
{
    return OptionTreePageControl->currentWidget();
}

// ---- the item list's menu ----

void TOptionsForm::PopupMenuItemsPopup()
{
    // With no focused item, or an empty RunOnEnd, the launch entry stays hidden.
    HNodeT* item = GetFocusedItem();
    const std::string command = item ? item->GetString(ItemKey::RunOnEnd, "") : std::string();
    MenuItemLaunchCommand->setVisible(!command.empty());
    // A "&" in the command is shown as it is, never as an accelerator.
    QString caption = QStringLiteral("Launch: ") + QString::fromUtf8(command);
    // Doubled so Qt shows a literal ampersand: a command "a & b" gives the text "Launch: a && b",
    // shown as "Launch: a & b".
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    MenuItemLaunchCommand->setText(caption);
}

// ---- window behaviour ----

void TOptionsForm::setVisible(bool visible)
{
    // Fitting happens only when the dialog changes from hidden to shown. On hiding, the frame
    // margins are saved while the native window still exists, so the next fit can allow for the
    // frame.
    if (visible && !isVisible())
        FitToScreen();
    else if (!visible && isVisible() && windowHandle())
        shownFrame_ = windowHandle()->frameMargins();
    QDialog::setVisible(visible);
}

void TOptionsForm::FitToScreen()
{
    Ztb_FitDialogToScreen(this, kSmallestSize, shownFrame_);
}

void TOptionsForm::reject()
{
    // Esc is Cancel.
    CancelChanges();
}

void TOptionsForm::closeEvent(QCloseEvent* event)
{
    // The window manager's close is Cancel too; the dialog is only ever hidden. A close
    // that reaches the hidden dialog (the program ending) changes nothing.
    event->ignore();
    if (isVisible())
        CancelChanges();
}

// ---- settings load bracket and sizing fields ----

void TOptionsForm::PrepareForSettingsLoad()
{
    // Must be paired with FinishSettingsLoad after the load, which turns the list back into a
    // drop-down list.
    Ztb_SetComboEditable(ComboBox_VisualTheme);
}

void TOptionsForm::FinishSettingsLoad()
{
    Ztb_SetComboDropDownList(ComboBox_VisualTheme, 0);
    // The loaded sizing modes may differ, so the sizing rows are updated again.
    UpdateSizingFields();
}

void TOptionsForm::SizingFieldsFor(int mode, bool& barsPerRowVisible, bool& barWidthVisible)
{
    // Modes 0 and 4 hide both rows, 1 and 2 show only bar width, 3 shows only bars per row. Any
    // other index, such as -1 from an empty combo box, shows both.
    switch (mode) {
    case 0:
    case 4:
        barsPerRowVisible = false;
        barWidthVisible = false;
        break;
    case 1:
    case 2:
        barsPerRowVisible = false;
        barWidthVisible = true;
        break;
    case 3:
        barsPerRowVisible = true;
        barWidthVisible = false;
        break;
    default:
        barsPerRowVisible = true;
        barWidthVisible = true;
        break;
    }
}

void TOptionsForm::UpdateSizingFields()
{
    struct Group {
        QFormLayout* form;
        TComboBox* sizing;
        TacNumberEdit* barsPerRow;
        TacNumberEdit* barWidth;
    };
    // The same check for the floating and docked groups, each with its own form and controls.
    for (const Group& g : {Group{floatingForm_, ComboBox_BarSizingMode, NumberEdit_BarColumnCount, NumberEdit_BarWidth},
                           Group{dockedForm_, ComboBox_BarSizingModeDocked, NumberEdit_BarColumnCountDocked,
                                 NumberEdit_BarWidthDocked}}) {
        // Before CreateBarsPage stores the form, this group is skipped.
        if (!g.form)
            continue;
        bool barsPerRow = true;
        bool barWidth = true;
        SizingFieldsFor(g.sizing->currentIndex(), barsPerRow, barWidth);
        // Rows are found by their field widget, so the label is hidden along with the edit.
        g.form->setRowVisible(g.barsPerRow, barsPerRow);
        g.form->setRowVisible(g.barWidth, barWidth);
    }
}

// ---- Accept, Apply, Cancel and the File menu ----

void TOptionsForm::AcceptChanges()
{
    // Hides first, then saves, then applies with the current placement; Apply does only the last
    // step and keeps the dialog open.
    hide();
    MainLink->SaveSettings();
    MainLink->ApplyOptions(MainLink->Placement());
}

void TOptionsForm::ApplyChanges()
{
    // Nothing is saved, so a later Cancel runs a settings load.
    MainLink->ApplyOptions(MainLink->Placement());
}

void TOptionsForm::CancelChanges()
{
    // Hides, then has MainLink load the settings; nothing is saved.
    hide();
    MainLink->LoadSettings();
}

namespace {

TFileDialogSpec SettingsFileDialog(const QString& title, const std::string& folder)
{
    TFileDialogSpec request;
    request.title = title;
    request.filter = QString::fromLatin1(kSettingsFilter);
    // The default extension is given without a dot.
    request.defaultExt = QStringLiteral("ini");
    request.initialFolder = folder;
    return request;
}

}  // namespace

bool TOptionsForm::SaveSettingsCopy()
{
    const std::optional<std::string> chosen = ZtMessageSink().SaveFileName(
        this, SettingsFileDialog(QStringLiteral("Save a copy of your currents settings to.."), GetSettingsFolder()));
    // No file chosen: nothing is saved and the settings file stays as it was.
    if (!chosen)
        return false;
    MainLink->SetSettingsFileName(*chosen);
    const bool saved = MainLink->SaveSettings();
    // Goes back to the default file whether or not the save worked, so only this one save uses the
    // chosen file.
    MainLink->UseDefaultSettingsFile();
    return saved;
}

bool TOptionsForm::LoadSettingsFrom()
{
    const std::optional<std::string> chosen = ZtMessageSink().OpenFileName(
        this, SettingsFileDialog(QStringLiteral("Load settings file from.."), GetSettingsFolder()));
    if (!chosen)
        return false;
    MainLink->SetSettingsFileName(*chosen);
    const bool loaded = MainLink->LoadSettings();
    // The default file is restored right after the load, whatever its result.
    MainLink->UseDefaultSettingsFile();
    // The bars are laid out again even when the load failed.
    RelayoutBars();
    return loaded;
}
