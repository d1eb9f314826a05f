#pragma once

#include "model/DataImporter.h"
#include "model/ManagedObjectContext.h"
#include "model/ManagedObjectModel.h"
#include "model/PersistentStoreCoordinator.h"
#include "model/SortDescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <memory>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::model {

class Country;
class OmbrelOwner;

// The store file's name: "%@4.%@" filled with the bundle's name and "data" ("Carvello4.data").
QString productDataFileName();

// The application controller's share of the data layer: its fields (settings, product name, store
// path, start-up flags, the store stack, the owner, the current country and the country, language
// and locale lists), the store operations and the lexicon file's export, backup and import. The
// controller holds one and hands out its context.
class CarvelloDataLayer : public DataImportController {
public:
    // Reads productName, bootupDebugging (setting "bootDebug") and newVersionInUse (setting
    // "lastAppVersion" against the running version; a missing one counts as different).
    // `firstPrefUse`: the settings file did not exist when the controller was made.
    CarvelloDataLayer(platform::UserDefaults& ud, bool firstPrefUse);
    ~CarvelloDataLayer() override;
    CarvelloDataLayer(const CarvelloDataLayer&) = delete;
    CarvelloDataLayer& operator=(const CarvelloDataLayer&) = delete;

    platform::UserDefaults& ud() const { return ud_; }
    // The bundle's name; it names the support folder.
    QString productName() const { return productName_; }
    // Full path of the store file; "" until setupDatafilePath ran.
    QString datafilePath() const { return datafilePath_; }
    bool bootupDebugging() const { return bootupDebugging_; }
    bool newVersionInUse() const { return newVersionInUse_; }
    bool firstPrefUse() const { return firstPrefUse_; }

    // The store's place and its upgrade: creates the support folder when missing, sets datafilePath
    // (symbolic links resolved) and, when this is not the first use and the last used version's
    // value is 449 or less while the running one's ("appVersion") is above, deletes the old store
    // file (with its journal files), logging "Deleted older data file.", "Data file not found." or,
    // when it cannot be removed, "ERROR - Update Failure - unable to delete older data file."; the
    // start goes on in every case. The rest of the folder tree is the application shell's.
    void setupDatafilePath();

    // The stack, built once per launch in the order model, coordinator, context, store.
    ManagedObjectModel* managedObjectModel() const { return managedObjectModel_.get(); }
    PersistentStoreCoordinator* persistentStoreCoordinator() const { return persistentStoreCoordinator_.get(); }
    ManagedObjectContext* managedObjectContext() const { return managedObjectContext_.get(); }
    // File URL of datafilePath, once setupDefaultSQLLiteStore ran.
    QUrl defaultStoreURL() const { return defaultStoreURL_; }
    // The coordinator's store for defaultStoreURL; nullptr while there is none (no coordinator yet,
    // or the store could not be added).
    const PersistentStore* primaryStore() const;
    void setManagedObjectModel();
    void setPersistentStoreCoordinator(); // needs the model
    void setManagedObjectContext();       // needs the coordinator
    // Adds the store file at datafilePath. False when it cannot be added (in use by another run
    // past the wait, damaged, read-only, in a folder that cannot be written, a full disk): the
    // failure is logged and storeProblem() says it for the user. The coordinator then stays on its
    // database in memory, where nothing can be saved, so the start-up must not go on.
    bool setupDefaultSQLLiteStore();
    // Why the store file could not be added, in words for the user with the file's path; "" when
    // it was added or not tried.
    QString storeProblem() const { return storeProblem_; }
    // The user's words for a store error: what is wrong with the file at the path.
    static QString describeStoreProblem(const StoreError& error, const QString& path);

    // What commits pending edits of the interface before a save; false stops the save.
    void setCommitEditingHandler(std::function<bool()> handler) { commitEditing_ = std::move(handler); }
    // Writes pending changes, commits editing and saves the context; failures are logged when
    // appLogLevel is above 0. True when the context was saved.
    bool updateCoreData() override;

    // --- Lexicon file ---

    // Makes a zip archive of a file; true when the archive was made.
    using Zipper = std::function<bool(const QString& source, const QString& archive)>;
    // Shows an alert with the single button "OK" (the controller's postRequestAlert).
    using RequestAlert = std::function<void(const QString& message, const QString& smallText, bool doDie)>;
    // What archives the processed lexicon files (the file tool's zip unless replaced); with an
    // empty one no file is archived or removed.
    void setZipper(Zipper zipper) { zipper_ = std::move(zipper); }
    // What shows the alerts; without one the alert is written to the log.
    void setRequestAlertHandler(RequestAlert alert) { requestAlert_ = std::move(alert); }

    // The lexicon file of the current locale's language, from the context; the header line alone
    // without a context.
    QString exportHintString() const;
    // The quit-time backup: removes "data" in the support folder when present (a link is removed,
    // never followed), then writes exportHintString to "/backup/userSupportData.txt" in the
    // support folder, atomically. Failures leave the previous backup in place.
    void archiveCustomData();
    // Reads the lexicon files (names holding ".txt"; regular files only, others are logged and
    // left) of the support folder (false) or of its backup folder (true) into the context. With
    // true the shipped label and trigger words come in first, and nothing is saved. With false the
    // context is then saved (updateCoreData), and only after that save succeeded each file is
    // zipped into the support folder's "archive" and removed once the zip succeeded. Labels that could not be converted are written
    // to "CarvelloCustomLabels.txt" on the Desktop and announced by one alert. Nothing happens when
    // the folder is empty or cannot be listed, or without a context.
    void importCustomDataUsingInternal(bool internal) override;

