/*
 * Formats the capture's messages and passes them to the log when the level and the tracing flag
 * allow it. The level is read once, in the constructor, so a later change of the setting takes
 * effect only in a new object. Each method tests its own condition and otherwise does nothing.
 */
#include "capture/CaptureLog.h"

#include "platform/UserDefaults.h"
#include "utilities/Log.h"

namespace carvello::capture {

namespace {
const QString kClassName = QStringLiteral("CarvelloAppDelegate");
}

CaptureLog::CaptureLog(const platform::UserDefaults& ud, bool tracing)
    : level_(static_cast<int>(ud.integerForKey(QStringLiteral("appLogLevel")))), tracing_(tracing)
{
}

void CaptureLog::entry(const QString& operation) const
{
    // The level must be exactly 2: at level 3 note and trace still write while this stays silent.
    if (tracing_ && level_ == 2)
        utilities::Log::logAlways(utilities::format("*[%@ %@]", kClassName, operation));
}

void CaptureLog::note(const QString& operation, const QString& text) const
{
    if (tracing())
        utilities::Log::logAlways(utilities::format("[%@ %@] - %@", kClassName, operation, text));
}

void CaptureLog::value(const QString& operation, const QString& label, const QVariant& value) const
{
    if (diagnostics())
        utilities::Log::logAlways(utilities::format("[%@ %@] %@ = %@", kClassName, operation, label, value));
}

void CaptureLog::labelled(const QString& operation, const QString& label, const QVariant& value) const
{
    if (diagnostics())
        utilities::Log::logAlways(utilities::format("[%@ %@] %@: %@", kClassName, operation, label, value));
}

void CaptureLog::line(const QString& text) const
{
    if (diagnostics())
        utilities::Log::logAlways(text);
}

void CaptureLog::trace(const QString& text) const
{
    if (tracing())
        utilities::Log::logAlways(text);
}

} // namespace carvello::capture
