/*
 * Builds address-book persons from record maps, searches a book for persons that match a record,
 * and reads names, phones, e-mails, addresses and groups back out for menus, settings and SMS
 * runs. The book is passed in by the caller, who also refreshes and saves it; matchFound is the
 * exception and refreshes it itself. The state kept here is two process-wide hooks, the phone
 * formatter and the card opener. Without them phone numbers stay as stored and no card is opened.
 */
#include "stores/addressbook/CarvelloAddressBook.h"

#include "engine/PhoneRecognition.h"
#include "platform/ABGlobals.h"
#include "platform/ABMultiValue.h"
#include "platform/AddressBook.h"
#include "platform/UserDefaults.h"
#include "utilities/KeyPath.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace carvello::stores {

using platform::ABGroupPtr;
using platform::ABMultiValue;
using platform::ABPerson;
using platform::ABPersonPtr;
using platform::ABRecordPtr;
using platform::AddressBook;
using platform::UserDefaults;

namespace {

// The function-local static is created on first use, so a formatter can be installed regardless of
// the order in which other statics are initialised. An empty function means no formatting.
CarvelloAddressBook::PhoneFormatter& installedFormatter()
{
    static CarvelloAddressBook::PhoneFormatter formatter;
    return formatter;
}

// Process-wide like the formatter, and empty until setCardOpener installs one.
CarvelloAddressBook::CardOpener& installedOpener()
{
    static CarvelloAddressBook::CardOpener opener;
    return opener;
}

// QString distinguishes null from empty; this maps both to the empty, non-null text.
QString orEmpty(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Accepts a null person and gives an empty list, so the result of book.me() can be passed on
// without a check.
ABMultiValue valuesOf(const ABPersonPtr& person, const QString& property)
{
    return person ? person->multiValueForProperty(property) : ABMultiValue();
}

// The primary entry's index, or 0 when none is primary (or the primary one is gone).
qsizetype primaryIndex(const ABMultiValue& values)
{
    // The fallback 0 names an entry only when the list has one, so callers test isEmpty before
    // they use the result.
    const QString primary = values.primaryIdentifier();
    const qsizetype index = primary.isNull() ? -1 : values.indexForIdentifier(primary);
    return index >= 0 ? index : 0;
}

// The index of the first entry whose label passes the test; -1 when none does.
template <class Test>
qsizetype firstIndexWithLabel(const ABMultiValue& values, Test test)
{
    for (qsizetype i = 0; i < values.count(); ++i) {
        if (test(values.labelAtIndex(i)))
            return i;
    }
    return -1;
}

// A negative index, the "not found" of firstIndexWithLabel, gives "", so a search result can be
// passed in directly.
QString textAt(const ABMultiValue& values, qsizetype index)
{
    return index < 0 ? QStringLiteral("") : orEmpty(values.valueAtIndex(index).toString());
}

// Without a formatter the number comes back unchanged; with one, a null result becomes "".
QString formatted(const QString& phone)
{
    const CarvelloAddressBook::PhoneFormatter& formatter = installedFormatter();
    return formatter ? orEmpty(formatter(phone)) : phone;
}

// The first entry with exactly this label decides, even when its number is empty; a second entry
// under the same label is not tried.
QString phoneWithLabel(const ABPersonPtr& person, const QString& label)
{
    const ABMultiValue phones = valuesOf(person, platform::kABPhoneProperty);
    const qsizetype index = firstIndexWithLabel(phones, [&](const QString& candidate) { return candidate == label; });
    return index < 0 ? QStringLiteral("") : formatted(textAt(phones, index));
}

bool isMobileLabel(const QString& label)
{
    return CarvelloAddressBook::isMobileLikeLabel(label);
}

// Offers the static getters through the MeCardReader interface. It holds no data, so the single
// instance behind meCardReader is enough.
class Reader final : public model::MeCardReader {
public:
    QString primaryEmailForPerson(const ABPersonPtr& person) const override
    {
        return CarvelloAddressBook::primaryEmailForPerson(person);
    }
    QString homePhoneForPerson(const ABPersonPtr& person) const override
    {
        return CarvelloAddressBook::homePhoneForPerson(person);
    }
    QString workPhoneForPerson(const ABPersonPtr& person) const override
    {
        return CarvelloAddressBook::workPhoneForPerson(person);
    }
    QString mobilePhoneForPerson(const ABPersonPtr& person) const override
    {
        return CarvelloAddressBook::mobilePhoneForPerson(person);
    }
    QString urlForPersonForLabel(const ABPersonPtr& person, const QString& label) const override
    {
        return CarvelloAddressBook::urlForPersonForLabel(person, label);
    }
    QVariantMap primaryAddressForPerson(const ABPersonPtr& person) const override
    {
        return CarvelloAddressBook::primaryAddressForPerson(person);
    }
};

} // namespace

// Replaces the formatter for the whole process; an empty function switches formatting off again.
void CarvelloAddressBook::setPhoneFormatter(PhoneFormatter formatter)
{
    installedFormatter() = std::move(formatter);
}

// Takes the first address when none is marked primary, and gives "" for a null person or a card
// without e-mail.
QString CarvelloAddressBook::primaryEmailForPerson(const ABPersonPtr& person)
{
    const ABMultiValue emails = valuesOf(person, platform::kABEmailProperty);
    return emails.isEmpty() ? QStringLiteral("") : textAt(emails, primaryIndex(emails));
}

QString CarvelloAddressBook::homePhoneForPerson(const ABPersonPtr& person)
{
    return phoneWithLabel(person, platform::kABPhoneHomeLabel);
}

QString CarvelloAddressBook::workPhoneForPerson(const ABPersonPtr& person)
{
    return phoneWithLabel(person, platform::kABPhoneWorkLabel);
}

QString CarvelloAddressBook::mobilePhoneForPerson(const ABPersonPtr& person)
{
    const ABMultiValue phones = valuesOf(person, platform::kABPhoneProperty);
    // The main number only stands in for a mobile entry that exists but is empty. A card with no
    // mobile-like label at all gives "", even if it has a main number.
    qsizetype index = firstIndexWithLabel(phones, isMobileLabel);
    // A mobile entry without a number gives way to the main number.
    if (index >= 0 && textAt(phones, index).isEmpty())
        index = firstIndexWithLabel(phones, [](const QString& label) { return label == platform::kABPhoneMainLabel; });
    return index < 0 ? QStringLiteral("") : formatted(textAt(phones, index));
}

QString CarvelloAddressBook::urlForPersonForLabel(const ABPersonPtr& person, const QString& label)
{
    if (label.isNull())
        return QStringLiteral("");
    const QString wanted = label.toLower();
    // Only this exact spelling also stands for the system's own home page label; the general
    // comparison beside it ignores case.
    const bool homePage = label == QLatin1String("home page");
    const ABMultiValue urls = valuesOf(person, platform::kABURLsProperty);
    const qsizetype index = firstIndexWithLabel(urls, [&](const QString& candidate) {
        return candidate.toLower() == wanted || (homePage && candidate == platform::kABHomePageLabel);
    });
    return textAt(urls, index);
}

QVariantMap CarvelloAddressBook::primaryAddressForPerson(const ABPersonPtr& person)
{
    // The address is a map under the kABAddress keys; a null person or a card without addresses
    // gives an empty map.
    const ABMultiValue addresses = valuesOf(person, platform::kABAddressProperty);
    return addresses.isEmpty() ? QVariantMap() : addresses.valueAtIndex(primaryIndex(addresses)).toMap();
}

const model::MeCardReader& CarvelloAddressBook::meCardReader()
{
    // Built on the first call and alive until the program ends, so callers may keep the reference.
    static const Reader reader;
    return reader;
}

} // namespace carvello::stores

