/*
 * Builds what the postal tests run on: a store filled with countries and street words, and an
 * engine that reads them. SetUp goes from the base store to the label defaults, then the rows, and
 * creates the engine last; TearDown releases the engine before the store it was given. The locale
 * guard is a fixture member, so en_US is in force from before SetUp until the fixture is
 * destroyed, and a test may switch it in between.
 */
#pragma once

#include "../model/StoreFixture.h"

#include "engine/CarvelloTool.h"
#include "model/Country.h"
#include "model/Support.h"
#include "platform/AddressLabels.h"

#include <unicode/locid.h>

#include <memory>

namespace carvello::testing {

// Makes an ICU locale the default (the current locale) for the life of the object.
class DefaultLocale {
public:
    // The current default is copied in the initializer list, before the body calls set(), so the
    // destructor restores the locale from before this object.
    explicit DefaultLocale(const char* localeID) : saved_(icu::Locale::getDefault()) { set(localeID); }
    ~DefaultLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, status);
    }
    // A copy would restore the saved locale a second time, possibly over a newer default.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

    // Can be called repeatedly: saved_ is left alone, so the destructor still goes back to the
    // first locale.
    void set(const char* localeID)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(localeID), status);
    }

private:
    icu::Locale saved_;
};

// A small store with a few countries and English street words (rows as in the shipped reference
// files), the factory slot labels, and an engine on it, all under the en_US locale.
class PostalFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Done before the engine is constructed on defaults(), so the labels are there whenever it
        // reads them.
        registerFactoryLabels();
        struct CountryRow {
            const char* iso;
            const char* name;
            bool spacePostalCode;
        };
        const CountryRow countries[] = {
            {"US", "United States", false}, {"CA", "Canada", true},   {"GB", "United Kingdom", true},
            {"IE", "Ireland", true},        {"DE", "Germany", false}, {"FR", "France", false},
            {"IT", "Italy", false},         {"ES", "Spain", false},   {"BR", "Brazil", false},
            {"AU", "Australia", false},     {"NL", "Netherlands", true}, {"IL", "Israel", false},
            {"JE", "Jersey", true},         {"GN", "Guinea", false},  {"PG", "Papua New Guinea", false}, {"MA", "Morocco", false},
            {"IN", "India", false},
        };
        for (const CountryRow& row : countries)
            addCountry(row.iso, row.name, row.spacePostalCode);
        // An empty second column means that the word has no short form.
        const char* streets[][2] = {
            {"Street", "St"}, {"Avenue", "Ave"}, {"Road", "Rd"}, {"Place", "Pl"}, {"Terrace", "Ter"},
            {"Suite", "Ste"}, {"Drive", "Dr"},   {"PO Box", ""}, {"Way", ""},
        };
        for (const auto& row : streets)
            addStreetWord(row[0], row[1], "en");
        tool_ = std::make_unique<engine::CarvelloTool>(defaults());
        tool_->setManagedObjectContext(context());
    }

    void TearDown() override
    {
        // The engine was handed the context in SetUp, so it goes before the base class takes the
        // store down.
        tool_.reset();
        StoreFixture::TearDown();
    }

    void registerFactoryLabels() { defaults().registerDefaults(platform::addressSlotLabelDefaults()); }

    // Returns the inserted row so that a test can set more on it, such as postal-code rules.
    // Nothing here checks whether the ISO code is already present.
    model::Country* addCountry(const QString& iso, const QString& name, bool spacePostalCode)
    {
        model::Country* country = context()->insertNewObject<model::Country>();
        country->setIsoCode(iso);
        country->setName(name);
        country->setLocaleName(name);
        country->setSpacePostalCode(spacePostalCode);
        return country;
    }

    void addStreetWord(const QString& word, const QString& abbreviation, const QString& language)
    {
        model::Support* row = context()->insertNewObject<model::Support>();
        row->setType(QStringLiteral("street"));
        row->setStringVal(word);
        row->setCode(abbreviation);
        row->setLanguageCode(language);
        row->setSource(QStringLiteral("dataBootstrap"));
    }

    model::Country* country(const QString& iso) { return model::Country::lookupByISOInContext(iso, context()); }

    engine::CarvelloTool& tool() { return *tool_; }

    // A member rather than a local of SetUp, so that it outlives SetUp and tests can call set() on
    // it.
    DefaultLocale locale_{"en_US"};
    std::unique_ptr<engine::CarvelloTool> tool_;
};

} // namespace carvello::testing
