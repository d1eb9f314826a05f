#pragma once

#include "platform/SafeFile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace carvello::model {

// Reading of the reference and lexicon text files: UTF-8 text in lines of TAB-separated fields.
namespace ReferenceTextFile {

// Largest text file read (the shipped files are far smaller).
constexpr qint64 kLargestTextFile = 32 * 1024 * 1024;

// The whole file as text: UTF-8, or UTF-16 / UTF-8 as a byte-order mark at the start says (the
// mark is dropped). Only a regular file of at most kLargestTextFile bytes is read (a device or a
// FIFO under the name is never opened for reading); with Links::Refuse a symbolic link is not
// read either. Nothing when the file is missing, cannot be read or is not valid in its encoding;
// *reason then says why.
std::optional<QString> readUtf8File(const QString& path, platform::SafeFile::Links links = platform::SafeFile::Links::Follow,
                                    QString* reason = nullptr);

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
