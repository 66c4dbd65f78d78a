/*
 * Builds a gtest fixture where a TOptionsForm talks to a DialogRecordingLink, which logs each
 * main-window call as a string in calls and lets tests script the save and load results through
 * onSave and onLoad. The constructor points the link's settings folder at a temporary directory.
 * It also installs an item-edit hook that counts calls and forwards to the replaceable itemDialog.
 * A fatal model tester watches the form's item list, tests build trees with AddNode and compare
 * them through Names, and the destructor undoes the tester and hook before clearing the bars and
 * flushing deferred deletions.
 */
#pragma once
// An options dialog over a temporary data folder with a recording main-window link and
// a scripted message sink: what the dialog and item-list tests share.

#include "ItemFields.h"
#include "ItemFormUnit.h"
#include "OptionsFormUnit.h"
#include "OptionsMessageRecorder.h"
#include "TacAppBarPlacement.h"
#include "TestSupport.h"

#include "HNodeDevXCDataSource.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrune_test {

// Records every call the dialog makes into the main window.
class DialogRecordingLink : public TOptionsFormNullMainLink {
public:
    int Placement() const override { return placement; }
    void ScheduleCrashSave() override { calls.push_back("ScheduleCrashSave"); }
    bool SaveSettings() override
    {
        calls.push_back("SaveSettings");
        // An empty onSave reports success, so a test that never sets it sees every save succeed;
        // returning false from it drives the failure path.
        return onSave ? onSave() : true;
    }
    bool LoadSettings() override
    {
        calls.push_back("LoadSettings");
        return onLoad ? onLoad() : true;
    }
    // The argument is part of the recorded text, so a test compares the whole call with its
    // number, such as "ApplyOptions 1".
    void ApplyOptions(int p) override { calls.push_back("ApplyOptions " + std::to_string(p)); }
    void SetSettingsFileName(const std::string& path) override { calls.push_back("SetSettingsFileName " + path); }
    void UseDefaultSettingsFile() override { calls.push_back("UseDefaultSettingsFile"); }
    void OpenHelpFile() override { calls.push_back("OpenHelpFile"); }
    void ClearOperationsLog() override { calls.push_back("ClearOperationsLog"); }
    void ItemChangedBySpanEnd() override { calls.push_back("ItemChangedBySpanEnd"); }
    std::string SettingsFolder() const override { return settingsFolder; }

    // Starts as bpFloat; tests assign bpTop to exercise the other placement.
    int placement = bpFloat;
    std::string settingsFolder;
    std::vector<std::string> calls;
    std::function<bool()> onSave;
    std::function<bool()> onLoad;
};

struct OptionsDialogFixture : ::testing::Test {
    TempDir data;
    MessageRecorder recorder;
    DialogRecordingLink link;
    // Declared after recorder and link, so it is built after them and destroyed before them;
    // modelTester is declared after form because it needs form.ItemList to exist.
    TOptionsForm form;
    // Watches the item model through every list operation; a broken notice aborts.
    std::unique_ptr<QAbstractItemModelTester> modelTester = std::make_unique<QAbstractItemModelTester>(
        form.ItemList, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // What the item dialog does with the node it is given; accepts unchanged by default.
    std::function<bool(HNodeT*)> itemDialog = [](HNodeT*) { return true; };
    int itemDialogCalls = 0;

    OptionsDialogFixture()
    {
        // Set before the link is handed to the form, so the form's first folder query already sees
        // the temporary directory.
        link.settingsFolder = data.Path();
        form.MainLink = &link;
        // The hook reads itemDialog at call time, so a test can replace itemDialog midway and
        // later edits use the new behaviour.
        ZtSetItemFormEditHook([this](HNodeT* node) {
            ++itemDialogCalls;
            return itemDialog(node);
        });
    }
    ~OptionsDialogFixture() override
    {
        // The tester goes first so the teardown below is not checked against the model; the hook
        // is cleared because it captures this fixture, which is about to be destroyed.
        modelTester.reset();
        ZtSetItemFormEditHook({});
        form.BarManager.Clear();
        // Flushes deleteLater requests so widgets dropped by Clear are destroyed while the form
        // still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    HNodeT* Root() { return form.ItemTree.Root(); }

    HNodeT* AddNode(HNodeT* parent, const std::string& name, const char* kind = NodeKind::Item)
    {
        // Only section nodes also get a Category equal to their name, which is what Names prints
        // in brackets.
        auto* node = new HNodeT(&form.ItemTree);
        node->SetString(ItemKey::TypeStr, kind);
        node->SetString(ItemKey::Name, name);
        if (std::string(kind) == NodeKind::Section)
            node->SetString(ItemKey::Category, name);
        parent->AppendChild(node);
        return node;
    }

    // Names in pre-order, sections in brackets.
    std::string Names()
    {
        std::string text;
        // The walk starts after the root, so the root itself is never listed; a root holding A and
        // a section S with child B gives "A,[S],B".
        for (HNodeT* node = Root()->GetNextNode(true); node; node = node->GetNextNode(true)) {
            if (!text.empty())
                text += ",";
            const bool section = node->GetString(ItemKey::TypeStr, "") == NodeKind::Section;
            text += section ? "[" + node->GetString(ItemKey::Category, "") + "]" : node->GetString(ItemKey::Name, "");
        }
        return text;
    }

    std::string File(const std::string& name) { return data.File(name); }
};

}  // namespace kestrune_test
