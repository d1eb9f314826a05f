/*
 * Stands in for DayLite on Linux: connectToServer answers null, so callers get no integration
 * object, while scripts go to a script host and application requests to AppleScriptTool.
 */
#include "stores/daylite/DayLite.h"

#include "utilities/AppleScriptTool.h"

namespace carvello::stores::daylite {

std::shared_ptr<DayLiteIntegration> LinuxDayLite::connectToServer(const QString&) { return nullptr; }

// A host set in host_ takes precedence; the shared standard host serves only when host_ is null.
platform::ScriptRun LinuxDayLite::eval(const QString& source)
{
    platform::ScriptHost& host = host_ ? *host_ : platform::ScriptHost::standardHost();
    return host.executeSource(source);
}

bool LinuxDayLite::isApplicationInstalled(const QString& bundleIdentifier)
{
    return utilities::AppleScriptTool::isApplicationInstalled(bundleIdentifier);
}

bool LinuxDayLite::isApplicationRunning(const QString& bundleIdentifier)
{
    return utilities::AppleScriptTool::isApplicationRunning(bundleIdentifier);
}

// The tool answers with text, and anything but exactly "True" counts as a failed launch.
bool LinuxDayLite::launchApplication(const QString& bundleIdentifier)
{
    return utilities::AppleScriptTool::launchApplication(bundleIdentifier) == QLatin1String("True");
}

void LinuxDayLite::appToFront() { utilities::AppleScriptTool::appToFront(QStringLiteral("Daylite")); }

} // namespace carvello::stores::daylite
