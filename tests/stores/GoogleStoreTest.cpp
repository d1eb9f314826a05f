/*
 * Checks the Google contacts store against a fake server: signing in, reading paged feeds,
 * inserting one record or a batch of rows, and what the user and the logs get to see when a
 * request fails. Requests are asynchronous, so a test starts one, waits with waitUntil, and then
 * reads the signals, the settings, the journal of alerts and the server's record of what it
 * received. Records are saved through the GoogleContactsStore adapter, while CarvelloGoogle emits
 * the answers. Tests that change the global log settings or capture output also have to undo it.
 */
#include "stores/GoogleFixture.h"

#include "stores/google/CarvelloGoogle.h"
#include "stores/google/GoogleContactsStore.h"
#include "utilities/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QXmlStreamReader>

namespace carvello::testing {
namespace {

using capture::StoreAnswer;
using stores::google::CarvelloGoogle;
using stores::google::GoogleContactsStore;
using stores::google::GoogleError;
using stores::google::GoogleSignIn;

// Serves groups and contacts alike, since both are kept as feed entries, and preserves the store's
// order, which the tests compare.
QStringList titlesOf(const QList<stores::google::GoogleFeedEntry>& entries)
{
    QStringList titles;
    for (const auto& entry : entries)
        titles << entry.title;
    return titles;
}

QVariantMap person(const QString& first, const QString& last)
{
    return {{"nameDict", QVariantMap{{"first", first}, {"last", last}}}, {"workEmail", first.toLower() + "@x.org"}};
}

// The text of the first element of that name in an Atom text, and the hrefs of its memberships.
QString elementText(const QByteArray& xml, const QString& name)
{
    QXmlStreamReader reader(xml);
    // reader.name() is the local name, so "givenName" finds gd:givenName. atEnd() also turns true
    // on a parse error, so malformed text ends the loop and gives an empty string.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            return reader.readElementText();
    return {};
}

QStringList memberships(const QByteArray& xml)
{
    QStringList hrefs;
    QXmlStreamReader reader(xml);
    // Document order and repeats are kept, so comparing the result with a list also reveals a
    // group that was sent twice.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("groupMembershipInfo"))
            hrefs << reader.attributes().value("href").toString();
    return hrefs;
}

class GoogleStore : public GoogleFixture {};

TEST_F(GoogleStore, SignInReadsEveryPageOfGroupsAndContacts)
{
    ASSERT_TRUE(signedIn()) << seams.journal.join('\n').toStdString();

    EXPECT_EQ(titlesOf(store().groupArray()), (QStringList{"Band", "System Group: Coworkers", "System Group: Family",
                                                            "System Group: Friends", "System Group: My Contacts", "Team"}));
    EXPECT_EQ(titlesOf(store().contactArray()), (QStringList{"Al Roe", "Mo Sun", "Zoe Lin"}));
    // The four system groups are left out of the user's choice and an entry for no group goes
    // first: 6 - 4 + 1 = 3 names.
    EXPECT_EQ(signIn().googleGroupNamesArray(), (QStringList{"- No Group -", "Band", "Team"}));
    EXPECT_EQ(signIn().googleStatusMessage(), "** You are logged into Google **");
    EXPECT_EQ(signIn().statusColor(), GoogleSignIn::StatusColor::DarkGrey);
    EXPECT_TRUE(ud.boolForKey("isLoggedIn"));

    // Pages of 2: three group pages, two contact pages; the contact query asks for whole pages of
    // the Coworkers group, not one entry per request.
    EXPECT_EQ(server.requestsTo("/accounts/ClientLogin").size(), 1);
    EXPECT_EQ(server.requestsTo("/groups/default/thin").size(), 3);
    const auto contactPages = server.requestsTo("/contacts/default/thin");
    // ASSERT rather than EXPECT, because the lines below index into the list. The request allows
    // 2000 entries and the server still hands out two at a time, so the third contact arrives only
    // if the next page is fetched.
    ASSERT_EQ(contactPages.size(), 2);
    EXPECT_EQ(contactPages[0].query.queryItemValue("group"), "g-cowork");
    EXPECT_EQ(contactPages[0].query.queryItemValue("max-results"), "2000");
    EXPECT_EQ(contactPages[0].headers.value("gdata-version"), "3.0");
    EXPECT_EQ(contactPages[0].headers.value("user-agent"), "Velmora-Carvello-4.5");
}

TEST_F(GoogleStore, RefusedSignInIsReportedAndTheNextOneRefreshesTheGroups)
{
    // Sign-in takes the password from the keychain, so replacing the item is enough to have the
    // server refuse it.
    keychain.items[{kItem, server.account}] = "wrong";
    EXPECT_FALSE(signedIn());
    // The next line dereferences the error, so the test has to stop here if there is none.
    ASSERT_TRUE(store().groupFetchError());
    EXPECT_EQ(store().groupFetchError()->code, 403);
    EXPECT_TRUE(ud.boolForKey("googleAuthenticationFailure"));
    // The whole journal is compared, so the refusal has to be told once and after the other three
    // calls.
    EXPECT_EQ(seams.journal, (QStringList{"loadGoogleSMSGroups", "configure", "storagePrefs",
                                          "An Error has Occurred: Google Authentication Failure"}));
    EXPECT_EQ(signIn().googleStatusMessage(), "You are NOT logged in - Google Authentication Failure");
    EXPECT_EQ(signIn().statusColor(), GoogleSignIn::StatusColor::Red);
    EXPECT_EQ(signIn().googleGroupNamesArray(), QStringList{"- No Group -"});

    // The user records the right password and signs in again without signing out first.
    signIn().setGooglePW(server.password);
    // loginToGoogle works from the keychain item, so the typed password has to be saved first.
    signIn().savePassword();
    signIn().loginToGoogle();
    ASSERT_TRUE(waitUntil([&] { return signIn().isLoggedIntoGoogle(); }));
    // The group list was empty after the refusal. It has to be fetched now, although no sign-out
    // came between the two attempts.
    EXPECT_EQ(signIn().googleGroupNamesArray(), (QStringList{"- No Group -", "Band", "Team"}));
    EXPECT_FALSE(ud.boolForKey("googleAuthenticationFailure"));
}

TEST_F(GoogleStore, PasswordWithFormCharactersReachesTheServiceAsTyped)
{
    // The fixture's password holds a blank, "&", "=" and "+": none may start a field of its own.
    ASSERT_TRUE(signedIn());
    // value(0) gives an empty request when none was recorded, so the expectations below fail
    // instead of reading past the end of the list.
    const FakeRequest login = server.requestsTo("/accounts/ClientLogin").value(0);
    // QUrlQuery splits at "&" before it decodes, and it leaves "+" as it is. An unescaped "&"
    // would cut the password short, and a blank sent as "+" would come back as "+".
    const QUrlQuery form(QString::fromUtf8(login.body));
    EXPECT_EQ(form.queryItemValue("Passwd", QUrl::FullyDecoded), server.password);
    EXPECT_EQ(form.allQueryItemValues("Email").size(), 1);
    EXPECT_EQ(form.queryItemValue("service"), "cp");
}

TEST_F(GoogleStore, OneInsertSendsTheRecordAsItWasAndCountsWhenAnswered)
{
    ASSERT_TRUE(signedIn());
    ud.setBoolForKey(true, "useGoogleFriendsGroup");
    // A total that starts at 5 shows that the insert adds to it rather than setting it.
    ud.setIntegerForKey(5, "totalNewContacts");
    GoogleContactsStore adapter(signIn());
    QVariantMap record = person("Ann", "Lee");
    // A group the account has, the entry for no group, and a group the account lacks: of these
    // three, Team alone becomes a membership.
    record["googleGroup1Name"] = "Team";
    record["googleGroup2Name"] = "- No Group -";
    record["googleGroup3Name"] = "Nowhere";
    record["useGoogleFriendsGroup"] = true;
    QSignalSpy answered(&store(), &CarvelloGoogle::insertAnswered);

    // Started says that the request is under way and its result still open. Success comes later,
    // through insertAnswered.
    EXPECT_EQ(adapter.saveRecord(record, false).outcome, StoreAnswer::Outcome::Started);
    // The next capture changes the record before the service has answered.
    record["nameDict"] = QVariantMap{{"first", "Bob"}};
    // Nothing has been answered yet, so the total must not have moved from 5.
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 5);

