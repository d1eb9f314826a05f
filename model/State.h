#pragma once

#include "model/CarvelloBase.h"
#include "model/FetchRequest.h"

namespace carvello::model {

class Country;
class ManagedObjectContext;
class Region;

// A state or province of a country (entity "State").
class State : public CarvelloBase {
public:
    enum Slot {
        NameSlot = BaseSlotCount,
        CodeSlot,
        LanguageCodeSlot,
        CountrySlot,
        SlotCount
    };

    static QString entityName() { return QStringLiteral("State"); }
    static EntityDescription entityDescription();
    static QList<FetchRequestTemplate> fetchRequestTemplates();

    QString name() const { return text(NameSlot); }
    void setName(const QString& value) { setText(NameSlot, value); }
    // May be empty.
    QString code() const { return text(CodeSlot); }
    void setCode(const QString& value) { setText(CodeSlot, value); }
    // Language of the name ("en" for the reference files).
    QString languageCode() const { return text(LanguageCodeSlot); }
    void setLanguageCode(const QString& value) { setText(LanguageCodeSlot, value); }

    // The state's country; inverse of Country::states.
    Country* country() const;
    void setCountry(Country* country);
    // The type-1 regions holding the state, in no defined order; inverse of Region::states.
    QList<Region*> regions() const;
    void addRegionsObject(Region* region);
    void removeRegionsObject(Region* region);

    // A state has no states: always empty, so that it answers the key as a country does.
    QList<State*> states() const { return {}; }

    // The states of the country, ascending by name; empty for a null country or on failure.
    static QList<State*> allStatesByCountryInContext(Country* country, ManagedObjectContext* context);
    // A state of the country by code (two characters, any case) or by name (longer, any case);
    // null for an absent or one-character text, a null country or no match.
    static State* lookupInCountryInContext(const QString& text, Country* country, ManagedObjectContext* context);
    // One line per state not from the reference files ("languageCode\tcountry name\tname\tcode\r"),
    // ordered by country name, then state name; "" when there are none.
    static QString allUserModifiedStatesInContext(ManagedObjectContext* context);
};

} // namespace carvello::model
