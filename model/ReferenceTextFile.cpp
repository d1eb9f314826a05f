/*
 * Reads a size-limited text file, cuts it into lines and lines into fields, and logs lines that a
 * caller skips. The natural order is readUtf8File, splitLines, splitFields, then field for single
 * values; no state is kept between the calls. Both splitting functions replace null pieces with
 * empty text.
 */
#include "model/ReferenceTextFile.h"

#include "utilities/Log.h"
#include "utilities/TextDecoding.h"

namespace carvello::model::ReferenceTextFile {

std::optional<QString> readUtf8File(const QString& path, platform::SafeFile::Links links, QString* reason)
{
    // Failures all leave through this helper, so *reason is written only when reading fails, and a
    // caller may pass no reason at all.
    auto fail = [reason](const QString& why) -> std::optional<QString> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name"));
    const platform::SafeFile::Result read = platform::SafeFile::readRegularFile(path, kLargestTextFile, links);
    if (!read.ok())
        return fail(read.reason);
    const utilities::DecodedText decoded = utilities::decodeText(read.data);
    if (decoded.hadErrors)
        return fail(QStringLiteral("not a text in UTF-8 or UTF-16"));
    return decoded.text;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    if (text.isNull())
        return lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // Stepping over the LF of a CR LF makes "a\r\nb" two lines; otherwise an empty line would
        // appear between them.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A final line end closes the last line rather than opening an empty one.
    if (start < text.size() || lines.isEmpty())
        lines.append(text.mid(start));
    for (QString& line : lines) {
        if (line.isNull())
            line = QStringLiteral("");
    }
    return lines;
}

QStringList splitFields(const QString& line, QChar separator)
{
    QStringList fields = line.split(separator);
    for (QString& value : fields) {
        if (value.isNull())
            value = QStringLiteral("");
    }
    return fields;
}

QString field(const QStringList& fields, qsizetype index)
{
    // Negative indexes are covered as well, so a caller can ask for an optional trailing field
    // without checking the count.
    return index >= 0 && index < fields.size() ? fields.at(index) : QStringLiteral("");
}

void logSkippedLine(const QString& fileName, qsizetype lineNumber, qsizetype fieldCount, qsizetype needed)
{
    utilities::Log::logAlways(utilities::format("%@ line %i: %i fields, %i needed - line skipped", fileName,
                                                qlonglong(lineNumber), qlonglong(fieldCount), qlonglong(needed)));
}

} // namespace carvello::model::ReferenceTextFile
