#pragma once

#include "model/CarvelloBase.h"
#include "model/FetchRequest.h"

#include <QStringList>

namespace carvello::model {

class ManagedObjectContext;
class Region;
class State;

// A country with its telephone and postal-code rules and some statistics (entity "Country").
class Country : public CarvelloBase {
public:
    enum Slot {
        IsoCodeSlot = BaseSlotCount,
        NameSlot,
        LocaleNameSlot,
        CountryCodeSlot,
        InternationalAccessCodeSlot,
        LongDistanceAccessCodeSlot,
        MinAreaCodeSlot,
        MaxAreaCodeSlot,
        MinPhoneNumberSlot,
        MaxPhoneNumberSlot,
        MinStateCodeSlot,
        MaxStateCodeSlot,
        MinPostalCodeSlot,
        MaxPostalCodeSlot,
        SpaceStateCodeSlot,
        DashStateCodeSlot,
        OnlyUpperStateCodeSlot,
        SpacePostalCodeSlot,
        DashPostalCodeSlot,
        AlphaPostalCodeSlot,
        OnlyUpperPostalCodeSlot,
        AllowNewStatesSlot,
        AllowNewAreaCodesSlot,
        UNCodeSlot,
        UNNameSlot,
        PopulationSlot,
        SurfaceAreaSlot,
        GdpSlot,
        PopulationDensitySlot,
        GdpDensitySlot,
        GdpPerCapitaSlot,
        RegionSlot,
        SlotCount
    };

    static QString entityName() { return QStringLiteral("Country"); }
    static EntityDescription entityDescription();
    static QList<FetchRequestTemplate> fetchRequestTemplates();

    // isoCode: two-letter code in upper case ("US"); name: English name; localeName: the name in
    // the user's language (rewritten at every start); countryCode: the telephone country code.
    QString isoCode() const { return text(IsoCodeSlot); }
    void setIsoCode(const QString& value) { setText(IsoCodeSlot, value); }
    QString name() const { return text(NameSlot); }
    void setName(const QString& value) { setText(NameSlot, value); }
    QString localeName() const { return text(LocaleNameSlot); }
    void setLocaleName(const QString& value) { setText(LocaleNameSlot, value); }
    QString countryCode() const { return text(CountryCodeSlot); }
    void setCountryCode(const QString& value) { setText(CountryCodeSlot, value); }
    QString internationalAccessCode() const { return text(InternationalAccessCodeSlot); }
    void setInternationalAccessCode(const QString& value) { setText(InternationalAccessCodeSlot, value); }
    QString longDistanceAccessCode() const { return text(LongDistanceAccessCodeSlot); }
    void setLongDistanceAccessCode(const QString& value) { setText(LongDistanceAccessCodeSlot, value); }
    qlonglong minAreaCode() const { return integer(MinAreaCodeSlot); }
    void setMinAreaCode(qlonglong value) { setInteger(MinAreaCodeSlot, value); }
    qlonglong maxAreaCode() const { return integer(MaxAreaCodeSlot); }
    void setMaxAreaCode(qlonglong value) { setInteger(MaxAreaCodeSlot, value); }
    qlonglong minPhoneNumber() const { return integer(MinPhoneNumberSlot); }
    void setMinPhoneNumber(qlonglong value) { setInteger(MinPhoneNumberSlot, value); }
    qlonglong maxPhoneNumber() const { return integer(MaxPhoneNumberSlot); }
    void setMaxPhoneNumber(qlonglong value) { setInteger(MaxPhoneNumberSlot, value); }
    qlonglong minStateCode() const { return integer(MinStateCodeSlot); }
    void setMinStateCode(qlonglong value) { setInteger(MinStateCodeSlot, value); }
    qlonglong maxStateCode() const { return integer(MaxStateCodeSlot); }
    void setMaxStateCode(qlonglong value) { setInteger(MaxStateCodeSlot, value); }
    qlonglong minPostalCode() const { return integer(MinPostalCodeSlot); }
    void setMinPostalCode(qlonglong value) { setInteger(MinPostalCodeSlot, value); }
    qlonglong maxPostalCode() const { return integer(MaxPostalCodeSlot); }
    void setMaxPostalCode(qlonglong value) { setInteger(MaxPostalCodeSlot, value); }
    bool spaceStateCode() const { return boolean(SpaceStateCodeSlot); }
    void setSpaceStateCode(bool value) { setBoolean(SpaceStateCodeSlot, value); }
    bool dashStateCode() const { return boolean(DashStateCodeSlot); }
    void setDashStateCode(bool value) { setBoolean(DashStateCodeSlot, value); }
    bool onlyUpperStateCode() const { return boolean(OnlyUpperStateCodeSlot); }
    void setOnlyUpperStateCode(bool value) { setBoolean(OnlyUpperStateCodeSlot, value); }
    bool spacePostalCode() const { return boolean(SpacePostalCodeSlot); }
    void setSpacePostalCode(bool value) { setBoolean(SpacePostalCodeSlot, value); }
    bool dashPostalCode() const { return boolean(DashPostalCodeSlot); }
    void setDashPostalCode(bool value) { setBoolean(DashPostalCodeSlot, value); }
    bool alphaPostalCode() const { return boolean(AlphaPostalCodeSlot); }
    void setAlphaPostalCode(bool value) { setBoolean(AlphaPostalCodeSlot, value); }
    bool onlyUpperPostalCode() const { return boolean(OnlyUpperPostalCodeSlot); }
    void setOnlyUpperPostalCode(bool value) { setBoolean(OnlyUpperPostalCodeSlot, value); }
    bool allowNewStates() const { return boolean(AllowNewStatesSlot); }
    void setAllowNewStates(bool value) { setBoolean(AllowNewStatesSlot, value); }
    bool allowNewAreaCodes() const { return boolean(AllowNewAreaCodesSlot); }
    void setAllowNewAreaCodes(bool value) { setBoolean(AllowNewAreaCodesSlot, value); }
    qlonglong uNCode() const { return integer(UNCodeSlot); }
    void setUNCode(qlonglong value) { setInteger(UNCodeSlot, value); }
    QString uNName() const { return text(UNNameSlot); }
    void setUNName(const QString& value) { setText(UNNameSlot, value); }
    qlonglong population() const { return integer(PopulationSlot); }
    void setPopulation(qlonglong value) { setInteger(PopulationSlot, value); }
    qlonglong surfaceArea() const { return integer(SurfaceAreaSlot); }
    void setSurfaceArea(qlonglong value) { setInteger(SurfaceAreaSlot, value); }
    qlonglong gdp() const { return integer(GdpSlot); }
    void setGdp(qlonglong value) { setInteger(GdpSlot, value); }
    qlonglong populationDensity() const { return integer(PopulationDensitySlot); }
    void setPopulationDensity(qlonglong value) { setInteger(PopulationDensitySlot, value); }
    qlonglong gdpDensity() const { return integer(GdpDensitySlot); }
    void setGdpDensity(qlonglong value) { setInteger(GdpDensitySlot, value); }
    qlonglong gdpPerCapita() const { return integer(GdpPerCapitaSlot); }
    void setGdpPerCapita(qlonglong value) { setInteger(GdpPerCapitaSlot, value); }

