/*
 * Drives AddressBookStore against a real address book folder and counts the card files to see when
 * something is written. A single record is saved at once and joins its groups, while rows of a run
 * stay in memory until finishRows. With matchInAB on, a record is first compared with the people
 * already in the book, and a match answers Duplicate instead of adding a card.
 */
#include "stores/addressbook/AddressBookStore.h"

#include "platform/ABGlobals.h"
#include "platform/AddressBook.h"
#include "platform/UserDefaults.h"
#include "stores/addressbook/CarvelloAddressBook.h"
#include "support/TempHome.h"

#include <QDir>
#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using capture::StoreAnswer;
using namespace platform;

// The values are written last, so they can also replace the name or the work e-mail.
QVariantMap contact(const QString& first, const QString& email, std::initializer_list<std::pair<const char*, QVariant>> values = {})
{
    QVariantMap record{{"nameDict", QVariantMap{{"first", first}, {"last", "Lee"}}}, {"workEmail", email}};
    for (const auto& [key, value] : values)
        record[key] = value;
    return record;
}

class AddressBookStoreTest : public ::testing::Test {
protected:
    AddressBookStoreTest() : ud(home.filePath("prefs.plist")), book(home.filePath("book")), store(book, ud) {}
    // The opener belongs to the class and not to an object. It is cleared here because a test's
    // lambda refers to locals that are gone by now.
    void TearDown() override { stores::CarvelloAddressBook::setCardOpener({}); }
    QStringList cards() const { return QDir(home.filePath("book")).entryList({"*.vcf"}, QDir::Files); }

    // The order matters: the preferences and the book take their paths from home, and the store is
    // built from both.
    TempHome home;
    UserDefaults ud;
    AddressBook book;
    stores::AddressBookStore store;
};

TEST_F(AddressBookStoreTest, SavedWithGroupsOrOpenedAsDuplicate)
{
    auto team = std::make_shared<ABGroup>();
    team->setValueForProperty(QString("Team"), kABGroupNameProperty);
    book.addRecord(team);
    // Two groups of one name make "Twin" ambiguous.
    for (int i = 0; i < 2; ++i) {
        auto twin = std::make_shared<ABGroup>();
        twin->setValueForProperty(QString("Twin"), kABGroupNameProperty);
        book.addRecord(twin);
    }
    const StoreAnswer answer = store.saveRecord(
        contact("Ann", "ann@x.org", {{"group1Name", "Team"}, {"group2Name", "Twin"}, {"group3Name", "- No Group -"}}), false);
    ASSERT_EQ(answer.outcome, StoreAnswer::Outcome::Saved);
    const ABPersonPtr ann = book.personForUniqueId(answer.identifier);
    ASSERT_TRUE(ann);
    EXPECT_EQ(team->members(), QList<ABPersonPtr>{ann});
    // Only "Team" takes her: "Twin" fits two groups and "- No Group -" stands for none.
    EXPECT_EQ(ann->parentGroups().size(), 1);
    EXPECT_FALSE(book.hasUnsavedChanges());
    // Groups have card files too: Team, two Twins and Ann make four.
    EXPECT_EQ(cards().size(), 4);

    QList<QUrl> opened;
    stores::CarvelloAddressBook::setCardOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    ud.setBoolForKey(true, "matchInAB");
    EXPECT_EQ(store.saveRecord(contact("Other", "ann@x.org"), false).outcome, StoreAnswer::Outcome::Duplicate);
    // The duplicate was opened for the user, and no fifth card was written.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(cards().size(), 4);
    EXPECT_TRUE(store.openRecord(answer.identifier));
    EXPECT_EQ(opened.last().toLocalFile(), book.filePathForUniqueId(answer.identifier));
}

TEST_F(AddressBookStoreTest, RowsWaitForOneSave)
{
    ud.setBoolForKey(true, "matchInAB");
    for (const char* first : {"Ann", "Bob"}) {
        const StoreAnswer answer = store.saveRecord(contact(first, QString(first) + "@x.org"), true);
        EXPECT_EQ(answer.outcome, StoreAnswer::Outcome::Saved);
        // A waiting row has no identifier to hand out yet.
        EXPECT_TRUE(answer.identifier.isEmpty());
    }
    // A row that repeats an earlier row of the same run is found before anything is on disk.
    EXPECT_EQ(store.saveRecord(contact("Ann again", "Ann@x.org"), true).outcome, StoreAnswer::Outcome::Duplicate);
    EXPECT_TRUE(cards().isEmpty());
    store.finishRows();
    EXPECT_EQ(cards().size(), 2);
}

} // namespace
} // namespace carvello::testing
