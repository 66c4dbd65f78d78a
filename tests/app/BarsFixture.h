/*
 * Sets up shared ground for the bar tests. It writes five small theme files to a temporary folder,
 * one of them in a subfolder, points the options form at that folder and reloads its themes. It
 * also sizes a 400×300 panel as the bar area. Tests add items under Root with AddItem, then call
 * Build, which copies the active layout and builds bars into the area. BarNames reads the
 * resulting bars, and every message is recorded with whether bar building was under way when it
 * came.
 */
#pragma once
// A bar area, an options dialog over a folder of small test themes, and a recording
// stand-in for the main window: what the bar tests share.

#include "ItemFields.h"
#include "KSbar_gauges.h"
#include "OptionsFormUnit.h"
#include "OptionsMessageRecorder.h"
#include "TOptionControls.h"
#include "TacAppBarPlacement.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kestrune_test {

inline TDateTime At(int year, int month, int day, int hour = 0)
{
    // Minutes, seconds and milliseconds are always zero.
    return ZtEncodeDateTime({year, month, day, hour, 0, 0, 0});
}

class RecordingLink : public TOptionsFormNullMainLink {
public:
    int Placement() const override { return placement; }
    void ScheduleCrashSave() override
    {
        // Counts before running the hook, so the hook sees the new count.
        ++crashSaves;
        if (onCrashSave)
            onCrashSave();
    }
    void ItemChangedBySpanEnd() override
    {
        if (onSpanEnd)
            onSpanEnd();
    }
    // Floating unless a test sets another placement before Build.
    int placement = bpFloat;
    int crashSaves = 0;
    std::function<void()> onCrashSave;
    std::function<void()> onSpanEnd;
};

struct BarsFixture : ::testing::Test {
    TempDir themes;
    FixedClock clock{At(2027, 2, 17, 12)};
    MessageRecorder recorder;
    TOptionsForm form;
    TFlowPanel area;
    RecordingLink link;
    QStringList shown;
    // Parallel to shown: entry i tells whether message i arrived while form.BuildingBars was set.
    std::vector<bool> shownDuringBuild;

    BarsFixture()
    {
        WriteFile(themes.File("Smooth.bartheme"), "@Barclass.Type=Smooth\n@Height.Int=22\n");
        WriteFile(themes.File("Plain.bartheme"), "@Height.Int=20\n");
        WriteFile(themes.File("Adv.bartheme"), "@Barclass.Type=Advanced\n");
        std::filesystem::create_directory(themes.Path() + "Dark");
        WriteFile(themes.File("Dark/Night.bartheme"), "@Barclass.Type=Smooth\n");
        WriteFile(themes.File("Broken.bartheme"),
                  "@Font.Bold.Bool=TRUE\n@Nothing.Size.Int=3\n@Font.Size.Int=11\n@Color.Color=lime\n");
        // The folder is set before ReloadThemes so the reload reads the test themes.
        form.ThemesFolder = themes.Path();
        form.MainLink = &link;
        recorder.onMessage = [this](const QString& text) {
            shown << text;
            shownDuringBuild.push_back(form.BuildingBars);
        };
        form.ReloadThemes();
        area.SetBevelOuter(TPanel::bvNone);
        area.SetBounds(0, 0, 400, 300);
    }

    ~BarsFixture() override
    {
        // Bars are cleared while the form and area still exist. Pending deleteLater deletions then
        // run, so none is left over for a later test.
        form.BarManager.Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    HNodeT* AddItem(HNodeT* parent, const std::string& name, const std::string& theme = "Default")
    {
        // The node is made in the form's item tree and hung under the given parent, enabled and
        // with the given theme name.
        auto* node = new HNodeT(&form.ItemTree);
        node->SetString(ItemKey::TypeStr, NodeKind::Item);
        node->SetString(ItemKey::Name, name);
        node->SetBool(ItemKey::Enabled, true);
        node->SetString(ItemKey::VisualThemeName, theme);
        parent->AppendChild(node);
        return node;
    }

    HNodeT* Root() { return form.ItemTree.Root(); }

    void Build(bool docked = false)
    {
        // The active layout is copied first, so the bars are built from its current contents. The
        // docked flag passes straight to BuildBars.
        form.CopyActiveLayout();
        form.BuildBars(&area, docked);
    }

    std::vector<std::string> BarNames()
    {
        std::vector<std::string> names;
        for (KSbar* bar : form.BarManager.Bars)
            names.push_back(bar->Name);
        return names;
    }
};

}  // namespace kestrune_test
