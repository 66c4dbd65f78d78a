/*
 * Switches combo boxes between editable and pick-only, and selects items by text. The shown text
 * is kept across the switch when an item matches it.
 */
#include "Ztutils_win_gui.h"

#include <QComboBox>

void Ztb_SetComboEditable(QComboBox* combo)
{
    if (combo)
        combo->setEditable(true);
}

void Ztb_SetComboDropDownList(QComboBox* combo, int defaultIndex)
{
    if (!combo)
        return;
    const std::string text = combo->currentText().toStdString();
    combo->setEditable(false);
    Ztb_SelectComboItem(combo, text, defaultIndex, std::string());
}

void Ztb_SelectComboItem(QComboBox* combo, const std::string& text, int defaultIndex, const std::string& preferred)
{
    if (!combo)
        return;
    int index = -1;
    // MatchFixedString matches the whole text regardless of case. The preferred text wins over the
    // current text.
    if (!preferred.empty())
        index = combo->findText(QString::fromStdString(preferred), Qt::MatchFixedString);
    if (index == -1 && !text.empty())
        index = combo->findText(QString::fromStdString(text), Qt::MatchFixedString);
    if (index == -1)
        index = defaultIndex;
    // An index at or past count leaves the selection as it was, while any negative index clears
    // it. For example, a defaultIndex of -1 with no matching item clears the selection.
    if (index < combo->count())
        combo->setCurrentIndex(index < 0 ? -1 : index);
}
