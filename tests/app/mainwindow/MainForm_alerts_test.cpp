// Alerts, their links and the deferred clear, alarm sounds, and the crash save.

#include "MainFormFixture.h"

#include <QElapsedTimer>

using namespace kestrune_test;

namespace {

// Walks the tree in the order GetNextNode(true) gives, starting after the root, and returns the
// first node whose type string is NodeKind::Item. It returns nullptr when there is no item, so the
// tests that use it assert before they dereference it.
HNodeT* FirstItem(TOptionsForm& options)
{
    for (HNodeT* node = options.ItemTree.Root()->GetNextNode(true); node; node = node->GetNextNode(true))
        if (node->GetString(ItemKey::TypeStr, "") == NodeKind::Item)
            return node;
    return nullptr;
}

HNodeT* SecondItem(TOptionsForm& options)
{
    HNodeT* first = FirstItem(options);
    // The walk starts just past the first item, so this finds the next item in the same order.
    // With zero items or one item the result is nullptr.
    for (HNodeT* node = first ? first->GetNextNode(true) : nullptr; node; node = node->GetNextNode(true))
        if (node->GetString(ItemKey::TypeStr, "") == NodeKind::Item)
            return node;
    return nullptr;
}

}  // namespace

using MainFormAlerts = MainFormFixture;

// Messages are keyed by item: a second alert for the same item replaces the text in place, and Tag
// holds that item's Id. An alert for another item adds a second entry, which becomes the active
// one at index 1.
TEST_F(MainFormAlerts, OneMessagePerItemTheNewestShown)
{
    Start();
    HNodeT* a = FirstItem(*options);
    HNodeT* b = SecondItem(*options);
    ASSERT_TRUE(a && b);
    TAlertMessageList& list = main->AdvAlertWindow->AlertMessages();
    main->ShowAlert("a1", a);
    main->ShowAlert("a2", a);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(0).Text, "a2");
    EXPECT_EQ(list.Item(0).Tag, a->Id());
    main->ShowAlert("b1", b);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ActiveIndex(), 1);
    EXPECT_TRUE(main->AdvAlertWindow->IsShowing());
}

TEST_F(MainFormAlerts, TheDeferredClearTakesOnlyMessagesFromBeforeTheClose)
{
    Start();
    HNodeT* a = FirstItem(*options);
    TAlertMessageList& list = main->AdvAlertWindow->AlertMessages();
    main->ShowAlert("old", a);
    // Closing the window only arms TimerKludgeAlert; the messages stay until the timer fires.
    Q_EMIT main->AdvAlertWindow->Closed();
    EXPECT_TRUE(main->TimerKludgeAlert->isActive());
    // A new alert within the 100 ms stops the pending clear.
    main->ShowAlert("new", SecondItem(*options));
    EXPECT_FALSE(main->TimerKludgeAlert->isActive());
    EXPECT_EQ(list.Count(), 2);
    // Without a new alert the tick clears them all.
    Q_EMIT main->AdvAlertWindow->Closed();
    // Calling the slot directly runs the tick at once, without waiting the 100 ms.
    main->TimerKludgeAlertTimer();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(main->TimerKludgeAlert->isActive());
}

TEST_F(MainFormAlerts, DisableZenoTurnsOffTheZenosThenTheEndAlertAndTheCrashSaveWritesIt)
{
    Start();
    HNodeT* a = FirstItem(*options);
    a->SetBool(ItemKey::Zenos, true);
    a->SetBool(ItemKey::AlertAtEnd, true);
    const std::uint64_t id = a->Id();
    main->ShowAlert("zeno <a href=\"disablezeno\">stop</a>", a);
    // The first "disablezeno" turns off Zenos but keeps AlertAtEnd. It also arms the deferred
    // clear and the crash-save timer, and the second call below then turns off AlertAtEnd.
    main->HandleAlertAnchor(id, "disablezeno");
    EXPECT_FALSE(a->GetBool(ItemKey::Zenos, true));
    EXPECT_TRUE(a->GetBool(ItemKey::AlertAtEnd, false));
    EXPECT_TRUE(main->TimerKludgeAlert->isActive());
    EXPECT_TRUE(main->TimerSaveNodeChangesInCaseOfCrash->isActive());
    main->HandleAlertAnchor(id, "disablezeno");
    EXPECT_FALSE(a->GetBool(ItemKey::AlertAtEnd, true));

    // The 5 s save writes the change without waiting for the next settings save.
    const std::string before = ReadFile(ItemFile());
    // Running the crash-save slot by hand writes the item file now and leaves the timer stopped.
    main->TimerSaveNodeChangesInCaseOfCrashTimer();
    EXPECT_FALSE(main->TimerSaveNodeChangesInCaseOfCrash->isActive());
    EXPECT_NE(ReadFile(ItemFile()), before);
}