namespace carvello::stores {

namespace {

// A path such as "nameDict.first" reaches the entry first inside the nested map nameDict.
QString text(const QVariantMap& record, const QString& keyPath)
{
    return utilities::textValue(utilities::valueForKeyPath(record, keyPath));
}

bool has(const QString& value) { return !value.isEmpty(); }

// One labelled multi-value being built: the first entry added under the "primary" rule wins.
struct MultiBuilder {
    ABMultiValue values;
    // Once this is true, later requests to be primary are ignored, so the order of the add calls
    // decides which entry wins.
    bool primarySet = false;
    void add(const QString& value, const QString& label, bool primary)
    {
        // Empty text is dropped before it could claim the primary place.
        if (value.isEmpty())
            return;
        const QString id = values.addValueWithLabel(value, label);
        if (primary && !primarySet) {
            values.setPrimaryIdentifier(id);
            primarySet = true;
        }
    }
    // Unlike add, this does not look at the value, so the caller has to make sure beforehand that
    // the address holds something.
    void addMap(const QVariantMap& value, const QString& label, bool primary)
    {
        const QString id = values.addValueWithLabel(value, label);
        if (primary && !primarySet) {
            values.setPrimaryIdentifier(id);
            primarySet = true;
        }
    }
    void storeOn(ABPerson& person, const QString& property) const
    {
        // With nothing collected the property is left unset, so the card does not get an empty
        // list.
        if (!values.isEmpty())
            person.setValueForProperty(QVariant::fromValue(values), property);
    }
};

// Street lines: " - " starts a new line; the second street follows on its own line, also when
// there is no first one.
QString streetOf(const QVariantMap& address)
{
    // street1 "Tower A - Floor 3" and street2 "Room 5" give three lines: Tower A, Floor 3, Room 5.
    QStringList lines;
    for (const char* key : {"street1", "street2"}) {
        const QString line = utilities::textValue(address.value(QString::fromLatin1(key)));
        if (!line.isEmpty())
            lines << utilities::replaceAllLiteral(line, QStringLiteral(" - "), QStringLiteral("\n"), false);
    }
    return lines.join(u'\n');
}

// Renames the record's keys to the address book's. A part without text gets no key at all, so the
// card does not carry empty address parts.
QVariantMap abAddressOf(const QVariantMap& address)
{
    QVariantMap out;
    const QString street = streetOf(address);
    if (has(street))
        out.insert(platform::kABAddressStreetKey, street);
    const std::pair<const char*, QString> parts[] = {{"city", platform::kABAddressCityKey},
        {"state", platform::kABAddressStateKey}, {"postal", platform::kABAddressZIPKey},
        {"country", platform::kABAddressCountryKey}};
    for (const auto& [key, abKey] : parts) {
        const QString value = utilities::textValue(address.value(QString::fromLatin1(key)));
        if (has(value))
            out.insert(abKey, value);
    }
    return out;
}

bool anyValue(const QVariantMap& address)
{
    for (auto it = address.cbegin(); it != address.cend(); ++it) {
        if (!utilities::textValue(it.value()).isEmpty())
            return true;
    }
    return false;
}

// The messaging property of a type code; null for the services with none here.
QString instantPropertyOf(qlonglong code)
{
    // Codes 1 and 3 share the Jabber property, so handles of these two types end up in the same
    // list.
    switch (code) {
    case 0: return platform::kABAIMInstantProperty;
    case 1: return platform::kABJabberInstantProperty;
    case 2: return platform::kABICQInstantProperty;
    case 3: return platform::kABJabberInstantProperty;
    case 4: return platform::kABMSNInstantProperty;
    case 7: return platform::kABYahooInstantProperty;
    default: return {};
    }
}

// The sort is stable: people with the same last name keep the order they came in, which settles
// whom firstOf picks.
QList<ABPersonPtr> sortedByLastName(QList<ABPersonPtr> people)
{
    std::stable_sort(people.begin(), people.end(), [](const ABPersonPtr& a, const ABPersonPtr& b) {
        return a->stringForProperty(platform::kABLastNameProperty)
                   .localeAwareCompare(b->stringForProperty(platform::kABLastNameProperty))
            < 0;
    });
    return people;
}

// Null stands for "no match", so callers can test the pointer directly.
ABPersonPtr firstOf(const QList<ABPersonPtr>& people) { return people.isEmpty() ? nullptr : people.first(); }

QString orEmptyText(const QString& value) { return value.isNull() ? QStringLiteral("") : value; }

// The identifier, not the name, tells the kinds apart: a smart group's contains "ABSmartGroup".
bool isSmart(const ABGroupPtr& group) { return group->uniqueId().contains(QLatin1String("ABSmartGroup")); }

// Picks either the smart or the plain groups and sorts them by name in the user's locale; groups
// of equal name keep the book's order.
QList<ABGroupPtr> groupsSorted(AddressBook& book, bool smart)
{
    QList<ABGroupPtr> groups;
    for (const ABGroupPtr& group : book.groups()) {
        if (isSmart(group) == smart)
            groups.append(group);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const ABGroupPtr& a, const ABGroupPtr& b) {
        return a->stringForProperty(platform::kABGroupNameProperty)
                   .localeAwareCompare(b->stringForProperty(platform::kABGroupNameProperty))
            < 0;
    });
    return groups;
}

// Stricter about labels than personHasMobile: only the exact mobile label counts, not pager or
// "cell" labels. The number itself is not looked at.
bool hasPhoneLabelledMobile(const ABPersonPtr& person)
{
    const ABMultiValue phones = person->multiValueForProperty(platform::kABPhoneProperty);
    for (qsizetype i = 0; i < phones.count(); ++i) {
        if (phones.labelAtIndex(i) == platform::kABPhoneMobileLabel)
            return true;
    }
    return false;
}

QList<ABPersonPtr> sortedForSms(QList<ABPersonPtr> people)
{
    std::stable_sort(people.begin(), people.end(), [](const ABPersonPtr& a, const ABPersonPtr& b) {
        // The first property that differs decides, so the last name matters only between equal
        // first names, and the organization only when both names are equal.
        for (const QString& property : {platform::kABFirstNameProperty, platform::kABLastNameProperty,
                                        platform::kABOrganizationProperty}) {
            const int order = a->stringForProperty(property).localeAwareCompare(b->stringForProperty(property));
            if (order != 0)
                return order < 0;
        }
        // Equal in all three must compare as "not less", as the sort requires; the stable sort
        // then keeps their order.
        return false;
    });
    return people;
}

} // namespace

