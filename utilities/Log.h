#pragma once

#include "utilities/Format.h"

#include <QString>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::utilities {

// The application log: standard error, which main() reopens on the log file. Diagnostic lines are
// gated by the setting appLogLevel: above 0 they are written, exactly 2 also writes operation-entry
// lines. Lines that must always be written (alerts, lookup failures, import traces) use logAlways.
// The log is one per process, as standard error is: the program hands it the settings whose
// appLogLevel it follows; without any, only the logAlways lines are written.
namespace Log {

// The settings appLogLevel is read from (nullptr: none); answers the ones given before. The
// settings must outlive their use here.
const platform::UserDefaults* setSettings(const platform::UserDefaults* settings);

// Reopens standard error on $XDG_STATE_HOME/Velmora/com.velmora.carvello.log, truncated; true on success.
bool redirectStandardErrorToLogFile();

// The current appLogLevel (absent, or no settings, reads as 0).
int appLogLevel();

// Writes one line to standard error, whatever appLogLevel says, with a time stamp and process prefix.
void logAlways(const QString& line);

// "[class op] label = value", when appLogLevel > 0.
void value(const QString& className, const QString& operation, const QString& label, const QVariant& value);
// "[class op] label: value", when appLogLevel > 0.
void labelled(const QString& className, const QString& operation, const QString& label, const QVariant& value);
// "[class op] - note", when appLogLevel > 0.
void note(const QString& className, const QString& operation, const QString& text);
// "*[class op]", when appLogLevel is exactly 2.
void entry(const QString& className, const QString& operation);

// A formatted line, when appLogLevel > 0.
template <typename... Args>
void diagnostic(const QString& formatText, const Args&... args)
{
    if (appLogLevel() > 0)
        logAlways(format(formatText, args...));
}

} // namespace Log
} // namespace carvello::utilities
