#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::model {
class CarvelloDataLayer;
class Country;
} // namespace carvello::model

namespace carvello::app {

// The Location pane's state: the regions of the ticked continents, the countries of the ticked
// regions (the contact panel's country menus), the default country, the States tab's country and
// the debug locale. The ticked regions live in the owner record's menuPrefs; the continents, the
// default country and its flag in the settings.
class LocationPreferences {
public:
    struct RegionRow {
        QString name;
        bool on = false;
        bool operator==(const RegionRow&) const = default;
    };

    LocationPreferences(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer);

    // The continent words and their settings, in the pane's order.
    static QStringList continents();
    static QString continentKey(const QString& continent);

    // loadRegionData: the region rows of the ticked continents, sorted by name, ticked as the
    // owner's menuPrefs say; then loadCountryDataFromRows.
    void loadRegionData();
    // loadCountryData: (the pane's form) the country lists from the ticked rows; a default country
    // outside them is dropped with its flag; then selectCountryAndRegionRows.
    void loadCountryDataFromRows();
    // The default country's row and its region's row as the selections, isARegionSelected, and
    // the ticked rows recorded in menuPrefs.
    void selectCountryAndRegionRows();
    // The box of doDefaultCountry: off clears the default country.
    void toggleDefaultCountry();

    // A tick of a region row changed (the pane's check box).
    void setRegionOn(int row, bool on);
    // The user chose the default country (a row of countryNamesArray); -1 or a bad row: none.
    void chooseDefaultCountry(int row);
    // A row of countryNamesArray was selected alone in the country table: selCountry.
    void selectCountry(int row);

    const QList<RegionRow>& useRegionsArray() const { return regions_; }
    QList<model::Country*> useCountriesArray() const;
    QStringList countryNamesArray() const;
    bool isARegionSelected() const { return isARegionSelected_; }
    // Row indexes of the default country in countryNamesArray and of its region in the region
    // rows; -1 when none.
    int selectedCountryRow() const { return countryRow_; }
    int selectedRegionRow() const { return regionRow_; }

    // The controller's defaultCountry getter: the stored name whenever the key holds a value ("" too).
    QString defaultCountry() const;

    // The States tab: the country whose states it lists, as shown.
    QString selStateCountry() const { return selStateCountry_; }
    void setSelStateCountry(const QString& country);
    model::Country* stateCountry() const { return stateCountry_; }
    // The States tab is about to be shown: it lists the default country's states.
    void prepareStatesTab();

    // The debug locale: the countries that have a locale in the debug language, then the locale
    // of the chosen debug country (debugLocaleID), the countries' names in it and the language's
    // lexicon seeded from English where empty. Answers the lexicon language, "" when the language
    // or the country is not found.
    void filterLocale();
    QString setDebugLocale();

private:
    platform::UserDefaults& ud_;
    model::CarvelloDataLayer& dataLayer_;
    QList<RegionRow> regions_;
    bool isARegionSelected_ = false;
    int countryRow_ = -1;
    int regionRow_ = -1;
    QString selStateCountry_;
    model::Country* stateCountry_ = nullptr;
};

} // namespace carvello::app
