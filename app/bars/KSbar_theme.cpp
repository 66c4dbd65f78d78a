/*
 * Applies one theme entry to a widget by name: the path's dot-separated parts lead through
 * sub-objects to a property, and the type word chooses how the value text is converted. KindOf
 * maps the type word, Accepts checks it against the property's actual published kind, and Set
 * converts and writes. Each failure to find a part or to match a kind goes to hooks.report when it
 * is set, while an unknown type word or an empty name is dropped without a report. A positive Int
 * "Height" on the gauge, label or panel also goes to hooks.height.
 */
#include "KSbar_theme.h"

#include "PublishedProperty.h"
#include "Ztutils.h"
#include "Ztutils_commandparse.h"
#include "Ztutils_mini.h"

#include <QObject>

#include <string_view>

namespace {

enum class Kind { Bool, String, Int, Int64, Color, None };

// The match is exact and case-sensitive; any other word gives None, which makes the entry do
// nothing.
Kind KindOf(const std::string& type)
{
    if (type == "Bool")
        return Kind::Bool;
    if (type == "String")
        return Kind::String;
    if (type == "Int")
        return Kind::Int;
    if (type == "Int64")
        return Kind::Int64;
    if (type == "Color")
        return Kind::Color;
    return Kind::None;
}

// Used only in the failure message.
const char* KindWord(Kind kind)
{
    switch (kind) {
    case Kind::Bool:
        return "bool";
    case Kind::String:
        return "string";
    case Kind::Int:
        return "int";
    case Kind::Int64:
        return "int64";
    case Kind::Color:
        return "color";
    case Kind::None:
        break;
    }
    return "";
}

// Whether a property of this kind takes values of the entry's type.
bool Accepts(TPublishedKind property, Kind kind)
{
    switch (kind) {
    case Kind::Bool:
        // Enum properties take bools too; Set writes ordinal 0 or 1.
        return property == TPublishedKind::Bool || property == TPublishedKind::Enum;
    case Kind::String:
        return property == TPublishedKind::String;
    case Kind::Int:
    // A colour is stored as an int property once ZtStringToColor has converted its text.
    case Kind::Color:
        return property == TPublishedKind::Int;
    case Kind::Int64:
        return property == TPublishedKind::Int64;
    case Kind::None:
        break;
    }
    return false;
}

// Sets the property; a value text that names no colour drops the entry silently.
void Set(QObject* object, const std::string& name, Kind kind, const std::string& value)
{
    switch (kind) {
    case Kind::Bool:
        SetPublishedOrdinal(object, name, ZT_StringToBool(value) ? 1 : 0);
        break;
    case Kind::String:
        SetPublishedString(object, name, value);
        break;
    case Kind::Int:
        SetPublishedInt(object, name, ZT_StringToInt(value));
        break;
    case Kind::Int64:
        // Only 32-bit values can be given, as for "Int".
        SetPublishedInt64(object, name, ZT_StringToInt(value));
        break;
    case Kind::Color: {
        int color = 0;
        if (ZtStringToColor(value, color))
            SetPublishedInt(object, name, color);
        break;
    }
    case Kind::None:
        break;
    }
}

// A published sub-object of that name wins. The three fallback names only apply when there is
// none, and a null fallback in objects ends the walk as not found.
QObject* SubObject(QObject* object, const std::string& part, const KSbarThemeObjects& objects)
{
    if (QObject* sub = GetPublishedObject(object, part))
        return sub;
    if (part == "Label")
        return objects.label;
    if (part == "Panel")
        return objects.panel;
    if (part == "FlowPanel")
        return objects.flowPanel;
    return nullptr;
}

}  // namespace

void KSbarApplyThemeEntry(QObject* object, const std::string& path, const std::string& value, const std::string& type,
                          const KSbarThemeObjects& objects, const KSbarThemeHooks& hooks)
{
    // A missing object, path or type does nothing and reports nothing.
    if (!object || path.empty() || type.empty())
        return;
    // Walked part by part in a loop over views of the path: a theme file decides how
    // many parts there are.
    std::string_view rest(path);
    while (rest.find('.') != std::string_view::npos) {
        std::string_view part;
        ZT_SplitFirstToken(rest, part, '.');
        QObject* next = SubObject(object, std::string(part), objects);
        if (!next) {
            if (hooks.report)
                hooks.report(
                    ZtToDisplayText("Attn; FAILED trying to find sub object value for " + std::string(part) + "."));
            return;
        }
        object = next;
    }
    // An empty property name leaves nothing to set.
    if (rest.empty())
        return;
    const std::string name(rest);
    const Kind kind = KindOf(type);
    if (kind == Kind::None)
        return;
    // A kind that does not fit is reported, never converted into the property's kind.
    if (Accepts(PublishedPropertyKind(object, name), kind)) {
        Set(object, name, kind, value);
    } else if (hooks.report) {
        hooks.report(ZtToDisplayText("Attn; FAILED trying to set " + std::string(KindWord(kind)) + " value for " +
                                     name + " to " + value + "."));
    }
    // The caption label follows the bar's height; a font's height is no bar height.
    if (kind == Kind::Int && name == "Height" && hooks.height &&
        (object == objects.gauge || object == objects.label || object == objects.panel)) {
        // This runs whether or not the set above succeeded; heights below 1 are ignored.
        const int height = ZT_StringToInt(value);
        if (height >= 1)
            hooks.height(height);
    }
}

void KSbarApplyThemeKey(QObject* object, const std::string& key, const std::string& value,
                        const KSbarThemeObjects& objects, const KSbarThemeHooks& hooks)
{
    // The key's last dot-separated part is the type word and the rest is the path:
    // "Label.Font.Size.Int" gives path "Label.Font.Size" and type "Int".
    std::string path = key;
    std::string type;
    ZT_SplitLastToken(path, type, '.');
    KSbarApplyThemeEntry(object, path, value, type, objects, hooks);
}
