// The item dialog's window: its groups, pages, page buttons and controls.

#include "ItemFormUnit.h"

#include "TOptionControls.h"
#include "Ztutils_win_gui.h"

#include <QButtonGroup>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Ties the label to its field, so the label's shortcut, if its text has one, moves the focus to
// the field.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The entry positions are what LoadFields and SaveFields store, so the order of the entries given
// here is part of the stored data.
TComboBox* PickList(const QStringList& entries, QWidget* parent, const char* name)
{
    auto* combo = new TComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(entries);
    return combo;
}

QPushButton* PlainButton(const QString& text, QWidget* parent, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter in an edit does not close the dialog; only the buttons do.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A label that toggles its check box when clicked, for a check box whose caption is too
// long for one line at the dialog's smallest width: the label wraps instead.
class CheckBoxCaption : public QLabel {
public:
    // Wraps its text and names the box as its buddy, so the box takes the focus through it.
    CheckBoxCaption(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), box_(box)
    {
        setWordWrap(true);
        setBuddy(box);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Toggles only for a left-button release still inside the label, and only while the box is
        // enabled; the base handler runs first either way.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && box_->isEnabled())
            box_->toggle();
    }

private:
    QCheckBox* box_;
};

// Asks for all its contents need, so the dialog opens without scrolling wherever the screen
// has room for it (Qt's own scroll area asks for at most 24 lines).
class WholeContentsScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The contents' own hint plus the frame on both sides, so a 2 pixel frame turns 400 by 300
    // into 404 by 304; the NoFrame shape set in BuildLayout adds nothing, and without contents the
    // base hint is used.
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

// Sets the object name and hands the widget back, so creating and naming fit in one expression.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

// The whole window is built here; MainLink and Host are set later by ZtItemFormEdit.
TItemForm::TItemForm(QWidget* parent) : QDialog(parent)
{
    BuildLayout();
}

TItemForm::~TItemForm() = default;

void TItemForm::BuildLayout()
{
    setObjectName(QStringLiteral("ItemForm"));
    setWindowTitle(QStringLiteral("Item Details"));
    // Stays above other windows and, being modal, blocks input to the rest of the application
    // while it is open.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(true);
    // The same kSmallestSize is passed to Ztb_FitDialogToScreen whenever the dialog is shown.
    setMinimumSize(kSmallestSize);
    QFont dialogFont(QStringLiteral("Tahoma"));
    // A pixel size, so the text height does not follow the font's point-size scaling.
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    // The groups scroll where the screen cannot hold them (a small or strongly scaled one),
    // so the buttons below them always stay on it.
    auto* scroll = Named(new WholeContentsScrollArea(this), "ScrollBoxGroups");
    scroll->setFrameShape(QFrame::NoFrame);
    // The groups box is resized with the viewport, so the groups fill its width.
    scroll->setWidgetResizable(true);
    // Not a stop of its own in the tab order: the dialog opens in the caption field, and the
    // fields follow each other as before (the area scrolls to the field that takes the focus).
    scroll->setFocusPolicy(Qt::NoFocus);
    // The groups box lives inside the scroll area, which owns it once setWidget is called.
    auto* groupsBox = Named(new QWidget(scroll), "GroupsBox");
    scroll->setWidget(groupsBox);
    auto* groups = new QVBoxLayout(groupsBox);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(4);
    // Stretch 1: the scroll area takes all spare height and the button row keeps its own.
    outer->addWidget(scroll, 1);

    // ---- General Info ----
    auto* general = Named(new QGroupBox(QStringLiteral(" General Info "), groupsBox), "GroupBoxGeneral");
    auto* generalForm = new QFormLayout(general);
    generalForm->setContentsMargins(6, 4, 6, 4);
    generalForm->setVerticalSpacing(3);
    Edit_Name = Named(new TacEdit(general), "Edit_Name");
    generalForm->addRow(BuddyLabel(QStringLiteral("Caption:"), Edit_Name, general), Edit_Name);
    CheckBox_Enabled = Named(new TCheckBox(general), "CheckBox_Enabled");
    CheckBox_Enabled->setText(QStringLiteral("Enabled (show in progress bar list)"));
    generalForm->addRow(QString(), CheckBox_Enabled);
    // Positions 0, 1 and 2 are the cases ShowPagesForType switches on: manual, date/time and
    // commandline.
    ComboBox_BarType = PickList(
        {QStringLiteral("Manually set range and position"), QStringLiteral("Progress from start to end date/time"),
         QStringLiteral("Generate values from commandline")},
        general, "ComboBox_BarType");
    generalForm->addRow(BuddyLabel(QStringLiteral("Bar Type:"), ComboBox_BarType, general), ComboBox_BarType);
    groups->addWidget(general);

    // ---- Progress Type Details: a row of page buttons over the pages ----
    auto* details = Named(new QGroupBox(QStringLiteral(" Progress Type Details "), groupsBox), "GroupBoxDetails");
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(6, 4, 6, 4);
    detailsLayout->setSpacing(2);
    PageButtonRow = Named(new QWidget(details), "PageButtonRow");
    auto* buttonRowLayout = new QHBoxLayout(PageButtonRow);
    buttonRowLayout->setContentsMargins(0, 0, 0, 0);
    buttonRowLayout->setSpacing(2);
    PageControl_ProgressType = Named(new QStackedWidget(details), "PageControl_ProgressType");

    // Each page's window title becomes its button's caption in the loop below.
    TabSheetDateTime = Named(new QWidget(PageControl_ProgressType), "TabSheetDateTime");
    TabSheetDateTime->setWindowTitle(QStringLiteral("Date/Time Type"));
    TabSheetManual = Named(new QWidget(PageControl_ProgressType), "TabSheetManual");
    TabSheetManual->setWindowTitle(QStringLiteral("Default/Manual Values"));
    TabSheetCommandline = Named(new QWidget(PageControl_ProgressType), "TabSheetCommandline");
    TabSheetCommandline->setWindowTitle(QStringLiteral("Commandline Calc"));

    // Exclusive, so one page button is checked at a time; each button's id equals its page's index
    // in the stack, which is how PageButtons and indexOf line up in the page methods.
    auto* pageButtons = new QButtonGroup(this);
    pageButtons->setExclusive(true);
    QWidget* const pages[3] = {TabSheetDateTime, TabSheetManual, TabSheetCommandline};
    for (int i = 0; i < 3; ++i) {
        PageControl_ProgressType->addWidget(pages[i]);
        auto* button = new QToolButton(PageButtonRow);
        button->setObjectName(QStringLiteral("PageButton_") + pages[i]->objectName());
        button->setText(pages[i]->windowTitle());
        button->setCheckable(true);
        button->setAutoRaise(true);  // drawn flat, as buttons rather than tabs
        pageButtons->addButton(button, i);
        buttonRowLayout->addWidget(button);
        PageButtons[i] = button;
        QWidget* page = pages[i];
        // The page is captured by value, so each button opens its own page.
        connect(button, &QToolButton::clicked, this, [this, page] { SetActivePage(page); });
    }
    // The stretch after the buttons keeps them packed on the left.
    buttonRowLayout->addStretch(1);
    detailsLayout->addWidget(PageButtonRow);
    detailsLayout->addWidget(PageControl_ProgressType);

    // Page "Date/Time Type".
    auto* dateGrid = new QGridLayout(TabSheetDateTime);
    dateGrid->setContentsMargins(0, 2, 0, 2);
    dateGrid->setVerticalSpacing(3);
    AdvDateTimePicker_Start = Named(new TAdvDateTimePicker(TabSheetDateTime), "AdvDateTimePicker_Start");
    AdvDateTimePicker_End = Named(new TAdvDateTimePicker(TabSheetDateTime), "AdvDateTimePicker_End");
    // These positions are the entry numbers ItemFormQuickStart receives.
    ComboBoxQuickSet =
        PickList({QStringLiteral("Nothing"), QStringLiteral("Current time"), QStringLiteral("This morning"),
                  QStringLiteral("First day of year"), QStringLiteral("Start of current hour"),
                  QStringLiteral("Clear hours"), QStringLiteral("Clear minutes"), QStringLiteral("Clear seconds")},
                 TabSheetDateTime, "ComboBoxQuickSet");
    // These positions are the entry numbers ItemFormQuickEnd receives.
    ComboBoxQuickSetEnd = PickList({QStringLiteral("Nothing"), QStringLiteral("Same as Start"),
                                    QStringLiteral("Start plus 1 day"), QStringLiteral("Start plus 1 week"),
                                    QStringLiteral("Start plus 1 month"), QStringLiteral("Start plus 1 year")},
                                   TabSheetDateTime, "ComboBoxQuickSetEnd");
    // The positions are stored as the date-on-complete mode.
    ComboBox_DateCompleteMode = PickList(
        {QStringLiteral("Do nothing"), QStringLiteral("Set new start to old end, end after identical duration"),
         QStringLiteral("Set new start to current time, end at same time next hour"),
         QStringLiteral("Set new start to current time, end at same time next day"),
         QStringLiteral("Set new start to current time, end at same time next week"),
         QStringLiteral("Set new start to current time, end at same time next month"),
         QStringLiteral("Set new start to current time, end at same time next year"), QString()},
        TabSheetDateTime, "ComboBox_DateCompleteMode");
    ComboBox_OutsideRange = PickList({QStringLiteral("Show time until start"), QStringLiteral("Show time until end")},
                                     TabSheetDateTime, "ComboBox_OutsideRange");
    dateGrid->addWidget(BuddyLabel(QStringLiteral("Starting date/time:"), AdvDateTimePicker_Start, TabSheetDateTime), 0,
                        0);
    dateGrid->addWidget(AdvDateTimePicker_Start, 0, 1);
    dateGrid->addWidget(BuddyLabel(QStringLiteral("Set to:"), ComboBoxQuickSet, TabSheetDateTime), 0, 2);
    dateGrid->addWidget(ComboBoxQuickSet, 0, 3);
    dateGrid->addWidget(BuddyLabel(QStringLiteral("Ending date/time:"), AdvDateTimePicker_End, TabSheetDateTime), 1, 0);
    dateGrid->addWidget(AdvDateTimePicker_End, 1, 1);
    dateGrid->addWidget(BuddyLabel(QStringLiteral("Set to:"), ComboBoxQuickSetEnd, TabSheetDateTime), 1, 2);
    dateGrid->addWidget(ComboBoxQuickSetEnd, 1, 3);
    dateGrid->addWidget(BuddyLabel(QStringLiteral("Rollover on Finish:"), ComboBox_DateCompleteMode, TabSheetDateTime),
                        2, 0);
    // Spans columns 1 to 3, so the long texts use the whole row.
    dateGrid->addWidget(ComboBox_DateCompleteMode, 2, 1, 1, 3);
    dateGrid->addWidget(BuddyLabel(QStringLiteral("Before start:"), ComboBox_OutsideRange, TabSheetDateTime), 3, 0);
    dateGrid->addWidget(ComboBox_OutsideRange, 3, 1, 1, 3);
    dateGrid->setColumnStretch(1, 1);
    // Columns 1 and 3 share the spare width between the pickers and the quick lists.
    dateGrid->setColumnStretch(3, 1);
    // The long rollover texts must not widen the dialog beyond its smallest size.
    ComboBox_DateCompleteMode->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // At least 20 characters wide, however long its longest entry is.
    ComboBox_DateCompleteMode->setMinimumContentsLength(20);
    for (QComboBox* quick : {static_cast<QComboBox*>(ComboBoxQuickSet), static_cast<QComboBox*>(ComboBoxQuickSetEnd)}) {
        // At least 12 characters wide, whatever their entries.
        quick->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        quick->setMinimumContentsLength(12);
        // They may give up a scroll bar's width of that, so the page still fits the dialog's
        // smallest width when its groups scroll (on a small screen) and the groups need not
        // scroll sideways as well.
        quick->setMinimumWidth(quick->minimumSizeHint().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    // An empty last row takes the spare height, keeping the rows at the top.
    dateGrid->setRowStretch(4, 1);

    // Page "Default/Manual Values".
    auto* manualForm = new QFormLayout(TabSheetManual);
    manualForm->setContentsMargins(0, 2, 0, 2);
    manualForm->setVerticalSpacing(3);
    // Signed edits, since the manual minimum, maximum and current values are stored as signed
    // ints.
    NumberEdit_ValMin = Named(new TItemSignedNumberEdit(TabSheetManual), "NumberEdit_ValMin");
    NumberEdit_ValMax = Named(new TItemSignedNumberEdit(TabSheetManual), "NumberEdit_ValMax");
    NumberEdit_ValCur = Named(new TItemSignedNumberEdit(TabSheetManual), "NumberEdit_ValCur");
    manualForm->addRow(BuddyLabel(QStringLiteral("Minimum Value:"), NumberEdit_ValMin, TabSheetManual),
                       NumberEdit_ValMin);
    manualForm->addRow(BuddyLabel(QStringLiteral("Maximum Value:"), NumberEdit_ValMax, TabSheetManual),
                       NumberEdit_ValMax);
    manualForm->addRow(BuddyLabel(QStringLiteral("Current Value:"), NumberEdit_ValCur, TabSheetManual),
                       NumberEdit_ValCur);

    // Page "Commandline Calc".
    auto* commandForm = new QFormLayout(TabSheetCommandline);
    commandForm->setContentsMargins(0, 2, 0, 2);
    commandForm->setVerticalSpacing(3);
    Edit_CommandlineRun = Named(new TacEdit(TabSheetCommandline), "Edit_CommandlineRun");
    // An unsigned edit; LoadFields and SaveFields clamp between it and the signed stored value.
    NumberEdit_MaxCommandlineFreq = Named(new TacNumberEdit(TabSheetCommandline), "NumberEdit_MaxCommandlineFreq");
    commandForm->addRow(BuddyLabel(QStringLiteral("Commandline to run:"), Edit_CommandlineRun, TabSheetCommandline),
                        Edit_CommandlineRun);
    commandForm->addRow(
        BuddyLabel(QStringLiteral("Max frequency in seconds:"), NumberEdit_MaxCommandlineFreq, TabSheetCommandline),
        NumberEdit_MaxCommandlineFreq);
    auto* commandNote =
        new QLabel(QStringLiteral("Note: the default and initial values are set on the Default/Manual Values page."),
                   TabSheetCommandline);
    // Wraps, so the note does not widen the page.
    commandNote->setWordWrap(true);
    commandForm->addRow(commandNote);
    groups->addWidget(details);

    // ---- Bar Appearance ----
    auto* appearance = Named(new QGroupBox(QStringLiteral(" Bar Appearance "), groupsBox), "GroupBoxAppearance");
    auto* appearanceForm = new QFormLayout(appearance);
    appearanceForm->setContentsMargins(6, 4, 6, 4);
    appearanceForm->setVerticalSpacing(3);
    // The same Default entry and data that SetThemeLabels puts first, so LoadFields finds Default
    // before any labels are set.
    ComboBox_VisualTheme = PickList({QStringLiteral("Default")}, appearance, "ComboBox_VisualTheme");
    ComboBox_VisualTheme->setItemData(0, QByteArray("Default"));
    // The positions are stored as the gauge text mode; LoadFields falls back to 2, Time left
    // (smart).
    ComboBox_GuageTextMode = PickList({QStringLiteral("None"), QStringLiteral("% Complete"),
                                       QStringLiteral("Time left (smart)"), QStringLiteral("Time since start")},
                                      appearance, "ComboBox_GuageTextMode");
    appearanceForm->addRow(BuddyLabel(QStringLiteral("Visual Theme:"), ComboBox_VisualTheme, appearance),
                           ComboBox_VisualTheme);
    appearanceForm->addRow(BuddyLabel(QStringLiteral("Gauge Text:"), ComboBox_GuageTextMode, appearance),
                           ComboBox_GuageTextMode);
    groups->addWidget(appearance);

    // ---- Alarms and Notifications ----
    GroupBoxAlarm = Named(new QGroupBox(QStringLiteral(" Alarms and Notifications "), groupsBox), "GroupBoxAlarm");
    auto* alarmGrid = new QGridLayout(GroupBoxAlarm);
    alarmGrid->setContentsMargins(6, 4, 6, 4);
    alarmGrid->setVerticalSpacing(3);
    CheckBoxAlertAtEnd = Named(new TCheckBox(GroupBoxAlarm), "CheckBoxAlertAtEnd");
    CheckBoxAlertAtEnd->setText(QStringLiteral("Alert at end"));
    // Spans all four columns above the sound row.
    alarmGrid->addWidget(CheckBoxAlertAtEnd, 0, 0, 1, 4);
    ComboBox_AlarmSoundFile = Named(new TComboBox(GroupBoxAlarm), "ComboBox_AlarmSoundFile");
    ComboBox_AlarmSoundFile->setEditable(true);
    // The user may type a name that is not in the list, and Enter does not add it as a new entry.
    ComboBox_AlarmSoundFile->setInsertPolicy(QComboBox::NoInsert);
    ButtonErase = PlainButton(QStringLiteral("Erase"), GroupBoxAlarm, "ButtonErase");
    ButtonErase->setToolTip(QStringLiteral("No sound"));
    ButtonPreviewSound = PlainButton(QStringLiteral("Preview"), GroupBoxAlarm, "ButtonPreviewSound");
    ButtonPreviewSound->setToolTip(QStringLiteral("Play the sound"));
    alarmGrid->addWidget(BuddyLabel(QStringLiteral("Play sound:"), ComboBox_AlarmSoundFile, GroupBoxAlarm), 1, 0);
    alarmGrid->addWidget(ComboBox_AlarmSoundFile, 1, 1);
    alarmGrid->addWidget(ButtonErase, 1, 2);
    alarmGrid->addWidget(ButtonPreviewSound, 1, 3);
    auto* zenoRow = new QHBoxLayout();
    CheckBoxZenosAlarm = Named(new TCheckBox(GroupBoxAlarm), "CheckBoxZenosAlarm");
    const QString zenoCaption =
        QStringLiteral("Zeno's Alert - Remind whenever half of remaining time elapses.  Next alert at:");
    // The box has no text of its own: screen readers get the caption from the accessible name, and
    // the wrapping CheckBoxCaption beside it shows it.
    CheckBoxZenosAlarm->setAccessibleName(zenoCaption);
    EditZenoNext = Named(new TacEdit(GroupBoxAlarm), "EditZenoNext");
    // Kept narrow, since it holds a percentage such as 50 or 75.5.
    EditZenoNext->setMaximumWidth(60);
    zenoRow->addWidget(CheckBoxZenosAlarm);
    // Stretch 1 gives the caption all the spare width, so it wraps only when the row is tight.
    zenoRow->addWidget(new CheckBoxCaption(zenoCaption, CheckBoxZenosAlarm, GroupBoxAlarm), 1);
    zenoRow->addWidget(EditZenoNext);
    zenoRow->addWidget(new QLabel(QStringLiteral("%"), GroupBoxAlarm));
    // The Zeno row spans all four columns of the grid.
    alarmGrid->addLayout(zenoRow, 2, 0, 1, 4);
    EditOnCompletionRun = Named(new TacEdit(GroupBoxAlarm), "EditOnCompletionRun");
    EditOnCompletionRun->setToolTip(QStringLiteral("You can specify a commandline tool or a url to open"));
    alarmGrid->addWidget(BuddyLabel(QStringLiteral("On completion run:"), EditOnCompletionRun, GroupBoxAlarm), 3, 0);
    alarmGrid->addWidget(EditOnCompletionRun, 3, 1, 1, 3);
    // Column 1, holding the sound list and the run edit, takes the spare width.
    alarmGrid->setColumnStretch(1, 1);
    groups->addWidget(GroupBoxAlarm);

    // ---- Miscelaneous ----
    auto* misc = Named(new QGroupBox(QStringLiteral(" Miscelaneous "), groupsBox), "GroupBoxMisc");
    auto* miscForm = new QFormLayout(misc);
    miscForm->setContentsMargins(6, 4, 6, 4);
    Edit_Comments = Named(new TacEdit(misc), "Edit_Comments");
    miscForm->addRow(BuddyLabel(QStringLiteral("Internal Comments:"), Edit_Comments, misc), Edit_Comments);
    groups->addWidget(misc);
    // Spare height goes below the last group, keeping the groups at the top.
    groups->addStretch(1);

    // ---- buttons, from the right: Help, Cancel, Accept ----
    auto* buttons = new QHBoxLayout();
    ButtonAccept = PlainButton(QStringLiteral("Accept"), this, "ButtonAccept");
    ButtonCancel = PlainButton(QStringLiteral("Cancel"), this, "ButtonCancel");
    ButtonHelp = PlainButton(QStringLiteral("&Help"), this, "ButtonHelp");
    // The leading stretch pushes the buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(ButtonAccept);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonHelp);
    outer->addLayout(buttons);

    // Accept ends exec with Accepted, the only result on which EditItem saves; Cancel ends it with
    // Rejected.
    connect(ButtonAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { MainLink->OpenHelpFile(); });
    // Every bar type change, including the one LoadFields makes, reruns the page switch.
    connect(ComboBox_BarType, &QComboBox::currentIndexChanged, this, [this](int) { OnChangeBarOptions(); });
    // The quick lists act on each index change; their handlers reset them to -1 afterwards.
    connect(ComboBoxQuickSet, &QComboBox::currentIndexChanged, this, [this](int) { ComboBoxQuickSetChange(); });
    connect(ComboBoxQuickSetEnd, &QComboBox::currentIndexChanged, this, [this](int) { ComboBoxQuickSetEndChange(); });
    connect(ButtonPreviewSound, &QPushButton::clicked, this, [this] { ButtonPreviewSoundClick(); });
    connect(ButtonErase, &QPushButton::clicked, this, [this] { ButtonEraseClick(); });

    // No selection at start; the handlers are already connected and return at once for -1.
    ComboBoxQuickSet->setCurrentIndex(-1);
    ComboBoxQuickSetEnd->setCurrentIndex(-1);
    // All page buttons are hidden and the date page is shown until ShowPagesForType picks the
    // pages for a bar type.
    for (QWidget* page : pages)
        SetTabVisible(page, false);
    SetActivePage(TabSheetDateTime);
}

// Each time the dialog goes from hidden to shown, it is fitted to the screen using the frame
// margins measured when it was last hidden; on hiding, those margins are recorded while the window
// handle still exists.
void TItemForm::setVisible(bool visible)
{
    if (visible && !isVisible())
        Ztb_FitDialogToScreen(this, kSmallestSize, shownFrame_);
    else if (!visible && isVisible() && windowHandle())
        shownFrame_ = windowHandle()->frameMargins();
    // The base call comes after, so the fit applies before the window appears and the margins are
    // read before it goes.
    QDialog::setVisible(visible);
}

// ---- pages ---------------------------------------------------------------------------------

QWidget* TItemForm::ActivePage() const
{
    return PageControl_ProgressType->currentWidget();
}

// Uses isHidden, not isVisible, so the answer holds even before the dialog itself is shown.
bool TItemForm::TabVisible(const QWidget* page) const
{
    const int index = PageControl_ProgressType->indexOf(const_cast<QWidget*>(page));
    // A page outside the stack counts as not visible.
    return index >= 0 && !PageButtons[index]->isHidden();
}

// Pages not in the stack are ignored; checking the button keeps the button group showing which
// page is current.
void TItemForm::SetActivePage(QWidget* page)
{
    const int index = PageControl_ProgressType->indexOf(page);
    if (index < 0)
        return;
    PageControl_ProgressType->setCurrentIndex(index);
    PageButtons[index]->setChecked(true);
}

void TItemForm::SetTabVisible(QWidget* page, bool visible)
{
    const int index = PageControl_ProgressType->indexOf(page);
    if (index < 0)
        return;
    // Only the button changes: the shown page stays whatever its button does.
    PageButtons[index]->setVisible(visible);
    // The row is hidden when every button is, so no empty strip stays above the pages; isHidden
    // again ignores whether the dialog is shown.
    bool any = false;
    for (QToolButton* button : PageButtons)
        any = any || !button->isHidden();
    PageButtonRow->setVisible(any);
}

// All buttons are hidden first, then it works by bar type: manual shows only its page, with no
// buttons, and hides the alarms; date/time shows its page with no buttons; commandline shows
// buttons for the manual and commandline pages and opens the commandline one.
void TItemForm::ShowPagesForType()
{
    SetTabVisible(TabSheetDateTime, false);
    SetTabVisible(TabSheetManual, false);
    SetTabVisible(TabSheetCommandline, false);
    switch (ComboBox_BarType->ItemIndex()) {
    case 0:
        SetActivePage(TabSheetManual);
        GroupBoxAlarm->setVisible(false);
        break;
    case 1:
        SetActivePage(TabSheetDateTime);
        GroupBoxAlarm->setVisible(true);
        break;
    case 2:
        SetTabVisible(TabSheetManual, true);
        SetTabVisible(TabSheetCommandline, true);
        SetActivePage(TabSheetCommandline);
        GroupBoxAlarm->setVisible(true);
        break;
    default:
        // No bar type: the page shown before stays; the alarms stay reachable.
        GroupBoxAlarm->setVisible(true);
        break;
    }
}

// Runs on every bar type change, through the connection made in BuildLayout.
void TItemForm::OnChangeBarOptions()
{
    ShowPagesForType();
}