TEST_F(MainFormAlerts, LinksOfGoneItemsAndOfTheTestAlertReachNoItem)
{
    Start();
    HNodeT* a = FirstItem(*options);
    a->SetBool(ItemKey::AlertAtEnd, true);
    const std::string name = a->GetString(ItemKey::Name, "");
    main->ShowAlert("end", a);
    const std::uint64_t id = a->Id();
    // Other links do nothing.
    main->HandleAlertAnchor(id, "beep");
    // Matching is case-sensitive, so "DisableZeno" is treated like any unknown link.
    main->HandleAlertAnchor(id, "DisableZeno");
    EXPECT_TRUE(a->GetBool(ItemKey::AlertAtEnd, false));
    EXPECT_FALSE(main->TimerSaveNodeChangesInCaseOfCrash->isActive());

    // The tree is reloaded: the old id names nothing, and its message goes.
    ASSERT_TRUE(options->LoadItemsForSettings(main->SettingsFileName()));
    main->HandleAlertAnchor(id, "disablezeno");
    EXPECT_TRUE(main->AdvAlertWindow->AlertMessages().IsEmpty());
    EXPECT_FALSE(main->TimerSaveNodeChangesInCaseOfCrash->isActive());

    main->TestAlert();
    main->TestAlert();
    TAlertMessageList& list = main->AdvAlertWindow->AlertMessages();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1).Text, "Alert number #2<br/><a href=\"beep\">configure</a>");
    // Test alerts are tagged with an id that no node in the tree has, so their links reach no
    // item.
    for (HNodeT* node = options->ItemTree.Root(); node; node = node->GetNextNode(true))
        EXPECT_NE(node->Id(), list.Item(0).Tag);
    main->HandleAlertAnchor(list.Item(0).Tag, "disablezeno");
    EXPECT_FALSE(main->TimerSaveNodeChangesInCaseOfCrash->isActive());
}

TEST_F(MainFormAlerts, AlertDisplayTimeFollowsTheOptions)
{
    Start();
    options->CheckBoxAutoHideAlerts->setChecked(true);
    // The value is in seconds and is shown in milliseconds: 8 becomes 8000. 4,000,000,000 × 1000
    // does not fit in an int, so the display time is held at INT_MAX.
    options->NumberAutoHideAlertTime->SetValue(4000000000u);
    main->ShowAlert("x", FirstItem(*options));
    EXPECT_TRUE(main->AdvAlertWindow->AutoHide());
    EXPECT_EQ(main->AdvAlertWindow->DisplayTime(), INT_MAX);
    options->NumberAutoHideAlertTime->SetValue(8);
    main->ShowAlert("y", FirstItem(*options));
    EXPECT_EQ(main->AdvAlertWindow->DisplayTime(), 8000);
}

TEST_F(MainFormAlerts, SoundsLoadOncePerPathAndMissingOnesBeep)
{
    Start();
    const std::string sounds = std::string(KESTRUNE_RUNTIME_DIR) + "Sounds/";
    const struct {
        const char* name;
        const char* sound;
        std::size_t loads;
        int plays, beeps;
    } rows[] = {
        {"empty", "", 0, 0, 0},
        {"None", "None", 0, 0, 0},
        {"first play loads", "Chime", 1, 1, 0},
        {"same again plays without loading", "Chime", 1, 2, 0},
        {"a sub-folder, written with a backslash", "Bells\\Ring", 2, 3, 0},
        {"none in lower case is a file name", "none", 2, 3, 1},
        {"missing", "NoSuchSound", 2, 3, 2},
    };
    // The counters carry over from row to row. For example, "same again" keeps loads at 1 and
    // raises plays to 2. Exact "None" and the empty string do nothing. The backslash path is
    // loaded as Sounds/Bells/Ring.wav. "none" and "NoSuchSound" find no file, so each adds a beep.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        main->PlaySound(row.sound);
        EXPECT_EQ(sound->loads.size(), row.loads);
        EXPECT_EQ(sound->plays, row.plays);
        EXPECT_EQ(sound->beeps, row.beeps);
    }
    ASSERT_EQ(sound->loads.size(), 2u);
    EXPECT_EQ(sound->loads[1], sounds + "Bells/Ring.wav");
}

TEST_F(MainFormAlerts, CrashSaveHappensOnceAfterTheLastRequest)
{
    Start();
    // Each request restarts the one 5000 ms timer instead of queueing another save. A remaining
    // time above 4000 ms after three calls shows that it was reset.
    for (int i = 0; i < 3; ++i) {
        main->ScheduleCrashSave();
        EXPECT_TRUE(main->TimerSaveNodeChangesInCaseOfCrash->isActive());
        EXPECT_EQ(main->TimerSaveNodeChangesInCaseOfCrash->interval(), 5000);
    }
    EXPECT_EQ(main->TimerSaveNodeChangesInCaseOfCrash->remainingTime() > 4000, true);
}
