#include "model/ReferenceTextFile.h"

#include "utilities/Log.h"

#include <QFile>
#include <QStringDecoder>

namespace carvello::model::ReferenceTextFile {

std::optional<QString> readUtf8File(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.isNull())
        text = QStringLiteral("");
    return text;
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
    return index >= 0 && index < fields.size() ? fields.at(index) : QStringLiteral("");
}

void logSkippedLine(const QString& fileName, qsizetype lineNumber, qsizetype fieldCount, qsizetype needed)
{
    utilities::Log::logAlways(utilities::format("%@ line %i: %i fields, %i needed - line skipped", fileName,
                                                qlonglong(lineNumber), qlonglong(fieldCount), qlonglong(needed)));
}

} // namespace carvello::model::ReferenceTextFile
