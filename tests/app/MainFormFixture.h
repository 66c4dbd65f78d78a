#pragma once
// A main window and an options dialog wired as the entry point wires them, over a
// temporary HOME (so the data folder and the autostart folder are scratch folders), with
// recorders for the message boxes, the sound output and the tray, and the launcher and
// the update check caught. The program folder is the build tree's bin/ folder.

#include "../foundation/ScopedEnv.h"
#include "ItemFields.h"
#include "MainFormUnit.h"
#include "OptionsFormUnit.h"
#include "OptionsMessageRecorder.h"
#include "PlatformRecorders.h"
#include "TOptionControls.h"
#include "TestSupport.h"
#include "Ztutils.h"
#include "Ztutils_win.h"
#include "Ztutils_win_gui.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <QEvent>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrune_test {

struct UpdateCheckCall {
    std::string programName, programFolder, hint, switches, title;
    bool force = false;
};

struct MainFormFixture : ::testing::Test {
    TempDir home;
    ScopedEnv env;
    MessageRecorder recorder;
    SoundOutputRecorder* sound = nullptr;
    TrayIconRecorder* tray = nullptr;
    bool trayAvailable = true;
    std::vector<QUrl> opened;
    std::vector<UpdateCheckCall> updateChecks;
    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TOptionsForm> options;

    MainFormFixture()
    {
        env.Set("HOME", home.Path());
        env.Set("XDG_CONFIG_HOME", home.Path() + ".config");
        env.Set("XDG_DATA_HOME", home.Path() + ".local/share");
    }
    ~MainFormFixture() override { Destroy(); }

    std::string DataFolder() const { return home.Path() + "Documents/Hollowmere/Kestrune/"; }
    std::string SettingsFile() const { return DataFolder() + "Kestrune.ini"; }
    std::string ItemFile() const { return DataFolder() + "Kestrune.itemxml"; }

    // Both windows, as the entry point makes them; StartUp not yet run.
    void Create()
    {
        TMainForm::Services services;
        services.programFolder = KESTRUNE_RUNTIME_DIR;
        services.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        services.updateCheck = [this](const std::string& name, QWidget*, const std::string& folder,
                                      const std::string& hint, const std::string& switches, const std::string& title,
                                      bool force) {
            updateChecks.push_back({name, folder, hint, switches, title, force});
        };
        services.foregroundFullScreen = [this] { return foregroundFullScreen; };
        auto soundOutput = std::make_unique<SoundOutputRecorder>();
        sound = soundOutput.get();
        services.soundOutput = std::move(soundOutput);
        auto trayIcon = std::make_unique<TrayIconRecorder>();
        trayIcon->available = trayAvailable;
        tray = trayIcon.get();
        services.trayIcon = std::move(trayIcon);
        services.makeDocking = makeDocking;
        main = std::make_unique<TMainForm>(std::move(services), nullptr);
        options = std::make_unique<TOptionsForm>();
        main->SetOptionsForm(options.get());
    }
    void Start()
    {
        Create();
        main->StartUp();
    }
    // The end of a run: the windows go in reverse order.
    void Destroy()
    {
        if (options)
            options->BarManager.Clear();
        options.reset();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Exit()
    {
        main->RequestExit();
        Destroy();
    }

    bool foregroundFullScreen = false;
    // The docking component the window gets; the floating-only one when empty.
    std::function<std::unique_ptr<TMainFormDocking>(TMainForm&)> makeDocking;
};

}  // namespace kestrune_test
