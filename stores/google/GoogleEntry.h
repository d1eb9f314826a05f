#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace carvello::stores::google {

// The service's kinds ("rel" values) that the store uses.
enum class Kind { None, Work, Home, Mobile, WorkFax, HomeFax };

struct GoogleEmail {
    QString address;
    Kind kind = Kind::None;
    QString label; // used when there is no kind
    bool primary = false;
    bool operator==(const GoogleEmail&) const = default;
};

struct GooglePhone {
    QString number; // the record's text unchanged
    Kind kind = Kind::None;
    QString label;
    bool primary = false;
    bool operator==(const GooglePhone&) const = default;
};

struct GoogleWebsite {
    QString href;
    Kind kind = Kind::None; // Work or Home: the work or home website kind
    QString label;
    bool primary = false;
    bool operator==(const GoogleWebsite&) const = default;
};

struct GoogleIM {
    QString address;
    QString protocol; // "AIM", "GoogleTalk", ...
    Kind kind = Kind::None;
    bool primary = false;
    bool operator==(const GoogleIM&) const = default;
};

struct GooglePostalAddress {
    QString street; // lines joined by carriage returns
    QString city;
    QString region;
    QString postcode;
    QString country;
    Kind kind = Kind::None;
    bool operator==(const GooglePostalAddress&) const = default;
};

struct GoogleOrganization {
    QString name;
    QString title;
    bool operator==(const GoogleOrganization&) const = default;
};

// A new contact entry as the store sends it.
struct GoogleContactEntry {
    QString namePrefix, givenName, familyName, nameSuffix;
    QString nickname;
    QString content; // the notes
    std::optional<GoogleOrganization> organization; // kind work, primary
    QList<GoogleEmail> emails;
    QList<GooglePhone> phones;
    QList<GoogleWebsite> websites;
    QList<GoogleIM> ims;
    QList<GooglePostalAddress> addresses;
    QStringList groupMemberships; // group identifiers, in order

    // The name parts that are not empty, joined by blanks: the entry's title.
    QString title() const;
};

// A group or contact entry as the service answers it.
struct GoogleFeedEntry {
    QString identifier;
    QString title;
    QString systemGroupId; // groups only: "Contacts", "Family", "Friends", "Coworkers"
    QStringList groupMemberships;
    QList<GoogleEmail> emails;
    QList<GooglePhone> phones;
    // Batch answers: the entry's batch id, status and interruption (empty when absent).
    QString batchId;
    std::optional<int> batchStatusCode;
    QString batchStatusReason;
    std::optional<QString> batchInterrupted;
    // The whole entry element as the service gave it (namespaces declared in it), so that an
    // update sends back every field, also those the store does not read.
    QByteArray xml;

    // A group whose title holds "System Group:" in any case.
    bool isSystemGroup() const;
    // A short text form for reports: title, identifier and batch id.
    QString description() const;
};

// A feed with all its pages joined.
struct GoogleFeed {
    QList<GoogleFeedEntry> entries;
    QString postLink;  // single inserts
    QString batchLink; // batch requests
    QString nextLink;  // the next page (only while pages are being read)
};

// The IM protocol of a record's type code 0 to 7; GoogleTalk for any other code.
QString protocolForIMType(qlonglong code);

// The entry of a contact record: name, nickname, notes, organisation, e-mail, phones, websites,
// instant messaging, work and home address, in this order; a value is taken only when its text is
// not empty. smsLabel is the label of the SMS address. No group memberships.
GoogleContactEntry googleContactFromCarvelloDict(const QVariantMap& record, const QString& smsLabel);

} // namespace carvello::stores::google
