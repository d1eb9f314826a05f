#pragma once

#include "platform/ScriptHost.h"

#include <QStringList>

#include <deque>
#include <utility>
#include <vector>

namespace carvello::testing {

// A script host that records what it is asked to run and answers from a queue (a failed run
// when the queue is empty). Installed as the standard host for its lifetime.
class RecordingScriptHost : public platform::ScriptHost {
public:
    RecordingScriptHost() { platform::ScriptHost::setStandardHost(this); }
    ~RecordingScriptHost() override { platform::ScriptHost::setStandardHost(nullptr); }

    // Queues the answer to the next run.
    void answer(const platform::AppleEventDescriptor& result) { results.push_back({result, {}}); }
    void answerFailure(const QString& message = QStringLiteral("It failed."))
    {
        results.push_back(platform::ScriptRun::failure(message, -2700));
    }

    platform::ScriptRun executeSource(const QString& source) override
    {
        sources << source;
        return next();
    }
    bool canLoadScript(const QString& path) override { return loadable.contains(path); }
    platform::ScriptRun executeAppleEvent(const QString& scriptPath, const platform::AppleEventDescriptor& event) override
    {
        handlerCalls.emplace_back(scriptPath, event);
        return next();
    }
    qint32 sendAppleEvent(const platform::AppleEventDescriptor& event) override
    {
        sentEvents.push_back(event);
        return sendStatus;
    }

    QStringList sources;
    std::vector<std::pair<QString, platform::AppleEventDescriptor>> handlerCalls;
    std::vector<platform::AppleEventDescriptor> sentEvents;
    std::deque<platform::ScriptRun> results;
    QStringList loadable;
    qint32 sendStatus = 0;

private:
    platform::ScriptRun next()
    {
        if (results.empty())
            return platform::ScriptRun::failure(QStringLiteral("No answer queued."), -2700);
        platform::ScriptRun run = results.front();
        results.pop_front();
        return run;
    }
};

} // namespace carvello::testing
