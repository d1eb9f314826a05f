#include "stores/SmsComponent.h"

#include "DayliteFakePeer.h"
#include "platform/UserDefaults.h"
#include "stores/daylite/CarvelloDayLite.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"
#include "utilities/RecordingScriptHost.h"
#include "utilities/VoruDori.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

// A DayLite category's contacts get their addresses under the e-mail label named by smsLabel,
// which is made first when DayLite has none of that name.
TEST(SmsDayliteTest, CategoryContactsGetTheAddressUnderTheSmsLabel)
{
    TempHome home;
    platform::UserDefaults ud(home.filePath("prefs.plist"));
    RecordingAlerts alerts;
    utilities::VoruDori::setAlertPresenter(&alerts);
    DayliteFakePeer peer;
    stores::daylite::CarvelloDayLite dayLite(peer, ud);
    peer.exec("INSERT INTO Category VALUES (3, 'Clients');");
    peer.exec("INSERT INTO Label VALUES (20, 'Mobile', 1, NULL);");
    peer.exec("INSERT INTO Contact (_rowid, firstname, lastname, deletionuserid, categoryid) VALUES (8, 'Ann', 'Lee', NULL, 3);");
    peer.exec("INSERT INTO Phone (_rowid, contactid, labelid, phonenumber, deletionuserid) VALUES (1, 8, 20, '1 617 555 1212', NULL);");
    ud.setStringForKey("sms", "smsLabel");

    RecordingScriptHost host;
    host.loadable << "/lookup";
    ud.setStringForKey("/lookup", stores::SmsGatewayLookup::kProgramKey);
    host.answer(platform::AppleEventDescriptor::descriptorWithString("@txt.example.net"));
    stores::NoSmsPanel panel;
    stores::SmsComponent sms(ud, host, stores::SmsGatewayLookup::kIgnoredResponses, panel, {});
    // The label "sms" does not exist yet: it is made, then its id is read.
    peer.scriptResponder = [&peer](const QString& fScript) -> std::optional<platform::ScriptRun> {
        if (fScript.contains("newLabel setName:'sms'"))
            peer.exec("INSERT INTO Label VALUES (7, 'sms', 2, NULL);");
        return std::nullopt;
    };

    const stores::SmsRunReport report = sms.smsDaylite(&dayLite, "Clients");
    EXPECT_EQ(report.recipients, 1);
    EXPECT_EQ(report.filed, 1);
    EXPECT_TRUE(std::any_of(peer.fScripts.begin(), peer.fScripts.end(), [](const QString& fScript) {
        return fScript.contains("email setUrl:'6175551212@txt.example.net'; setLabelID:7.");
    })) << peer.fScripts.join("\n").toStdString();
    EXPECT_TRUE(alerts.shown.isEmpty());

    // Without a connection there is nobody to update.
    EXPECT_EQ(sms.smsDaylite(nullptr, "Clients").recipients, 0);
    utilities::VoruDori::setAlertPresenter(nullptr);
}

} // namespace
} // namespace carvello::testing
