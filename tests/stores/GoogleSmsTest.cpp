/*
 * Runs the SMS address update over the contacts of a fake Google service and checks which people a
 * group entry reaches, what is written back, and how a refusal is told. The fixture replaces the
 * server's contact feed with entries built from kContacts, queues the lookup's answers, and puts
 * recorders in place of the alerts, the script host and the progress panel. A test signs in first;
 * run() then starts the update and waits for its report. The service's answer to the batch of
 * changes is a separate signal, which the tests await through a QSignalSpy.
 */
#include "GoogleFixture.h"

#include "stores/SmsComponent.h"
#include "stores/sms/SmsGatewayLookup.h"
#include "support/RecordingAlerts.h"
#include "utilities/RecordingScriptHost.h"
#include "utilities/VoruDori.h"

#include <QSignalSpy>

namespace carvello::testing {
namespace {

using stores::SmsGatewayLookup;

// Keeps the calls as lines of text in one list, so a test can check their order as well as their
// content: begin(4) gives "begin 4", and advance(1, "Processing Amy Cell") gives "1 Processing Amy
// Cell".
struct Progress : stores::SmsProgress {
    void begin(int count) override { journal << QString("begin %1").arg(count); }
    void advance(int value, const QString& message) override { journal << QString("%1 %2").arg(value).arg(message); }
    void end() override { journal << "end"; }
    QStringList journal;
};

// One entry of the feed. groups holds the href of a single membership and body holds further XML
// of the entry. The feed builder joins the fields in without escaping, so they have to be valid
// XML text already.
struct Contact {
    QByteArray id, title, groups, body;
};

// Team members with a mobile number, a "Cell" label, only a work number, and an address already
// filed; Dee is in no group of the user's own, only in My Contacts.
const QList<Contact> kContacts = {
    {"c1", "Zed Mobile", "g-team",
     "<gd:name><gd:givenName>Zed</gd:givenName></gd:name><gd:email rel='http://schemas.google.com/g/2005#home' "
     "address='zed@x.org'/><gd:phoneNumber rel='http://schemas.google.com/g/2005#mobile'>+1 617 555 1212</gd:phoneNumber>"
     "<gContact:userDefinedField key='pet' value='cat'/>"},
    {"c2", "Amy Cell", "g-team", "<gd:phoneNumber label='Cell phone'>617 555 2000</gd:phoneNumber>"},
    {"c3", "Bo Work", "g-team", "<gd:phoneNumber rel='http://schemas.google.com/g/2005#work'>617 555 3000</gd:phoneNumber>"},
    {"c4", "Cy Has", "g-team",
     "<gd:email label='sms' address='6175554000@txt.example.net'/>"
     "<gd:phoneNumber rel='http://schemas.google.com/g/2005#mobile'>617 555 4000</gd:phoneNumber>"},
    {"c5", "Dee Loner", "g-mine", "<gd:phoneNumber rel='http://schemas.google.com/g/2005#mobile'>617 555 5000</gd:phoneNumber>"},
};

class GoogleSms : public GoogleFixture {
protected:
    GoogleSms()
    {
        // The presenter is a static setting that points at a member of this fixture. The
        // destructor takes it away again before alerts is destroyed; otherwise a later alert would
        // go through a dangling pointer.
        utilities::VoruDori::setAlertPresenter(&alerts);
        // The contact feed with whole entries, restricted to a group when the query names one.
        server.override = [this](const FakeRequest& request) -> std::optional<FakeResponse> {
            // The path must match in full, so a request to the feed's /batch address falls
            // through. nullopt leaves such a request to the base fixture's server.
            if (request.path != "/m8/feeds/contacts/default/thin" || request.verb != "GET")
                return std::nullopt;
            const QString group = request.query.queryItemValue("group");
            // The links lead back to this server, which is where the batch test looks for the
            // update. There is no next link, so the reply is the whole feed in one page.
            const QByteArray contacts = server.base().toUtf8() + "m8/feeds/contacts/default/thin";
            QByteArray body = "<?xml version='1.0'?><feed xmlns='http://www.w3.org/2005/Atom' "
                              "xmlns:gContact='http://schemas.google.com/contact/2008' "
                              "xmlns:gd='http://schemas.google.com/g/2005'>"
                              "<link rel='http://schemas.google.com/g/2005#post' href='" + contacts + "'/>"
                              "<link rel='http://schemas.google.com/g/2005#batch' href='" + contacts + "/batch'/>";
            for (const Contact& contact : kContacts) {
                // An empty group lets everybody in. Otherwise the whole field is compared:
                // group=g-team keeps c1 to c4 and drops c5, whose field is g-mine.
                if (!group.isEmpty() && contact.groups != group.toUtf8())
                    continue;
                body += "<entry><id>" + contact.id + "</id><title>" + contact.title + "</title>" + contact.body
                        + "<gContact:groupMembershipInfo deleted='false' href='" + contact.groups + "'/></entry>";
            }
            return FakeResponse{200, body + "</feed>"};
        };
        ud.setStringForKey("/lookup", SmsGatewayLookup::kProgramKey);
        host.loadable << "/lookup";
        // Lookups take their answers from this queue. Ten is one for each contact reached by the
        // three runs of EachEntryReachesItsMembers: 4 + 1 + 5.
        for (int i = 0; i < 10; ++i)
            host.answer(platform::AppleEventDescriptor::descriptorWithString("@txt.example.net"));
    }
    ~GoogleSms() override { utilities::VoruDori::setAlertPresenter(nullptr); }