    // The type-0 region that groups the country; inverse of Region::countries.
    Region* region() const;
    void setRegion(Region* region);
    // The states whose country this is, in no defined order.
    QList<State*> states() const;
    void addStatesObject(State* state);
    void removeStatesObject(State* state);

    // True when area codes always have the same number of digits (minAreaCode == maxAreaCode).
    bool isFixedAreaCode() const;

    // Every country of the context (unsaved ones included), in no particular order; empty on failure.
    // The name's validator, as every per-key validator of the classes: answers YES, leaving the
    // value and the error as they are.
    bool validateNameError(QVariant& value, StoreError* error) const
    {
        return validateValueForKey(value, QStringLiteral("name"), error);
    }

    static QList<Country*> allInContext(ManagedObjectContext* context);

    // A code or a name: "USA", "U.S.A.", "U.S.", "America" and "United States of America" (any
    // case) read as "US"; two Latin letters are looked up as an ISO code, other texts by English name,
    // then by the name in the user's language, both without regard to case. Null for an absent or
    // one-letter text, a missing context or when nothing matches (failures are logged).
    static Country* lookupInContext(const QString& text, ManagedObjectContext* context);
    // The country of a two-letter ISO code (any case); null for any other length or no match.
    static Country* lookupByISOInContext(const QString& code, ManagedObjectContext* context);
    // Every country's localeName, ascending without regard to case.
    static QStringList allCountryNamesInContext(ManagedObjectContext* context);
    // Sets every country's localeName to its name in the current locale's language, or to its
    // English name when that locale has none; saves nothing.
    static void changeToCurrentLocaleNamesInContext(ManagedObjectContext* context);
    // The same for the locale of the identifier ("fr_FR").
    static void changeLocaleNamesForLocaleIDInContext(const QString& localeID, ManagedObjectContext* context);

private:
    static void changeLocaleNamesForLocaleInContext(const QString& localeID, ManagedObjectContext* context);
};

} // namespace carvello::model
