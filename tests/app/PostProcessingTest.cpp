/*
 * Exercises the listing, lookup and running of scripts with real shell scripts written into a
 * temporary folder. buildScriptsMenu() turns the folder's files into names and settles the chosen
 * one; executeScript() maps a name back to a file, runs it with the record on standard input and
 * turns the answer into a text, empty on success. Any other text is also shown as an alert, which
 * the fixture catches in a recording presenter.
 */
#include "app/PostProcessing.h"

#include "platform/LinuxScriptHost.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/HelperFakes.h"
#include "utilities/VoruDori.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using app::PostProcessing;

class PostProcessingTest : public ::testing::Test {
protected:
    // Only com.apple.iWork.pages passes the lambda, which is why the menu test sees the Pages_
    // script and not the Word_ one. The script folder has to exist before script() can create
    // files in it.
    PostProcessingTest()
        : ud(home.filePath("prefs.plist")), host(hostOptions()),
          post(ud, host, home.filePath("postProcess"), [](const QString& id) { return id == "com.apple.iWork.pages"; })
    {
        QDir().mkpath(post.scriptFolder());
        utilities::VoruDori::setAlertPresenter(&alerts);
    }
    // The presenter is set through a static function and is not tied to this object, so the
    // pointer is cleared before alerts is destroyed.
    ~PostProcessingTest() override { utilities::VoruDori::setAlertPresenter(nullptr); }

    static platform::LinuxScriptHost::Options hostOptions()
    {
        platform::LinuxScriptHost::Options options;
        options.handlerTimeoutMs = 1000;
        return options;
    }

    void script(const QString& name, const QByteArray& body, bool executable = true) const
    {
        QFile file(post.scriptFolder() + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // Construction follows this order: post needs host and ud, and the paths of ud and post need
    // home.
    TempHome home;
    platform::UserDefaults ud;
    platform::LinuxScriptHost host;
    PostProcessing post;
    RecordingAlertPresenter alerts;
};

TEST_F(PostProcessingTest, MenuListsOnlyScriptsThatCanBeOffered)
{
    for (const char* name : {"log.scpt", ".Hidden.scpt", "Notes.rtf", "Word_MergeScript.applescript",
                             "Pages_MergeScript.applescript", "Archive.app", "Log.txt"})
        script(name, "true");
    post.buildScriptsMenu();
    // The hidden file and the .rtf are left out and extensions dropped, so log.scpt and Log.txt
    // give two names that differ only in case.
    EXPECT_EQ(post.scriptNames(), (QStringList{"Archive", "log", "Log", "Pages_MergeScript"}));
    EXPECT_EQ(ud.stringForKey("postProcessScriptName"), "Archive");

    ud.setStringForKey("Log", "postProcessScriptName");
    post.buildScriptsMenu();
    EXPECT_EQ(ud.stringForKey("postProcessScriptName"), "Log");
    script("Log.scpt", "true");
    // Log.scpt now exists beside Log.txt and wins; a name with its extension is taken as it is,
    // and an unknown one gets .txt.
    EXPECT_EQ(post.scriptPathForName("Log"), post.scriptFolder() + "/Log.scpt");
    EXPECT_EQ(post.scriptPathForName("Log.txt"), post.scriptFolder() + "/Log.txt");
    EXPECT_EQ(post.scriptPathForName("None"), post.scriptFolder() + "/None.txt");
}

TEST_F(PostProcessingTest, OutcomesOfTheScript)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString alert; // "" for none
    };
    // Output of 42 is reported as a wrong type rather than as text, and standard error supplies
    // the message of a failing script. In the last row exec puts sleep in the shell's place, so
    // stopping the process stops the sleep too.
    const Case cases[] = {
        {"success", "cat >/dev/null; echo Success", ""},
        {"other text", "echo 'Not today'", "Script returned: Not today"},
        {"number", "echo 42", "Script returned an UNEXPECTED type!"},
        {"nothing", "true", "Script return value is NULL!"},
        {"failure", "echo 'disk full' >&2; exit 3", "disk full"},
        {"hang", "exec sleep 30", "The handler \"runcarvelloscript\" did not answer within 1000 ms and was stopped."},
    };
    for (const Case& c : cases) {
        alerts.requests.clear();
        script(QString("S.scpt"), c.body);
        const QString outcome = post.executeScript({{"postProcessScriptName", "S"}});
        EXPECT_EQ(outcome, c.alert) << c.name;
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(alerts.requests.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(alerts.requests.size(), 1) << c.name;
            EXPECT_EQ(alerts.requests.first().message, c.alert) << c.name;
            EXPECT_EQ(alerts.requests.first().informativeText, "This error occurred while executing 'S'") << c.name;
            EXPECT_EQ(alerts.requests.first().buttons, QStringList{"OK"}) << c.name;
        }
    }
}

TEST_F(PostProcessingTest, ScriptsThatCannotRunAreReported)
{
    script("Plain.scpt", "echo Success", false);
    for (const QString& name : {QString("Plain"), QString("Missing"), QString(""), QString("../postProcess/Plain.scpt")}) {
        alerts.requests.clear();
        EXPECT_FALSE(post.executeScript({{"postProcessScriptName", name}}).isEmpty()) << name.toStdString();
        EXPECT_EQ(alerts.requests.size(), 1) << name.toStdString();
    }
}

TEST_F(PostProcessingTest, ScriptGetsTheRecordAsJson)
{
    const QString received = home.filePath("received.json");
    // The handler name arrives as the first argument; with another one the script exits with 9 and
    // the check for an empty outcome fails.
    script("Dump.scpt", ("test \"$1\" = runcarvelloscript || exit 9; cat > '" + received + "'; echo Success").toUtf8());
    QVariantMap contact{{"postProcessScriptName", "Dump"}, {"org", "Acme"}, {"workIMType", 3}, {"notes", "private"},
                        {"storeInAddressBook", true}};
    contact["nameDict"] = QVariantMap{{"first", "Ann"}, {"middle", "B."}, {"last", "Lee"}};
    contact["workAddrDict"] = QVariantMap{{"city", "Oslo"}};
    ASSERT_EQ(post.executeScript(contact), "");
    QFile file(received);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray parameters = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_EQ(parameters.size(), 1);
    const QJsonObject record = parameters.first().toObject();
    // The nested maps are flattened into lower-case keys: city in workAddrDict becomes workcity,
    // first in nameDict becomes firstname. notes, storeInAddressBook and the script name stay out.
    // QJsonObject returns its keys sorted.
    EXPECT_EQ(record.keys(), (QStringList{"firstname", "lastname", "middle", "org", "workcity", "workimtype"}));
    EXPECT_EQ(record["firstname"].toString(), "Ann");
    // toInt() gives 0 for a JSON string, so this also shows that the number stayed a number.
    EXPECT_EQ(record["workimtype"].toInt(), 3);
}

} // namespace
} // namespace carvello::testing
