#pragma once

#include "platform/CarvelloBus.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

namespace carvello::testing {

// Whether the program owns its bus name and answers a command on it, within the time.
inline bool programAnswersWithin(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (platform::CarvelloBus::registeredNames().contains(platform::CarvelloBus::serviceName())
            && platform::CarvelloBus::sendCommand("handleCommandLine", QVariant(QStringList()), {}, {}, 5000).succeeded())
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace carvello::testing
