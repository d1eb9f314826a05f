/*
 * Connects the gateway lookup and the group update with the settings and with each store. The
 * Address Book, Entourage and DayLite calls wrap their source in a recipient store and return the
 * report of the run directly. smsGoogle only starts a fetch; its callback runs the update and
 * sends the changes back. One lookup_ and one update_ serve the whole component.
 */
#include "stores/SmsComponent.h"

#include "capture/CaptureSeams.h"
#include "platform/UserDefaults.h"
#include "stores/google/CarvelloGoogle.h"
#include "stores/sms/GoogleSmsRecipients.h"
#include "stores/sms/SmsRecipientStores.h"
#include "utilities/KeyPath.h"
#include "utilities/Log.h"

namespace carvello::stores {

// The declaration order of the members matters here: update_ is given lookup_, so lookup_ comes
// first, and beep is handed to update_ before beep_ moves it away.
SmsComponent::SmsComponent(platform::UserDefaults& ud, platform::ScriptHost& host, const QStringList& ignoredResponses,
                           SmsProgress& progress, std::function<void()> beep)
    : ud_(ud), lookup_(ud, host, ignoredResponses), update_(lookup_, progress, beep), beep_(std::move(beep))
{
}

void SmsComponent::captureSMSNow(QVariantMap& record)
{
    const bool capture = record.value(QStringLiteral("captureSMS")).toBool();
    utilities::Log::value(QStringLiteral("CarvelloAppDelegate"), QStringLiteral("captureSMSNow:"),
                          QStringLiteral("[[mutDict objectForKey:@\"captureSMS\"] boolValue]"),
                          capture ? QStringLiteral("YES") : QStringLiteral("NO"));
    // The address is emptied, not just left alone, so that a record with SMS capture off does not
    // keep one from before.
    if (!capture) {
        record.insert(QStringLiteral("smsEmail"), QStringLiteral(""));
        return;
    }
    if (!lookup_.hasLookup()) {
        SmsGatewayLookup::showNoLookupAlert();
        return;
    }
    const QString address =
        capture::smsEmailAddress(utilities::textValue(record.value(QStringLiteral("mobilePhone"))), lookup_);
    if (!address.isEmpty())
        record.insert(QStringLiteral("smsEmail"), address);
}

// The test is isNull, not isEmpty: a left-out title selects the setting, while an empty but
// non-null title is used as it stands.
QString SmsComponent::recipientName(const QString& menuItemTitle) const
{
    return menuItemTitle.isNull() ? ud_.stringForKey(QStringLiteral("currentSMSGroupName")) : menuItemTitle;
}

SmsRunReport SmsComponent::smsAddressBook(platform::AddressBook& book, const QString& menuItemTitle)
{
    AddressBookSmsRecipients recipients(book, ud_);
    return update_.run(recipients, recipientName(menuItemTitle));
}

SmsRunReport SmsComponent::smsEntourage(const QString& menuItemTitle)
{
    EntourageSmsRecipients recipients;
    return smsEntourage(recipients, menuItemTitle);
}

SmsRunReport SmsComponent::smsEntourage(SmsRecipientStore& entourage, const QString& menuItemTitle)
{
    return update_.run(entourage, recipientName(menuItemTitle));
}

SmsRunReport SmsComponent::smsDaylite(daylite::CarvelloDayLite* dayLite, const QString& menuItemTitle)
{
    DayliteSmsRecipients recipients(dayLite, ud_);
    return update_.run(recipients, recipientName(menuItemTitle));
}

} // namespace carvello::stores

namespace carvello::stores {

bool SmsComponent::smsGoogle(google::CarvelloGoogle* store, const QString& menuItemTitle,
                             std::function<void(const SmsRunReport&)> done)
{
    // The break is reset before the fetch starts and not in the callback, so this method does not
    // undo a stop requested while the members are on their way.
    update_.setSmsBreak(0);
    // Nothing is fetched for an update that could not look anything up.
    if (!lookup_.hasLookup()) {
        SmsGatewayLookup::showNoLookupAlert();
        return false;
    }
    const QString name = recipientName(menuItemTitle);
    // A null store leaves started false without a call. The callback holds store as a plain
    // pointer, so the store has to outlive the fetch; alive only watches this component.
    const bool started = store && store->smsMembersOfGroupName(
        name, [this, alive = std::weak_ptr<int>(alive_), store, name, done = std::move(done)](
                  const QList<google::GoogleFeedEntry>& members, const QString& batchLink) {
            // After the component is gone, this dangles, so the check has to come before any
            // member is touched.
            if (alive.expired())
                return;
            // smsLabel is read when the answer arrives, whereas name was fixed when the fetch
            // began.
            GoogleSmsRecipients recipients(members, ud_.stringForKey(QStringLiteral("smsLabel")));
            const SmsRunReport report = update_.run(recipients, name);
            // The updates are collected from recipients after the run has worked on it, and done
            // hears the report once the batch has been handed over.
            store->batchSmsUpdate(batchLink, recipients.updates());
            if (done)
                done(report);
        });
    // This covers a null store and a fetch that did not start; a missing lookup has already
    // returned above with its alert and no beep.
    if (!started && beep_)
        beep_();
    return started;
}

} // namespace carvello::stores
