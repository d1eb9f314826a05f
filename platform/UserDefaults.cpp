/*
 * Keeps settings in memory in two layers, values that were set over registered fallbacks, and
 * saves the upper layer to a property list in the background. The constructor loads the file and
 * then starts the flusher thread; a change marks the store dirty and notes its time, and the
 * thread waits for a pause before synchronize() copies the values and writes the copy. mutex_
 * guards the values and is not held during the disk write. g_writeMutex serialises the writes and
 * is taken first where both are needed.
 */
#include "platform/UserDefaults.h"

#include "platform/PropertyList.h"
#include "platform/SupportPaths.h"
#include "platform/TextNumbers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <memory>

namespace carvello::platform {

namespace {

// Writes that come close together share one disk write.
constexpr auto kFlushDelay = std::chrono::milliseconds(400);
// The upper bound, counted from when the flusher wakes, for a stream of writes that never pauses.
constexpr auto kFlushLatest = std::chrono::seconds(2);

std::mutex g_standardMutex;
UserDefaults* g_standardOverride = nullptr;
std::unique_ptr<UserDefaults> g_standardOwned;

// Serialises file writes between the background flusher and synchronize().
std::mutex g_writeMutex;

// QVariantMap orders its keys, so the same settings give the same sequence whatever the hash
// order.
QVariantMap sortedMap(const QHash<QString, QVariant>& hash)
{
    QVariantMap map;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent), filePath_(filePath)
{
    // Loading comes before the thread starts, so a damaged file is dealt with before any
    // background write.
    load();
    flusher_ = std::thread([this] { flushLoop(); });
}

UserDefaults::~UserDefaults()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (flusher_.joinable())
        flusher_.join();
    // The flusher leaves without writing when it is told to stop, so the last changes are saved
    // here, after the join.
    synchronize();
}

UserDefaults& UserDefaults::standardUserDefaults()
{
    std::lock_guard lock(g_standardMutex);
    if (g_standardOverride)
        return *g_standardOverride;
    if (!g_standardOwned)
        g_standardOwned = std::make_unique<UserDefaults>(SupportPaths::preferencesFile());
    return *g_standardOwned;
}

void UserDefaults::setStandardUserDefaults(UserDefaults* defaults)
{
    std::lock_guard lock(g_standardMutex);
    // The pointer is not owned. Passing nullptr brings back the owned object, with its values if
    // it was already made.
    g_standardOverride = defaults;
}

void UserDefaults::load()
{
    // A missing file is an ordinary first start. A link whose target is missing is not, and goes
    // on to the read.
    if (!QFileInfo(filePath_).exists() && !QFileInfo(filePath_).isSymLink())
        return;
    QString problem;
    const QVariant root = PropertyList::readFile(filePath_, &problem);
    const bool isDictionary = root.typeId() == QMetaType::QVariantMap;
    if (isDictionary) {
        std::lock_guard lock(mutex_);
        const QVariantMap stored = root.toMap();
        persistent_ = QHash<QString, QVariant>(stored.cbegin(), stored.cend());
    } else if (problem.isNull()) {
        problem = QStringLiteral("it holds no dictionary of settings");
    }
    // A dictionary can come with a problem too; the entries that were read are then already in
    // persistent_ and go into the new file.
    if (!problem.isNull())
        keepDamagedFile(problem, isDictionary && !root.toMap().isEmpty());
}

// Moves the unreadable file aside before anything is written over it, then writes what could be
// read, so the next start finds a sound file (and does not take itself for the first use).
void UserDefaults::keepDamagedFile(const QString& reason, bool readSome)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString copy = filePath_ + QStringLiteral(".damaged-") + stamp;
    // A second damaged file within the same second gets the ending "-2", the next "-3", so no
    // earlier copy is replaced.
    for (int n = 2; QFileInfo(copy).exists() || QFileInfo(copy).isSymLink(); ++n)
        copy = filePath_ + QStringLiteral(".damaged-") + stamp + QStringLiteral("-%1").arg(n);
    const QString start = QStringLiteral("The settings file %1 could not be read: %2.").arg(filePath_, reason);
    QFile file(filePath_);
    if (file.rename(copy)) {
        damagedFileCopy_ = copy;
        damageReport_ = start + QStringLiteral(" It was kept as %1; %2").arg(copy, readSome
            ? QStringLiteral("the settings that could be read were kept, the others start from their factory values.")
            : QStringLiteral("the settings start from their factory values."));
        {
            // The flusher is not running yet, so the flag is set directly and the new file written
            // at once.
            std::lock_guard lock(mutex_);
            dirty_ = true;
        }
        synchronize();
    } else {
        // The damaged file is still in its place; blocking writes keeps synchronize() from
        // replacing it.
        writesBlocked_ = true;
        damageReport_ = start + QStringLiteral(" It could not be kept aside (%1), so settings changed in this run "
                                               "will not be saved.").arg(file.errorString());
    }
    qWarning("%s", qPrintable(damageReport_));
}

