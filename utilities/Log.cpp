/*
 * Builds log lines and writes them to standard error. The gated functions test appLogLevel first,
 * expand their text with format and pass it to logAlways, which adds the prefix and does the
 * writing. The settings pointer is atomic and the writing is locked, so threads may log at the
 * same time without mixing their lines.
 */
#include "utilities/Log.h"

#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace carvello::utilities::Log {

namespace {
std::mutex g_logMutex;
std::atomic<const platform::UserDefaults*> g_settings{nullptr};
} // namespace

// The swap is one atomic step; the answer lets a caller put the earlier settings back later. No
// ownership is taken.
const platform::UserDefaults* setSettings(const platform::UserDefaults* settings)
{
    return g_settings.exchange(settings);
}

bool redirectStandardErrorToLogFile()
{
    using namespace carvello::platform;
    // The folder must come first: freopen creates a missing file but not a missing folder.
    if (!SupportPaths::ensureFolder(SupportPaths::logFolder()))
        return false;
    const QByteArray path = QFile::encodeName(SupportPaths::logFile());
    return std::freopen(path.constData(), "w", stderr) != nullptr;
}

int appLogLevel()
{
    const platform::UserDefaults* settings = g_settings.load();
    return settings ? static_cast<int>(settings->integerForKey(QStringLiteral("appLogLevel"))) : 0;
}

void logAlways(const QString& line)
{
    // Lines can be logged before the application object exists, so a fixed name stands in until
    // then.
    const QString process = QCoreApplication::instance() ? QCoreApplication::applicationName()
                                                          : QStringLiteral("Carvello");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QByteArray text = (stamp + QLatin1Char(' ') + process + QLatin1Char('[')
                             + QString::number(::getpid()) + QStringLiteral("] ") + line + QLatin1Char('\n'))
                                .toUtf8();
    // The line is complete before the lock is taken, so threads wait only for the write itself.
    std::lock_guard lock(g_logMutex);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    // Flushing each line keeps it in the log even if the process crashes right after.
    std::fflush(stderr);
}

void value(const QString& className, const QString& operation, const QString& label, const QVariant& value)
{
    // Testing before formatting spares the work of describing the value when logging is off.
    if (appLogLevel() > 0)
        logAlways(format("[%@ %@] %@ = %@", className, operation, label, value));
}

void labelled(const QString& className, const QString& operation, const QString& label, const QVariant& value)
{
    if (appLogLevel() > 0)
        logAlways(format("[%@ %@] %@: %@", className, operation, label, value));
}

void note(const QString& className, const QString& operation, const QString& text)
{
    if (appLogLevel() > 0)
        logAlways(format("[%@ %@] - %@", className, operation, text));
}

void entry(const QString& className, const QString& operation)
{
    // Tests for equality, so a level of 3 writes values and notes but no entry lines.
    if (appLogLevel() == 2)
        logAlways(format("*[%@ %@]", className, operation));
}

} // namespace carvello::utilities::Log