bool CarvelloAddressBook::isMobileLikeLabel(const QString& label)
{
    if (label == platform::kABPhoneMobileLabel || label == platform::kABPhonePagerLabel)
        return true;
    // Lower-casing makes the test independent of case, so custom labels such as "My Cell" or
    // "iPhone" count as mobile.
    const QString lower = label.toLower();
    return lower.contains(QLatin1String("cell")) || lower.contains(QLatin1String("iphone"));
}

ABPersonPtr CarvelloAddressBook::abContactFromCarvello(const QVariantMap& record, const UserDefaults& ud)
{
    // Works on a fresh person and touches no book; adding it and saving are up to the caller.
    // Properties are set only when the record has a value for them, and each multi-value is
    // collected in a builder and stored in one go.
    auto person = std::make_shared<ABPerson>();
    // Without this flag arrayForOrganizationName would not find the card later, and
    // firstLastNameForPerson would not prefer its organization.
    if (record.value(QStringLiteral("isCompany")).toLongLong() == 1)
        person->setValueForProperty(platform::kABShowAsCompany, platform::kABPersonFlags);

    const QString prefix = text(record, QStringLiteral("nameDict.prefix"));
    // A prefix of a single character is ignored; the same rule applies to the suffix below.
    if (prefix.size() > 1)
        person->setValueForProperty(prefix, platform::kABTitleProperty);
    const QString first = text(record, QStringLiteral("nameDict.first"));
    if (has(first)) {
        // "John Q.": the trailing initial is the middle name.
        if (first.endsWith(u'.') && first.size() > 3 && first.at(first.size() - 3) == u' ') {
            // "John Q." has 7 characters with the space at index 4: the first 4 become the first
            // name, the last 2, "Q.", the middle name. The size test above keeps at least one
            // character for the first name.
            person->setValueForProperty(first.left(first.size() - 3), platform::kABFirstNameProperty);
            person->setValueForProperty(first.right(2), platform::kABMiddleNameProperty);
        } else {
            person->setValueForProperty(first, platform::kABFirstNameProperty);
        }
    }
    // These five go over as they are, each only when it has text.
    const std::pair<const char*, QString> singles[] = {{"nameDict.last", platform::kABLastNameProperty},
        {"nameDict.nick", platform::kABNicknameProperty}, {"org", platform::kABOrganizationProperty},
        {"job", platform::kABJobTitleProperty}, {"notes", platform::kABNoteProperty}};
    for (const auto& [key, property] : singles) {
        const QString value = text(record, QString::fromLatin1(key));
        if (has(value))
            person->setValueForProperty(value, property);
    }
    const QString suffix = text(record, QStringLiteral("nameDict.suffix"));
    if (suffix.size() > 1)
        person->setValueForProperty(suffix, platform::kABSuffixProperty);

    MultiBuilder urls;
    // Four slashes in a row become two, which mends a scheme whose "//" was put in twice.
    const auto url = [&](const char* key) {
        return utilities::replaceAllLiteral(text(record, QString::fromLatin1(key)), QStringLiteral("////"),
                                            QStringLiteral("//"), false);
    };
    const QString workURL = url("workURL");
    urls.add(workURL, QStringLiteral("work website"), true);
    // The home address asks to be primary only when there is no work address; otherwise the work
    // address, added first, has that place.
    urls.add(url("homeURL"), QStringLiteral("home website"), !has(workURL));
    // Each pair holds the record's key and the label on the card. None of these asks to be
    // primary, so on a card with only such entries primaryIndex falls back to the first.
    const std::pair<const char*, const char*> socials[] = {{"amazonWishList", "amazon"}, {"facebook", "facebook"},
        {"flickr", "flickr"}, {"lastFM", "last.fm"}, {"linkedIn", "linked in"}, {"RSS", "rss"},
        {"twitter", "twitter"}, {"youTube", "youTube"}, {"liveJournal", "liveJournal"}, {"mySpace", "mySpace"}};
    for (const auto& [key, label] : socials)
        urls.add(url(key), QString::fromLatin1(label), false);
    urls.storeOn(*person, platform::kABURLsProperty);

    MultiBuilder emails;
    const QString workEmail = text(record, QStringLiteral("workEmail"));
    emails.add(workEmail, platform::kABEmailWorkLabel, true);
    emails.add(text(record, QStringLiteral("homeEmail")), platform::kABEmailHomeLabel, !has(workEmail));
    // The SMS address is filed under the label from the setting smsLabel, or an empty label
    // without that setting, and it is not made primary even when it is the only address.
    emails.add(text(record, QStringLiteral("smsEmail")), orEmptyText(ud.stringForKey(QStringLiteral("smsLabel"))), false);
    emails.storeOn(*person, platform::kABEmailProperty);

    const bool digitsOnly = ud.integerForKey(QStringLiteral("abPhoneIsDigitsOnly")) == 1;
    const bool international = ud.boolForKey(QStringLiteral("internationalizePhoneNumbers"));
    // Hands the number over as captured unless abPhoneIsDigitsOnly is 1. Then the engine's
    // extraction is used for internationalized numbers and the plain digit extraction for the
    // others.
    const auto phone = [&](const char* key) {
        const QString value = text(record, QString::fromLatin1(key));
        if (!digitsOnly || value.isEmpty())
            return value;
        return international ? engine::extractPhoneDigits(value) : utilities::extractDigits(value);
    };
    MultiBuilder phones;
    const std::pair<const char*, QString> phoneKeys[] = {{"mobilePhone", platform::kABPhoneMobileLabel},
        {"workPhone", platform::kABPhoneWorkLabel}, {"homePhone", platform::kABPhoneHomeLabel},
        {"workFaxPhone", platform::kABPhoneWorkFAXLabel}, {"homeFaxPhone", platform::kABPhoneHomeFAXLabel}};
    // Every number asks to be primary, so the order of the table decides: a record with a work and
    // a home number but no mobile one gets the work number as primary.
    for (const auto& [key, label] : phoneKeys)
        phones.add(phone(key), label, true);
    phones.storeOn(*person, platform::kABPhoneProperty);

    MultiBuilder addresses;
    // A missing address entry turns into an empty map, for which anyValue is false, so no address
    // is added for it.
    const QVariantMap work = record.value(QStringLiteral("workAddrDict")).toMap();
    const QVariantMap home = record.value(QStringLiteral("homeAddrDict")).toMap();
    if (anyValue(work))
        addresses.addMap(abAddressOf(work), platform::kABAddressWorkLabel, true);
    // This also asks to be primary, but gets the place only when no work address was added before
    // it.
    if (anyValue(home))
        addresses.addMap(abAddressOf(home), platform::kABAddressHomeLabel, true);
    addresses.storeOn(*person, platform::kABAddressProperty);

    // Messaging: one multi-value per property, the work handle first and primary.
    QMap<QString, MultiBuilder> instants;
    const std::pair<const char*, const char*> handles[] = {{"workIM", "workIMType"}, {"homeIM", "homeIMType"}};
    for (const auto& [handleKey, typeKey] : handles) {
        const QString handle = text(record, QString::fromLatin1(handleKey));
        // A missing type reads as 0, which stands for AIM in instantPropertyOf; a code without a
        // property gives null and the handle is left out.
        const QString property = instantPropertyOf(record.value(QString::fromLatin1(typeKey)).toLongLong());
        if (has(handle) && !property.isNull()) {
            // The wrapper compares the characters; comparing the bare pointers of two literals
            // would not be reliable.
            const bool isWork = QLatin1String(handleKey) == QLatin1String("workIM");
            // The map creates a builder on first use. A work handle of type 1 and a home handle of
            // type 3 share the Jabber one, with the work handle primary; with different services
            // each handle is primary in its own list.
            instants[property].add(handle, isWork ? platform::kABWorkLabel : platform::kABHomeLabel, true);
        }
    }
    for (auto it = instants.cbegin(); it != instants.cend(); ++it)
        it.value().storeOn(*person, it.key());
    return person;
}

