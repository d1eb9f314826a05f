#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace carvello::utilities {

// Expands an Objective-C style format text ("%@4.%@", "[%@ %@] %@ = %@", "%.2f", "%5.0f", "%x", "%c", "%%")
// with the given arguments. "%@" takes any value's description; numeric conversions take the number
// a value holds (a text's leading number, 0 for an absent value). Missing arguments expand to "".
QString formatWithArguments(const QString& format, const QVariantList& arguments);

// The description "%@" gives of a value: texts as they are, numbers in their shortest form,
// booleans as 1/0, lists as "(a, b)", maps as "{k = v; }", an absent value as "(null)".
QString describe(const QVariant& value);

// Argument conversion for format(): texts stay texts, everything else goes through QVariant.
inline QVariant toVariant(const char* text) { return QVariant(QString::fromUtf8(text)); }
inline QVariant toVariant(const QString& text) { return QVariant(text); }
inline QVariant toVariant(const QVariant& value) { return value; }
template <typename T>
QVariant toVariant(const T& value)
{
    return QVariant::fromValue(value);
}

template <typename... Args>
QString format(const QString& formatText, const Args&... args)
{
    return formatWithArguments(formatText, QVariantList{toVariant(args)...});
}

} // namespace carvello::utilities
