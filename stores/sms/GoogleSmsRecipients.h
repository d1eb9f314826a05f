#pragma once

#include "stores/google/GoogleFeedXml.h"
#include "stores/sms/SmsGroupUpdate.h"

#include <QHash>

namespace carvello::stores {

// The members of a Google group as the store fetched them, in title order. A number qualifies
// when its kind is mobile or its label holds "cell"; a filed address is added to the entry under
// the SMS label, and each changed entry becomes one batch update (its batch id the address).
class GoogleSmsRecipients final : public SmsRecipientStore {
public:
    GoogleSmsRecipients(QList<google::GoogleFeedEntry> members, QString smsLabel);

    static bool qualifies(const google::GooglePhone& phone);

    QList<SmsRecipient> smsRecipients(const QString& groupName) override;
    QStringList emailAddresses(const SmsRecipient& recipient) override;
    void fileSmsAddress(const SmsRecipient& recipient, const QString& phone, const QString& address) override;
    QString progressMessage(const SmsRecipient& recipient) const override;
    QString startMessage() const override { return QStringLiteral("Loadng Google Group members: 0"); }

    // The changed entries, in title order.
    QList<google::BatchUpdate> updates() const;

private:
    QList<google::GoogleFeedEntry> members_;
    QString smsLabel_;
    QHash<QString, google::BatchUpdate> changed_; // by entry identifier
};

} // namespace carvello::stores
