#pragma once
// The item dialog ("Item Details"): edits the fields of one item node, modally. It reads
// the node into its controls, shows the pages for the item's bar type, offers quick
// choices for the start and end, lists the sounds found on disk and plays one, and on
// Accept writes every field back into the node at once. Cancel leaves the node alone.
//
// Text fields the user did not touch write back the bytes they read, and date pickers
// the day count they read, so opening and accepting an item changes none of its values'
// meaning.

#include "ItemFormControls.h"
#include "OptionsFormMainLink.h"
#include "Ztutils_commandparse.h"

#include <QDialog>
#include <QMargins>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

class HNodeT;
class KSbarHost;
class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TacEdit;
class TacNumberEdit;
class TCheckBox;
class TComboBox;

// Entries of the "Set to:" lists, in list order.
enum TItemQuickStart {
    kQuickStartNothing = 0,
    kQuickStartNow,
    kQuickStartThisMorning,
    kQuickStartFirstDayOfYear,
    kQuickStartHour,
    kQuickStartClearHours,
    kQuickStartClearMinutes,
    kQuickStartClearSeconds,
};
enum TItemQuickEnd {
    kQuickEndNothing = 0,
    kQuickEndSameAsStart,
    kQuickEndPlusDay,
    kQuickEndPlusWeek,
    kQuickEndPlusMonth,  // 30 days
    kQuickEndPlusYear,   // 365 days
};
// The start a quick choice gives, from the date parts of now or of the start; any other
// entry leaves the start.
TDateTime ItemFormQuickStart(int entry, TDateTime now, TDateTime start);
// The end a quick choice gives from the start; any other entry leaves the end.
TDateTime ItemFormQuickEnd(int entry, TDateTime start, TDateTime end);

// "ZenoNext" as the dialog shows it: the shortest general text, "." as the decimal mark.
QString ItemFormZenoText(double value);

class TItemForm : public QDialog {
    Q_OBJECT

public:
    explicit TItemForm(QWidget* parent = nullptr);
    ~TItemForm() override;

    // The node being edited; not owned.
    HNodeT* Item = nullptr;
    // PlaySound and SoundsFolder. Never null.
    TOptionsFormMainLink* MainLink = &TOptionsFormNullMainLink::Instance();
    // RefreshEndsText / RefreshStartsText after Accept; none when null.
    KSbarHost* Host = nullptr;
    // Runs the dialog modally and returns its result; tests replace it to drive the
    // dialog without a nested event loop. Empty: exec().
    std::function<int(TItemForm&)> ExecHook;

    // True when the user accepted: the node then holds the dialog's values.
    bool EditItem(HNodeT* item);
    void LoadFields();
    void SaveFields();
    void ShowPagesForType();
    void FillSoundList();
    // The theme list: "Default" followed by the labels (UTF-8 bytes, as in item files).
    // The options dialog's theme reload calls it.
    void SetThemeLabels(const std::vector<std::string>& labels);

    // ---- handlers ----
    void OnChangeBarOptions();
    void ComboBoxQuickSetChange();
    void ComboBoxQuickSetEndChange();
    void ButtonPreviewSoundClick();
    void ButtonEraseClick();

    // ---- controls ----
    TacEdit* Edit_Name;
    TCheckBox* CheckBox_Enabled;
    TComboBox* ComboBox_BarType;
    QStackedWidget* PageControl_ProgressType;
    QWidget* TabSheetDateTime;     // "Date/Time Type"
    QWidget* TabSheetManual;       // "Default/Manual Values"
    QWidget* TabSheetCommandline;  // "Commandline Calc"
    // The page buttons over the stack, one per page in page order.
    QWidget* PageButtonRow;
    QToolButton* PageButtons[3];
    TAdvDateTimePicker* AdvDateTimePicker_Start;
    TAdvDateTimePicker* AdvDateTimePicker_End;
    TComboBox* ComboBoxQuickSet;
    TComboBox* ComboBoxQuickSetEnd;
    TComboBox* ComboBox_DateCompleteMode;
    TComboBox* ComboBox_OutsideRange;
    TItemSignedNumberEdit* NumberEdit_ValMin;
    TItemSignedNumberEdit* NumberEdit_ValMax;
    TItemSignedNumberEdit* NumberEdit_ValCur;
    TacEdit* Edit_CommandlineRun;
    TacNumberEdit* NumberEdit_MaxCommandlineFreq;
    TComboBox* ComboBox_VisualTheme;
    TComboBox* ComboBox_GuageTextMode;
    QGroupBox* GroupBoxAlarm;
    TCheckBox* CheckBoxAlertAtEnd;
    TComboBox* ComboBox_AlarmSoundFile;
    QPushButton* ButtonErase;
    QPushButton* ButtonPreviewSound;
    TCheckBox* CheckBoxZenosAlarm;
    TacEdit* EditZenoNext;
    TacEdit* EditOnCompletionRun;
    TacEdit* Edit_Comments;
    QPushButton* ButtonAccept;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

    // The page that is shown; the button row only chooses among the shown tabs.
    QWidget* ActivePage() const;
    bool TabVisible(const QWidget* page) const;

    // Shown, the dialog fits the work area of its screen (Ztb_FitDialogToScreen); the groups
    // scroll where it cannot hold them, the buttons below them stay on the screen.
    void setVisible(bool visible) override;
    static constexpr QSize kSmallestSize{485, 564};

private:
    void BuildLayout();
    void SetActivePage(QWidget* page);
    void SetTabVisible(QWidget* page, bool visible);
    // Text edits and the sound box: the stored bytes and the text shown for them.
    void LoadText(QWidget* edit, const std::string& bytes);
    std::string SavedText(QWidget* edit) const;

    struct LoadedText {
        std::string bytes;
        QString shown;
    };
    std::map<const QWidget*, LoadedText> loadedTexts_;
    std::vector<std::string> themeLabels_;
    QMargins shownFrame_;  // the frame the window manager gave the dialog when last shown
};

// The item list opens the dialog through this: the hook when one is set (tests), else
// form->EditItem(item) with the links set first; false when there is no form.
bool ZtItemFormEdit(TItemForm* form, HNodeT* item, TOptionsFormMainLink* link, KSbarHost* host);
using TItemFormEditHook = std::function<bool(HNodeT* item)>;
// Replaces the dialog for tests; an empty hook restores it.
void ZtSetItemFormEditHook(TItemFormEditHook hook);
