/*
 * Turns a parsed vCard into a person or group record, and a record back into a vCard 3.0. Reading
 * goes through groupFromCard or personFromCard; the latter gathers labelled values in a
 * MultiValueCollector and puts them on the record once the whole card has been walked. Unmapped
 * lines travel in the record's card extras and are appended again on writing. labelForTypes and
 * typesForLabel are the two directions of the label mapping, and GroupNames supplies the item
 * groups that tie a custom label to its line. composedName serves both directions: its result at
 * reading time is stored and later decides whether the card's own FN may stay.
 */
#include "platform/ABVCardMapping.h"

#include <QHash>
#include <QSet>

#include <climits>

namespace carvello::platform::ABVCard {

namespace {

// These names are compared exactly with property.name(), so they are spelled in capitals like the
// other names tested below.
const QString kVersion = QStringLiteral("VERSION");
const QString kLabelProperty = QStringLiteral("X-ABLABEL");
const QString kCountryCodeProperty = QStringLiteral("X-ABADR");
const QString kServerKind = QStringLiteral("X-ADDRESSBOOKSERVER-KIND");
const QString kServerMember = QStringLiteral("X-ADDRESSBOOKSERVER-MEMBER");
const QString kUrnPrefix = QStringLiteral("urn:uuid:");

// One messaging service: the record property that holds its handles and the spellings by which a
// card may name it. The three lists are compared without regard to case. cardNames must not be
// empty, since cardFromPerson takes its first entry.
struct InstantService {
    QString property;
    QStringList cardNames;   // the first is written
    QStringList schemes;     // IMPP URI schemes
    QStringList serviceTypes; // X-SERVICE-TYPE values
};

// The order matters twice: lookups return the first service that fits, and cardFromPerson writes
// the messaging lines in this order.
const QList<InstantService>& instantServices()
{
    // Built on first use. C++ makes other threads wait while one builds it, which matters because
    // AddressBook reads cards on several threads. The list is const and lives until the program
    // ends, so the lookups may hand out pointers into it.
    static const QList<InstantService> services = {
        {kABAIMInstantProperty, {QStringLiteral("X-AIM")}, {QStringLiteral("aim")}, {QStringLiteral("AIM")}},
        {kABJabberInstantProperty, {QStringLiteral("X-JABBER")}, {QStringLiteral("xmpp"), QStringLiteral("jabber")},
         {QStringLiteral("Jabber"), QStringLiteral("XMPP")}},
        {kABICQInstantProperty, {QStringLiteral("X-ICQ")}, {QStringLiteral("icq")}, {QStringLiteral("ICQ")}},
        {kABMSNInstantProperty, {QStringLiteral("X-MSN")}, {QStringLiteral("msnim"), QStringLiteral("msn")},
         {QStringLiteral("MSN")}},
        {kABYahooInstantProperty, {QStringLiteral("X-YAHOO")}, {QStringLiteral("ymsgr"), QStringLiteral("yahoo")},
         {QStringLiteral("Yahoo")}},
        {kABSkypeInstantProperty, {QStringLiteral("X-SKYPE"), QStringLiteral("X-SKYPE-USERNAME")},
         {QStringLiteral("skype")}, {QStringLiteral("Skype")}},
        {kABQQInstantProperty, {QStringLiteral("X-QQ")}, {QStringLiteral("qq")}, {QStringLiteral("QQ")}},
        {kABGoogleTalkInstantProperty, {QStringLiteral("X-GTALK"), QStringLiteral("X-GOOGLE-TALK")},
         {QStringLiteral("gtalk"), QStringLiteral("googletalk")},
         {QStringLiteral("GoogleTalk"), QStringLiteral("GTalk")}},
    };
    return services;
}

const InstantService* serviceForCardName(const QString& name)
{
    // Alternative spellings lead to one property: X-SKYPE-USERNAME is read into the Skype property
    // and therefore written back as X-SKYPE, the first of its card names.
    for (const InstantService& service : instantServices()) {
        if (service.cardNames.contains(name, Qt::CaseInsensitive))
            return &service;
    }
    // With nullptr, personFromCard goes on to its IMPP test and, failing that, keeps the line
    // unmapped.
    return nullptr;
}

// The service and handle of an IMPP line: X-SERVICE-TYPE names the service, else the URI scheme.
const InstantService* serviceForImpp(const VCardProperty& property, QString* handle)
{
    const QString value = property.text().trimmed();
    const qsizetype colon = value.indexOf(u':');
    // Without a colon, or with one at position 0, the scheme stays null and fits no service, so
    // such a line can be placed by its service type alone.
    const QString scheme = colon > 0 ? value.left(colon) : QString();
    const QStringList serviceTypes = property.parameterValues(QStringLiteral("X-SERVICE-TYPE"));
    for (const InstantService& service : instantServices()) {
        // Just the first X-SERVICE-TYPE value counts. When one is given the scheme no longer
        // chooses the service, so an unknown type yields nullptr even if the scheme is a known
        // one.
        const bool byType = !serviceTypes.isEmpty() && service.serviceTypes.contains(serviceTypes.first(), Qt::CaseInsensitive);
        const bool byScheme = serviceTypes.isEmpty() && service.schemes.contains(scheme, Qt::CaseInsensitive);
        // The scheme is cut off only if it is one of this service's own. Otherwise the whole value
        // is the handle, because what stands before the colon may be part of it.
        if (byType || byScheme) {
            *handle = service.schemes.contains(scheme, Qt::CaseInsensitive) ? value.mid(colon + 1) : value;
            return &service;
        }
    }
    // handle is left untouched here, so the caller must test the result before using it.
    return nullptr;
}

// How strongly a line asks to be the primary entry: TYPE=PREF counts as PREF=1; lower wins.
int preferenceRank(const VCardProperty& property)
{
    if (property.hasType(QStringLiteral("PREF")))
        return 1;
    // PREF=2 gives rank 2. A missing, non-numeric, zero or negative value gives INT_MAX, which
    // means no preference at all.
    const QStringList pref = property.parameterValues(QStringLiteral("PREF"));
    bool ok = false;
    const int rank = pref.isEmpty() ? 0 : pref.first().toInt(&ok);
    return ok && rank > 0 ? rank : INT_MAX;
}

// One labelled value waiting to be added to a multi-value. The rank is needed only until applyTo
// has chosen the primary entry.
struct PendingEntry {
    QVariant value;
    QString label;
    int rank = INT_MAX;
};

// Entries of the multi-value properties as they are read, in card order.
class MultiValueCollector {
public:
    // Notes the property on its first value, so that order_ holds it once however many values
    // follow.
    void add(const QString& property, const QVariant& value, const QString& label, int rank)
    {
        if (!entries_.contains(property))
            order_.append(property);
        entries_[property].append({value, label, rank});
    }

