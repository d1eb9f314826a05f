/*
 * Serves an already fetched list of Google contacts to an SMS run and collects the addresses the
 * run files. The fetched entries stay unchanged after the constructor has sorted them; additions
 * go into changed_, keyed by entry identifier. emailAddresses reads both, and updates hands the
 * collected changes over once the run has filed them.
 */
#include "stores/sms/GoogleSmsRecipients.h"

#include <algorithm>

namespace carvello::stores {

using google::GoogleEmail;
using google::GoogleFeedEntry;

// The stable sort keeps contacts with equal titles in the order they were fetched. Titles compare
// by character code, so "Zoe" comes before "adam".
GoogleSmsRecipients::GoogleSmsRecipients(QList<GoogleFeedEntry> members, QString smsLabel)
    : members_(std::move(members)), smsLabel_(std::move(smsLabel))
{
    std::stable_sort(members_.begin(), members_.end(),
                     [](const GoogleFeedEntry& a, const GoogleFeedEntry& b) { return a.title < b.title; });
}

bool GoogleSmsRecipients::qualifies(const google::GooglePhone& phone)
{
    return phone.kind == google::Kind::Mobile || phone.label.contains(QLatin1String("cell"), Qt::CaseInsensitive);
}

// The group name is not needed because members_ was chosen beforehand. A contact without a
// qualifying number is still listed, with no phones, and so counts among the recipients.
QList<SmsRecipient> GoogleSmsRecipients::smsRecipients(const QString&)
{
    QList<SmsRecipient> recipients;
    for (const GoogleFeedEntry& entry : members_) {
        SmsRecipient recipient{entry.title, QString(), entry.identifier, {}};
        for (const google::GooglePhone& phone : entry.phones)
            if (qualifies(phone))
                recipient.mobilePhones << phone.number;
        recipients << recipient;
    }
    return recipients;
}

QStringList GoogleSmsRecipients::emailAddresses(const SmsRecipient& recipient)
{
    QStringList addresses;
    for (const GoogleFeedEntry& entry : members_) {
        if (entry.identifier != recipient.identifier)
            continue;
        for (const GoogleEmail& email : entry.emails)
            addresses << email.address;
    }
    // Addresses filed earlier in the run count as present, so two numbers that lead to the same
    // address add it once. For an unchanged entry, value gives an empty update and nothing is
    // added.
    for (const GoogleEmail& email : changed_.value(recipient.identifier).addedEmails)
        addresses << email.address;
    return addresses;
}

void GoogleSmsRecipients::fileSmsAddress(const SmsRecipient& recipient, const QString&, const QString& address)
{
    // The first address filed for an entry creates its update with the entry's XML; later ones are
    // appended to that same update, so a contact with two new addresses still yields one update.
    auto found = changed_.find(recipient.identifier);
    if (found == changed_.end()) {
        google::BatchUpdate update;
        for (const GoogleFeedEntry& entry : members_)
            if (entry.identifier == recipient.identifier)
                update.entryXml = entry.xml;
        found = changed_.insert(recipient.identifier, update);
    }
    found->batchId = address;
    found->addedEmails << GoogleEmail{address, google::Kind::None, smsLabel_, false};
}

QString GoogleSmsRecipients::progressMessage(const SmsRecipient& recipient) const
{
    return QStringLiteral("Processing %1").arg(recipient.firstName);
}

// QHash has no dependable order, so the walk goes over the sorted members_ and picks out those
// with a change.
QList<google::BatchUpdate> GoogleSmsRecipients::updates() const
{
    QList<google::BatchUpdate> out;
    for (const GoogleFeedEntry& entry : members_)
        if (const auto found = changed_.constFind(entry.identifier); found != changed_.cend())
            out << *found;
    return out;
}

} // namespace carvello::stores
