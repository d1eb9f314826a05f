/*
 * Checks the writing side of the DayLite store: saving a captured person or organisation, the
 * search for duplicates, the property lists and F-Script commands, tasks and SMS addresses. The
 * fixture connects an adapter and empties the call log; a test then hands a record map to the save
 * or to the builders and compares outcome, calls, dialogs and fixture rows. What DayLite answers
 * to scripts comes from the peer's responder or queue, and the button pressed in a dialog from the
 * alert double. The parsing rules for names and dates are called directly, with no peer.
 */
#include "DayliteFakePeer.h"

#include "platform/UserDefaults.h"
#include "stores/daylite/CarvelloDayLite.h"
#include "stores/daylite/DayliteComponent.h"
#include "stores/daylite/DayliteRecordBuilders.h"
#include "stores/daylite/DayliteSave.h"
#include "stores/daylite/DayliteSmsRecipients.h"
#include "stores/daylite/DayliteStore.h"
#include "support/TempHome.h"
#include "utilities/KeyPath.h"
#include "utilities/VoruDori.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using namespace stores::daylite;
using platform::AppleEventDescriptor;
using platform::ScriptRun;
using Outcome = DayliteSaveResult::Outcome;

// Shows nothing; answers the queued buttons in turn and keeps what it was asked.
class ScriptedAlerts : public utilities::AlertPresenter {
public:
    ScriptedAlerts() { utilities::VoruDori::setAlertPresenter(this); }
    ~ScriptedAlerts() override { utilities::VoruDori::setAlertPresenter(nullptr); }
    int runModal(const utilities::AlertRequest& request) override
    {
        asked << request;
        // With no answer left this presses the third button, which is Cancel in the duplicate
        // dialog, so a dialog the test did not plan creates nothing.
        return answers.isEmpty() ? utilities::kAlertThirdButtonReturn : answers.takeFirst();
    }
    QList<int> answers;
    QList<utilities::AlertRequest> asked;
};

// A script run that succeeded with a whole number, the form in which DayLite returns a new key;
// the empty second part is the error.
ScriptRun number(qint32 value) { return {AppleEventDescriptor::descriptorWithInt32(value), {}}; }

// The calls in short: SQL by its statement, F-Script by what it makes.
QStringList summary(const QStringList& calls)
{
    QStringList shown;
    for (const QString& call : calls) {
        if (!call.startsWith("eval ")) {
            shown << call;
            continue;
        }
        // Cuts off "eval ", which is five characters.
        const QString script = call.mid(5);
        const qsizetype sql = script.indexOf("sql := '");
        if (sql >= 0) {
            // The marker is eight characters long, and the statement ends where the closing quote
            // and sqlResponse follow. Only the quoting of the F-Script literal is undone: SQL's
            // own O''Brien has four quotes in the script and two here.
            shown << "SQL " + script.mid(sql + 8).section("'. sqlResponse", 0, 0).replace("''", "'");
            continue;
        }
        // Read from top to bottom, and the first marker found names the script. If a script can
        // hold two markers, the one that should name it has to stand higher.
        const std::pair<const char*, const char*> kinds[] = {
            {"organizationID.", "F-Script organisation of the contact"},
            {"'Note'", "F-Script note"},
            {"'Opportunity'", "F-Script opportunity"},
            {"setIndustryType", "F-Script industry"},
            {"setCategory:", "F-Script category"},
            {"linkObject:contact toObject:org.", "F-Script link to organisation"},
            {"'Organization' addToObjectContext", "F-Script new organisation"},
            {"'Task'", "F-Script task"},
        };
        // A script of no known kind stays in the list under this name, so an extra script still
        // breaks the comparison.
        QString kind = "F-Script other";
        for (const auto& [marker, name] : kinds) {
            if (script.contains(marker)) {
                kind = name;
                break;
            }
        }
        shown << kind;
    }
    return shown;
}

class DayliteSaveTest : public ::testing::Test {
protected:
    // The adapter is built on the peer and the preferences, and save and builders on the adapter,
    // so the members must keep their order. The connection is made here and its calls are dropped,
    // so the log of a test begins with the test's own first call.
    DayliteSaveTest() : ud(home.filePath("prefs.plist")), adapter(peer, ud), save(adapter, ud), builders(adapter, ud)
    {
        peer.installed = true;
        EXPECT_TRUE(adapter.attemptConnection());
        peer.calls.clear();
    }
    TempHome home;
    platform::UserDefaults ud;
    DayliteFakePeer peer;
    ScriptedAlerts alerts;
    CarvelloDayLite adapter;
    DayliteSave save;
    DayliteRecordBuilders builders;
};

// Ann Lee without an organisation, changed by the given values. The keys are key paths:
// "nameDict.first" changes one name inside the nested map, while "nameDict" replaces both. They
// are applied in order, so a later value can build on an earlier one.
QVariantMap person(std::initializer_list<std::pair<const char*, QVariant>> values = {})
{
    QVariantMap record{{"nameDict", QVariantMap{{"first", "Ann"}, {"last", "Lee"}}},
                       {"org", ""},
                       {"dayliteContactPriority", 2},
                       {"dayliteContactTagline", ""},
                       {"dayliteContactFlagged", false}};
    for (const auto& [key, value] : values)
        utilities::setValueForKeyPath(record, key, value);
    return record;
}

