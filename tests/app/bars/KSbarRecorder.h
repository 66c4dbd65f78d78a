#pragma once
// A KSbarHost for tests: logs every call the bar makes into the windows, in order, and
// answers the option reads from plain fields.

#include "Hnodes.h"
#include "ItemFields.h"
#include "KSbar.h"

#include <string>
#include <vector>

namespace kestrune_test {

// The options dialog's defaults for the two groups.
inline constexpr KSbarTextOptions kFloatingOptions{2, 0, true, 0, true, false};
inline constexpr KSbarTextOptions kDockedOptions{1, 1, true, 1, false, false};

class KSbarRecorder : public KSbarHost {
public:
    KSbarTextOptions floating = kFloatingOptions;
    KSbarTextOptions docked = kDockedOptions;
    double zenoCutoffDays = 60.0 / 86400.0;
    bool playZenoSound = false;

    std::vector<std::string> calls;  // "ShowAlert", "PlaySound <name>", "LaunchItemCommand", ...
    QString lastAlert;

    KSbarTextOptions GaugeTextOptions(bool isDocked) const override { return isDocked ? docked : floating; }
    double ZenoCutoffDays() const override { return zenoCutoffDays; }
    bool PlayZenoAlertSound() const override { return playZenoSound; }

    void ShowAlert(const QString& html, HNodeT*) override
    {
        calls.push_back("ShowAlert");
        lastAlert = html;
    }
    void PlaySound(const std::string& soundName) override { calls.push_back("PlaySound " + soundName); }
    void LaunchItemCommand(HNodeT*) override { calls.push_back("LaunchItemCommand"); }
    // Emulates the dialog: the date as "mmm dd, yyyy" for date items.
    void RefreshEndsText(HNodeT* item) override
    {
        calls.push_back("RefreshEndsText");
        Refresh(item, ItemKey::DateEnd, ItemKey::Ends);
    }
    void RefreshStartsText(HNodeT* item) override
    {
        calls.push_back("RefreshStartsText");
        Refresh(item, ItemKey::DateStart, ItemKey::Starts);
    }
    void ItemChangedBySpanEnd() override { calls.push_back("ItemChangedBySpanEnd"); }

private:
    static void Refresh(HNodeT* item, const char* dateKey, const char* textKey)
    {
        if (item->GetInt(ItemKey::ProgressType, kItemDate) == kItemDate)
            item->SetString(textKey, ZtFormatDateMmmDdYyyy(ZtStringToDateTime(item->GetString(dateKey, ""))));
        else
            item->Values().Erase(textKey);
    }
};

// An item node in its own tree.
struct ItemFixture {
    HNodeTreeT tree;
    HNodeT* item;
    ItemFixture() : item(new HNodeT(&tree))
    {
        tree.Root()->AppendChild(item);
        item->SetString(ItemKey::TypeStr, NodeKind::Item);
        item->SetString(ItemKey::Name, "Exam");
    }
    // A date item spanning [start, end].
    void SetDates(TDateTime start, TDateTime end)
    {
        item->SetInt(ItemKey::ProgressType, kItemDate);
        item->SetString(ItemKey::DateStart, ZtDateTimeToString(start));
        item->SetString(ItemKey::DateEnd, ZtDateTimeToString(end));
    }
};

// 1 March 2021, 00:00: a whole day count, so offsets of binary fractions stay exact.
inline const TDateTime kT0 = ZtEncodeDateTime({2021, 3, 1, 0, 0, 0, 0});

}  // namespace kestrune_test
