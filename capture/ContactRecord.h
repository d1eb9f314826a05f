#pragma once

#include "capture/CaptureSeams.h"
#include "capture/CaptureState.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture {

// The settings and facts a new contact record is made of, besides the settings themselves.
struct NewContactInputs {
    QString xCountryLocaleName;      // the engine's country in force
    QVariantMap socialDictionary;    // copied into the record
    QVariantList contactKeywordArray; // DayLite keyword rows (read only with useDaylite)
    QVariantList organizationKeywordArray;
    QStringList contactExtraFieldNames; // DayLite's sixteen extra-field labels
    QDateTime now;                   // for the creation-date line
};

// The default note of a new record: the settings' note tag when asked for, then the creation-date
// line when asked for ("date created: Dec 7 2026, 01:05:09 PM", the day never padded).
struct DefaultNote {
    QString text;
    bool includesDefaultNote = false;
    bool defaultNoteEnabled = false; // the note tag is not empty
};
DefaultNote defaultNote(const platform::UserDefaults& ud, const QDateTime& now);

// "Dec 7 2026, 01:05:09 PM": abbreviated English month, unpadded day, year, 12-hour clock.
QString creationDateText(const QDateTime& when);
// Now in local time. Asking Qt for the local time makes the system look up its time zone again on
// every call; this asks once per second of UTC and applies that offset within the second, so a
// change of zone or of summer time (both fall on a second's boundary) shows from the next second.
std::function<QDateTime()> localClock();

// Reads settings and keeps the keys it was asked for.
class SettingsReader {
public:
    explicit SettingsReader(const platform::UserDefaults& ud) : ud_(ud) {}
    QString stringForKey(const QString& key) const;
    QVariant objectForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qlonglong integerForKey(const QString& key) const;
    const QSet<QString>& keysRead() const { return read_; }

private:
    const platform::UserDefaults& ud_;
    mutable QSet<QString> read_;
};

// The part of a new record that only the settings decide.
QVariantMap settingsRecord(const SettingsReader& ud);
// The rest: the note, the manually chosen country, the DayLite lists and labels, the social
// profiles and the open flags.
void completeRecord(QVariantMap& record, const platform::UserDefaults& ud, const NewContactInputs& inputs,
                    const QString& note);
// A new contact record with every key of a new record, from the settings (see ContactKey).
QVariantMap newContactRecord(const platform::UserDefaults& ud, const NewContactInputs& inputs,
                             const QString& note);

// Sets the 21 open flags: each true exactly when its value key holds a non-empty text.
void setOpenFlags(QVariantMap& record);

// True when at least one open flag of the record is set.
bool recordHasProfileToOpen(const QVariantMap& record);

// The record of a capture and the capture's state, owned by the controller: builds a new record
// from the settings before every analysis.
class ContactRecord {
public:
    ContactRecord(platform::UserDefaults& ud, ContactAnalyzer& analyzer, const RecordDisplay& display,
                  CaptureHooks& hooks);
    ~ContactRecord();
    ContactRecord(const ContactRecord&) = delete;
    ContactRecord& operator=(const ContactRecord&) = delete;

    CaptureState& state() { return state_; }
    const CaptureState& state() const { return state_; }
    QVariantMap& currentCVContact() { return state_.currentCVContact; }
    void setCurrentCVContact(const QVariantMap& record) { state_.currentCVContact = record; }

    // Builds a new record from the settings and installs it as the current one.
    void setupNewContact();
    // Recomputes and answers whether a social profile of the current record is to be opened.
    bool setDoSafari();
    bool doSafari() const { return state_.doSafari; }

    // The clock of the creation-date line (tests).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

private:
    platform::UserDefaults& ud_;
    ContactAnalyzer& analyzer_;
    const RecordDisplay& display_;
    CaptureHooks& hooks_;
    CaptureState state_;
    std::function<QDateTime()> clock_;
    QVariantMap recordTemplate_;
    std::vector<bool> templateFlags_; // the template's open flags, in socialServices order
    // The template with the last capture's social dictionary written in and its flags set.
    QVariantMap socialTemplate_;
    QVariantMap socialTemplateDictionary_;
    bool socialTemplateProfileToOpen_ = false;
    bool socialTemplateValid_ = false;
    QSet<QString> templateKeys_; // the settings the template was made of
    bool templateValid_ = false;
    QMetaObject::Connection settingsWatch_;
};

} // namespace carvello::capture
