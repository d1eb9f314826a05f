#pragma once

#include "stores/sms/SmsGatewayLookup.h"
#include "stores/sms/SmsGroupUpdate.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace carvello::platform {
class AddressBook;
class ScriptHost;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores::daylite {
class CarvelloDayLite;
}
namespace carvello::stores::google {
class CarvelloGoogle;
}

namespace carvello::stores {

// The application controller's SMS share: the lookup, the SMS address of the record in the panel
// and the group updates of the stores.
class SmsComponent {
public:
    SmsComponent(platform::UserDefaults& ud, platform::ScriptHost& host, const QStringList& ignoredResponses,
                 SmsProgress& progress, std::function<void()> beep);

    SmsGatewayLookup& lookup() { return lookup_; }
    SmsGroupUpdate& groupUpdate() { return update_; }

    // The record's captureSMS on: smsEmail becomes the address of its mobile number when the
    // lookup gives one, and stays as it was otherwise; off: smsEmail becomes "". Without a lookup
    // program the alert says so.
    void captureSMSNow(QVariantMap& record);

    // The recipient-list entry of an update: the menu item's title when one is given, else the
    // setting currentSMSGroupName.
    QString recipientName(const QString& menuItemTitle) const;
    SmsRunReport smsAddressBook(platform::AddressBook& book, const QString& menuItemTitle = {});
    SmsRunReport smsEntourage(const QString& menuItemTitle = {});
    SmsRunReport smsEntourage(SmsRecipientStore& entourage, const QString& menuItemTitle);
    // DayLite's category; no recipients without a connection (dayLite null).
    SmsRunReport smsDaylite(daylite::CarvelloDayLite* dayLite, const QString& menuItemTitle = {});
    // Google's members arrive later: the update runs when they have, then the changed contacts go
    // back as batch updates; done hears the run's report. False, after a beep, without a store or
    // when no single group has the title.
    bool smsGoogle(google::CarvelloGoogle* store, const QString& menuItemTitle = {},
                   std::function<void(const SmsRunReport&)> done = {});
    void smsStop() { update_.smsStop(); }

private:
    platform::UserDefaults& ud_;
    SmsGatewayLookup lookup_;
    SmsGroupUpdate update_;
    std::function<void()> beep_;
    // Answers that arrive after the component went find it gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace carvello::stores
