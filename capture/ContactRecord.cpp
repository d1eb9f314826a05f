/*
 * Builds the contact record a capture starts from: a QVariantMap filled from the user's settings
 * and from facts supplied per capture. settingsRecord makes the part that depends on settings
 * alone, completeRecordValues writes the note, country, DayLite data and social profiles over it,
 * and the open flags follow from the social values. setupNewContact keeps the settings part as a
 * template, and a second one with the social dictionary merged in, so that repeated captures
 * mostly overwrite values. SettingsReader notes which settings went into the template, and a
 * change to one of them makes the next capture build it again.
 */
#include "capture/ContactRecord.h"

#include "capture/CaptureLog.h"
#include "capture/ContactKeys.h"
#include "platform/UserDefaults.h"
#include "utilities/StringToolkit.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace carvello::capture {

std::function<QDateTime()> localClock()
{
    // The struct is stored by value in the std::function, so a copy of the function carries its
    // own second and offset.
    struct Clock {
        qint64 second = -1; // the UTC second the offset was read in
        int offset = 0;
        QDateTime operator()()
        {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // At 5400 ms and 5900 ms the second is 5, so the later call reuses the offset; at 6000
            // ms it is 6 and the zone is looked up again. The initial -1 makes the first call look
            // it up.
            if (now / 1000 != second) {
                const QDateTime local = QDateTime::fromMSecsSinceEpoch(now, Qt::LocalTime);
                second = now / 1000;
                offset = local.offsetFromUtc();
                return local;
            }
            // This value has a fixed offset instead of the local time zone, but its date and time
            // of day are the local ones, which is what creationDateText reads.
            return QDateTime::fromMSecsSinceEpoch(now, Qt::OffsetFromUTC, offset);
        }
    };
    return Clock{};
}

QString SettingsReader::stringForKey(const QString& key) const
{
    // The key is noted whether or not the setting exists, so a setting that first gets a value
    // later also invalidates the template. The other readers do the same.
    read_.insert(key);
    return ud_.stringForKey(key);
}

QVariant SettingsReader::objectForKey(const QString& key) const
{
    read_.insert(key);
    return ud_.objectForKey(key);
}

bool SettingsReader::boolForKey(const QString& key) const
{
    read_.insert(key);
    return ud_.boolForKey(key);
}

qlonglong SettingsReader::integerForKey(const QString& key) const
{
    read_.insert(key);
    return ud_.integerForKey(key);
}

namespace {

// These texts fill a slot whose switch is off. kNoGroup serves the address book groups and the
// Google groups alike.
const QString kNoGroup = QStringLiteral("- No Group -");
const QString kNoCategory = QStringLiteral("- No Category -");
const QString kNoProject = QStringLiteral("- No Project -");

// A template, so that it works with SettingsReader, which notes the key, and with UserDefaults
// directly, where nothing is noted. A null string becomes an empty one that is not null.
template <typename Settings>
QString text(const Settings& ud, const QString& key)
{
    const QString value = ud.stringForKey(key);
    return value.isNull() ? QStringLiteral("") : value;
}

// The settings object itself, "" when the key has none.
template <typename Settings>
QVariant asStored(const Settings& ud, const QString& key)
{
    // Unlike text(), this keeps the stored type, so the record entry need not be a string.
    const QVariant value = ud.objectForKey(key);
    return value.isValid() ? value : QVariant(QStringLiteral(""));
}

// The country of a manually chosen country is set later, with the record's other changing parts.
QVariantMap addressMap(const SettingsReader& ud, const QString& applyDefaultsKey)
{
    // The home and work addresses share the default city, state, postal code and country; only
    // this outer switch differs between them.
    const bool apply = ud.boolForKey(applyDefaultsKey);
    auto chosen = [&](const QString& useKey, const QString& valueKey) {
        // Both the outer switch and the field's own must be on. With the outer one off the field's
        // keys are not read and so not noted, which is enough: turning it on invalidates the
        // template, and the next build reads them.
        return apply && ud.boolForKey(useKey) ? text(ud, valueKey) : QStringLiteral("");
    };
    QVariant country = QStringLiteral("");
    if (apply && ud.boolForKey(QStringLiteral("useDefaultCountry")))
        country = asStored(ud, QStringLiteral("defaultCountry"));
    return {
        {ContactKey::street1, QStringLiteral("")},
        {ContactKey::street2, QStringLiteral("")},
        {QStringLiteral("city"), chosen(QStringLiteral("useDefaultCity"), QStringLiteral("defaultCity"))},
        {QStringLiteral("state"), chosen(QStringLiteral("useDefaultState"), QStringLiteral("defaultState"))},
        {QStringLiteral("postal"), chosen(QStringLiteral("useDefaultPostalCode"), QStringLiteral("defaultPostalCode"))},
        {QStringLiteral("country"), country},
    };
}

// Slot values of the three-slot settings: the default when its switch is on, else the "none" value.
void putSlots(QVariantMap& record, const SettingsReader& ud, const QString& recordKey,
              const QString& recordSuffix, const QString& useKey, const QString& valueKey, const QString& none)
{
    // With recordKey "group" and suffix "Name", i = 2 writes group2Name: the text of
    // defaultABGroup2 when useDefaultABGroup2 is on, else the "none" text. A switch that is on
    // with no stored value gives an empty text, not the "none" text.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        record.insert(recordKey + n + recordSuffix,
                      ud.boolForKey(useKey + n) ? text(ud, valueKey + n) : none);
    }
}

} // namespace

