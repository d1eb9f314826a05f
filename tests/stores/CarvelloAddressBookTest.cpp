/*
 * Checks which single value CarvelloAddressBook picks when a person has several e-mails, phones,
 * web addresses or postal addresses. People are built in memory from lists of value and label, so
 * order, labels and the primary mark are under the test's control. Found phones pass through a
 * formatter installed on the class, which is reset after each test. The last test writes a card to
 * disk and reads it back through the reader interface, to show that the same choices hold for a
 * stored book.
 */
#include "stores/addressbook/CarvelloAddressBook.h"

#include "platform/ABGlobals.h"
#include "platform/AddressBook.h"
#include "support/MultiValues.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace carvello::testing {
namespace {

using namespace platform;
using stores::CarvelloAddressBook;

using Entries = std::vector<std::pair<QVariant, QString>>; // value, label

// Sets a single property and leaves the others absent. A primaryIndex of -1 marks no entry as
// primary; otherwise it is the position in the list.
ABPersonPtr personWith(const QString& property, const Entries& entries, int primaryIndex = -1)
{
    auto person = std::make_shared<ABPerson>();
    person->setValueForProperty(QVariant::fromValue(multi(entries, primaryIndex)), property);
    return person;
}

class CarvelloAddressBookTest : public ::testing::Test {
protected:
    // The formatter is shared by the whole class, so one left behind would change the phones of
    // later tests and could refer to locals that no longer exist.
    void TearDown() override { CarvelloAddressBook::setPhoneFormatter({}); }
};

TEST_F(CarvelloAddressBookTest, PrimaryEmailIsThePrimaryEntryElseTheFirst)
{
    struct Case {
        const char* name;
        Entries emails;
        int primary;
        QString expected;
    };
    const Case cases[] = {
        {"no primary: index 0", {{"a@x.org", kABHomeLabel}, {"b@x.org", kABWorkLabel}}, -1, "a@x.org"},
        {"primary wins over order", {{"a@x.org", kABHomeLabel}, {"b@x.org", kABWorkLabel}}, 1, "b@x.org"},
        {"chosen value empty", {{"", kABHomeLabel}, {"b@x.org", kABWorkLabel}}, 0, ""},
        {"empty list", {}, -1, ""},
    };
    for (const Case& c : cases) {
        const QString email = CarvelloAddressBook::primaryEmailForPerson(personWith(kABEmailProperty, c.emails, c.primary));
        EXPECT_EQ(email, c.expected) << c.name;
        // A null QString equals "", so the comparison above cannot tell the two apart.
        EXPECT_FALSE(email.isNull()) << c.name;
    }
}

TEST_F(CarvelloAddressBookTest, AbsentPeopleAndMissingListsAnswerEmptyNeverNull)
{
    const auto bare = std::make_shared<ABPerson>();
    // A missing person and a person without any lists take different paths but must give the same
    // answers.
    for (const ABPersonPtr& person : {ABPersonPtr(), bare}) {
        for (const QString& value :
             {CarvelloAddressBook::primaryEmailForPerson(person), CarvelloAddressBook::homePhoneForPerson(person),
              CarvelloAddressBook::workPhoneForPerson(person), CarvelloAddressBook::mobilePhoneForPerson(person),
              CarvelloAddressBook::urlForPersonForLabel(person, "home page")}) {
            EXPECT_EQ(value, "");
            EXPECT_FALSE(value.isNull());
        }
        EXPECT_TRUE(CarvelloAddressBook::primaryAddressForPerson(person).isEmpty());
    }
}

TEST_F(CarvelloAddressBookTest, PhonesAreChosenByTheirLabels)
{
    // Home, work and mobile are asked of the same list, so a case also shows that a phone is not
    // picked up by the wrong question.
    struct Case {
        const char* name;
        Entries phones;
        QString home, work, mobile;
    };
    // Home and work need the standard label itself: plain "home" finds nothing. Mobile is wider
    // and takes the first entry whose label qualifies, so "cell" at the front beats the standard
    // mobile label behind it. The main phone steps in only when a mobile entry exists but is
    // empty: {"" mobile, "6" main} gives "6", while "6" as main alone gives nothing.
    const Case cases[] = {
        {"standard labels", {{"111", kABPhoneWorkLabel}, {"222", kABPhoneHomeLabel}, {"333", kABPhoneMobileLabel}},
         "222", "111", "333"},
        {"first of a label in list order", {{"1", kABPhoneHomeLabel}, {"2", kABPhoneHomeLabel}}, "1", "", ""},
        {"home and work labels match exactly only", {{"1", "home"}, {"2", "Work"}, {"3", kABPhoneHomeFAXLabel}},
         "", "", ""},
        {"pager counts as mobile", {{"9", kABPhonePagerLabel}}, "", "", "9"},
        {"a label holding cell, any case", {{"7", "My Cellular"}}, "", "", "7"},
        {"the iPhone label", {{"8", kABPhoneiPhoneLabel}}, "", "", "8"},
        {"first qualifying in order", {{"4", "cell"}, {"5", kABPhoneMobileLabel}}, "", "", "4"},
        {"empty mobile falls back to main", {{"", kABPhoneMobileLabel}, {"6", kABPhoneMainLabel}}, "", "", "6"},
        {"empty mobile and no main", {{"", kABPhoneMobileLabel}, {"6", kABPhoneWorkLabel}}, "", "6", ""},
        {"main alone is no mobile", {{"6", kABPhoneMainLabel}}, "", "", ""},
    };
    for (const Case& c : cases) {
        const ABPersonPtr person = personWith(kABPhoneProperty, c.phones);
        EXPECT_EQ(CarvelloAddressBook::homePhoneForPerson(person), c.home) << c.name;
        EXPECT_EQ(CarvelloAddressBook::workPhoneForPerson(person), c.work) << c.name;
        EXPECT_EQ(CarvelloAddressBook::mobilePhoneForPerson(person), c.mobile) << c.name;
    }
}

TEST_F(CarvelloAddressBookTest, FoundPhonesGoThroughTheInstalledFormatter)
{
    const ABPersonPtr person =
        personWith(kABPhoneProperty, {{"5551234", kABPhoneHomeLabel}, {"5559876", kABPhoneMobileLabel}});
    // Collects the raw phones handed to the formatter, in the order of the calls.
    QStringList seen;
    CarvelloAddressBook::setPhoneFormatter([&](const QString& phone) {
        seen << phone;
        return "(" + phone + ")";
    });
    EXPECT_EQ(CarvelloAddressBook::homePhoneForPerson(person), "(5551234)");
    EXPECT_EQ(CarvelloAddressBook::mobilePhoneForPerson(person), "(5559876)");
    // Nothing found: the formatter is not asked.
    EXPECT_EQ(CarvelloAddressBook::workPhoneForPerson(person), "");
    // Two entries after three lookups: the missing work phone did not reach the formatter.
    EXPECT_EQ(seen, QStringList({"5551234", "5559876"}));

    // A formatter that answers nothing still gives a text.
    CarvelloAddressBook::setPhoneFormatter([](const QString&) { return QString(); });
    EXPECT_FALSE(CarvelloAddressBook::homePhoneForPerson(person).isNull());

    // An empty function takes the formatter out again, and phones come back as stored.
    CarvelloAddressBook::setPhoneFormatter({});
    EXPECT_EQ(CarvelloAddressBook::homePhoneForPerson(person), "5551234");
}

TEST_F(CarvelloAddressBookTest, WebAddressesMatchTheirLabelLowerCased)
{
    // Two entries can answer to "home page": a custom label spelled "Home Page" and, behind it,
    // the standard home page label. Their order decides between them.
    const ABPersonPtr person = personWith(kABURLsProperty, {{"https://work.example", "Work"},
                                                            {"https://blog.example", "Home Page"},
                                                            {"https://home.example", kABHomePageLabel},
                                                            {"https://other.example", "Blog"}});
    struct Case {
        QString label;
        QString expected;
    };
    // Custom labels are compared without regard to case, so "BLOG" finds "Blog". The whole label
    // has to fit, though: "homepage" without the space finds nothing, and neither does an empty or
    // null label.
    const Case cases[] = {
        {"work", "https://work.example"},
        {"BLOG", "https://other.example"},
        // "home page" takes the custom label first in list order, and the standard label too.
        {"home page", "https://blog.example"},
        {"Home Page", "https://blog.example"},
        {"homepage", ""},
        {"", ""},
        {QString(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CarvelloAddressBook::urlForPersonForLabel(person, c.label), c.expected) << c.label.toStdString();

    // With only the standard label present, the request must be spelled "home page" in lower case;
    // "Home Page" does not reach it.
    const ABPersonPtr standardOnly = personWith(kABURLsProperty, {{"https://home.example", kABHomePageLabel}});
    EXPECT_EQ(CarvelloAddressBook::urlForPersonForLabel(standardOnly, "home page"), "https://home.example");
    EXPECT_EQ(CarvelloAddressBook::urlForPersonForLabel(standardOnly, "Home Page"), "");
}

TEST_F(CarvelloAddressBookTest, PrimaryAddressIsThePrimaryEntryElseTheFirst)
{
    // The two maps have different keys, so a result that mixed both addresses would not equal
    // either of them. They are expected back whole.
    const QVariantMap home{{kABAddressStreetKey, "1 Main St"}, {kABAddressCityKey, "Springfield"}};
    const QVariantMap work{{kABAddressCityKey, "Shelbyville"}, {kABAddressCountryKey, "USA"}};
    EXPECT_EQ(CarvelloAddressBook::primaryAddressForPerson(
                  personWith(kABAddressProperty, {{home, kABHomeLabel}, {work, kABWorkLabel}})),
              home);
    // The work address is second in the list but marked as primary, and so it wins.
    EXPECT_EQ(CarvelloAddressBook::primaryAddressForPerson(
                  personWith(kABAddressProperty, {{home, kABHomeLabel}, {work, kABWorkLabel}}, 1)),
              work);
}

TEST_F(CarvelloAddressBookTest, ReadsTheMeCardOfAnAddressBookFolder)
{
    TempHome home;
    const QString folder = home.filePath("book");
    {
        AddressBook book(folder);
        auto me = std::make_shared<ABPerson>();
        me->setValueForProperty(QVariant::fromValue(multi({{"a@x.org", kABHomeLabel}, {"b@x.org", kABWorkLabel}}, 1)),
                                kABEmailProperty);
        me->setValueForProperty(
            QVariant::fromValue(multi({{"555 0101", kABPhoneWorkLabel}, {"555 0102", kABPhoneMobileLabel}})),
            kABPhoneProperty);
        me->setValueForProperty(QVariant::fromValue(multi({{"https://me.example", kABHomePageLabel}})), kABURLsProperty);
        ASSERT_TRUE(book.addRecord(me));
        // The card is added first and then named as the user's own; both must happen before the
        // save to be found on rereading.
        ASSERT_TRUE(book.setMe(me));
        ASSERT_TRUE(book.save());
    }
    AddressBook reread(folder);
    const ABPersonPtr me = reread.me();
    ASSERT_NE(me, nullptr);
    // Calls go through the MeCardReader interface from here on, the way code that knows only the
    // model would use it.
    const model::MeCardReader& reader = CarvelloAddressBook::meCardReader();
    EXPECT_EQ(reader.primaryEmailForPerson(me), "b@x.org");
    EXPECT_EQ(reader.workPhoneForPerson(me), "555 0101");
    EXPECT_EQ(reader.mobilePhoneForPerson(me), "555 0102");
    // The card has a work and a mobile phone but none for home, and the answer is empty instead of
    // one of the others.
    EXPECT_EQ(reader.homePhoneForPerson(me), "");
    EXPECT_EQ(reader.urlForPersonForLabel(me, "home page"), "https://me.example");
}

} // namespace
} // namespace carvello::testing
