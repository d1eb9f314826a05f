/*
 * Exercises CarvelloAddressBook in both directions: turning captured records into address book
 * people, and searching, grouping and reading the people of a book. Records start from a blank map
 * in which a test fills in a few paths, and the resulting multi-value properties are flattened
 * into entries that can be compared in one step. Preferences steer labels, phone format and
 * duplicate matching, so they are set before the call that reads them. Books live in a temporary
 * folder, which lets a test add a card from outside the book object.
 */
#include "stores/addressbook/CarvelloAddressBook.h"

#include "platform/ABGlobals.h"
#include "platform/AddressBook.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/KeyPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using namespace platform;
using stores::CarvelloAddressBook;

// Holds the fields as empty texts, so a test states only what it is about and the conversion must
// leave out what is blank. Both messaging types start at 0.
QVariantMap blankRecord()
{
    QVariantMap record;
    record["nameDict"] = QVariantMap{{"first", ""}, {"last", ""}, {"nick", ""}, {"prefix", ""}, {"suffix", ""}, {"middle", ""}};
    const QVariantMap address{{"street1", ""}, {"street2", ""}, {"city", ""}, {"state", ""}, {"postal", ""}, {"country", ""}};
    record["homeAddrDict"] = address;
    record["workAddrDict"] = address;
    for (const char* key : {"org", "job", "mobilePhone", "homePhone", "workPhone", "homeFaxPhone", "workFaxPhone",
                            "homeEmail", "workEmail", "homeURL", "workURL", "homeIM", "workIM", "notes", "smsEmail"})
        record[key] = QString("");
    record["homeIMType"] = 0;
    record["workIMType"] = 0;
    record["isCompany"] = false;
    return record;
}

// Works on its own copy of the record, so one blank record can serve many cases. A dotted path
// such as "nameDict.first" reaches into the nested map and leaves its other keys as they are.
QVariantMap with(QVariantMap record, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    for (const auto& [path, value] : values)
        utilities::setValueForKeyPath(record, QString::fromLatin1(path), value);
    return record;
}

// One value of a multi-value property in a form that compares with ==. The primary mark is part of
// the comparison, so an expected list also fixes which entry is primary.
struct Entry {
    QString value;
    QString label;
    bool primary;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Keeps the order of the list, which the tests compare too. An address is a map and is reduced to
// its street, so city and country do not show up here. A value counts as primary when its
// identifier equals the list's primary identifier, whatever its position.
std::vector<Entry> entries(const ABPersonPtr& person, const QString& property)
{
    std::vector<Entry> out;
    const ABMultiValue values = person->multiValueForProperty(property);
    for (qsizetype i = 0; i < values.count(); ++i) {
        const QVariant v = values.valueAtIndex(i);
        out.push_back({v.typeId() == QMetaType::QVariantMap ? v.toMap().value(kABAddressStreetKey).toString() : v.toString(),
                       values.labelAtIndex(i), values.identifierAtIndex(i) == values.primaryIdentifier()});
    }
    return out;
}

// Lets a failed comparison print the entries readably. It has to be in the namespace of Entry to
// be found by the test library.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << e.value.toStdString() << "|" << e.label.toStdString() << (e.primary ? "|primary" : "");
}

class AddressBookOperationsTest : public ::testing::Test {
protected:
    AddressBookOperationsTest() : ud(home.filePath("prefs.plist")) {}
    // The opener is held by the class and would outlive the test whose locals it captured.
    void TearDown() override { CarvelloAddressBook::setCardOpener({}); }

