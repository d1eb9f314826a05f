// The Location pane's choices as the contact panel sees them.
#include "panel/PanelProgramFixture.h"

#include "app/config/ConfigurationController.h"
#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "model/Region.h"

namespace carvello::testing {
namespace {

class PanelCountries : public PanelProgramTest {};

TEST_F(PanelCountries, TheCountryMenusListTheRegionsChosenInTheLocationPane)
{
    start();
    // The services take the delegate through a lambda, so they ask for it at the time of each call
    // instead of holding a pointer taken here.
    app::ConfigurationServices services = app::configurationServicesOf([this] { return delegate_.get(); });
    app::ConfigurationController configuration(*defaults_, services);
    configuration.configure(false);
    app::LocationPreferences& location = configuration.location();
    defaults_->setBoolForKey(true, "useEurope");
    // Loaded after useEurope is set, so that the European regions can be among the rows searched
    // below.
    location.loadRegionData();
    int france = -1;
    for (int i = 0; i < location.useRegionsArray().size(); ++i) {
        // A row is taken here by its name, so its region is looked up in the managed object
        // context to reach the countries. A name with no region gives an empty list and is passed
        // over.
        const auto* region = model::Region::lookupInContext(location.useRegionsArray().at(i).name,
                                                            delegate_->dataLayer().managedObjectContext());
        for (const model::Country* country : region ? region->allCountries() : QList<model::Country*>())
            if (country->isoCode() == "FR")
                france = i;
    }
    // Without a row that holds FR the index is still -1, and the test ends here before -1 is used
    // as a row.
    ASSERT_GE(france, 0);
    location.setRegionOn(france, true);
    // The region is ticked first because France is looked up in the list of country names that the
    // ticked regions supply.
    location.selectCountry(static_cast<int>(location.countryNamesArray().indexOf("France")));
    configuration.closeConfigure();

    // The next capture rebuilds the list from the stored regions.
    delegate_->dataLayer().setCountryNamesArray({});
    delegate_->dataLayer().loadCountryData();
    const QStringList menu = controller().presenter().countryMenuNames(false);
    EXPECT_TRUE(menu.contains("France"));
    EXPECT_TRUE(menu.contains("United States"));
    EXPECT_FALSE(menu.contains("Japan"));
    // With Alt the menu lists every country.
    EXPECT_TRUE(controller().presenter().countryMenuNames(true).contains("Japan"));
    ASSERT_NE(delegate_->dataLayer().selCountry(), nullptr);
    EXPECT_EQ(delegate_->dataLayer().selCountry()->isoCode(), "FR");
}

} // namespace
} // namespace carvello::testing
