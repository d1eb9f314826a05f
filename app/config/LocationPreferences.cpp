/*
 * Works out the country menus by narrowing down in steps: ticked continents give region rows,
 * ticked rows give countries, and the default country has to be among their names. A change enters
 * at one step and runs on through the later ones, ending in selectCountryAndRegionRows, which
 * writes the ticks back to the owner's menuPrefs. Row numbers mean nothing until loadRegionData
 * has filled regions_. The debug locale is a separate pair of calls: filterLocale narrows the data
 * layer's country list, and setDebugLocale then looks the chosen country up in that list.
 */
#include "app/config/LocationPreferences.h"

#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "model/Gender.h"
#include "model/OmbrelOwner.h"
#include "model/Region.h"
#include "model/SortDescriptor.h"
#include "model/Support.h"
#include "platform/UserDefaults.h"
#include "utilities/VoruDori.h"

#include <QSet>

#include <algorithm>

namespace carvello::app {

using model::Country;
using model::Region;

namespace {

const QString kDefaultCountry = QStringLiteral("defaultCountry");
const QString kDoDefaultCountry = QStringLiteral("doDefaultCountry");

// The comparison ignores case, so "austria" comes before "Belgium"; a plain comparison would put
// capitals first.
QStringList sortedCaseInsensitive(QStringList names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// The code of the language of that name, "" when none has it.
QString languageCodeNamed(const QVariantList& languages, const QString& name)
{
    // The name must match exactly, case included, and the first match wins.
    for (const QVariant& entry : languages) {
        if (entry.toMap().value(QStringLiteral("name")).toString() == name)
            return entry.toMap().value(QStringLiteral("languageCode")).toString();
    }
    return QString();
}

} // namespace

LocationPreferences::LocationPreferences(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer)
    : ud_(ud), dataLayer_(dataLayer)
{
}

QStringList LocationPreferences::continents()
{
    // The words do double duty: they are passed to the region lookup and they end the settings
    // keys ("Europe" gives "useEurope"). Changing a word would therefore also lose its stored
    // tick.
    return {QStringLiteral("Americas"), QStringLiteral("Africa"), QStringLiteral("Europe"), QStringLiteral("Asia"),
            QStringLiteral("Oceania")};
}

QString LocationPreferences::continentKey(const QString& continent) { return QStringLiteral("use") + continent; }

void LocationPreferences::loadRegionData()
{
    model::ManagedObjectContext* context = dataLayer_.managedObjectContext();
    QList<RegionRow> rows;
    for (const QString& continent : continents()) {
        if (!ud_.boolForKey(continentKey(continent)))
            continue;
        for (const Region* region : Region::regionsForGeoRegionInContext(continent, context))
            rows.append(RegionRow{region->name(), false});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const RegionRow& a, const RegionRow& b) { return a.name < b.name; });
    // The ticks are read back by name before the call below rewrites menuPrefs from the rows. A
    // stored region whose continent is not ticked gets no row here, so it leaves menuPrefs at that
    // rewrite.
    QSet<QString> stored;
    if (const model::OmbrelOwner* owner = dataLayer_.owner()) {
        for (const Region* region : owner->menuPrefs())
            stored.insert(region->name());
    }
    for (RegionRow& row : rows)
        row.on = stored.contains(row.name);
    regions_ = rows;
    loadCountryDataFromRows();
}

void LocationPreferences::loadCountryDataFromRows()
{
    model::ManagedObjectContext* context = dataLayer_.managedObjectContext();
    QList<Country*> countries;
    // A country reached through two regions is taken once. A row whose region is not found adds
    // nothing.
    for (const RegionRow& row : regions_) {
        if (!row.on)
            continue;
        if (const Region* region = Region::lookupInContext(row.name, context)) {
            for (Country* country : region->allCountries())
                if (!countries.contains(country))
                    countries.append(country);
        }
    }
    countries = model::sortedUsingDescriptors(countries, model::CarvelloDataLayer::nameSort());
    dataLayer_.setUseCountriesArray(countries);
    // The set drops equal names and has no order of its own, hence the sort below. The names can
    // thus be fewer than the countries, and a row of the country menu must be looked up in
    // countryNamesArray, not in useCountriesArray.
    QSet<QString> names;
    for (const Country* country : countries)
        names.insert(country->localeName());
    dataLayer_.setCountryNamesArray(sortedCaseInsensitive(QStringList(names.begin(), names.end())));

    // Needs the new names already in the data layer, since the stored default is checked against
    // them. Unticking the region of the default country ends here: the flag goes off and the
    // default country is cleared.
    const QString current = ud_.stringForKey(kDefaultCountry);
    if (countries.isEmpty() || !dataLayer_.countryNamesArray().contains(current)) {
        ud_.setBoolForKey(false, kDoDefaultCountry);
        dataLayer_.setDefaultCountry(nullptr);
    }
    selectCountryAndRegionRows();
}

// Works from the stored name and the current rows, so it can be repeated at will. Callers change
// the default country or the ticks first and call this last.
void LocationPreferences::selectCountryAndRegionRows()
{
    model::ManagedObjectContext* context = dataLayer_.managedObjectContext();
    const QString dc = ud_.stringForKey(kDefaultCountry);
    // Both rows start at -1, so a name that is no longer listed leaves no stale selection. With
    // the names "Austria" and "France" and the default "France", countryRow_ becomes 1.
    countryRow_ = -1;
    regionRow_ = -1;
    if (!dc.isEmpty()) {
        const Country* country = Country::lookupInContext(dc, context);
        const Region* region = country ? country->region() : nullptr;
        const QString regionName = region ? region->name() : QString();
        const QStringList names = dataLayer_.countryNamesArray();
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i) == dc)
                countryRow_ = i;
        // A null regionName means that the country or its region was not found; the check keeps it
        // from matching a row with an empty name.
        for (int j = 0; j < regions_.size(); ++j)
            if (!regionName.isNull() && regions_.at(j).name == regionName)
                regionRow_ = j;
    }
    // Set ahead of the owner check, so it is right even when there is no owner record.
    isARegionSelected_ = std::any_of(regions_.begin(), regions_.end(), [](const RegionRow& row) { return row.on; });

    model::OmbrelOwner* owner = dataLayer_.owner();
    if (!owner)
        return;
    // The loop runs over its own list while the owner's is being emptied. After that the ticked
    // rows are added afresh, which makes menuPrefs mirror them.
    const QList<Region*> stored = owner->menuPrefs();
    for (Region* region : stored)
        owner->removeMenuPrefsObject(region);
    for (const RegionRow& row : regions_) {
        if (!row.on)
            continue;
        if (Region* region = Region::lookupInContext(row.name, context))
            owner->addMenuPrefsObject(region);
    }
}

