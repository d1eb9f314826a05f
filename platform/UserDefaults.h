#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace carvello::platform {

// The application's settings, in two domains: the registration domain (factory values, kept in
// memory and never written) and the persistent domain, an XML property list on disk. Writes land in
// memory at once and reach the file in the background, shortly after, and at synchronize() or
// destruction, so a setting written at every analysis costs no disk write each time.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // Settings kept in the given property-list file (read at once when it exists).
    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The application's own settings ($XDG_CONFIG_HOME/Velmora/com.velmora.carvello.plist), made on
    // first use.
    static UserDefaults& standardUserDefaults();
    // Replaces the standard instance (tests; nullptr goes back to the file-backed default).
    static void setStandardUserDefaults(UserDefaults* defaults);

    QString filePath() const { return filePath_; }

    // Set when the settings file could not be read whole at start: what the user is to be told (why,
    // and where the file was kept aside as "<name>.damaged-<date>" before anything was written).
    // Null when the file was read whole or did not exist.
    QString damageReport() const;
    // Where the unreadable file was kept; null when none was kept.
    QString damagedFileCopy() const;

    // Factory values: read when the persistent domain has no value; never written to disk.
    void registerDefaults(const QVariantMap& defaults);
    QVariantMap registeredDefaults() const;

    // The value of a key (persistent domain first), invalid when absent.
    QVariant objectForKey(const QString& key) const;
    // Text of a key; numbers read as their text; the null text when absent or not a text/number.
    QString stringForKey(const QString& key) const;
    // YES for true, a non-zero number, or a text "YES"/"true"/"y" or one whose leading integer is not 0.
    bool boolForKey(const QString& key) const;
    // Integer value (a text's leading integer); 0 when absent.
    qlonglong integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;

    // Writes a value into the persistent domain; an invalid value removes the key. A value the
    // settings file cannot hold (a text holding a NUL character) is refused with a logged message
    // and false, and the key keeps its value.
    bool setObjectForKey(const QVariant& value, const QString& key);
    void setBoolForKey(bool value, const QString& key) { setObjectForKey(value, key); }
    void setIntegerForKey(qlonglong value, const QString& key) { setObjectForKey(value, key); }
    bool setStringForKey(const QString& value, const QString& key) { return setObjectForKey(value, key); }
    void removeObjectForKey(const QString& key);

    // The persistent domain as it stands in memory.
    QVariantMap persistentDomain() const;

    // Keys of this run only: removed by removeTransientKeys() at quit.
    void markTransient(const QString& key);
    void removeTransientKeys();

    // Writes pending changes to the file now; false when the file could not be written.
    bool synchronize();
    // From now on nothing reaches the file, not even what was written before (the settings file
    // was removed with the application's components).
    void stopWriting();

signals:
    // A key of the persistent domain changed (set or removed).
    void valueChanged(const QString& key);

private:
    void load();
    void keepDamagedFile(const QString& reason, bool readSome);
    void scheduleFlush();
    void flushLoop();
    bool writeSnapshot(const QVariantMap& snapshot);

    QString filePath_;
    mutable std::mutex mutex_;
    // Hashed: every analysis reads a dozen settings; the sorted maps are made only for the file.
    QHash<QString, QVariant> registered_;
    QHash<QString, QVariant> persistent_;
    QSet<QString> transient_;
    bool dirty_ = false;
    // The unreadable file could not be kept aside: writing would replace the only copy.
    bool writesBlocked_ = false;
    QString damageReport_;
    QString damagedFileCopy_;
    quint64 generation_ = 0;
    // When the last write came; the flusher settles on it without being woken for each write.
    std::chrono::steady_clock::time_point lastWrite_;
    // The flusher waits for a write to come (rather than for a burst to settle): only then is it woken.
    bool flusherIdle_ = true;

    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread flusher_;
};

} // namespace carvello::platform
