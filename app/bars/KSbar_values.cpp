#include "KSbar.h"

#include "Hnodes.h"
#include "ItemFields.h"
#include "Ztutils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Date bars always span this many steps, whatever the length of the span.
constexpr int kDateSteps = 2000;

// The elapsed share of a span in gauge steps, truncated toward zero. Clamped while
// still a double, so no date (huge, infinite or not a number) can make the
// conversion undefined; the final clamp then brings it into the range.
int DatePosition(TDateTime start, TDateTime end, TDateTime now)
{
    double span = end - start;
    if (span == 0.0)
        span = 1.0;
    const double steps = std::trunc((now - start) / span * kDateSteps);
    if (std::isnan(steps))
        return 0;
    return static_cast<int>(std::clamp(steps, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// A field's text for the gauge, from its first few thousand bytes.
QString FieldText(const HNodeT* item, const char* key)
{
    const std::string text = item->GetString(key, "");
    const std::string_view shown = ZtShownBytes(text);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

}  // namespace

KSbar::KSbar(HNodeT* item, KSbarHost* host, bool docked)
    : Item(item), Host(host), GaugeText(QStringLiteral("_INIT_")), Name(item->GetString(ItemKey::Name, "")),
      Docked(docked)
{}

KSbar::~KSbar() = default;

void KSbar::SetRange(int, int, const QString&) {}

bool KSbar::SetPositionAndText(int, const QString&)
{
    return false;
}

bool KSbar::StoreGaugeText(const QString& text)
{
    if (text == GaugeText)
        return false;
    GaugeText = text;
    return true;
}

void KSbar::ComputeValues(int& minimum, int& maximum, int& position, QString& text)
{
    minimum = 0;
    maximum = 100;
    position = 50;
    text.clear();

    const int kind = Item->GetInt(ItemKey::ProgressType, kItemManual);
    TDateTime start = 0.0;
    TDateTime end = 0.0;
    TDateTime now = 0.0;
    if (kind == kItemManual) {
        minimum = Item->GetInt(ItemKey::ManualMin, 0);
        maximum = Item->GetInt(ItemKey::ManualMax, 100);
        position = Item->GetInt(ItemKey::ManualCur, 0);
    } else if (kind == kItemDate) {
        minimum = 0;
        maximum = kDateSteps;
        start = ZtStringToDateTime(Item->GetString(ItemKey::DateStart, ""));
        end = ZtStringToDateTime(Item->GetString(ItemKey::DateEnd, ""));
        now = ZtNow();
        position = DatePosition(start, end, now);
        if (now >= end) {
            HandleSpanEnd();
            Item->SetBool(ItemKey::DateIsActive, false);
        } else if (now >= start) {
            Item->SetBool(ItemKey::DateIsActive, true);
        }
    }

    const int mode = Item->GetInt(ItemKey::GuageTextMode, 0);
    if (mode >= 1 && mode <= 3)
        text = (kind == kItemDate && mode != 1) ? DateGaugeText(mode, start, end, now) : QStringLiteral("%");

    if (maximum < minimum)
        minimum = maximum;
    position = std::clamp(position, minimum, maximum);
}

// Time-left (2) or time-since-start (3) text of a date item; before the start both
// show the time until the start unless the item asks for its normal text there.
QString KSbar::DateGaugeText(int mode, TDateTime start, TDateTime end, TDateTime now)
{
    const KSbarTextOptions o = Host->GaugeTextOptions(Docked);
    const int maxParts = static_cast<int>(std::clamp<std::int64_t>(o.maxParts, 1, INT_MAX));
    const int wordSet = std::max(o.wordSet, 0);
    const auto words = [&](TDateTime from, TDateTime to, const QString& future, const QString& past,
                           const QString& nowText) {
        return ZtDateSpanToTimeWords(from, to, future, past, maxParts, o.minUnit, o.countSkippedLevels, wordSet, true,
                                     nowText);
    };
    const auto withDate = [&](QString caption, const char* key, void (KSbarHost::*refresh)(HNodeT*)) {
        if (!o.dateOnGauge)
            return caption;
        if (Item->GetString(key, "").empty())
            (Host->*refresh)(Item);
        return caption + QStringLiteral(" (") + FieldText(Item, key) + QStringLiteral(")");
    };

    const QString future = o.showRemainingText ? QStringLiteral("remaining") : QString();
    const QString past = o.showRemainingText ? QStringLiteral("past due") : QStringLiteral("past");
    if (now < start && Item->GetInt(ItemKey::OutsideRangeMode, 0) == 0) {
        return withDate(
            words(now, start, QStringLiteral("until start"), QStringLiteral("past due"), QStringLiteral("starting")),
            ItemKey::Starts, &KSbarHost::RefreshStartsText);
    }
    if (mode == 2)
        return withDate(words(now, end, future, past, QStringLiteral("ending")), ItemKey::Ends,
                        &KSbarHost::RefreshEndsText);
    const QString elapsed = o.showRemainingText ? QStringLiteral("elapsed") : QString();
    return words(start, now, elapsed, past, QStringLiteral("ending"));
}
