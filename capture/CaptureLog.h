#pragma once

#include "utilities/Format.h"

#include <QString>
#include <QVariant>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture {

// The capture path's diagnostic lines, gated by the given settings' appLogLevel (above 0 for
// diagnostic lines, exactly 2 for operation-entry lines). Lines that carry captured text or
// contact values go through these only, so they reach the log only under diagnostic logging.
class CaptureLog {
public:
    // tracing: the lines Caps Lock asks for (extractionDebugging) are written too.
    CaptureLog(const platform::UserDefaults& ud, bool tracing);

    bool diagnostics() const { return level_ > 0; }
    bool tracing() const { return tracing_ && level_ > 0; }

    // "*[CarvelloAppDelegate op]" while tracing at level 2.
    void entry(const QString& operation) const;
    // "[CarvelloAppDelegate op] - text" while tracing.
    void note(const QString& operation, const QString& text) const;
    // "[CarvelloAppDelegate op] label = value" under diagnostic logging.
    void value(const QString& operation, const QString& label, const QVariant& value) const;
    // "[CarvelloAppDelegate op] label: value" under diagnostic logging.
    void labelled(const QString& operation, const QString& label, const QVariant& value) const;
    // Any line under diagnostic logging.
    void line(const QString& text) const;
    // Any line while tracing.
    void trace(const QString& text) const;

private:
    int level_;
    bool tracing_;
};

} // namespace carvello::capture
