#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// How carvello-extract writes one extraction result.
namespace carvello::extract {

// "file: NAME" and then one "KEY: VALUE" line per key of the result, keys in ascending order, each
// line ended by "\n". Truth values read YES or NO; values and the name are written as
// escapedLine writes them, so that every key keeps to one line and nothing from the input reaches
// the terminal as a control character. An empty result gives the header line alone.
QString plainText(const QString& name, const QVariantMap& result);

// The text on one line with no control character left: CR, LF, tab and backslash become \r, \n,
// \t and \\, every other control character (C0, DEL, C1) \xHH. Messages naming an input use it too.
QString escapedLine(const QString& value);

// One JSON object on one line, ended by "\n": {"file": NAME, "result": {KEY: VALUE, ...}}, with
// texts as strings, truth values as booleans and numbers as numbers.
QByteArray jsonLine(const QString& name, const QVariantMap& result);

} // namespace carvello::extract
