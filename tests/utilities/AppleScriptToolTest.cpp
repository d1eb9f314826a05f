/*
 * Checks the script bridge in both directions: what its getters make of a script's result, and
 * what travels out to a handler. In the fixture tests a recording host takes the place of the
 * script runner: a test queues an answer, calls a static getter, then compares the converted
 * value, the recorded source or the text logged to stderr. One queued answer serves one run, so a
 * fresh one is queued for the next call. The last test has no recording host and starts a real
 * shell script, which covers the JSON exchange as well.
 */
#include "utilities/AppleScriptTool.h"

#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/RecordingScriptHost.h"
#include "utilities/Log.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using carvello::platform::AppleEventDescriptor;
using carvello::platform::UserDefaults;
using carvello::testing::RecordingScriptHost;
using carvello::utilities::AppleScriptTool;
using carvello::utilities::appleScriptStringContent;
namespace DescType = carvello::platform::DescType;

namespace {

class AppleScriptToolTest : public ::testing::Test {
protected:
    AppleScriptToolTest() : defaults(home.filePath("prefs.plist")) { carvello::utilities::Log::setSettings(&defaults); }
    // This body runs before the members are destroyed, so Log lets go of defaults while it still
    // exists; otherwise the global log settings would point at a dead object after the test.
    ~AppleScriptToolTest() override { carvello::utilities::Log::setSettings(nullptr); }

    carvello::testing::TempHome home;
    UserDefaults defaults;
    RecordingScriptHost host;
};

AppleEventDescriptor userRecord(const QString& label, const QString& value)
{
    AppleEventDescriptor fields = AppleEventDescriptor::listDescriptor();
    // Index 0 appends instead of inserting in front, so the list ends up as label, then value. A
    // user record keeps its fields as one flat list of such pairs; swapping these two lines would
    // make the value the key.
    fields.insertDescriptorAtIndex(AppleEventDescriptor::descriptorWithString(label), 0);
    fields.insertDescriptorAtIndex(AppleEventDescriptor::descriptorWithString(value), 0);
    AppleEventDescriptor record = AppleEventDescriptor::recordDescriptor();
    record.setDescriptorForKeyword(fields, DescType::UserRecordFields);
    return record;
}

} // namespace

