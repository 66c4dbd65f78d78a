/*
 * Applies one theme entry to a Qt object by writing one of its published meta-properties. A key is
 * a dotted path followed by a type word, and KSbarApplyThemeKey splits the type off.
 * KSbarApplyThemeEntry follows each leading path part to a sub-object with SubObject. At the last
 * part it checks that the property accepts the type, converts the value text with Convert and
 * writes it. Failures go to hooks.report. An Int "Height" on the gauge, label or panel is also
 * passed to hooks.height. KSbarTextToQString decodes theme text as UTF-8 and falls back to
 * Latin-1.
 */
#include "KSbar_theme.h"

#include "Ztutils_commandparse.h"
#include "Ztutils_mini.h"

#include <QColor>
#include <QObject>
#include <QStringDecoder>
#include <QVariant>

namespace {

// The type word of a theme entry. None stands for any unknown word, and KSbarApplyThemeEntry drops
// such an entry without a report.
enum class Kind { Bool, String, Int, Int64, Color, None };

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

// Used only to name the kind in a failure text. None gives the empty word.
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

// Only a property holding a QObject pointer can be followed as a path part.
bool IsObjectProperty(const QMetaProperty& property)
{
    return (property.metaType().flags() & QMetaType::PointerToQObject) != 0;
}

// Whether a property of this type takes values of the kind.
bool Accepts(const QMetaProperty& property, Kind kind)
{
    const int id = property.metaType().id();
    switch (kind) {
    case Kind::Bool:
        // A Bool entry also fits an enum property; Convert then writes 1 or 0 instead of a bool.
        return id == QMetaType::Bool || property.isEnumType();
    case Kind::String:
        return id == QMetaType::QString;
    case Kind::Int:
        return id == QMetaType::Int;
    case Kind::Int64:
        return id == QMetaType::LongLong;
    case Kind::Color:
        // A Color entry fits both an int and a QColor property; Convert builds the matching form.
        return id == QMetaType::Int || id == QMetaType::QColor;
    case Kind::None:
        break;
    }
    return false;
}

// The value for the property, or an invalid variant when the text does not convert
// (the entry is then dropped without a message).
QVariant Convert(const QMetaProperty& property, Kind kind, const std::string& value)
{
    switch (kind) {
    case Kind::Bool: {
        const bool on = ZT_StringToBool(value);
        return property.isEnumType() ? QVariant(on ? 1 : 0) : QVariant(on);
    }
    case Kind::String:
        return KSbarTextToQString(value);
    case Kind::Int:
        return QVariant(ZT_StringToInt(value));
    case Kind::Int64:
        // Only 32-bit values can be given, as for "Int".
        return QVariant(qlonglong(ZT_StringToInt(value)));
    case Kind::Color: {
        int color = 0;
        if (!ZtStringToColor(value, color))
            return {};
        if (property.metaType().id() == QMetaType::QColor)
            return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        return QVariant(color);
    }
    case Kind::None:
        break;
    }
    return {};
}

// A published property holding a non-null object takes precedence. Only when there is none do
// "Label", "Panel" and "FlowPanel" fall back to the objects passed in; any other part gives null.
QObject* SubObject(QObject* object, const std::string& part, const KSbarThemeObjects& objects)
{
    const QMetaProperty property = KSbarFindPublishedProperty(object, part);
    if (property.isValid() && IsObjectProperty(property)) {
        if (QObject* sub = property.read(object).value<QObject*>())
            return sub;
    }
    if (part == "Label")
        return objects.label;
    if (part == "Panel")
        return objects.panel;
    if (part == "FlowPanel")
        return objects.flowPanel;
    return nullptr;
}

}  // namespace

// Returns an invalid property for a null object, an empty or unknown name, or a declaring class
// that is not published.
QMetaProperty KSbarFindPublishedProperty(const QObject* object, const std::string& name)
{
    if (!object || name.empty())
        return {};
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(name.c_str());
    if (index < 0)
        return {};
    // Walk up to the class that declares the property: only classes that carry the
    // class info "published" publish their properties.
    const QMetaObject* owner = meta;
    // propertyOffset is the index of a class's first own property, so climbing while the index is
    // below it stops at the class that declares the property.
    while (owner->superClass() && index < owner->propertyOffset())
        owner = owner->superClass();
    const int info = owner->indexOfClassInfo("published");
    // An index below classInfoOffset is inherited info, and a missing entry gives -1. Either way
    // only the declaring class's own "published" set to "true" counts.
    if (info < owner->classInfoOffset() || qstrcmp(owner->classInfo(info).value(), "true") != 0)
        return {};
    return meta->property(index);
}

void KSbarApplyThemeEntry(QObject* object, const std::string& path, const std::string& value,
                          const std::string& type, const KSbarThemeObjects& objects, const KSbarThemeHooks& hooks)
{
    if (!object || path.empty() || type.empty())
        return;
    // Each dotted part picks one sub-object, and the rest of the path is applied to it by
    // recursion, so "Label.Height" ends as "Height" on the label.
    if (path.find('.') != std::string::npos) {
        std::string rest = path;
        std::string part;
        ZT_SplitFirstToken(rest, part, '.');
        QObject* next = SubObject(object, part, objects);
        if (!next) {
            if (hooks.report)
                hooks.report(KSbarTextToQString("Attn; FAILED trying to find sub object value for " + part + "."));
            return;
        }
        KSbarApplyThemeEntry(next, rest, value, type, objects, hooks);
        return;
    }
    const Kind kind = KindOf(type);
    if (kind == Kind::None)
        return;
    const QMetaProperty property = KSbarFindPublishedProperty(object, path);
    // A missing property and one that refuses the kind are reported alike. A value that fails to
    // convert is dropped with no report.
    if (property.isValid() && Accepts(property, kind)) {
        const QVariant converted = Convert(property, kind, value);
        if (converted.isValid())
            property.write(object, converted);
    } else if (hooks.report) {
        hooks.report(KSbarTextToQString("Attn; FAILED trying to set " + std::string(KindWord(kind)) + " value for " +
                                        path + " to " + value + "."));
    }
    // The caption label follows the bar's height; a font's height is no bar height.
    if (kind == Kind::Int && path == "Height" && hooks.height &&
        (object == objects.gauge || object == objects.label || object == objects.panel)) {
        const int height = ZT_StringToInt(value);
        if (height >= 1)
            hooks.height(height);
    }
}

// For example, the key "Height.Int" becomes the path "Height" with the type "Int".
void KSbarApplyThemeKey(QObject* object, const std::string& key, const std::string& value,
                        const KSbarThemeObjects& objects, const KSbarThemeHooks& hooks)
{
    std::string path = key;
    std::string type;
    ZT_SplitLastToken(path, type, '.');
    KSbarApplyThemeEntry(object, path, value, type, objects, hooks);
}

QString KSbarTextToQString(const std::string& text)
{
    // Decodes the whole text in one call. Any invalid UTF-8 turns the entire text into Latin-1,
    // one character per byte.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = decoder(QByteArrayView(text.data(), qsizetype(text.size())));
    if (decoder.hasError())
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    return result;
}
