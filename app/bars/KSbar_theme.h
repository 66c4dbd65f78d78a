#pragma once
// Theme entries set published properties by name. A key of a theme file is a path of
// property names (walked through object properties and the bar's own widgets) and a
// value type; the walk and the conversions live here, apart from the bar, so that they
// can be tried on any objects.

#include <QString>

#include <functional>
#include <string>

class QObject;

// The objects a theme path may name besides object properties.
struct KSbarThemeObjects {
    QObject* gauge = nullptr;
    QObject* label = nullptr;      // "Label": the caption label
    QObject* panel = nullptr;      // "Panel": the bar's panel
    QObject* flowPanel = nullptr;  // "FlowPanel": the bar area shared by every bar
};

struct KSbarThemeHooks {
    // Receives each failure text; the caller decides when to show it.
    std::function<void(const QString&)> report;
    // An "Int" entry named "Height" on the gauge, the caption label or the panel, with a
    // value of 1 or more (found as a property or not).
    std::function<void(int)> height;
};

// Applies one theme entry to the object: the path is walked from the object through
// published object properties and the bar's own widgets, the value converted by type
// ("Bool", "String", "Int", "Int64", "Color"). Only published properties are reached.
void KSbarApplyThemeEntry(QObject* object, const std::string& path, const std::string& value, const std::string& type,
                          const KSbarThemeObjects& objects, const KSbarThemeHooks& hooks);

// Splits a theme key at its last "." into path and type and applies it; keys without a
// "." (such as "filename") are skipped.
void KSbarApplyThemeKey(QObject* object, const std::string& key, const std::string& value,
                        const KSbarThemeObjects& objects, const KSbarThemeHooks& hooks);
