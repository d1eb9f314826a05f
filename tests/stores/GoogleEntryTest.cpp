/*
 * Checks the conversion between contact records and Google's Atom text without a network. On the
 * way out a record dictionary becomes a GoogleContactEntry, and FeedXml writes that entry as XML.
 * On the way back FeedXml parses a reply into links, entries and batch answers, or refuses it with
 * a reason. The mapping and refusal tests run from tables, so a new rule usually needs just one
 * more row.
 */
#include "stores/google/GoogleEntry.h"
#include "stores/google/GoogleFeedXml.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <functional>

namespace carvello::testing {
namespace {

using namespace stores::google;

struct MappingCase {
    const char* name;
    QVariantMap record;
    // An ASSERT_ inside a check leaves only that lambda, so the loop goes on with the remaining
    // cases.
    std::function<void(const GoogleContactEntry&)> check;
};

TEST(GoogleEntry, RecordBecomesEntry)
{
    const MappingCase cases[] = {
        {"only the home and SMS addresses: home is primary, SMS is labelled and not primary",
         {{"homeEmail", "ann@home.org"}, {"smsEmail", "5551234@sms.example"}},
         [](const GoogleContactEntry& e) {
             // The fields are address, kind, label and primary flag. The SMS address has no kind
             // and carries the label passed to the conversion instead.
             EXPECT_EQ(e.emails, (QList<GoogleEmail>{{"ann@home.org", Kind::Home, "", true},
                                                      {"5551234@sms.example", Kind::None, "sms", false}}));
         }},
        {"work, home and SMS addresses: only work is primary",
         {{"workEmail", "w@x.org"}, {"homeEmail", "h@x.org"}, {"smsEmail", "s@x.org"}},
         [](const GoogleContactEntry& e) {
             // The size is asserted first because the next lines index the list and would read
             // past the end of a shorter one.
             ASSERT_EQ(e.emails.size(), 3);
             EXPECT_TRUE(e.emails[0].primary);
             EXPECT_FALSE(e.emails[1].primary);
             EXPECT_FALSE(e.emails[2].primary);
         }},
        {"a work address with only a country sends no work address",
         {{"workAddrDict", QVariantMap{{"country", "France"}}}, {"homeAddrDict", QVariantMap{{"city", "Lyon"}}}},
         [](const GoogleContactEntry& e) {
             // A country alone does not make an address, while a city alone does, so of the two
             // dictionaries only the home one comes through.
             ASSERT_EQ(e.addresses.size(), 1);
             EXPECT_EQ(e.addresses[0].kind, Kind::Home);
             EXPECT_EQ(e.addresses[0].city, "Lyon");
         }},
        {"\" - \" in the streets becomes a line break, street2 joins on its own line",
         {{"workAddrDict", QVariantMap{{"street1", "Tower B - Floor 3"}, {"street2", "Gate 4 - Door 2"}, {"postal", "75001"}}}},
         [](const GoogleContactEntry& e) {
             ASSERT_EQ(e.addresses.size(), 1);
             // Each " - " turns into a carriage return, and another one joins the two streets. Two
             // parts in street1 and two in street2 therefore give four lines with three returns.
             EXPECT_EQ(e.addresses[0].street, "Tower B\rFloor 3\rGate 4\rDoor 2");
             EXPECT_EQ(e.addresses[0].postcode, "75001");
         }},
        {"IM types 1 and 8 give GoogleTalk, a missing type AIM; work is primary",
         {{"workIM", "ann.w"}, {"workIMType", 8}, {"homeIM", "ann.h"}},
         [](const GoogleContactEntry& e) {
             // Type 8 is read from workIMType. The record has no homeIMType, so the home name
             // falls back to AIM.
             EXPECT_EQ(e.ims, (QList<GoogleIM>{{"ann.w", "GoogleTalk", Kind::Work, true}, {"ann.h", "AIM", Kind::Home, false}}));
             // Asked directly, because no record in this table carries type 1.
             EXPECT_EQ(protocolForIMType(1), "GoogleTalk");
             EXPECT_EQ(protocolForIMType(6), "Skype");
         }},
        {"phones keep their text; the first of mobile, work, home is primary; faxes never",
         {{"workPhone", "+1 (555) 010-2000##!!##work 555"}, {"homePhone", "555 3000"}, {"workFaxPhone", "555 4000"},
          {"homeFaxPhone", "555 5000"}},
         [](const GoogleContactEntry& e) {
             // There is no mobile number here, so work is the first in line and becomes primary.
             // The text after "##!!##" goes along unchanged.
             EXPECT_EQ(e.phones, (QList<GooglePhone>{{"+1 (555) 010-2000##!!##work 555", Kind::Work, "", true},
                                                      {"555 3000", Kind::Home, "", false},
                                                      {"555 4000", Kind::WorkFax, "", false},
                                                      {"555 5000", Kind::HomeFax, "", false}}));
         }},
        {"websites: home is primary without work; social links carry labels only",
         {{"homeURL", "https://ann.example"}, {"linkedIn", "https://linkedin.example/ann"}, {"RSS", "https://ann.example/feed"}},
         [](const GoogleContactEntry& e) {
             // With no work site the home page is primary. The other two have Kind::None and are
             // told apart by label; the label "LinkedIn" differs in case from the record key
             // "linkedIn".
             EXPECT_EQ(e.websites, (QList<GoogleWebsite>{{"https://ann.example", Kind::Home, "", true},
                                                          {"https://linkedin.example/ann", Kind::None, "LinkedIn", false},
                                                          {"https://ann.example/feed", Kind::None, "RSS", false}}));
         }},
        {"name parts without the middle name; a job alone makes an organisation without a name",
         {{"nameDict", QVariantMap{{"prefix", "Dr."}, {"first", "Ann"}, {"middle", "Q"}, {"last", "Lee"}, {"nick", "Annie"}}},
          {"job", "Editor"}, {"notes", "met at the fair"}},
         [](const GoogleContactEntry& e) {
             // The title joins prefix, first and last name. The middle "Q" is left out of it, and
             // the nickname goes to a field of its own.
             EXPECT_EQ(e.title(), "Dr. Ann Lee");
             EXPECT_EQ(e.nickname, "Annie");
             EXPECT_EQ(e.content, "met at the fair");
             // Asserted because the following lines dereference the organisation, which may be
             // absent.
             ASSERT_TRUE(e.organization);
             EXPECT_EQ(e.organization->name, "");
             EXPECT_EQ(e.organization->title, "Editor");
         }},
        {"empty values are not sent",
         {{"org", ""}, {"job", ""}, {"workEmail", ""}, {"mobilePhone", ""}, {"workIM", ""}},
         [](const GoogleContactEntry& e) {
             // An empty job counts as no job, so no organisation is made at all, unlike the case
             // above where "Editor" alone was enough.
             EXPECT_FALSE(e.organization);
             EXPECT_TRUE(e.emails.isEmpty());
             EXPECT_TRUE(e.phones.isEmpty());
             EXPECT_TRUE(e.ims.isEmpty());
         }},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the label the first case expects on the SMS address, so the two
        // have to change together.
        c.check(googleContactFromCarvelloDict(c.record, "sms"));
    }
}

// The elements of an Atom text, with their attributes, in document order.
QStringList elementsOf(const QByteArray& xml)
{
    // Names are taken without their namespace prefix, so an element written as gd:phoneNumber
    // appears as "phoneNumber". Attributes follow in the order they were written.
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        QString line = reader.name().toString();
        for (const auto& attribute : reader.attributes())
            line += QStringLiteral(" %1=%2").arg(attribute.name(), attribute.value());
        out << line;
    }
    // The loop also ends when the reader meets an error, so this check tells a complete document
    // from one that broke off halfway.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

TEST(GoogleEntry, EntryTextEscapesValuesAndCarriesKindsAndGroups)
{
    // The name holds characters that XML reserves, and the notes try to close their own element
    // and add an e-mail address.
    GoogleContactEntry entry = googleContactFromCarvelloDict(
        {{"nameDict", QVariantMap{{"first", "Ann <&> \"Q\""}, {"last", "Lee"}}},
         {"mobilePhone", "555 0100"},
         {"workIM", "ann"},
         {"workIMType", 6},
         {"notes", "</content><gd:email address='evil@x.org'/>"}},
        "sms");
    // The memberships are set by hand after the conversion; each one should come out as its own
    // element.
    entry.groupMemberships = {"g-mine", "g-team"};
    const QByteArray xml = FeedXml::contactEntry(entry);
    const QStringList elements = elementsOf(xml);
    // The whole line is compared, so this fixes the order of the attributes as well as their
    // values.
    EXPECT_TRUE(elements.contains("phoneNumber rel=http://schemas.google.com/g/2005#mobile primary=true"));
    // The mapping gives "Skype" for type 6, yet the protocol address ends in the upper-case SKYPE.
    EXPECT_TRUE(elements.contains("im address=ann protocol=http://schemas.google.com/g/2005#SKYPE "
                                  "rel=http://schemas.google.com/g/2005#work primary=true"));
    EXPECT_TRUE(elements.contains("groupMembershipInfo deleted=false href=g-mine"));
    EXPECT_TRUE(elements.contains("groupMembershipInfo deleted=false href=g-team"));
    // Markup inside a value stays text: no e-mail element comes of the notes.
    EXPECT_FALSE(elements.join('\n').contains("email"));
    // Moves forward to the first givenName and stops on it. If there is none, the loop ends at the
    // end of the document, the text read is empty and the comparison fails.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("givenName"))) {
    }
    EXPECT_EQ(reader.readElementText(), "Ann <&> \"Q\"");
}

TEST(GoogleEntry, RepliesThatAreNotFeedsAreRefused)
{
    // The reason is a fragment to be found in the error text. It shows that a reply was refused on
    // the expected ground: both DOCTYPE cases are well-formed with an Atom root, so only the
    // document type can rule them out.
    const struct {
        const char* name;
        QByteArray xml;
        const char* reason;
    } cases[] = {
        {"cut short", "<feed xmlns='http://www.w3.org/2005/Atom'><entry><title>A", "not well-formed"},
        {"not Atom", "<html><body>Sign in</body></html>", "not an Atom feed"},
        {"empty", "", "empty"},
        {"entity expansion",
         "<?xml version='1.0'?><!DOCTYPE feed [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;'>]>"
         "<feed xmlns='http://www.w3.org/2005/Atom'><entry><title>&b;</title></entry></feed>",
         "document type"},
        {"external entity",
         "<?xml version='1.0'?><!DOCTYPE feed [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
         "<feed xmlns='http://www.w3.org/2005/Atom'><title>&x;</title></feed>",
         "document type"},
    };
    for (const auto& c : cases) {
        // A new string for each case, so a message left by the previous one cannot satisfy the
        // check.
        QString error;
        EXPECT_FALSE(FeedXml::parseFeed(c.xml, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.name << ": " << error.toStdString();
    }
}

TEST(GoogleEntry, FeedGivesEntriesLinksAndBatchAnswers)
{
    // One feed holding the different kinds of entry: a system group, a batch answer with a status,
    // and a batch that was interrupted. The post and batch links are known by full addresses in
    // rel, the next page by the plain word "next".
    const QByteArray xml =
        "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:batch='http://schemas.google.com/gdata/batch' "
        "xmlns:gContact='http://schemas.google.com/contact/2008'>"
        "<link rel='http://schemas.google.com/g/2005#post' href='https://h/post'/>"
        "<link rel='http://schemas.google.com/g/2005#batch' href='https://h/batch'/>"
        "<link rel='next' href='https://h/next'/>"
        "<entry><id>g1</id><title>System Group: Friends</title><gContact:systemGroup id='Friends'/></entry>"
        "<entry><batch:id>cv-4</batch:id><batch:status code='409' reason='Conflict'/><title>Ann</title></entry>"
        "<entry><batch:id>cv-5</batch:id><batch:interrupted reason='quota' parsed='9' success='4' failures='5'/></entry>"
        "</feed>";
    QString error;
    const auto feed = FeedXml::parseFeed(xml, &error);
    ASSERT_TRUE(feed) << error.toStdString();
    EXPECT_EQ(feed->postLink, "https://h/post");
    EXPECT_EQ(feed->batchLink, "https://h/batch");
    EXPECT_EQ(feed->nextLink, "https://h/next");
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(feed->entries.size(), 3);
    EXPECT_TRUE(feed->entries[0].isSystemGroup());
    EXPECT_EQ(feed->entries[0].systemGroupId, "Friends");
    EXPECT_EQ(feed->entries[1].batchStatusCode, 409);
    EXPECT_EQ(feed->entries[1].batchStatusReason, "Conflict");
    // This entry has batch:interrupted in place of batch:status, so there is no code to report.
    // Callers have to look at both fields to learn how a batch entry ended.
    EXPECT_FALSE(feed->entries[2].batchStatusCode);
    ASSERT_TRUE(feed->entries[2].batchInterrupted);
    // Only the reason is looked for, which leaves the rest of the stored text free to change.
    EXPECT_TRUE(feed->entries[2].batchInterrupted->contains("quota"));
}

} // namespace
} // namespace carvello::testing
