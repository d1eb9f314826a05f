#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace carvello::model {

// Reading of the reference and lexicon text files: UTF-8 text in lines of TAB-separated fields.
namespace ReferenceTextFile {

// The whole file as text; nothing when the file is missing, cannot be read or is not valid UTF-8.
// A byte-order mark at the start is dropped.
std::optional<QString> readUtf8File(const QString& path);

// The text's lines: a line ends at CR, at LF or at CR LF (so files of any of the three conventions
// give the same lines). Empty lines are kept, so that indexes are line numbers less one; "" gives
// one empty line, a null text none.
QStringList splitLines(const QString& text);

// The fields of a line split at the separator; every field is a present text ("" rather than null).
QStringList splitFields(const QString& line, QChar separator = QLatin1Char('\t'));

// The field at the index, "" when the line is shorter.
QString field(const QStringList& fields, qsizetype index);

// Logs that a line was skipped: "<file> line <n>: <count> fields, <needed> needed - line skipped".
// Only the file's name and the line number go to the log, never the line's words.
void logSkippedLine(const QString& fileName, qsizetype lineNumber, qsizetype fieldCount, qsizetype needed);

} // namespace ReferenceTextFile
} // namespace carvello::model
