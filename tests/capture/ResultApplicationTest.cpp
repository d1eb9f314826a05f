/*
 * Checks how an analyzed result is turned into a finished contact record. The first tests call the
 * helper functions directly on small maps: phone values, street splitting, organisation and job,
 * and the opportunity name. The ApplyTest cases go through application, either by handing
 * finishRecord() a hand-made record or by running a capture through processSingleContact() or
 * processRowStrings() with a fake analyzer. finishRecord() also reads the settings and state() and
 * writes flags back to the state, so looped cases set those inputs anew.
 */
#include "CaptureFixture.h"

#include "utilities/KeyPath.h"

namespace carvello::testing {
namespace {

using utilities::valueForKeyPath;

// Wraps its input visibly, so an expected value shows exactly which part of a number was formatted
// and which was left alone.
QString fakeFormat(const QString& phone) { return "F(" + phone + ")"; }

// A phone value may hold two forms split by "##!!##": a tidy number, then the number as it was
// found. The second form is used unless it holds stray words, in which case the first is formatted
// instead.
TEST(PhoneValues, ExtensionsPlusSignsAndFormats)
{
    // For "617 555 1212 x12" the part before the mark is formatted and the extension is put back,
    // giving "F(617 555 1212) x12". A number starting with "+" skips the formatter but has its
    // double space reduced to one. With formats off, the second form is taken as it stands.
    const struct {
        const char* value;
        bool useFormats;
        const char* expected;
    } cases[] = {
        {"617-555-1212", true, "F(617-555-1212)"},
        {"617-555-1212", false, "617-555-1212"},
        {"(617) 555-1212##!!##+1 617  555 1212", true, "+1 617 555 1212"},
        {"(617) 555-1212##!!##617 555 1212 x12", true, "F(617 555 1212) x12"},
        // Every digit stays before a mark that follows the number at once.
        {"(617) 555-1212##!!##617-555-1212x12", true, "F(617-555-1212) x12"},
        {"(617) 555-1212##!!##617 555 1212 ext. 4", true, "F(617 555 1212) ext. 4"},
        {"(617) 555-1212##!!##617 555 1212 Extension 4", true, "F(617 555 1212) Extension 4"},
        // "x" inside a word is no extension.
        {"(617) 555-1212##!!##Fax 617 555 1212", true, "F((617) 555-1212)"},
        {"(617) 555-1212##!!##Box 5, 617 555 1212", true, "F((617) 555-1212)"},
        {"(617) 555-1212##!!##x12 617 555 1212", true, "F((617) 555-1212)"},
        {"(617) 555-1212##!!##617.555.1212", false, "617.555.1212"},
        {"(617) 555-1212##!!##617 555 1212 x12", false, "617 555 1212 x12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(capture::phoneValueForRecord(c.value, c.useFormats, fakeFormat), c.expected);
    }
    // The result is the index of the mark's first letter, whatever its case: in "555 X 12" the X
    // is at 4.
    EXPECT_EQ(capture::extensionMarkPosition("555 X 12"), 4);
    EXPECT_EQ(capture::extensionMarkPosition("555ext12"), 3);
    // A mark with no digits after it is not an extension and gives -1, with or without a number
    // before it.
    EXPECT_EQ(capture::extensionMarkPosition("555x"), -1);
    EXPECT_EQ(capture::extensionMarkPosition("x"), -1);
}

// Covers the keys that need work on the way into the record, next to plain ones that pass through
// unchanged. Streets are split at either a carriage return or a line feed.
TEST(ResultKeys, StreetsWebAddressesAndOtherKeys)
{
    const struct {
        QVariantMap result;
        const char* keyPath;
        QVariant expected;
    } cases[] = {
        {{{"workAddrDict.street", "1 Main St\rSuite 2\rFloor 3"}}, "workAddrDict.street1", "1 Main St"},
        {{{"workAddrDict.street", "1 Main St\rSuite 2\rFloor 3"}}, "workAddrDict.street2", "Suite 2"},
        {{{"homeAddrDict.street", "1 Main St\nSuite 2"}}, "homeAddrDict.street2", "Suite 2"},
        {{{"homeAddrDict.street", "1 Main St"}}, "homeAddrDict.street1", "1 Main St"},
        {{{"homeAddrDict.street", "1 Main St"}}, "homeAddrDict.street2", ""},
        {{{"workURL", "http:////acme.com"}}, "workURL", "http://acme.com"},
        {{{"nameDict.first", "Jane"}}, "nameDict.first", "Jane"},
        {{{"isCompany", qlonglong(1)}}, "isCompany", qlonglong(1)},
        {{{"openTechnorati", true}}, "openTechnorati", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyPath);
        // The old second street line is there on purpose: a one-line street must overwrite it with
        // "", or the new address would be mixed with the previous one.
        QVariantMap record{{"homeAddrDict", QVariantMap{{"street2", "old"}}}};
        // The return value tells whether the result contained an e-mail address. None of the rows
        // has one, so it is false here and true for workEmail below.
        EXPECT_FALSE(capture::applyResultKeys(c.result, record, true, fakeFormat));
        EXPECT_EQ(valueForKeyPath(record, c.keyPath), c.expected);
    }
    QVariantMap record;
    EXPECT_TRUE(capture::applyResultKeys({{"workEmail", "j@acme.com"}}, record, true, fakeFormat));
}

// Text of the form "job at organisation" is split when the other field is empty, whichever of the
// two holds it and whatever the case of "at". When both are filled, neither is touched: "Acme" and
// "Director at Beta" stay as they are.
TEST(ResultKeys, OrganisationJobAndOpportunityName)
{
    const struct {
        const char* org;
        const char* job;
        const char* expectedOrg;
        const char* expectedJob;
    } cases[] = {
        {"", "Director at Acme Corp", "Acme Corp", "Director"},
        {"CEO AT Beta", "", "Beta", "CEO"},
        {"Acme", "Director at Beta", "Acme", "Director at Beta"},
        {"", "Director", "", "Director"},
    };
    for (const auto& c : cases) {
        QVariantMap record{{"org", c.org}, {"job", c.job}};
        capture::splitOrganizationAndJob(record);
        EXPECT_EQ(record.value("org"), c.expectedOrg);
        EXPECT_EQ(record.value("job"), c.expectedJob);
    }

    // The names come from the result, not the record. The missing organisation becomes an empty
    // string, and apostrophes are dropped from both the inserted name and the pattern, so
    // "O'Doe's" ends up as "ODoes".
    QVariantMap record{{"defaultDayliteContactNewOppName", "%*First %*Last's deal at %*Org"}};
    capture::fillOpportunityName(record, {{"nameDict.first", "Jane"}, {"nameDict.last", "O'Doe"}});
    EXPECT_EQ(record.value("defaultDayliteContactNewOppName"), "Jane ODoes deal at ");
}

class ApplyTest : public CaptureFixture {};

// The order is flagged note, slogan, notes already in the record, source, citation, with two
// carriage returns between the parts that are present. A citation whose text already occurs in the
// notes is not added again, so "see Mail" stays unchanged for the citation "Mail".
TEST_F(ApplyTest, NotesAreAssembledInOrder)
{
    const struct {
        const char* name;
        const char* slogan;
        const char* notes;
        const char* source;
        const char* citation;
        const char* flagged;
        bool includeSource;
        bool includeCitation;
        const char* expected;
    } cases[] = {
        {"source only", "", "", "Jane Doe", "", "", true, false, "Jane Doe"},
        {"source and citation", "", "", "Jane Doe", "Mail from Jane", "", true, true, "Jane Doe\r\rMail from Jane"},
        {"everything", "Think big", "default", "Jane Doe", "Mail", "PS hi", true, true,
         "PS hi\r\rThink big\r\rdefault\r\rJane Doe\r\rMail"},
        {"switches off", "", "default", "Jane Doe", "Mail", "", false, false, "default"},
        {"citation already there", "", "see Mail", "", "Mail", "", false, true, "see Mail"},
        {"citation alone", "", "", "", "Mail", "", false, true, "Mail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ud.setBoolForKey(c.includeSource, "includeSourceData");
        ud.setBoolForKey(c.includeCitation, "includeCitationData");
        state().sourceData = c.source;
        state().citationData = c.citation;
        state().flaggedNote = c.flagged;
        QVariantMap record{{"slogan", c.slogan}, {"notes", c.notes}};
        // Passing true says the result already had an e-mail address, which keeps the search for
        // one out of this test.
        application.finishRecord(record, true);
        EXPECT_EQ(record.value("notes"), c.expected);
        // The star reads the first character, which is zero for an empty string, so this asks for
        // the switch and some text together.
        EXPECT_EQ(state().notesIncludeSourceData, c.includeSource && *c.source);
        EXPECT_EQ(state().notesIncludeCitation, c.includeCitation && *c.citation);
        // The check boxes depend on there being text, not on the switches, so a part that was left
        // out can still be offered.
        EXPECT_EQ(state().includeSourceDataEnabled, *c.source != 0);
        EXPECT_EQ(state().includeCitationEnabled, *c.citation != 0);
    }
}

// An address missing from the result is looked for in the flagged note or taken from the sender.
// unlabelledDataUseHome picks the target: 1 fills homeEmail and 0 fills workEmail.
TEST_F(ApplyTest, EmailFromTheFlaggedNoteAndFromTheSender)
{
    ud.setBoolForKey(true, "augmentEmailAddress");
    const struct {
        const char* name;
        const char* flagged;
        const char* sender;
        int useHome;
        bool hadEmail;
        const char* home;
        const char* work;
        const char* notes;
        bool fromCitation;
    } cases[] = {
        {"flagged note", "PS write to jane@acme.com soon", "", 1, false, "jane@acme.com", "", "PS write to soon", false},
        {"flagged note, work key", "PS jane@acme.com", "", 0, false, "", "jane@acme.com", "PS ", false},
        {"sender in brackets", "", "Jane Doe <jane@acme.com>", 1, false, "jane@acme.com", "", "", true},
        {"sender to work", "", "jane@acme.com", 0, false, "", "jane@acme.com", "", true},
        {"the result had one", "PS jane@acme.com", "bob@beta.com", 1, true, "", "", "PS jane@acme.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ud.setIntegerForKey(c.useHome, "unlabelledDataUseHome");
        state().flaggedNote = c.flagged;
        state().augmentedEmailAddress = c.sender;
        // Source and citation are emptied so that the notes can contain nothing but what is left
        // of the flagged note.
        state().sourceData.clear();
        state().citationData.clear();
        // The state outlives a row, so without this reset a flag set by a sender row would still
        // be on in the next one.
        state().homeEmailFromCitation = state().workEmailFromCitation = false;
        QVariantMap record{{"homeEmail", ""}, {"workEmail", ""}, {"notes", ""}};
        // When the result had an address, both fallbacks are skipped: the flagged note keeps its
        // address and the sender is ignored.
        application.finishRecord(record, c.hadEmail);
        EXPECT_EQ(record.value("homeEmail"), c.home);
        EXPECT_EQ(record.value("workEmail"), c.work);
        EXPECT_EQ(record.value("notes").toString(), c.notes);
        // This flag marks an address that came from the sender; one found in the flagged note
        // leaves it off.
        EXPECT_EQ(state().homeEmailFromCitation || state().workEmailFromCitation, c.fromCitation);
    }
}

// The address is built from ten digits and the gateway's answer. "1 (617) 555-1212" loses its
// leading 1, "617 555 1212 ext 99" loses the 99, and "555 1212" has too few digits and gives
// nothing.
TEST_F(ApplyTest, SmsAddressAndNickname)
{
    const struct {
        const char* mobile;
        const char* gateway;
        QStringList ignored;
        const char* expected;
    } cases[] = {
        {"1 (617) 555-1212", "@txt.example.net", {}, "6175551212@txt.example.net"},
        {"617 555 1212", "Unknown carrier", {}, ""},
        {"617 555 1212", "none", {"none"}, ""},
        {"617 555 1212", "", {}, ""},
        {"no digits", "@txt.example.net", {}, ""},
        // The address is made of the ten digits that were looked up.
        {"617 555 1212 ext 99", "@txt.example.net", {}, "6175551212@txt.example.net"},
        {"555 1212", "@txt.example.net", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mobile);
        sms.gateway = c.gateway;
        sms.ignored = c.ignored;
        QVariantMap record{{"captureSMS", true}, {"mobilePhone", c.mobile}};
        // Cleared per row so that the check below concerns this row's lookups. Rows without a
        // lookup pass it trivially.
        sms.asked.clear();
        application.finishRecord(record, true);
        EXPECT_EQ(record.value("smsEmail"), c.expected);
        for (const QString& asked : sms.asked)
            EXPECT_EQ(asked.size(), 10) << asked.toStdString();
    }

    // The nickname switch is read from the record itself, and the empty nickname is filled from
    // the first name.
    QVariantMap record{{"useFirstForNickname", true}, {"nameDict", QVariantMap{{"first", "Jane"}, {"nick", ""}}}};
    application.finishRecord(record, true);
    EXPECT_EQ(valueForKeyPath(record, "nameDict.nick"), "Jane");
}

// The "extra" entry holds links separated by carriage returns. The first goes to workURL and the
// second to homeURL when those are free.
TEST_F(ApplyTest, LinksOfNoKnownServiceFillTheWebAddresses)
{
    analyzer.fallback = {{"nameDict.first", "Jane"}};
    record.setupNewContact();
    state().socialDictionary = {{"extra", "acme.com\rbeta.com\r"}};
    application.processSingleContact();
    EXPECT_EQ(contact().value("workURL"), "acme.com");
    EXPECT_EQ(contact().value("homeURL"), "beta.com");

    // Now the result fills both web addresses itself, so the links, still in the state from above,
    // go to the notes instead of replacing them.
    analyzer.fallback = {{"workURL", "w.com"}, {"homeURL", "h.com"}};
    record.setupNewContact();
    application.processSingleContact();
    EXPECT_EQ(contact().value("notes"), "acme.com\rbeta.com\r\r");
}

// With nothing recognized the record stays as setupNewContact() made it, apart from the
// opportunity name: its placeholders are still filled in, and "%*First lead" becomes " lead".
TEST_F(ApplyTest, EmptyResultLeavesTheNewRecord)
{
    ud.setStringForKey("%*First lead", "defaultDayliteContactNewOppName");
    record.setupNewContact();
    const QVariantMap before = contact();
    application.processSingleContact();
    QVariantMap expected = before;
    expected.insert("defaultDayliteContactNewOppName", " lead");
    EXPECT_EQ(contact(), expected);
}

TEST_F(ApplyTest, RowsGetIndependentRecordsAndSkipEmptyOnes)
{
    // The fake analyzer's results are keyed by the row's text. Of the four rows, the empty one and
    // "nothing here" have no result and must leave no record, so two remain.
    analyzer.results = {{"Jane\tAcme", {{"nameDict.first", "Jane"}}}, {"Bob\tBeta", {{"nameDict.first", "Bob"}}}};
    state().tabDataRowStringsArray = {"Jane\tAcme", "", "nothing here", "Bob\tBeta"};
    application.processRowStrings();
    // An assertion that stops the test, because at(1) below must not be reached with fewer than
    // two records.
    ASSERT_EQ(state().tabDataArray.size(), 2);
    QVariantMap first = state().tabDataArray.at(0).toMap();
    const QVariantMap second = state().tabDataArray.at(1).toMap();
    EXPECT_EQ(valueForKeyPath(first, "nameDict.first"), "Jane");
    EXPECT_EQ(valueForKeyPath(second, "nameDict.first"), "Bob");
    // Changes a nested dictionary in the first record and looks for the change in the second;
    // shared nested data would show up here.
    utilities::setValueForKeyPath(first, "workAddrDict.city", "Lynn");
    EXPECT_EQ(valueForKeyPath(second, "workAddrDict.city"), "");
    EXPECT_EQ(valueForKeyPath(contact(), "nameDict.first"), ""); // the template stays as made
}

} // namespace
} // namespace carvello::testing
