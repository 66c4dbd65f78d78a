// Property savers: the listed values of a window's controls to and from one section.

#include "rsStorage.h"

#include "PublishedProperty.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <climits>

namespace {

// "Control.Property" split at the first point; false when either part is empty.
bool SplitPath(const std::string& path, std::string& control, std::string& property)
{
    // Only the first point splits, so "A.B.C" gives control "A" and property "B.C". A path with no
    // point, a leading point or a trailing point ("Edit.", ".Text") gives false, so no empty name
    // is ever looked up.
    const size_t point = path.find('.');
    if (point == std::string::npos || point == 0 || point + 1 >= path.size())
        return false;
    control = path.substr(0, point);
    property = path.substr(point + 1);
    return true;
}

// Sets an integer only if it fits the property's type and reads back unchanged. The value before
// the write is captured first so it can be put back.
bool SetInteger(QObject* control, const std::string& property, TPublishedKind kind, long long value)
{
    const QVariant old = GetPublishedValue(control, property);
    bool set = false;
    if (kind == TPublishedKind::Int64) {
        set = SetPublishedInt64(control, property, value);
    } else if (kind == TPublishedKind::Enum) {
        // An enum ordinal passes through a long only within int range, so 3000000000 fails without
        // touching the control.
        set = value >= INT_MIN && value <= INT_MAX && SetPublishedOrdinal(control, property, static_cast<long>(value));
    } else {
        // For an Int property, the range is chosen by the type of the value the property holds
        // now. If that value is a UInt, it accepts 0..UINT_MAX and refuses -1. Otherwise it
        // accepts INT_MIN..INT_MAX.
        const bool isUnsigned = old.metaType().id() == QMetaType::UInt;
        const bool fits = isUnsigned ? (value >= 0 && value <= static_cast<long long>(UINT_MAX))
                                     : (value >= INT_MIN && value <= INT_MAX);
        set = fits && SetPublishedInt(control, property, static_cast<long>(value));
    }
    if (!set)
        return false;
    // A control may refuse a value by taking another (a list index past its end selects
    // nothing): then it keeps the value it had.
    if (GetPublishedValue(control, property).toLongLong() != value) {
        // Puts back the value read before the write.
        SetPublishedValue(control, property, old);
        return false;
    }
    return true;
}

}  // namespace

// Root may be null. FindControl then finds nothing, so Store removes every control entry and
// Restore skips every control item.
TrsPropSaver::TrsPropSaver(std::string rootSection, QObject* root) : RootSection(std::move(rootSection)), Root(root) {}

// The path is resolved only when Store or Restore runs, so a control created after this call is
// still found.
void TrsPropSaver::AddProperty(const std::string& path)
{
    TrsPropItem item;
    item.path = path;
    Items.push_back(std::move(item));
}

void TrsPropSaver::AddUserProperty(const std::string& name)
{
    TrsPropItem item;
    item.path = name;
    item.entryName = name;
    // An empty default counts as no default in Restore, so a user entry missing from the file is
    // skipped rather than decoded.
    item.defaultValue = std::string();
    item.kind = TrsPropKind::User;
    Items.push_back(std::move(item));
}

QObject* TrsPropSaver::FindControl(const std::string& name) const
{
    if (!Root || name.empty())
        return nullptr;
    // findChild searches all descendants by object name and returns the first match, so two
    // controls with the same name resolve to one of them.
    return Root->findChild<QObject*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

// Each enabled item that is not ReadOnly either writes its current value or removes its entry, so
// no stale entry is left for a control or callback that has gone.
void TrsPropSaver::Store(TrsIniData& data) const
{
    for (const TrsPropItem& item : Items) {
        if (!item.enabled || item.access == TrsPropAccess::ReadOnly)
            continue;
        const std::string& entry = item.EntryName();
        if (item.kind == TrsPropKind::User) {
            // With no callback, or a callback that returns nothing, the entry is removed.
            const auto value = OnGetUserProperty ? OnGetUserProperty(item.path) : std::nullopt;
            if (value)
                data.Write(RootSection, entry, *value);
            else
                data.Remove(RootSection, entry);
            continue;
        }
        std::string controlName, property;
        QObject* control = SplitPath(item.path, controlName, property) ? FindControl(controlName) : nullptr;
        // With no control found, the kind is Missing and the switch removes the entry.
        const TPublishedKind kind = control ? PublishedPropertyKind(control, property) : TPublishedKind::Missing;
        const QVariant value = control ? GetPublishedValue(control, property) : QVariant();
        switch (kind) {
        case TPublishedKind::Bool:
            data.Write(RootSection, entry, value.toBool());
            break;
        case TPublishedKind::Enum:
        case TPublishedKind::Int:
        case TPublishedKind::Int64:
            // Enum, Int and Int64 are all written as one long long number, so an enum is stored by
            // its ordinal.
            data.Write(RootSection, entry, static_cast<long long>(value.toLongLong()));
            break;
        case TPublishedKind::String:
            data.Write(RootSection, entry, value.toString().toStdString());
            break;
        default:
            // No such control or property (or one of a kind the file does not hold).
            data.Remove(RootSection, entry);
            break;
        }
    }
}

// Returns how many items were actually set. Disabled and WriteOnly items, entries that fail to
// decode and values a control refuses are not counted.
int TrsPropSaver::Restore(const TrsIniData& data)
{
    int set = 0;
    for (const TrsPropItem& item : Items) {
        if (!item.enabled || item.access == TrsPropAccess::WriteOnly)
            continue;
        const std::string* raw = data.FindRaw(RootSection, item.EntryName());
        if (!raw) {
            if (!item.defaultValue || item.defaultValue->empty())
                continue;
            // The default is used exactly as if it were the raw text of the entry.
            raw = &*item.defaultValue;
        }
        if (item.kind == TrsPropKind::User) {
            const auto value = RsDecodeValue(*raw);
            // Counted only when the raw text decodes and a callback is set.
            if (value && OnSetUserProperty) {
                OnSetUserProperty(item.path, *value);
                ++set;
            }
            continue;
        }
        std::string controlName, property;
        QObject* control = SplitPath(item.path, controlName, property) ? FindControl(controlName) : nullptr;
        if (!control)
            continue;
        bool done = false;
        switch (PublishedPropertyKind(control, property)) {
        case TPublishedKind::Bool: {
            const auto value = RsDecodeValue(*raw);
            const auto flag = value ? RsValueToBoolean(*value) : std::nullopt;
            // Accepts anything RsValueToBoolean does: True or False in any case, quoted or not, or
            // an integer where nonzero means true. The result is set as ordinal 1 or 0.
            done = flag && SetPublishedOrdinal(control, property, *flag ? 1 : 0);
            break;
        }
        case TPublishedKind::Enum:
        case TPublishedKind::Int:
        case TPublishedKind::Int64: {
            const auto value = RsDecodeValue(*raw);
            const auto number = value ? RsValueToInteger(*value) : std::nullopt;
            // The kind is asked for again so that SetInteger picks the setter and range for this
            // exact property.
            done = number && SetInteger(control, property, PublishedPropertyKind(control, property), *number);
            break;
        }
        case TPublishedKind::String: {
            // RsDecodeText, not RsDecodeValue, so a raw 12 or True stays the text "12" or "True"
            // for a string property.
            const auto text = RsDecodeText(*raw);
            done = text && SetPublishedString(control, property, *text);
            break;
        }
        default:
            break;
        }
        if (done)
            ++set;
    }
    return set;
}