    ASSERT_TRUE(waitUntil([&] { return answered.size() == 1; }));
    EXPECT_TRUE(answered.first().first().toBool());
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 6);
    ASSERT_EQ(server.insertedEntries.size(), 1);
    const QByteArray sent = server.insertedEntries.first();
    // Ann and not Bob: the entry was built from the record as it stood at the call.
    EXPECT_EQ(elementText(sent, "givenName"), "Ann");
    // My Contacts, the chosen system group and group 1, once each; the group the account lacks is left out.
    EXPECT_EQ(memberships(sent), (QStringList{"g-mine", "g-friends", "g-team"}));
}

TEST_F(GoogleStore, InsertWithoutSignInIsRefusedWithAnAlert)
{
    GoogleContactsStore adapter(signIn());
    // The refusal comes back from the call itself, so there is no signal to wait for.
    EXPECT_EQ(adapter.saveRecord(person("Ann", "Lee"), false).outcome, StoreAnswer::Outcome::Failed);
    EXPECT_EQ(seams.journal.last(), "Add failed: Item add failed: not signed in to Google Contacts");
    EXPECT_TRUE(server.insertedEntries.isEmpty());
}

TEST_F(GoogleStore, RowsGoInBatchesOf95AndAFailedRequestIsReportedWithItsRows)
{
    ASSERT_TRUE(signedIn());
    QVariantList rows;
    // 191 rows make three requests: cv-0 to cv-94, cv-95 to cv-189, and cv-190 alone. Row 7
    // carries the last name for which the server refuses a single entry.
    for (int i = 0; i < 191; ++i)
        rows << person(QString("P%1").arg(i), i == 7 ? "REFUSE" : "Row");
    // This is the first id of the second request. It makes that whole request fail, rows 95 to
    // 189, while the first and the third are still answered.
    server.failingBatchId = "cv-95";
    ud.setIntegerForKey(0, "totalNewContacts");
    ud.setIntegerForKey(1, "appLogLevel");
    // Log is handed a pointer to ud, so it has to be reset before the fixture's settings are
    // destroyed.
    utilities::Log::setSettings(&ud);
    QSignalSpy reported(&store(), &CarvelloGoogle::batchReported);

    ::testing::internal::CaptureStderr();
    GoogleContactsStore adapter(signIn());
    ASSERT_TRUE(adapter.saveRowsAsBatch(rows));
    // The result of the wait is held back until the capture has ended and the log settings are
    // reset, because a failed ASSERT returns from the test at once.
    const bool done = waitUntil([&] { return reported.size() == 1; });
    const std::string log = ::testing::internal::GetCapturedStderr();
    utilities::Log::setSettings(nullptr);
    ASSERT_TRUE(done);

    EXPECT_EQ(server.batchRequests, 3);
    // The two answered requests: 95 and 1 entries with the running ids.
    EXPECT_EQ(server.batchIds.size(), 96);
    EXPECT_TRUE(server.batchIds.contains("cv-0"));
    EXPECT_TRUE(server.batchIds.contains("cv-94"));
    EXPECT_TRUE(server.batchIds.contains("cv-190"));
    const QString report = reported.first().at(0).toString();
    EXPECT_EQ(reported.first().at(1).toInt(), 96); // the refused entry and the 95 rows of request 2
    // 94 rows of the first request and the single row of the third were added: 191 - 96 = 95.
    EXPECT_EQ(reported.first().at(2).toInt(), 95);
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 95);
    EXPECT_TRUE(report.startsWith("\nTicket ERROR Report\n"));
    EXPECT_TRUE(report.contains("P7 REFUSE: 400 - Invalid value -->\n"));
    EXPECT_TRUE(report.contains("P95 Row: request failed: Error Code=500"));
    EXPECT_TRUE(report.contains("P189 Row: request failed"));
    // P95 and P189 are the two ends of the failed request. P190 is the first row past it, so this
    // catches a range that runs one too far.
    EXPECT_FALSE(report.contains("P190 Row: request failed"));
    EXPECT_NE(log.find("errorReport = \nTicket ERROR Report"), std::string::npos);
    // The alert counts the 95 rows of the failed request. P7, refused on its own, is told in the
    // report and not in this number.
    EXPECT_EQ(seams.journal.last(), "Add failed: 95 of 191 contacts were not added to Google Contacts: Error Code=500 \"HTTP 500 Error\"");
}

