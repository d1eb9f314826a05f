/*
 * Formats one extraction result, either as readable lines or as a single JSON line. The plain form
 * sends the name and values through escapedLine, while the JSON form leaves quoting to
 * QJsonDocument.
 */
#include "ResultText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace carvello::extract {

namespace {

QString plainValue(const QVariant& value)
{
    // Tested before the conversion to text, which would give "true" or "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
    return escapedLine(value.toString());
}

} // namespace

QString escapedLine(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // Backslash is doubled so that a typed \n in the input, shown as \\n, stays distinct from
        // a real line feed, shown as \n.
        switch (u) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            // Padding keeps two digits: the bell character becomes \x07, escape \x1B.
            if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
                out += QStringLiteral("\\x") + QString::number(unsigned(u), 16).toUpper().rightJustified(2, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString plainText(const QString& name, const QVariantMap& result)
{
    QString text = QStringLiteral("file: ") + escapedLine(name) + QLatin1Char('\n');
    // QVariantMap keeps its keys in ascending order.
    for (auto it = result.constBegin(); it != result.constEnd(); ++it)
        text += it.key() + QStringLiteral(": ") + plainValue(it.value()) + QLatin1Char('\n');
    return text;
}

QByteArray jsonLine(const QString& name, const QVariantMap& result)
{
    QJsonObject values;
    for (auto it = result.constBegin(); it != result.constEnd(); ++it)
        values.insert(it.key(), QJsonValue::fromVariant(it.value()));
    QJsonObject line;
    line.insert(QStringLiteral("file"), name);
    line.insert(QStringLiteral("result"), values);
    // Compact output has no line breaks of its own, so the line feed marks the end of the object.
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace carvello::extract
