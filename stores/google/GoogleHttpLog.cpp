/*
 * Appends a text record of every HTTP exchange to a file that is opened on first use. logExchange
 * builds the whole record in memory, passes it through withoutSecrets and then through the
 * caller's list of literal secrets, and writes it last, so the order of those steps must be kept.
 */
#include "stores/google/GoogleHttpLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

namespace carvello::stores::google {

namespace {

const QByteArray kHidden = QByteArrayLiteral("(hidden)");

// Replaces the value after every "name=" (up to "&", a line end or a blank) by the hidden mark.
QByteArray hideFieldValues(QByteArray text, const QByteArray& name)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(name, from);
        // No further match; each pass moves from forward, so the loop ends.
        if (at < 0)
            break;
        // Only a whole field name: at the start, or after a separator.
        const bool whole = at == 0 || QByteArrayLiteral("&\n\r \t?;").contains(text.at(at - 1));
        const qsizetype valueStart = at + name.size();
        if (!whole) {
            // The name is the tail of a longer one, as "SID=" is within "LSID=", which has its own
            // pass.
            from = valueStart;
            continue;
        }
        qsizetype valueEnd = valueStart;
        while (valueEnd < text.size() && !QByteArrayLiteral("&\n\r \t\"<").contains(text.at(valueEnd)))
            ++valueEnd;
        // In "Auth=abc" the value spans 5 to 8; the search goes on behind the mark, at 13.
        text.replace(valueStart, valueEnd - valueStart, kHidden);
        from = valueStart + kHidden.size();
    }
    return text;
}

} // namespace

GoogleHttpLog::GoogleHttpLog(QString folder) : folder_(std::move(folder)) {}

QByteArray GoogleHttpLog::withoutSecrets(const QByteArray& text)
{
    QByteArray out = text;
    // The search is case-sensitive, hence both "Auth=" and "auth=".
    for (const char* name : {"Passwd=", "Auth=", "SID=", "LSID=", "auth="})
        out = hideFieldValues(out, QByteArray(name));
    return out;
}

// An empty folder turns logging off. After a failure the next exchange tries again under a new
// name.
bool GoogleHttpLog::open()
{
    if (file_.isOpen())
        return true;
    if (folder_.isEmpty() || !QDir().mkpath(folder_))
        return false;
    const QString name = QStringLiteral("http_log_%1_%2.txt")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")))
                             .arg(QCoreApplication::applicationPid());
    file_.setFileName(QDir(folder_).filePath(name));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    // Runs before logExchange writes its first text.
    file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void GoogleHttpLog::logExchange(const QByteArray& verb, const QString& address,
                                const QList<std::pair<QByteArray, QByteArray>>& headers, const QByteArray& requestBody,
                                int status, const QByteArray& answerBody, const QString& error,
                                const QList<QByteArray>& secrets)
{
    if (!open())
        return;
    QByteArray text;
    text += "--- " + QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + "\n";
    text += verb + ' ' + address.toUtf8() + '\n';
    for (const auto& [name, value] : headers) {
        // The credentials of the header are never written.
        const bool secret = name.compare("Authorization", Qt::CaseInsensitive) == 0;
        text += name + ": " + (secret ? QByteArrayLiteral("GoogleLogin auth=") + kHidden : value) + '\n';
    }
    if (!requestBody.isEmpty())
        text += '\n' + requestBody + '\n';
    text += "=> " + QByteArray::number(status);
    if (!error.isEmpty())
        text += ' ' + error.toUtf8();
    text += '\n';
    if (!answerBody.isEmpty())
        text += answerBody + '\n';
    text = withoutSecrets(text);
    // Catches secrets that appear outside the known fields; empty ones give nothing to search for.
    for (const QByteArray& secret : secrets)
        if (!secret.isEmpty())
            text.replace(secret, kHidden);
    file_.write(text);
    // Hands the record to the system now, not when the buffer fills.
    file_.flush();
}

} // namespace carvello::stores::google