void LocationPreferences::toggleDefaultCountry()
{
    // Switching the flag on chooses no country; it just brings the selected rows up to date.
    if (!ud_.boolForKey(kDoDefaultCountry))
        dataLayer_.setDefaultCountry(nullptr);
    selectCountryAndRegionRows();
}

void LocationPreferences::setRegionOn(int row, bool on)
{
    if (row < 0 || row >= regions_.size())
        return;
    // The tick is changed in memory and the countries are rebuilt from the rows. Calling
    // loadRegionData here instead would read the old ticks from menuPrefs and undo the change.
    regions_[row].on = on;
    loadCountryDataFromRows();
}

void LocationPreferences::chooseDefaultCountry(int row)
{
    const QStringList names = dataLayer_.countryNamesArray();
    // A row out of range and a name without a country both end as nullptr, which clears the
    // default and sets the flag to false, so the two stay in step.
    Country* country = row >= 0 && row < names.size()
        ? Country::lookupInContext(names.at(row), dataLayer_.managedObjectContext())
        : nullptr;
    dataLayer_.setDefaultCountry(country);
    ud_.setBoolForKey(country != nullptr, kDoDefaultCountry);
    selectCountryAndRegionRows();
}

void LocationPreferences::selectCountry(int row)
{
    const QStringList names = dataLayer_.countryNamesArray();
    // Unlike in chooseDefaultCountry, a bad row leaves the earlier selection standing.
    if (row < 0 || row >= names.size())
        return;
    if (Country* country = Country::lookupInContext(names.at(row), dataLayer_.managedObjectContext()))
        dataLayer_.setSelCountry(country);
}

QList<Country*> LocationPreferences::useCountriesArray() const { return dataLayer_.useCountriesArray(); }