// Tries e-mail, then name, then phone and returns the first hit. The e-mail search needs no
// setting, whereas name and phone are tried only under matchABByName and matchABByPhone. A company
// is looked up by its organization alone, so its e-mails and phones play no part. The book is
// searched as it stands, without a refresh.
ABPersonPtr CarvelloAddressBook::duplicateOf(const QVariantMap& record, AddressBook& book, const UserDefaults& ud)
{
    if (record.value(QStringLiteral("isCompany")).toBool()) {
        const QString org = text(record, QStringLiteral("org"));
        // A company record without an organization has nothing to search by and counts as new.
        return has(org) ? firstOf(arrayForOrganizationName(book, org)) : nullptr;
    }
    // The work address goes first, so when the two addresses belong to different cards, the card
    // with the work address is returned.
    for (const char* key : {"workEmail", "homeEmail"}) {
        const QString email = text(record, QString::fromLatin1(key));
        if (has(email)) {
            if (ABPersonPtr found = firstOf(arrayForEmail(book, email)))
                return found;
        }
    }
    const QString first = orEmptyText(text(record, QStringLiteral("nameDict.first")));
    const QString last = orEmptyText(text(record, QStringLiteral("nameDict.last")));
    // At least one name is required: with both empty the search would go through all people and
    // match any card that has no name, company cards included.
    if (ud.boolForKey(QStringLiteral("matchABByName")) && (has(first) || has(last))) {
        if (ABPersonPtr found = firstOf(arrayForFirstNameLastName(book, first, last)))
            return found;
    }
    if (ud.boolForKey(QStringLiteral("matchABByPhone"))) {
        // The order matters when the numbers belong to different cards: work wins over mobile, and
        // mobile over home.
        for (const char* key : {"workPhone", "mobilePhone", "homePhone"}) {
            const QString phone = text(record, QString::fromLatin1(key));
            if (has(phone)) {
                if (ABPersonPtr found = firstOf(arrayForPhone(book, phone)))
                    return found;
            }
        }
    }
    return nullptr;
}

