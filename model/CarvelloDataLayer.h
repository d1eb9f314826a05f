#pragma once

#include "model/ManagedObjectContext.h"
#include "model/ManagedObjectModel.h"
#include "model/PersistentStoreCoordinator.h"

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
// and locale lists) and the store operations. The controller holds one and hands out its context.
class CarvelloDataLayer {
public:
    // Reads productName, bootupDebugging (setting "bootDebug") and newVersionInUse (setting
    // "lastAppVersion" against the running version; a missing one counts as different).
    // `firstPrefUse`: the settings file did not exist when the controller was made.
    CarvelloDataLayer(platform::UserDefaults& ud, bool firstPrefUse);
    ~CarvelloDataLayer();
    CarvelloDataLayer(const CarvelloDataLayer&) = delete;
    CarvelloDataLayer& operator=(const CarvelloDataLayer&) = delete;

    platform::UserDefaults& ud() const { return ud_; }
    // The bundle's name; it names the support folder.
    QString productName() const { return productName_; }
    // Full path of the store file; "" until validateFileAndFolderEnvironment ran.
    QString datafilePath() const { return datafilePath_; }
    bool bootupDebugging() const { return bootupDebugging_; }
    bool newVersionInUse() const { return newVersionInUse_; }
    bool firstPrefUse() const { return firstPrefUse_; }

    // Creates the support folder with its backup, scripts and tmp folders and the log folder, sets
    // datafilePath (symbolic links resolved) and, when this is not the first use and the last used
    // version's value is 449 or less while the running one's ("appVersion") is above, deletes the
    // old store file (with its journal files); a failed deletion is logged and the start goes on.
    void validateFileAndFolderEnvironment();

    // The stack, built once per launch in the order model, coordinator, context, store.
    ManagedObjectModel* managedObjectModel() const { return managedObjectModel_.get(); }
    PersistentStoreCoordinator* persistentStoreCoordinator() const { return persistentStoreCoordinator_.get(); }
    ManagedObjectContext* managedObjectContext() const { return managedObjectContext_.get(); }
    // File URL of datafilePath, once setupDefaultSQLLiteStore ran.
    QUrl defaultStoreURL() const { return defaultStoreURL_; }
    void setManagedObjectModel();
    void setPersistentStoreCoordinator(); // needs the model
    void setManagedObjectContext();       // needs the coordinator
    // Adds the store file at datafilePath. A store that cannot be added is logged and the run goes
    // on without persistence: objects live in memory and every save fails.
    void setupDefaultSQLLiteStore();

    // What commits pending edits of the interface before a save; false stops the save.
    void setCommitEditingHandler(std::function<bool()> handler) { commitEditing_ = std::move(handler); }
    // Writes pending changes, commits editing and saves the context; failures are logged when
    // appLogLevel is above 0. True when the context was saved.
    bool updateCoreData();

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
    std::function<bool()> commitEditing_;

    OmbrelOwner* owner_ = nullptr;
    Country* curCountry_ = nullptr;
    QList<Country*> allCountries_;
    QVariantList allLanguages_;
    QStringList allLocaleIDs_;
};

} // namespace carvello::model