// Each getter converts a successful result and answers its failure value for a failed run; a
// result of the wrong type is not a failed run but reads as the reader's failure value.
TEST_F(AppleScriptToolTest, GettersConvertResultsAndAnswerFailureValues)
{
    const AppleEventDescriptor number = AppleEventDescriptor::descriptorWithInt32(7);
    const AppleEventDescriptor word = AppleEventDescriptor::descriptorWithString("seven");

    host.answer(number);
    EXPECT_EQ(AppleScriptTool::getIntegerFromAppleScript("return 7"), 7);
    host.answer(word);
    EXPECT_EQ(AppleScriptTool::getIntegerFromAppleScript("return \"seven\""), -1);
    host.answerFailure();
    EXPECT_EQ(AppleScriptTool::getIntegerFromAppleScript("error"), -1);

    host.answer(AppleEventDescriptor::descriptorWithBoolean(true));
    EXPECT_TRUE(AppleScriptTool::getBooleanFromAppleScript("return true"));
    host.answer(word);
    EXPECT_FALSE(AppleScriptTool::getBooleanFromAppleScript("return \"true\""));
    host.answerFailure();
    EXPECT_FALSE(AppleScriptTool::getBooleanFromAppleScript("error"));

    host.answer(word);
    EXPECT_EQ(AppleScriptTool::getStringFromAppleScript("s"), QString("seven"));
    host.answer(number);
    const QString wrongType = AppleScriptTool::getStringFromAppleScript("s");
    // Strings keep the two cases apart: a wrong type gives an empty but non-null string, a failed
    // run a null one. isEmpty() is true for both, so isNull() has to be checked too.
    EXPECT_TRUE(wrongType.isEmpty());
    EXPECT_FALSE(wrongType.isNull());
    host.answerFailure();
    EXPECT_TRUE(AppleScriptTool::getStringFromAppleScript("s").isNull());

    AppleEventDescriptor list = AppleEventDescriptor::listDescriptor();
    list.insertDescriptorAtIndex(word, 0);
    list.insertDescriptorAtIndex(userRecord("k", "v"), 0);
    host.answer(list);
    EXPECT_EQ(AppleScriptTool::getArrayFromAppleScript("l"),
              (QVariantList{QString("seven"), QVariantMap{{"k", QString("v")}}}));
    host.answerFailure();
    EXPECT_FALSE(AppleScriptTool::getArrayFromAppleScript("l"));
    host.answer(list);
    // The same two-item list is used as above, but the plain word is dropped and only the record
    // is kept, so the result can be shorter than the script's list.
    EXPECT_EQ(AppleScriptTool::getArrayOfDictionariesFromAppleScript("l"),
              (QVariantList{QVariantMap{{"k", QString("v")}}}));
    host.answerFailure();
    EXPECT_FALSE(AppleScriptTool::getArrayOfDictionariesFromAppleScript("l"));

    host.answer(userRecord("k", "v"));
    EXPECT_EQ(AppleScriptTool::getDictionaryFromAppleScript("d"), (QVariantMap{{"k", QString("v")}}));
    // A record with no fields converts to nil, which this getter answers as an empty dictionary.
    host.answer(AppleEventDescriptor::recordDescriptor());
    EXPECT_EQ(AppleScriptTool::getDictionaryFromAppleScript("d"), QVariantMap());
    host.answerFailure();
    EXPECT_FALSE(AppleScriptTool::getDictionaryFromAppleScript("d"));

    // A long date counts seconds from an earlier zero than the Unix epoch; 2082844800 is the
    // distance between the two. One day on top, 86400, must therefore come out as 2 January 1970,
    // 00:00 UTC.
    qint64 seconds = 2082844800 + 86400;
    host.answer(AppleEventDescriptor::descriptorWithNativeValue(DescType::LongDateTime, seconds));
    EXPECT_EQ(AppleScriptTool::getDateFromAppleScript("t"), QDateTime::fromSecsSinceEpoch(86400, Qt::UTC));
    host.answerFailure();
    EXPECT_FALSE(AppleScriptTool::getDateFromAppleScript("t").isValid());

    host.answer(number);
    EXPECT_EQ(AppleScriptTool::getObjectFromAppleScript("o"), QVariant::fromValue<qint32>(7));
    host.answerFailure();
    EXPECT_FALSE(AppleScriptTool::getObjectFromAppleScript("o").isValid());

    // A run without a result descriptor is a failed run even without error information.
    host.results.push_back({});
    EXPECT_EQ(AppleScriptTool::getIntegerFromAppleScript("nothing"), -1);

    host.answer(word);
    AppleScriptTool::executeAppleScript("run it");
    EXPECT_EQ(host.sources.last(), QString("run it"));
}

TEST_F(AppleScriptToolTest, FailureLinesFollowTheOperationAndTheLogLevel)
{
    struct Case {
        const char* operation;
        std::function<void()> run;
        bool errorLine, scriptLine, messageLine;
    };
    // The log lines are not uniform: two operations put the source on an ERROR line, two on a
    // theScript line, and the integer and date getters log it in neither form. Only the array
    // getter leaves out the separate message line.
    const Case cases[] = {
        {"executeAppleScript:", [] { AppleScriptTool::executeAppleScript("SRC"); }, true, false, true},
        {"getStringFromAppleScript:", [] { AppleScriptTool::getStringFromAppleScript("SRC"); }, true, false, true},
        {"getBooleanFromAppleScript:", [] { AppleScriptTool::getBooleanFromAppleScript("SRC"); }, false, true, true},
        {"getArrayFromAppleScript:", [] { AppleScriptTool::getArrayFromAppleScript("SRC"); }, false, true, false},
        {"getIntegerFromAppleScript:", [] { AppleScriptTool::getIntegerFromAppleScript("SRC"); }, false, false, true},
        {"getDateFromAppleScript:", [] { AppleScriptTool::getDateFromAppleScript("SRC"); }, false, false, true},
    };
    for (const Case& c : cases) {
        const std::string prefix = std::string("[AppleScriptTool ") + c.operation + "] ";
        defaults.setIntegerForKey(1, "appLogLevel");
        host.answerFailure("Boom");
        ::testing::internal::CaptureStderr();
        c.run();
        const std::string logged = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(logged.find(prefix + "ERROR:: SRC") != std::string::npos, c.errorLine) << c.operation;
        EXPECT_EQ(logged.find(prefix + "theScript = SRC") != std::string::npos, c.scriptLine) << c.operation;
        EXPECT_EQ(logged.find(prefix + "[errorDict objectForKey:@\"NSAppleScriptErrorMessage\"] = Boom")
                      != std::string::npos,
                  c.messageLine)
            << c.operation;
        EXPECT_NE(logged.find(prefix + "errorDict = {"), std::string::npos) << c.operation;

        defaults.setIntegerForKey(0, "appLogLevel");
        host.answerFailure("Boom");
        ::testing::internal::CaptureStderr();
        c.run();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.operation;
    }
}

