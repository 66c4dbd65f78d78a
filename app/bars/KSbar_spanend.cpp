#include "KSbar.h"

#include "Hnodes.h"
#include "ItemFields.h"

#include <cmath>

namespace {

// The shortest span a rollover repeats: 0.864 seconds.
constexpr double kMinDuration = 0.00001;
// Steps taken one by one before the rest is jumped over arithmetically. A span left
// unattended for long (the shortest span runs 8,640,000 times a day) must not stall
// the GUI thread, and a date so large that a step no longer changes it must not hang it.
constexpr int kStepBudget = 10000;
// Counts of steps above this cannot be held exactly in a double.
constexpr double kMaxJumpSteps = 4503599627370496.0;  // 2^52
// Enough to settle the rounding of an arithmetic jump.
constexpr int kFixSteps = 8;

enum RolloverMode { kRollSameLength = 1, kRollHour, kRollDay, kRollWeek, kRollMonth, kRollYear };

// Rollover modes that add a fixed length: the span's own length, an hour, a day, a week.
double FixedStep(int mode, double duration)
{
    switch (mode) {
    case kRollSameLength:
        return duration;
    case kRollHour:
        return 1.0 / 24.0;
    case kRollDay:
        return 1.0;
    case kRollWeek:
        return 7.0;
    default:
        return 0.0;
    }
}

// Steps end by a fixed length until it lies after now; start is the end before it.
// Returns false when no such end can be reached (dates beyond what a double resolves).
bool StepFixed(double step, TDateTime now, TDateTime& start, TDateTime& end)
{
    for (int i = 0; i < kStepBudget && now >= end; ++i) {
        start = end;
        end = end + step;
    }
    if (now < end)
        return true;
    // Jump to the k-th end from here, then settle the rounding of the jump.
    const double k = std::floor((now - end) / step) + 1.0;
    if (!(k < kMaxJumpSteps))
        return false;
    TDateTime before = end + (k - 1.0) * step;
    TDateTime after = end + k * step;
    for (int i = 0; i < kFixSteps && now >= after; ++i) {
        before = after;
        after = after + step;
    }
    for (int i = 0; i < kFixSteps && before > now; ++i) {
        after = before;
        before = before - step;
    }
    if (!(before <= now && now < after))
        return false;
    start = before;
    end = after;
    return true;
}

// True when stepping this date by whole calendar units can never cut its day back
// again: no month is shorter than 28 days, and a yearly step keeps the month.
bool DayCannotBeCut(TDateTime value, int unitMonths)
{
    const ZtCivilDateTime c = ZtDecodeDateTime(std::floor(value));
    return c.day <= 28 || (unitMonths == 12 && c.month != 2);
}

// Steps end by calendar months or years until it lies after now. Each step starts
// from the last one's result, so a day cut back once (31 January, 28 February,
// 28 March) stays cut back: the steps are taken one by one until the day can no longer
// be cut, then the whole months up to now are jumped over in one move.
bool StepCalendar(int unitMonths, TDateTime now, TDateTime& end)
{
    const auto step = [&] {
        const TDateTime next = ZtIncMonth(end, unitMonths);
        if (!(next > end))
            return false;  // the calendar's last year, or a date that is no number
        end = next;
        return true;
    };
    // A February comes within twelve monthly steps and with the first yearly one.
    for (int i = 0; i < 24 && now >= end && !DayCannotBeCut(end, unitMonths); ++i) {
        if (!step())
            return false;
    }
    if (now >= end) {
        const ZtCivilDateTime e = ZtDecodeDateTime(std::floor(end));
        const ZtCivilDateTime n = ZtDecodeDateTime(std::floor(now));
        const long long months = (n.year * 12LL + n.month) - (e.year * 12LL + e.month);
        const long long units = (months - 1) / unitMonths;
        if (units > 0)
            end = ZtIncMonth(end, static_cast<int>(units * unitMonths));
    }
    for (int i = 0; i < kFixSteps && now >= end; ++i) {
        if (!step())
            return false;
    }
    return now < end;
}

}  // namespace

void KSbar::RollSpan(int mode, TDateTime now, TDateTime& start, TDateTime& end)
{
    if (mode < kRollSameLength || mode > kRollYear || !(now >= end))
        return;
    double duration = end - start;
    if (!(duration >= kMinDuration))
        duration = kMinDuration;  // also a length that is no number

    if (mode == kRollSameLength) {
        if (std::isfinite(end) && StepFixed(duration, now, start, end))
            return;
        // No whole number of spans leads from the old end to now: keep the length and
        // start the new span now.
        start = now;
        end = now + duration;
        return;
    }

    // The other modes start the new span now and end it at the first whole unit after
    // the old end that lies in the future.
    start = now;
    const bool calendar = mode == kRollMonth || mode == kRollYear;
    const int unitMonths = mode == kRollMonth ? 1 : 12;
    TDateTime ignored = start;
    const bool reached = std::isfinite(end) && (calendar ? StepCalendar(unitMonths, now, end)
                                                         : StepFixed(FixedStep(mode, duration), now, ignored, end));
    if (!reached)
        end = calendar ? ZtIncMonth(now, unitMonths) : now + FixedStep(mode, duration);
}

void KSbar::RaiseEndAlarm()
{
    if (!Item->GetBool(ItemKey::DateIsActive, false))
        return;
    if (Item->GetBool(ItemKey::AlertAtEnd, false) || Item->GetBool(ItemKey::Zenos, false))
        ShowItemAlert(101.0, QStringLiteral("EVENT ALARM"), true, true);
    Host->LaunchItemCommand(Item);
}

void KSbar::HandleSpanEnd()
{
    RaiseEndAlarm();
    const int mode = Item->GetInt(ItemKey::DateOnComplete, 0);
    if (mode < kRollSameLength || mode > kRollYear)
        return;
    TDateTime start = ZtStringToDateTime(Item->GetString(ItemKey::DateStart, ""));
    TDateTime end = ZtStringToDateTime(Item->GetString(ItemKey::DateEnd, ""));
    RollSpan(mode, ZtNow(), start, end);
    Item->SetString(ItemKey::DateStart, ZtDateTimeToString(start));
    Item->SetString(ItemKey::DateEnd, ZtDateTimeToString(end));
    Host->RefreshEndsText(Item);
    Host->RefreshStartsText(Item);
    if (Item->GetBool(ItemKey::Zenos, false))
        Item->SetDouble(ItemKey::ZenoNext, 50.0);
    Host->ItemChangedBySpanEnd();
}
