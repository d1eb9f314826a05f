// Each storageType reaches its own store's SMS list and group update in the running program.
#include "ShellFixture.h"

#include "app/CaptureFeature.h"
#include "app/SmsStores.h"
#include "platform/ABGlobals.h"
#include "platform/ABMultiValue.h"
#include "stores/AddressBookComponent.h"
#include "stores/addressbook/CarvelloAddressBook.h"
#include "stores/sms/SmsGatewayLookup.h"
#include "utilities/RecordingScriptHost.h"

namespace carvello::testing {
namespace {

class SmsStoresTest : public ShellTest {};

TEST_F(SmsStoresTest, TheStoreTypeChoosesTheListAndTheUpdate)
{
    launch();
    ASSERT_TRUE(ready_);
    platform::AddressBook& book = delegate_->addressBook().book();
    auto team = std::make_shared<platform::ABGroup>("team-uid");
    team->setValueForProperty(QString("Team"), platform::kABGroupNameProperty);
    book.addRecord(team);
    auto ann = std::make_shared<platform::ABPerson>("ann-uid");
    ann->setValueForProperty(QString("Ann"), platform::kABFirstNameProperty);
    platform::ABMultiValue phones;
    phones.addValueWithLabel(QString("617 555 1212"), platform::kABPhoneMobileLabel);
    ann->setValueForProperty(QVariant::fromValue(phones), platform::kABPhoneProperty);
    book.addRecord(ann);
    team->addMember(ann);
    // Saved now, because the end of the test reads the book from its folder and not from memory.
    ASSERT_TRUE(book.save());

    RecordingScriptHost host;
    host.loadable << "/lookup";
    // The same path that the host can load, so the gateway lookup goes to the recording host.
    defaults_->setStringForKey("/lookup", stores::SmsGatewayLookup::kProgramKey);
    app::CaptureFeature::Services services;
    // A plain pointer to the delegate's book, which outlives the local objects here because
    // TearDown() destroys the delegate later.
    services.book = &book;
    services.scriptHost = &host;
    int beeps = 0;
    services.beep = [&] { ++beeps; };
    app::CaptureFeature capture(*defaults_, std::move(services));
    app::SmsStores stores(&delegate_->addressBook(), &capture, nullptr);

    EXPECT_EQ(stores.smsGroups(0), (QStringList{"Team", "Un-Grouped Contacts", "All Contacts"}));
    // Asking for the list also stores its first entry as the current group.
    EXPECT_EQ(defaults_->stringForKey("currentSMSGroupName"), "Team");
    // Entourage is never found here: its list has only the pseudo entry; no Google, no list.
    EXPECT_FALSE(stores.smsGroups(2).contains("Team"));
    // DayLite, never connected here: nobody to update, a beep.
    EXPECT_EQ(stores.smsGroups(1), QStringList{"All Contacts"});
    stores.smsUpdate(1, "All Contacts");
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(stores.smsGroups(3).isEmpty());
    // No store has type 7, and the answer is an empty list.
    EXPECT_TRUE(stores.smsGroups(7).isEmpty());

    // Updates for types without a store must not reach the script host, so they run before an
    // answer is prepared.
    stores.smsUpdate(3, "Team");
    stores.smsUpdate(7, "Team");
    EXPECT_TRUE(host.handlerCalls.empty());
    host.answer(platform::AppleEventDescriptor::descriptorWithString("@txt.example.net"));
    stores.smsUpdate(0, "Team");
    EXPECT_EQ(host.handlerCalls.size(), 1u);
    // A second book over the same folder proves that the address was saved, not just held in
    // memory.
    platform::AddressBook reread(book.folderPath());
    EXPECT_EQ(stores::CarvelloAddressBook::allEmailAddressesForPerson(reread.personForUniqueId("ann-uid")),
              QStringList{"6175551212@txt.example.net"});
}

} // namespace
} // namespace carvello::testing
