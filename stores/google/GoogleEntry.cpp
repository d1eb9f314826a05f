/*
 * Turns a saved record, a map with nested dictionaries, into the contact entry that is sent to
 * Google, and holds small helpers for naming and describing entries. The conversion reads each
 * value as text through its key path and adds an item only when that text is not empty, so empty
 * fields leave no trace in the lists. Within emails, phones, websites and IMs the order of the
 * checks also decides which item is flagged as the leading one.
 */
#include "stores/google/GoogleEntry.h"

#include "utilities/KeyPath.h"
#include "utilities/StringToolkit.h"

namespace carvello::stores::google {

namespace {

QString text(const QVariantMap& record, const QString& keyPath)
{
    return utilities::textValue(utilities::valueForKeyPath(record, keyPath));
}

// " - " in a street line stands for a line break.
QString streetLine(const QString& line)
{
    // "Block A - Flat 2" becomes two lines, while a hyphen without spaces, as in "12-14", stays.
    return utilities::replaceAllXWithYIgnoreCase(line, QStringLiteral(" - "), QStringLiteral("\r"), true);
}

std::optional<GooglePostalAddress> postalAddress(const QVariantMap& record, const QString& dict, Kind kind)
{
    const QString street1 = text(record, dict + QStringLiteral(".street1"));
    const QString city = text(record, dict + QStringLiteral(".city"));
    const QString state = text(record, dict + QStringLiteral(".state"));
    const QString postal = text(record, dict + QStringLiteral(".postal"));
    // A country alone makes no address.
    if (street1.isEmpty() && city.isEmpty() && state.isEmpty() && postal.isEmpty())
        return std::nullopt;
    GooglePostalAddress address;
    address.street = streetLine(street1);
    const QString street2 = streetLine(text(record, dict + QStringLiteral(".street2")));
    // Uses the same carriage return as streetLine, so both sources of line breaks look alike in
    // the entry. An empty second line adds no trailing break.
    if (!street2.isEmpty())
        address.street += QLatin1Char('\r') + street2;
    address.city = city;
    address.region = state;
    address.postcode = postal;
    address.country = text(record, dict + QStringLiteral(".country"));
    address.kind = kind;
    return address;
}

} // namespace

QString GoogleContactEntry::title() const
{
    // Empty parts are skipped so that no double spaces arise: prefix "Dr.", given name "Ann" and
    // no family name give "Dr. Ann". The nickname takes no part.
    QStringList parts;
    for (const QString& part : {namePrefix, givenName, familyName, nameSuffix})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

bool GoogleFeedEntry::isSystemGroup() const
{
    // Matches anywhere in the title and in any letter case, so a user's own group with these words
    // in its name counts as a system group too.
    return title.contains(QLatin1String("System Group:"), Qt::CaseInsensitive);
}

QString GoogleFeedEntry::description() const
{
    QString text = QStringLiteral("entry \"%1\"").arg(title);
    if (!identifier.isEmpty())
        text += QStringLiteral(" id %1").arg(identifier);
    if (!batchId.isEmpty())
        text += QStringLiteral(" batch id %1").arg(batchId);
    return text;
}

QString protocolForIMType(qlonglong code)
{
    // The index is the number stored in the record, so reordering the names would change the
    // protocol of existing records: 3 is Jabber.
    static const char* const names[] = {"AIM", "GoogleTalk", "ICQ", "Jabber", "MSN", "QQ", "Skype", "Yahoo"};
    // The upper bound has to follow the length of the list above. Codes such as -1 or 8 fall back
    // to GoogleTalk.
    if (code < 0 || code > 7)
        return QStringLiteral("GoogleTalk");
    return QString::fromLatin1(names[code]);
}

GoogleContactEntry googleContactFromCarvelloDict(const QVariantMap& record, const QString& smsLabel)
{
    GoogleContactEntry entry;
    entry.namePrefix = text(record, QStringLiteral("nameDict.prefix"));
    entry.givenName = text(record, QStringLiteral("nameDict.first"));
    entry.familyName = text(record, QStringLiteral("nameDict.last"));
    entry.nameSuffix = text(record, QStringLiteral("nameDict.suffix"));
    entry.nickname = text(record, QStringLiteral("nameDict.nick"));
    entry.content = text(record, QStringLiteral("notes"));

    const QString org = text(record, QStringLiteral("org"));
    const QString job = text(record, QStringLiteral("job"));
    // One of the two is enough; the other then stays empty in the organization.
    if (!org.isEmpty() || !job.isEmpty())
        entry.organization = GoogleOrganization{org, job};

    const QString workEmail = text(record, QStringLiteral("workEmail"));
    const QString homeEmail = text(record, QStringLiteral("homeEmail"));
    const QString smsEmail = text(record, QStringLiteral("smsEmail"));
    // The last value flags the leading address: work before home before SMS. With no work address,
    // home gets true and SMS false, so a list that is not empty has exactly one flagged item. The
    // initializers are positional and depend on the field order of the struct.
    if (!workEmail.isEmpty())
        entry.emails << GoogleEmail{workEmail, Kind::Work, {}, true};
    if (!homeEmail.isEmpty())
        entry.emails << GoogleEmail{homeEmail, Kind::Home, {}, workEmail.isEmpty()};
    if (!smsEmail.isEmpty())
        entry.emails << GoogleEmail{smsEmail, Kind::None, smsLabel, workEmail.isEmpty() && homeEmail.isEmpty()};

    const QString mobile = text(record, QStringLiteral("mobilePhone"));
    const QString workPhone = text(record, QStringLiteral("workPhone"));
    const QString homePhone = text(record, QStringLiteral("homePhone"));
    // Same rule, but mobile comes first here, then work, then home.
    if (!mobile.isEmpty())
        entry.phones << GooglePhone{mobile, Kind::Mobile, {}, true};
    if (!workPhone.isEmpty())
        entry.phones << GooglePhone{workPhone, Kind::Work, {}, mobile.isEmpty()};
    if (!homePhone.isEmpty())
        entry.phones << GooglePhone{homePhone, Kind::Home, {}, mobile.isEmpty() && workPhone.isEmpty()};
    const QString workFax = text(record, QStringLiteral("workFaxPhone"));
    const QString homeFax = text(record, QStringLiteral("homeFaxPhone"));
    // Faxes are never flagged, so a record with nothing but fax numbers has no leading phone.
    if (!workFax.isEmpty())
        entry.phones << GooglePhone{workFax, Kind::WorkFax, {}, false};
    if (!homeFax.isEmpty())
        entry.phones << GooglePhone{homeFax, Kind::HomeFax, {}, false};

    const QString workURL = text(record, QStringLiteral("workURL"));
    const QString homeURL = text(record, QStringLiteral("homeURL"));
    if (!workURL.isEmpty())
        entry.websites << GoogleWebsite{workURL, Kind::Work, {}, true};
    if (!homeURL.isEmpty())
        entry.websites << GoogleWebsite{homeURL, Kind::Home, {}, workURL.isEmpty()};
    // The first text is the key in the record, the second the label put into the entry; their
    // order here is their order in the entry. These links carry a label in place of a kind and are
    // never flagged, even when there is no work or home address.
    static const std::pair<const char*, const char*> labelled[] = {
        {"amazonWishList", "Amazon Wish List"}, {"facebook", "Facebook"}, {"flickr", "flickr"},
        {"lastFM", "lastFM"}, {"linkedIn", "LinkedIn"}, {"RSS", "RSS"}, {"twitter", "Twitter"},
        {"youTube", "YouTube"}};
    for (const auto& [key, label] : labelled) {
        const QString href = text(record, QString::fromLatin1(key));
        if (!href.isEmpty())
            entry.websites << GoogleWebsite{href, Kind::None, QString::fromLatin1(label), false};
    }

    const QString workIM = text(record, QStringLiteral("workIM"));
    const QString homeIM = text(record, QStringLiteral("homeIM"));
    // A missing type converts to 0 and so becomes AIM; the GoogleTalk fallback applies only to
    // codes out of range.
    if (!workIM.isEmpty())
        entry.ims << GoogleIM{workIM, protocolForIMType(record.value(QStringLiteral("workIMType")).toLongLong()), Kind::Work, true};
    if (!homeIM.isEmpty())
        entry.ims << GoogleIM{homeIM, protocolForIMType(record.value(QStringLiteral("homeIMType")).toLongLong()), Kind::Home,
                              workIM.isEmpty()};

    // An address without usable parts comes back as nullopt and is left out. Unlike the lists
    // above, addresses get no leading flag here.
    if (auto work = postalAddress(record, QStringLiteral("workAddrDict"), Kind::Work))
        entry.addresses << *work;
    if (auto home = postalAddress(record, QStringLiteral("homeAddrDict"), Kind::Home))
        entry.addresses << *home;
    return entry;
}

} // namespace carvello::stores::google