    QString folder() const { return home.filePath("book"); }
    void writeCard(const QString& name, const QByteArray& contents) const
    {
        // The folder may not exist yet, and opening a file for writing does not create it.
        QDir().mkpath(folder());
        QFile file(folder() + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    TempHome home;
    UserDefaults ud;
};

TEST_F(AddressBookOperationsTest, RecordBecomesPerson)
{
    // This text becomes the label of the address given as smsEmail.
    ud.setStringForKey("SMS", "smsLabel");
    // The values are picked for the changes they undergo. "John Q." is split into first and middle
    // name, the four slashes of the home URL shrink to two, and "1 Main St - Apt 2" with the
    // second street "Rear" becomes three lines.
    const QVariantMap record = with(blankRecord(), {{"nameDict.first", "John Q."}, {"nameDict.last", "Public"},
        {"nameDict.prefix", "D"}, {"nameDict.suffix", "Jr"}, {"org", "Acme"}, {"job", "Boss"},
        {"homeEmail", "j@home.org"}, {"smsEmail", "5551234567@sms.example"}, {"homeFaxPhone", "555 9"},
        {"homeURL", "http:////home.example"}, {"twitter", "twitter.com/jq"},
        {"workAddrDict.street2", "Suite 5"}, {"workAddrDict.city", "Springfield"},
        {"homeAddrDict.street1", "1 Main St - Apt 2"}, {"homeAddrDict.street2", "Rear"},
        {"workIM", "jqwork"}, {"workIMType", 0}, {"homeIM", "jqhome"}, {"homeIMType", 0}});
    const ABPersonPtr person = CarvelloAddressBook::abContactFromCarvello(record, ud);

    EXPECT_EQ(person->stringForProperty(kABFirstNameProperty), "John");
    EXPECT_EQ(person->stringForProperty(kABMiddleNameProperty), "Q.");
    EXPECT_TRUE(person->stringForProperty(kABTitleProperty).isNull()); // one character: not written
    EXPECT_EQ(person->stringForProperty(kABSuffixProperty), "Jr");
    EXPECT_EQ(person->stringForProperty(kABOrganizationProperty), "Acme");

    struct Case {
        QString property;
        std::vector<Entry> expected;
    };
    // The order of the entries counts: the first one written becomes primary. For addresses and
    // messaging handles work comes before home, so the work entry is primary there.
    const Case cases[] = {
        {kABEmailProperty, {{"j@home.org", kABEmailHomeLabel, true}, {"5551234567@sms.example", "SMS", false}}},
        {kABPhoneProperty, {{"555 9", kABPhoneHomeFAXLabel, true}}},
        {kABURLsProperty, {{"http://home.example", "home website", true}, {"twitter.com/jq", "twitter", false}}},
        // A second street without a first one is kept; " - " starts a new line.
        {kABAddressProperty, {{"Suite 5", kABAddressWorkLabel, true}, {"1 Main St\nApt 2\nRear", kABAddressHomeLabel, false}}},
        {kABAIMInstantProperty, {{"jqwork", kABWorkLabel, true}, {"jqhome", kABHomeLabel, false}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entries(person, c.property), c.expected) << c.property.toStdString();
}

TEST_F(AddressBookOperationsTest, FirstNamesAndMessagingServices)
{
    // One record per case, with a handle in workIM only, so at most one messaging property should
    // receive a value.
    struct Case {
        QString first;
        qlonglong imType;
        QString expectedFirst;
        QString expectedMiddle;
        QString instantProperty; // null: no handle written
    };
    // "Bo B." has a space before the initial and is split into "Bo" and "B."; "Ann." has none and
    // stays whole. Types 1 and 3 both end up as Jabber handles and 7 as Yahoo, while 5, 6 and 9
    // write nothing.
    const Case cases[] = {
        {"Ann.", 1, "Ann.", QString(), kABJabberInstantProperty},  // three characters before the stop: whole
        {"Bo B.", 3, "Bo", "B.", kABJabberInstantProperty},
        {"Cy", 5, "Cy", QString(), QString()},                      // QQ has no property here
        {"Di", 6, "Di", QString(), QString()},                      // nor Skype
        {"Ed", 7, "Ed", QString(), kABYahooInstantProperty},
        {"Fay", 9, "Fay", QString(), QString()},
    };
    for (const Case& c : cases) {
        const ABPersonPtr person = CarvelloAddressBook::abContactFromCarvello(
            with(blankRecord(), {{"nameDict.first", c.first}, {"workIM", "handle"}, {"workIMType", c.imType}}), ud);
        EXPECT_EQ(person->stringForProperty(kABFirstNameProperty), c.expectedFirst) << c.first.toStdString();
        EXPECT_EQ(person->stringForProperty(kABMiddleNameProperty), c.expectedMiddle) << c.first.toStdString();
        // Counted over seven services, so a handle that lands under a wrong service, or under two
        // at once, is noticed.
        int instants = 0;
        for (const QString& p : {kABAIMInstantProperty, kABJabberInstantProperty, kABICQInstantProperty,
                                 kABMSNInstantProperty, kABYahooInstantProperty, kABQQInstantProperty, kABSkypeInstantProperty})
            instants += person->multiValueForProperty(p).count();
        EXPECT_EQ(instants, c.instantProperty.isNull() ? 0 : 1) << c.first.toStdString();
        // The sum alone does not tell which service got the handle.
        if (!c.instantProperty.isNull()) {
            EXPECT_EQ(person->multiValueForProperty(c.instantProperty).count(), 1) << c.first.toStdString();
        }
    }
}

TEST_F(AddressBookOperationsTest, DigitsOnlyPhones)
{
    const QVariantMap record = with(blankRecord(), {{"mobilePhone", "+1 (555) 123-4567"}, {"workPhone", "555 1"}});
    struct Case {
        int digitsOnly;
        bool international;
        QString mobile;
    };
    // With digits only off, the text stays as typed, even with the international setting on. With
    // it on, "+1 (555) 123-4567" becomes 15551234567, and the international setting keeps the
    // leading plus.
    const Case cases[] = {{0, true, "+1 (555) 123-4567"}, {1, false, "15551234567"}, {1, true, "+15551234567"}};
    for (const Case& c : cases) {
        ud.setIntegerForKey(c.digitsOnly, "abPhoneIsDigitsOnly");
        ud.setBoolForKey(c.international, "internationalizePhoneNumbers");
        const auto phones = entries(CarvelloAddressBook::abContactFromCarvello(record, ud), kABPhoneProperty);
        // The mobile phone comes first and is therefore primary; the work phone follows.
        ASSERT_EQ(phones.size(), 2u);
        EXPECT_EQ(phones[0], (Entry{c.mobile, kABPhoneMobileLabel, true}));
        EXPECT_FALSE(phones[1].primary);
    }
}

TEST_F(AddressBookOperationsTest, DuplicateSearchOrderAndCardsChangedByOthers)
{
    AddressBook book(folder());
    // Goes through the same conversion as a captured record, so the search is tried on people as
    // the program itself would write them. The person is returned for comparison by pointer.
    const auto add = [&](const QVariantMap& record) {
        const ABPersonPtr person = CarvelloAddressBook::abContactFromCarvello(record, ud);
        book.addRecord(person);
        return person;
    };
    // Each person can be found by one kind of data only, which makes it clear which rule led to a
    // match.
    const ABPersonPtr byMail = add(with(blankRecord(), {{"workEmail", "w@x.org"}, {"nameDict.last", "Mail"}}));
    const ABPersonPtr byName = add(with(blankRecord(), {{"nameDict.first", "Ann"}, {"nameDict.last", "Lee"}}));
    const ABPersonPtr byPhone = add(with(blankRecord(), {{"homePhone", "555-0100"}}));
    const ABPersonPtr company = add(with(blankRecord(), {{"org", "Acme Ltd"}, {"isCompany", 1}}));
    ASSERT_TRUE(book.save());
    QStringList opened;
    // Stands in for opening a card on the desktop and reports success.
    CarvelloAddressBook::setCardOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });

    // The two settings switch on matching by name and by phone. E-mail and company matching work
    // with both off. A null expectation means no duplicate.
    struct Case {
        const char* name;
        QVariantMap record;
        bool byNameSetting;
        bool byPhoneSetting;
        ABPersonPtr expected;
    };
    const Case cases[] = {
        {"home e-mail finds a work address", with(blankRecord(), {{"homeEmail", "w@x.org"}}), false, false, byMail},
        {"name only when asked", with(blankRecord(), {{"nameDict.first", "ann"}, {"nameDict.last", "LEE"}}), false, false, nullptr},
        {"name, case aside", with(blankRecord(), {{"nameDict.first", "ann"}, {"nameDict.last", "LEE"}}), true, false, byName},
        {"phone as a whole text", with(blankRecord(), {{"mobilePhone", "555-0100"}}), false, true, byPhone},
        {"phone digits alone do not match", with(blankRecord(), {{"mobilePhone", "5550100"}}), false, true, nullptr},
        {"company by organisation", with(blankRecord(), {{"org", "ACME LTD"}, {"isCompany", 1}}), false, false, company},
        {"company without organisation", with(blankRecord(), {{"isCompany", 1}, {"workEmail", "w@x.org"}}), false, false, nullptr},
    };
    for (const Case& c : cases) {
        // Both are written for each case, so no setting carries over from the one before.
        ud.setBoolForKey(c.byNameSetting, "matchABByName");
        ud.setBoolForKey(c.byPhoneSetting, "matchABByPhone");
        EXPECT_EQ(CarvelloAddressBook::duplicateOf(c.record, book, ud), c.expected) << c.name;
    }

    // A card another program put into the folder is found by the next search, and opened.
    writeCard("elsewhere.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:elsewhere\r\nFN:Other Prog\r\nN:Prog;Other;;;\r\n"
                               "EMAIL;TYPE=INTERNET:other@x.org\r\nEND:VCARD\r\n");
    EXPECT_TRUE(CarvelloAddressBook::matchFound(with(blankRecord(), {{"workEmail", "other@x.org"}}), book, ud));
    // One path in the list also shows that the duplicateOf calls above opened nothing: only
    // matchFound opens the card.
    EXPECT_EQ(opened, QStringList{folder() + "/elsewhere.vcf"});
    EXPECT_FALSE(CarvelloAddressBook::matchFound(with(blankRecord(), {{"workEmail", "none@x.org"}}), book, ud));
    // A search without a match leaves the opener alone.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(AddressBookOperationsTest, GroupsAndSmsLists)
{
    AddressBook book(folder());
    // A null mobile leaves the person without a phone property. The label can be varied, because
    // the group lists and "All Contacts" treat labels differently.
    const auto person = [&](const QString& first, const QString& mobile, const QString& label = kABPhoneMobileLabel) {
        auto p = std::make_shared<ABPerson>();
        p->setValueForProperty(first, kABFirstNameProperty);
        if (!mobile.isNull()) {
            ABMultiValue phones;
            phones.addValueWithLabel(mobile, label);
            p->setValueForProperty(QVariant::fromValue(phones), kABPhoneProperty);
        }
        book.addRecord(p);
        return p;
    };
    // The uid matters for smart groups: "Recent" below differs from the ordinary groups in nothing
    // but its uid.
    const auto group = [&](const QString& name, const QString& uid = {}) {
        auto g = std::make_shared<ABGroup>(uid);
        g->setValueForProperty(name, kABGroupNameProperty);
        book.addRecord(g);
        return g;
    };

    // Empty book: "All Contacts" alone.
    EXPECT_EQ(CarvelloAddressBook::smsGroupNames(book), QStringList{"All Contacts"});
    // The entry for no group is offered even when there is nothing else to choose.
    EXPECT_EQ(CarvelloAddressBook::groupMenuNames(book), QStringList{"- No Group -"});

    // Each person stands for one case: an exact mobile label, a label that only contains "Cell",
    // no phone, no group, and membership in a smart group alone.
    const ABPersonPtr zoe = person("Zoe", "555 1");
    const ABPersonPtr amy = person("Amy", "555 2", "Cell (work)");
    const ABPersonPtr noPhone = person("Nob", QString());
    const ABPersonPtr loner = person("Lon", "555 3");
    const ABPersonPtr smartOnly = person("Sam", "555 4");
    const ABGroupPtr friends = group("Friends");
    const ABGroupPtr family = group("Family");
    const ABGroupPtr cousins = group("Cousins");
    const ABGroupPtr smart = group("Recent", "X-ABSmartGroup-1");
    // The same name twice: both are listed, but the name no longer points to one group.
    group("Twin");
    group("Twin");
    friends->addMember(zoe);
    friends->addMember(noPhone);
    family->addMember(amy);
    // Zoe belongs to Family only by way of Cousins, so she shows whether subgroups are followed.
    family->addSubgroup(cousins);
    cousins->addMember(zoe);
    smart->addMember(smartOnly);

    // Names are sorted, not in the order of adding, and the smart group is left out because this
    // menu lists ordinary groups.
    EXPECT_EQ(CarvelloAddressBook::groupMenuNames(book), (QStringList{"- No Group -", "Cousins", "Family", "Friends", "Twin", "Twin"}));
    // Smart groups follow the ordinary ones with a star appended. The entry for un-grouped
    // contacts appears now that the book has people and groups, and "All Contacts" stays last.
    EXPECT_EQ(CarvelloAddressBook::smsGroupNames(book),
              (QStringList{"Cousins", "Family", "Friends", "Twin", "Twin", "Recent*", "Un-Grouped Contacts", "All Contacts"}));
    // A lookup succeeds only for a name that exactly one group bears. "Twin" has two, and "family"
    // differs in case, so both give null.
    EXPECT_EQ(CarvelloAddressBook::groupByName(book, "Family"), family);
    EXPECT_EQ(CarvelloAddressBook::groupByName(book, "Twin"), nullptr);
    EXPECT_EQ(CarvelloAddressBook::groupByName(book, "family"), nullptr);

    using People = QList<ABPersonPtr>;
    struct Case {
        QString entry;
        People expected;
    };
    // Amy's "Cell (work)" label is good enough within Family, but not for "All Contacts". Sam
    // belongs only to a smart group and still does not count as un-grouped. "All Contacts" comes
    // in the order of adding, Zoe, Lon, Sam, and is not sorted by first name.
    const Case cases[] = {
        {"Family", {amy, zoe}},        // with the subgroup's members, sorted by first name
        {"Friends", {zoe}},            // no mobile: left out
        {"Recent*", {smartOnly}},      // a smart group's entry is found
        {"Recent", {smartOnly}},
        {"Twin", {}},
        {"Nobody", {}},
        {"Un-Grouped Contacts", {loner}},
        {"All Contacts", {zoe, loner, smartOnly}}, // phones labelled exactly mobile
    };
    for (const Case& c : cases)
        EXPECT_EQ(CarvelloAddressBook::mobilePhonesOfGroupName(book, c.entry), c.expected) << c.entry.toStdString();
}

TEST_F(AddressBookOperationsTest, SmsAddressesAddedAndRemoved)
{
    ud.setStringForKey("sms", "smsLabel");
    auto person = std::make_shared<ABPerson>();
    ABMultiValue emails;
    // Both addresses contain the ten digits, one with text before them and one with text after, so
    // neither is equal to the phone number before the @ sign.
    emails.addValueWithLabel(QString("office5551234567@x.org"), kABWorkLabel);
    emails.addValueWithLabel(QString("5551234567x@x.org"), kABHomeLabel);
    person->setValueForProperty(QVariant::fromValue(emails), kABEmailProperty);
    CarvelloAddressBook::addMobileEmailAddressForPersonNewAddress(person, "5551234567@vtext.example", ud);
    // The new address goes to the end under the label from the preferences and does not take over
    // as primary.
    EXPECT_EQ(entries(person, kABEmailProperty).back(), (Entry{"5551234567@vtext.example", "sms", false}));

    // Only the address made from the phone goes, not those that merely hold the digits.
    CarvelloAddressBook::removefromPersonEmailAddressContainingPhone(person, "(555) 123-4567");
    EXPECT_EQ(CarvelloAddressBook::allEmailAddressesForPerson(person),
              (QStringList{"office5551234567@x.org", "5551234567x@x.org"}));
    // A second removal finds nothing and changes nothing.
    CarvelloAddressBook::removefromPersonEmailAddressContainingPhone(person, "(555) 123-4567");
    EXPECT_EQ(CarvelloAddressBook::allEmailAddressesForPerson(person).size(), 2);
}

TEST_F(AddressBookOperationsTest, OwnCardTexts)
{
    AddressBook book(folder());
    // Without an own card the name is a fixed text, but the location is empty.
    EXPECT_EQ(CarvelloAddressBook::myFirstLastName(book), "No Assigned Name");
    EXPECT_EQ(CarvelloAddressBook::myLocation(book), "");
    auto me = std::make_shared<ABPerson>();
    me->setValueForProperty(QString("Ann"), kABFirstNameProperty);
    me->setValueForProperty(QString("Lee"), kABLastNameProperty);
    me->setValueForProperty(QString("Annie"), kABNicknameProperty);
    // No primary is chosen explicitly. The work address comes first and is the one myEmail
    // returns, while the Google address stands second and has to be found by its domain.
    ABMultiValue emails;
    emails.addValueWithLabel(QString("ann@work.example"), kABWorkLabel);
    emails.addValueWithLabel(QString("Ann.Lee@GMail.com"), kABHomeLabel);
    me->setValueForProperty(QVariant::fromValue(emails), kABEmailProperty);
    ABMultiValue addresses;
    // Without street, state and postal code, the location is just city and country with a single
    // space between them.
    addresses.addValueWithLabel(QVariantMap{{kABAddressCityKey, "Oslo"}, {kABAddressCountryKey, "Norway"}}, kABHomeLabel);
    me->setValueForProperty(QVariant::fromValue(addresses), kABAddressProperty);
    book.addRecord(me);
    // Being in the book does not make a card the user's own; it has to be named as such. The texts
    // below are read from the book in memory, without a save.
    book.setMe(me);

    EXPECT_EQ(CarvelloAddressBook::myFirstLastName(book), "Ann Lee");
    // The nickname is put in quotes between the names only in the full form; myFirstLastName
    // leaves it out.
    EXPECT_EQ(CarvelloAddressBook::myFullName(book), "Ann \"Annie\" Lee");
    // The domain is recognised whatever its case, and the address is returned as it was stored.
    EXPECT_EQ(CarvelloAddressBook::myGoogleEmail(book), "Ann.Lee@GMail.com");
    EXPECT_EQ(CarvelloAddressBook::myEmail(book), "ann@work.example");
    EXPECT_EQ(CarvelloAddressBook::myLocation(book), "Oslo Norway");
    EXPECT_EQ(CarvelloAddressBook::myEmailAddresses(book).size(), 2);
}

} // namespace
} // namespace carvello::testing