bool CarvelloAddressBook::matchFound(const QVariantMap& record, AddressBook& book, const UserDefaults& ud)
{
    // duplicateOf does not refresh, so changes made in the folder by other programs are taken in
    // here.
    book.refreshFromFolder();
    const ABPersonPtr found = duplicateOf(record, book, ud);
    if (!found)
        return false;
    // The result is ignored: true means that a match exists, not that its card could be shown.
    openAddressBookForABID(book, found->uniqueId());
    return true;
}

void CarvelloAddressBook::setCardOpener(CardOpener opener) { installedOpener() = std::move(opener); }

// False when the book has no file for the identifier or no opener is installed; otherwise the
// opener's own answer. The card is passed as a file URL.
bool CarvelloAddressBook::openAddressBookForABID(AddressBook& book, const QString& uniqueId)
{
    const QString path = book.filePathForUniqueId(uniqueId);
    if (path.isNull())
        return false;
    const CardOpener& opener = installedOpener();
    if (!opener) {
        utilities::Log::diagnostic(QStringLiteral("Address Book: no program here opens the card %@"), path);
        return false;
    }
    return opener(QUrl::fromLocalFile(path));
}

// The name has to match exactly, including case, and smart groups are searched too. Two groups of
// the same name are logged and treated like none, so that nobody is added to an arbitrary one of
// them.
ABGroupPtr CarvelloAddressBook::groupByName(AddressBook& book, const QString& name)
{
    QList<ABGroupPtr> found;
    for (const ABGroupPtr& group : book.groups()) {
        if (group->stringForProperty(platform::kABGroupNameProperty) == name)
            found.append(group);
    }
    if (found.size() > 1)
        utilities::Log::logAlways(QStringLiteral("Multiple ABGroups with Name = %1").arg(name));
    return found.size() == 1 ? found.first() : nullptr;
}