QString creationDateText(const QDateTime& when)
{
    // Only the date and time fields are used, so the kind of time zone the value carries does not
    // affect the text.
    const QDate day = when.date();
    const QTime time = when.time();
    // These cases must leave before the table lookup: an invalid date has month 0, which would
    // index months[-1]. Years outside four digits go to QLocale because %d would not pad them as
    // "yyyy" does.
    if (!when.isValid() || day.year() < 1000 || day.year() > 9999)
        return QLocale::c().toString(when, QStringLiteral("MMM d yyyy, hh:mm:ss AP"));
    // The C locale's "MMM d yyyy, hh:mm:ss AP", laid out by hand: made on every capture.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hours 0 and 12 both leave remainder 0 and show as 12, as "12 AM" and "12 PM"; hour 13 shows
    // as 01 PM.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // The longest text has 24 characters, as in "Sep 30 2026, 12:59:59 PM", so it fits with its
    // terminator and the returned length is the number of characters written.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%s %d %d, %02d:%02d:%02d %s", months[day.month() - 1],
                                     day.day(), day.year(), hour12, time.minute(), time.second(),
                                     time.hour() < 12 ? "AM" : "PM");
    return QString::fromLatin1(text, length);
}

DefaultNote defaultNote(const platform::UserDefaults& ud, const QDateTime& now)
{
    DefaultNote note;
    const QString tag = text(ud, QStringLiteral("defaultNoteTag"));
    // True as soon as a tag exists, even with useDefaultNote off; includesDefaultNote tells
    // whether the tag really went into the text.
    note.defaultNoteEnabled = !tag.isEmpty();
    if (!tag.isEmpty() && ud.boolForKey(QStringLiteral("useDefaultNote"))) {
        note.text = tag;
        note.includesDefaultNote = true;
    } else {
        note.text = QStringLiteral("");
    }
    if (ud.boolForKey(QStringLiteral("includeCreateDate"))) {
        // Two carriage returns leave an empty line between the tag and the date; without a tag the
        // date line begins the note.
        if (!note.text.isEmpty())
            note.text += QStringLiteral("\r\r");
        // This is the only use of now, so a caller may pass an invalid QDateTime while
        // includeCreateDate is off.
        note.text += QStringLiteral("date created: ") + creationDateText(now);
    }
    return note;
}

