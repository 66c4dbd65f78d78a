#pragma once
// Finding, reading and setting the published properties of the program's own
// objects by name, for themes and settings.
//
// A property is published when it is a Q_PROPERTY declared by a class that carries
// Q_CLASSINFO("published", "true") (classes derived from such a class declare the
// class info again for their own properties). Properties of Qt's classes and dynamic
// properties are never reached, and nothing here ever creates a property. Names are
// matched without regard to the case of ASCII letters.
//
// None of the functions throws; a missing property, a property of another kind or a
// value the property cannot take gives false (or null).

#include <QObject>
#include <QVariant>

#include <string>
#include <vector>

enum class TPublishedKind {
    Missing,  // no published property of that name
    Bool,     // bool
    Enum,     // an enumeration (set through its ordinal)
    String,   // QString
    Int,      // int or unsigned int; colours (TColor) are ints
    Int64,    // 64-bit integers
    Double,   // floating point
    Object,   // a sub-object (QObject pointer), read-only
    Other,
};

TPublishedKind PublishedPropertyKind(const QObject* object, const std::string& name);
// The published property names of the object, in declaration order (base classes first).
std::vector<std::string> PublishedPropertyNames(const QObject* object);

// Bool and Enum properties: a bool takes value != 0; an enumeration takes the
// ordinal when one of its values has it.
bool SetPublishedOrdinal(QObject* object, const std::string& name, long value);
// String properties, from UTF-8 bytes (bytes that are not UTF-8 read as Latin-1).
bool SetPublishedString(QObject* object, const std::string& name, const std::string& value);
// Int properties (colours included); an unsigned property takes the value's 32 bits.
bool SetPublishedInt(QObject* object, const std::string& name, long value);
// Int64 properties.
bool SetPublishedInt64(QObject* object, const std::string& name, long long value);
// The sub-object of an Object property; null when there is none.
QObject* GetPublishedObject(const QObject* object, const std::string& name);

// Any published property's value; an invalid variant when there is none.
QVariant GetPublishedValue(const QObject* object, const std::string& name);
// Writes a value converted to the property's type; false for Object properties and
// for values that do not convert.
bool SetPublishedValue(QObject* object, const std::string& name, const QVariant& value);
