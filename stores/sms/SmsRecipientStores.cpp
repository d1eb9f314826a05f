/*
 * Connects the SMS group update to three contact sources: the address book, Entourage through a
 * compiled script, and DayLite through its connection object. Each adapter turns what its source
 * returns into SmsRecipient values, whose identifier is later handed back to read a contact's
 * e-mail addresses and to file a new one. It must therefore be the source's own key, not a display
 * name. A missing script or connection yields empty lists instead of an error. The address book
 * adapter changes people one at a time and leaves the saving to finishSmsRun.
 */
#include "stores/sms/SmsRecipientStores.h"

#include "capture/CaptureSeams.h"
#include "platform/ABGlobals.h"
#include "platform/AddressBook.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "stores/EntourageComponent.h"
#include "stores/addressbook/CarvelloAddressBook.h"
#include "stores/daylite/CarvelloDayLite.h"
#include "stores/entourage/CarvelloEntourage.h"
#include "utilities/KeyPath.h"
#include "utilities/StringToolkit.h"

namespace carvello::stores {

namespace {

const QString kFieldSeparator = QStringLiteral(":#:");

// Drops values without text but keeps empty strings, because the test is for a null QString. A
// list of "a", "" and a null text gives two entries.
QStringList texts(const QVariantList& list)
{
    QStringList out;
    for (const QVariant& item : list) {
        const QString value = utilities::textValue(item);
        if (!value.isNull())
            out << value;
    }
    return out;
}

} // namespace

QList<SmsRecipient> AddressBookSmsRecipients::smsRecipients(const QString& groupName)
{
    // The refresh comes first so that the group is read from the book's refreshed state.
    book_.refreshFromFolder();
    QList<SmsRecipient> recipients;
    for (const platform::ABPersonPtr& person : CarvelloAddressBook::mobilePhonesOfGroupName(book_, groupName))
        recipients.append({person->stringForProperty(platform::kABFirstNameProperty),
                           person->stringForProperty(platform::kABLastNameProperty), person->uniqueId(),
                           CarvelloAddressBook::allMobilePhonesForPerson(person)});
    return recipients;
}

QStringList AddressBookSmsRecipients::emailAddresses(const SmsRecipient& recipient)
{
    return CarvelloAddressBook::allEmailAddressesForPerson(book_.personForUniqueId(recipient.identifier));
}

void AddressBookSmsRecipients::fileSmsAddress(const SmsRecipient& recipient, const QString& phone, const QString& address)
{
    const platform::ABPersonPtr person = book_.personForUniqueId(recipient.identifier);
    // The identifier may no longer match a person; then there is nothing to change.
    if (!person)
        return;
    // An older address of the same number goes, whether it was made of all its digits or of the ten.
    const QString allDigits = utilities::extractDigits(phone);
    CarvelloAddressBook::removefromPersonEmailAddressContainingPhone(person, allDigits);
    const QString tenDigits = capture::smsLookupDigits(phone);
    if (tenDigits != allDigits)
        CarvelloAddressBook::removefromPersonEmailAddressContainingPhone(person, tenDigits);
    // Added after the removals: the new address may contain the same digits, and removing
    // afterwards would take it away again.
    CarvelloAddressBook::addMobileEmailAddressForPersonNewAddress(person, address, ud_);
}

void AddressBookSmsRecipients::finishSmsRun()
{
    if (book_.hasUnsavedChanges())
        book_.save();
}

EntourageSmsRecipients::EntourageSmsRecipients()
    : script_(platform::CompiledScript::load(
          platform::Bundle::pathForResource(QStringLiteral("entourageScripts"), QStringLiteral("scpt"), QStringLiteral("Scripts"))))
{
}

// The match is exact, so a name that differs in case goes to the script as an ordinary category.
QString EntourageSmsRecipients::categoryArgument(const QString& groupName)
{
    if (groupName == EntourageComponent::kAllContacts)
        return QStringLiteral("0");
    if (groupName == EntourageComponent::kNoAssignedCategory)
        return QStringLiteral("-1");
    return groupName;
}

QList<SmsRecipient> EntourageSmsRecipients::smsRecipients(const QString& groupName)
{
    QList<SmsRecipient> recipients;
    if (!script_)
        return recipients;
    for (const QString& line :
         texts(CarvelloEntourage::smsContactsForCatNameUsingScript(categoryArgument(groupName), *script_))) {
        // "Ann:#:Lee:#:5550100:#:A1" gives Ann, Lee, the identifier A1 and one number, 5550100. A
        // field containing the separator makes five parts, and the line is skipped.
        const QStringList fields = line.split(kFieldSeparator);
        // first name, last name, mobile number, GUID; anything else is not a recipient
        if (fields.size() != 4 || fields[3].isEmpty())
            continue;
        recipients.append({fields[0], fields[1], fields[3], {fields[2]}});
    }
    return recipients;
}

QStringList EntourageSmsRecipients::emailAddresses(const SmsRecipient& recipient)
{
    return script_ ? texts(CarvelloEntourage::allEmailAddressesForGUIDUsingScript(recipient.identifier, *script_))
                   : QStringList();
}

// The number is ignored: the address is filed by GUID alone, and no older address is looked for
// here.
void EntourageSmsRecipients::fileSmsAddress(const SmsRecipient& recipient, const QString&, const QString& address)
{
    CarvelloEntourage::addMobileEmailAddressForGUID(address, recipient.identifier);
}

QList<SmsRecipient> DayliteSmsRecipients::smsRecipients(const QString& groupName)
{
    QList<SmsRecipient> recipients;
    if (!dayLite_)
        return recipients;
    for (const QVariant& row : dayLite_->smsContactsForCatName(groupName)) {
        const QVariantMap fields = row.toMap();
        const QString id = utilities::textValue(fields.value(QStringLiteral("contactid")));
        // Without an id the contact could not be found again to read or file its addresses.
        if (id.isEmpty())
            continue;
        recipients.append({utilities::textValue(fields.value(QStringLiteral("firstname"))),
                           utilities::textValue(fields.value(QStringLiteral("lastname"))), id,
                           {utilities::textValue(fields.value(QStringLiteral("mobilephone")))}});
    }
    return recipients;
}

QStringList DayliteSmsRecipients::emailAddresses(const SmsRecipient& recipient)
{
    return dayLite_ ? dayLite_->allEmailAddressesForContactID(recipient.identifier) : QStringList();
}

// Finds the label's id once and keeps it, so later addresses need no further query; a changed
// smsLabel is not noticed after that. An empty result is not kept as final: the next call searches
// again.
QString DayliteSmsRecipients::labelID()
{
    if (!labelID_.isEmpty() || !dayLite_)
        return labelID_;
    QString name = ud_.stringForKey(QStringLiteral("smsLabel"));
    if (name.isEmpty())
        name = QStringLiteral("Email");
    for (const QVariant& row : dayLite_->emailLabels().value_or(QVariantList())) {
        const QVariantMap label = row.toMap();
        if (utilities::textValue(label.value(QStringLiteral("name"))) == name) {
            labelID_ = utilities::textValue(label.value(QStringLiteral("id")));
            return labelID_;
        }
    }
    // The result of the creation serves only as a yes or no, so the new label's id is asked for by
    // name.
    if (dayLite_->createLabelWithNameForType(name, QStringLiteral("2")))
        labelID_ = dayLite_->labelIDForLabelName(name);
    return labelID_;
}

void DayliteSmsRecipients::fileSmsAddress(const SmsRecipient& recipient, const QString&, const QString& address)
{
    const QString label = labelID();
    if (dayLite_ && !label.isEmpty())
        dayLite_->addMobileEmailAddressForContactIDWithLabelID(address, recipient.identifier, label);
}

} // namespace carvello::stores
