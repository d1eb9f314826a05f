#include "app/CarvelloAppDelegate.h"

#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "model/DataImporter.h"
#include "model/OmbrelOwner.h"
#include "model/PhoneFormat.h"
#include "platform/LocaleNames.h"
#include "platform/UserDefaults.h"
#include "stores/AddressBookComponent.h"
#include "stores/addressbook/CarvelloAddressBook.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

namespace carvello::app {

namespace Log = utilities::Log;
namespace LocaleNames = platform::LocaleNames;
using model::CarvelloDataLayer;
using model::Country;
using model::DataImporter;
using utilities::format;

namespace {

const QString kClassName = QStringLiteral("CarvelloAppDelegate");
const QString kDefaultSupportEmail = QStringLiteral("support@velmora.com");
// The import's limitation argument, which it does not use.
constexpr int kImportLimitation = 25;

// Says which country stands in for a locale that names none.
void logCountryFallback()
{
    if (!LocaleNames::localeCountryCode().isEmpty())
        return;
    Log::logAlways(format("Locale %@ names no country; using %@ (time zone %@)", LocaleNames::currentLocaleID(),
                          LocaleNames::currentCountryCode(),
                          QString::fromUtf8(QTimeZone::systemTimeZone().id())));
}

QStringList sortedLocaleIDs()
{
    QStringList ids = LocaleNames::availableLocaleIDs();
    std::sort(ids.begin(), ids.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return ids;
}

} // namespace

CarvelloAppDelegate::CarvelloAppDelegate()
    : CarvelloAppDelegate(platform::UserDefaults::standardUserDefaults())
{
}

CarvelloAppDelegate::CarvelloAppDelegate(platform::UserDefaults& ud)
    : ud_(ud)
    , dataLayer_(std::make_unique<CarvelloDataLayer>(ud, !QFileInfo::exists(ud.filePath())))
    , addressBook_(std::make_unique<stores::AddressBookComponent>(*dataLayer_))
    , phoneFormats_(std::make_unique<model::BuiltInPhoneFormats>())
{
    previousLogSettings_ = Log::setSettings(&ud_);
    stores::CarvelloAddressBook::setPhoneFormatter([this](const QString& phone) { return formatAsPhoneNumber(phone); });
}

CarvelloAppDelegate::~CarvelloAppDelegate()
{
    stores::CarvelloAddressBook::setPhoneFormatter({});
    Log::setSettings(previousLogSettings_);
}

QVariantMap CarvelloAppDelegate::dataLayerFactoryDefaults()
{
    return {{QStringLiteral("debugCountryName"), QStringLiteral("")}, {kSupportEmailKey, kDefaultSupportEmail}};
}

void CarvelloAppDelegate::setPhoneFormatSource(std::unique_ptr<model::PhoneFormatSource> source)
{
    phoneFormats_ = source ? std::move(source) : std::make_unique<model::BuiltInPhoneFormats>();
}

QString CarvelloAppDelegate::supportEmailAddress() const
{
    const QString address = ud_.stringForKey(kSupportEmailKey);
    return address.isEmpty() ? kDefaultSupportEmail : address;
}

StartupStatus CarvelloAppDelegate::init()
{
    ud_.registerDefaults(dataLayerFactoryDefaults());
    ud_.setBoolForKey(false, QStringLiteral("isDebug"));
    dataLayer_->validateFileAndFolderEnvironment();
    return setupCoreDataEnvironment();
}

StartupStatus CarvelloAppDelegate::setupCoreDataEnvironment()
{
    const QString operation = QStringLiteral("setupCoreDataEnvironment");
    CarvelloDataLayer& layer = *dataLayer_;
    const bool tracing = layer.bootupDebugging() && Log::appLogLevel() > 0;
    if (layer.bootupDebugging())
        Log::entry(kClassName, operation);

    layer.setManagedObjectModel();
    layer.setPersistentStoreCoordinator();
    layer.setManagedObjectContext();
    layer.setupDefaultSQLLiteStore();
    model::ManagedObjectContext* context = layer.managedObjectContext();

    DataImporter::importPhoneFormatDataInContext(context, *phoneFormats_);

    model::OmbrelOwner* owner =
        model::OmbrelOwner::sharedOwnerInContext(context, model::OwnerSources(stores::CarvelloAddressBook::meCardReader(), ud_));
    if (!owner) {
        postAlertSmallTextDoDie(QStringLiteral("Agent Carvello has encountered fatal error: 1103."),
                                format("Please contact %@.", supportEmailAddress()), true);
        return StartupStatus::Aborted;
    }
    layer.setOwner(owner);

    DataImporter::importAllInContextVersionLimitation(context, layer.newVersionInUse() ? QStringLiteral("Y")
                                                                                       : QStringLiteral("N"),
                                                      kImportLimitation, layer, ud_);
    if (tracing)
        Log::note(kClassName, operation, QStringLiteral("DataImport completed"));

    Country::changeToCurrentLocaleNamesInContext(context);
    layer.setAllCountries(model::sortedUsingDescriptors(Country::allInContext(context), CarvelloDataLayer::nameSort()));

    logCountryFallback();
    layer.setCurCountry(layer.countryOfLocale());
    if (!layer.curCountry()) {
        postAlertSmallTextDoDie(QStringLiteral("Carvello requires your Macintosh have a valid locale."),
                                format("Your current locale country is %@", LocaleNames::currentCountryCode()), true);
        return StartupStatus::Aborted;
    }

    layer.setAllLocaleIDs(sortedLocaleIDs());
    layer.setAllLanguages(CarvelloDataLayer::lexiconLanguages());
    addressBook_->setIsUSAUser(false);

    if (owner->menuPrefs().isEmpty())
        layer.initializeCarvelloGeoRegion();
    if (tracing)
        Log::note(kClassName, operation, QStringLiteral("GeoRegions established"));

    layer.importCustomDataUsingInternal(false);
    return StartupStatus::Ready;
}

void CarvelloAppDelegate::postAlertSmallTextDoDie(const QString& message, const QString& smallText, bool doDie)
{
    utilities::AlertRequest request;
    request.message = message;
    request.informativeText = doDie && smallText.isEmpty() ? QStringLiteral("Carvello is unable to run!") : smallText;
    request.buttons = {QStringLiteral("OK")};
    request.critical = doDie;
    // Without a window the log is where the reason shows.
    Log::logAlways(format("Alert: %@; Small: %@; Terminate: %i", message, request.informativeText, doDie ? 1 : 0));
    utilities::VoruDori::alertPresenter().runModal(request);
    if (doDie)
        utilities::VoruDori::applicationTerminator().terminate();
}

QString CarvelloAppDelegate::formatAsPhoneNumber(const QString& phone) const
{
    if (phone.isEmpty())
        return QStringLiteral("");
    model::ManagedObjectContext* context = dataLayer_->managedObjectContext();
    if (!context)
        return phone;
    return model::PhoneFormat::formatPhoneNumberInContext(phone, context, ud_);
}

} // namespace carvello::app