QList<ABPersonPtr> CarvelloAddressBook::arrayForOrganizationName(AddressBook& book, const QString& name)
{
    QList<ABPersonPtr> companies;
    for (const ABPersonPtr& person : book.peopleWithValue(platform::kABOrganizationProperty, name, true)) {
        // The organization is also set on the cards of people who work there; only a card with the
        // company flag stands for the company itself.
        if (person->integerForProperty(platform::kABPersonFlags) & platform::kABShowAsCompany)
            companies.append(person);
    }
    return sortedByLastName(companies);
}

QList<ABPersonPtr> CarvelloAddressBook::arrayForFirstNameLastName(AddressBook& book, const QString& first,
                                                                  const QString& last)
{
    // Treats a missing property as "" and ignores case, so that an empty wanted name equals a
    // property that was never set.
    const auto same = [](const ABPersonPtr& person, const QString& property, const QString& wanted) {
        return orEmptyText(person->stringForProperty(property)).compare(wanted, Qt::CaseInsensitive) == 0;
    };
    // Looked up by the name that is there; a missing name matches a card without one.
    const bool byLast = !last.isEmpty();
    // This lookup only narrows the choice. Given a first and a last name, it collects the cards
    // with the last name, and the loop below then checks both.
    QList<ABPersonPtr> candidates;
    if (byLast)
        candidates = book.peopleWithValue(platform::kABLastNameProperty, last, true);
    else if (!first.isEmpty())
        candidates = book.peopleWithValue(platform::kABFirstNameProperty, first, true);
    else
        candidates = book.people();
    QList<ABPersonPtr> found;
    for (const ABPersonPtr& person : candidates) {
        if (same(person, platform::kABFirstNameProperty, first) && same(person, platform::kABLastNameProperty, last))
            found.append(person);
    }
    return sortedByLastName(found);
}

QList<ABPersonPtr> CarvelloAddressBook::arrayForPhone(AddressBook& book, const QString& phone)
{
    // Sorted so that the choice of the first match in duplicateOf depends on the last name before
    // the order in the book.
    return sortedByLastName(book.peopleWithValue(platform::kABPhoneProperty, phone, false));
}

QList<ABPersonPtr> CarvelloAddressBook::arrayForEmail(AddressBook& book, const QString& email)
{
    return sortedByLastName(book.peopleWithValue(platform::kABEmailProperty, email, false));
}

ABPersonPtr CarvelloAddressBook::meAB(AddressBook& book) { return book.me(); }

QString CarvelloAddressBook::myGoogleEmail(AddressBook& book)
{
    // Looks for "gmail" anywhere in the address, in any case, and takes the first hit. Without an
    // own card the list is empty and the answer is "".
    for (const QString& email : allEmailAddressesForPerson(book.me())) {
        if (email.toLower().contains(QLatin1String("gmail")))
            return email;
    }
    return QStringLiteral("");
}

// Without an own card this gives "No Assigned Name", while myFullName below gives "".
QString CarvelloAddressBook::myFirstLastName(AddressBook& book) { return firstLastNameForPerson(book.me()); }
QString CarvelloAddressBook::myFullName(AddressBook& book) { return fullNameForPerson(book.me()); }

QString CarvelloAddressBook::myCompanyName(AddressBook& book)
{
    const ABPersonPtr me = book.me();
    return me ? orEmptyText(me->stringForProperty(platform::kABOrganizationProperty)) : QStringLiteral("");
}

QString CarvelloAddressBook::myJobTitle(AddressBook& book)
{
    const ABPersonPtr me = book.me();
    return me ? orEmptyText(me->stringForProperty(platform::kABJobTitleProperty)) : QStringLiteral("");
}

QString CarvelloAddressBook::myEmail(AddressBook& book) { return primaryEmailForPerson(book.me()); }

// Keeps empty addresses, unlike allEmailAddressesForPerson, so the entries correspond one to one
// to those on the card. Each is a map with the single key emailAddress.
QVariantList CarvelloAddressBook::myEmailAddresses(AddressBook& book)
{
    QVariantList list;
    const ABMultiValue emails = valuesOf(book.me(), platform::kABEmailProperty);
    for (qsizetype i = 0; i < emails.count(); ++i)
        list.append(QVariantMap{{QStringLiteral("emailAddress"), textAt(emails, i)}});
    return list;
}

QString CarvelloAddressBook::myLocation(AddressBook& book)
{
    const QVariantMap address = primaryAddressForPerson(book.me());
    QStringList parts;
    // Parts without text are skipped, so a city and a country without a state are joined by one
    // space, not two. Street and postal code are not used.
    for (const QString& key : {platform::kABAddressCityKey, platform::kABAddressStateKey, platform::kABAddressCountryKey}) {
        const QString value = address.value(key).toString();
        if (has(value))
            parts << value;
    }
    return parts.join(u' ');
}

QString CarvelloAddressBook::primaryPhoneForPerson(const ABPersonPtr& person)
{
    const ABMultiValue phones = valuesOf(person, platform::kABPhoneProperty);
    // The primary number, or the first when none is marked, run through the installed formatter.
    return phones.isEmpty() ? QStringLiteral("") : formatted(textAt(phones, primaryIndex(phones)));
}

