/*
 * Runs the SMS gateway lookup against small shell scripts written into a temporary home, then
 * checks the replies, the mail address built from them and the record that receives it. A test
 * first calls useProgram, which writes the script and stores its path in the settings that the
 * lookup reads; asked() then tells what the script was given. Failures take two routes: lookup()
 * hands them back in its reply, while smsValueForPhone() and captureSMSNow() raise an alert. The
 * fixture catches these alerts in a recording presenter, and the alert counts run on through a
 * whole test.
 */
#include "stores/SmsComponent.h"
#include "stores/sms/SmsGatewayLookup.h"

#include "platform/LinuxScriptHost.h"
#include "platform/UserDefaults.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"
#include "utilities/VoruDori.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using stores::SmsGatewayLookup;

// Replies that stand for "no gateway". lookup() still passes such a text through as the gateway;
// smsEmailAddress() is what turns it into an empty address.
const QStringList kIgnored = {"No Results Found", "Invalid Mobile Number", "Unexpected"};

class SmsLookupTest : public ::testing::Test {
protected:
    // Members are built in the order of their declaration: the settings need the path of home, and
    // the lookup needs the settings and the host. The alerts exist by the time the body hands out
    // their address.
    SmsLookupTest() : ud(home.filePath("prefs.plist")), host(options()), lookup(ud, host, kIgnored)
    {
        utilities::VoruDori::setAlertPresenter(&alerts);
    }
    // The presenter is shared by the whole process, so it is reset before the alerts it points to
    // are destroyed.
    ~SmsLookupTest() override { utilities::VoruDori::setAlertPresenter(nullptr); }

    static platform::LinuxScriptHost::Options options()
    {
        platform::LinuxScriptHost::Options o;
        o.handlerTimeoutMs = 1500;
        return o;
    }