QString UserDefaults::damageReport() const
{
    return damageReport_;
}

QString UserDefaults::damagedFileCopy() const
{
    return damagedFileCopy_;
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    std::lock_guard lock(mutex_);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        registered_.insert(it.key(), it.value());
}

QVariantMap UserDefaults::registeredDefaults() const
{
    std::lock_guard lock(mutex_);
    return sortedMap(registered_);
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(mutex_);
    // A set value hides the registered one. Removing it lets the registered value show again.
    auto it = persistent_.constFind(key);
    if (it != persistent_.constEnd())
        return it.value();
    it = registered_.constFind(key);
    return it != registered_.constEnd() ? it.value() : QVariant();
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    // Lists, dictionaries and other types give the null text rather than a conversion.
    default:
        return {};
    }
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0)
            return true;
        // Other texts count by their leading number: "12 h" is true, "0" and "no" are false.
        return leadingInteger(s) != 0;
    }
    // Tested as a double because a conversion to an integer rounds: 0.4 would become 0 and read as
    // false.
    if (v.typeId() == QMetaType::Double)
        return v.toDouble() != 0.0;
    return v.toLongLong() != 0;
}

qlonglong UserDefaults::integerForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return 0;
    // A text is held to the 32-bit range by leadingInteger; stored integers keep their 64 bits.
    if (v.typeId() == QMetaType::QString)
        return leadingInteger(v.toString());
    // The cast cuts towards zero, so 2.7 gives 2, where toLongLong would round to 3.
    if (v.typeId() == QMetaType::Double)
        return static_cast<qlonglong>(v.toDouble());
    return v.toLongLong();
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    bool ok = false;
    // Here the whole text must be a number: "12 h" gives 0.0, although integerForKey reads 12 from
    // it.
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) ? v.toList()
                                                                                           : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

bool UserDefaults::setObjectForKey(const QVariant& value, const QString& key)
{
    // Setting an invalid or null value is a removal and counts as success, even if the key was not
    // there.
    if (!value.isValid() || value.isNull()) {
        removeObjectForKey(key);
        return true;
    }
    {
        // The same value again (the capture writes a few flags on every run): nothing to check,
        // store or tell; a value already held was one the file can hold.
        std::lock_guard lock(mutex_);
        const auto it = persistent_.constFind(key);
        // The types are compared as well, because QVariant finds 1 and true equal; changing one
        // into the other must still be stored.
        if (it != persistent_.constEnd() && it.value() == value && it.value().typeId() == value.typeId())
            return true;
    }
    const QString refusal = PropertyList::unwritableReason(QVariantMap{{key, value}});
    if (!refusal.isNull()) {
        qWarning("Setting %s refused: %s, which the settings file cannot hold", qPrintable(key), qPrintable(refusal));
        return false;
    }
    {
        // The lock was released during the check, so another thread may have stored the same value
        // in the meantime.
        std::lock_guard lock(mutex_);
        auto it = persistent_.find(key);
        if (it != persistent_.end() && it.value() == value && it.value().typeId() == value.typeId())
            return true;
        persistent_.insert(key, value);
    }
    // Both calls run without mutex_: scheduleFlush takes it itself, and a slot may read settings
    // while handling the signal.
    scheduleFlush();
    emit valueChanged(key);
    return true;
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    {
        std::lock_guard lock(mutex_);
        if (persistent_.remove(key) == 0)
            return;
    }
    scheduleFlush();
    emit valueChanged(key);
}

