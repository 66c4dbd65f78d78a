#pragma once
// The settings file as the main window uses it. Two sections:
//   "MainForm.rsPropSaver": the main window's values (TMainFormSettings), always the
//     fourteen entries below, "MRUFiles.pFFiles" always empty;
//   "OptionsForm.rsPropSaver": the options dialog's option controls (one entry per
//     control path of OptionSettingsPaths() that the dialog has) and "FormPlacement",
//     the dialog's own placement (a dialog never shown nor placed this run keeps the
//     placement the file had, or none, so that it opens centred).
// Entries of either section that no list names, and other sections, are kept as read.
//
// The main window owns one TSettingsFile for the run and calls:
//   SaveSettings: fill a TMainFormSettings from the docking state, then Save(); show
//     the message it returns on false (the item file comes after, only on true).
//   LoadSettings: fill a TMainFormSettings with the current values, PrepareForSettingsLoad,
//     Load() (entries missing from the file leave the values and controls as they were),
//     show the message on false, then go on with the loaded values.
// A file that exists but could not be read is not replaced for the rest of the run:
// Save() refuses it (WriteBlocked()) with the save message, until a later Load() of the
// same file succeeds.

#include "TacAppBarPlacement.h"
#include "rsStorage.h"

#include <QRect>
#include <QString>

#include <set>
#include <string>
#include <vector>

class QWidget;

extern const char kMainFormSettingsSection[];     // "MainForm.rsPropSaver"
extern const char kOptionsFormSettingsSection[];  // "OptionsForm.rsPropSaver"

// The main window's values in the settings file.
struct TMainFormSettings {
    int AppBarMonitorId = 0;
    int DockHeight = 0;
    int DockWidth = 0;
    int Dock_NonfullHorzLeft = 0;
    int Dock_NonfullHorzWidth = 0;
    int Dock_NonfullVertHeight = 0;
    int Dock_NonfullVertTop = 0;
    int FloatHeight = 0;
    int FloatLeft = 0;
    int FloatTop = 0;
    int FloatWidth = 0;
    int LastPlace = bpFloat;  // the docking component's LastDockingPlace
    int Place = bpFloat;      // the placement saved; SavedPlacement on load

    bool operator==(const TMainFormSettings&) const = default;
};

// The option-control property paths of the options section, in list order: the 48 of
// the saver's list and "ComboBox_TimeWords_Docked.ItemIndex".
const std::vector<std::string>& OptionSettingsPaths();

// DataFolder + "Kestrune.ini" (the folder ends with "/").
std::string DefaultSettingsFileName(const std::string& dataFolder);
// A chosen file as a settings file: the trimmed path without its extension, + ".ini".
std::string SettingsFileNameFor(const std::string& chosen);

// The floating rectangle of the loaded values, safe to give a window, by the docking
// component's rule (AbFloatRect): a width or height of 0 or less keeps the size of current,
// the rectangle the window had before the settings were read; sizes and position are held
// so that no side leaves the int range. The window is moved onto the desktop afterwards.
QRect SettingsFloatRect(const TMainFormSettings& values, const QRect& current);

// The dialog's placement as stored: ten integers separated by ",": flags (0), show
// command (1 normal, 3 maximised), minimised x and y (-1), maximised x and y (-1), and
// the normal rectangle's left, top, right, bottom (its position and left + width, top +
// height).
std::string FormPlacementText(const QWidget* form);
// Applies a stored placement: position, size and maximised state, never showing the
// form. False (nothing changed) unless the text has exactly ten integer fields and the
// rectangle is not empty.
bool ApplyFormPlacement(QWidget* form, const std::string& text);

class TSettingsFile {
public:
    TSettingsFile();

    // The file used as given (SettingsFileNameFor makes a chosen name one).
    void SetFileName(const std::string& path);
    const std::string& FileName() const { return storage_.FileName(); }

    // Puts the main window's values and the dialog's option controls and placement into
    // the storage (a null dialog leaves its section as it is) and writes the file whole. False with the message "ERROR:
    // settings could not be saved (" + file + "): " + reason when the file was not written (the old file is then
    // untouched).
    bool Save(const TMainFormSettings& values, QWidget* optionsDialog, QString* message = nullptr);
    // Reads the file (a missing file is empty storage and no error) and sets the values
    // and the dialog's controls and placement it holds. False with the message "ERROR:
    // settings could not be loaded (" + file + "): " + reason when the file is there but
    // could not be read; the values and controls are then unchanged.
    bool Load(TMainFormSettings& values, QWidget* optionsDialog, QString* message = nullptr);

    // True while the current file is one that exists but failed to load this run.
    bool WriteBlocked() const;

    TrsStorage& Storage() { return storage_; }

private:
    TrsStorage storage_;
    std::set<std::string> failedLoads_;
};
