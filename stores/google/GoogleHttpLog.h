#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace carvello::stores::google {

// The client's HTTP log: one file per run in the given folder, readable by the user alone, each
// exchange with its request and answer. Passwords and tokens are cut out before anything is
// written: those of the form fields and headers that carry them, and every literal secret given.
class GoogleHttpLog {
public:
    explicit GoogleHttpLog(QString folder);

    QString folder() const { return folder_; }
    void logExchange(const QByteArray& verb, const QString& address, const QList<std::pair<QByteArray, QByteArray>>& headers,
                     const QByteArray& requestBody, int status, const QByteArray& answerBody, const QString& error,
                     const QList<QByteArray>& secrets);

    // The text without the values of password fields ("Passwd="), tokens ("Auth=", "SID=",
    // "LSID=") and credentials of an Authorization header.
    static QByteArray withoutSecrets(const QByteArray& text);

private:
    bool open();

    QString folder_;
    QFile file_;
};

} // namespace carvello::stores::google
