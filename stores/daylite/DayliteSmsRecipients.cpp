/*
 * Reads DayLite contacts as SMS recipients and files e-mail addresses for them under one label.
 * The label's key is looked up on first need, or the label is made, and labelID_ then serves later
 * calls. Contact and label keys travel as decimal text from integerText.
 */
#include "stores/daylite/DayliteSmsRecipients.h"

#include "platform/UserDefaults.h"
#include "stores/daylite/CarvelloDayLite.h"
#include "stores/daylite/DayliteTemplates.h"
#include "utilities/Log.h"

namespace carvello::stores::daylite {

QList<SmsRecipient> DayliteSmsRecipients::smsRecipients(const QString& groupName)
{
    QList<SmsRecipient> recipients;
    for (const QVariant& row : adapter_.smsContactsForCatName(groupName)) {
        const QVariantMap map = row.toMap();
        const std::optional<QString> key = integerText(map.value(QStringLiteral("contactid")));
        // A row without a whole-number key is dropped, since later calls find the contact by that
        // key alone.
        if (!key)
            continue;
        recipients << SmsRecipient{map.value(QStringLiteral("firstname")).toString(), map.value(QStringLiteral("lastname")).toString(),
                                   *key, {map.value(QStringLiteral("mobilephone")).toString()}};
    }
    return recipients;
}

QStringList DayliteSmsRecipients::emailAddresses(const SmsRecipient& recipient)
{
    return adapter_.allEmailAddressesForContactID(recipient.identifier);
}

QString DayliteSmsRecipients::smsLabelID()
{
    // A failed attempt leaves labelID_ null, so the next call tries again. Once a key is held,
    // this object no longer reads the smsLabel setting.
    if (!labelID_.isNull())
        return labelID_;
    QString name = ud_.stringForKey(QStringLiteral("smsLabel"));
    if (name.isEmpty())
        name = QStringLiteral("Email");
    for (const QVariant& row : adapter_.emailLabels().value_or(QVariantList())) {
        const QVariantMap map = row.toMap();
        if (map.value(QStringLiteral("name")).toString() == name) {
            if (const std::optional<QString> id = integerText(map.value(QStringLiteral("id"))))
                return labelID_ = *id;
        }
    }
    // Type "2" is the code newEmailLabelWithName also sets. The key is then asked for by name.
    if (adapter_.createLabelWithNameForType(name, QStringLiteral("2")))
        labelID_ = adapter_.labelIDForLabelName(name);
    return labelID_;
}

void DayliteSmsRecipients::fileSmsAddress(const SmsRecipient& recipient, const QString&, const QString& address)
{
    const QString label = smsLabelID();
    if (label.isNull()) {
        utilities::Log::logAlways(QStringLiteral("[DayliteSmsRecipients] DayLite has no SMS e-mail label: nothing filed"));
        return;
    }
    adapter_.addMobileEmailAddressForContactIDWithLabelID(address, recipient.identifier, label);
}

} // namespace carvello::stores::daylite
