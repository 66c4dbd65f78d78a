#pragma once
// What the options dialog needs of the main window. A pure interface, so a misspelt
// override in the main window fails to compile instead of becoming a silent no-op;
// the null link answers until the main window exists (and in tests).

#include <QString>

#include <string>

class HNodeT;

class TOptionsFormMainLink {
public:
    virtual ~TOptionsFormMainLink() = default;
    // The docking placement (TacAppBarPlacement).
    virtual int Placement() const = 0;
    // The start-up has finished: layout may run.
    virtual bool IsReady() const = 0;
    // The docked window is slid out of sight or still sliding.
    virtual bool BarsHiddenBySliding() const = 0;
    virtual void RequestAutofit() = 0;
    virtual void ScheduleCrashSave() = 0;
    virtual double ZenoCutoffDays() const = 0;
    virtual void ShowAlert(const QString& html, HNodeT* item) = 0;
    virtual void PlaySound(const std::string& soundName) = 0;
    virtual void ItemChangedBySpanEnd() = 0;

    // ---- settings and files, for the dialog's buttons and menu ----
    // Writes the settings file and the item file; false when either failed.
    virtual bool SaveSettings() = 0;
    // Reads both and applies them; false when the settings file could not be read.
    virtual bool LoadSettings() = 0;
    virtual void ApplyOptions(int placement) = 0;
    virtual void SetSettingsFileName(const std::string& path) = 0;
    virtual void UseDefaultSettingsFile() = 0;
    virtual void OpenHelpFile() = 0;
    virtual void ClearOperationsLog() = 0;
    // Folders ending with "/"; empty when unknown.
    virtual std::string SettingsFolder() const = 0;
    virtual std::string SoundsFolder() const = 0;
};

// Floating, ready, never sliding; every request does nothing, saves and loads fail.
class TOptionsFormNullMainLink : public TOptionsFormMainLink {
public:
    static TOptionsFormNullMainLink& Instance();

    int Placement() const override;
    bool IsReady() const override { return true; }
    bool BarsHiddenBySliding() const override { return false; }
    void RequestAutofit() override {}
    void ScheduleCrashSave() override {}
    double ZenoCutoffDays() const override { return 0.0; }
    void ShowAlert(const QString&, HNodeT*) override {}
    void PlaySound(const std::string&) override {}
    void ItemChangedBySpanEnd() override {}
    bool SaveSettings() override { return false; }
    bool LoadSettings() override { return false; }
    void ApplyOptions(int) override {}
    void SetSettingsFileName(const std::string&) override {}
    void UseDefaultSettingsFile() override {}
    void OpenHelpFile() override {}
    void ClearOperationsLog() override {}
    std::string SettingsFolder() const override { return {}; }
    std::string SoundsFolder() const override { return {}; }
};
