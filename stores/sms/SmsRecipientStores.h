#pragma once

#include "platform/ScriptHost.h"
#include "stores/sms/SmsGroupUpdate.h"

#include <QHash>

#include <optional>

namespace carvello::platform {
class AddressBook;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores::daylite {
class CarvelloDayLite;
}

namespace carvello::stores {

// The people of an address-book group with a mobile-like number. A filed address replaces an older
// address made from the same number; the book is saved once after the last person.
class AddressBookSmsRecipients final : public SmsRecipientStore {
public:
    AddressBookSmsRecipients(platform::AddressBook& book, const platform::UserDefaults& ud) : book_(book), ud_(ud) {}

    QList<SmsRecipient> smsRecipients(const QString& groupName) override;
    QStringList emailAddresses(const SmsRecipient& recipient) override;
    void fileSmsAddress(const SmsRecipient& recipient, const QString& phone, const QString& address) override;
    void finishSmsRun() override;

private:
    platform::AddressBook& book_;
    const platform::UserDefaults& ud_;
};

// The contacts of an Entourage category, through the handlers of the compiled script
// "entourageScripts": "All Contacts" asks for "0", "No Assigned Category" for "-1". Without the
// script there are no recipients.
class EntourageSmsRecipients final : public SmsRecipientStore {
public:
    // The script among the resources (folder "Scripts", type "scpt").
    EntourageSmsRecipients();
    explicit EntourageSmsRecipients(std::optional<platform::CompiledScript> script) : script_(std::move(script)) {}

    // The handler's argument for a recipient-list entry.
    static QString categoryArgument(const QString& groupName);

    QList<SmsRecipient> smsRecipients(const QString& groupName) override;
    QStringList emailAddresses(const SmsRecipient& recipient) override;
    void fileSmsAddress(const SmsRecipient& recipient, const QString& phone, const QString& address) override;

private:
    std::optional<platform::CompiledScript> script_;
};

// The contacts of a DayLite category with a mobile number. The addresses are filed under the e-mail
// label named by smsLabel ("Email" when it is empty), made first when DayLite has none of that
// name. Without a connection there are no recipients.
class DayliteSmsRecipients final : public SmsRecipientStore {
public:
    DayliteSmsRecipients(daylite::CarvelloDayLite* dayLite, const platform::UserDefaults& ud) : dayLite_(dayLite), ud_(ud) {}

    QList<SmsRecipient> smsRecipients(const QString& groupName) override;
    QStringList emailAddresses(const SmsRecipient& recipient) override;
    void fileSmsAddress(const SmsRecipient& recipient, const QString& phone, const QString& address) override;

private:
    QString labelID();

    daylite::CarvelloDayLite* dayLite_;
    const platform::UserDefaults& ud_;
    QString labelID_;
};

} // namespace carvello::stores
