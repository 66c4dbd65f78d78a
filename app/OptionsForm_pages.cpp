// The options dialog's pages, page tree, buttons and menu, and the Accept / Apply /
// Cancel sequences.

#include "OptionsFormUnit.h"

#include "TOptionControls.h"
#include "Ztutils_win_gui.h"

#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

void TOptionsForm::CreatePages()
{
    // The layout belongs to the dialog itself. The page tree sits above the log in the order the
    // widgets are added.
    auto* layout = new QVBoxLayout(this);
    cxVirtualTreeList = new QTreeView(this);
    cxVirtualTreeList->setObjectName(QStringLiteral("cxVirtualTreeList"));
    layout->addWidget(cxVirtualTreeList);
    RichEditLog = new QTextEdit(this);
    RichEditLog->setObjectName(QStringLiteral("RichEditLog"));
    RichEditLog->setReadOnly(true);
    RichEditLog->setLineWrapMode(QTextEdit::NoWrap);
    layout->addWidget(RichEditLog);
}

void TOptionsForm::PrepareForSettingsLoad()
{
    // The theme combo stays editable only while the settings load. FinishSettingsLoad makes it a
    // drop-down list again.
    Ztb_SetComboEditable(ComboBox_VisualTheme);
}

void TOptionsForm::FinishSettingsLoad()
{
    Ztb_SetComboDropDownList(ComboBox_VisualTheme, 0);
    UpdateSizingFields();
}

// Modes 0 and 4 hide both fields, 1 and 2 show only the width, 3 shows only bars per row, and any
// other mode shows both.
void TOptionsForm::SizingFieldsFor(int mode, bool& barsPerRowVisible, bool& barWidthVisible)
{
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

void TOptionsForm::UpdateSizingFields() {}

void TOptionsForm::AcceptChanges()
{
    // Accept hides the dialog, saves, then applies the options for the current placement. Apply
    // only applies, and Cancel hides and reloads the settings.
    hide();
    MainLink->SaveSettings();
    MainLink->ApplyOptions(MainLink->Placement());
}

void TOptionsForm::ApplyChanges()
{
    MainLink->ApplyOptions(MainLink->Placement());
}

void TOptionsForm::CancelChanges()
{
    hide();
    MainLink->LoadSettings();
}

bool TOptionsForm::SaveSettingsCopy()
{
    return false;
}

bool TOptionsForm::LoadSettingsFrom()
{
    return false;
}
