/*
 * Runs one SMS update over a recipient store: it looks up the gateway of each contact's mobile
 * numbers, files the new addresses and returns the counts. The store supplies contacts and takes
 * addresses, SmsGatewayLookup answers the numbers, and SmsProgress shows how far the run is.
 * Failed lookups do not end the run; they are counted and told in one alert at the end.
 */
#include "stores/sms/SmsGroupUpdate.h"

#include "capture/CaptureSeams.h"
#include "stores/sms/SmsGatewayLookup.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

namespace carvello::stores {

namespace {

// Gives the total but only the first failure's text. With three failures the alert names 3 mobile
// numbers and explains the first.
void tellFailures(const SmsRunReport& report, const SmsGatewayLookup::Reply& first)
{
    QString detail = first.failure;
    if (!first.detail.isEmpty())
        detail += QLatin1Char('\n') + first.detail;
    utilities::VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(
        report.failures == 1 ? QStringLiteral("The SMS lookup failed for one mobile number.")
                             : QStringLiteral("The SMS lookup failed for %1 mobile numbers.").arg(report.failures),
        detail, QStringLiteral("OK"));
}

} // namespace

QString SmsRecipientStore::progressMessage(const SmsRecipient& recipient) const
{
    return QStringLiteral("Checking mobile phone numbers for: %1 %2").arg(recipient.firstName, recipient.lastName);
}

SmsGroupUpdate::SmsGroupUpdate(SmsGatewayLookup& lookup, SmsProgress& progress, std::function<void()> beep)
    : lookup_(lookup), progress_(progress), beep_(std::move(beep))
{
}

SmsRunReport SmsGroupUpdate::run(SmsRecipientStore& store, const QString& groupName)
{
    SmsRunReport report;
    // A call made while a run is under way gets an empty report. The test comes before smsBreak_
    // is cleared, so such a call cannot cancel a stop already requested.
    if (running_)
        return report;
    smsBreak_ = 0;
    if (!lookup_.hasLookup()) {
        SmsGatewayLookup::showNoLookupAlert();
        return report;
    }
    const QList<SmsRecipient> recipients = store.smsRecipients(groupName);
    report.recipients = static_cast<int>(recipients.size());
    if (recipients.isEmpty()) {
        // Calling an empty std::function throws, so the beep is optional only because of this
        // test.
        if (beep_)
            beep_();
        return report;
    }
    // From here to the reset below there is no early return; one added in between would leave
    // running_ set and block later runs.
    running_ = true;
    progress_.begin(report.recipients);
    if (const QString start = store.startMessage(); !start.isEmpty())
        progress_.advance(0, start);
    SmsGatewayLookup::Reply firstFailure;
    for (const SmsRecipient& recipient : recipients) {
        // The stop is tested between contacts, so a contact already begun gets all its numbers
        // handled. Stopped before the third of five, the report says 2 checked.
        if (smsBreak_ == 1) {
            report.stopped = true;
            break;
        }
        ++report.checked;
        progress_.advance(report.checked, store.progressMessage(recipient));
        for (const QString& phone : recipient.mobilePhones) {
            const QString digits = capture::smsLookupDigits(phone);
            if (digits.isEmpty())
                continue;
            const SmsGatewayLookup::Reply reply = lookup_.lookup(phone);
            if (reply.failed()) {
                if (report.failures++ == 0)
                    firstFailure = reply;
                continue;
            }
            // An unusable reply is skipped without counting as a failure, since the program itself
            // ran well.
            if (!capture::isUsableGateway(reply.gateway, lookup_.ignoredSMSResponses()))
                continue;
            const QString address = digits + reply.gateway;
            // The store is asked again for each number, and case is ignored, so a gateway that
            // differs only in capitals adds no second address.
            if (store.emailAddresses(recipient).contains(address, Qt::CaseInsensitive))
                continue;
            store.fileSmsAddress(recipient, phone, address);
            ++report.filed;
        }
    }
    // Reached after a stopped run too, so addresses filed before the stop are also followed by
    // finishSmsRun.
    store.finishSmsRun();
    progress_.end();
    running_ = false;
    utilities::Log::diagnostic("SMS update of %@: %i contacts, %i addresses filed, %i failed lookups", groupName,
                               report.checked, report.filed, report.failures);
    if (report.failures > 0)
        tellFailures(report, firstFailure);
    return report;
}

} // namespace carvello::stores