QVariantMap UserDefaults::persistentDomain() const
{
    std::lock_guard lock(mutex_);
    return sortedMap(persistent_);
}

void UserDefaults::markTransient(const QString& key)
{
    std::lock_guard lock(mutex_);
    transient_.insert(key);
}

void UserDefaults::removeTransientKeys()
{
    QSet<QString> keys;
    {
        std::lock_guard lock(mutex_);
        // The set is taken and emptied under the lock, but the removals run outside it because
        // removeObjectForKey locks again. A key must be marked anew to be removed next time.
        keys = transient_;
        transient_.clear();
    }
    for (const QString& key : keys)
        removeObjectForKey(key);
}

void UserDefaults::scheduleFlush()
{
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        dirty_ = true;
        // Lets the flusher tell, after a failed write, whether anything has changed since.
        ++generation_;
        lastWrite_ = std::chrono::steady_clock::now();
        wake = flusherIdle_;
    }
    // A flusher already settling a burst reads lastWrite_ when its pause ends; waking it for every
    // write (one per analysis) would cost a system call and a thread switch each time.
    if (wake)
        wake_.notify_all();
}

void UserDefaults::flushLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        flusherIdle_ = true;
        wake_.wait(lock, [this] { return stopping_ || dirty_; });
        flusherIdle_ = false;
        if (stopping_)
            return;
        // Let a burst of writes settle, but never hold changes back for long.
        const auto deadline = std::chrono::steady_clock::now() + kFlushLatest;
        for (;;) {
            // Recomputed after each wait, so later writes push it back: a single write is saved
            // after about 400 ms, while writes every 300 ms are saved after 2 s.
            const auto until = std::min(lastWrite_ + kFlushDelay, deadline);
            if (std::chrono::steady_clock::now() >= until)
                break;
            if (wake_.wait_until(lock, until, [this] { return stopping_; }))
                return;
        }
        // Noted before the write, so a change made during a failed attempt leads to a new one
        // without waiting for another.
        const quint64 seen = generation_;
        lock.unlock();
        const bool written = synchronize();
        lock.lock();
        if (!written) { // try again only once something new is written
            flusherIdle_ = true;
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        }
    }
}

void UserDefaults::stopWriting()
{
    // Waits for a write in progress, so none is running on return. Changes not yet saved are
    // dropped from the file's point of view but stay in memory.
    std::lock_guard writeLock(g_writeMutex);
    std::lock_guard lock(mutex_);
    writesBlocked_ = true;
    dirty_ = false;
}

bool UserDefaults::synchronize()
{
    std::lock_guard writeLock(g_writeMutex);
    QVariantMap snapshot;
    {
        std::lock_guard lock(mutex_);
        if (!dirty_)
            return true;
        if (writesBlocked_)
            return false;
        snapshot = sortedMap(persistent_);
        // Cleared before the write, so a change that arrives during it sets the flag again and is
        // saved by a later flush.
        dirty_ = false;
    }
    if (writeSnapshot(snapshot))
        return true;
    std::lock_guard lock(mutex_);
    // The snapshot did not reach the disk, so the store is dirty again and a later call can retry.
    dirty_ = true;
    return false;
}

bool UserDefaults::writeSnapshot(const QVariantMap& snapshot)
{
    QString error;
    if (PropertyList::writeFile(filePath_, snapshot, &error))
        return true;
    qWarning("Unable to write the settings file %s: %s", qPrintable(filePath_), qPrintable(error));
    return false;
}

} // namespace carvello::platform
