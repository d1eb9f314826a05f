#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

namespace carvello::testing {

// A private Xvfb server for the object's life, on a display number it chooses itself (-displayfd);
// display() is empty when no server could be started.
class XServer {
public:
    explicit XServer(const QString& screenSize = QStringLiteral("1024x768x24"))
    {
        process_.setProgram(QStringLiteral("Xvfb"));
        process_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screenSize});
        process_.start();
        if (!process_.waitForStarted(5000))
            return;
        QDeadlineTimer deadline(10000);
        while (!process_.canReadLine() && !deadline.hasExpired())
            process_.waitForReadyRead(100);
        const QByteArray number = process_.readLine().trimmed();
        if (!number.isEmpty())
            display_ = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~XServer()
    {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    QString display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};

} // namespace carvello::testing