// The result is never empty. A company card without an organization falls through to the personal
// names, and a card with no name at all gets the placeholder.
QString CarvelloAddressBook::firstLastNameForPerson(const ABPersonPtr& person)
{
    if (!person)
        return QStringLiteral("No Assigned Name");
    const QString org = orEmptyText(person->stringForProperty(platform::kABOrganizationProperty));
    if ((person->integerForProperty(platform::kABPersonFlags) & platform::kABShowAsCompany) && has(org))
        return org;
    const QString first = orEmptyText(person->stringForProperty(platform::kABFirstNameProperty));
    const QString last = orEmptyText(person->stringForProperty(platform::kABLastNameProperty));
    if (has(first) && has(last))
        return first + u' ' + last;
    if (has(first) || has(last))
        return has(first) ? first : last;
    return QStringLiteral("No Assigned Name");
}

QString CarvelloAddressBook::fullNameForPerson(const ABPersonPtr& person)
{
    if (!person)
        return QStringLiteral("");
    // The company flag alone decides here, so a company card without an organization gives "",
    // where firstLastNameForPerson would go on to the names.
    if (person->integerForProperty(platform::kABPersonFlags) & platform::kABShowAsCompany)
        return orEmptyText(person->stringForProperty(platform::kABOrganizationProperty));
    const QString first = orEmptyText(person->stringForProperty(platform::kABFirstNameProperty));
    const QString last = orEmptyText(person->stringForProperty(platform::kABLastNameProperty));
    const QString nick = orEmptyText(person->stringForProperty(platform::kABNicknameProperty));
    if (has(first) && has(last)) {
        // The nickname appears only beside both names and only when it differs from the first
        // name: first "Robert" and nick "Bob" begin the result with Robert "Bob". The three texts
        // go into one arg call, so a "%1" inside a name is not replaced in turn.
        if (has(nick) && nick != first)
            return QStringLiteral("%1 \"%2\" %3").arg(first, nick, last);
        return first + u' ' + last;
    }
    // When both names are missing this returns the empty last name, so the answer is "" and not a
    // placeholder.
    return has(first) ? first : last;
}

QList<ABGroupPtr> CarvelloAddressBook::nonSmartABGroups(AddressBook& book) { return groupsSorted(book, false); }
QList<ABGroupPtr> CarvelloAddressBook::smartABGroups(AddressBook& book) { return groupsSorted(book, true); }

bool CarvelloAddressBook::personHasMobile(const ABPersonPtr& person)
{
    const ABMultiValue phones = valuesOf(person, platform::kABPhoneProperty);
    for (qsizetype i = 0; i < phones.count(); ++i) {
        // Label and number have to come from the same entry: an empty mobile entry beside a filled
        // home number does not count.
        if (isMobileLikeLabel(phones.labelAtIndex(i)) && has(textAt(phones, i)))
            return true;
    }
    return false;
}

QStringList CarvelloAddressBook::allMobilePhonesForPerson(const ABPersonPtr& person)
{
    QStringList digits;
    const ABMultiValue phones = valuesOf(person, platform::kABPhoneProperty);
    for (qsizetype i = 0; i < phones.count(); ++i) {
        // Works on the stored number rather than the formatted one, so the digits do not depend on
        // the installed formatter.
        if (isMobileLikeLabel(phones.labelAtIndex(i)))
            digits << utilities::extractDigits(textAt(phones, i));
    }
    return digits;
}

QStringList CarvelloAddressBook::allEmailAddressesForPerson(const ABPersonPtr& person)
{
    QStringList list;
    const ABMultiValue emails = valuesOf(person, platform::kABEmailProperty);
    for (qsizetype i = 0; i < emails.count(); ++i) {
        if (has(textAt(emails, i)))
            list << textAt(emails, i);
    }
    return list;
}

void CarvelloAddressBook::addMobileEmailAddressForPersonNewAddress(const ABPersonPtr& person, const QString& address,
                                                                   const UserDefaults& ud)
{
    if (!person || address.isEmpty())
        return;
    // The list is edited here and then set back on the person as a whole. Nothing checks for an
    // address that is already there, and saving the book is left to the caller.
    ABMultiValue emails = person->multiValueForProperty(platform::kABEmailProperty);
    emails.addValueWithLabel(address, orEmptyText(ud.stringForKey(QStringLiteral("smsLabel"))));
    person->setValueForProperty(QVariant::fromValue(emails), platform::kABEmailProperty);
}

void CarvelloAddressBook::removefromPersonEmailAddressContainingPhone(const ABPersonPtr& person, const QString& phone)
{
    const QString digits = utilities::extractDigits(phone);
    if (!person || digits.isEmpty())
        return;
    ABMultiValue emails = person->multiValueForProperty(platform::kABEmailProperty);
    for (qsizetype i = 0; i < emails.count(); ++i) {
        const QString address = textAt(emails, i);
        const qsizetype at = address.indexOf(u'@');
        // The whole part before the "@" has to equal the digits: phone "555-0100" matches 5550100
        // before the "@", but not a5550100. The test at > 0 rules out text without an "@" and text
        // that starts with one.
        if (at > 0 && address.left(at) == digits) {
            emails.removeValueAndLabelAtIndex(i);
            // Removing the last address drops the property, in line with MultiBuilder, which does
            // not store an empty list either.
            if (emails.isEmpty())
                person->removeValueForProperty(platform::kABEmailProperty);
            else
                person->setValueForProperty(QVariant::fromValue(emails), platform::kABEmailProperty);
            // Only the first match is removed; leaving here also means that i is not used again on
            // the shortened list.
            return;
        }
    }
}