QVariantMap settingsRecord(const SettingsReader& ud)
{
    // Settings must be read through ud in this function. One read another way would be missing
    // from keysRead, and changing it would leave setupNewContact with an outdated template. The
    // entries are inserted whatever the settings say, so the set of keys stays the same from build
    // to build.
    const QString empty = QStringLiteral("");
    QVariantMap record;
    record.insert(ContactKey::nameDict, QVariantMap{{QStringLiteral("first"), empty}, {QStringLiteral("last"), empty},
                                                    {QStringLiteral("nick"), empty}, {QStringLiteral("prefix"), empty},
                                                    {QStringLiteral("suffix"), empty}, {QStringLiteral("middle"), empty}});
    record.insert(ContactKey::homeAddrDict, addressMap(ud, QStringLiteral("newContactApplyDefaultsHome")));
    record.insert(ContactKey::workAddrDict, addressMap(ud, QStringLiteral("newContactApplyDefaultsWork")));

    record.insert(ContactKey::useFirstForNickname, ud.boolForKey(ContactKey::useFirstForNickname));
    record.insert(QStringLiteral("isCompany"), false);
    record.insert(ContactKey::org, ud.boolForKey(QStringLiteral("useDefaultOrgName"))
                                       ? text(ud, QStringLiteral("defaultOrgName"))
                                       : empty);
    for (const char* key : {"job", "mobilePhone", "homePhone", "workPhone", "homeFaxPhone", "workFaxPhone", "homeEmail",
                            "workEmail", "homeURL", "workURL", "homeIM", "workIM", "slogan", "smsEmail"})
        record.insert(QString::fromLatin1(key), empty);
    // Stored as qlonglong, the type integerForKey returns for the record's other numbers.
    record.insert(QStringLiteral("homeIMType"), qlonglong(0));
    record.insert(QStringLiteral("workIMType"), qlonglong(0));
    record.insert(ContactKey::notes, empty);
    record.insert(ContactKey::captureSMS, ud.boolForKey(ContactKey::captureSMS));

    record.insert(QStringLiteral("storeInAddressBook"), ud.boolForKey(QStringLiteral("useAddressBook")));
    record.insert(QStringLiteral("storeInDaylite"), ud.boolForKey(QStringLiteral("useDaylite")));
    record.insert(QStringLiteral("storeInEntourage"), ud.boolForKey(QStringLiteral("useEntourage")));
    record.insert(QStringLiteral("storeInGoogleContacts"), ud.boolForKey(QStringLiteral("useGoogleContacts")));

    putSlots(record, ud, QStringLiteral("group"), QStringLiteral("Name"), QStringLiteral("useDefaultABGroup"),
             QStringLiteral("defaultABGroup"), kNoGroup);
    // The Entourage groups are filled from the category settings, so their "none" text is the
    // category one.
    putSlots(record, ud, QStringLiteral("entourageGroup"), QStringLiteral("Name"),
             QStringLiteral("useDefaultEntourageCategory"), QStringLiteral("defaultEntourageCategory"), kNoCategory);
    putSlots(record, ud, QStringLiteral("project"), QStringLiteral("Name"), QStringLiteral("useDefaultEntourageProject"),
             QStringLiteral("defaultEntourageProject"), kNoProject);
    putSlots(record, ud, QStringLiteral("googleGroup"), QStringLiteral("Name"), QStringLiteral("useDefaultGoogleGroup"),
             QStringLiteral("defaultGoogleGroup"), kNoGroup);
    for (const char* key : {"useGoogleFamilyGroup", "useGoogleFriendsGroup", "useGoogleCoworkersGroup"})
        record.insert(QString::fromLatin1(key), ud.boolForKey(QString::fromLatin1(key)));

    // DayLite options.
    for (const char* key : {"dayliteMatchContactMode", "dayliteMatchOrgMode", "dayliteCreateLinkedNote",
                            "dayliteLinkedNoteMode"})
        record.insert(QString::fromLatin1(key), ud.integerForKey(QString::fromLatin1(key)));
    // From here on several record keys differ from the setting they are read from, here by the
    // dropped "default"; the loops use one name for both.
    record.insert(QStringLiteral("dayliteContactPriority"), ud.integerForKey(QStringLiteral("defaultDayliteContactPriority")));
    record.insert(QStringLiteral("dayliteOrgPriority"), ud.integerForKey(QStringLiteral("defaultDayliteOrgPriority")));
    record.insert(QStringLiteral("dayliteContactFlagged"), ud.boolForKey(QStringLiteral("defaultDayliteContactFlagged")));
    record.insert(QStringLiteral("dayliteOrgFlagged"), ud.boolForKey(QStringLiteral("defaultDayliteOrgFlagged")));
    record.insert(QStringLiteral("dayliteContactTagline"), asStored(ud, QStringLiteral("defaultDayliteContactTagline")));
    record.insert(QStringLiteral("dayliteOrgTagline"), asStored(ud, QStringLiteral("defaultDayliteOrgTagline")));
    for (const char* key : {"dayliteNoteInContactDetails", "defaultDayliteContactNewOpp", "defaultDayliteOrgNewOpp"})
        record.insert(QString::fromLatin1(key), ud.boolForKey(QString::fromLatin1(key)));
    for (const char* key : {"dayliteLinkedNoteTitle", "defaultDayliteNoteCategory", "defaultDayliteContactNewOppName",
                            "defaultDayliteOrgNewOppName"})
        record.insert(QString::fromLatin1(key), text(ud, QString::fromLatin1(key)));
    record.insert(QStringLiteral("contactCategoryName"), text(ud, QStringLiteral("defaultDayliteContactCategory")));
    record.insert(QStringLiteral("organizationCategoryName"), text(ud, QStringLiteral("defaultDayliteOrgCategory")));
    record.insert(QStringLiteral("organizationTypeName"), text(ud, QStringLiteral("defaultDayliteOrgType")));
    record.insert(QStringLiteral("organizationIndustryName"), text(ud, QStringLiteral("defaultDayliteOrgIndustry")));
    record.insert(QStringLiteral("organizationRegionName"), text(ud, QStringLiteral("defaultDayliteOrgRegion")));

    // Placeholders that completeRecordValues replaces only while useDaylite is on; otherwise the
    // record keeps the empty lists.
    record.insert(QStringLiteral("contactKeywordArray"), QVariantList());
    record.insert(QStringLiteral("organizationKeywordArray"), QVariantList());

    for (const char* key : {"easyEnvelopesEngaged", "archiveEngaged", "watchFolderEngaged", "watchFolderOnly",
                            "postProcessEngaged", "postProcessOnly", "postEditInNativeApp"})
        record.insert(QString::fromLatin1(key), ud.boolForKey(QString::fromLatin1(key)));
    record.insert(QStringLiteral("postProcessScriptName"), asStored(ud, QStringLiteral("postProcessScriptName")));
    return record;
}