// A person with a new organisation: every call and statement in order, and DayLite's rows after.
TEST_F(DayliteSaveTest, PersonWithNewOrganisationGivesItsCallsInOrder)
{
    // Turns on the search by e-mail. The searches by phone and name stay off, so no call of theirs
    // may show up in the list.
    ud.setBoolForKey(true, "defaultDayliteContactMatchEmail");
    // Gives the organisation's phone the type Work, checked below; the cases that leave this unset
    // get Main.
    ud.setIntegerForKey(1, "dayliteOrgPhoneIsWork");
    peer.contactCategories = QVariantList{QVariantMap{{"name", "Customer"}, {"categoryID", 4}}};
    peer.noteCategories = QVariantList{QVariantMap{{"name", "Meeting"}, {"categoryID", 9}}};
    peer.exec("INSERT INTO IndustryType VALUES (5, 'Mining', 1);");
    // The answers the save needs to go on: key 1 of the organisation made together with the
    // contact, and key 31 of the new opportunity, which is opened at the end. The other scripts
    // get a null answer without an error, which does not count as a failure.
    peer.scriptResponder = [](const QString& script) -> std::optional<ScriptRun> {
        if (script.contains("organizationID."))
            return number(1); // the organisation the contact was made with
        if (script.contains("'Opportunity'"))
            return number(31);
        return std::nullopt;
    };
    // The values are picked for their edge cases: quotes in both names, a middle initial, a street
    // in two parts, "- No Category -", which must not cause a lookup, and a keyword with dogroup
    // 0, which must not be linked.
    const QVariantMap record = person({{"nameDict.first", "Mary J."},
                                       {"nameDict.last", "O'Hara"},
                                       {"org", "O'Brien Ltd"},
                                       {"job", "Buyer"},
                                       {"workEmail", "mary@obrien.example"},
                                       {"mobilePhone", "555-0101"},
                                       {"homePhone", "555-0102"},
                                       {"workPhone", "555-0103"},
                                       {"homeAddrDict", QVariantMap{{"street1", "1 Elm St"}, {"city", "Dublin"}}},
                                       {"workAddrDict", QVariantMap{{"street1", "2 Oak Rd - Unit 4"}, {"city", "Cork"}}},
                                       {"notes", "Met at the fair"},
                                       {"contactCategoryName", "Customer"},
                                       {"organizationIndustryName", "Mining"},
                                       {"organizationCategoryName", "- No Category -"},
                                       {"defaultDayliteNoteCategory", "Meeting"},
                                       {"dayliteCreateLinkedNote", 1},
                                       {"dayliteLinkedNoteMode", 3},
                                       {"dayliteLinkedNoteTitle", "Capture"},
                                       {"defaultDayliteContactNewOpp", 1},
                                       {"defaultDayliteContactNewOppName", "Roof"},
                                       {"contactKeywordArray", QVariantList{QVariantMap{{"dogroup", 1}, {"groupid", 11}},
                                                                            QVariantMap{{"dogroup", 0}, {"groupid", 12}}}},
                                       {"organizationKeywordArray", QVariantList{QVariantMap{{"dogroup", 1}, {"groupid", 21}}}}});
    const DayliteSaveResult result = save.updateDayliteCV(record);
    EXPECT_EQ(result.outcome, Outcome::Created);
    EXPECT_EQ(result.contactID, "1");
    // The order carries the rules. The searches come before anything is written, the contact
    // before the links that need its key, and the organisation's key before the note, industry and
    // keyword that use it. The opening comes last, when everything has been saved.
    const QStringList expected = {
        "SQL SELECT  _rowid as orgID from Organization where deletionuserid is null and name = 'O''Brien Ltd' order by _rowid",
        "organizationOrContactIdentifierForEmailAddress: mary@obrien.example",
        "activeContactCategories",
        "createContactWithPropertyListValues:linkToGroup:eliminateNulls: nil YES",
        "linkObjectWithIdentifier:toObjectWithIdentifier: Contact#1 Keyword#11",
        "F-Script organisation of the contact",
        "activeNoteCategories",
        "F-Script note",
        "SQL SELECT  _rowid as id, name from IndustryType where active = 1 order by name",
        "F-Script industry",
        "linkObjectWithIdentifier:toObjectWithIdentifier: Organization#1 Keyword#21",
        "F-Script opportunity",
        "editObjectMatchingIdentifier: Opportunity#31",
        "appToFront Daylite",
        "isApplicationInstalled com.marketcircle.Daylite4",
    };
    // Compared as one text on each side, so a mismatch prints both lists in full with one call per
    // line.
    EXPECT_EQ(summary(peer.calls).join("\n").toStdString(), expected.join("\n").toStdString());

    // What DayLite received.
    ASSERT_EQ(peer.createdContacts.size(), 1);
    const QVariantMap& made = peer.createdContacts.first();
    EXPECT_EQ(made.value("firstname"), "Mary");
    EXPECT_EQ(made.value("middlename"), "J.");
    EXPECT_EQ(made.value("category").toMap().value("categoryID"), 4);
    EXPECT_EQ(utilities::valueForKeyPath(made, "defaultRole.name"), "Buyer");
    // The parentheses around the expected map are needed: without them the preprocessor would
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(utilities::valueForKeyPath(made, "defaultRole.organization.defaultPhone"),
              (QVariantMap{{"phoneNumber", "555-0103"}, {"typeString", "Work"}}));
    EXPECT_EQ(utilities::valueForKeyPath(made, "defaultGeoAddress.typeString"), "Home");
    // The dash between spaces parts the street into two lines, joined by a carriage return.
    EXPECT_EQ(utilities::valueForKeyPath(made, "defaultRole.organization.defaultGeoAddress.street"), "2 Oak Rd\rUnit 4");
    EXPECT_EQ(utilities::valueForKeyPath(made, "defaultElectronicAddress"),
              (QVariantMap{{"url", "mary@obrien.example"}, {"typeString", "Work"}, {"addressTypeCode", "2"}}));
    // Scripts are counted without SQL: 0 asks for the organisation, 1 is the note, 2 the industry
    // and 3 the opportunity.
    const QString note = peer.fScripts.at(1);
    EXPECT_TRUE(note.contains("setTitle:'Capture'; setPlainTextRepresentation:'Met at the fair'; setCategory:(oc "
                              "objectForEntityNamed:'Category' wherePrimaryKeyValueIs:9)."))
        << note.toStdString();
    // Note mode 3 ties the note to the contact and to the organisation, so the script goes on to
    // fetch org after the contact with key 1.
    EXPECT_TRUE(note.contains("wherePrimaryKeyValueIs:1. org := ")) << note.toStdString();
    EXPECT_TRUE(peer.fScripts.at(3).endsWith("oc saveChanges. newOpp opportunityID.")) << peer.fScripts.at(3).toStdString();

    // The fixture holds the rows.
    EXPECT_EQ(peer.query("SELECT firstname, lastname, categoryid, organizationid FROM Contact"),
              (QVariantList{QVariantMap{{"firstname", "Mary"}, {"lastname", "O'Hara"}, {"categoryid", 4}, {"organizationid", 1}}}));
    EXPECT_EQ(peer.scalar("SELECT name FROM Organization"), "O'Brien Ltd");
    // The work number is missing on purpose. It went to the new organisation as its default phone,
    // and the peer makes rows only for the contact's own phones.
    EXPECT_EQ(peer.query("SELECT phonenumber, typestring FROM Phone ORDER BY _rowid"),
              (QVariantList{QVariantMap{{"phonenumber", "555-0101"}, {"typestring", "Mobile"}},
                            QVariantMap{{"phonenumber", "555-0102"}, {"typestring", "Home"}}}));
    EXPECT_EQ(peer.query("SELECT typestring, city FROM GeoAddress ORDER BY _rowid"),
              (QVariantList{QVariantMap{{"typestring", "Home"}, {"city", "Dublin"}}, QVariantMap{{"typestring", "Work"}, {"city", "Cork"}}}));

    // The same person again: found by e-mail, and the dialog's choices.
    peer.emailMatches.insert("mary@obrien.example", QVariantMap{{"DayLiteEntity", "Contact"}, {"DayLitePrimaryKey", 1}});
    peer.calls.clear();
    // Stands for Open the Existing Contact. The first save left O'Brien Ltd in the fixture, so the
    // organisation is found by its name and the contact by e-mail, which leads to the text with
    // BOTH.
    alerts.answers = {utilities::kAlertSecondButtonReturn};
    EXPECT_EQ(save.updateDayliteCV(record).outcome, Outcome::Opened);
    ASSERT_EQ(alerts.asked.size(), 1);
    EXPECT_EQ(alerts.asked.first().message, "Matching Data Has Been Found in Daylite");
    EXPECT_EQ(alerts.asked.first().informativeText, "BOTH a matching contact AND a matching organization have been found!");
    EXPECT_EQ(alerts.asked.first().buttons,
              QStringList({"Create a New Contact", "Open the Existing Contact", "Cancel"}));
    EXPECT_TRUE(peer.calls.contains("editObjectMatchingIdentifier: Contact#1"));
    // Still the one contact of the first save, because opening makes no new one.
    EXPECT_EQ(peer.createdContacts.size(), 1);
}

