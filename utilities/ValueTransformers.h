#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

namespace carvello::utilities {

// Read-only value transformers that turn a bound value into what a control shows: a yes/no (a
// bool QVariant) for enabling, hiding or ticking, or a word for a to-do priority.
//
// "Integer value" below is the signed 32-bit integer a value holds: a number's value (a bool counts
// 1/0), a text's leading integer (leading white space and one sign allowed), 0 for an absent value
// (invalid, null or a null text) and for anything else (lists, maps, dates).
// transformedValueClass() answers the QMetaType name of the result ("bool" or "QString").

struct IsNotZeroTransformer {
    // Absent: NO; else YES when the integer value is not 0.
    static QVariant transformedValue(const QVariant& value);
    static const char* transformedValueClass() { return "bool"; }
    static bool allowsReverseTransformation() { return false; }
};

struct IsNotOneTransformer {
    // Absent: YES; else YES unless the integer value is 1.
    static QVariant transformedValue(const QVariant& value);
    static const char* transformedValueClass() { return "bool"; }
    static bool allowsReverseTransformation() { return false; }
};

struct IsNotTwoTransformer {
    // Absent: YES; else YES unless the integer value is 2.
    static QVariant transformedValue(const QVariant& value);
    static const char* transformedValueClass() { return "bool"; }
    static bool allowsReverseTransformation() { return false; }
};

struct IsNilZeroOrFalseTransformer {
    // Absent: YES; else YES when the integer value is 0.
    static QVariant transformedValue(const QVariant& value);
    static const char* transformedValueClass() { return "bool"; }
    static bool allowsReverseTransformation() { return false; }
};

struct IsOneOrTrueTransformer {
    // YES when the boolean value is YES (a non-zero number; a text starting, after white space, a
    // sign and zeros, with Y, y, T, t or a digit 1-9), else when the integer value is 1; absent: NO.
    static QVariant transformedValue(const QVariant& value);
    static const char* transformedValueClass() { return "bool"; }
    static bool allowsReverseTransformation() { return false; }
};

struct IsEqualToTwoTransformer {
    // YES when the integer value is 2; absent: NO.
    static QVariant transformedValue(const QVariant& value);
    static const char* transformedValueClass() { return "bool"; }
    static bool allowsReverseTransformation() { return false; }
};

struct IsGreaterThanZeroTransformer {
    // A number: YES when its integer value is above 0; a list: YES when it holds an element;
    // absent or any other kind (a text "5" too): NO.
    static QVariant transformedValue(const QVariant& value);
    static const char* transformedValueClass() { return "bool"; }
    static bool allowsReverseTransformation() { return false; }
};

struct IsGreaterThanOneTransformer {
    // A number: YES when its integer value is above 1; a list: YES when it holds more than one
    // element; absent or any other kind: NO.
    static QVariant transformedValue(const QVariant& value);
    static const char* transformedValueClass() { return "bool"; }
    static bool allowsReverseTransformation() { return false; }
};

// To-do priority words.
extern const QString highPriority;   // "High"
extern const QString normalPriority; // "Normal"
extern const QString lowPriority;    // "Low"
extern const QString nonePriority;   // "None"

struct CalPriorityToStringTransformer {
    // By the unsigned 32-bit integer value p: 0 "None", 1-4 "High", 5 "Normal", 6 and above "Low"
    // (a negative number wraps to a large p, so "Low"); absent counts as 0.
    static QVariant transformedValue(const QVariant& value);
    static const char* transformedValueClass() { return "QString"; }
    static bool allowsReverseTransformation() { return false; }
};

using ValueTransformerFunction = std::function<QVariant(const QVariant&)>;

// Transformers by name, as bindings look them up.
class ValueTransformerRegistry {
public:
    // Registers a transformer under a name, replacing one of that name; an empty function removes it.
    void setValueTransformerForName(const ValueTransformerFunction& transformer, const QString& name);

    // The transformer registered under the name; else the built-in transformer of that class name
    // ("IsNotZeroTransformer", ...); else an empty function (also for a null or empty name).
    ValueTransformerFunction valueTransformerForName(const QString& name) const;

private:
    QHash<QString, ValueTransformerFunction> transformers_;
};

// Registers the transformers the windows bind through: "IsNilZeroOrFalse", "IsOneOrTrue", "IsTwo",
// "IsGreaterThanZero", "IsGreaterThanOne" and "CalPriorityToStringTransformer". Run at start-up,
// before any window is loaded.
void registerApplicationTransformers(ValueTransformerRegistry& registry);

} // namespace carvello::utilities
