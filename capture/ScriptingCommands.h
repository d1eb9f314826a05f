#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture {

// What the eight scripting commands hand their work to.
class ScriptingCommandTarget {
public:
    virtual ~ScriptingCommandTarget() = default;
    virtual void carvelloScriptFromClipboardVacuumAutoSave(bool vacuum, bool autoSave) = 0;
    virtual void carvelloScriptFromFileVacuumAutoSave(const QVariant& file, bool vacuum, bool autoSave) = 0;
    virtual void carvelloScriptFromStringVacuumAutoSave(const QString& text, bool vacuum, bool autoSave) = 0;
    virtual void carvelloScriptFromServiceFile(const QString& path) = 0;
    virtual void carvelloToDoFromServiceFile(const QString& path) = 0;
    virtual void thingsEventFromServiceFile(const QString& path) = 0;
    // Quits about one second later.
    virtual void quitSoon() = 0;
};

// The scripting commands: contactFromClipboard, contactFromFile, contactFromString,
// contactsFromFileList, contactFromServiceFile, todoFromServiceFile, thingsEventFromServiceFile and
// stopCarvello. A call's arguments are the direct parameter when there is one, then the named
// arguments ("vacuum", "autoSave") as a dictionary; an absent named argument keeps the setting
// (vacuumMode, autoSaveMode) in force when the command runs.
class ScriptingCommands {
public:
    enum class Outcome { Done, BadArgument, UnknownCommand };

    ScriptingCommands(platform::UserDefaults& ud, ScriptingCommandTarget& target);

    static QStringList commandNames();
    // Runs a command; BadArgument (the script error -10000), doing nothing else, when its direct
    // parameter is missing or of the wrong kind.
    Outcome perform(const QString& command, const QVariantList& arguments);

private:
    platform::UserDefaults& ud_;
    ScriptingCommandTarget& target_;
};

} // namespace carvello::capture