    // --- Start-up share ---

    // The order of the country and language lists: ascending by "name", plain comparison.
    static QList<SortDescriptor> nameSort();
    // The lexicon's languages, in this order: en fr de it es pt fi nl da sv no ga cy.
    static QStringList lexiconLanguageCodes();
    // One map per lexicon language, "languageCode" and "name" (the current locale's name for it,
    // or the code when the locale has none), in nameSort order.
    static QVariantList lexiconLanguages();
    // The text the current country is looked up by. With the setting "debugCountryName" empty
    // (present and ""): the current locale's name of its country (the code when it has none),
    // which is stored into that setting. Otherwise "debugCountryName" while "isDebug" is set,
    // else the locale's two-letter country code.
    QString curCountryText();
    // The country of the locale: the one curCountryText names, else (a name the store does not
    // hold in that spelling) the one of the locale's country code; null when neither is stored.
    Country* countryOfLocale();
    // The first-run choice of the user's region from curCountry: the settings "defaultCountry",
    // "defaultRegion", "defaultGeoRegion" and the continent's "use..." flag; the region joins the
    // owner's menuPrefs and its countries become useCountriesArray. Nothing without a current
    // country; when the country's region is not in the store only the country and region names
    // are set.
    void initializeCarvelloGeoRegion();
    // The countries of the region chosen for the menus; empty until initializeCarvelloGeoRegion.
    QList<Country*> useCountriesArray() const { return useCountriesArray_; }
    void setUseCountriesArray(const QList<Country*>& countries) { useCountriesArray_ = countries; }

    // The names (localeName) of the countries of the regions in the owner's menuPrefs, sorted
    // without regard to case: the contact panel's country menus. Rebuilt before every capture
    // (loadCountryData) and by the Location pane.
    QStringList countryNamesArray() const { return countryNamesArray_; }
    void setCountryNamesArray(const QStringList& names) { countryNamesArray_ = names; }
    // countryNamesArray from the stored regions, so it works while the configuration window is
    // closed. Empty without an owner.
    void loadCountryData();
    // The country of the row last selected alone in the Location pane's country table; null
    // until one is. Phone numbers typed in the panel are checked against it.
    Country* selCountry() const { return selCountry_; }
    void setSelCountry(Country* country) { selCountry_ = country; }

    // The default country of new addresses is kept by its ISO code ("defaultCountryCode"), since
    // its name ("defaultCountry", which the capture reads) changes with the locale. Brings the name
    // to the current locale's name of that country; an older settings file that holds only a name
    // has it looked up once and its code kept. A name that matches no country is left as it is.
    void settleDefaultCountry();
    // Makes the country the default one: both keys; null (or a country without a code) clears
    // both to "".
    void setDefaultCountry(Country* country);
    // The country the default-country keys name; null for none.
    Country* defaultCountryObject() const;

    OmbrelOwner* owner() const { return owner_; }
    void setOwner(OmbrelOwner* owner) { owner_ = owner; }
    Country* curCountry() const { return curCountry_; }
    // Keeps the country (null allowed) and logs it; sets the settings "macCountry" (its localeName)
    // and "macLanguage" (the current locale's name of its own language) and logs the language,
    // time zone and the setting "AppleLocale".
    void setCurCountry(Country* country);
    // Every country, ascending by name.
    QList<Country*> allCountries() const { return allCountries_; }
    void setAllCountries(const QList<Country*>& countries) { allCountries_ = countries; }
    // The lexicon languages: maps with "languageCode" and "name".
    QVariantList allLanguages() const { return allLanguages_; }
    void setAllLanguages(const QVariantList& languages) { allLanguages_ = languages; }
    // Every locale identifier of the platform.
    QStringList allLocaleIDs() const { return allLocaleIDs_; }
    void setAllLocaleIDs(const QStringList& localeIDs) { allLocaleIDs_ = localeIDs; }

private:
    platform::UserDefaults& ud_;
    QString productName_;
    QString datafilePath_;
    bool bootupDebugging_ = false;
    bool newVersionInUse_ = false;
    bool firstPrefUse_ = false;

    std::unique_ptr<ManagedObjectModel> managedObjectModel_;
    std::unique_ptr<PersistentStoreCoordinator> persistentStoreCoordinator_;
    std::unique_ptr<ManagedObjectContext> managedObjectContext_;
    QUrl defaultStoreURL_;
    QString storeProblem_;
    std::function<bool()> commitEditing_;
    Zipper zipper_;
    RequestAlert requestAlert_;

    OmbrelOwner* owner_ = nullptr;
    Country* curCountry_ = nullptr;
    QList<Country*> allCountries_;
    QVariantList allLanguages_;
    QStringList allLocaleIDs_;
    QList<Country*> useCountriesArray_;
    QStringList countryNamesArray_;
    Country* selCountry_ = nullptr;
};

} // namespace carvello::model
