/*
 * The constructor points the environment at the temporary folder, then makes the settings, the
 * delegate and the engine, each relying on the one before. Callers check ready() before analysing,
 * because a failed start still leaves an engine, but one without a store.
 */
#pragma once

// A temporary home with its own settings and the data layer started in it as the program starts
// it, with one engine over its store, for the whole run of a benchmark program.
#include "app/CarvelloAppDelegate.h"
#include "engine/CarvelloTool.h"
#include "model/CarvelloDataLayer.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace carvello::bench {

class StartedProgram {
public:
    StartedProgram()
    {
        const QString home = home_.path();
        // Each suffix is added to the temporary path: the empty one makes HOME the folder itself,
        // and "/.config" gives a folder inside it.
        const char* const names[][2] = {{"HOME", ""}, {"XDG_DATA_HOME", "/.local/share"},
                                        {"XDG_CONFIG_HOME", "/.config"}, {"XDG_STATE_HOME", "/.local/state"},
                                        {"XDG_CACHE_HOME", "/.cache"}, {"XDG_DESKTOP_DIR", "/Desktop"}};
        for (const auto& name : names) {
            QDir().mkpath(home + QString::fromLatin1(name[1]));
            qputenv(name[0], (home + QString::fromLatin1(name[1])).toUtf8());
        }
        // Comes after the loop, so that a path taken from these variables lies in the temporary
        // home.
        defaults_ = std::make_unique<platform::UserDefaults>(platform::SupportPaths::preferencesFile());
        utilities::Log::setSettings(defaults_.get());
        delegate_ = std::make_unique<app::CarvelloAppDelegate>(*defaults_);
        ready_ = delegate_->init() == app::StartupStatus::Ready;
        tool_ = std::make_unique<engine::CarvelloTool>(*defaults_);
        if (ready_)
            tool_->setManagedObjectContext(delegate_->dataLayer().managedObjectContext());
    }
    ~StartedProgram()
    {
        // The engine goes first because it holds the context of the delegate's data layer. The log
        // lets go of the settings before defaults_ is destroyed.
        tool_.reset();
        delegate_.reset();
        utilities::Log::setSettings(nullptr);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool ready() const { return ready_; }
    QString home() const { return home_.path(); }
    platform::UserDefaults& defaults() const { return *defaults_; }
    app::CarvelloAppDelegate& delegate() const { return *delegate_; }
    engine::CarvelloTool& tool() const { return *tool_; }

private:
    // Declared first and so destroyed last, after the objects that may use files in it.
    QTemporaryDir home_;
    std::unique_ptr<platform::UserDefaults> defaults_;
    std::unique_ptr<app::CarvelloAppDelegate> delegate_;
    std::unique_ptr<engine::CarvelloTool> tool_;
    bool ready_ = false;
};

} // namespace carvello::bench
