/*
 * Decides where the store file lies, removes one too old to be read, builds the model, coordinator
 * and context, and attaches the file to them. The steps depend on each other: the path must be set
 * before the store is added, and a stack setter whose predecessor is missing does nothing and
 * reports nothing. Later saves go through the context built here, after pending edits of the
 * interface are committed. The current country is kept here as well and mirrored into the
 * settings.
 */
#include "model/CarvelloDataLayer.h"

#include "model/Country.h"
#include "model/Region.h"
#include "platform/Bundle.h"
#include "platform/LocaleNames.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "utilities/Format.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"
#include "utilities/VelmoraFileTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <sqlite3.h>

namespace carvello::model {

namespace Log = utilities::Log;
using utilities::format;
using utilities::versionValue;

namespace {

const QString kClassName = QStringLiteral("CarvelloDataLayer");
// Stores of versions up to 4.4.9 are not read by later versions.
constexpr unsigned kLastOldStoreVersion = 449;

} // namespace

QString productDataFileName()
{
    return format("%@4.%@", platform::Bundle::name(), QStringLiteral("data"));
}

CarvelloDataLayer::CarvelloDataLayer(platform::UserDefaults& ud, bool firstPrefUse)
    : ud_(ud)
    , productName_(platform::Bundle::name())
    , bootupDebugging_(ud.boolForKey(QStringLiteral("bootDebug")))
    , firstPrefUse_(firstPrefUse)
    , zipper_(&utilities::VelmoraFileTool::zipSourceToDestination)
{
    const QString lastVersion = ud.stringForKey(QStringLiteral("lastAppVersion"));
    // The versions are compared as text, so any difference counts as a new version, a return to an
    // older one included.
    newVersionInUse_ = lastVersion.isNull() || lastVersion != platform::Bundle::version();
}

CarvelloDataLayer::~CarvelloDataLayer()
{
    // The context goes before the coordinator it works on, and that before the model.
    managedObjectContext_.reset();
    persistentStoreCoordinator_.reset();
    managedObjectModel_.reset();
}

void CarvelloDataLayer::setupDatafilePath()
{
    namespace Paths = platform::SupportPaths;
    const QString support = Paths::supportFolder();
    Paths::ensureFolder(support);

    // canonicalFilePath gives an empty string for a path that does not exist, so the unresolved
    // folder serves as the fallback if it could not be made.
    const QString resolvedFolder = QFileInfo(support).canonicalFilePath();
    QString path = (resolvedFolder.isEmpty() ? support : resolvedFolder) + QLatin1Char('/') + productDataFileName();
    // The file may be a link of its own inside the resolved folder. Before the store is first
    // created this result is empty and the plain path is kept.
    const QString resolvedFile = QFileInfo(path).canonicalFilePath();
    if (!resolvedFile.isEmpty())
        path = resolvedFile;
    datafilePath_ = path;

    // Without an earlier settings file there is no last version to judge a store by, so a file
    // already in place is left alone.
    if (firstPrefUse_)
        return;
    QString running = ud_.stringForKey(QStringLiteral("appVersion"));
    if (running.isNull())
        running = platform::Bundle::version();
    // With a last value of 449 and a running value of 500 neither test holds and the file is
    // deleted. A last value of 450, or a running value of 449, returns here and keeps it.
    if (versionValue(ud_.stringForKey(QStringLiteral("lastAppVersion"))) > kLastOldStoreVersion
        || versionValue(running) <= kLastOldStoreVersion)
        return;
    if (!QFileInfo::exists(path)) {
        Log::logAlways(QStringLiteral("Data file not found."));
        return;
    }
    // Returning on failure also spares the journal files, which still belong to the store that
    // stayed.
    if (!QFile::remove(path)) {
        Log::logAlways(QStringLiteral("ERROR - Update Failure - unable to delete older data file."));
        return;
    }
    Log::logAlways(QStringLiteral("Deleted older data file."));
    // A journal left beside a deleted store would be played into the new one.
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + suffix))
            QFile::remove(path + suffix);
    }
}

void CarvelloDataLayer::setManagedObjectModel()
{
    managedObjectModel_ = ManagedObjectModel::mergedModel();
}

void CarvelloDataLayer::setPersistentStoreCoordinator()
{
    if (managedObjectModel_)
        persistentStoreCoordinator_ = std::make_unique<PersistentStoreCoordinator>(*managedObjectModel_);
}

void CarvelloDataLayer::setManagedObjectContext()
{
    // The context receives a bare pointer, so the coordinator must not be replaced while this
    // context is alive.
    if (persistentStoreCoordinator_)
        managedObjectContext_ = std::make_unique<ManagedObjectContext>(persistentStoreCoordinator_.get());
}

