/*
 * Checks how AddressBookComponent derives the USA flag from the data layer's current country, and
 * how it builds its group lists from an address book. The flag and the captureSMS preference
 * change only when setIsUSAUser is called, so the tests set the country first, then call it, then
 * read the results. The defaults are shared between the component and the tests, which read the
 * stored values back from them.
 */
#include "stores/AddressBookComponent.h"

#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "model/StoreFixture.h"
#include "platform/ABGlobals.h"
#include "platform/AddressBook.h"

#include <QTemporaryDir>

namespace carvello::testing {
namespace {

using model::Country;

class AddressBookComponentTest : public StoreFixture {
protected:
    Country* country(const QString& isoCode)
    {
        auto* made = context()->insertNewObject<Country>();
        made->setIsoCode(isoCode);
        made->setLocaleName(isoCode);
        return made;
    }
};

TEST_F(AddressBookComponentTest, OnlyTheUnitedStatesMakeAUSAUserAndOthersLoseSMSCapture)
{
    struct Case {
        QString isoCode; // null: no current country
        bool usaUser;
        bool captureSMSAfter;
    };
    // The code is compared with its case: "us" gives false just as "DE" does, and so does having
    // no country.
    const Case cases[] = {{"US", true, true}, {"DE", false, false}, {"us", false, false}, {QString(), false, false}};
    for (const Case& c : cases) {
        model::CarvelloDataLayer layer(defaults(), false);
        layer.setCurCountry(c.isoCode.isNull() ? nullptr : country(c.isoCode));
        // Set to true again for each case, because a case outside the United States leaves it
        // false.
        defaults().setBoolForKey(true, "captureSMS");
        stores::AddressBookComponent component(layer);
        // The argument does not decide the result: with "US" as the country, false still gives a
        // USA user.
        component.setIsUSAUser(false);
        EXPECT_EQ(component.isUSAUser(), c.usaUser) << c.isoCode.toStdString();
        EXPECT_EQ(defaults().boolForKey("captureSMS"), c.captureSMSAfter) << c.isoCode.toStdString();
    }
}

TEST_F(AddressBookComponentTest, TheFlagFollowsTheCountryAtEachCall)
{
    model::CarvelloDataLayer layer(defaults(), false);
    stores::AddressBookComponent component(layer);
    layer.setCurCountry(country("US"));
    component.setIsUSAUser(false);
    EXPECT_TRUE(component.isUSAUser());
    layer.setCurCountry(country("CA"));
    component.setIsUSAUser(true);
    EXPECT_FALSE(component.isUSAUser());
}

} // namespace
} // namespace carvello::testing

namespace carvello::testing {
namespace {

TEST_F(StoreFixture, GroupListsOfThePanelAndTheSmsPreferences)
{
    QTemporaryDir folder;
    platform::AddressBook book(folder.path());
    auto group = std::make_shared<platform::ABGroup>();
    group->setValueForProperty(QString("Team"), platform::kABGroupNameProperty);
    book.addRecord(group);
    model::CarvelloDataLayer layer(defaults(), false);
    stores::AddressBookComponent component(layer, &book);

    component.loadABGroups();
    EXPECT_EQ(component.groupNamesArray(), (QStringList{"- No Group -", "Team"}));
    component.loadABSMSGroups();
    EXPECT_EQ(component.smsGroups(), (QStringList{"Team", "Un-Grouped Contacts", "All Contacts"}));
    // The stored group is "Team", the first entry of the SMS list.
    EXPECT_EQ(defaults().stringForKey("currentSMSGroupName"), "Team");
    // The book has no card marked as the user's own, so the name gets a placeholder and the e-mail
    // an empty text.
    EXPECT_EQ(defaults().stringForKey("cvUserName"), "No Assigned Name");
    EXPECT_EQ(defaults().stringForKey("cvEmail"), "");
}

} // namespace
} // namespace carvello::testing
