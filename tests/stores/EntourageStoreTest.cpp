/*
 * Exercises the Entourage store and its panel component, first with the real script host, where
 * the scripts fail, then with a recording host that hands out queued answers. Each script takes
 * one queued answer, so the order of the host.answer calls has to match the order in which the
 * tested code runs its scripts. Results are read from the returned answers, from the script texts
 * the host wrote down, and from a preferences file that the fixture keeps in a temporary home.
 */
#include "stores/EntourageComponent.h"
#include "stores/entourage/EntourageStore.h"

#include "platform/AddressBook.h"
#include "platform/UserDefaults.h"
#include "stores/addressbook/AddressBookStore.h"
#include "support/QuietSave.h"
#include "support/TempHome.h"
#include "utilities/RecordingScriptHost.h"

#include <QDir>
#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using capture::StoreAnswer;
using platform::AppleEventDescriptor;

AppleEventDescriptor text(const QString& value) { return AppleEventDescriptor::descriptorWithString(value); }

AppleEventDescriptor list(const QStringList& values)
{
    AppleEventDescriptor descriptor = AppleEventDescriptor::listDescriptor();
    // Positions in an Apple event list start at 1, so {"Clients", "VIP"} goes to positions 1 and 2
    // while the loop counts 0 and 1.
    for (qsizetype i = 0; i < values.size(); ++i)
        descriptor.insertDescriptorAtIndex(text(values[i]), i + 1);
    return descriptor;
}

class EntourageStoreTest : public ::testing::Test {
protected:
    EntourageStoreTest() : ud(home.filePath("prefs.plist")) {}
    // Has to stay declared before ud: members are built in declaration order, and the path given
    // to ud comes from home.
    TempHome home;
    platform::UserDefaults ud;
};

// On this system Entourage is not there: its scripts fail in the real script host. The record
// still reaches the other stores and the archive, and only what was written is counted.
TEST_F(EntourageStoreTest, NotAvailableLosesNothing)
{
    platform::AddressBook book(home.filePath("book"));
    QuietSaveSeams seams;
    QuietSaveOutputs outputs;
    capture::SaveSequence sequence(ud, seams, outputs);
    sequence.addStore(std::make_unique<stores::EntourageStore>(ud));
    sequence.addStore(std::make_unique<stores::AddressBookStore>(book, ud));
    ud.setBoolForKey(true, "autoSaveMode");

    QVariantMap record{{"nameDict", QVariantMap{{"first", "Ann"}, {"last", "Lee"}}},
                       {"workEmail", "ann@x.org"},
                       {"storeInEntourage", true},
                       {"storeInAddressBook", true},
                       {"archiveEngaged", true}};
    // Asks a store of its own directly, since the sequence has taken ownership of the other one.
    // This shows the failure itself; the sequence call below shows what follows from it.
    EXPECT_EQ(stores::EntourageStore(ud).saveRecord(record, false).outcome, StoreAnswer::Outcome::Failed);
    sequence.saveNewCVContact(record);

    EXPECT_EQ(QDir(home.filePath("book")).entryList({"*.vcf"}, QDir::Files).size(), 1);
    EXPECT_EQ(outputs.archived.size(), 1);
    // Two stores were asked but one failed, so the counter stands at 1, not 2.
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 1);
    EXPECT_TRUE(seams.alerts.isEmpty());

    // Entourage as the only store: the archive still has the record.
    record["storeInAddressBook"] = false;
    sequence.saveNewCVContact(record);
    EXPECT_EQ(outputs.archived.size(), 2);
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 1);
}

TEST_F(EntourageStoreTest, SavedOrOpenedAsDuplicate)
{
    // Nothing passes this host to the store, so it has to be alive before the first script runs.
    RecordingScriptHost host;
    stores::EntourageStore store(ud);
    const QVariantMap record{{"workEmail", "ann@x.org"}};
    // A save first looks for an existing contact. The empty text means none was found, so a second
    // script creates one and its answer becomes the identifier.
    host.answer(text(""));
    host.answer(text("NEW-GUID"));
    const StoreAnswer saved = store.saveRecord(record, false);
    EXPECT_EQ(saved.outcome, StoreAnswer::Outcome::Saved);
    EXPECT_EQ(saved.identifier, "NEW-GUID");

    // Here the lookup finds a GUID, so the second script opens that contact instead of creating
    // one. Two saves of two scripts each give four sources, and index 3 is the opening script.
    host.answer(text("OLD-GUID"));
    host.answer(text(""));
    EXPECT_EQ(store.saveRecord(record, false).outcome, StoreAnswer::Outcome::Duplicate);
    ASSERT_EQ(host.sources.size(), 4);
    EXPECT_TRUE(host.sources[3].contains("open (first contact whose GUID is \"OLD-GUID\")"));
}

TEST_F(EntourageStoreTest, PanelAndSmsLists)
{
    RecordingScriptHost host;
    stores::EntourageComponent component(ud);
    // A placeholder the SMS load below is expected to replace with the name Entourage gives.
    ud.setStringForKey("No Assigned Name", "cvUserName");

    host.answer(list({"Clients", "VIP"}));
    component.loadEntourageCategories();
    EXPECT_EQ(component.entourageGroupNamesArray(), (QStringList{"- No Category -", "Clients", "VIP"}));
    // Loading projects takes two answers, a text and then the list; with the first one left out,
    // the list would go to the wrong script.
    host.answer(text("11.0"));
    host.answer(list({"Q3"}));
    component.loadEntourageProjects();
    EXPECT_EQ(component.projectNamesArray(), (QStringList{"- No Project -", "Q3"}));

    host.answer(text("Ann Lee"));
    host.answer(text("ann@x.org"));
    host.answer(text("Oslo  0150 Norway"));
    host.answer(list({"Clients"}));
    component.loadEntourageSMSCategories();
    // The fetched names come first and the two fixed entries after them; the first name of the
    // list also becomes the current group.
    EXPECT_EQ(component.smsGroups(), (QStringList{"Clients", "No Assigned Category", "All Contacts"}));
    EXPECT_EQ(ud.stringForKey("currentSMSGroupName"), "Clients");
    EXPECT_EQ(ud.stringForKey("cvUserName"), "Ann Lee");
    EXPECT_EQ(ud.stringForKey("cvLocation"), "Oslo  0150 Norway");

    // Entourage not reachable: only the "none" entries, and the user's own texts stay as they were.
    component.loadEntourageCategories();
    component.loadEntourageProjects();
    component.loadEntourageSMSCategories();
    // No answers are queued any more, so these loads fail. The lists are rebuilt rather than kept:
    // "Clients" and "VIP" are gone, and the current SMS group moves from "Clients" to "All
    // Contacts".
    EXPECT_EQ(component.entourageGroupNamesArray(), QStringList{"- No Category -"});
    EXPECT_EQ(component.projectNamesArray(), QStringList{"- No Project -"});
    EXPECT_EQ(component.smsGroups(), QStringList{"All Contacts"});
    EXPECT_EQ(ud.stringForKey("currentSMSGroupName"), "All Contacts");
    EXPECT_EQ(ud.stringForKey("cvUserName"), "Ann Lee");
}

} // namespace
} // namespace carvello::testing
