/*
 * Turns a captured record into new DayLite objects. A contact, with or without an organization, is
 * made by filling the adapter's default contact template and handing it to the integration server;
 * an organization alone is made by composing a script text and running it through the adapter.
 * Linked notes, keyword links, attributes and opportunities that need the new object's key run
 * after the creation. A failure in such a step goes to the log and to failedSteps but does not
 * undo the object, so a result can be created and still list failed steps.
 */
#include "stores/daylite/DayliteRecordBuilders.h"

#include "platform/UserDefaults.h"
#include "stores/daylite/CarvelloDayLite.h"
#include "stores/daylite/DayliteTemplates.h"
#include "utilities/KeyPath.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"

#include <QLocale>

namespace carvello::stores::daylite {

namespace {

const QString kNoCategory = QStringLiteral("- No Category -");

// Invalid and null values both become empty text, so the callers need only test isEmpty().
QString text(const QVariant& value) { return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral(""); }
QString text(const QVariantMap& map, const QString& keyPath) { return text(utilities::valueForKeyPath(map, keyPath)); }
// Covers both ways the lists express no choice: the empty first entry of types, industries and
// regions, and the named one of the categories.
bool isChosen(const QString& name) { return !name.isEmpty() && name != kNoCategory; }

QVariantMap phone(const QString& number, const QString& type)
{
    return {{QStringLiteral("phoneNumber"), number}, {QStringLiteral("typeString"), type}};
}

QVariantMap electronic(const QString& url, const QString& type)
{
    return {{QStringLiteral("url"), url}, {QStringLiteral("typeString"), type}};
}

// Merges the values into the dictionary at the key path (the template holds the dictionary).
void setAll(QVariantMap& plist, const QString& keyPath, const QVariantMap& values)
{
    // toMap() gives a copy, so the merged map has to be written back at the end. Entries that the
    // values do not name keep what the template had, while an empty value that is named does
    // overwrite.
    QVariantMap target = utilities::valueForKeyPath(plist, keyPath).toMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        target.insert(it.key(), it.value());
    utilities::setValueForKeyPath(plist, keyPath, target);
}

void append(QVariantMap& plist, const QString& key, const QVariantMap& item)
{
    // A missing key reads as an empty list, so the first item creates the entry. The key is a
    // plain one here, not a path as in setAll.
    QVariantList list = plist.value(key).toList();
    list << item;
    plist.insert(key, list);
}

QString joinedValues(const QVariantMap& address)
{
    // The joined text is only a measure: its length tells which of two addresses holds more, and
    // its emptiness that nothing is filled in.
    QString all;
    for (auto it = address.cbegin(); it != address.cend(); ++it)
        all += text(it.value());
    return all;
}

// The geo address of an address dictionary; each field only when it has a value.
QVariantMap geoAddress(const QString& type, const QString& street, const QVariantMap& place)
{
    // The type is there even when the address is empty. Fields left out here keep the template's
    // value when setAll merges the result.
    QVariantMap geo{{QStringLiteral("typeString"), type}};
    if (!street.isEmpty())
        geo.insert(QStringLiteral("street"), street);
    // Pairs of record key and DayLite key; only the postal code changes its name.
    for (const auto& [from, to] : {std::pair{"city", "city"}, {"state", "state"}, {"postal", "postalCode"}, {"country", "country"}}) {
        const QString value = text(place.value(QString::fromLatin1(from)));
        if (!value.isEmpty())
            geo.insert(QString::fromLatin1(to), value);
    }
    return geo;
}

bool hasStreet(const QVariantMap& address)
{
    return !text(address.value(QStringLiteral("street1"))).isEmpty() || !text(address.value(QStringLiteral("street2"))).isEmpty();
}

bool hasPlace(const QVariantMap& address)
{
    // A country alone does not count as a place, so an address holding nothing but a country can
    // still have its place borrowed, and the country then comes from the other address too.
    return !text(address.value(QStringLiteral("city"))).isEmpty() || !text(address.value(QStringLiteral("state"))).isEmpty()
           || !text(address.value(QStringLiteral("postal"))).isEmpty();
}

// Address rule B for one side: the own address, with the street or the place borrowed from the
// other when the own one is empty and the setting allows it.
QVariantMap borrowingAddress(const QString& type, const QVariantMap& own, const QVariantMap& other, bool borrow)
{
    // Street and place are decided separately, but each is taken whole from one address. With
    // borrowing on, an own street "1 Main St" without a place joined to another address in Boston
    // gives "1 Main St", Boston; the own city is never combined with the other's postal code. The
    // type stays that of the own side.
    const QVariantMap& streetFrom = borrow && !hasStreet(own) ? other : own;
    const QVariantMap& placeFrom = borrow && !hasPlace(own) ? other : own;
    return geoAddress(type, streetText(streetFrom), placeFrom);
}

QString keyText(qlonglong key) { return QString::number(key); }

void logStep(const char* step, qlonglong key)
{
    utilities::Log::logAlways(QStringLiteral("[CarvelloDayLite] %1 failed (key %2)").arg(QString::fromLatin1(step)).arg(key));
}

} // namespace

FirstAndMiddle splitMiddleInitial(const QString& firstName)
{
    // The initial is exactly one character between a space and a final dot: "John Q." gives "John"
    // and "Q.", while "John Quincy" and "John Qu." stay whole. The size test keeps at() inside the
    // text.
    if (firstName.size() >= 3 && firstName.endsWith(QLatin1Char('.')) && firstName.at(firstName.size() - 3) == QLatin1Char(' '))
        return {firstName.left(firstName.size() - 3), firstName.right(2)};
    return {firstName, QString()};
}

std::optional<QDateTime> extraDate(const QString& value)
{
    // The form is month/day/year, with an optional time after the year. "3/14/25 5:30 pm" splits
    // into "3", "14" and "25 5:30 pm"; the last part then gives year 2025 and time "5:30 PM".
    const QStringList parts = utilities::clean(value).split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    // AM and PM are read in either case.
    const QStringList rest = parts.at(2).toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (rest.isEmpty())
        return std::nullopt;
    QString year = rest.first();
    // Two-digit years are all placed in the 2000s, so "99" means 2099.
    if (year.size() == 2)
        year.prepend(QStringLiteral("20"));
    // A time is used only when year, time and AM/PM mark are all there. "3/14/25 17:30" has just
    // two pieces after the last slash and so becomes midnight of that day.
    const QString time = rest.size() == 3 ? rest.at(1) + QLatin1Char(' ') + rest.at(2) : QStringLiteral("12:00 AM");
    // A 12-hour clock with its AM/PM mark: "5:30 PM" is 17:30.
    const QDateTime date = QLocale::c().toDateTime(QStringLiteral("%1/%2/%3 %4").arg(parts.at(0), parts.at(1), year, time),
                                                   QStringLiteral("M/d/yyyy h:mm AP"));
    // The C locale keeps the reading of AM and PM independent of the user's language. A day that
    // does not exist, such as 2/30, fails to parse and ends here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString streetText(const QVariantMap& address)
{
    // A " - " inside a street field stands for a line break and becomes a carriage return, while a
    // line feed separates the two fields: "Main St 1 - Door B" and "Box 7" give "Main St 1", CR,
    // "Door B", LF, "Box 7".
    QString street = text(address.value(QStringLiteral("street1"))).replace(QStringLiteral(" - "), QStringLiteral("\r"));
    const QString second = text(address.value(QStringLiteral("street2")));
    if (!second.isEmpty())
        street += QLatin1Char('\n') + QString(second).replace(QStringLiteral(" - "), QStringLiteral("\r"));
    return street;
}

int messagingProviderCode(int recordCode)
{
    // Codes 2 to 5 are renumbered for DayLite's addressProviderCode. Other codes pass unchanged,
    // among them the 0 that a missing type reads as.
    switch (recordCode) {
    case 2: return 4;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    default: return recordCode;
    }
}

std::optional<QVariantMap> DayliteRecordBuilders::contactPropertyList(const QVariantMap& record, bool withOrganization)
{
    // The values below are laid over this template, so whatever the record does not touch reaches
    // DayLite with the template's content.
    std::optional<QVariantMap> made = adapter_.defaultContact();
    if (!made)
        return std::nullopt;
    QVariantMap& plist = *made;
    auto value = [&record](const char* keyPath) { return text(record, QString::fromLatin1(keyPath)); };
    // An empty value leaves the template's entry alone, unlike a plain insert, which also writes
    // empty text.
    auto setIf = [&plist](const char* key, const QString& v) {
        if (!v.isEmpty())
            plist.insert(QString::fromLatin1(key), v);
    };

    // The organization's values live under defaultRole, so taking it out keeps any organization
    // part out of the property list. The code further down writes below that path only when
    // withOrganization is set.
    if (!withOrganization)
        plist.remove(QStringLiteral("defaultRole"));
    const QString category = value("contactCategoryName");
    if (isChosen(category)) {
        const QVariantMap found = adapter_.contactCategoryForName(category);
        // A name that DayLite does not know is found as an empty map; the template's category then
        // stays.
        if (!found.isEmpty())
            plist.insert(QStringLiteral("category"), found);
    }
    // Priority, tagline and flag are written in every case; a record without them sends 0, empty
    // text and false.
    plist.insert(QStringLiteral("level"), record.value(QStringLiteral("dayliteContactPriority")).toLongLong());
    plist.insert(QStringLiteral("tagline"), value("dayliteContactTagline"));
    plist.insert(QStringLiteral("flagged"), record.value(QStringLiteral("dayliteContactFlagged")).toBool());

    // Names.
    if (value("nameDict.prefix").size() > 1)
        plist.insert(QStringLiteral("salutationString"), value("nameDict.prefix"));
    // As with the prefix, a single character does not count as a value and is left out.
    if (value("nameDict.suffix").size() > 1)
        plist.insert(QStringLiteral("suffix"), value("nameDict.suffix"));
    // "Anna B." sets firstname "Anna" and middlename "B."; without an initial the middle part is
    // empty and setIf leaves the template's middlename.
    const FirstAndMiddle first = splitMiddleInitial(value("nameDict.first"));
    setIf("firstname", first.first);
    setIf("middlename", first.middle);
    setIf("lastname", value("nameDict.last"));
    setIf("nickname", value("nameDict.nick"));

    // Extra fields.
    for (int i = 1; i <= 12; ++i) {
        const QString v = text(record.value(QStringLiteral("defaultDayliteContactXV%1").arg(i)));
        if (!v.isEmpty())
            plist.insert(QStringLiteral("extra%1").arg(i), v);
    }
    // A date text that extraDate cannot read is left out; the rest of the contact is still made.
    for (int i = 1; i <= 4; ++i) {
        if (const std::optional<QDateTime> date = extraDate(text(record.value(QStringLiteral("defaultDayliteContactXDV%1").arg(i)))))
            plist.insert(QStringLiteral("extraDate%1").arg(i), *date);
    }

    // E-mail addresses.
    const QString work = value("workEmail"), home = value("homeEmail"), sms = value("smsEmail");
    // Without an organization only the work and home addresses are used, and work takes the
    // default place when it is there.
    if (!withOrganization) {
        if (!work.isEmpty()) {
            setAll(plist, QStringLiteral("defaultElectronicAddress"), electronic(work, QStringLiteral("Work")));
            if (!home.isEmpty())
                append(plist, QStringLiteral("electronicAddresses"), electronic(home, QStringLiteral("Home")));
        } else {
            // Also reached when both addresses are empty: the default address then gets an empty
            // url with the type "Home".
            setAll(plist, QStringLiteral("defaultElectronicAddress"), electronic(home, QStringLiteral("Home")));
        }
    } else {
        // The first address that is filled, in the order work, home, SMS, becomes the default and
        // the others go to the list. With work empty, home becomes the default and SMS is
        // appended.
        bool first = true;
        for (const auto& [address, type] : {std::pair{work, "Work"}, {home, "Home"}, {sms, "Email"}}) {
            if (address.isEmpty())
                continue;
            QVariantMap item = electronic(address, QString::fromLatin1(type));
            item.insert(QStringLiteral("addressTypeCode"), QStringLiteral("2"));
            if (first)
                setAll(plist, QStringLiteral("defaultElectronicAddress"), item);
            else
                append(plist, QStringLiteral("electronicAddresses"), item);
            first = false;
        }
    }

    // Web addresses.
    QList<std::pair<const char*, const char*>> web{{"homeURL", "Home"}};
    // The work web address belongs to the contact only when there is no organization; otherwise it
    // is written to the organization's default electronic address near the end.
    if (!withOrganization)
        web << std::pair{"workURL", "Work"};
    else
        web << std::pair{"amazonWishList", "Amazon WishList"} << std::pair{"facebook", "Facebook"} << std::pair{"flickr", "Flickr"}
            << std::pair{"lastFM", "Last.fm"} << std::pair{"linkedIn", "Linked In"} << std::pair{"RSS", "RSS"}
            << std::pair{"twitter", "Twitter"} << std::pair{"youTube", "YouTube"};
    for (const auto& [key, type] : web) {
        const QString url = value(key);
        if (!url.isEmpty())
            append(plist, QStringLiteral("electronicAddresses"), electronic(url, QString::fromLatin1(type)));
    }

    // Messaging.
    for (const auto& [key, typeKey, type] : {std::tuple{"workIM", "workIMType", "Work"}, {"homeIM", "homeIMType", "Home"}}) {
        const QString handle = value(key);
        if (handle.isEmpty())
            continue;
        // A messaging handle travels in the url field of an electronic address; the provider code
        // beside it tells which service it belongs to.
        QVariantMap item = electronic(handle, QString::fromLatin1(type));
        item.insert(QStringLiteral("addressProviderCode"),
                    messagingProviderCode(int(record.value(QString::fromLatin1(typeKey)).toLongLong())));
        if (!withOrganization)
            item.insert(QStringLiteral("addressTypeCode"), 2);
        append(plist, QStringLiteral("electronicAddresses"), item);
    }

    // Phones.
    const QString mobile = value("mobilePhone"), homePhone = value("homePhone"), workPhone = value("workPhone");
    const QString homeFax = value("homeFaxPhone"), workFax = value("workFaxPhone");
    // An empty number changes nothing, so the calls below can pass a number without testing it
    // first.
    auto setPhone = [&plist](const char* key, const QString& number, const QString& type) {
        if (!number.isEmpty())
            setAll(plist, QString::fromLatin1(key), phone(number, type));
    };
    if (!withOrganization) {
        // The contact has two fixed phone slots, filled in the order mobile, home, work; a number
        // left over goes to the phones list. With all three, mobile and home take the slots and
        // work is appended; with mobile and work only, work moves up to the second slot. The faxes
        // go to the list whatever the slots hold.
        if (!mobile.isEmpty() && !homePhone.isEmpty()) {
            setPhone("defaultPhone", mobile, QStringLiteral("Mobile"));
            setPhone("defaultSecondPhone", homePhone, QStringLiteral("Home"));
            if (!workPhone.isEmpty())
                append(plist, QStringLiteral("phones"), phone(workPhone, QStringLiteral("Work")));
        } else if (!mobile.isEmpty()) {
            setPhone("defaultPhone", mobile, QStringLiteral("Mobile"));
            setPhone("defaultSecondPhone", workPhone, QStringLiteral("Work"));
        } else if (!homePhone.isEmpty()) {
            setPhone("defaultPhone", homePhone, QStringLiteral("Home"));
            setPhone("defaultSecondPhone", workPhone, QStringLiteral("Work"));
        } else {
            setPhone("defaultPhone", workPhone, QStringLiteral("Work"));
        }
        if (!homeFax.isEmpty())
            append(plist, QStringLiteral("phones"), phone(homeFax, QStringLiteral("Home Fax")));
        if (!workFax.isEmpty())
            append(plist, QStringLiteral("phones"), phone(workFax, QStringLiteral("Work Fax")));
    } else {
        // With an organization a setting chooses the label: the value 1 calls the home number
        // "Work", any other value "Home".
        const QString homeType = ud_.integerForKey(QStringLiteral("dayliteContactPhoneIsWork")) == 1 ? QStringLiteral("Work")
                                                                                                    : QStringLiteral("Home");
        setPhone("defaultPhone", mobile, QStringLiteral("Mobile"));
        // The home number moves up to the first slot when there is no mobile number, so the second
        // slot is not filled ahead of the first.
        setPhone(mobile.isEmpty() ? "defaultPhone" : "defaultSecondPhone", homePhone, homeType);
        if (!homeFax.isEmpty())
            append(plist, QStringLiteral("phones"), phone(homeFax, QStringLiteral("Home Fax")));
        const QString orgType = ud_.integerForKey(QStringLiteral("dayliteOrgPhoneIsWork")) == 1 ? QStringLiteral("Work")
                                                                                               : QStringLiteral("Main");
        // The work phone and fax go to the organization here, not to the contact. A fax without a
        // phone takes the first slot, as the home number does above.
        if (!workPhone.isEmpty()) {
            setPhone("defaultRole.organization.defaultPhone", workPhone, orgType);
            setPhone("defaultRole.organization.defaultSecondPhone", workFax, QStringLiteral("Work Fax"));
        } else {
            setPhone("defaultRole.organization.defaultPhone", workFax, QStringLiteral("Work Fax"));
        }
    }

    // Postal addresses.
    const QVariantMap homeAddress = record.value(QStringLiteral("homeAddrDict")).toMap();
    const QVariantMap workAddress = record.value(QStringLiteral("workAddrDict")).toMap();
    if (!withOrganization) {
        // Only one address is sent, the one with more text in all its fields together. A home
        // address of 30 characters wins over a work address of 25; equal lengths, two empty
        // addresses included, go to work.
        const bool homeIsLonger = joinedValues(homeAddress).size() > joinedValues(workAddress).size();
        const QVariantMap& chosen = homeIsLonger ? homeAddress : workAddress;
        setAll(plist, QStringLiteral("defaultGeoAddress"),
               geoAddress(homeIsLonger ? QStringLiteral("Home") : QStringLiteral("Work"), streetText(chosen), chosen));
    } else {
        // The contact may borrow from the work address under one setting and the organization from
        // the home address under another. Both calls read the record's own addresses, so a part
        // borrowed for one side is not passed back by the other.
        setAll(plist, QStringLiteral("defaultGeoAddress"),
               borrowingAddress(QStringLiteral("Home"), homeAddress, workAddress,
                                ud_.boolForKey(QStringLiteral("defaultDayliteCopyOrgAddress"))));
        setAll(plist, QStringLiteral("defaultRole.organization.defaultGeoAddress"),
               borrowingAddress(QStringLiteral("Work"), workAddress, homeAddress,
                                ud_.boolForKey(QStringLiteral("defaultDayliteCopyContactAddress"))));
    }

    // This puts the notes inside the contact itself. It does not depend on the linked note, which
    // createPerson makes as a separate object under its own option, so a record can ask for both.
    if (record.value(QStringLiteral("dayliteNoteInContactDetails")).toBool() && !value("notes").isEmpty())
        utilities::setValueForKeyPath(plist, QStringLiteral("defaultNote.largeData.attributedStringRepresentation"), value("notes"));

    if (withOrganization) {
        // Job, organization name, priority, tagline and flag are written even when the record has
        // none, replacing the template's values.
        utilities::setValueForKeyPath(plist, QStringLiteral("defaultRole.name"), value("job"));
        utilities::setValueForKeyPath(plist, QStringLiteral("defaultRole.organization.name"), value("org"));
        utilities::setValueForKeyPath(plist, QStringLiteral("defaultRole.organization.level"),
                                      record.value(QStringLiteral("dayliteOrgPriority")).toLongLong());
        utilities::setValueForKeyPath(plist, QStringLiteral("defaultRole.organization.tagline"), value("dayliteOrgTagline"));
        utilities::setValueForKeyPath(plist, QStringLiteral("defaultRole.organization.flagged"),
                                      record.value(QStringLiteral("dayliteOrgFlagged")).toBool());
        // Only the url is set, so the rest of the template's default electronic address stays; an
        // empty address leaves the url as well.
        if (!value("workURL").isEmpty())
            utilities::setValueForKeyPath(plist, QStringLiteral("defaultRole.organization.defaultElectronicAddress.url"),
                                          value("workURL"));
    }
    return plist;
}

QString DayliteRecordBuilders::noteCategorySetter(const QVariantMap& record)
{
    // The answer is a piece of script for the SETCAT placeholder. Its leading semicolon continues
    // a chain of messages to the same receiver, so it cannot stand alone. Empty text adds nothing
    // to the chain, and the note is made without a category.
    const QString name = text(record.value(QStringLiteral("defaultDayliteNoteCategory")));
    if (!isChosen(name))
        return QStringLiteral("");
    // A category that is not found gives an empty map and so no key; it is treated like no choice
    // and is not a failed step.
    const std::optional<QString> key = integerText(adapter_.noteCategoryForName(name).value(QStringLiteral("categoryID")));
    if (!key)
        return QStringLiteral("");
    return QStringLiteral("; setCategory:(oc objectForEntityNamed:'Category' wherePrimaryKeyValueIs:%1)").arg(*key);
}

void DayliteRecordBuilders::linkNote(const QString& command, const QString& title, const QVariantMap& record,
                                     qlonglong contactKey, qlonglong orgKey, BuildResult& result)
{
    // Title and text are free text and are escaped for the script. SETCAT is already script and
    // must go in as it is, and the keys are plain digits. A caller that links to one side only
    // passes 0 for the other.
    const TemplateValues values{{QStringLiteral("NOTETITLE"), fScriptText(title)},
                                {QStringLiteral("NOTETEXT"), fScriptText(text(record.value(QStringLiteral("notes"))))},
                                {QStringLiteral("SETCAT"), noteCategorySetter(record)},
                                {QStringLiteral("CONTACTID"), keyText(contactKey)},
                                {QStringLiteral("ORGID"), keyText(orgKey)}};
    if (!adapter_.executeCommand(command, values, "linked note")) {
        // Logs the contact's key when there is one, else the organization's.
        logStep("The linked note", contactKey > 0 ? contactKey : orgKey);
        result.failedSteps << QStringLiteral("linked note");
    }
}

void DayliteRecordBuilders::linkKeywords(const QVariantList& rows, const QString& entity, qlonglong key, BuildResult& result)
{
    DayLiteIntegration* proxy = adapter_.dayliteProxy();
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        // Only rows ticked with dogroup 1 are linked, the mark that the component also sets for
        // the default keywords.
        if (map.value(QStringLiteral("dogroup")).toLongLong() != 1)
            continue;
        const std::optional<QString> keyword = integerText(map.value(QStringLiteral("groupid")));
        // The proxy is null without a connection. Each ticked row is then recorded as failed, and
        // so is a row whose groupid is not a number, while the remaining rows are still tried.
        if (!proxy || !keyword) {
            logStep("A keyword link", key);
            result.failedSteps << QStringLiteral("keyword");
            continue;
        }
        // This call answers nothing, so failedSteps tells of links that could not be sent, not of
        // how DayLite took them.
        proxy->linkObjectWithIdentifierToObjectWithIdentifier(objectIdentifier(entity, key),
                                                              objectIdentifier(QStringLiteral("Keyword"), keyword->toLongLong()));
    }
}

void DayliteRecordBuilders::newOpportunity(const QString& command, const QString& keyName, qlonglong key, const QString& title,
                                           BuildResult& result)
{
    // The script answers the new opportunity's key; made in the template, before any value is in it.
    const QString script = saveScript(command).replace(QStringLiteral("oc saveChanges."),
                                                       QStringLiteral("oc saveChanges. newOpp opportunityID."));
    // The caller names the key's placeholder, CONTACTID or ORGID, which lets both opportunity
    // templates share this method.
    const qlonglong opportunity =
        adapter_.integerFromCommand(script, {{QStringLiteral("OPPTITLE"), fScriptText(title)}, {keyName, keyText(key)}},
                                    "new opportunity");
    // The added opportunityID message makes a positive key the sign of success. Without one there
    // is nothing to open in DayLite, so the step ends here.
    if (opportunity <= 0) {
        logStep("The new opportunity", key);
        result.failedSteps << QStringLiteral("opportunity");
        return;
    }
    adapter_.editInDayliteOpportunityID(QString::number(opportunity));
}

void DayliteRecordBuilders::organizationAttributes(const QVariantMap& record, qlonglong orgKey, BuildResult& result)
{
    // The command has two uses: it is the script to run, and it selects the lookup below. nameKey
    // likewise names the record's field and the failed step.
    struct Attribute {
        const char* nameKey;
        const QString& command;
        const char* placeholder;
    };
    const Attribute attributes[] = {
        {"organizationCategoryName", Templates::setCatIDForOrgID, "CATID"},
        {"organizationIndustryName", Templates::setIndustryIDForOrgID, "INDUSTRYID"},
        {"organizationRegionName", Templates::setRegionIDForOrgID, "REGIONID"},
        {"organizationTypeName", Templates::setTypeIDForOrgID, "ORGTYPEID"},
    };
    // Each attribute is set by its own command, so a failure of one is recorded and the others
    // still run.
    for (const Attribute& attribute : attributes) {
        const QString name = text(record.value(QString::fromLatin1(attribute.nameKey)));
        if (!isChosen(name))
            continue;
        std::optional<qlonglong> id;
        // The lookup is chosen by comparing command texts, and the last branch takes whatever is
        // left as an organization type. A new row in the table therefore needs its own branch
        // here, or its name would be looked up among the types.
        if (attribute.command == Templates::setCatIDForOrgID) {
            const std::optional<QString> key = integerText(adapter_.organizationCategoryForName(name).value(QStringLiteral("categoryID")));
            if (key)
                id = key->toLongLong();
        } else if (attribute.command == Templates::setIndustryIDForOrgID) {
            id = adapter_.organizationIndustryIDForName(name);
        } else if (attribute.command == Templates::setRegionIDForOrgID) {
            id = adapter_.organizationRegionIDForName(name);
        } else {
            id = adapter_.organizationTypeIDForName(name);
        }
        if (!id)
            continue; // a name DayLite does not have is left out
        if (!adapter_.executeCommand(attribute.command,
                                     {{QStringLiteral("ORGID"), keyText(orgKey)}, {QString::fromLatin1(attribute.placeholder), keyText(*id)}},
                                     attribute.nameKey)) {
            logStep(attribute.nameKey, orgKey);
            result.failedSteps << QString::fromLatin1(attribute.nameKey);
        }
    }
}

BuildResult DayliteRecordBuilders::createPerson(const QVariantMap& record, bool withOrganization)
{
    BuildResult result;
    // Built before the connection is checked: without a template nothing is sent and nothing is
    // created.
    const std::optional<QVariantMap> plist = contactPropertyList(record, withOrganization);
    if (!plist) {
        result.failedSteps << QStringLiteral("template");
        return result;
    }
    // The contact is made through the proxy of the integration server, so a connection is needed
    // now. One attempt is made here; if there is still no proxy, the result names "connection" as
    // the failed step.
    if (!adapter_.isConnected())
        adapter_.attemptConnection();
    DayLiteIntegration* proxy = adapter_.dayliteProxy();
    if (!proxy) {
        result.failedSteps << QStringLiteral("connection");
        return result;
    }
    if (withOrganization)
        utilities::Log::value(QStringLiteral("CarvelloDayLite"), QStringLiteral("createNewContactAndNewOrganizationFromCVDict:"),
                              QStringLiteral("curCon"), *plist);
    // The empty QVariant means that no group is given. integerText gives nothing for an answer
    // that is not a number, which is then handled like 0.
    const std::optional<QString> key =
        integerText(proxy->createContactWithPropertyListValuesLinkToGroupEliminateNulls(*plist, QVariant(), true));
    result.key = key ? key->toLongLong() : 0;
    // Zero, a negative number and an unreadable answer all mean that no contact was made. The key
    // is set back to 0, so a result that is not created carries no stray number.
    if (result.key <= 0) {
        result.key = 0;
        utilities::Log::logAlways(QStringLiteral("[CarvelloDayLite] DayLite created no contact"));
        result.failedSteps << QStringLiteral("contact");
        return result;
    }
    // From here on the contact exists. Later steps may add to failedSteps, but created and key
    // stay as they are.
    result.created = true;
    linkKeywords(record.value(QStringLiteral("contactKeywordArray")).toList(), QStringLiteral("Contact"), result.key, result);

    // The note needs both the option and some text; empty notes make no linked note even when the
    // option is on.
    const bool linkedNote = record.value(QStringLiteral("dayliteCreateLinkedNote")).toLongLong() == 1
                            && !text(record.value(QStringLiteral("notes"))).isEmpty();
    // Mode 1 links the note to the contact, 2 to the organization and 3 to both. Without an
    // organization, mode 3 falls back to the contact alone and mode 2 makes no note.
    const qlonglong mode = record.value(QStringLiteral("dayliteLinkedNoteMode")).toLongLong();
    const QString title = text(record.value(QStringLiteral("dayliteLinkedNoteTitle")));
    if (linkedNote && (mode == 1 || (!withOrganization && mode == 3)))
        linkNote(Templates::linkNewNoteToContact, title, record, result.key, 0, result);

    qlonglong orgKey = 0;
    if (withOrganization) {
        // The creation answers only the contact's key, so the key of the organization made with it
        // is read back through the contact.
        orgKey = adapter_.integerFromCommand(Templates::getOrgIDForContactId, {{QStringLiteral("ID"), keyText(result.key)}},
                                             "getOrgIDForContactId");
        // Without this key every organization step is skipped: the note of modes 2 and 3, the
        // attributes, the keywords and the opportunity. The contact's own opportunity is still
        // made.
        if (orgKey <= 0) {
            logStep("Reading the new organisation", result.key);
            result.failedSteps << QStringLiteral("organization");
        } else {
            if (linkedNote && mode == 2)
                linkNote(Templates::linkNewNoteToOrganization, title, record, 0, orgKey, result);
            else if (linkedNote && mode == 3)
                linkNote(Templates::linkNewNoteToContactAndOrganization, title, record, result.key, orgKey, result);
            organizationAttributes(record, orgKey, result);
            linkKeywords(record.value(QStringLiteral("organizationKeywordArray")).toList(), QStringLiteral("Organization"), orgKey,
                         result);
        }
    }
    if (record.value(QStringLiteral("defaultDayliteContactNewOpp")).toLongLong() == 1)
        newOpportunity(Templates::linkNewOpportunityToContact, QStringLiteral("CONTACTID"), result.key,
                       text(record.value(QStringLiteral("defaultDayliteContactNewOppName"))), result);
    // orgKey stays 0 without an organization and is not positive when it could not be read, so the
    // script gets a real key.
    if (withOrganization && orgKey > 0 && record.value(QStringLiteral("defaultDayliteOrgNewOpp")).toLongLong() == 1)
        newOpportunity(Templates::linkNewOpportunityToOrganization, QStringLiteral("ORGID"), orgKey,
                       text(record.value(QStringLiteral("defaultDayliteOrgNewOppName"))), result);
    return result;
}

BuildResult DayliteRecordBuilders::createNewContactFromCVDict(const QVariantMap& record)
{
    utilities::Log::value(QStringLiteral("CarvelloDayLite"), QStringLiteral("createNewContactFromCVDict:"), QStringLiteral("nameDict"),
                          record.value(QStringLiteral("nameDict")));
    return createPerson(record, false);
}

BuildResult DayliteRecordBuilders::createNewContactAndNewOrganizationFromCVDict(const QVariantMap& record)
{
    return createPerson(record, true);
}

QString DayliteRecordBuilders::organizationCommand(const QVariantMap& record)
{
    auto value = [&record](const char* key) { return text(record.value(QString::fromLatin1(key))); };
    // Free text enters the script through this helper, which escapes it and adds the quotes. What
    // is placed without quotes below is a number.
    auto literal = [](const QString& v) { return QStringLiteral("'") + fScriptText(v) + QStringLiteral("'"); };
    // The pieces added below use oc and newOrg without defining them, so they have to follow this
    // opening text.
    QString command = Templates::newOrg;

    // The work label, then the keys of the chosen names.
    qlonglong workLabel = 0;
    // No answer, or an answer without rows, leaves the label number at 0, and the script is still
    // built.
    if (const std::optional<QVariantList> rows = adapter_.performExpecting(Templates::sqlGetWorkURLID, {QStringLiteral("labelid")});
        rows && !rows->isEmpty())
        workLabel = rows->first().toMap().value(QStringLiteral("labelid")).toLongLong();
    // Brings the category, which is found as a map, to the same optional number that the other
    // three lookups give directly.
    auto categoryKey = [](const QVariantMap& category) -> std::optional<qlonglong> {
        const std::optional<QString> key = integerText(category.value(QStringLiteral("categoryID")));
        return key ? std::optional<qlonglong>(key->toLongLong()) : std::nullopt;
    };
    const QString category = value("organizationCategoryName"), type = value("organizationTypeName");
    const QString industry = value("organizationIndustryName"), region = value("organizationRegionName");
    // A name that is not chosen is not looked up. Such a name and one that DayLite lacks both end
    // as nullopt, and their setter is left out of the script.
    const std::optional<qlonglong> categoryID = isChosen(category) ? categoryKey(adapter_.organizationCategoryForName(category)) : std::nullopt;
    const std::optional<qlonglong> typeID = isChosen(type) ? adapter_.organizationTypeIDForName(type) : std::nullopt;
    const std::optional<qlonglong> industryID = isChosen(industry) ? adapter_.organizationIndustryIDForName(industry) : std::nullopt;
    const std::optional<qlonglong> regionID = isChosen(region) ? adapter_.organizationRegionIDForName(region) : std::nullopt;

    // One pass of arg(): a "%2" inside the name is never taken for a marker.
    command += QStringLiteral("newOrg setName:%1; setLevel:%2; setFlagged:%3")
                   .arg(literal(value("org")), QString::number(record.value(QStringLiteral("dayliteOrgPriority")).toLongLong()),
                        QString::number(record.value(QStringLiteral("dayliteOrgFlagged")).toBool() ? 1 : 0));
    // The pieces that begin with a semicolon continue the chain of messages to newOrg begun with
    // setName. They must all come before the full stop that ends the chain.
    if (!value("dayliteOrgTagline").isEmpty())
        command += QStringLiteral("; setTagline:%1").arg(literal(value("dayliteOrgTagline")));
    const std::pair<const std::optional<qlonglong>&, const char*> setters[] = {
        {categoryID, "; setCategory:(oc objectForEntityNamed:'Category' wherePrimaryKeyValueIs:%1)"},
        {industryID, "; setIndustryType:(oc objectForEntityNamed:'IndustryType' wherePrimaryKeyValueIs:%1)"},
        {regionID, "; setRegionType:(oc objectForEntityNamed:'RegionType' wherePrimaryKeyValueIs:%1)"},
        {typeID, "; setOrganizationType:(oc objectForEntityNamed:'OrganizationType' wherePrimaryKeyValueIs:%1)"},
    };
    // A category key of 7 adds "; setCategory:(oc objectForEntityNamed:'Category'
    // wherePrimaryKeyValueIs:7)".
    for (const auto& [id, setter] : setters) {
        if (id)
            command += QString::fromLatin1(setter).arg(*id);
    }
    command += QStringLiteral(". ");

    // Label and address are filled in by a single arg() call, so a "%20" in the web address is not
    // taken for a marker.
    if (!value("workURL").isEmpty())
        command += QStringLiteral("webURL := (newOrg defaultElectronicAddress). webURL setLabelID:%1; setUrl:%2. ")
                       .arg(QString::number(workLabel), literal(value("workURL")));
    const QString workPhone = value("workPhone"), workFax = value("workFaxPhone");
    // Same order as for a contact with an organization: the phone comes first and the fax second,
    // and a fax alone takes the first slot.
    if (!workPhone.isEmpty()) {
        const QString phoneType = ud_.integerForKey(QStringLiteral("dayliteOrgPhoneIsWork")) == 1 ? QStringLiteral("Work")
                                                                                                 : QStringLiteral("Main");
        command += QStringLiteral("firstPhone := (newOrg defaultPhone). firstPhone setPhoneNumber:%1; setTypeString:%2. ")
                       .arg(literal(workPhone), literal(phoneType));
        if (!workFax.isEmpty())
            command += QStringLiteral("secondPhone := (newOrg defaultSecondPhone). secondPhone setPhoneNumber:%1; "
                                      "setTypeString:'Work Fax'. ")
                           .arg(literal(workFax));
    } else if (!workFax.isEmpty()) {
        command += QStringLiteral("firstPhone := (newOrg defaultPhone). firstPhone setPhoneNumber:%1; setTypeString:'Work Fax'. ")
                       .arg(literal(workFax));
    }
    const QVariantMap address = record.value(QStringLiteral("workAddrDict")).toMap();
    // One filled field is enough for the whole address to be written, the others as empty text.
    // Nothing is borrowed from the home address here.
    if (!joinedValues(address).isEmpty())
        command += QStringLiteral("streetAddr := (newOrg defaultGeoAddress). streetAddr setTypeString:'Work'; setStreet:%1; "
                                  "setCity:%2; setState:%3; setPostalCode:%4; setCountry:%5. ")
                       .arg(literal(streetText(address)), literal(text(address.value(QStringLiteral("city")))),
                            literal(text(address.value(QStringLiteral("state")))),
                            literal(text(address.value(QStringLiteral("postal")))),
                            literal(text(address.value(QStringLiteral("country")))));
    for (const QVariant& row : record.value(QStringLiteral("organizationKeywordArray")).toList()) {
        const QVariantMap map = row.toMap();
        const std::optional<QString> keyword = integerText(map.value(QStringLiteral("groupid")));
        // Keywords are linked inside the script itself, because the organization has no known key
        // yet that linkKeywords could use. Rows that are not ticked or have no numeric groupid are
        // passed over.
        if (map.value(QStringLiteral("dogroup")).toLongLong() == 1 && keyword)
            command += QStringLiteral("newOrg addObject:(oc objectForEntityNamed:'Keyword' wherePrimaryKeyValueIs:%1) "
                                      "toRelationshipWithKey:@'keywords'. ")
                           .arg(*keyword);
    }
    // The text does not save anything by itself; the caller passes it through saveScript before
    // running it.
    return command;
}

BuildResult DayliteRecordBuilders::createNewOrganizationFromCVDict(const QVariantMap& record)
{
    BuildResult result;
    // The command holds the values already: it is run as it stands, never filled again.
    if (!adapter_.runFScript(saveScript(organizationCommand(record)), "createNewOrganizationFromCVDict:").succeeded()) {
        // Logged with key 0, as there is no organization to name.
        logStep("Creating the organisation", 0);
        result.failedSteps << QStringLiteral("organization");
        return result;
    }
    // The run is only checked for success, so key stays 0 unless the note step below looks it up.
    // A result with created set and key 0 is therefore normal here.
    result.created = true;
    const qlonglong mode = record.value(QStringLiteral("dayliteLinkedNoteMode")).toLongLong();
    // Mode 1 asks for a note on a contact, and there is none here. Modes 2 and 3 both lead to a
    // note on the organization alone.
    if (record.value(QStringLiteral("dayliteCreateLinkedNote")).toLongLong() == 1 && mode >= 2
        && !text(record.value(QStringLiteral("notes"))).isEmpty()) {
        // The key is found through the name just saved, since the script's result is not read for
        // one.
        const qlonglong orgKey = adapter_.orgIDForOrgName(text(record.value(QStringLiteral("org"))));
        result.key = orgKey;
        // The organization stays created; what is reported as failed is the note, which cannot be
        // linked without a key.
        if (orgKey <= 0) {
            logStep("Finding the new organisation", 0);
            result.failedSteps << QStringLiteral("linked note");
            return result;
        }
        // The settings' note title, else the record's.
        QString title = ud_.stringForKey(QStringLiteral("dayliteNoteTitle"));
        if (title.isEmpty())
            title = text(record.value(QStringLiteral("dayliteLinkedNoteTitle")));
        linkNote(Templates::linkNewNoteToOrganization, title, record, 0, orgKey, result);
    }
    return result;
}

} // namespace carvello::stores::daylite
