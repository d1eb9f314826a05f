/*
 * Describes regions and the plain AreaCode entity to the store, and gives access to a region's
 * members and to lookups by name or continent word. The relationship accessors pass a shared key
 * constant to the base class and cast the result where the members have a class of their own. The
 * stored type decides which of allCountries, allStates and allAreaCodes answers, while the plain
 * accessors ignore it. The lookups run the templates declared here, so template names and the
 * parameter names after the colons must match the strings passed at the fetch.
 */
#include "model/Region.h"

#include "model/Country.h"
#include "model/ManagedObjectContext.h"
#include "model/State.h"
#include "model/TemplateFetch.h"
#include "utilities/Log.h"

namespace carvello::model {

using utilities::Log::logAlways;
using utilities::format;

namespace {

// These slots count from 0 while Region's own start at BaseSlotCount, because an area code is
// built on a bare EntityDescription and not through baseEntity.
enum AreaCodeSlot { AreaCodeCodeSlot, AreaCodeNameSlot, AreaCodeSourceSlot, AreaCodeCountrySlot };

// The entity description and the accessors share these keys, so they cannot drift apart. State
// names "states" as the inverse of its own regions, so a change to kStates needs the same change
// there.
const QString kCountries = QStringLiteral("countries");
const QString kStates = QStringLiteral("states");
const QString kAreaCodes = QStringLiteral("areaCodes");
const QString kPreferInMenu = QStringLiteral("preferInMenu");

} // namespace

EntityDescription Region::entityDescription()
{
    EntityDescription entity = baseEntity(entityName(), [] { return std::unique_ptr<CarvelloManagedObject>(new Region); });
    // Of the four relationships, areaCodes is the one declared without an inverse; the AreaCode
    // entity has no key that leads back to its regions.
    entity.attribute(NameSlot, QStringLiteral("name"), AttributeType::Text)
        .attribute(GeoRegionSlot, QStringLiteral("geoRegion"), AttributeType::Text)
        .attribute(TypeSlot, QStringLiteral("type"), AttributeType::Integer)
        .attribute(IsOmbrelRegionSlot, QStringLiteral("isOmbrelRegion"), AttributeType::Boolean)
        .toMany(kCountries, Country::entityName(), QStringLiteral("region"))
        .toMany(kStates, State::entityName(), QStringLiteral("regions"))
        .toMany(kAreaCodes, QStringLiteral("AreaCode"))
        .toMany(kPreferInMenu, QStringLiteral("OmbrelOwner"), QStringLiteral("menuPrefs"))
        .index(QStringLiteral("Region_name"), QStringLiteral("\"name\""))
        .index(QStringLiteral("Region_geoRegion"), QStringLiteral("\"geoRegion\""));
    return entity;
}

EntityDescription Region::areaCodeEntityDescription()
{
    // A plain managed object: an instance of the base class only.
    struct PlainObject : CarvelloManagedObject {};
    // PlainObject is local to this function, so other code cannot name it and handles area codes
    // as CarvelloManagedObject.
    EntityDescription entity(QStringLiteral("AreaCode"), [] { return std::unique_ptr<CarvelloManagedObject>(new PlainObject); });
    entity.attribute(AreaCodeCodeSlot, QStringLiteral("code"), AttributeType::Text)
        .attribute(AreaCodeNameSlot, QStringLiteral("name"), AttributeType::Text)
        .attribute(AreaCodeSourceSlot, QStringLiteral("source"), AttributeType::Text)
        .toOne(AreaCodeCountrySlot, QStringLiteral("country"), Country::entityName());
    return entity;
}

QList<FetchRequestTemplate> Region::fetchRequestTemplates()
{
    return {
        {QStringLiteral("RegionByName"), entityName(), QStringLiteral("\"name\" = :regionName"), {}},
        {QStringLiteral("RegionsForGeoRegion"), entityName(), QStringLiteral("\"geoRegion\" = :geoRegion"), {}},
    };
}

QList<Country*> Region::countries() const
{
    return castList<Country>(toManyArrayForKey(kCountries));
}

void Region::addCountriesObject(Country* country)
{
    addObjectToToManyRelationshipForKey(country, kCountries);
}

void Region::removeCountriesObject(Country* country)
{
    removeObjectFromToManyRelationshipForKey(country, kCountries);
}

QList<State*> Region::states() const
{
    return castList<State>(toManyArrayForKey(kStates));
}

void Region::addStatesObject(State* state)
{
    addObjectToToManyRelationshipForKey(state, kStates);
}

void Region::removeStatesObject(State* state)
{
    removeObjectFromToManyRelationshipForKey(state, kStates);
}

QList<CarvelloManagedObject*> Region::areaCodes() const
{
    return toManyArrayForKey(kAreaCodes);
}

void Region::addAreaCodesObject(CarvelloManagedObject* areaCode)
{
    addObjectToToManyRelationshipForKey(areaCode, kAreaCodes);
}

void Region::removeAreaCodesObject(CarvelloManagedObject* areaCode)
{
    removeObjectFromToManyRelationshipForKey(areaCode, kAreaCodes);
}

QList<CarvelloManagedObject*> Region::preferInMenu() const
{
    return toManyArrayForKey(kPreferInMenu);
}

void Region::addPreferInMenuObject(CarvelloManagedObject* owner)
{
    addObjectToToManyRelationshipForKey(owner, kPreferInMenu);
}

void Region::removePreferInMenuObject(CarvelloManagedObject* owner)
{
    removeObjectFromToManyRelationshipForKey(owner, kPreferInMenu);
}

QList<Country*> Region::allCountries() const
{
    // The type wins over the stored members: a region of type 1 that holds countries gives none
    // here, though countries() still lists them.
    return type() == 0 ? countries() : QList<Country*>();
}

QList<State*> Region::allStates() const
{
    return type() == 1 ? states() : QList<State*>();
}

QList<CarvelloManagedObject*> Region::allAreaCodes() const
{
    return type() == 2 ? areaCodes() : QList<CarvelloManagedObject*>();
}

Region* Region::lookupInContext(const QString& name, ManagedObjectContext* context)
{
    // Only a null name is turned away; an empty one is looked up like any other.
    if (name.isNull() || !context)
        return nullptr;
    const detail::TemplateFetch fetch =
        detail::fetchFromTemplate(context, QStringLiteral("RegionByName"), {{QStringLiteral("regionName"), name}});
    // A missing template is logged here too, with an empty text in place of the error description.
    if (!fetch.result.ok) {
        logAlways(format("Name Lookup for %@ returning error: %@ = NIL", name,
                         fetch.templateMissing ? QString() : fetch.result.error.description()));
        return nullptr;
    }
    if (fetch.result.objects.isEmpty())
        return nullptr;
    // Several regions of one name do not fail the lookup: they are logged together and the first
    // fetched is returned.
    if (fetch.result.objects.size() > 1)
        logAlways(format("RegionByName Lookup for %@ returns (>1) = %@", name, detail::describeObjects(fetch.result.objects)));
    return static_cast<Region*>(fetch.result.objects.first());
}

QList<Region*> Region::regionsForGeoRegionInContext(const QString& geoRegion, ManagedObjectContext* context)
{
    if (geoRegion.isNull() || !context)
        return {};
    const detail::TemplateFetch fetch =
        detail::fetchFromTemplate(context, QStringLiteral("RegionsForGeoRegion"), {{QStringLiteral("geoRegion"), geoRegion}});
    // A failed fetch and a word without regions both come back as an empty list; only the failure
    // writes a log line here.
    if (!fetch.result.ok) {
        logAlways(format("RegionsForGeoRegion Lookup for %@ returning error: %@ = NIL", geoRegion,
                         fetch.templateMissing ? QString() : fetch.result.error.description()));
        return {};
    }
    return castList<Region>(fetch.result.objects);
}

} // namespace carvello::model