namespace {

// completeRecord without the open flags; the social dictionary only when asked.
void completeRecordValues(QVariantMap& record, const platform::UserDefaults& ud, const NewContactInputs& inputs,
                          const QString& note, bool withSocialDictionary = true)
{
    record.insert(ContactKey::notes, note);
    // A manually assigned country replaces the default one in both addresses, even where the
    // address defaults are switched off.
    if (ud.boolForKey(QStringLiteral("manualCountryAssigned"))) {
        for (const QString& key : {ContactKey::homeAddrDict, ContactKey::workAddrDict}) {
            // toMap returns a copy, so the changed address has to be inserted again to reach the
            // record.
            QVariantMap address = record.value(key).toMap();
            address.insert(QStringLiteral("country"), inputs.xCountryLocaleName);
            record.insert(key, address);
        }
    }
    if (ud.boolForKey(QStringLiteral("useDaylite"))) {
        record.insert(QStringLiteral("contactKeywordArray"), inputs.contactKeywordArray);
        record.insert(QStringLiteral("organizationKeywordArray"), inputs.organizationKeywordArray);
        // Labels count only as a full set of 16. With another number all labels are empty, which
        // also keeps at(i) within the list.
        const bool labelled = inputs.contactExtraFieldNames.size() == 16;
        for (int i = 0; i < 16; ++i) {
            // Indexes 0 to 11 give the suffixes 1 to 12, so i = 11 uses defaultDayliteContactXV12
            // and ...XL12. Indexes 12 to 15 restart at 1 with the letter D, so i = 12 uses
            // defaultDayliteContactXDV1 and ...XDL1.
            const QString suffix = i < 12 ? QStringLiteral("%1").arg(i + 1) : QStringLiteral("%1").arg(i - 11);
            const QString kind = i < 12 ? QStringLiteral("") : QStringLiteral("D");
            const QString valueKey = QStringLiteral("defaultDayliteContactX") + kind + QStringLiteral("V") + suffix;
            record.insert(valueKey, text(ud, valueKey));
            record.insert(QStringLiteral("defaultDayliteContactX") + kind + QStringLiteral("L") + suffix,
                          labelled ? inputs.contactExtraFieldNames.at(i) : QStringLiteral(""));
        }
    }
    if (!withSocialDictionary)
        return;
    // Written last, so a dictionary entry replaces one of the same key written above.
    for (auto it = inputs.socialDictionary.cbegin(); it != inputs.socialDictionary.cend(); ++it)
        record.insert(it.key(), it.value());
}

// Whether a social dictionary writes none of the keys the rest of completeRecord writes, so that
// it may be written first.
bool socialDictionaryStandsApart(const QVariantMap& social)
{
    // This list must cover the keys completeRecordValues writes outside the dictionary. If the
    // dictionary held "notes" and were written first, the default note would overwrite it, while
    // in the normal order the dictionary wins. The prefix covers the value and label keys of the
    // extra fields.
    for (auto it = social.cbegin(); it != social.cend(); ++it) {
        const QString& key = it.key();
        if (key == ContactKey::notes || key == ContactKey::homeAddrDict || key == ContactKey::workAddrDict
            || key == u"contactKeywordArray" || key == u"organizationKeywordArray"
            || key.startsWith(u"defaultDayliteContactX"))
            return false;
    }
    return true;
}

// Gives a record the values of another with the same keys, in place: when nothing else holds the
// record, its entries are reused rather than freed and made again. False (and nothing changed)
// otherwise.
bool refillInPlace(QVariantMap& record, const QVariantMap& from)
{
    // A record that shares its data with another map would be copied in full by the first write,
    // so nothing would be gained by refilling it.
    if (!record.isDetached() || record.size() != from.size())
        return false;
    // QMap iterates in key order, so two maps with equal keys line up pair by pair. The keys are
    // compared completely before the first write, which is why a false answer leaves the record
    // untouched.
    for (auto r = record.cbegin(), f = from.cbegin(); f != from.cend(); ++r, ++f) {
        if (r.key() != f.key())
            return false;
    }
    auto r = record.begin();
    for (auto f = from.cbegin(); f != from.cend(); ++r, ++f)
        *r = f.value();
    return true;
}

} // namespace

