/*
 * Drives ScriptingCommands::perform() through a table of command names and argument lists, and
 * compares the outcome and the calls that reach a recording target. The last argument is a map of
 * options; a value before it is the path, text or list the command works on. For the
 * single-contact commands, options left out of the map fall back to the stored vacuumMode and
 * autoSaveMode. A refused command must leave the target untouched, which the empty call lists
 * check.
 */
#include "capture/ScriptingCommands.h"

#include "engine/QtPrinters.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using capture::ScriptingCommands;
using Outcome = ScriptingCommands::Outcome;

class RecordingTarget : public capture::ScriptingCommandTarget {
public:
    // QString::arg() writes a bool as 0 or 1, so a call with vacuum on and auto-save off is
    // recorded as "clipboard 1 0".
    void carvelloScriptFromClipboardVacuumAutoSave(bool v, bool a) override { calls << QString("clipboard %1 %2").arg(v).arg(a); }
    void carvelloScriptFromFileVacuumAutoSave(const QVariant& f, bool v, bool a) override
    {
        calls << QString("file %1 %2 %3").arg(f.toString()).arg(v).arg(a);
    }
    void carvelloScriptFromStringVacuumAutoSave(const QString& t, bool v, bool a) override
    {
        calls << QString("string '%1' %2 %3").arg(t).arg(v).arg(a);
    }
    void carvelloScriptFromServiceFile(const QString& p) override { calls << "service " + p; }
    void carvelloToDoFromServiceFile(const QString& p) override { calls << "todo " + p; }
    void thingsEventFromServiceFile(const QString& p) override { calls << "things " + p; }
    void quitSoon() override { calls << "quit"; }
    QStringList calls;
};

TEST(ScriptingCommands, ArgumentsAndTheSettingsTheyStandFor)
{
    TempHome home;
    platform::UserDefaults ud(home.filePath("prefs.plist"));
    // The two modes are stored with opposite values, so a command that swapped them would give "0
    // 1" instead of "1 0".
    ud.setBoolForKey(true, "vacuumMode");
    ud.setBoolForKey(false, "autoSaveMode");
    RecordingTarget target;
    ScriptingCommands commands(ud, target);
    const QVariantMap none;
    struct Case {
        const char* command;
        QVariantList arguments;
        Outcome outcome;
        QStringList calls;
    };
    // A missing or non-string path is a BadArgument, while contactFromString without text goes
    // through with an empty string. The text "false" as an option counts as false, so Ann's row
    // gives 0 for vacuum although the stored mode is on.
    const Case cases[] = {
        {"contactFromClipboard", {none}, Outcome::Done, {"clipboard 1 0"}},
        {"contactFromClipboard", {QVariantMap{{"vacuum", false}, {"autoSave", 1}}}, Outcome::Done, {"clipboard 0 1"}},
        {"contactFromFile", {"/a.txt", QVariantMap{{"autoSave", true}}}, Outcome::Done, {"file /a.txt 1 1"}},
        {"contactFromFile", {none}, Outcome::BadArgument, {}},
        {"contactFromFile", {42, none}, Outcome::BadArgument, {}},
        {"contactFromFile", {QStringList{"/a.txt"}, none}, Outcome::BadArgument, {}},
        {"contactFromString", {none}, Outcome::Done, {"string '' 1 0"}},
        {"contactFromString", {"Ann", QVariantMap{{"vacuum", "false"}}}, Outcome::Done, {"string 'Ann' 0 0"}},
        {"contactFromString", {true, none}, Outcome::BadArgument, {}},
        // Each file saved at once, whatever autoSaveMode says; only vacuum is read.
        {"contactsFromFileList", {QStringList{"/a", "/b"}, QVariantMap{{"autoSave", false}}}, Outcome::Done,
         {"file /a 1 1", "file /b 1 1"}},
        {"contactsFromFileList", {"/a", none}, Outcome::BadArgument, {}},
        {"contactFromServiceFile", {"/s.plist", none}, Outcome::Done, {"service /s.plist"}},
        {"todoFromServiceFile", {none}, Outcome::BadArgument, {}},
        {"thingsEventFromServiceFile", {7, none}, Outcome::BadArgument, {}},
        {"thingsEventFromServiceFile", {"/t", none}, Outcome::Done, {"things /t"}},
        {"stopCarvello", {none}, Outcome::Done, {"quit"}},
        {"noSuchCommand", {none}, Outcome::UnknownCommand, {}},
    };
    for (const Case& c : cases) {
        // The target is shared by the rows, so its list starts empty for each; a refused command
        // then has to match {} exactly.
        target.calls.clear();
        EXPECT_EQ(commands.perform(c.command, c.arguments), c.outcome) << c.command;
        EXPECT_EQ(target.calls, c.calls) << c.command;
    }
    // The commands leave the stored modes as they were.
    EXPECT_TRUE(ud.boolForKey("vacuumMode"));
    EXPECT_FALSE(ud.boolForKey("autoSaveMode"));
}

} // namespace
} // namespace carvello::testing
