// The theme catalogue: every "*.bartheme" file below the themes folder, its lists and
// the lookup of an item's theme.

#include "OptionsFormUnit.h"

#include "ItemFormUnit.h"
#include "TOptionControls.h"

void TOptionsForm::ReloadThemes()
{
    ThemeCatalogue.ClearEntries();
    ThemeCatalogue.SetFilePattern("*.bartheme", false, true);
    ThemeCatalogue.SetFolderList(ThemesFolder);
    ThemeCatalogue.Scan(true);

    // The default-theme list is refilled keeping its choice when it is still there.
    const QString remembered = ComboBox_VisualTheme->currentText();
    ComboBox_VisualTheme->clear();
    for (ConfigEntryV* entry : ThemeCatalogue.Entries) {
        EnsureThemeLoaded(entry);
        ComboBox_VisualTheme->addItem(QString::fromStdString(entry->Label));
    }
    const int index = ComboBox_VisualTheme->findText(remembered, Qt::MatchExactly);
    ComboBox_VisualTheme->setCurrentIndex(index >= 0 ? index : (ComboBox_VisualTheme->count() > 0 ? 0 : -1));
    if (ComboBox_VisualTheme->isEditable() && index < 0 && ComboBox_VisualTheme->count() == 0)
        ComboBox_VisualTheme->setEditText(remembered);

    // The item dialog's theme list follows the same catalogue.
    if (ItemForm)
        ItemForm->SetThemeLabels(ThemeLabels());
}

std::vector<std::string> TOptionsForm::ThemeLabels() const
{
    std::vector<std::string> labels;
    for (const ConfigEntryV* entry : ThemeCatalogue.Entries)
        labels.push_back(entry->Label);
    return labels;
}

ConfigEntryV* TOptionsForm::FindTheme(const std::string& label)
{
    return ThemeCatalogue.FindConfigEntryByLabel(label);
}

void TOptionsForm::EnsureThemeLoaded(ConfigEntryV* entry)
{
    if (!entry || entry->Loaded)
        return;
    // A file that cannot be read counts as loaded and empty.
    entry->FieldFile.LoadFromFile(entry->FilePath);
    entry->Loaded = true;
}
