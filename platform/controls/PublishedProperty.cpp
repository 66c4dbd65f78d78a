/*
 * Finds published Qt properties by name and reads or writes them through QMetaProperty. Every
 * lookup goes through ForEachPublished, which walks the class chain from the root base down and
 * visits only the properties each class declares itself. FindPublished takes the first name that
 * matches ignoring case, KindOf sorts it into a TPublishedKind, and each setter then checks the
 * kind and writability it handles before it converts and writes.
 */
#include "PublishedProperty.h"

#include "Ztutils.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QString>

#include <climits>

namespace {

constexpr const char* kPublishedInfo = "published";

// Lengths must match: the loop fails when a runs past b, and the last test fails when b is longer,
// so "Alig" never matches "Align". Only A to Z are folded.
bool SameNameIgnoringAsciiCase(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] != '\0'; ++i) {
        if (i >= b.size())
            return false;
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return i == b.size();
}

// True when the class itself (not a base) declares the published class info.
bool DeclaresPublished(const QMetaObject* meta)
{
    // Starting at classInfoOffset skips the bases' entries, so a class without its own info is not
    // published even when its base is; the value must be exactly "true".
    for (int i = meta->classInfoOffset(); i < meta->classInfoCount(); ++i) {
        const QMetaClassInfo info = meta->classInfo(i);
        if (qstrcmp(info.name(), kPublishedInfo) == 0 && qstrcmp(info.value(), "true") == 0)
            return true;
    }
    return false;
}

// The chain is gathered most-derived first and walked in reverse, so base properties come first;
// starting at propertyOffset visits each property once. A visitor returning true stops the whole
// walk.
template <typename Visit>
void ForEachPublished(const QMetaObject* meta, Visit visit)
{
    std::vector<const QMetaObject*> chain;
    for (; meta; meta = meta->superClass())
        chain.push_back(meta);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!DeclaresPublished(*it))
            continue;
        for (int i = (*it)->propertyOffset(); i < (*it)->propertyCount(); ++i)
            if (visit((*it)->property(i)))
                return;
    }
}

bool FindPublished(const QObject* object, const std::string& name, QMetaProperty& found)
{
    // A null object or an empty name finds nothing; when two published classes declare the same
    // name ignoring case, the base's wins.
    if (!object || name.empty())
        return false;
    bool ok = false;
    ForEachPublished(object->metaObject(), [&](const QMetaProperty& property) {
        if (!SameNameIgnoringAsciiCase(property.name(), name))
            return false;
        found = property;
        ok = true;
        return true;
    });
    return ok;
}

TPublishedKind KindOf(const QMetaProperty& property)
{
    if (property.isEnumType())
        return TPublishedKind::Enum;
    const QMetaType type = property.metaType();
    if (type.flags() & QMetaType::PointerToQObject)
        return TPublishedKind::Object;
    switch (type.id()) {
    case QMetaType::Bool:
        return TPublishedKind::Bool;
    case QMetaType::QString:
        return TPublishedKind::String;
    case QMetaType::Int:
    case QMetaType::UInt:
        return TPublishedKind::Int;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TPublishedKind::Int64;
    case QMetaType::Double:
    case QMetaType::Float:
        return TPublishedKind::Double;
    default:
        return TPublishedKind::Other;
    }
}

bool FindOfKind(const QObject* object, const std::string& name, TPublishedKind kind, QMetaProperty& found)
{
    // Writability is part of the match, so a read-only property of the right kind makes every
    // typed setter return false.
    return FindPublished(object, name, found) && KindOf(found) == kind && found.isWritable();
}

}  // namespace

TPublishedKind PublishedPropertyKind(const QObject* object, const std::string& name)
{
    QMetaProperty property;
    return FindPublished(object, name, property) ? KindOf(property) : TPublishedKind::Missing;
}

std::vector<std::string> PublishedPropertyNames(const QObject* object)
{
    std::vector<std::string> names;
    if (object)
        ForEachPublished(object->metaObject(), [&](const QMetaProperty& property) {
            names.emplace_back(property.name());
            return false;
        });
    return names;
}

bool SetPublishedOrdinal(QObject* object, const std::string& name, long value)
{
    QMetaProperty property;
    if (FindOfKind(object, name, TPublishedKind::Bool, property))
        return property.write(object, QVariant(value != 0));
    if (!FindOfKind(object, name, TPublishedKind::Enum, property))
        return false;
    // The range test comes before the cast to int; valueToKey is null for an ordinal the
    // enumeration lacks, so for TAlign 5 (alClient) is written and 6 is refused.
    if (value < INT_MIN || value > INT_MAX || !property.enumerator().valueToKey(static_cast<int>(value)))
        return false;
    return property.write(object, QVariant(static_cast<int>(value)));
}

bool SetPublishedString(QObject* object, const std::string& name, const std::string& value)
{
    QMetaProperty property;
    return FindOfKind(object, name, TPublishedKind::String, property) &&
           property.write(object, QVariant(ZtToDisplayText(value)));
}

bool SetPublishedInt(QObject* object, const std::string& name, long value)
{
    QMetaProperty property;
    if (!FindOfKind(object, name, TPublishedKind::Int, property))
        return false;
    // Only the low 32 bits count, as for any 32-bit integer property.
    const auto bits = static_cast<quint32>(static_cast<unsigned long>(value));
    // For example -1 becomes 0xFFFFFFFF: 4294967295 for an unsigned property and -1 for an int
    // one.
    if (property.metaType().id() == QMetaType::UInt)
        return property.write(object, QVariant(static_cast<uint>(bits)));
    return property.write(object, QVariant(static_cast<int>(bits)));
}

bool SetPublishedInt64(QObject* object, const std::string& name, long long value)
{
    QMetaProperty property;
    if (!FindOfKind(object, name, TPublishedKind::Int64, property))
        return false;
    // The bits are reinterpreted with no range check, so -1 reaches an unsigned property as
    // 18446744073709551615.
    if (property.metaType().id() == QMetaType::ULongLong)
        return property.write(object, QVariant(static_cast<qulonglong>(value)));
    return property.write(object, QVariant(static_cast<qlonglong>(value)));
}

QObject* GetPublishedObject(const QObject* object, const std::string& name)
{
    QMetaProperty property;
    if (!FindPublished(object, name, property) || KindOf(property) != TPublishedKind::Object)
        return nullptr;
    return property.read(object).value<QObject*>();
}

QVariant GetPublishedValue(const QObject* object, const std::string& name)
{
    QMetaProperty property;
    if (!FindPublished(object, name, property))
        return QVariant();
    return property.read(object);
}

bool SetPublishedValue(QObject* object, const std::string& name, const QVariant& value)
{
    QMetaProperty property;
    if (!FindPublished(object, name, property) || !property.isWritable() || KindOf(property) == TPublishedKind::Object)
        return false;
    QVariant converted = value;
    // Enumerations take the ordinal the variant converts to, checked as in SetPublishedOrdinal,
    // and skip the metatype conversion.
    if (property.isEnumType()) {
        bool ok = false;
        const int ordinal = value.toInt(&ok);
        if (!ok || !property.enumerator().valueToKey(ordinal))
            return false;
        return property.write(object, QVariant(ordinal));
    }
    // A failed conversion returns before writing, leaving the property as it was.
    if (!converted.convert(property.metaType()))
        return false;
    return property.write(object, converted);
}