void completeRecord(QVariantMap& record, const platform::UserDefaults& ud, const NewContactInputs& inputs,
                    const QString& note)
{
    completeRecordValues(record, ud, inputs, note);
    // The flags come last because they are derived from the social values just written.
    setOpenFlags(record);
}

QVariantMap newContactRecord(const platform::UserDefaults& ud, const NewContactInputs& inputs, const QString& note)
{
    // Builds everything anew without the templates of ContactRecord; the keys this temporary
    // reader notes are dropped.
    QVariantMap record = settingsRecord(SettingsReader(ud));
    completeRecord(record, ud, inputs, note);
    return record;
}

namespace {

struct SocialKeys {
    QString key;
    QString openFlag;
};

const std::vector<SocialKeys>& socialKeys()
{
    // Made on first use and then kept, so the keys are converted to QString once and not on each
    // capture.
    static const std::vector<SocialKeys> keys = [] {
        std::vector<SocialKeys> made;
        for (const ContactKey::SocialService& service : ContactKey::socialServices)
            made.push_back({QString::fromLatin1(service.key), QString::fromLatin1(service.openFlag)});
        return made;
    }();
    return keys;
}

} // namespace

namespace {

// The service a value key or an open flag belongs to, by its place in socialServices.
const QHash<QString, int>& serviceOfKey()
{
    // Two entries per service lead to the same index: "facebook" and "openFacebook" both give 1.
    // The flag keys are included so that a dictionary that writes a flag itself gets it recomputed
    // from the value.
    static const QHash<QString, int> services = [] {
        QHash<QString, int> made;
        for (int i = 0; i < int(socialKeys().size()); ++i) {
            made.insert(socialKeys()[i].key, i);
            made.insert(socialKeys()[i].openFlag, i);
        }
        return made;
    }();
    return services;
}

bool setOpenFlag(QVariantMap& record, const SocialKeys& service)
{
    const auto value = record.constFind(service.key);
    // A missing entry, an empty text and a value of another type all count as not filled. This is
    // settled before find() below, which may detach a shared map and leave value pointing into the
    // old data.
    const bool filled = value != record.cend() && value->typeId() == QMetaType::QString && !value->toString().isEmpty();
    const auto flag = record.find(service.openFlag);
    if (flag != record.end())
        *flag = filled;
    else
        record.insert(service.openFlag, filled);
    return filled;
}

} // namespace