TEST_F(GoogleStore, BatchWithoutTheFeedSendsNothing)
{
    GoogleContactsStore adapter(signIn());
    // Nobody has signed in, so no feed has supplied a batch address. The call answers false at
    // once and an alert gives the cause.
    EXPECT_FALSE(adapter.saveRowsAsBatch({person("Ann", "Lee")}));
    EXPECT_EQ(server.batchRequests, 0);
    EXPECT_EQ(seams.journal.last(), "Add failed: Google group batch link must not be nil");
}

TEST_F(GoogleStore, FailedRequestsEndTheSignInWithTheirCode)
{
    // Listening and closing again yields a local port with nothing behind it, so a connection to
    // it is refused instead of running into the timeout.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedAddress = QString("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();

    // arrange spoils one thing for its case, and code is an HTTP status or a GoogleError value.
    // The refused feed and the lost connection are expected in the journal; the other five cases
    // leave it empty and show the plain status.
    const struct {
        const char* name;
        std::function<void()> arrange;
        int code;
        QStringList journal;
        const char* status;
    } cases[] = {
        {"refused feed", [&] { server.override = [](const FakeRequest& r) -> std::optional<FakeResponse> {
             // The login itself is left alone and the group feed is refused. To the user this has
             // to look the same as a wrong password.
             if (r.path.contains("groups")) return FakeResponse{403, "Forbidden", "text/plain"};
             return std::nullopt; }; },
         403, {"configure", "storagePrefs", "An Error has Occurred: Google Authentication Failure"},
         "You are NOT logged in - Google Authentication Failure"},
        {"no connection", [&] { ud.setStringForKey(closedAddress + "login", "googleLoginAddress");
                                ud.setStringForKey(closedAddress + "feeds/", "googleFeedsAddress"); },
         GoogleError::kNoConnection, {"configure", "storagePrefs", "An Error has Occurred: No Internet Connection Available..."},
         "You are NOT logged in - The connection to Google failed"},
        {"timeout", [&] { server.override = [](const FakeRequest& r) -> std::optional<FakeResponse> {
             // This group request is expected to end as kTimedOut after the 300 ms set in the loop
             // below.
             if (r.path.contains("groups")) return FakeResponse{200, {}, {}, true};
             return std::nullopt; }; },
         GoogleError::kTimedOut, {}, "You are NOT logged into Google"},
        {"malformed feed", [&] { server.override = [](const FakeRequest& r) -> std::optional<FakeResponse> {
             // Status 200 with XML that breaks off inside an entry. It must count as an error and
             // not as an account without groups.
             if (r.path.contains("groups")) return FakeResponse{200, "<feed xmlns='http://www.w3.org/2005/Atom'><entry>"};
             return std::nullopt; }; },
         GoogleError::kUnreadableReply, {}, "You are NOT logged into Google"},
        {"huge reply", [&] { server.override = [](const FakeRequest& r) -> std::optional<FakeResponse> {
             // 2 MiB of "x" is no XML either, so expecting kReplyTooLarge shows that the size is
             // judged before the content.
             if (r.path.contains("groups")) return FakeResponse{200, QByteArray(2 * 1024 * 1024, 'x')};
             return std::nullopt; }; },
         GoogleError::kReplyTooLarge, {}, "You are NOT logged into Google"},
        {"contact feed of a foreign host", [&] { server.override = [](const FakeRequest& r) -> std::optional<FakeResponse> {
             // The group feed is answered normally, so the error arises from the contact feed,
             // whose next link leaves the configured host.
             if (r.path.contains("contacts"))
                 return FakeResponse{200, "<feed xmlns='http://www.w3.org/2005/Atom'><link rel='next' href='https://elsewhere.example/x'/></feed>"};
             return std::nullopt; }; },
         GoogleError::kInsecureAddress, {}, "You are NOT logged into Google"},
        {"plain HTTP to another machine", [&] { ud.setStringForKey("http://contacts.example/login", "googleLoginAddress"); },
         GoogleError::kInsecureAddress, {}, "You are NOT logged into Google"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, over the fixture's settings.
        server.override = nullptr;
        // The case before may have moved the addresses or left a failure flag in the settings.
        // These resets have to come before arrange, or they would undo what it sets up.
        ud.setStringForKey(server.loginAddress(), "googleLoginAddress");
        ud.setStringForKey(server.feedsAddress(), "googleFeedsAddress");
        ud.setBoolForKey(false, "googleConnectionFailure");
        ud.setBoolForKey(false, "googleAuthenticationFailure");
        seams.journal.clear();
        // Set before GoogleSignIn is built from the options, and short so that the timeout case
        // ends soon.
        options.timeoutMs = 300;
        c.arrange();
        GoogleSignIn fresh(ud, keychain, reachability, seams, home.filePath("logs"), options);
        fresh.setHasInternetConnection();
        fresh.initializeGoogle();
        // Entries written during start-up are dropped here. What is compared below is what the
        // failure adds once waitUntil lets the requests proceed.
        seams.journal.clear();
        // Which of the two fetches fails depends on the case, so the wait ends with whichever
        // error comes first.
        ASSERT_TRUE(waitUntil([&] { return fresh.store()->groupFetchError() || fresh.store()->contactFetchError(); }));
        const auto error = fresh.store()->groupFetchError() ? fresh.store()->groupFetchError() : fresh.store()->contactFetchError();
        EXPECT_EQ(error->code, c.code) << error->text().toStdString();
        EXPECT_FALSE(fresh.isLoggedIntoGoogle());
        EXPECT_EQ(seams.journal, c.journal);
        EXPECT_EQ(fresh.googleStatusMessage(), c.status);
    }
    // /x is the path of the foreign next link, so a request for it would mean that the link had
    // been followed.
    EXPECT_TRUE(server.requestsTo("/x").isEmpty());
}

TEST_F(GoogleStore, NoPasswordOrTokenReachesAnyLog)
{
    ud.setBoolForKey(true, "doGoogleLogging");
    ud.setIntegerForKey(2, "appLogLevel");
    utilities::Log::setSettings(&ud);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // The result is checked after both captures have ended and the log settings are reset, since a
    // failed ASSERT would leave them in place.
    const bool ok = signedIn();
    GoogleContactsStore adapter(signIn());
    QSignalSpy answered(&store(), &CarvelloGoogle::insertAnswered);
    adapter.saveRecord(person("Ann", "Lee"), false);
    waitUntil([&] { return answered.size() == 1; });
    // A refused sign-in logs its failure too.
    keychain.items[{kItem, server.account}] = "wrong horse";
    signIn().loginToGoogle();
    waitUntil([&] { return store().groupFetchError().has_value(); });
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    utilities::Log::setSettings(nullptr);
    ASSERT_TRUE(ok);

    QStringList texts{QString::fromStdString(out), QString::fromStdString(err)};
    // The whole temporary home is searched rather than one known log, so a secret in an unexpected
    // file is found too.
    QDirIterator files(home.path(), QDir::Files, QDirIterator::Subdirectories);
    int httpLogs = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.fileName().endsWith(".plist") || !file.open(QIODevice::ReadOnly))
            continue;
        // fileName() is the path as it was given, folders included, so the text may match a folder
        // or the file itself.
        httpLogs += file.fileName().contains("googleLogs");
        texts << QString::fromUtf8(file.readAll());
    }
    EXPECT_EQ(httpLogs, 1);
    const QString all = texts.join('\n');
    // The logs hold the exchanges, so their silence on secrets means something.
    EXPECT_TRUE(all.contains("ClientLogin"));
    EXPECT_TRUE(all.contains("Logged into Google: YES"));
    EXPECT_TRUE(all.contains("groupMembershipInfo"));
    // The sign-in form carries the password percent-encoded, and a search for the typed text would
    // miss that form. So both spellings are looked for, for the right password and for the refused
    // one.
    for (const QString& secret : {server.password, QString(QUrl::toPercentEncoding(server.password)), QString("s3cret"),
                                  QString("wrong horse"), QString("wrong%20horse"), QString::fromUtf8(server.token),
                                  QString("SID-77aa"), QString("LSID-88bb")})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}

} // namespace
} // namespace carvello::testing
