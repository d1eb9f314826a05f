// The data layer's share of the location state: the country menus' names and the default country.
#include "model/CarvelloDataLayer.h"

#include "model/Country.h"
#include "model/OmbrelOwner.h"
#include "model/Region.h"
#include "platform/UserDefaults.h"

#include <QSet>

#include <algorithm>

namespace carvello::model {

namespace {

const QString kDefaultCountry = QStringLiteral("defaultCountry");
const QString kDefaultCountryCode = QStringLiteral("defaultCountryCode");

} // namespace

void CarvelloDataLayer::loadCountryData()
{
    QSet<QString> names;
    if (owner_) {
        for (const Region* stored : owner_->menuPrefs()) {
            const Region* region = Region::lookupInContext(stored->name(), managedObjectContext_.get());
            if (!region)
                continue;
            for (const Country* country : region->allCountries())
                names.insert(country->localeName());
        }
    }
    QStringList sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    countryNamesArray_ = sorted;
}

Country* CarvelloDataLayer::defaultCountryObject() const
{
    ManagedObjectContext* context = managedObjectContext_.get();
    const QString code = ud_.stringForKey(kDefaultCountryCode);
    if (!code.isNull())
        return code.isEmpty() ? nullptr : Country::lookupByISOInContext(code, context);
    const QString name = ud_.stringForKey(kDefaultCountry);
    return name.isEmpty() ? nullptr : Country::lookupInContext(name, context);
}

void CarvelloDataLayer::setDefaultCountry(Country* country)
{
    const QString code = country ? country->isoCode() : QString();
    if (code.isEmpty()) {
        ud_.setStringForKey(QStringLiteral(""), kDefaultCountryCode);
        ud_.setStringForKey(QStringLiteral(""), kDefaultCountry);
        return;
    }
    ud_.setStringForKey(code, kDefaultCountryCode);
    ud_.setStringForKey(country->localeName(), kDefaultCountry);
}

void CarvelloDataLayer::settleDefaultCountry()
{
    ManagedObjectContext* context = managedObjectContext_.get();
    const QString code = ud_.stringForKey(kDefaultCountryCode);
    const QString name = ud_.stringForKey(kDefaultCountry);
    if (name.isNull() && code.isNull())
        return;
    // An empty name is a cleared default country, whoever cleared it.
    if (!name.isNull() && name.isEmpty()) {
        setDefaultCountry(nullptr);
        return;
    }
    // A name that still reads as a country wins, so that a name written by other code is followed;
    // one of another locale no longer does, and the code says which country it was.
    Country* country = name.isEmpty() ? nullptr : Country::lookupInContext(name, context);
    if (!country && !code.isEmpty())
        country = Country::lookupByISOInContext(code, context);
    if (country)
        setDefaultCountry(country);
}

} // namespace carvello::model