QList<ABPersonPtr> CarvelloAddressBook::recursiveMembersOfGroup(AddressBook&, const ABGroupPtr& group)
{
    QList<ABPersonPtr> members;
    QSet<QString> seenPeople;
    QSet<QString> seenGroups;
    // Walks the groups breadth first, so a group's own members come before those of its subgroups.
    // seenGroups ends cycles: if A holds B and B holds A, the second A is skipped. seenPeople
    // keeps a person who is in several groups to one entry.
    QList<ABGroupPtr> pending{group};
    while (!pending.isEmpty()) {
        const ABGroupPtr current = pending.takeFirst();
        // A null group is skipped as well, so a null argument gives an empty list.
        if (!current || seenGroups.contains(current->uniqueId()))
            continue;
        seenGroups.insert(current->uniqueId());
        for (const ABPersonPtr& person : current->members()) {
            if (!seenPeople.contains(person->uniqueId())) {
                seenPeople.insert(person->uniqueId());
                members.append(person);
            }
        }
        pending.append(current->subgroups());
    }
    return members;
}

QList<ABPersonPtr> CarvelloAddressBook::mobilePhonesOfGroupName(AddressBook& book, const QString& name)
{
    // The two fixed entries are tested before the groups, so a group with one of these names
    // cannot be reached through this method.
    if (name == kUngroupedContacts)
        return mobilePhonesOfNoGroup(book);
    if (name == kAllContacts)
        return allMobilePhones(book);
    // A smart group's list entry carries "*" after its name.
    const bool smartEntry = name.endsWith(u'*');
    // "Team*" is looked up as "Team" among the smart groups only; a name without the star is
    // compared with groups of both kinds.
    const QString groupName = smartEntry ? name.chopped(1) : name;
    QList<ABGroupPtr> groups;
    for (const ABGroupPtr& group : book.groups()) {
        if (group->stringForProperty(platform::kABGroupNameProperty) == groupName && (!smartEntry || isSmart(group)))
            groups.append(group);
    }
    // No match and several matches both give an empty list, so no message goes to an arbitrarily
    // chosen group.
    if (groups.size() != 1)
        return {};
    QList<ABPersonPtr> withMobile;
    for (const ABPersonPtr& person : recursiveMembersOfGroup(book, groups.first())) {
        if (personHasMobile(person))
            withMobile.append(person);
    }
    return sortedForSms(withMobile);
}

// Uses the strict label test and keeps the book's order, whereas the list of a named group accepts
// mobile-like labels and is sorted.
QList<ABPersonPtr> CarvelloAddressBook::allMobilePhones(AddressBook& book)
{
    QList<ABPersonPtr> found;
    for (const ABPersonPtr& person : book.people()) {
        if (hasPhoneLabelledMobile(person))
            found.append(person);
    }
    return found;
}

QList<ABPersonPtr> CarvelloAddressBook::mobilePhonesOfNoGroup(AddressBook& book)
{
    // Smart-group members are gathered by identifier first. A person then counts as ungrouped only
    // with no parent group and no place in this set.
    QSet<QString> inSmart;
    for (const ABGroupPtr& group : smartABGroups(book)) {
        for (const ABPersonPtr& person : recursiveMembersOfGroup(book, group))
            inSmart.insert(person->uniqueId());
    }
    QList<ABPersonPtr> found;
    for (const ABPersonPtr& person : allMobilePhones(book)) {
        if (person->parentGroups().isEmpty() && !inSmart.contains(person->uniqueId()))
            found.append(person);
    }
    return found;
}

QStringList CarvelloAddressBook::groupMenuNames(AddressBook& book)
{
    // This first entry is the one AddressBookStore skips when it files a new person.
    QStringList names{kNoGroup};
    for (const ABGroupPtr& group : nonSmartABGroups(book))
        names << orEmptyText(group->stringForProperty(platform::kABGroupNameProperty));
    return names;
}

QStringList CarvelloAddressBook::smsGroupNames(AddressBook& book)
{
    QStringList names;
    for (const ABGroupPtr& group : nonSmartABGroups(book))
        names << orEmptyText(group->stringForProperty(platform::kABGroupNameProperty));
    // The appended star is what mobilePhonesOfGroupName reads back to look among the smart groups
    // only.
    for (const ABGroupPtr& group : smartABGroups(book))
        names << QStringLiteral("%1*").arg(group->stringForProperty(platform::kABGroupNameProperty));
    // A plain group "Family" and a smart group "Recent" give Family, Recent*, the ungrouped entry
    // and the entry for all. Without any group the ungrouped entry is left out.
    if (!names.isEmpty())
        names << kUngroupedContacts;
    // Added without a condition, so the list has at least one entry; loadABSMSGroups relies on
    // that when it takes the first.
    names << kAllContacts;
    return names;
}

} // namespace carvello::stores
