/*
 * Checks how setupNewContact() builds a fresh contact record from stored settings, hooks and the
 * capture state. A test writes settings through ud, or changes state(), hooks or display, then
 * calls setupNewContact() and reads the outcome back through contact(). The inputs must be in
 * place before that call, because the record is built from them at that moment. Settings and state
 * last from one call to the next within a test, so the table tests set or remove their inputs
 * again for each row. The date text and the local clock are tested directly, without a record.
 */
#include "CaptureFixture.h"

#include "capture/ContactKeys.h"
#include "utilities/KeyPath.h"

#include <QThread>

#include <cstdlib>

namespace carvello::testing {
namespace {

using utilities::valueForKeyPath;

// Adds nothing to CaptureFixture; the separate type gives these tests a suite name of their own,
// since GoogleTest ties one suite name to one fixture class.
class ContactRecordTest : public CaptureFixture {};

TEST_F(ContactRecordTest, EachSettingReachesItsRecordKey)
{
    // Expected values are QVariants so that one table can hold text, booleans and numbers. Rows
    // with empty settings pin down the defaults: with nothing stored, homeIMType is 0 and
    // entourageGroup3Name is "- No Category -".
    const struct {
        QVariantMap settings;
        const char* keyPath;
        QVariant expected;
    } cases[] = {
        {{}, "nameDict.middle", ""},
        {{}, "isCompany", false},
        {{}, "homeIMType", qlonglong(0)},
        {{{"useFirstForNickname", true}}, "useFirstForNickname", true},
        {{{"useDefaultOrgName", true}, {"defaultOrgName", "Acme"}}, "org", "Acme"},
        {{{"useDefaultOrgName", false}, {"defaultOrgName", "Acme"}}, "org", ""},
        {{{"captureSMS", true}}, "captureSMS", true},
        // Home address: only with the home switch and each field's own switch.
        {{{"newContactApplyDefaultsHome", true}, {"useDefaultCity", true}, {"defaultCity", "Boston"}}, "homeAddrDict.city", "Boston"},
        {{{"newContactApplyDefaultsHome", false}, {"useDefaultCity", true}, {"defaultCity", "Boston"}}, "homeAddrDict.city", ""},
        {{{"newContactApplyDefaultsHome", true}, {"useDefaultState", true}, {"defaultState", "MA"}}, "homeAddrDict.state", "MA"},
        {{{"newContactApplyDefaultsHome", true}, {"useDefaultPostalCode", true}, {"defaultPostalCode", "02110"}}, "homeAddrDict.postal", "02110"},
        {{{"newContactApplyDefaultsHome", true}, {"useDefaultCountry", true}, {"defaultCountry", "France"}}, "homeAddrDict.country", "France"},
        // The manual country wins whatever the switches say.
        {{{"manualCountryAssigned", true}, {"newContactApplyDefaultsHome", false}}, "homeAddrDict.country", "Canada"},
        {{{"manualCountryAssigned", true}, {"newContactApplyDefaultsHome", false}, {"useDefaultCity", true}, {"defaultCity", "Boston"}}, "homeAddrDict.city", ""},
        {{{"manualCountryAssigned", true}}, "workAddrDict.country", "Canada"},
        {{{"newContactApplyDefaultsWork", true}, {"useDefaultCity", true}, {"defaultCity", "Boston"}, {"useDefaultCountry", false}}, "workAddrDict.city", "Boston"},
        {{{"newContactApplyDefaultsWork", true}, {"useDefaultCity", true}, {"useDefaultCountry", false}, {"defaultCountry", "France"}}, "workAddrDict.country", ""},
        // Store switches.
        {{{"useAddressBook", true}}, "storeInAddressBook", true},
        {{{"useDaylite", true}}, "storeInDaylite", true},
        {{{"useEntourage", true}}, "storeInEntourage", true},
        {{{"useGoogleContacts", true}}, "storeInGoogleContacts", true},
        // Group slots.
        {{{"useDefaultABGroup2", true}, {"defaultABGroup2", "Clients"}}, "group2Name", "Clients"},
        {{{"useDefaultABGroup2", false}, {"defaultABGroup2", "Clients"}}, "group2Name", "- No Group -"},
        {{}, "entourageGroup3Name", "- No Category -"},
        {{{"useDefaultEntourageCategory1", true}, {"defaultEntourageCategory1", "Work"}}, "entourageGroup1Name", "Work"},
        {{}, "project1Name", "- No Project -"},
        {{{"useDefaultEntourageProject3", true}, {"defaultEntourageProject3", "Launch"}}, "project3Name", "Launch"},
        {{{"useDefaultGoogleGroup1", true}, {"defaultGoogleGroup1", "Friends"}}, "googleGroup1Name", "Friends"},
        {{{"useGoogleFriendsGroup", true}}, "useGoogleFriendsGroup", true},
        // DayLite options.
        {{{"dayliteMatchOrgMode", 2}}, "dayliteMatchOrgMode", qlonglong(2)},
        {{{"defaultDayliteContactPriority", 3}}, "dayliteContactPriority", qlonglong(3)},
        {{{"defaultDayliteOrgFlagged", true}}, "dayliteOrgFlagged", true},
        {{{"defaultDayliteContactTagline", "Met at fair"}}, "dayliteContactTagline", "Met at fair"},
        {{{"defaultDayliteContactCategory", "Lead"}}, "contactCategoryName", "Lead"},
        {{{"defaultDayliteOrgRegion", "East"}}, "organizationRegionName", "East"},
        {{{"defaultDayliteContactNewOppName", "%*First deal"}}, "defaultDayliteContactNewOppName", "%*First deal"},
        // Output flags.
        {{{"watchFolderOnly", true}}, "watchFolderOnly", true},
        {{{"postEditInNativeApp", true}}, "postEditInNativeApp", true},
        {{{"postProcessScriptName", "tidy"}}, "postProcessScriptName", "tidy"},
    };
    // The record from one row is replaced by the next setupNewContact(), but the settings are not,
    // which is why a row ends by taking its own settings away.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyPath);
        // The settings calls take the value first and the key second, the reverse of
        // QVariantMap::insert(); swapping them would compile for text values.
        for (auto it = c.settings.cbegin(); it != c.settings.cend(); ++it)
            ud.setObjectForKey(it.value(), it.key());
        record.setupNewContact();
        // A dot in the path steps into a nested dictionary: "homeAddrDict.city" reads "city"
        // inside the record's "homeAddrDict", while "org" is read from the top level.
        EXPECT_EQ(valueForKeyPath(contact(), c.keyPath), c.expected);
        // The keys are removed, not set to false or "", so that the next row meets an unset key
        // and its default. Otherwise useDefaultCity from one address row would leak into the rows
        // after it.
        for (auto it = c.settings.cbegin(); it != c.settings.cend(); ++it)
            ud.removeObjectForKey(it.key());
    }
}

// The note text and the three state flags depend on different inputs: the text needs both a tag
// and its switch, whereas the check box needs just a tag. The expected dates are literal, so the
// record's clock has to stand at that one moment.
TEST_F(ContactRecordTest, DefaultNoteAndCreationDate)
{
    // With the tag "Met at fair" and both switches on, the note comes first, then two carriage
    // returns, then the creation date. With an empty tag the date stands alone, without leading
    // separators, and useNote has no effect.
    const struct {
        const char* tag;
        bool useNote;
        bool createDate;
        const char* notes;
        bool includesNote;
        bool checkBoxEnabled;
    } cases[] = {
        {"", true, false, "", false, false},
        {"", true, true, "date created: Dec 7 2026, 01:05:09 PM", false, false},
        {"Met at fair", true, true, "Met at fair\r\rdate created: Dec 7 2026, 01:05:09 PM", true, true},
        {"Met at fair", false, false, "", false, true},
        {"Met at fair", true, false, "Met at fair", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes);
        ud.setStringForKey(c.tag, "defaultNoteTag");
        ud.setBoolForKey(c.useNote, "useDefaultNote");
        ud.setBoolForKey(c.createDate, "includeCreateDate");
        record.setupNewContact();
        EXPECT_EQ(contact().value("notes").toString(), c.notes);
        // True when the tag really went into the notes: an empty tag with useDefaultNote on still
        // gives false, as the first two rows show.
        EXPECT_EQ(state().notesIncludeDefaultNote, c.includesNote);
        // Follows the tag alone. "Met at fair" with useDefaultNote off leaves the notes empty but
        // the check box enabled, so the note can still be chosen.
        EXPECT_EQ(state().includeDefaultNoteEnabled, c.checkBoxEnabled);
        EXPECT_EQ(state().notesIncludeCreateDate, c.createDate);
    }
}

// The day is written without a leading zero while hours, minutes and seconds keep two digits, on a
// twelve-hour clock.
TEST_F(ContactRecordTest, CreationDateNeverPadsTheDay)
{
    // Covers both special cases at once: day 3 stays "3", and hour 0 is written as 12 AM, not 00.
    EXPECT_EQ(capture::creationDateText(QDateTime(QDate(2026, 1, 3), QTime(0, 7, 2))), "Jan 3 2026, 12:07:02 AM");
    EXPECT_EQ(capture::creationDateText(QDateTime(QDate(2026, 11, 23), QTime(23, 59, 0))), "Nov 23 2026, 11:59:00 PM");
}

// The record's clock keeps the zone's offset within a second: a change of zone shows from the next one.
TEST(LocalClock, FollowsTheZoneFromTheNextSecond)
{
    // A null array means TZ was not set at all, which differs from TZ set to an empty string; the
    // restore at the end depends on that difference.
    const QByteArray saved = qgetenv("TZ");
    // One clock serves the whole loop, so an offset it held for the previous zone would show up as
    // a wrong offset in the next.
    const auto clock = capture::localClock();
    for (const char* zone : {"Asia/Kolkata", "America/New_York", "UTC"}) {
        qputenv("TZ", zone);
        // Waits for the second to turn over. The clock may keep the old zone's offset until then,
        // so reading it at once after changing TZ could rightly give the old value.
        const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
        while (QDateTime::currentMSecsSinceEpoch() / 1000 == second)
            QThread::msleep(5);
        const QDateTime expected = QDateTime::currentDateTime();
        // Both readings are taken before the loop body runs. The first falls in the new second and
        // has to pick up the new zone; the second normally falls within that same second and must
        // agree with it.
        for (const QDateTime& now : {clock(), clock()}) { // read, then within the same second
            EXPECT_EQ(now.offsetFromUtc(), expected.offsetFromUtc()) << zone;
            // One second of tolerance covers a second boundary passing between the reading of
            // expected and the readings of the clock.
            EXPECT_LE(std::abs(now.secsTo(expected)), 1) << zone;
        }
    }
    // TZ belongs to the whole process, so it is put back for the tests that follow. An unset
    // variable has to be unset again, because writing an empty one would leave it defined.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
}

// Runs the same hooks and settings with useDaylite off and then on, so the differences between the
// two records come from that switch.
TEST_F(ContactRecordTest, DayliteFieldsOnlyWithDaylite)
{
    hooks.contactKeywordArray = [] { return QVariantList{QVariantMap{{"name", "vip"}}}; };
    // Gives sixteen labels, L0 to L15. The first twelve go to XL1 to XL12 and the last four to
    // XDL1 to XDL4, so XL12 gets L11 and XDL1 gets L12.
    hooks.contactExtraFieldNames = [] {
        QStringList labels;
        for (int i = 0; i < 16; ++i)
            labels << QString("L%1").arg(i);
        return labels;
    };
    ud.setStringForKey("blue", "defaultDayliteContactXV3");

    ud.setBoolForKey(false, "useDaylite");
    record.setupNewContact();
    // With DayLite off these keys must be absent, not merely empty, hence contains() and not a
    // comparison with "".
    for (const char* key : {"defaultDayliteContactXV1", "defaultDayliteContactXV12", "defaultDayliteContactXDV4",
                            "defaultDayliteContactXL1", "defaultDayliteContactXDL4"})
        EXPECT_FALSE(contact().contains(key)) << key;
    // toList() gives an empty list for a missing key as well as for an empty one, so either form
    // satisfies these two checks.
    EXPECT_EQ(contact().value("contactKeywordArray").toList(), QVariantList());
    EXPECT_EQ(contact().value("organizationKeywordArray").toList(), QVariantList());

    ud.setBoolForKey(true, "useDaylite");
    record.setupNewContact();
    EXPECT_EQ(contact().value("defaultDayliteContactXV3"), "blue");
    EXPECT_EQ(contact().value("defaultDayliteContactXL1"), "L0");
    EXPECT_EQ(contact().value("defaultDayliteContactXL12"), "L11");
    EXPECT_EQ(contact().value("defaultDayliteContactXDL1"), "L12");
    EXPECT_EQ(contact().value("defaultDayliteContactXDL4"), "L15");
    EXPECT_EQ(contact().value("contactKeywordArray").toList().size(), 1);

    // Fewer than sixteen labels: every label "".
    hooks.contactExtraFieldNames = [] { return QStringList{"only"}; };
    // A single label is not placed in XL1: a list that is too short is dropped as a whole, and XL1
    // becomes "" although the hook offered "only".
    record.setupNewContact();
    EXPECT_EQ(contact().value("defaultDayliteContactXL1"), "");
    EXPECT_EQ(contact().value("defaultDayliteContactXDV2"), "");
}

// The open flags are derived from the social dictionary: a known service with a non-empty link
// turns its flag on. An empty twitter link and the "extra" entry turn on none, so the second row
// opens Facebook alone.
TEST_F(ContactRecordTest, SocialDictionarySetsTheOpenFlags)
{
    const struct {
        QVariantMap social;
        QStringList open;
    } cases[] = {
        {{}, {}},
        {{{"facebook", "facebook.com/jane"}, {"twitter", ""}, {"extra", "acme.com\r"}}, {"openFacebook"}},
        {{{"technorati", "technorati.com/jane"}}, {"openTechnorati"}},
        // The same dictionary twice in a row, then none: nothing of an earlier capture stays.
        {{{"facebook", "facebook.com/jane"}, {"twitter", ""}, {"extra", "acme.com\r"}}, {"openFacebook"}},
        {{{"facebook", "facebook.com/jane"}, {"twitter", ""}, {"extra", "acme.com\r"}}, {"openFacebook"}},
        {{}, {}},
        // A companion file's dictionary may name any key: it is written last, over the note.
        {{{"notes", "from the companion"}, {"openVimeo", true}, {"vimeo", "vimeo.com/jane"}}, {"openVimeo"}},
    };
    // The order of the rows matters, because each one also checks that the record before it has
    // left nothing behind.
    for (const auto& c : cases) {
        state().socialDictionary = c.social;
        record.setupNewContact();
        int set = 0;
        for (const auto& service : capture::ContactKey::socialServices) {
            const bool flag = contact().value(service.openFlag).toBool();
            // Tested apart from the flag's value, since toBool() on a missing key is false too;
            // the record has to carry a flag for each service even when it is off.
            EXPECT_TRUE(contact().contains(service.openFlag));
            EXPECT_EQ(flag, c.open.contains(service.openFlag)) << service.openFlag;
            set += flag;
        }
        // doSafari() must be true as soon as one flag is on and false when none is.
        EXPECT_EQ(record.doSafari(), set > 0);
        // The dictionary's entries reach the record unchanged, including the empty twitter link
        // and the trailing carriage return in "extra".
        for (auto it = c.social.cbegin(); it != c.social.cend(); ++it)
            EXPECT_EQ(contact().value(it.key()), it.value());
        // After a row with a Facebook link, the empty row must produce a record without the key at
        // all, not one with an empty link.
        if (!c.social.contains("facebook"))
            EXPECT_FALSE(contact().contains("facebook"));
    }
}

TEST_F(ContactRecordTest, PerCaptureCopiesFollowTheSettingsOnlyWhileThePanelIsHidden)
{
    // The settings and their TEMP copies start with opposite values, so a copy that was
    // overwritten can be told from one that was left alone.
    ud.setBoolForKey(true, "evaluateOrgData");
    ud.setBoolForKey(true, "orgNameBeforeTitle");
    ud.setBoolForKey(false, "evaluateOrgDataTEMP");
    ud.setBoolForKey(false, "orgNameBeforeTitleTEMP");

    // While the panel is showing, a new record must leave the TEMP values as they are, even though
    // the settings differ.
    display.visible = true;
    record.setupNewContact();
    EXPECT_FALSE(ud.boolForKey("evaluateOrgDataTEMP"));
    EXPECT_FALSE(ud.boolForKey("orgNameBeforeTitleTEMP"));

    // Nothing but the visibility changes here, so the copies turning true is due to the hidden
    // panel.
    display.visible = false;
    record.setupNewContact();
    EXPECT_TRUE(ud.boolForKey("evaluateOrgDataTEMP"));
    EXPECT_TRUE(ud.boolForKey("orgNameBeforeTitleTEMP"));
}

// Checks when the hook runs as well as what it receives: the flag must come from the record just
// built, not from the one it replaces.
TEST_F(ContactRecordTest, TheStoreListsFollowTheNewRecordsFlags)
{
    // Comparing the whole list also fixes the number of calls, one per setupNewContact().
    QList<bool> seen;
    hooks.changeDatabases = [&](const QVariantMap& r) { seen << r.value("storeInGoogleContacts").toBool(); };
    ud.setBoolForKey(false, "useGoogleContacts");
    record.setupNewContact();
    ud.setBoolForKey(true, "useGoogleContacts");
    record.setupNewContact();
    EXPECT_EQ(seen, (QList<bool>{false, true}));
}


// Compares later records with an untouched one, first while a copy of the old record is still held
// and then without such a copy. Both top-level keys and nested dictionaries are changed, because a
// nested dictionary could carry old values over by itself.
TEST_F(ContactRecordTest, ANewRecordKeepsNothingOfTheCaptureBefore)
{
    record.setupNewContact();
    const QVariantMap fresh = contact();

    // The panel still holds the previous record: it keeps what it shows.
    record.currentCVContact().insert("org", "Acme");
    utilities::setValueForKeyPath(record.currentCVContact(), "nameDict.first", "Jane");
    // Copying a QVariantMap shares its data until one side is changed, so this copy stands for a
    // panel that still holds the record while setupNewContact() replaces it.
    const QVariantMap shown = contact();
    record.setupNewContact();
    EXPECT_EQ(contact(), fresh);
    EXPECT_EQ(shown.value("org"), "Acme");
    EXPECT_EQ(utilities::valueForKeyPath(shown, "nameDict.first"), "Jane");

    // Nothing holds it: the record is made new all the same.
    record.currentCVContact().insert("org", "Other");
    record.currentCVContact().insert("workPhone", "555-0100");
    utilities::setValueForKeyPath(record.currentCVContact(), "homeAddrDict.city", "Boston");
    record.setupNewContact();
    EXPECT_EQ(contact(), fresh);
    // Makes sure the comparison above did not pass merely because the reference record had picked
    // up "Boston" too.
    EXPECT_NE(utilities::valueForKeyPath(fresh, "homeAddrDict.city"), "Boston");
}

} // namespace
} // namespace carvello::testing