// The duplicate search by the switches, and what each choice of the dialog does.
TEST_F(DayliteSaveTest, MatchesAndTheChoicesOfTheDialog)
{
    const QVariantMap contact5{{"DayLiteEntity", "Contact"}, {"DayLitePrimaryKey", 5}};
    const QVariantMap org7{{"DayLiteEntity", "Organization"}, {"DayLitePrimaryKey", 7}};
    peer.emailMatches.insert("ann@lee.example", contact5);
    peer.emailMatches.insert("sales@acme.example", org7);
    // This number belongs to an organisation only, the next one to an organisation and a contact.
    // Together they show that the phone search passes over organisations, even one that stands
    // first, whereas an organisation found by e-mail does count.
    peer.phoneMatches.insert("555-0199", QVariantList{org7});
    peer.phoneMatches.insert("555-0100", QVariantList{org7, contact5});
    peer.nameMatches.insert("Ann Lee", QVariantList{contact5});
    // The search by organisation name runs as SQL on the fixture, so this match needs a row and
    // not an entry in the maps above.
    peer.exec("INSERT INTO Organization (_rowid, name) VALUES (3, 'Acme');");
    struct Case {
        const char* name;
        QStringList switches;
        QVariantMap record;
        QList<int> answers;
        Outcome outcome;
        QString informative; // "" when no dialog
        QStringList mustCall;
        bool creates;
    };
    // The answers 1000, 1001 and 1002 are the first, second and third button: create, open and
    // cancel. Rows without an answer expect that no dialog appears. An existing organisation alone
    // does not raise the dialog for a person, but it does for a record marked isCompany.
    const Case cases[] = {
        {"e-mail hit, create", {"defaultDayliteContactMatchEmail"}, person({{"workEmail", "ann@lee.example"}}), {1000},
         Outcome::Created, "A matching contact has been found!", {}, true},
        {"e-mail hit, open", {"defaultDayliteContactMatchEmail"}, person({{"homeEmail", "ann@lee.example"}}), {1001},
         Outcome::Opened, "A matching contact has been found!", {"editObjectMatchingIdentifier: Contact#5", "appToFront Daylite"}, false},
        {"e-mail hit, cancel", {"defaultDayliteContactMatchEmail"}, person({{"workEmail", "ann@lee.example"}}), {1002},
         Outcome::Cancelled, "A matching contact has been found!", {}, false},
        {"organisation's e-mail counts", {"defaultDayliteContactMatchEmail"}, person({{"workEmail", "sales@acme.example"}}), {1001},
         Outcome::Opened, "A matching contact has been found!", {"editObjectMatchingIdentifier: Organization#7"}, false},
        {"phone of organisations only is no hit", {"defaultDayliteContactMatchTelephone"}, person({{"workPhone", "555-0199"}}), {},
         Outcome::Created, "", {"contactOrOrganizationIdentifiersMatchingPhoneString:limitCount: 555-0199 10"}, true},
        {"phone finds the contact among them", {"defaultDayliteContactMatchTelephone"}, person({{"homePhone", "555-0100"}}), {1001},
         Outcome::Opened, "A matching contact has been found!", {"editObjectMatchingIdentifier: Contact#5"}, false},
        {"whole name", {"defaultDayliteContactMatchName", "exact"}, person(), {1001}, Outcome::Opened,
         "A matching contact has been found!", {"contactIdentifiersMatchingString:limitCount: Ann Lee 10"}, false},
        {"existing organisation, no hit: linked", {}, person({{"org", "Acme"}}), {}, Outcome::Created, "", {}, true},
        {"existing organisation and a hit", {"defaultDayliteContactMatchName", "exact"}, person({{"org", "Acme"}}), {1002},
         Outcome::Cancelled, "BOTH a matching contact AND a matching organization have been found!", {}, false},
        {"company that exists, cancel", {}, person({{"org", "Acme"}, {"isCompany", 1}}), {1002}, Outcome::Cancelled,
         "A matching organization have been found!", {}, false},
        {"company that exists, open", {}, person({{"org", "Acme"}, {"isCompany", 1}}), {1001}, Outcome::Opened,
         "A matching organization have been found!", {"editObjectMatchingIdentifier: Organization#3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each switch is written for each row, on or off, because all rows share the preferences
        // and one left on would bring a match into the next.
        for (const char* key : {"defaultDayliteContactMatchEmail", "defaultDayliteContactMatchTelephone", "defaultDayliteContactMatchName"})
            ud.setBoolForKey(c.switches.contains(key), key);
        ud.setIntegerForKey(c.switches.contains("exact") ? 1 : 0, "defaultDayliteContactMatchNameExact");
        peer.calls.clear();
        // Empties the record of creations but not the fixture, where earlier contacts remain. They
        // do not disturb later rows, since contact matches come only from the peer's maps.
        peer.createdContacts.clear();
        alerts.asked.clear();
        alerts.answers = c.answers;
        EXPECT_EQ(save.updateDayliteCV(c.record).outcome, c.outcome);
        QStringList informative;
        for (const utilities::AlertRequest& asked : alerts.asked)
            informative << asked.informativeText;
        // Two lists are compared, so a second dialog fails as well. An empty text in the table
        // means no dialog at all.
        EXPECT_EQ(informative, c.informative.isEmpty() ? QStringList() : QStringList{c.informative});
        for (const QString& call : c.mustCall)
            EXPECT_TRUE(peer.calls.contains(call)) << call.toStdString();
        EXPECT_EQ(!peer.createdContacts.isEmpty(), c.creates);
    }
}

TEST_F(DayliteSaveTest, ExistingOrganisationGetsTheNewContactLinked)
{
    // Key 3 differs from the new contact's key 1, so a link script with the two keys swapped would
    // not pass.
    peer.exec("INSERT INTO Organization (_rowid, name) VALUES (3, 'Acme');");
    EXPECT_EQ(save.updateDayliteCV(person({{"org", "Acme"}})).outcome, Outcome::Created);
    ASSERT_FALSE(peer.fScripts.isEmpty());
    EXPECT_TRUE(peer.fScripts.last().contains("wherePrimaryKeyValueIs:1. org := oc objectForEntityNamed:'Organization' "
                                              "wherePrimaryKeyValueIs:3. (oc linkingContext) linkObject:contact toObject:org."))
        << peer.fScripts.last().toStdString();
    // Without the organisation the contact is made alone.
    EXPECT_TRUE(peer.createdContacts.last().value("defaultRole").isNull());
}

TEST_F(DayliteSaveTest, NameSearchTexts)
{
    struct Case {
        QString first, last;
        bool whole;
        int count;
        QString text;
    };
    // The count includes the asterisk: with 4, Johnathan gives three letters and becomes "Joh*",
    // while Al is shorter and is used whole as "Al*". An empty part adds neither an asterisk nor a
    // space, and two empty parts give an empty text. With 0 only the asterisks remain, and a
    // whole-name search leaves names uncut.
    const Case cases[] = {
        {"Johnathan", "Smith", false, 4, "Joh* Smi*"}, {"Al", "", false, 4, "Al*"}, {"", "Smith", false, 4, "Smi*"},
        {"Ann", "Lee", true, 4, "Ann Lee"},          {"", "", false, 4, ""},       {"Ann", "Lee", false, 0, "* *"},
        {"Abe", "", false, 4, "Abe*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayliteSave::nameSearchText(c.first, c.last, c.whole, c.count), c.text) << c.first.toStdString();
}

// A step that fails makes the save a failure, and nothing is opened for a key DayLite did not give.
TEST_F(DayliteSaveTest, FailedStepsFailTheSave)
{
    // The peer answers 0 and stores nothing; the save has to read that as no contact made.
    peer.newContactKey = 0;
    EXPECT_EQ(save.updateDayliteCV(person()).outcome, Outcome::Failed);
    // Now the contact gets a key and a later step fails. The outcome is Failed all the same,
    // although the contact has been created by then.
    peer.newContactKey = 8;
    peer.scriptResponder = [](const QString& script) -> std::optional<ScriptRun> {
        if (script.contains("'Opportunity'"))
            return ScriptRun::failure("no document", platform::ScriptError::HandlerFailed);
        return std::nullopt;
    };
    // Drops the calls of the first save, so the loop below looks at the second one alone.
    peer.calls.clear();
    EXPECT_EQ(save.updateDayliteCV(person({{"defaultDayliteContactNewOpp", 1}, {"defaultDayliteContactNewOppName", "x"}})).outcome,
              Outcome::Failed);
    for (const QString& call : peer.calls)
        EXPECT_FALSE(call.startsWith("editObjectMatchingIdentifier")) << call.toStdString();
}

TEST(DayliteRecordRules, MiddleInitialsAndExtraDates)
{
    // A middle initial is split off only when a first name and a space come before it. "J." alone
    // therefore stays the first name, and "Mary-Jo." has no space to split at.
    const std::tuple<QString, QString, QString> names[] = {
        {"Mary J.", "Mary", "J."}, {"J.", "J.", ""}, {"Mary-Jo.", "Mary-Jo.", ""}, {"John Q.", "John", "Q."}, {"", "", ""}};
    for (const auto& [given, first, middle] : names) {
        const FirstAndMiddle split = splitMiddleInitial(given);
        EXPECT_EQ(split.first, first);
        EXPECT_EQ(split.middle.isNull() ? QString("") : split.middle, middle);
    }
    // The month comes first: 03/04/09 is the 4th of March 2009, and 13/04/2009 fails because there
    // is no month 13. Times are on the 12-hour clock, so 12:15 AM is 0:15 and 5:30 PM is 17:30, in
    // either letter case. Spaces around the text are ignored, while a date without a year or with
    // dashes gives nothing.
    const std::pair<QString, std::optional<QDateTime>> dates[] = {
        {"03/04/09", QDateTime(QDate(2009, 3, 4), QTime(0, 0))},
        {"03/04/2009 5:30 PM", QDateTime(QDate(2009, 3, 4), QTime(17, 30))},
        {"3/4/2009 5:30 pm", QDateTime(QDate(2009, 3, 4), QTime(17, 30))},
        {"12/31/2009 12:15 AM", QDateTime(QDate(2009, 12, 31), QTime(0, 15))},
        {" 03/04/2009  ", QDateTime(QDate(2009, 3, 4), QTime(0, 0))},
        {"2009-03-04", std::nullopt},
        {"13/04/2009", std::nullopt},
        {"03/04", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, date] : dates)
        EXPECT_EQ(extraDate(text), date) << text.toStdString();
    // The record's number is translated, not passed on: 5 becomes 3 and 2 becomes 4, while 6
    // happens to stay 6. The property list rows with workIMType and homeIMType rely on the same
    // mapping.
    EXPECT_EQ(messagingProviderCode(5), 3);
    EXPECT_EQ(messagingProviderCode(6), 6);
    EXPECT_EQ(messagingProviderCode(2), 4);
}

// The property list of a person alone and with a new organisation, by the rules of each.
TEST_F(DayliteSaveTest, PropertyListRules)
{
    struct Case {
        const char* name;
        QVariantMap record;
        bool withOrganization;
        std::vector<std::pair<QString, QVariant>> expected; // key path, value (invalid: absent)
    };
    // The first address has four parts and the second five, so a person alone, who gets a single
    // default address, is given the fuller one.
    const QVariantMap four{{"street1", "1 Elm"}, {"city", "Dublin"}, {"state", "D"}, {"postal", "D01"}};
    const QVariantMap five{{"street1", "2 Oak"}, {"city", "Cork"}, {"state", "C"}, {"postal", "T12"}, {"country", "Ireland"}};
    // The phone rows show how places are filled. Alone, the numbers go in the order mobile, home,
    // work, work fax: "1" is the default, "2" the second, and "3" and "4" go into the list. With
    // an organisation, the work phone and fax belong to that organisation, and a fax becomes its
    // default phone when there is no work phone.
    const Case cases[] = {
        {"alone: the longer address, work on a tie", person({{"homeAddrDict", four}, {"workAddrDict", five}}), false,
         {{"defaultGeoAddress.typeString", "Work"}, {"defaultGeoAddress.city", "Cork"}, {"defaultRole", QVariant()}}},
        {"alone: mobile, home, work phones",
         person({{"mobilePhone", "1"}, {"homePhone", "2"}, {"workPhone", "3"}, {"workFaxPhone", "4"}}), false,
         {{"defaultPhone", QVariantMap{{"phoneNumber", "1"}, {"typeString", "Mobile"}}},
          {"defaultSecondPhone", QVariantMap{{"phoneNumber", "2"}, {"typeString", "Home"}}},
          {"phones", QVariantList{QVariantMap{{"phoneNumber", "3"}, {"typeString", "Work"}},
                                  QVariantMap{{"phoneNumber", "4"}, {"typeString", "Work Fax"}}}}}},
        {"alone: only a work phone", person({{"workPhone", "3"}}), false,
         {{"defaultPhone", QVariantMap{{"phoneNumber", "3"}, {"typeString", "Work"}}}}},
        {"alone: home e-mail when no work one", person({{"homeEmail", "a@b.example"}}), false,
         {{"defaultElectronicAddress", QVariantMap{{"url", "a@b.example"}, {"typeString", "Home"}}}}},
        {"alone: messaging codes", person({{"workIM", "qq1"}, {"workIMType", 5}, {"homeIM", "sk"}, {"homeIMType", 6}}), false,
         {{"electronicAddresses",
           QVariantList{QVariantMap{{"url", "qq1"}, {"typeString", "Work"}, {"addressProviderCode", 3}, {"addressTypeCode", 2}},
                        QVariantMap{{"url", "sk"}, {"typeString", "Home"}, {"addressProviderCode", 6}, {"addressTypeCode", 2}}}}}},
        {"with organisation: a work fax and no work phone", person({{"org", "Acme"}, {"workFaxPhone", "9"}}), true,
         {{"defaultRole.organization.defaultPhone", QVariantMap{{"phoneNumber", "9"}, {"typeString", "Work Fax"}}},
          {"defaultRole.organization.name", "Acme"}}},
        {"with organisation: the home phone alone is first", person({{"org", "Acme"}, {"homePhone", "2"}, {"workPhone", "3"}}), true,
         {{"defaultPhone", QVariantMap{{"phoneNumber", "2"}, {"typeString", "Home"}}},
          {"defaultRole.organization.defaultPhone", QVariantMap{{"phoneNumber", "3"}, {"typeString", "Main"}}}}},
        {"with organisation: social addresses", person({{"org", "Acme"}, {"twitter", "@ann"}, {"workURL", "acme.example"}}), true,
         {{"electronicAddresses", QVariantList{QVariantMap{{"url", "@ann"}, {"typeString", "Twitter"}}}},
          {"defaultRole.organization.defaultElectronicAddress.url", "acme.example"}}},
        {"extra date of the other builder reads 12-hour times too",
         person({{"org", "Acme"}, {"defaultDayliteContactXDV2", "03/04/2009 5:30 PM"}, {"defaultDayliteContactXV3", "web"}}), true,
         {{"extraDate2", QDateTime(QDate(2009, 3, 4), QTime(17, 30))}, {"extra3", "web"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariantMap> plist = builders.contactPropertyList(c.record, c.withOrganization);
        // Ends the test if there is no list, because the loop below dereferences it.
        ASSERT_TRUE(plist);
        // Only the listed paths are compared, so a row says nothing about other entries of the
        // property list.
        for (const auto& [path, value] : c.expected)
            EXPECT_EQ(utilities::valueForKeyPath(*plist, path), value) << path.toStdString();
    }
}

TEST_F(DayliteSaveTest, AddressesBorrowedWithANewOrganisation)
{
    const QVariantMap work{{"street1", "2 Oak"}, {"city", "Cork"}, {"country", "Ireland"}};
    // With this switch on, parts missing from the contact's own address are taken from the work
    // address.
    ud.setBoolForKey(true, "defaultDayliteCopyOrgAddress");
    // Without a home address the contact gets the whole work address, filed as Home.
    std::optional<QVariantMap> plist = builders.contactPropertyList(person({{"org", "Acme"}, {"workAddrDict", work}}), true);
    ASSERT_TRUE(plist);
    EXPECT_EQ(utilities::valueForKeyPath(*plist, "defaultGeoAddress"),
              (QVariantMap{{"typeString", "Home"}, {"street", "2 Oak"}, {"city", "Cork"}, {"country", "Ireland"}}));
    // Here the home address has a city and nothing else. Cobh is kept and the street is borrowed,
    // but the country is not, as the expected map below shows.
    plist = builders.contactPropertyList(person({{"org", "Acme"}, {"workAddrDict", work}, {"homeAddrDict", QVariantMap{{"city", "Cobh"}}}}), true);
    EXPECT_EQ(utilities::valueForKeyPath(*plist, "defaultGeoAddress"),
              (QVariantMap{{"typeString", "Home"}, {"street", "2 Oak"}, {"city", "Cobh"}}));
}

// A person alone gets no note for the organisation's mode.
TEST_F(DayliteSaveTest, NoteModesOfAPersonAlone)
{
    // Modes 1 and 3 both include the contact and make one note. Mode 2 is for the organisation
    // alone, which this record lacks, so no script is sent.
    for (int mode : {1, 2, 3}) {
        // The peer goes on collecting scripts, so the count of each round has to begin at zero.
        peer.fScripts.clear();
        const BuildResult built = builders.createNewContactFromCVDict(
            person({{"notes", "n"}, {"dayliteCreateLinkedNote", 1}, {"dayliteLinkedNoteMode", mode}}));
        EXPECT_TRUE(built.ok());
        EXPECT_EQ(peer.fScripts.size(), mode == 2 ? 0 : 1) << mode;
    }
}

// The organisation builder: one command with every value in its literal, new or existing.
TEST_F(DayliteSaveTest, OrganisationBuilder)
{
    // These rows supply the numbers in the command below: label 6 for the web address and region
    // 2. The record's type "Unknown" has no row, so the command sets no type.
    peer.exec("INSERT INTO Label VALUES (6, 'Work', 2, NULL);"
              "INSERT INTO RegionType VALUES (2, 'North', 1);");
    // The name carries what each layer of text treats specially: a single quote for SQL and
    // F-Script, double quotes for the AppleScript literal, %2 for QString::arg and a marker
    // between hash signs. It has to reach the fixture unchanged.
    const QString name = "O'Neil & Sons ##ORGID## 100%2 \"best\"";
    peer.scriptResponder = [this](const QString& script) -> std::optional<ScriptRun> {
        // DayLite stores the organisation under the name its command carries.
        const qsizetype at = script.indexOf("newOrg setName:'");
        // Other scripts, such as the note, do not hold this text and get the peer's null answer.
        if (at < 0)
            return std::nullopt;
        QString stored;
        // The offset 16 is the length of the text searched for, so the loop begins at the first
        // character of the name. A doubled quote adds one quote and skips the second; a single one
        // ends the name.
        for (qsizetype i = at + 16; i < script.size(); ++i) {
            if (script.at(i) == '\'') {
                if (script.mid(i, 2) != "''")
                    break;
                ++i;
            }
            stored += script.at(i);
        }
        // The quotes are doubled once more, this time for SQLite. The script itself answers null,
        // so this row is what lets the save find the new organisation's key for the note.
        peer.exec("INSERT INTO Organization (name) VALUES ('" + QString(stored).replace("'", "''") + "');");
        return ScriptRun{AppleEventDescriptor::nullDescriptor(), {}};
    };
    ud.setStringForKey("Org note", "dayliteNoteTitle");
    // Both names are empty, which makes this an organisation without a person although isCompany
    // is not set. The result therefore has no contact key.
    const QVariantMap record = person({{"nameDict", QVariantMap{{"first", ""}, {"last", ""}}},
                                       {"org", name},
                                       {"dayliteOrgTagline", "Best in O'Neil's town"},
                                       {"dayliteOrgPriority", 3},
                                       {"workURL", "oneil.example"},
                                       {"workPhone", "555-0110"},
                                       {"workFaxPhone", "555-0111"},
                                       {"organizationRegionName", "North"},
                                       {"organizationTypeName", "Unknown"},
                                       {"notes", "Big account"},
                                       {"dayliteCreateLinkedNote", 1},
                                       {"dayliteLinkedNoteMode", 2},
                                       {"organizationKeywordArray", QVariantList{QVariantMap{{"dogroup", 1}, {"groupid", 21}}}}});
    const DayliteSaveResult result = save.updateDayliteCV(record);
    EXPECT_EQ(result.outcome, Outcome::Created);
    EXPECT_EQ(result.contactID, "");
    EXPECT_EQ(peer.scalar("SELECT name FROM Organization"), name);
    // One command for the organisation, keyword included, and one for the note. The note has to be
    // second because it needs the key of the stored organisation.
    ASSERT_EQ(peer.fScripts.size(), 2);
    const QString command = peer.fScripts.at(0);
    EXPECT_TRUE(command.contains("newOrg setName:'O''Neil & Sons ##ORGID## 100%2 \"best\"'; setLevel:3; setFlagged:0; "
                                 "setTagline:'Best in O''Neil''s town'; setRegionType:(oc objectForEntityNamed:'RegionType' "
                                 "wherePrimaryKeyValueIs:2). webURL := (newOrg defaultElectronicAddress). webURL setLabelID:6; "
                                 "setUrl:'oneil.example'. firstPhone := (newOrg defaultPhone). firstPhone "
                                 "setPhoneNumber:'555-0110'; setTypeString:'Main'. secondPhone := (newOrg defaultSecondPhone). "
                                 "secondPhone setPhoneNumber:'555-0111'; setTypeString:'Work Fax'. newOrg addObject:(oc "
                                 "objectForEntityNamed:'Keyword' wherePrimaryKeyValueIs:21) toRelationshipWithKey:@'keywords'."))
        << command.toStdString();
    EXPECT_FALSE(command.contains("streetAddr")); // no work address
    EXPECT_TRUE(peer.fScripts.at(1).contains("wherePrimaryKeyValueIs:1. newNote := ")) << peer.fScripts.at(1).toStdString();
    EXPECT_TRUE(peer.fScripts.at(1).contains("setTitle:'Org note'; setPlainTextRepresentation:'Big account'."));

    // Now it exists: the dialog, and a new one only when asked.
    alerts.answers = {utilities::kAlertFirstButtonReturn};
    // The first save stored the name, so this one finds it and asks; the first button creates a
    // second organisation with the same name.
    EXPECT_EQ(save.updateDayliteCV(record).outcome, Outcome::Created);
    EXPECT_EQ(alerts.asked.size(), 1);
    EXPECT_EQ(peer.scalar("SELECT count(*) FROM Organization").toInt(), 2);
    // A fax alone is the first phone; note mode 1 makes no note for an organisation.
    const QString faxOnly = builders.organizationCommand(person({{"org", "F"}, {"workFaxPhone", "9"}}));
    EXPECT_TRUE(faxOnly.contains("firstPhone := (newOrg defaultPhone). firstPhone setPhoneNumber:'9'; setTypeString:'Work Fax'. "));
    peer.fScripts.clear();
    builders.createNewOrganizationFromCVDict(
        person({{"org", "G"}, {"notes", "n"}, {"dayliteCreateLinkedNote", 1}, {"dayliteLinkedNoteMode", 1}}));
    // The single script is the command that makes the organisation.
    EXPECT_EQ(peer.fScripts.size(), 1);
}

TEST_F(DayliteSaveTest, Tasks)
{
    peer.scriptResponder = [](const QString& script) -> std::optional<ScriptRun> {
        // Only a script that ends by asking for the new task's key gets 77, so a missing ending
        // would show up as a wrong answer.
        return script.endsWith("newTask taskID.") ? std::optional<ScriptRun>(number(77)) : std::nullopt;
    };
    // The title has a quote and the details read like a command of their own. Both have to stay
    // inside their literals, which is why the whole script is compared below.
    EXPECT_EQ(save.createDayliteTask({{"title", "Call O'Hara"}, {"details", "About x. oc saveChanges. y"}, {"priority", "2"}}), "77");
    EXPECT_EQ(peer.fScripts.last().toStdString(),
              "oc := ((NSApplication sharedApplication) firstDayliteDocument) objectContext. newTask := ((oc creationContext) "
              "createObjectForEntityNamed:'Task' addToObjectContext:YES). newTask setTitle:'Call O''Hara'; setDetails:'About x. "
              "oc saveChanges. y'; setPriority:2. oc saveChanges. newTask taskID.");
    // The due date comes as month, day and year with two hash signs between them, and goes into
    // the script as three numbers.
    EXPECT_EQ(save.createDayliteTask({{"title", "T"}, {"details", "D"}, {"priority", "1"}, {"dueDate", "12##31##2009"}, {"category", "4"}}),
              "77");
    const QString dated = peer.fScripts.last();
    EXPECT_TRUE(dated.contains(". dueDate := NSCalendarDate dateWithYear:2009 month:12 day:31 hour:0 minute:0 second:0 "
                               "timeZone:nil. newTask := "))
        << dated.toStdString();
    EXPECT_TRUE(dated.endsWith("setPriority:1; setDueDate:dueDate; setCategoryID:4. oc saveChanges. newTask taskID."))
        << dated.toStdString();
    // Kept to show that the two refused tasks below send no script. A priority that is not a
    // number and a date with slashes both give "-1" before DayLite is asked.
    const int scripts = int(peer.fScripts.size());
    EXPECT_EQ(save.createDayliteTask({{"title", "T"}, {"details", "D"}, {"priority", "high"}}), "-1");
    EXPECT_EQ(save.createDayliteTask({{"title", "T"}, {"details", "D"}, {"priority", "1"}, {"dueDate", "12/31/2009"}}), "-1");
    EXPECT_EQ(peer.fScripts.size(), scripts);

    // Through the to-dos' task adapter: a failed script makes nothing to open.
    DayliteComponent component(ud, peer);
    DayliteTaskStore store([&component] { return &component; }, ud);
    // The responder is asked before the queue and would go on answering 77, so it is removed to
    // let the queued answers through.
    peer.scriptResponder = {};
    peer.scriptAnswers = {ScriptRun::failure("no document", platform::ScriptError::HandlerFailed)};
    EXPECT_FALSE(store.createTask({{"title", "T"}, {"details", "D"}, {"priority", "1"}}).ok());
    peer.scriptAnswers = {number(78)};
    const auto created = store.createTask({{"title", "T"}, {"details", "D"}, {"priority", "1"}});
    ASSERT_TRUE(created.ok());
    // Drops the calls that created the task, so the one found below comes from opening it. Key 78
    // has travelled from the script's answer through the identifier to the edit call.
    peer.calls.clear();
    store.openTask(created.identifier);
    EXPECT_TRUE(peer.calls.contains("editObjectMatchingIdentifier: Task#78"));
}

// The SMS group update's DayLite contacts, and the label their addresses are filed under.
TEST_F(DayliteSaveTest, SmsRecipientsOfACategory)
{
    // Ann has the category and Bo has none, so Bo counts under No Assigned Category and both count
    // under All Contacts. The quote in the category's name has to survive the SQL literal. Both
    // phones carry the label Mobile, by which they are found.
    peer.exec("INSERT INTO Category VALUES (3, 'O''Neil friends');"
              "INSERT INTO Label VALUES (1, 'Mobile', 1, NULL);"
              "INSERT INTO Contact (_rowid, firstname, lastname, categoryid) VALUES (5, 'Ann', 'Lee', 3), (6, 'Bo', 'Ek', NULL);"
              "INSERT INTO Phone (contactid, labelid, phonenumber) VALUES (5, 1, '(212) 555-0101'), (6, 1, '555-0102');");
    // The label appears in the fixture, with key 9, only once the script that makes it has
    // arrived. The script answers null, so the store has to read the new key back by SQL.
    peer.scriptResponder = [this](const QString& script) -> std::optional<ScriptRun> {
        if (script.contains("createObjectForEntityNamed:'Label'"))
            peer.exec("INSERT INTO Label VALUES (9, 'Texts', 2, NULL);");
        return std::nullopt;
    };
    ud.setStringForKey("Texts", "smsLabel");
    DayliteSmsRecipients store(adapter, ud);
    const QList<stores::SmsRecipient> recipients = store.smsRecipients("O'Neil friends");
    ASSERT_EQ(recipients.size(), 1);
    EXPECT_EQ(recipients.first().identifier, "5");
    // The number keeps its brackets and space, just as DayLite holds it.
    EXPECT_EQ(recipients.first().mobilePhones, QStringList{"(212) 555-0101"});
    EXPECT_EQ(store.smsRecipients("All Contacts").size(), 2);
    EXPECT_EQ(store.smsRecipients("No Assigned Category").size(), 1);

    store.fileSmsAddress(recipients.first(), "(212) 555-0101", "2125550101@sms.example");
    ASSERT_EQ(peer.fScripts.size(), 2); // the label made, then the address filed under it
    EXPECT_TRUE(peer.fScripts.at(0).contains("newLabel setName:'Texts'; setTypeCode:2."));
    // The address is filed under contact 5 with the key of the label that was just made.
    EXPECT_TRUE(peer.fScripts.at(1).contains("wherePrimaryKeyValueIs:5. ") && peer.fScripts.at(1).contains("setUrl:'2125550101@sms.example'; setLabelID:9."))
        << peer.fScripts.at(1).toStdString();
    store.fileSmsAddress(recipients.first(), "(212) 555-0101", "x@sms.example");
    EXPECT_EQ(peer.fScripts.size(), 3); // the label is looked up once
}

} // namespace
} // namespace carvello::testing