void setOpenFlags(QVariantMap& record)
{
    for (const SocialKeys& service : socialKeys())
        setOpenFlag(record, service);
}

namespace {

// setOpenFlags on a record whose flags stood as in `before` until the keys of `changed` were
// written into it: only the services those keys belong to are looked at again. Answers whether
// any flag is set afterwards.
bool updateOpenFlags(QVariantMap& record, const QVariantMap& changed, const std::vector<bool>& before)
{
    // A copy, so the template's flags stay as they are for the next capture. It needs one element
    // per service, since the index from serviceOfKey is used without a check.
    std::vector<bool> flags = before;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        // A key of no service changes no flag and is passed over; "twitter" leads to index 5 and
        // recomputes that flag alone.
        const auto service = serviceOfKey().constFind(it.key());
        if (service != serviceOfKey().cend())
            flags[*service] = setOpenFlag(record, socialKeys()[*service]);
    }
    return std::find(flags.cbegin(), flags.cend(), true) != flags.cend();
}

} // namespace

bool recordHasProfileToOpen(const QVariantMap& record)
{
    // A flag is read as a number: true adds 1, false and a missing flag add nothing.
    qlonglong sum = 0;
    for (const SocialKeys& service : socialKeys()) {
        const auto flag = record.constFind(service.openFlag);
        if (flag != record.cend())
            sum += flag->toLongLong();
    }
    return sum != 0;
}

ContactRecord::ContactRecord(platform::UserDefaults& ud, ContactAnalyzer& analyzer, const RecordDisplay& display,
                             CaptureHooks& hooks)
    : ud_(ud), analyzer_(analyzer), display_(display), hooks_(hooks), clock_(localClock())
{
    // The settings part of a new record is made again after any setting changed.
    settingsWatch_ = QObject::connect(&ud_, &platform::UserDefaults::valueChanged, [this](const QString& key) {
        // The template is only marked here, so many changes in a row cost a single rebuild at the
        // next setupNewContact. Settings read anew on each capture, such as includeCreateDate, are
        // not in this set and need no rebuild.
        if (templateKeys_.contains(key))
            templateValid_ = false;
    });
}

// The connection's lambda holds this and has no receiver object to end it, so without the
// disconnect a later setting change would write into a destroyed object.
ContactRecord::~ContactRecord() { QObject::disconnect(settingsWatch_); }