QString CarvelloDataLayer::describeStoreProblem(const StoreError& error, const QString& path)
{
    QString what;
    // SQLite's extended codes carry the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517,
    // masks to 5, SQLITE_BUSY. Failed writes, syncs and truncations are picked out first, since
    // SQLITE_IOERR_WRITE, 778, would mask to the general I/O error 10 and lose the hint about a
    // full disk.
    switch (error.code == SQLITE_IOERR_WRITE || error.code == SQLITE_IOERR_FSYNC || error.code == SQLITE_IOERR_TRUNCATE
                ? SQLITE_FULL
                : error.code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        what = QStringLiteral("is in use by another run of Carvello (or another program), still after waiting");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        what = QStringLiteral("is damaged or is not a Carvello store");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        what = QStringLiteral("cannot be written (the file or its folder is read-only)");
        break;
    case SQLITE_FULL:
        what = QStringLiteral("cannot be written: is the disk full?");
        break;
    case SQLITE_CANTOPEN:
        what = QStringLiteral("cannot be opened or made (is its folder missing or read-only?)");
        break;
    // Other I/O errors, such as failed reads, end here too; the message in parentheses then
    // carries the detail.
    default:
        what = QStringLiteral("cannot be used");
        break;
    }
    return format("The data store %@ %@ (%@).", path, what, error.message);
}

bool CarvelloDataLayer::setupDefaultSQLLiteStore()
{
    defaultStoreURL_ = QUrl::fromLocalFile(datafilePath_);
    // Cleared first, so a second attempt cannot show the reason of an earlier one.
    storeProblem_.clear();
    if (!persistentStoreCoordinator_)
        return false;
    StoreError error;
    if (!persistentStoreCoordinator_->addSQLiteStore(datafilePath_, &error)) {
        Log::logAlways(format("%@ - Caught %i: %@  info = %@", QStringLiteral("setupDefaultSQLLiteStore"), error.code,
                              error.domain, error.message + QStringLiteral(" (") + datafilePath_ + QLatin1Char(')')));
        storeProblem_ = describeStoreProblem(error, datafilePath_);
        return false;
    }
    // The context is built before the store is attached, so it is reset to start afresh with the
    // store in place.
    if (managedObjectContext_)
        managedObjectContext_->reset();
    return true;
}

const PersistentStore* CarvelloDataLayer::primaryStore() const
{
    return persistentStoreCoordinator_ ? persistentStoreCoordinator_->persistentStoreForURL(defaultStoreURL_) : nullptr;
}

bool CarvelloDataLayer::updateCoreData()
{
    const QString operation = QStringLiteral("updateCoreData");
    if (!managedObjectContext_) {
        Log::note(kClassName, operation, QStringLiteral("No MOC Found"));
        return false;
    }
    managedObjectContext_->processPendingChanges();
    // Editing is committed before the save so that values still held in an input field are part of
    // it. Without a handler the save goes ahead directly.
    if (commitEditing_ && !commitEditing_()) {
        Log::note(kClassName, operation, QStringLiteral("MOC CommitEdit problem"));
        return false;
    }
    StoreError error;
    if (!managedObjectContext_->save(&error)) {
        Log::note(kClassName, operation, QStringLiteral("MOC Save returned 'False'"));
        // A save can fail without setting an error; then the note above is the sole trace.
        if (error.isSet())
            Log::labelled(kClassName, operation, QStringLiteral("MOC Save Error ="), error.description());
        return false;
    }
    return true;
}

void CarvelloDataLayer::setCurCountry(Country* country)
{
    // A bare pointer without ownership: it must be replaced or cleared before the country object
    // goes away.
    curCountry_ = country;
    const Region* region = country ? country->region() : nullptr;
    const QString localeName = country ? country->localeName() : QString();
    Log::logAlways(format("Current Country:%@ - %@ - %@", region ? region->geoRegion() : QString(),
                          region ? region->name() : QString(), localeName));
    // A null name is passed on as an invalid QVariant and not as an empty text, which keeps "no
    // country" distinct from a country with an empty name.
    ud_.setObjectForKey(localeName.isNull() ? QVariant() : QVariant(localeName), QStringLiteral("macCountry"));
    // The language comes from the current locale and not from the country, so it is updated even
    // when the country is null.
    const QString language = platform::LocaleNames::displayNameForLanguageCode(
        platform::LocaleNames::currentLanguageCode(), platform::LocaleNames::currentLocaleID());
    ud_.setObjectForKey(language.isNull() ? QVariant() : QVariant(language), QStringLiteral("macLanguage"));
    Log::logAlways(format("Language: %@", language));
    Log::logAlways(format("Timezone: %@", QString::fromUtf8(QTimeZone::systemTimeZoneId())));
    Log::logAlways(format("Locale: %@", ud_.objectForKey(QStringLiteral("AppleLocale"))));
}

} // namespace carvello::model