TEST(AppleScriptStringContent, EscapesBackslashesAndQuotes)
{
    struct Case {
        QString in, out;
    };
    // Backslashes have to be doubled before quotes are escaped, or both handled in one pass. For
    // the two characters \" the result is four, \\\"; escaping the quote first would then double
    // the added backslash as well and give five. A carriage return passes through unchanged.
    const Case cases[] = {
        {"plain", "plain"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
        {"\\\"", "\\\\\\\""},
        {"line\rbreak", "line\rbreak"},
        {QString(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(appleScriptStringContent(c.in), c.out) << c.in.toStdString();
    // A null string and an empty one compare equal in Qt, so the table can't show that a null
    // input comes back non-null.
    EXPECT_FALSE(appleScriptStringContent(QString()).isNull());
}

TEST_F(AppleScriptToolTest, EnginesLoadASCoreOrAnswerNil)
{
    // No compiled "ASCore" ships with this build's resources.
    EXPECT_FALSE(AppleScriptTool::utilityEngine());
    EXPECT_FALSE(AppleScriptTool::iPhotoEngine());

    const QString scripts = home.filePath("res/Scripts");
    QDir().mkpath(scripts);
    QFile file(scripts + "/ASCore.scpt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("CARVELLO_RESOURCES", home.filePath("res").toUtf8());
    host.loadable << scripts + "/ASCore.scpt";
    const auto engine = AppleScriptTool::iTunesEngine();
    // Cleared before the assertion, since a failed ASSERT leaves the function at once and the
    // variable would stay set for later tests in the process.
    qunsetenv("CARVELLO_RESOURCES");
    ASSERT_TRUE(engine);

    host.answer(AppleEventDescriptor::descriptorWithString("done"));
    const auto run = engine->executeAppleEvent(AppleScriptTool::callSubParams("Ping", {}));
    EXPECT_TRUE(run.succeeded());
    ASSERT_EQ(host.handlerCalls.size(), 1u);
    EXPECT_EQ(host.handlerCalls[0].first, engine->path());
}

// A contact record reaches a post-processing handler as a JSON object, and its answer comes back
// through the bridge's readers.
TEST(AppleScriptToolHandlerCall, RecordTravelsToAScriptProgramAndBack)
{
    QTemporaryDir dir;
    const QString script = dir.filePath("postProcess");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The program rejects a wrong handler name with status 9, so "PostProcess" must arrive in
    // lower case as the first argument. It saves its standard input beside itself for the check
    // below and prints the JSON answer on standard output.
    file.write("#!/bin/sh\n[ \"$1\" = \"postprocess\" ] || exit 9\ncat > \"$0.in\"\n"
               "printf '{\"status\": \"saved\", \"count\": 2}'\n");
    // Closing comes before the run for two reasons: buffered text reaches the disk, and Linux
    // refuses to execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const auto compiled = carvello::platform::CompiledScript::load(script);
    ASSERT_TRUE(compiled);
    const QVariantMap contact{{"nameDict.first", QString("Ann \"Q\"")}, {"workPhone", QString("+47 22 00 00 00")}};
    const auto run = compiled->executeAppleEvent(
        AppleScriptTool::callSubParams("PostProcess", {AppleScriptTool::descriptorWithDictionary(contact)}));
    ASSERT_TRUE(run.succeeded());
    EXPECT_EQ(AppleScriptTool::dictionaryFromAppleEventDescriptor(run.result),
              (QVariantMap{{"status", QString("saved")}, {"count", QVariant::fromValue<qint32>(2)}}));

    QFile input(script + ".in");
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    // The one argument arrives inside an array, the quotes in the name survive the JSON escaping,
    // and the dotted key stays a single key rather than becoming a nested object.
    EXPECT_EQ(QJsonDocument::fromJson(input.readAll()).array(),
              QJsonArray({QJsonObject{{"nameDict.first", "Ann \"Q\""}, {"workPhone", "+47 22 00 00 00"}}}));
    EXPECT_FALSE(carvello::platform::CompiledScript::load(dir.filePath("absent")));
}
