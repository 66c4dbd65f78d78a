#pragma once
// What a bar needs from the windows around it: the main window's alert box and sound
// player, the options dialog's item operations, and the option controls a bar reads.
// The windows implement it; tests implement it with a recorder. Values are returned
// as the controls hold them: the bar applies its own limits.

#include <QString>

#include <cstdint>
#include <string>

class HNodeT;

// The time-text options of one group of the options dialog (floating or docked bars).
struct KSbarTextOptions {
    // NumberEdit_SmartElapsedTimeLabelSegments(_Docked).Value: most calendar units shown.
    std::int64_t maxParts = 2;
    // ComboBox_MinimumLevel(_Docked).ItemIndex: smallest unit shown; -1 when nothing is selected.
    int minUnit = 0;
    // CheckBox_CountSkippedDateLevels.Checked (one control for both groups).
    bool countSkippedLevels = true;
    // ComboBox_TimeWords(_Docked).ItemIndex: 0 long words, 1 short words.
    int wordSet = 0;
    // CheckBox_ShowRemainingText(_Docked).Checked: the words after a time text.
    bool showRemainingText = true;
    // CheckBox_DateOnGauge(_Docked).Checked: the date in brackets after the time text.
    bool dateOnGauge = false;
};

class KSbarHost {
public:
    virtual ~KSbarHost() = default;

    // ---- options ----
    // The docked group's controls when docked is true, else the floating group's.
    virtual KSbarTextOptions GaugeTextOptions(bool docked) const = 0;
    // The main window's ZenoCutoffDays: max(1, acNumberEditZenoCutoff.Value) / 86400 as
    // set when the options were last applied; 0 before that.
    virtual double ZenoCutoffDays() const = 0;
    // CheckBoxPlayZenoAlertSound.Checked.
    virtual bool PlayZenoAlertSound() const = 0;

    // ---- main window ----
    // Shows the alert in the desktop alert box, replacing earlier alerts of the item.
    virtual void ShowAlert(const QString& html, HNodeT* item) = 0;
    // Plays a sound by name ("None" plays nothing, a missing file beeps).
    virtual void PlaySound(const std::string& soundName) = 0;

    // ---- options dialog ----
    // Opens the item's "RunOnEnd" when it is not empty; does not wait for it.
    virtual void LaunchItemCommand(HNodeT* item) = 0;
    // Keep the derived "Ends" / "Starts" texts in step with "DateEnd" / "DateStart".
    virtual void RefreshEndsText(HNodeT* item) = 0;
    virtual void RefreshStartsText(HNodeT* item) = 0;
    // A rollover changed an item: mark the item file changed and save it at once.
    virtual void ItemChangedBySpanEnd() = 0;
};
