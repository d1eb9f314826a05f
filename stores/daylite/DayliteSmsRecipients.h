#pragma once

#include "stores/sms/SmsGroupUpdate.h"

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores::daylite {

class CarvelloDayLite;

// DayLite's contacts with a "Mobile" phone for an SMS group update: by category name, "No
// Assigned Category" or "All Contacts". Addresses are filed under the e-mail label named by the
// setting smsLabel ("Email" when empty), which is made when DayLite lacks it.
class DayliteSmsRecipients final : public SmsRecipientStore {
public:
    DayliteSmsRecipients(CarvelloDayLite& adapter, const platform::UserDefaults& ud) : adapter_(adapter), ud_(ud) {}

    QList<SmsRecipient> smsRecipients(const QString& groupName) override;
    QStringList emailAddresses(const SmsRecipient& recipient) override;
    // Nothing is filed while no label key could be had.
    void fileSmsAddress(const SmsRecipient& recipient, const QString& phone, const QString& address) override;

    // The key of the SMS label, in decimal; null when DayLite has none and could make none.
    QString smsLabelID();

private:
    CarvelloDayLite& adapter_;
    const platform::UserDefaults& ud_;
    QString labelID_;
};

} // namespace carvello::stores::daylite