    // A lookup program whose shell body answers; it keeps what it was given in "asked".
    void useProgram(const QString& body)
    {
        const QString path = home.filePath("lookup.sh");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The argument is written with ">" and the standard input appended with ">>", so "asked"
        // holds the latest request alone. The body comes last, which makes its exit status the
        // script's.
        file.write(("#!/bin/sh\nprintf '%s ' \"$1\" > '" + home.filePath("asked") + "'\ncat >> '"
                    + home.filePath("asked") + "'\n" + body + "\n")
                       .toUtf8());
        file.close();
        // The script is started by its path, which needs the execute bit; closing the file first
        // gets its text onto disk.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        ud.setStringForKey(path, SmsGatewayLookup::kProgramKey);
    }
    QString asked() const
    {
        QFile file(home.filePath("asked"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TempHome home;
    platform::UserDefaults ud;
    platform::LinuxScriptHost host;
    SmsGatewayLookup lookup;
    RecordingAlerts alerts;
};

TEST_F(SmsLookupTest, RepliesOfTheProgram)
{
    const struct {
        const char* what;
        const char* body;
        const char* gateway;
        const char* failure;
        const char* detail;
    } cases[] = {
        {"a gateway", "echo '@txt.example.net'", "@txt.example.net", nullptr, ""},
        {"an ignored reply", "echo 'No Results Found'", "No Results Found", nullptr, ""},
        {"an empty reply", "true", "", "Script return value is NULL!", ""},
        {"another type", "echo 42", "", "Script returned an UNEXPECTED type!", "Script:'smsForMobile' -> Type: long (42)"},
        {"an error", "echo 'carrier service down' >&2; exit 3", "", "carrier service down", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useProgram(c.body);
        const SmsGatewayLookup::Reply reply = lookup.lookup("+1 (617) 555-1212");
        EXPECT_EQ(reply.gateway, c.gateway);
        // A null failure in the table becomes a null QString, which compares equal to an empty
        // one.
        EXPECT_EQ(reply.failure, c.failure ? QString(c.failure) : QString());
        EXPECT_EQ(reply.detail, c.detail);
        // Punctuation and the leading 1 are gone: "+1 (617) 555-1212" has eleven digits, and the
        // last ten are sent as a JSON array on standard input.
        EXPECT_EQ(asked(), "smslookup [\"6175551212\"]");
    }
    EXPECT_TRUE(alerts.shown.isEmpty());

    // The record's address: the ten digits looked up and the gateway; nothing for an ignored reply.
    useProgram("echo '@txt.example.net'");
    EXPECT_EQ(capture::smsEmailAddress("1 617 555 1212", lookup), "6175551212@txt.example.net");
    EXPECT_EQ(capture::smsEmailAddress("6175551212 1234", lookup), "6175551212@txt.example.net");
    useProgram("echo 'No Results Found'");
    EXPECT_EQ(capture::smsEmailAddress("617 555 1212", lookup), "");
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(SmsLookupTest, AHangingProgramIsEndedAtItsTimeLimit)
{
    // The sleep is a child of the shell and inherits its output, so ending the shell alone could
    // leave the stream open for 30 seconds. The limit is 1.5 seconds; the bound of 10 leaves room
    // for a slow machine.
    useProgram("sleep 30 & wait");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(lookup.smsValueForPhone("617 555 1212"), "");
    EXPECT_LT(clock.elapsed(), 10000);
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].message.contains("did not answer")) << alerts.shown[0].message.toStdString();
}

TEST_F(SmsLookupTest, NumbersWithoutTenDigitsAndNoProgramAskNothing)
{
    useProgram("echo '@txt.example.net'");
    for (const char* phone : {"555 1212", "1 555 1212", "", "no digits"}) {
        // Removed before each number, so a file found afterwards can only come from this pass.
        QFile::remove(home.filePath("asked"));
        EXPECT_EQ(lookup.lookup(phone).gateway, "") << phone;
        EXPECT_FALSE(lookup.lookup(phone).failed()) << phone;
        EXPECT_FALSE(QFile::exists(home.filePath("asked"))) << phone;
    }

    ud.setStringForKey("", SmsGatewayLookup::kProgramKey);
    EXPECT_FALSE(lookup.hasLookup());
    EXPECT_EQ(lookup.smsValueForPhone("617 555 1212"), "");
    EXPECT_TRUE(alerts.shown.isEmpty());

    ud.setStringForKey(home.filePath("missing"), SmsGatewayLookup::kProgramKey);
    EXPECT_EQ(lookup.smsValueForPhone("617 555 1212"), "");
    // The count of one also shows that the calls before this one stayed silent.
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].message.contains("cannot be run"));
}

TEST_F(SmsLookupTest, CaptureSmsNow)
{
    struct NoProgress : stores::SmsProgress {
        void begin(int) override {}
        void advance(int, const QString&) override {}
        void end() override {}
    } progress;
    stores::SmsComponent sms(ud, host, kIgnored, progress, {});
    useProgram("echo '@txt.example.net'");
    const struct {
        bool captureSMS;
        const char* mobile;
        const char* before;
        const char* after;
    } cases[] = {
        {true, "617 555 1212", "", "6175551212@txt.example.net"},
        {true, "555 1212", "kept@old.example", "kept@old.example"},
        {false, "617 555 1212", "gone@old.example", ""},
    };
    // A number that can be looked up replaces the address, one with too few digits leaves it
    // alone, and captureSMS switched off clears it.
    for (const auto& c : cases) {
        QVariantMap record{{"captureSMS", c.captureSMS}, {"mobilePhone", c.mobile}, {"smsEmail", c.before}};
        sms.captureSMSNow(record);
        EXPECT_EQ(record.value("smsEmail"), c.after) << c.mobile;
    }

    // Without a lookup program the user is told so and the record keeps its address.
    ud.setStringForKey("", SmsGatewayLookup::kProgramKey);
    QVariantMap record{{"captureSMS", true}, {"mobilePhone", "617 555 1212"}, {"smsEmail", "kept@old.example"}};
    sms.captureSMSNow(record);
    EXPECT_EQ(record.value("smsEmail"), "kept@old.example");
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].message, "There is no SMS lookup.");
}

} // namespace
} // namespace carvello::testing
