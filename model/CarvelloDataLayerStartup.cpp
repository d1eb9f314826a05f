// The data layer's share of the start-up: the sort order of its lists, the lexicon languages, the
// current country's lookup text and the first-run region choice.
#include "model/CarvelloDataLayer.h"

#include "model/Country.h"
#include "model/OmbrelOwner.h"
#include "model/Region.h"
#include "platform/LocaleNames.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"

#include <QHash>

namespace carvello::model {

namespace Log = utilities::Log;
namespace LocaleNames = platform::LocaleNames;

namespace {

const QString kClassName = QStringLiteral("CarvelloDataLayer");
const QString kDebugCountryName = QStringLiteral("debugCountryName");

// A null text becomes an invalid variant, while an empty text stays a valid value. This keeps "no
// name known" apart from "name is empty" in what initializeCarvelloGeoRegion writes.
QVariant textValue(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

QList<SortDescriptor> CarvelloDataLayer::nameSort()
{
    return {SortDescriptor{QStringLiteral("name"), true}};
}

QStringList CarvelloDataLayer::lexiconLanguageCodes()
{
    return {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("it"),
            QStringLiteral("es"), QStringLiteral("pt"), QStringLiteral("fi"), QStringLiteral("nl"),
            QStringLiteral("da"), QStringLiteral("sv"), QStringLiteral("no"), QStringLiteral("ga"),
            QStringLiteral("cy")};
}

QVariantList CarvelloDataLayer::lexiconLanguages()
{
    const QString localeID = LocaleNames::currentLocaleID();
    QVariantList languages;
    for (const QString& code : lexiconLanguageCodes()) {
        const QString name = LocaleNames::displayNameForLanguageCode(code, localeID);
        // A row without a name would show blank in the language menus.
        languages.append(QVariantMap{{QStringLiteral("languageCode"), code},
                                     {QStringLiteral("name"), name.isNull() ? code : name}});
    }
    // The names depend on the current locale, so the rows can only be ordered once they are built.
    // The order of lexiconLanguageCodes does not carry over to the result.
    return sortedUsingDescriptors(languages, nameSort());
}

// An empty but present debug name asks to be filled in. With country code "FR" and an English
// locale, the first call stores and returns "France". Later calls find a filled name and return it
// only while isDebug is on, otherwise the bare "FR". So this getter can write to the defaults.
QString CarvelloDataLayer::curCountryText()
{
    const QString code = LocaleNames::currentCountryCode();
    const QString chosen = ud_.stringForKey(kDebugCountryName);
    if (!chosen.isNull() && chosen.isEmpty()) {
        QString name = LocaleNames::displayNameForCountryCode(code, LocaleNames::currentLocaleID());
        // A locale without country names (such as "c") still has the code to go by.
        if (name.isNull())
            name = code;
        ud_.setStringForKey(name, kDebugCountryName);
        return name;
    }
    // With isDebug on and no debug name ever set, the text returned is null, not the country code.
    if (ud_.boolForKey(QStringLiteral("isDebug")))
        return chosen;
    return code;
}

// curCountryText may give a name or a bare code, so its text is tried first and the locale's code
// serves as the fallback.
Country* CarvelloDataLayer::countryOfLocale()
{
    ManagedObjectContext* context = managedObjectContext_.get();
    if (Country* country = Country::lookupInContext(curCountryText(), context))
        return country;
    return Country::lookupByISOInContext(LocaleNames::currentCountryCode(), context);
}

// Needs curCountry_ to be set beforehand; without it, no default is written.
void CarvelloDataLayer::initializeCarvelloGeoRegion()
{
    const QString operation = QStringLiteral("initializeCarvelloGeoRegion");
    if (bootupDebugging_)
        Log::entry(kClassName, operation);
    if (!curCountry_)
        return;
    if (bootupDebugging_)
        Log::labelled(kClassName, operation, QStringLiteral("curCountry"), curCountry_->localeName());

    const Region* countryRegion = curCountry_->region();
    const QString regionName = countryRegion ? countryRegion->name() : QString();
    // Both names are written before the region is looked up, so they stay even when that lookup
    // fails. Only the country's name is stored here; settleDefaultCountry later derives the code
    // from it.
    ud_.setObjectForKey(textValue(curCountry_->localeName()), QStringLiteral("defaultCountry"));
    ud_.setObjectForKey(textValue(regionName), QStringLiteral("defaultRegion"));

    Region* region = Region::lookupInContext(regionName, managedObjectContext_.get());
    if (!region) {
        Log::logAlways(utilities::format("No region %@ for the country %@; no region chosen", regionName,
                                         curCountry_->isoCode()));
        return;
    }
    // loadCountryData collects its country names from the owner's menu regions, so this addition
    // decides what it finds.
    if (owner_)
        owner_->addMenuPrefsObject(region);
    useCountriesArray_ = region->countries();

    const QString geoRegion = region->geoRegion();
    ud_.setObjectForKey(textValue(geoRegion), QStringLiteral("defaultGeoRegion"));
    static const QHash<QString, QString> continentFlags{
        {QStringLiteral("Americas"), QStringLiteral("useAmericas")},
        {QStringLiteral("Asia"), QStringLiteral("useAsia")},
        {QStringLiteral("Africa"), QStringLiteral("useAfrica")},
        {QStringLiteral("Europe"), QStringLiteral("useEurope")},
        {QStringLiteral("Oceania"), QStringLiteral("useOceania")},
    };
    // A flag is only ever switched on here: "Europe" sets useEurope and leaves useAsia as it was.
    // A geo region outside the table changes no flag.
    const auto flag = continentFlags.constFind(geoRegion);
    if (flag != continentFlags.constEnd())
        ud_.setBoolForKey(true, flag.value());
}

} // namespace carvello::model
