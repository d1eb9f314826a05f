#pragma once

#include "model/CarvelloBase.h"
#include "model/FetchRequest.h"

namespace carvello::model {

class Country;
class ManagedObjectContext;
class State;

// A named group of countries (type 0), states (type 1) or area codes (type 2) within a continent
// (entity "Region"); the country menus are built from them.
class Region : public CarvelloBase {
public:
    enum Slot {
        NameSlot = BaseSlotCount,
        GeoRegionSlot,
        TypeSlot,
        IsOmbrelRegionSlot,
        SlotCount
    };

    static QString entityName() { return QStringLiteral("Region"); }
    static EntityDescription entityDescription();
    // "AreaCode": code, name, source and a to-one country; plain managed objects without a class.
    static EntityDescription areaCodeEntityDescription();
    static QList<FetchRequestTemplate> fetchRequestTemplates();

    // The region's name; one region per name is expected.
    QString name() const { return text(NameSlot); }
    void setName(const QString& value) { setText(NameSlot, value); }
    // The continent word: "Americas", "Asia", "Africa", "Europe" or "Oceania".
    QString geoRegion() const { return text(GeoRegionSlot); }
    void setGeoRegion(const QString& value) { setText(GeoRegionSlot, value); }
    // 0 countries, 1 states, 2 area codes.
    qlonglong type() const { return integer(TypeSlot); }
    void setType(qlonglong value) { setInteger(TypeSlot, value); }
    bool isOmbrelRegion() const { return boolean(IsOmbrelRegionSlot); }
    void setIsOmbrelRegion(bool value) { setBoolean(IsOmbrelRegionSlot, value); }

    // Members of the to-many relationships, in no defined order.
    QList<Country*> countries() const;
    void addCountriesObject(Country* country);
    void removeCountriesObject(Country* country);
    QList<State*> states() const;
    void addStatesObject(State* state);
    void removeStatesObject(State* state);
    // "AreaCode" objects.
    QList<CarvelloManagedObject*> areaCodes() const;
    void addAreaCodesObject(CarvelloManagedObject* areaCode);
    void removeAreaCodesObject(CarvelloManagedObject* areaCode);
    // The owner records ("OmbrelOwner") that show this region in their menus; inverse of menuPrefs.
    QList<CarvelloManagedObject*> preferInMenu() const;
    void addPreferInMenuObject(CarvelloManagedObject* owner);
    void removePreferInMenuObject(CarvelloManagedObject* owner);

    // The countries of a type-0 region; empty for any other type.
    QList<Country*> allCountries() const;
    // The states of a type-1 region; empty for any other type.
    QList<State*> allStates() const;
    // The area codes of a type-2 region; empty for any other type.
    QList<CarvelloManagedObject*> allAreaCodes() const;
    // The interface image of a region row: always "Action".
    QString imageName() const { return QStringLiteral("Action"); }

    // The region of that name (exact); null for an absent name or no match.
    static Region* lookupInContext(const QString& name, ManagedObjectContext* context);
    // The regions of a continent word, as fetched; empty for an absent word, a failure or none.
    static QList<Region*> regionsForGeoRegionInContext(const QString& geoRegion, ManagedObjectContext* context);
};

} // namespace carvello::model
