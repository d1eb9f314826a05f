/*
 * Builds the two kinds of address that open a pre-filled message: a "mailto:" URL and a web-mail
 * compose page. Both builders run the body through the line-break step first and escape it
 * afterwards, so a break arrives as %0D%0A. Each part is escaped on its own before it is joined,
 * so an "&" typed in a subject becomes %26 and cannot start a new field.
 */
#include "utilities/MailUrl.h"

namespace carvello::utilities {

namespace {

QString percentEncoded(const QString& text, const QByteArray& keep)
{
    if (text.isEmpty())
        return QStringLiteral("");
    // QByteArray::toPercentEncoding keeps the unreserved characters and the ones named here.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(keep));
}

} // namespace

QString mailtoEscaped(const QString& text)
{
    return percentEncoded(text, QByteArrayLiteral("!$'()*+,;:@"));
}

QString queryValueEscaped(const QString& text)
{
    return percentEncoded(text, QByteArrayLiteral("@,"));
}

QString mailBodyLineBreaks(const QString& body)
{
    if (body.isNull())
        return body;
    QString out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // A CR takes the LF behind it along, so "a\r\nb" keeps one break, while "\r\r" and "\n\r"
        // each give two.
        if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\r\n");
            if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString mailtoUrl(const MailParts& parts)
{
    QString url = QStringLiteral("mailto:") + mailtoEscaped(parts.to) + QStringLiteral("?Subject=")
        + mailtoEscaped(parts.subject) + QStringLiteral("&Body=") + mailtoEscaped(mailBodyLineBreaks(parts.body));
    if (!parts.cc.isEmpty())
        url += QStringLiteral("&CC=") + mailtoEscaped(parts.cc);
    if (!parts.bcc.isEmpty())
        url += QStringLiteral("&BCC=") + mailtoEscaped(parts.bcc);
    return url;
}

QString webMailUrl(const QString& composeBase, const MailParts& parts)
{
    QString base = composeBase;
    // The path added below begins with a slash, so those at the end of the base go first; a base
    // with none, one or several gives the same URL.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString url = base + QStringLiteral("/mail?view=cm&tf=0&to=") + queryValueEscaped(parts.to)
        + QStringLiteral("&su=") + queryValueEscaped(parts.subject) + QStringLiteral("&body=")
        + queryValueEscaped(mailBodyLineBreaks(parts.body));
    if (!parts.cc.isEmpty())
        url += QStringLiteral("&cc=") + queryValueEscaped(parts.cc);
    if (!parts.bcc.isEmpty())
        url += QStringLiteral("&bcc=") + queryValueEscaped(parts.bcc);
    return url;
}

} // namespace carvello::utilities