    // Compares the values as text and ignores labels. personFromCard uses it to see whether an
    // IMPP handle has already been taken from an earlier line.
    bool contains(const QString& property, const QString& value) const
    {
        for (const PendingEntry& entry : entries_.value(property)) {
            if (entry.value.toString() == value)
                return true;
        }
        return false;
    }

    // Builds one ABMultiValue per property and sets it in a single call. It has to run after the
    // last add(), since a second run would set whole new lists in place of the first ones.
    void applyTo(ABRecord& record) const
    {
        for (const QString& property : order_) {
            ABMultiValue multi;
            QString primary;
            int bestRank = INT_MAX;
            // Ranks 3, 1, 1 make the second entry primary: 1 beats 3, and the strict comparison
            // leaves a tie with the earlier line. An entry ranked INT_MAX can't win.
            for (const PendingEntry& entry : entries_.value(property)) {
                const QString identifier = multi.addValueWithLabel(entry.value, entry.label);
                if (entry.rank < bestRank) {
                    bestRank = entry.rank;
                    primary = identifier;
                }
            }
            // If no line asked to be primary, the choice is left to ABMultiValue.
            if (!primary.isNull())
                multi.setPrimaryIdentifier(primary);
            record.setValueForProperty(QVariant::fromValue(multi), property);
        }
    }

private:
    // The hash has no stable order, so this list keeps the properties in the order in which the
    // card first names them.
    QStringList order_;
    QHash<QString, QList<PendingEntry>> entries_;
};

// The first line of a name, by group (lower-cased), for X-ABLabel and X-ABADR.
QHash<QString, QString> firstTextByGroup(const VCard& card, const QString& name)
{
    QHash<QString, QString> texts;
    // Group names are matched without regard to case, so "Item1.TEL" finds the label of
    // "item1.X-ABLabel". Lines without a group are passed over, as nothing could refer to them.
    for (const VCardProperty& property : card.properties) {
        if (property.name() == name && !property.group().isEmpty() && !texts.contains(property.group().toLower()))
            texts.insert(property.group().toLower(), property.text());
    }
    return texts;
}

// A single line is enough, wherever it stands and whichever of the two names it uses. This has to
// be settled before reading, because persons and groups are built from different lines.
bool isGroupCard(const VCard& card)
{
    for (const VCardProperty& property : card.properties) {
        if ((property.name() == QLatin1StringView("KIND") || property.name() == kServerKind)
            && property.text().trimmed().compare(QLatin1StringView("group"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Returns a null string when there is no UID line; the record constructors are then called with
// that null string.
QString uniqueIdOf(const VCard& card)
{
    const VCardProperty* uid = card.first(QStringLiteral("UID"));
    return uid ? uid->text().trimmed() : QString();
}

// Brings member references to the bare form that uniqueId() has: "urn:uuid:A-1" becomes "A-1", and
// so does " A-1 ". Other references, such as "urn:oid:1", stay whole; cardFromGroup knows them by
// "urn:" and adds no prefix.
QString memberIdentifier(const QString& value)
{
    const QString trimmed = value.trimmed();
    return trimmed.startsWith(kUrnPrefix, Qt::CaseInsensitive) ? trimmed.mid(kUrnPrefix.size()) : trimmed;
}

// Leaves a property unset rather than setting it to empty text, so an empty component in a card
// does not create a value.
void setText(ABRecord& record, const QString& property, const QString& text)
{
    if (!text.isEmpty())
        record.setValueForProperty(text, property);
}

// Takes the seven ADR components by position. ";;1 Main St;Springfield;IL;62701;USA" gives street,
// city, state, ZIP and country, with no key for the two empty leading parts. The country code
// comes from the X-ABADR line of the same group, as ADR itself has no place for it.
QVariantMap addressFrom(const VCardProperty& property, const QString& countryCode)
{
    const QStringList parts = property.components();
    // Cards may leave off trailing components, so an index past the end reads as empty.
    const auto part = [&parts](int index) { return index < parts.size() ? parts.at(index) : QString(); };
    QVariantMap address;
    const auto put = [&address](const QString& key, const QString& value) {
        if (!value.isEmpty())
            address.insert(key, value);
    };
    put(kABAddressPOBoxKey, part(0));
    put(kABAddressExtendedKey, part(1));
    // Street lines may come as a comma list; they are one text with line feeds here.
    put(kABAddressStreetKey, property.componentItems(2).join(u'\n'));
    put(kABAddressCityKey, part(3));
    put(kABAddressStateKey, part(4));
    put(kABAddressZIPKey, part(5));
    put(kABAddressCountryKey, part(6));
    put(kABAddressCountryCodeKey, countryCode.trimmed());
    return address;
}

// The name comes from FN, and from the first component of N only if FN gave nothing. The first
// UID, FN and N are used up here; repeated ones fall through to the extras together with the lines
// this function does not know.
ABRecordPtr groupFromCard(const VCard& card)
{
    auto group = std::make_shared<ABGroup>(uniqueIdOf(card));
    ABCardExtras extras;
    QStringList members;
    bool haveName = false;
    bool haveUid = false;
    QString nameFromN;
    for (const VCardProperty& property : card.properties) {
        const QString& name = property.name();
        // cardFromGroup writes these lines anew, so keeping them in the extras would double them
        // at the next save.
        if (name == kVersion || name == QLatin1StringView("KIND") || name == kServerKind)
            continue;
        if (name == QLatin1StringView("UID") && !haveUid) {
            haveUid = true;
        } else if (name == QLatin1StringView("FN") && !haveName) {
            haveName = true;
            setText(*group, kABGroupNameProperty, property.text());
        } else if (name == QLatin1StringView("N") && nameFromN.isNull()) {
            nameFromN = property.components().value(0);
        } else if (name == kServerMember || name == QLatin1StringView("MEMBER")) {
            members.append(memberIdentifier(property.text()));
        } else {
            extras.properties.append(property);
        }
    }
    // Tested after the loop because N may stand before or after FN.
    if (group->stringForProperty(kABGroupNameProperty).isEmpty())
        setText(*group, kABGroupNameProperty, nameFromN);
    group->setMemberIdentifiers(members);
    group->setCardExtras(extras);
    return group;
}

// Walks the card once, with each line either setting a property, being dropped or going to rest.
// Two things must wait until the walk is over: which label lines belong to a taken line, and the
// composed name, which depends on several properties.
ABRecordPtr personFromCard(const VCard& card)
{
    auto person = std::make_shared<ABPerson>(uniqueIdOf(card));
    // Collected beforehand because the label or country code of a group may stand before or after
    // the line it belongs to.
    const QHash<QString, QString> labels = firstTextByGroup(card, kLabelProperty);
    const QHash<QString, QString> countryCodes = firstTextByGroup(card, kCountryCodeProperty);
    ABCardExtras extras;
    MultiValueCollector multi;
    QSet<QString> seen;          // single-valued properties already taken
    QSet<QString> usedGroups;    // groups whose X-ABLabel / X-ABADR belong to a taken line
    // Points into card.properties, which stays unchanged for the whole function.
    QList<const VCardProperty*> rest;
    qlonglong flags = 0;

    // Chooses the label and also records the line's group as used. Every line that is taken with a
    // label must come through here, or its X-ABLabel would be kept in the extras and written a
    // second time.
    const auto labelFor = [&](ValueKind kind, const VCardProperty& property) {
        const QString group = property.group().toLower();
        if (!group.isEmpty())
            usedGroups.insert(group);
        return labelForTypes(kind, property.parameterValues(QStringLiteral("TYPE")),
                             group.isEmpty() ? QString() : labels.value(group));
    };
    // True the first time a name is asked for. It stands after the name test in each branch, so a
    // second NOTE, for instance, fails its branch, matches none of the later ones and ends in rest
    // instead of overwriting the first.
    const auto firstOf = [&seen](const QString& name) {
        if (seen.contains(name))
            return false;
        seen.insert(name);
        return true;
    };

    for (const VCardProperty& property : card.properties) {
        const QString& name = property.name();
        if (name == kVersion) {
            continue;
        } else if (name == QLatin1StringView("UID") && firstOf(name)) {
            continue;
        } else if (name == QLatin1StringView("FN") && firstOf(name)) {
            extras.formattedName = property.text();
        } else if (name == QLatin1StringView("N") && firstOf(name)) {
            const QStringList parts = property.components();
            setText(*person, kABLastNameProperty, parts.value(0));
            setText(*person, kABFirstNameProperty, parts.value(1));
            setText(*person, kABMiddleNameProperty, parts.value(2));
            setText(*person, kABTitleProperty, parts.value(3));
            setText(*person, kABSuffixProperty, parts.value(4));
        } else if (name == QLatin1StringView("NICKNAME") && firstOf(name)) {
            setText(*person, kABNicknameProperty, property.text());
        } else if (name == QLatin1StringView("ORG") && firstOf(name)) {
            // "Acme;Sales;North;Team 2" gives organization "Acme", department "Sales" and the
            // extra units "North" and "Team 2", which cardFromPerson puts back behind the other
            // two.
            const QStringList parts = property.components();
            setText(*person, kABOrganizationProperty, parts.value(0));
            setText(*person, kABDepartmentProperty, parts.value(1));
            extras.organizationUnits = parts.mid(2);
        } else if (name == QLatin1StringView("TITLE") && firstOf(name)) {
            setText(*person, kABJobTitleProperty, property.text());
        } else if (name == QLatin1StringView("NOTE") && firstOf(name)) {
            setText(*person, kABNoteProperty, property.text());
        } else if (name == QLatin1StringView("X-ABSHOWAS")) {
            if (property.text().trimmed().compare(QLatin1StringView("COMPANY"), Qt::CaseInsensitive) == 0)
                flags |= kABShowAsCompany;
        } else if (name == QLatin1StringView("KIND") || name == kServerKind) {
            // An organization becomes the company flag and is written back as X-ABShowAs, while
            // "individual" is simply dropped as the default. Other kinds have no property here, so
            // the line itself is kept.
            const QString kind = property.text().trimmed().toLower();
            if (kind == QLatin1StringView("org") || kind == QLatin1StringView("organization"))
                flags |= kABShowAsCompany;
            else if (kind != QLatin1StringView("individual"))
                rest.append(&property);
        } else if (name == QLatin1StringView("TEL")) {
            multi.add(kABPhoneProperty, property.text(), labelFor(ValueKind::Phone, property), preferenceRank(property));
        } else if (name == QLatin1StringView("EMAIL")) {
            multi.add(kABEmailProperty, property.text(), labelFor(ValueKind::Email, property), preferenceRank(property));
        } else if (name == QLatin1StringView("URL")) {
            multi.add(kABURLsProperty, property.text(), labelFor(ValueKind::Url, property), preferenceRank(property));
        } else if (name == QLatin1StringView("ADR")) {
            // The country code is looked up by the lower-cased group, as firstTextByGroup stores
            // it. Without a group the key is empty, which that table never holds.
            const QString label = labelFor(ValueKind::Address, property);
            multi.add(kABAddressProperty, addressFrom(property, countryCodes.value(property.group().toLower())),
                      label, preferenceRank(property));
        } else if (const InstantService* service = serviceForCardName(name)) {
            multi.add(service->property, property.text(), labelFor(ValueKind::Instant, property),
                      preferenceRank(property));
        } else if (name == QLatin1StringView("IMPP")) {
            QString handle;
            // handle is set only when a service was found, so the test for a null service has to
            // come first.
            const InstantService* impp = serviceForImpp(property, &handle);
            if (!impp) {
                rest.append(&property);
            } else if (!multi.contains(impp->property, handle)) {
                // Cards often carry a handle twice, as X-AIM and as IMPP; one entry is enough.
                multi.add(impp->property, handle, labelFor(ValueKind::Instant, property), preferenceRank(property));
            } else if (!property.group().isEmpty()) {
                // The handle is already there, so this line is dropped. Marking its group drops
                // its X-ABLabel too, which would otherwise stay behind as a label without a line.
                usedGroups.insert(property.group().toLower());
            }
        } else {
            rest.append(&property);
        }
    }
    // Runs after the walk because only now is usedGroups complete. With "item1.X-ABLabel" ahead of
    // "item1.TEL", the label is dropped here since TEL took it; a label whose group holds just
    // unmapped lines is kept with them.
    for (const VCardProperty* property : rest) {
        const bool labelOfTakenLine = (property->name() == kLabelProperty || property->name() == kCountryCodeProperty)
            && usedGroups.contains(property->group().toLower());
        if (!labelOfTakenLine)
            extras.properties.append(*property);
    }
    multi.applyTo(*person);
    if (flags != 0)
        person->setValueForProperty(flags, kABPersonFlags);
    // Must follow the values and the flags above: the composed name may be the organization of a
    // company or the first e-mail address. Computed earlier, it would differ from the one
    // formattedNameFor compares, and the card's own FN would be lost.
    extras.formattedNameBasis = composedName(*person);
    person->setCardExtras(extras);
    return person;
}

// Item groups ("item1", "item2", ...) that no kept line already uses.
class GroupNames {
public:
    // The names are stored in lower case to match what next() produces, so a kept "ITEM2" blocks
    // "item2" as well.
    explicit GroupNames(const QList<VCardProperty>& kept)
    {
        for (const VCardProperty& property : kept) {
            if (!property.group().isEmpty())
                taken_.insert(property.group().toLower());
        }
    }
    // With item1 and item3 taken, the calls return item2, item4, item5. The counter never goes
    // back, so one object must serve a whole card for the names to stay distinct.
    QString next()
    {
        QString name;
        do {
            name = QStringLiteral("item%1").arg(++counter_);
        } while (taken_.contains(name));
        return name;
    }

private:
    QSet<QString> taken_;
    int counter_ = 0;
};

// Appends one value line and, where needed, its label and country code lines in a shared group.
// rawValue goes into the line as it is, so the caller must already have escaped it. A primary
// phone labelled "Boat" gives item1.TEL with TYPE=PREF, followed by item1 with the label "Boat".
void writeEntry(VCard& card, GroupNames& groups, const QString& name, const QString& rawValue, ValueKind kind,
                const QString& label, bool primary, const QString& countryCode = {})
{
    QStringList types = typesForLabel(kind, label);
    // Decided before INTERNET and PREF are added; after that, types would no longer be empty and a
    // custom label would be lost. An empty label is not custom and gets no label line.
    const bool customLabel = types.isEmpty() && !label.isEmpty();
    if (kind == ValueKind::Email)
        types.prepend(QStringLiteral("INTERNET"));
    if (primary)
        types.append(QStringLiteral("PREF"));
    // A group name is used up only when a second line has to refer to this one.
    const QString group = customLabel || !countryCode.isEmpty() ? groups.next() : QString();
    VCardProperty property(name, rawValue, group);
    if (!types.isEmpty())
        property.addParameter(QStringLiteral("TYPE"), types);
    card.properties.append(property);
    if (customLabel)
        card.properties.append(VCardProperty::text(kLabelProperty, label, group));
    if (!countryCode.isEmpty())
        card.properties.append(VCardProperty::text(kCountryCodeProperty, countryCode, group));
}

// Writes the entries in their stored order. The entry's identifier, not its value, decides which
// is primary, so two equal values are still told apart.
void writeMultiValue(VCard& card, GroupNames& groups, const ABRecord& record, const QString& property,
                     const QString& name, ValueKind kind)
{
    const ABMultiValue multi = record.multiValueForProperty(property);
    for (qsizetype i = 0; i < multi.count(); ++i) {
        const bool primary = multi.identifierAtIndex(i) == multi.primaryIdentifier();
        const QVariant value = multi.valueAtIndex(i);
        if (kind != ValueKind::Address) {
            writeEntry(card, groups, name, VCardText::escape(value.toString()), kind, multi.labelAtIndex(i), primary);
            continue;
        }
        // An address is a map, so its parts are put into ADR order here, the same order
        // addressFrom reads. structured() builds the value and only its raw form is passed on, as
        // writeEntry makes the property with types and group.
        const QVariantMap address = value.toMap();
        const auto part = [&address](const QString& key) { return address.value(key).toString(); };
        const QString raw = VCardProperty::structured(name, {part(kABAddressPOBoxKey), part(kABAddressExtendedKey),
                                                             part(kABAddressStreetKey), part(kABAddressCityKey),
                                                             part(kABAddressStateKey), part(kABAddressZIPKey),
                                                             part(kABAddressCountryKey)})
                                .rawValue();
        writeEntry(card, groups, name, raw, kind, multi.labelAtIndex(i), primary, part(kABAddressCountryCodeKey));
    }
}

// If FN was "Dr. Ann Lee" and the parts composed to "Ann Lee" on reading, the former is written
// for as long as the parts still compose to "Ann Lee". After a change of the last name the
// composed name takes its place.
QString formattedNameFor(const ABRecord& record)
{
    const QString composed = composedName(record);
    const ABCardExtras& extras = record.cardExtras();
    // A card's own FN stays while the name it was read with is unchanged.
    if (!extras.formattedName.isEmpty() && extras.formattedNameBasis == composed)
        return extras.formattedName;
    return composed;
}

// Writes the mapped properties in a fixed order and the kept lines last. FN and N are written even
// when empty because vCard 3.0 requires both; the other text lines are left out when they have no
// value.
VCard cardFromPerson(const ABRecord& person)
{
    const ABCardExtras& extras = person.cardExtras();
    VCard card;
    // Built from the kept lines before anything is written, so that a new item group can't
    // coincide with one that is appended at the end.
    GroupNames groups(extras.properties);
    const auto text = [&person](const QString& property) { return person.stringForProperty(property); };
    card.properties.append(VCardProperty(kVersion, QStringLiteral("3.0")));
    card.properties.append(VCardProperty::text(QStringLiteral("UID"), person.uniqueId()));
    card.properties.append(VCardProperty::text(QStringLiteral("FN"), formattedNameFor(person)));
    card.properties.append(VCardProperty::structured(QStringLiteral("N"),
        {text(kABLastNameProperty), text(kABFirstNameProperty), text(kABMiddleNameProperty),
         text(kABTitleProperty), text(kABSuffixProperty)}));
    if (!text(kABNicknameProperty).isEmpty())
        card.properties.append(VCardProperty::text(QStringLiteral("NICKNAME"), text(kABNicknameProperty)));
    QStringList organization = QStringList{text(kABOrganizationProperty), text(kABDepartmentProperty)}
                               + extras.organizationUnits;
    // Cuts only trailing blanks: "Acme" with no department becomes ORG:Acme, while a department
    // without an organization keeps its leading empty part, so that it is read back as the
    // department.
    while (!organization.isEmpty() && organization.last().isEmpty())
        organization.removeLast();
    if (!organization.isEmpty())
        card.properties.append(VCardProperty::structured(QStringLiteral("ORG"), organization));
    if (!text(kABJobTitleProperty).isEmpty())
        card.properties.append(VCardProperty::text(QStringLiteral("TITLE"), text(kABJobTitleProperty)));
    if (!text(kABNoteProperty).isEmpty())
        card.properties.append(VCardProperty::text(QStringLiteral("NOTE"), text(kABNoteProperty)));
    if (person.integerForProperty(kABPersonFlags) & kABShowAsCompany)
        card.properties.append(VCardProperty(QStringLiteral("X-ABShowAs"), QStringLiteral("COMPANY")));

    writeMultiValue(card, groups, person, kABPhoneProperty, QStringLiteral("TEL"), ValueKind::Phone);
    writeMultiValue(card, groups, person, kABEmailProperty, QStringLiteral("EMAIL"), ValueKind::Email);
    writeMultiValue(card, groups, person, kABURLsProperty, QStringLiteral("URL"), ValueKind::Url);
    writeMultiValue(card, groups, person, kABAddressProperty, QStringLiteral("ADR"), ValueKind::Address);
    for (const InstantService& service : instantServices())
        writeMultiValue(card, groups, person, service.property, service.cardNames.first(), ValueKind::Instant);
    card.properties.append(extras.properties);
    return card;
}

// Writes the name into both FN and N, the two places groupFromCard looks for it, and then one
// member line per identifier in the group's order.
VCard cardFromGroup(const ABGroup& group)
{
    VCard card;
    const QString name = group.stringForProperty(kABGroupNameProperty);
    card.properties.append(VCardProperty(kVersion, QStringLiteral("3.0")));
    card.properties.append(VCardProperty::text(QStringLiteral("UID"), group.uniqueId()));
    card.properties.append(VCardProperty::text(QStringLiteral("FN"), name));
    card.properties.append(VCardProperty::text(QStringLiteral("N"), name));
    card.properties.append(VCardProperty(kServerKind, QStringLiteral("group")));
    for (const QString& member : group.memberIdentifiers()) {
        // Undoes memberIdentifier: "A-1" becomes "urn:uuid:A-1", while a reference that already is
        // a URN is written unchanged.
        const QString reference = member.startsWith(QLatin1StringView("urn:"), Qt::CaseInsensitive) ? member
                                                                                                    : kUrnPrefix + member;
        card.properties.append(VCardProperty::text(kServerMember, reference));
    }
    card.properties.append(group.cardExtras().properties);
    return card;
}

} // namespace

ABRecordPtr recordFromCard(const VCard& card)
{
    return isGroupCard(card) ? groupFromCard(card) : personFromCard(card);
}

// isGroup() decides the cast, so it must be true for ABGroup objects and for no others.
VCard cardFromRecord(const ABRecord& record)
{
    if (record.isGroup())
        return cardFromGroup(static_cast<const ABGroup&>(record));
    return cardFromPerson(record);
}

// The result also acts as a key: personFromCard stores it and formattedNameFor compares it.
// Changing the order or the separator here makes cards read before the change lose their own FN.
QString composedName(const ABRecord& record)
{
    const auto text = [&record](const QString& property) { return record.stringForProperty(property); };
    if (record.isGroup())
        return text(kABGroupNameProperty);
    const QString organization = text(kABOrganizationProperty);
    // A company without an organization name falls through to the personal name instead of showing
    // nothing.
    if ((record.integerForProperty(kABPersonFlags) & kABShowAsCompany) && !organization.isEmpty())
        return organization;
    QStringList parts;
    // Empty parts are skipped, so "Ann" and "Lee" without a middle name give "Ann Lee" with a
    // single blank.
    for (const QString& property : {kABTitleProperty, kABFirstNameProperty, kABMiddleNameProperty,
                                    kABLastNameProperty, kABSuffixProperty}) {
        if (!text(property).isEmpty())
            parts.append(text(property));
    }
    if (!parts.isEmpty())
        return parts.join(u' ');
    if (!organization.isEmpty())
        return organization;
    if (!text(kABNicknameProperty).isEmpty())
        return text(kABNicknameProperty);
    const QString email = record.multiValueForProperty(kABEmailProperty).valueAtIndex(0).toString();
    // Turns a null text into an empty one, so that a person without any name still yields a usable
    // string.
    return email.isNull() ? QStringLiteral("") : email;
}

// The phone labels are tested for phones alone: the mobile label gives CELL on a phone, but on an
// e-mail address it finds no type, and writeEntry writes it out as a custom label. Both words of a
// pair are needed, as labelForTypes tells home fax from work fax by HOME.
QStringList typesForLabel(ValueKind kind, const QString& label)
{
    if (kind == ValueKind::Phone) {
        if (label == kABPhoneMobileLabel)
            return {QStringLiteral("CELL")};
        if (label == kABPhoneMainLabel)
            return {QStringLiteral("MAIN")};
        if (label == kABPhoneHomeFAXLabel)
            return {QStringLiteral("HOME"), QStringLiteral("FAX")};
        if (label == kABPhoneWorkFAXLabel)
            return {QStringLiteral("WORK"), QStringLiteral("FAX")};
        if (label == kABPhonePagerLabel)
            return {QStringLiteral("PAGER")};
        if (label == kABPhoneiPhoneLabel)
            return {QStringLiteral("IPHONE")};
    }
    if (label == kABHomeLabel)
        return {QStringLiteral("HOME")};
    if (label == kABWorkLabel)
        return {QStringLiteral("WORK")};
    if (label == kABOtherLabel)
        return {QStringLiteral("OTHER")};
    return {};
}

QString labelForTypes(ValueKind kind, const QStringList& types, const QString& abLabel)
{
    // A label line wins over the types, as it is the more exact of the two. Blank text counts as
    // no label; otherwise the text is returned untrimmed.
    if (!abLabel.trimmed().isEmpty())
        return abLabel;
    // These words say nothing about the label. Without this list, TYPE=INTERNET on an e-mail
    // address would become a custom label called "INTERNET".
    static const QSet<QString> ignored = {
        QStringLiteral("PREF"), QStringLiteral("VOICE"), QStringLiteral("INTERNET"), QStringLiteral("X400"),
        QStringLiteral("MSG"), QStringLiteral("POSTAL"), QStringLiteral("PARCEL"), QStringLiteral("DOM"),
        QStringLiteral("INTL"), QStringLiteral("TEXT")};
    static const QSet<QString> phoneWords = {QStringLiteral("FAX"), QStringLiteral("IPHONE"), QStringLiteral("CELL"),
                                             QStringLiteral("PAGER"), QStringLiteral("MAIN")};
    QSet<QString> upper;
    QString custom;
    // Gathers the known words in upper case and remembers the first unknown one in its own
    // spelling. "X-Boat" gives the custom label "Boat"; "work,X-Boat" gives the work label,
    // because custom is consulted last.
    for (const QString& type : types) {
        const QString word = type.trimmed().toUpper();
        if (word.isEmpty() || ignored.contains(word))
            continue;
        upper.insert(word);
        // On other kinds the phone words are unknown, so an e-mail address with TYPE=CELL gets the
        // custom label "CELL".
        const bool known = word == QLatin1StringView("HOME") || word == QLatin1StringView("WORK")
            || word == QLatin1StringView("OTHER") || (kind == ValueKind::Phone && phoneWords.contains(word));
        if (!known && custom.isNull()) {
            const QString trimmed = type.trimmed();
            custom = trimmed.startsWith(QLatin1StringView("X-"), Qt::CaseInsensitive) ? trimmed.mid(2) : trimmed;
        }
    }
    // The order ranks the words when several are present: "IPHONE,CELL" is an iPhone, not a
    // mobile, and "WORK,CELL" is a mobile, since HOME and WORK are tested only further down.
    if (kind == ValueKind::Phone) {
        // A fax line without HOME counts as the work fax.
        if (upper.contains(QStringLiteral("FAX")))
            return upper.contains(QStringLiteral("HOME")) ? kABPhoneHomeFAXLabel : kABPhoneWorkFAXLabel;
        if (upper.contains(QStringLiteral("IPHONE")))
            return kABPhoneiPhoneLabel;
        if (upper.contains(QStringLiteral("CELL")))
            return kABPhoneMobileLabel;
        if (upper.contains(QStringLiteral("PAGER")))
            return kABPhonePagerLabel;
        if (upper.contains(QStringLiteral("MAIN")))
            return kABPhoneMainLabel;
    }
    if (upper.contains(QStringLiteral("HOME")))
        return kABHomeLabel;
    if (upper.contains(QStringLiteral("WORK")))
        return kABWorkLabel;
    if (upper.contains(QStringLiteral("OTHER")))
        return kABOtherLabel;
    if (!custom.isEmpty())
        return custom;
    return kABOtherLabel;
}

} // namespace carvello::platform::ABVCard
