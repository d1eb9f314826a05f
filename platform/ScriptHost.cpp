/*
 * Routes script work to one current host: a replacement if set, else a Linux host built on first
 * need. The host is looked up at each call, so a CompiledScript holds just a path.
 */
#include "platform/ScriptHost.h"

#include "platform/LinuxScriptHost.h"

#include <atomic>

namespace carvello::platform {

namespace {
std::atomic<ScriptHost*> g_replacement{nullptr};
}

ScriptRun ScriptRun::failure(const QString& message, int number)
{
    // The two entries alone make succeeded() false, even when the message is empty.
    ScriptRun run;
    run.errorInfo.insert(kScriptErrorMessage, message);
    run.errorInfo.insert(kScriptErrorNumber, number);
    return run;
}

ScriptHost& ScriptHost::standardHost()
{
    if (ScriptHost* host = g_replacement.load())
        return *host;
    static LinuxScriptHost linuxHost;
    return linuxHost;
}

void ScriptHost::setStandardHost(ScriptHost* host)
{
    g_replacement.store(host);
}

std::optional<CompiledScript> CompiledScript::load(const QString& path)
{
    if (path.isEmpty() || !ScriptHost::standardHost().canLoadScript(path))
        return std::nullopt;
    return CompiledScript(path);
}

ScriptRun CompiledScript::executeAppleEvent(const AppleEventDescriptor& event) const
{
    return ScriptHost::standardHost().executeAppleEvent(path_, event);
}

} // namespace carvello::platform