void ContactRecord::setupNewContact()
{
    const CaptureLog log(ud_, state_.extractionDebugging);
    log.entry(QStringLiteral("setupNewContact"));
    // While the panel is hidden the TEMP settings are reset from the lasting ones; while it is
    // visible they keep their values. settingsRecord does not read them, so this does not
    // invalidate the template.
    if (!display_.isPanelVisible()) {
        ud_.setBoolForKey(ud_.boolForKey(QStringLiteral("evaluateOrgData")), QStringLiteral("evaluateOrgDataTEMP"));
        ud_.setBoolForKey(ud_.boolForKey(QStringLiteral("orgNameBeforeTitle")), QStringLiteral("orgNameBeforeTitleTEMP"));
    }
    state_.notesIncludeCreateDate = ud_.boolForKey(QStringLiteral("includeCreateDate"));
    // The clock is asked only when the date line is wanted; defaultNote checks the same setting
    // and otherwise ignores the invalid time.
    const DefaultNote note = defaultNote(ud_, state_.notesIncludeCreateDate ? clock_() : QDateTime());
    state_.notesIncludeDefaultNote = note.includesDefaultNote;
    state_.includeDefaultNoteEnabled = note.defaultNoteEnabled;
    state_.expressPastedString = QStringLiteral("");
    if (hooks_.loadCountryData)
        hooks_.loadCountryData();
    log.note(QStringLiteral("setupNewContact"), QStringLiteral("Ready to build dictionary"));

    NewContactInputs inputs;
    inputs.xCountryLocaleName = analyzer_.xCountryLocaleName();
    inputs.socialDictionary = state_.socialDictionary;
    // Without useDaylite the hooks are not called. A hook that is not set leaves its list empty,
    // and with no labels completeRecordValues writes empty ones.
    if (ud_.boolForKey(QStringLiteral("useDaylite"))) {
        if (hooks_.contactKeywordArray)
            inputs.contactKeywordArray = hooks_.contactKeywordArray();
        if (hooks_.organizationKeywordArray)
            inputs.organizationKeywordArray = hooks_.organizationKeywordArray();
        if (hooks_.contactExtraFieldNames)
            inputs.contactExtraFieldNames = hooks_.contactExtraFieldNames();
    }
    if (!templateValid_) {
        const SettingsReader reader(ud_);
        recordTemplate_ = settingsRecord(reader);
        // The open flags are set on every record; made here they are only overwritten per capture.
        setOpenFlags(recordTemplate_);
        // Collected in socialServices order, so that an index from serviceOfKey fits this vector.
        templateFlags_.clear();
        for (const SocialKeys& service : socialKeys())
            templateFlags_.push_back(recordTemplate_.value(service.openFlag).toBool());
        // Taken after settingsRecord has run, because the reader gathers the keys during that
        // call.
        templateKeys_ = reader.keysRead();
        templateValid_ = true;
        // The social template was copied from the former settings template and has to be made
        // again with it.
        socialTemplateValid_ = false;
    }
    QVariantMap record;
    bool profileToOpen = false;
    if (socialDictionaryStandsApart(inputs.socialDictionary)) {
        // Most captures bring the same social dictionary as the one before (no links: every
        // profile empty): the template with it written in and its flags set is kept.
        if (!socialTemplateValid_ || socialTemplateDictionary_ != inputs.socialDictionary) {
            // Starts from a copy, so recordTemplate_ stays free of any capture's social values.
            socialTemplate_ = recordTemplate_;
            for (auto it = inputs.socialDictionary.cbegin(); it != inputs.socialDictionary.cend(); ++it)
                socialTemplate_.insert(it.key(), it.value());
            socialTemplateProfileToOpen_ = updateOpenFlags(socialTemplate_, inputs.socialDictionary, templateFlags_);
            socialTemplateDictionary_ = inputs.socialDictionary;
            socialTemplateValid_ = true;
        }
        // The previous record of the same keys is refilled; only otherwise is a new one made.
        if (refillInPlace(state_.currentCVContact, socialTemplate_))
            record = std::move(state_.currentCVContact);
        else
            record = socialTemplate_;
        // The dictionary is already part of the social template, hence false. Since it shares no
        // key with what is written here, its flags stay right and the stored answer can be used.
        completeRecordValues(record, ud_, inputs, note.text, false);
        profileToOpen = socialTemplateProfileToOpen_;
    } else {
        // A dictionary that overlaps other entries has to be written last, so the social template
        // is not used and the flags are updated after the record is complete.
        record = recordTemplate_;
        completeRecordValues(record, ud_, inputs, note.text);
        // Only the social dictionary's keys can change a flag of the template.
        profileToOpen = updateOpenFlags(record, inputs.socialDictionary, templateFlags_);
    }
    // The refill branch has moved the old record out, so the current one is installed before the
    // hook below is called with it.
    state_.currentCVContact = std::move(record);
    // The store lists follow the new record's choice (the previous record's flags are stale).
    if (hooks_.changeDatabases)
        hooks_.changeDatabases(state_.currentCVContact);
    state_.doSafari = profileToOpen;
}

bool ContactRecord::setDoSafari()
{
    // Reads the flags as they stand in the record; after a change to a social value setOpenFlags
    // has to run first.
    state_.doSafari = recordHasProfileToOpen(state_.currentCVContact);
    return state_.doSafari;
}

void CaptureState::setOriginalData(const QString& text)
{
    originalData = utilities::cleanTrailingEdge(utilities::cleanLeadingEdge(text));
}

} // namespace carvello::capture
