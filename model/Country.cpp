/*
 * Describes the Country entity to the store and finds countries by code or by name.
 * entityDescription ties slots to column names and types, and fetchRequestTemplates holds the
 * conditions that the lookups run by template name. A lookup turns its text into an ISO code where
 * it can, and otherwise tries the English name and then localeName. That last step finds only what
 * changeLocaleNamesForLocaleInContext or another setter has put into localeName. A failed fetch is
 * logged and answers nullptr.
 */
#include "model/Country.h"

#include "model/ManagedObjectContext.h"
#include "model/Region.h"
#include "model/State.h"
#include "model/TemplateFetch.h"
#include "platform/LocaleNames.h"
#include "utilities/Log.h"

namespace carvello::model {

using utilities::Log::logAlways;
using utilities::format;

EntityDescription Country::entityDescription()
{
    // Country's slots start at BaseSlotCount, so its attributes are added to what baseEntity
    // returns. The factory makes this entity's objects Country instances, which the static casts
    // below rely on.
    EntityDescription entity = baseEntity(entityName(), [] { return std::unique_ptr<CarvelloManagedObject>(new Country); });
    // The accessors reach a value by slot, while setValue and the templates use the name, so slot,
    // name and type must agree in each line. "region" has a slot of its own; "states" has none and
    // is read through its key. The two name indexes use the same collation as the name templates,
    // so a change to one belongs in the other.
    entity
        .attribute(IsoCodeSlot, QStringLiteral("isoCode"), AttributeType::Text)
        .attribute(NameSlot, QStringLiteral("name"), AttributeType::Text)
        .attribute(LocaleNameSlot, QStringLiteral("localeName"), AttributeType::Text)
        .attribute(CountryCodeSlot, QStringLiteral("countryCode"), AttributeType::Text)
        .attribute(InternationalAccessCodeSlot, QStringLiteral("internationalAccessCode"), AttributeType::Text)
        .attribute(LongDistanceAccessCodeSlot, QStringLiteral("longDistanceAccessCode"), AttributeType::Text)
        .attribute(MinAreaCodeSlot, QStringLiteral("minAreaCode"), AttributeType::Integer)
        .attribute(MaxAreaCodeSlot, QStringLiteral("maxAreaCode"), AttributeType::Integer)
        .attribute(MinPhoneNumberSlot, QStringLiteral("minPhoneNumber"), AttributeType::Integer)
        .attribute(MaxPhoneNumberSlot, QStringLiteral("maxPhoneNumber"), AttributeType::Integer)
        .attribute(MinStateCodeSlot, QStringLiteral("minStateCode"), AttributeType::Integer)
        .attribute(MaxStateCodeSlot, QStringLiteral("maxStateCode"), AttributeType::Integer)
        .attribute(MinPostalCodeSlot, QStringLiteral("minPostalCode"), AttributeType::Integer)
        .attribute(MaxPostalCodeSlot, QStringLiteral("maxPostalCode"), AttributeType::Integer)
        .attribute(SpaceStateCodeSlot, QStringLiteral("spaceStateCode"), AttributeType::Boolean)
        .attribute(DashStateCodeSlot, QStringLiteral("dashStateCode"), AttributeType::Boolean)
        .attribute(OnlyUpperStateCodeSlot, QStringLiteral("onlyUpperStateCode"), AttributeType::Boolean)
        .attribute(SpacePostalCodeSlot, QStringLiteral("spacePostalCode"), AttributeType::Boolean)
        .attribute(DashPostalCodeSlot, QStringLiteral("dashPostalCode"), AttributeType::Boolean)
        .attribute(AlphaPostalCodeSlot, QStringLiteral("alphaPostalCode"), AttributeType::Boolean)
        .attribute(OnlyUpperPostalCodeSlot, QStringLiteral("onlyUpperPostalCode"), AttributeType::Boolean)
        .attribute(AllowNewStatesSlot, QStringLiteral("allowNewStates"), AttributeType::Boolean)
        .attribute(AllowNewAreaCodesSlot, QStringLiteral("allowNewAreaCodes"), AttributeType::Boolean)
        .attribute(UNCodeSlot, QStringLiteral("uNCode"), AttributeType::Integer)
        .attribute(UNNameSlot, QStringLiteral("uNName"), AttributeType::Text)
        .attribute(PopulationSlot, QStringLiteral("population"), AttributeType::Integer)
        .attribute(SurfaceAreaSlot, QStringLiteral("surfaceArea"), AttributeType::Integer)
        .attribute(GdpSlot, QStringLiteral("gdp"), AttributeType::Integer)
        .attribute(PopulationDensitySlot, QStringLiteral("populationDensity"), AttributeType::Integer)
        .attribute(GdpDensitySlot, QStringLiteral("gdpDensity"), AttributeType::Integer)
        .attribute(GdpPerCapitaSlot, QStringLiteral("gdpPerCapita"), AttributeType::Integer)
        .toOne(RegionSlot, QStringLiteral("region"), QStringLiteral("Region"), QStringLiteral("countries"))
        .toMany(QStringLiteral("states"), QStringLiteral("State"), QStringLiteral("country"))
        .index(QStringLiteral("Country_isoCode"), QStringLiteral("\"isoCode\""))
        .index(QStringLiteral("Country_name"), QStringLiteral("\"name\" COLLATE CARVELLO_NOCASE"))
        .index(QStringLiteral("Country_localeName"), QStringLiteral("\"localeName\" COLLATE CARVELLO_NOCASE"));
    return entity;
}

QList<FetchRequestTemplate> Country::fetchRequestTemplates()
{
    // The variable names must equal the keys the lookups bind. In countryByCode, :countryCode
    // carries an ISO code and is compared with isoCode, not with the telephone code in the
    // countryCode attribute. That comparison names no collation, so callers upper-case first: "fr"
    // is bound as "FR".
    return {
        {QStringLiteral("countryByCode"), entityName(), QStringLiteral("\"isoCode\" = :countryCode"), {}},
        // Names compare without regard to case: the lookup capitalises every word, and names hold
        // words such as "and" or "of" in lower case.
        {QStringLiteral("countryByName"), entityName(), QStringLiteral("\"name\" = :countryName COLLATE CARVELLO_NOCASE"), {}},
        {QStringLiteral("countryByLocaleName"), entityName(),
         QStringLiteral("\"localeName\" = :countryName COLLATE CARVELLO_NOCASE"), {}},
    };
}

Region* Country::region() const
{
    return static_cast<Region*>(toOne(RegionSlot));
}

void Country::setRegion(Region* region)
{
    setToOne(RegionSlot, region);
}

QList<State*> Country::states() const
{
    // The list is built anew on each call, so changing it does not change the relationship.
    return castList<State>(toManyArrayForKey(QStringLiteral("states")));
}

void Country::addStatesObject(State* state)
{
    // The bool answer is dropped; a caller that must know whether the state was accepted can call
    // addObjectToToManyRelationshipForKey itself.
    addObjectToToManyRelationshipForKey(state, QStringLiteral("states"));
}

void Country::removeStatesObject(State* state)
{
    removeObjectFromToManyRelationshipForKey(state, QStringLiteral("states"));
}

bool Country::isFixedAreaCode() const
{
    // An absent limit reads as 0, so a country with neither limit set also answers true.
    return minAreaCode() == maxAreaCode();
}

QList<Country*> Country::allInContext(ManagedObjectContext* context)
{
    // The qualified name is needed: this one-argument overload hides the base class's
    // allInContext.
    return castList<Country>(CarvelloManagedObject::allInContext(entityName(), context));
}

namespace {

bool meansUnitedStates(const QString& upper)
{
    // Whole texts are compared, so the argument must already be in upper case. "US" is not listed
    // because it is a code as it stands.
    static const QStringList kNames{QStringLiteral("USA"), QStringLiteral("U.S.A."), QStringLiteral("U.S."),
                                    QStringLiteral("AMERICA"), QStringLiteral("UNITED STATES OF AMERICA")};
    return kNames.contains(upper);
}

bool isCodeLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// The code templates: "Code Lookup" lines for an error, no row and several rows.
Country* countryByCode(const QString& upperCode, const QString& shownCode, ManagedObjectContext* context)
{
    // upperCode is what the query compares; shownCode appears only in the log lines.
    const detail::TemplateFetch fetch =
        detail::fetchFromTemplate(context, QStringLiteral("countryByCode"), {{QStringLiteral("countryCode"), upperCode}});
    if (!fetch.result.ok) {
        // A missing template means that no fetch ran, so the error part of the line stays empty.
        logAlways(format("Code Lookup for %@ returning error:%@ = NIL", shownCode,
                         fetch.templateMissing ? QString() : fetch.result.error.description()));
        return nullptr;
    }
    if (fetch.result.objects.isEmpty()) {
        logAlways(format("Code Lookup for %@ returning NIL", shownCode));
        return nullptr;
    }
    // Several rows are not a failure: they are logged and the first one is answered.
    if (fetch.result.objects.size() > 1)
        logAlways(format("Code Lookup for %@ returning = %@", shownCode, detail::describeObjects(fetch.result.objects)));
    return static_cast<Country*>(fetch.result.objects.first());
}

} // namespace

Country* Country::lookupInContext(const QString& text, ManagedObjectContext* context)
{
    QString upper = text.toUpper();
    // "America" becomes "AMERICA", then "US", and so takes the code path below instead of a search
    // by name.
    if (meansUnitedStates(upper))
        upper = QStringLiteral("US");
    if (upper.isNull() || upper.size() < 2 || !context)
        return nullptr;
    // Only two Latin letters make a code: "日本" and "中国" are names.
    if (upper.size() == 2 && isCodeLetter(upper.at(0)) && isCodeLetter(upper.at(1)))
        return countryByCode(upper, upper, context);

    // The name templates ignore case, so the text is passed as received rather than capitalised.
    const QVariantMap variables{{QStringLiteral("countryName"), text}};
    // Not const, because the second lookup reuses it, so that the final checks serve both. An
    // error here ends the search; only an empty result leads on to localeName.
    detail::TemplateFetch fetch = detail::fetchFromTemplate(context, QStringLiteral("countryByName"), variables);
    if (!fetch.result.ok) {
        logAlways(format("Name Lookup for %@ returning error: %@ = NIL", text,
                         fetch.templateMissing ? QString() : fetch.result.error.description()));
        return nullptr;
    }
    if (fetch.result.objects.isEmpty()) {
        fetch = detail::fetchFromTemplate(context, QStringLiteral("countryByLocaleName"), variables);
        if (!fetch.result.ok) {
            logAlways(format("Locale Name Lookup for %@ returning error: %@ = NIL", text,
                             fetch.templateMissing ? QString() : fetch.result.error.description()));
            return nullptr;
        }
        if (fetch.result.objects.isEmpty())
            return nullptr;
    }
    if (fetch.result.objects.size() > 1)
        logAlways(format("Name Lookup for %@ returns (>1) = %@", text, detail::describeObjects(fetch.result.objects)));
    return static_cast<Country*>(fetch.result.objects.first());
}

Country* Country::lookupByISOInContext(const QString& code, ManagedObjectContext* context)
{
    // Only the length is checked, not the letters as in lookupInContext; two other characters
    // simply go to the query.
    if (code.isNull() || code.size() != 2 || !context)
        return nullptr;
    return countryByCode(code.toUpper(), code, context);
}

QStringList Country::allCountryNamesInContext(ManagedObjectContext* context)
{
    QStringList names;
    for (const Country* country : allInContext(context))
        names << country->localeName();
    // The comparison ignores case but follows character codes, not a language's alphabet, so
    // "Österreich" comes after "Zypern". Being stable, the sort leaves names that differ only in
    // case in fetch order.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void Country::changeToCurrentLocaleNamesInContext(ManagedObjectContext* context)
{
    changeLocaleNamesForLocaleInContext(platform::LocaleNames::currentLocaleID(), context);
}

void Country::changeLocaleNamesForLocaleIDInContext(const QString& localeID, ManagedObjectContext* context)
{
    changeLocaleNamesForLocaleInContext(localeID, context);
}

void Country::changeLocaleNamesForLocaleInContext(const QString& localeID, ManagedObjectContext* context)
{
    for (Country* country : allInContext(context)) {
        // The stored code is upper case and is lowered for this call, "US" to "us".
        const QString localName =
            platform::LocaleNames::displayNameForCountryCode(country->isoCode().toLower(), localeID);
        // Only a null answer falls back to the English name. Writing the fallback also replaces a
        // name left from an earlier locale.
        country->setValue(QStringLiteral("localeName"), localName.isNull() ? country->name() : localName);
    }
}

} // namespace carvello::model
