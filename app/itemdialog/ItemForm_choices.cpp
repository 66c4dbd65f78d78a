// The item dialog's quick choices for the start and end, and its sound list and buttons.

#include "ItemFormUnit.h"

#include "TOptionControls.h"
#include "Ttoolfilemanager.h"
#include "Ztutils.h"

#include <QStackedWidget>

namespace {

// Keeps the calendar date of value and swaps its time of day for the given one, zeroing
// milliseconds; for example 14:37:12.500 with 5, 0, 0 gives 05:00:00.000 on the same day.
TDateTime WithTime(TDateTime value, int hour, int minute, int second)
{
    ZtCivilDateTime civil = ZtDecodeDateTime(value);
    civil.hour = hour;
    civil.minute = minute;
    civil.second = second;
    civil.millisecond = 0;
    return ZtEncodeDateTime(civil);
}

}  // namespace

// The choices that take the clock (now, this morning, first day of year, start of hour) work from
// now, while the clearing choices work from the current start; any other entry number returns
// start unchanged.
TDateTime ItemFormQuickStart(int entry, TDateTime now, TDateTime start)
{
    switch (entry) {
    case kQuickStartNow:
        return now;
    case kQuickStartThisMorning:
        return WithTime(now, 5, 0, 0);
    case kQuickStartFirstDayOfYear: {
        // Only year, month and day are set here; the time of day is whatever ZtCivilDateTime holds
        // by default.
        ZtCivilDateTime civil;
        civil.year = ZtDecodeDateTime(now).year;
        civil.month = 1;
        civil.day = 1;
        return ZtEncodeDateTime(civil);
    }
    case kQuickStartHour:
        return WithTime(now, ZtDecodeDateTime(now).hour, 0, 0);
    case kQuickStartClearHours:
        return WithTime(start, 0, 0, 0);
    case kQuickStartClearMinutes:
        // Keeps the hour and drops the rest: 09:41:30 becomes 09:00:00.
        return WithTime(start, ZtDecodeDateTime(start).hour, 0, 0);
    case kQuickStartClearSeconds: {
        const ZtCivilDateTime civil = ZtDecodeDateTime(start);
        return WithTime(start, civil.hour, civil.minute, 0);
    }
    default:
        return start;
    }
}

// Adds whole days to start: 30 for a month and 365 for a year, not calendar lengths, so 31 January
// plus a month gives 2 March in a common year; any other entry keeps end.
TDateTime ItemFormQuickEnd(int entry, TDateTime start, TDateTime end)
{
    switch (entry) {
    case kQuickEndSameAsStart:
        return start;
    case kQuickEndPlusDay:
        return start + 1.0;
    case kQuickEndPlusWeek:
        return start + 7.0;
    case kQuickEndPlusMonth:
        return start + 30.0;
    case kQuickEndPlusYear:
        return start + 365.0;
    default:
        return end;
    }
}

void TItemForm::ComboBoxQuickSetChange()
{
    const int entry = ComboBoxQuickSet->ItemIndex();
    // The reset to -1 below fires this handler again; returning here stops that second call from
    // doing anything.
    if (entry < 0)
        return;
    if (entry != kQuickStartNothing) {
        const TDateTime start = AdvDateTimePicker_Start->DateTime();
        AdvDateTimePicker_Start->SetDateTime(ItemFormQuickStart(entry, ZtNow(), start));
    }
    // No selection again, so the same choice can be made twice in a row.
    ComboBoxQuickSet->SetItemIndex(-1);
}

void TItemForm::ComboBoxQuickSetEndChange()
{
    const int entry = ComboBoxQuickSetEnd->ItemIndex();
    if (entry < 0)
        return;
    if (entry != kQuickEndNothing) {
        const TDateTime end = AdvDateTimePicker_End->DateTime();
        // Works from the start picker's current value, so choosing the start first and the end
        // after chains the two.
        AdvDateTimePicker_End->SetDateTime(ItemFormQuickEnd(entry, AdvDateTimePicker_Start->DateTime(), end));
    }
    ComboBoxQuickSetEnd->SetItemIndex(-1);
}

void TItemForm::FillSoundList()
{
    ZtConfigEntryManager sounds;
    sounds.SetFilePattern("*.wav", false, true);
    const std::string folder = MainLink->SoundsFolder();
    sounds.SetFolderList(folder);
    // With no sounds folder no scan runs, so the list ends up empty.
    if (!folder.empty())
        sounds.Scan(true);
    // Refilling an editable list changes its text; the text stays as the user left it
    // (LoadFields sets it afterwards when the dialog opens).
    const QString text = ComboBox_AlarmSoundFile->currentText();
    ComboBox_AlarmSoundFile->clear();
    for (const ConfigEntry* entry : sounds.Entries)
        ComboBox_AlarmSoundFile->addItem(ZtToDisplayText(entry->Label));
    ComboBox_AlarmSoundFile->setEditText(text);
}

void TItemForm::ButtonPreviewSoundClick()
{
    const std::string name = SavedText(ComboBox_AlarmSoundFile);
    // "None" counts as no sound, just like an empty name.
    if (name.empty() || name == "None")
        return;
    MainLink->PlaySound(name);
}

void TItemForm::ButtonEraseClick()
{
    ComboBox_AlarmSoundFile->setEditText(QString());
}
