#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// How carvello-extract writes one extraction result.
namespace carvello::extract {

// "file: NAME" and then one "KEY: VALUE" line per key of the result, keys in ascending order, each
// line ended by "\n". Truth values read YES or NO; CR, LF, tab and backslash inside a value are
// written as \r, \n, \t and \\ so that every key keeps to one line. An empty result gives the
// header line alone.
QString plainText(const QString& name, const QVariantMap& result);

// One JSON object on one line, ended by "\n": {"file": NAME, "result": {KEY: VALUE, ...}}, with
// texts as strings, truth values as booleans and numbers as numbers.
QByteArray jsonLine(const QString& name, const QVariantMap& result);

} // namespace carvello::extract
