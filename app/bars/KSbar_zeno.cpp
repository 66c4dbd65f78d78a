#include "KSbar.h"

#include "Hnodes.h"
#include "ItemFields.h"
#include "Ztutils.h"

#include <cstdint>
#include <string_view>

namespace {

// "ZenoNext" at or above this: no Zeno point is pending.
constexpr double kNoZenoPoint = 101.0;

QString DisableLink(const char* what)
{
    return QStringLiteral("<br/><br/>Click <a href=\"disablezeno\">here</a> to disable future ") + QLatin1String(what) +
           QStringLiteral(" for this item.");
}

}  // namespace

void KSbar::CheckZeno(int minimum, int maximum, int position)
{
    const std::int64_t range = static_cast<std::int64_t>(maximum) - minimum;
    if (range < 1 || position > maximum || !Item->GetBool(ItemKey::Zenos, false) ||
        !Item->GetBool(ItemKey::DateIsActive, false))
        return;
    const double percent = (static_cast<double>(position) - minimum) / static_cast<double>(range) * 100.0;
    const double next = Item->GetDouble(ItemKey::ZenoNext, 50.0);
    // A pending point was reached, or no point is pending and the bar is below 99 %
    // again: then the chain starts over.
    if (!((percent >= next && next < kNoZenoPoint) || (percent < 99.0 && next > 100.0)))
        return;
    // The next point lies halfway between here and the end.
    double newNext = percent + (100.0 - percent) * 0.5;
    if (newNext >= 99.99)
        newNext = kNoZenoPoint;
    if (newNext < next) {
        // Only a restart lands below the stored point: set it silently.
        Item->SetDouble(ItemKey::ZenoNext, newNext);
        return;
    }
    ShowItemAlert(newNext, QStringLiteral("ZENO ALERT"), false, Host->PlayZenoAlertSound());
    // Stored after the alert, so it replaces whatever the alert text stored.
    Item->SetDouble(ItemKey::ZenoNext, newNext);
}

void KSbar::ShowItemAlert(double next, const QString& title, bool endAlarm, bool playSound)
{
    // The name comes from the item file: it is text, never markup, and it is shown from
    // its first few thousand bytes.
    const std::string_view name = ZtShownBytes(Name);
    QString text = QStringLiteral("<center><b>KESTRUNE - ") + title + QStringLiteral(":<br/>") +
                   QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toHtmlEscaped() +
                   QStringLiteral("</b></center><br/><br/>");
    if (Item->GetInt(ItemKey::ProgressType, kItemManual) == kItemDate) {
        const QString body = BuildAlertBody(next, endAlarm);
        if (body.isEmpty())
            return;
        text += body;
    }
    if (playSound)
        PlayItemSound();
    Host->ShowAlert(text, Item);
}

QString KSbar::BuildAlertBody(double next, bool endAlarm)
{
    if (endAlarm) {
        Item->SetInt(ItemKey::ZenoNext, static_cast<int>(kNoZenoPoint));
        return QStringLiteral("Event has occurred.") + DisableLink("alarms");
    }
    const TDateTime start = ZtStringToDateTime(Item->GetString(ItemKey::DateStart, ""));
    const TDateTime end = ZtStringToDateTime(Item->GetString(ItemKey::DateEnd, ""));
    const TDateTime now = ZtNow();
    const double cutoff = Host->ZenoCutoffDays();
    if (next > 100.0 || end - now <= cutoff) {
        Item->SetInt(ItemKey::ZenoNext, static_cast<int>(kNoZenoPoint));
        return QString();
    }
    // Alert texts always use two parts down to seconds in long words, unfolded,
    // whatever the gauges show.
    const auto words = [&](TDateTime to, const QString& future, const QString& past) {
        return ZtDateSpanToTimeWords(now, to, future, past, 2, kZtSecond, true, 0, false, QStringLiteral("ending"));
    };
    QString body = words(end, QStringLiteral("remaining for event."), QStringLiteral("Event has occurred."));
    const TDateTime point = start + (end - start) * next * 0.01;
    if (point - now >= cutoff)
        body += QStringLiteral("<br/>") + words(point, QStringLiteral("until next zeno alert."), QString());
    return body + DisableLink("zeno alerts");
}

void KSbar::PlayItemSound()
{
    const std::string sound = Item->GetString(ItemKey::AlarmSoundfile, "");
    if (!sound.empty())
        Host->PlaySound(sound);
}
