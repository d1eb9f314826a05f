#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::model {
class CarvelloDataLayer;
class PhoneFormatSource;
} // namespace carvello::model

namespace carvello::stores {
class AddressBookComponent;
}

namespace carvello::app {

// How the start-up ended. Aborted: a fatal alert was shown and the application asked to quit; the
// caller ends the program without going on.
enum class StartupStatus { Ready, Aborted };

// The application controller: holds the per-feature components and brings the data layer up.
//
// A program starts it with
//     CarvelloAppDelegate delegate;                 // the standard settings
//     if (delegate.init() != StartupStatus::Ready)
//         return 1;                                 // the alert has been shown
//     ... delegate.dataLayer().managedObjectContext() ...
//     delegate.dataLayer().updateCoreData();        // the start-up itself saves only the import
class CarvelloAppDelegate {
public:
    // The settings key of the maker's support e-mail address, shown by the fatal alert 1103.
    static inline const QString kSupportEmailKey = QStringLiteral("supportEmailAddress");

    // Makes the components over the settings (the standard ones unless given). The first use is
    // when the settings file does not exist yet. Installs formatAsPhoneNumber as the address
    // book's phone formatter for its own life.
    explicit CarvelloAppDelegate(platform::UserDefaults& ud);
    CarvelloAppDelegate();
    ~CarvelloAppDelegate();
    CarvelloAppDelegate(const CarvelloAppDelegate&) = delete;
    CarvelloAppDelegate& operator=(const CarvelloAppDelegate&) = delete;

    // Factory values of the settings the start-up reads: "debugCountryName" "" (no country chosen
    // yet) and the support e-mail address.
    static QVariantMap dataLayerFactoryDefaults();

    // The controller's initialisation as far as the data layer goes: registers
    // dataLayerFactoryDefaults, turns "isDebug" off, checks the support folders and the store path
    // (validateFileAndFolderEnvironment) and runs setupCoreDataEnvironment. Once per launch.
    StartupStatus init();

    // Brings the data layer up, once per launch after validateFileAndFolderEnvironment: the store,
    // the phone formats, the owner record, the reference import (full on a new store, the missing
    // shipped rows after a version change), the countries' names for the locale, the current
    // country, the locale identifiers and lexicon languages, the USA-user flag, the first-run region
    // choice and the lexicon files placed in the support folder. Saves nothing but the import.
    // Aborted, after its fatal alert, when the owner record cannot be had or the locale's country
    // is not in the country table; the remaining steps do not run.
    StartupStatus setupCoreDataEnvironment();

    // A modal alert with the single button "OK", also written to the log. With doDie it is
    // critical, an empty small text becomes "Carvello is unable to run!" and the application is
    // asked to quit afterwards (the caller returns at once).
    static void postAlertSmallTextDoDie(const QString& message, const QString& smallText, bool doDie);

    // "" for an empty text, the text as it is while there is no context, else laid out by the
    // stored phone formats.
    QString formatAsPhoneNumber(const QString& phone) const;

    model::CarvelloDataLayer& dataLayer() { return *dataLayer_; }
    stores::AddressBookComponent& addressBook() { return *addressBook_; }

    // The setting supportEmailAddress; its factory value when that is absent or empty.
    QString supportEmailAddress() const;

    // Where the phone formats come from at every start (built-in ones unless replaced).
    void setPhoneFormatSource(std::unique_ptr<model::PhoneFormatSource> source);

private:
    platform::UserDefaults& ud_;
    // The settings the log followed before this controller handed it its own.
    const platform::UserDefaults* previousLogSettings_ = nullptr;
    std::unique_ptr<model::CarvelloDataLayer> dataLayer_;
    std::unique_ptr<stores::AddressBookComponent> addressBook_;
    std::unique_ptr<model::PhoneFormatSource> phoneFormats_;
};

} // namespace carvello::app