QStringList LocationPreferences::countryNamesArray() const { return dataLayer_.countryNamesArray(); }

QString LocationPreferences::defaultCountry() const { return utilities::VoruDori::defaultCountry(ud_); }

void LocationPreferences::setSelStateCountry(const QString& country)
{
    // The name is kept as given even when no country is found for it. An empty name skips the
    // lookup and clears the pointer.
    selStateCountry_ = country;
    stateCountry_ = country.isEmpty() ? nullptr : Country::lookupInContext(country, dataLayer_.managedObjectContext());
}

void LocationPreferences::prepareStatesTab()
{
    setSelStateCountry(ud_.stringForKey(kDefaultCountry));
}

void LocationPreferences::filterLocale()
{
    // The old country choice is dropped before anything else, so it is gone even when the language
    // is not found and the country list stays as it was.
    ud_.setStringForKey(QStringLiteral(""), QStringLiteral("debugCountryName"));
    const QString lang = languageCodeNamed(dataLayer_.allLanguages(), ud_.stringForKey(QStringLiteral("debugLanguageName")));
    if (lang.isEmpty())
        return;
    QList<Country*> countries;
    // For "de" this is "_DE": besides "de_AT" it also lets in "en_DE", whose country code equals
    // the language code.
    const QString upper = QLatin1Char('_') + lang.toUpper();
    for (const QString& id : dataLayer_.allLocaleIDs()) {
        if (!id.startsWith(lang, Qt::CaseInsensitive) && !id.contains(upper, Qt::CaseInsensitive))
            continue;
        // Five characters are two letters, an underscore and two letters, so mid(3) of "de_AT" is
        // "AT". Shorter or longer identifiers, such as "de" or "zh_Hant_TW", are passed over.
        if (id.size() != 5)
            continue;
        if (Country* country = Country::lookupByISOInContext(id.mid(3), dataLayer_.managedObjectContext()))
            if (!countries.contains(country))
                countries.append(country);
    }
    dataLayer_.setAllCountries(model::sortedUsingDescriptors(countries, model::CarvelloDataLayer::nameSort()));
}

QString LocationPreferences::setDebugLocale()
{
    model::ManagedObjectContext* context = dataLayer_.managedObjectContext();
    const QString lang = languageCodeNamed(dataLayer_.allLanguages(), ud_.stringForKey(QStringLiteral("debugLanguageName")));
    if (lang.isEmpty())
        return QStringLiteral("");
    QString iso;
    const QString countryName = ud_.stringForKey(QStringLiteral("debugCountryName"));
    // Searches the list as filterLocale left it, by the country's current display name.
    for (const Country* country : dataLayer_.allCountries()) {
        if (country->localeName() == countryName) {
            iso = country->isoCode();
            break;
        }
    }
    if (iso.isEmpty())
        return QStringLiteral("");
    // For example "de" and "AT" give "de_AT". The code is taken before the names change, because
    // the stored name may no longer match any country afterwards.
    const QString localeID = lang + QLatin1Char('_') + iso;
    ud_.setStringForKey(localeID, QStringLiteral("debugLocaleID"));
    Country::changeLocaleNamesForLocaleIDInContext(localeID, context);
    // Stores the country's name in its new language, so that the next call finds the same country
    // again.
    if (const Country* country = Country::lookupByISOInContext(iso, context))
        ud_.setStringForKey(country->localeName(), QStringLiteral("debugCountryName"));
    // Seeding happens just where the language has no entries yet, so existing ones are neither
    // doubled nor replaced.
    if (model::Gender::allPrefixesForLanguageInContext(lang, context).isEmpty())
        model::Gender::initializePrefixesForLangaugeInContext(lang, context);
    if (model::Gender::allSuffixesForLanguageInContext(lang, context).isEmpty())
        model::Gender::initializeSuffixesForLangaugeInContext(lang, context);
    // The four types are checked one by one: a language with job words but no street words still
    // gets the street words.
    for (const char* type : {"company", "job", "street", "label"}) {
        const QString kind = QString::fromLatin1(type);
        if (model::Support::allForTypeForLanguageInContext(kind, lang, context).isEmpty())
            model::Support::initializeTypeForLangaugeInContext(kind, lang, context);
    }
    return lang;
}

} // namespace carvello::app