    // Runs the update of the entry and waits for its report.
    std::optional<stores::SmsRunReport> run(const QString& name)
    {
        // An empty result means either that smsGoogle refused the name or that no report came
        // before the wait ended.
        std::optional<stores::SmsRunReport> report;
        if (!sms.smsGoogle(&store(), name, [&](const stores::SmsRunReport& r) { report = r; }))
            return std::nullopt;
        waitUntil([&] { return report.has_value(); });
        return report;
    }
    // Lines such as "begin 4", "end" and the loading step do not hold " Processing " and drop out,
    // which leaves the lines that name a contact.
    QStringList processed() const { return progress.journal.filter(" Processing "); }

    RecordingAlerts alerts;
    RecordingScriptHost host;
    Progress progress;
    int beeps = 0;
    // Declared last because it is built from host and progress, and so it is also destroyed before
    // them.
    stores::SmsComponent sms{ud, host, SmsGatewayLookup::kIgnoredResponses, progress, [this] { ++beeps; }};
};

TEST_F(GoogleSms, RecipientListOffersTheUsersOwnGroups)
{
    ASSERT_TRUE(signedIn());
    signIn().loadGoogleSMSGroups();
    EXPECT_EQ(signIn().smsGroups(), (QStringList{"Band", "Team", "Un-Grouped Contacts", "All Contacts"}));
    // Loading the list stores a choice as well, here the first name in it.
    EXPECT_EQ(ud.stringForKey("currentSMSGroupName"), "Band");

    // An account with system groups only.
    server.groups = {{"g-mine", "System Group: My Contacts", "Contacts"}};
    // Signing out and in again makes the store read the changed groups. With no group of the
    // user's own left, the Un-Grouped entry goes too, and the stored choice changes from Band to
    // All Contacts.
    signIn().logoutOfGoogle();
    ASSERT_TRUE(signedIn());
    signIn().loadGoogleSMSGroups();
    EXPECT_EQ(signIn().smsGroups(), QStringList{"All Contacts"});
    EXPECT_EQ(ud.stringForKey("currentSMSGroupName"), "All Contacts");
}

// Which contacts each entry of the list reaches, in title order; a title that names no group
// fetches nothing and beeps.
TEST_F(GoogleSms, EachEntryReachesItsMembers)
{
    ASSERT_TRUE(signedIn());
    const struct {
        const char* name;
        QStringList processed;
    } cases[] = {
        {"Team", {"Amy Cell", "Bo Work", "Cy Has", "Zed Mobile"}},
        {"Un-Grouped Contacts", {"Dee Loner"}},
        {"All Contacts", {"Amy Cell", "Bo Work", "Cy Has", "Dee Loner", "Zed Mobile"}},
    };
    for (const auto& c : cases) {
        // The three runs share one journal, so the lines of the run before have to go.
        progress.journal.clear();
        ASSERT_TRUE(run(c.name)) << c.name;
        QStringList titles;
        for (const QString& line : processed())
            titles << line.section(" Processing ", 1);
        EXPECT_EQ(titles, c.processed) << c.name;
    }
    // Counted before the refused call, so that an equal count afterwards shows that no request was
    // made for it.
    const qsizetype fetches = server.requestsTo("contacts/default/thin").size();
    EXPECT_FALSE(sms.smsGoogle(&store(), "Nope"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(server.requestsTo("contacts/default/thin").size(), fetches);
}

// The changed contacts go back as one batch of updates that carries each whole entry with the
// new address under the SMS label; a contact that holds the address, or has no mobile number,
// is not sent.
TEST_F(GoogleSms, ChangedContactsGoBackWholeInABatchUpdate)
{
    ASSERT_TRUE(signedIn());
    // The spy has to exist before the run starts, because the signal could be emitted while run()
    // is still processing events.
    QSignalSpy answered(&store(), &stores::google::CarvelloGoogle::smsBatchReported);
    const auto report = run("Team");
    ASSERT_TRUE(report);
    // The four are Amy and Zed, who are filed, Cy, who holds his address, and Bo, who has no
    // mobile number. People who need no change still count as checked.
    EXPECT_EQ(report->checked, 4);
    EXPECT_EQ(report->filed, 2);
    // Step 0 is the fetch. The contacts count from 1 in title order, although the feed lists Zed
    // first.
    EXPECT_EQ(progress.journal.mid(0, 3),
              (QStringList{"begin 4", "0 Loadng Google Group members: 0", "1 Processing Amy Cell"}));
    EXPECT_EQ(progress.journal.last(), "end");
    EXPECT_EQ(server.requestsTo("contacts/default/thin").last().query.queryItemValue("group"), "g-team");

    ASSERT_TRUE(waitUntil([&] { return answered.size() == 1; }));
    EXPECT_EQ(answered[0][0].toInt(), 2);
    EXPECT_EQ(answered[0][1].toInt(), 0);
    const QList<FakeRequest> batches = server.requestsTo("/batch");
    ASSERT_EQ(batches.size(), 1);
    const QByteArray body = batches[0].body;
    EXPECT_EQ(body.count("type=\"update\""), 2) << body.constData();
    EXPECT_EQ(server.batchIds, (QStringList{"6175552000@txt.example.net", "6175551212@txt.example.net"}));
    // Zed's entry keeps what the store does not read, and both addresses it had.
    EXPECT_TRUE(body.contains("key=\"pet\" value=\"cat\"")) << body.constData();
    EXPECT_TRUE(body.contains("zed@x.org"));
    EXPECT_TRUE(body.contains("label=\"sms\" address=\"6175551212@txt.example.net\"")) << body.constData();
    EXPECT_FALSE(body.contains("Bo Work"));
    EXPECT_FALSE(body.contains("Cy Has"));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(GoogleSms, RefusedBatchIsToldOnce)
{
    ASSERT_TRUE(signedIn());
    // One bad id makes the server refuse the request as a whole. Amy's and Zed's updates travel
    // together, so the answer is 0 updated and 2 failed, with one message for both.
    server.failingBatchId = "6175552000@txt.example.net";
    QSignalSpy answered(&store(), &stores::google::CarvelloGoogle::smsBatchReported);
    ASSERT_TRUE(run("Team"));
    ASSERT_TRUE(waitUntil([&] { return answered.size() == 1; }));
    EXPECT_EQ(answered[0][0].toInt(), 0);
    EXPECT_EQ(answered[0][1].toInt(), 2);
    EXPECT_EQ(seams.journal.filter("Update failed").size(), 1) << seams.journal.join("\n").toStdString();
}

} // namespace
} // namespace carvello::testing
