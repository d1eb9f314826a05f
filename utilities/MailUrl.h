#pragma once

#include <QString>

namespace carvello::utilities {

// Percent-encodes a text as a part of a "mailto:" URL (RFC 6068): UTF-8; letters, digits, "-._~" and
// "!$'()*+,;:@" stay, everything else (space, "&", "=", "?", "#", "%", "/", line breaks, non-ASCII)
// is escaped. "" for an absent or empty text.
QString mailtoEscaped(const QString& text);

// Percent-encodes a text as a value in the query of a web address: UTF-8; only letters, digits,
// "-._~", "@" and "," stay ("+" is escaped, since forms read it as a space). "" for absent or empty.
QString queryValueEscaped(const QString& text);

// A message body with every line break (CR LF, CR or LF) written as CR LF, as mail headers and
// "mailto:" bodies carry them. Absent stays absent.
QString mailBodyLineBreaks(const QString& body);

// The parts of a new message, already checked: empty cc or bcc are left out of the URL.
struct MailParts {
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QString body;
};

// "mailto:TO?Subject=..&Body=..[&CC=..][&BCC=..]" with every part escaped.
QString mailtoUrl(const MailParts& parts);

// The web-mail compose page: BASE + "/mail?view=cm&tf=0&to=..&su=..&body=..[&cc=..][&bcc=..]".
QString webMailUrl(const QString& composeBase, const MailParts& parts);

} // namespace carvello::utilities
