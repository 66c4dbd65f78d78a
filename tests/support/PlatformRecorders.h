#pragma once
// Recorders for the platform services the main window uses: the sound output and the
// notification-area icon. Tests count what reached them instead of hearing or seeing it.

#include "CoolTrayIcon.h"
#include "acWavPlayer.h"

#include <QString>

#include <string>
#include <vector>

namespace kestrune_test {

// Counts loads, plays and beeps; `loads` keeps the paths in order.
class SoundOutputRecorder : public TSoundOutput {
public:
    void Load(const std::string& path) override { loads.push_back(path); }
    void Play() override { ++plays; }
    void Beep() override { ++beeps; }

    std::vector<std::string> loads;
    int plays = 0;
    int beeps = 0;
};

// A tray whose availability a test sets; keeps the state it was given and every balloon.
class TrayIconRecorder : public TTrayIcon {
public:
    struct Balloon {
        QString title;
        QString text;
        int iconKind;
        int timeoutSeconds;
    };

    bool IsAvailable() const override { return available; }
    bool IconVisible() const override { return visible; }
    void SetIconVisible(bool on) override { visible = on; }
    QString Hint() const override { return hint; }
    void SetHint(const QString& text) override { hint = text; }
    void SetPopupMenu(QMenu* popup) override { menu = popup; }
    void ShowBalloonHint(const QString& title, const QString& text, int iconKind, int timeoutSeconds) override
    {
        visible = true;
        balloons.push_back(Balloon{title, text, iconKind, timeoutSeconds});
    }
    // What the icon does when the user asks for the window.
    void Activate()
    {
        if (OnActivated)
            OnActivated();
    }

    bool available = true;
    bool visible = false;
    QString hint = QStringLiteral("Kestrune");
    QMenu* menu = nullptr;
    std::vector<Balloon> balloons;
};

}  // namespace kestrune_test
