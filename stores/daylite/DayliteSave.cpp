/*
 * Decides what saving a contact record in DayLite amounts to: new objects, the opening of a match
 * already there, or nothing when the user cancels. A record is first classed as an organisation or
 * a person, then checked for a match, and a match puts a three-button question to the user before
 * anything is made. The builders do the creating, and their result is turned into an outcome with
 * the failed steps logged. Tasks take a separate path: a script template is extended for the
 * optional fields, run through the adapter, and answers with the new task's number. The task store
 * wraps that path and copes with DayLite not being connected.
 */
#include "stores/daylite/DayliteSave.h"

#include "platform/UserDefaults.h"
#include "stores/daylite/CarvelloDayLite.h"
#include "stores/daylite/DayliteComponent.h"
#include "utilities/AlertPresenter.h"
#include "utilities/KeyPath.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

namespace carvello::stores::daylite {

namespace {

// More than one row is requested because a phone search can return organisations as well, and
// firstContact has to look past them to reach a person.
constexpr int kSearchLimit = 10;
const QString kFoundMessage = QStringLiteral("Matching Data Has Been Found in Daylite");

// Reads a value by key path, so "nameDict.first" reaches into a nested map. An absent or null
// value becomes an empty string, which lets callers test with isEmpty() alone.
QString text(const QVariantMap& record, const char* keyPath)
{
    const QVariant value = utilities::valueForKeyPath(record, QString::fromLatin1(keyPath));
    return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("");
}

// The first contact among the identifiers, when it names one.
QVariantMap firstContact(const std::optional<QVariantList>& identifiers)
{
    if (!identifiers)
        return {};
    // Rows of other entities are skipped, not treated as a miss; an empty map means that no row
    // was a contact.
    for (const QVariant& identifier : *identifiers) {
        const QVariantMap map = identifier.toMap();
        if (map.value(kDayLiteEntity).toString() == QLatin1String("Contact"))
            return map;
    }
    return {};
}

} // namespace

// Builds the name query. With wholeNames the names go in unchanged; otherwise each is shortened to
// a prefix and given a wildcard. A charCount of 4 turns "John" and "Smith" into "Joh* Smi*", while
// "Al" stays whole as "Al*". An empty name adds nothing, so two empty names give an empty query.
QString DayliteSave::nameSearchText(const QString& first, const QString& last, bool wholeNames, int charCount)
{
    // Keeps n - 1 from going negative below, where left() would return the whole name instead of a
    // prefix.
    const int n = qMax(1, charCount);
    QStringList parts;
    for (QString part : {first, last}) {
        if (part.isEmpty())
            continue;
        if (!wholeNames) {
            if (part.size() >= n)
                part = part.left(n - 1);
            part += QLatin1Char('*');
        }
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

int DayliteSave::showAlertMsgWithSmallMsgIsContact(const QString& message, const QString& smallMessage, bool isContact)
{
    utilities::AlertRequest alert;
    alert.message = message;
    alert.informativeText = smallMessage;
    // The order of the buttons is a contract with updateDayliteCV: the first creates, the second
    // opens, and any other answer counts as cancel. Both lists must keep the same order.
    alert.buttons = isContact ? QStringList{QStringLiteral("Create a New Contact"), QStringLiteral("Open the Existing Contact"),
                                            QStringLiteral("Cancel")}
                              : QStringList{QStringLiteral("Create a New Organization"),
                                            QStringLiteral("Open the Existing Organization"), QStringLiteral("Cancel")};
    return utilities::VoruDori::alertPresenter().runModal(alert);
}

// Looks for an existing entry by email, then telephone, then name, each only when its preference
// is on. The first hit ends the search, so a later test runs only if the earlier ones found
// nothing. An empty map means no match, or no proxy to ask.
QVariantMap DayliteSave::duplicateHit(const QVariantMap& record)
{
    // The search uses the connection as it is.
    DayLiteIntegration* proxy = adapter_.dayliteProxy();
    if (!proxy)
        return {};
    if (ud_.boolForKey(QStringLiteral("defaultDayliteContactMatchEmail"))) {
        for (const char* key : {"workEmail", "homeEmail"}) {
            const QString address = text(record, key);
            if (address.isEmpty())
                continue;
            const QVariantMap hit = proxy->organizationOrContactIdentifierForEmailAddress(address);
            if (!hit.isEmpty())
                return hit;
        }
    }
    if (ud_.boolForKey(QStringLiteral("defaultDayliteContactMatchTelephone"))) {
        for (const char* key : {"workPhone", "mobilePhone", "homePhone"}) {
            const QString phone = text(record, key);
            if (phone.isEmpty())
                continue;
            const QVariantMap hit = firstContact(proxy->contactOrOrganizationIdentifiersMatchingPhoneStringLimitCount(phone, kSearchLimit));
            if (!hit.isEmpty())
                return hit;
        }
    }
    if (ud_.boolForKey(QStringLiteral("defaultDayliteContactMatchName"))) {
        const QString search = nameSearchText(text(record, "nameDict.first"), text(record, "nameDict.last"),
                                              ud_.integerForKey(QStringLiteral("defaultDayliteContactMatchNameExact")) != 0,
                                              int(ud_.integerForKey(QStringLiteral("defaultDayliteContactMatchNameCharCount"))));
        // With no name at all there is nothing to search for, so the query is not sent.
        if (!search.isEmpty())
            return firstContact(proxy->contactIdentifiersMatchingStringLimitCount(search, kSearchLimit));
    }
    return {};
}

void DayliteSave::openInDaylite(const QVariantMap& identifier)
{
    if (DayLiteIntegration* proxy = adapter_.dayliteProxy())
        proxy->editObjectMatchingIdentifier(identifier);
    adapter_.dayLite().appToFront();
}

// Turns a builder's result into the outcome for the caller. A single failed step makes it Failed,
// even if the object itself was made, and the key is then not passed on. Only a person's key is
// returned; an organisation gives an empty string.
DayliteSaveResult DayliteSave::created(const BuildResult& built, bool isPerson)
{
    if (!built.ok()) {
        utilities::Log::logAlways(QStringLiteral("[CarvelloDayLite updateDayliteCV:] The DayLite save is incomplete: %1")
                                      .arg(built.failedSteps.join(QStringLiteral(", "))));
        return {DayliteSaveResult::Outcome::Failed, {}};
    }
    return {DayliteSaveResult::Outcome::Created, isPerson ? QString::number(built.key) : QString()};
}

// Organisations are matched by name alone, people through duplicateHit. For a person, orgKey also
// decides whether the new contact is linked to an organisation that already exists.
DayliteSaveResult DayliteSave::updateDayliteCV(const QVariantMap& record)
{
    const QString org = text(record, "org");
    // Zero stands for "no such organisation" from here on, and a record without an organisation
    // name skips the lookup.
    const qlonglong orgKey = org.isEmpty() ? 0 : adapter_.orgIDForOrgName(org);
    // A record counts as an organisation when it is flagged as a company, or when it has an
    // organisation name but neither a first nor a last name.
    const bool isOrganization = record.value(QStringLiteral("isCompany")).toLongLong() == 1
                                || (!org.isEmpty() && text(record, "nameDict.first").isEmpty() && text(record, "nameDict.last").isEmpty());
    if (isOrganization) {
        if (orgKey == 0)
            return created(builders_.createNewOrganizationFromCVDict(record), false);
        switch (showAlertMsgWithSmallMsgIsContact(kFoundMessage, QStringLiteral("A matching organization have been found!"), false)) {
        case utilities::kAlertFirstButtonReturn:
            return created(builders_.createNewOrganizationFromCVDict(record), false);
        case utilities::kAlertSecondButtonReturn:
            openInDaylite(objectIdentifier(QStringLiteral("Organization"), orgKey));
            return {DayliteSaveResult::Outcome::Opened, {}};
        default:
            return {DayliteSaveResult::Outcome::Cancelled, {}};
        }
    }

    const QVariantMap hit = duplicateHit(record);
    if (!hit.isEmpty()) {
        // Both questions concern the contact; the wording only tells the user whether the
        // organisation was found too.
        const int answer = orgKey != 0
                               ? showAlertMsgWithSmallMsgIsContact(
                                     kFoundMessage, QStringLiteral("BOTH a matching contact AND a matching organization have been found!"), true)
                               : showAlertMsgWithSmallMsgIsContact(QStringLiteral("Matching Data Found in Daylite"),
                                                                   QStringLiteral("A matching contact has been found!"), true);
        if (answer == utilities::kAlertSecondButtonReturn) {
            openInDaylite(hit);
            return {DayliteSaveResult::Outcome::Opened, {}};
        }
        if (answer != utilities::kAlertFirstButtonReturn)
            return {DayliteSaveResult::Outcome::Cancelled, {}};
        if (orgKey == 0)
            return created(builders_.createNewContactFromCVDict(record), true);
    } else if (orgKey == 0) {
        // No contact and no organisation matched, so nothing is asked. An organisation named in
        // the record is created together with the person.
        return created(org.isEmpty() ? builders_.createNewContactFromCVDict(record)
                                     : builders_.createNewContactAndNewOrganizationFromCVDict(record),
                       true);
    }

    // A new contact of an existing organisation.
    BuildResult built = builders_.createNewContactFromCVDict(record);
    // The link needs the new contact's key, so it is tried only once the contact exists. The test
    // is on created, not ok(), so a contact with a failed note or keyword is still linked. A
    // failed link joins the other failed steps and makes the outcome Failed.
    if (built.created
        && !adapter_.executeCommand(Templates::linkContactToOrg,
                                    {{QStringLiteral("CONTACTID"), QString::number(built.key)}, {QStringLiteral("ORGID"), QString::number(orgKey)}},
                                    "linkContactToOrg")) {
        built.failedSteps << QStringLiteral("organization link");
    }
    return created(built, true);
}

// Returns the new task's number as text, or "-1" when a priority, date or category is not a usable
// integer; in that case no script has been run.
QString DayliteSave::createDayliteTask(const QVariantMap& task)
{
    // Every change to the script is made before a value is in it, so a value can never be changed.
    QString script = saveScript(Templates::newTask);
    TemplateValues values{{QStringLiteral("TASKTITLE"), fScriptText(task.value(QStringLiteral("title")).toString())},
                          {QStringLiteral("TASKDETAILS"), fScriptText(task.value(QStringLiteral("details")).toString())}};
    std::optional<QString> priority = integerText(task.value(QStringLiteral("priority")));
    if (!priority)
        return QStringLiteral("-1");
    values.insert(QStringLiteral("TASKPRIORITY"), *priority);
    if (task.contains(QStringLiteral("dueDate"))) {
        const QStringList date = task.value(QStringLiteral("dueDate")).toString().split(QStringLiteral("##"));
        // The date arrives as month##day##year, so "3##14##2025" is 14 March 2025. value() gives
        // an empty string for a missing part, so reading all three before checking the size is
        // harmless.
        const std::optional<QString> month = integerText(date.value(0)), day = integerText(date.value(1)), year = integerText(date.value(2));
        if (date.size() != 3 || !month || !day || !year)
            return QStringLiteral("-1");
        // dueDate has to be assigned ahead of newTask, because the setter added next refers to it.
        script.replace(QStringLiteral(". newTask := "),
                       QStringLiteral(". dueDate := NSCalendarDate dateWithYear:##Y## month:##M## day:##D## hour:0 minute:0 second:0 "
                                      "timeZone:nil. newTask := "));
        // The replacement ends with the same text it looked for, so the category step below can
        // still find its place, with or without a due date.
        script.replace(QStringLiteral(". oc saveChanges."), QStringLiteral("; setDueDate:dueDate. oc saveChanges."));
        values.insert(QStringLiteral("Y"), *year);
        values.insert(QStringLiteral("M"), *month);
        values.insert(QStringLiteral("D"), *day);
    }
    if (task.contains(QStringLiteral("category"))) {
        const std::optional<QString> category = integerText(task.value(QStringLiteral("category")));
        if (!category)
            return QStringLiteral("-1");
        script.replace(QStringLiteral(". oc saveChanges."), QStringLiteral("; setCategoryID:##CATID##. oc saveChanges."));
        values.insert(QStringLiteral("CATID"), *category);
    }
    // Makes the task's ID the last expression of the script, read after the save, so that
    // integerFromCommand has a number to return.
    script.replace(QStringLiteral("oc saveChanges."), QStringLiteral("oc saveChanges. newTask taskID."));
    return QString::number(adapter_.integerFromCommand(script, values, "createDayliteTask:"));
}

QVariant DayliteTaskStore::taskCategoryIdForName(const QString& name)
{
    // The component is asked for on each call and may be absent; the category is then "0".
    DayliteComponent* component = component_ ? component_() : nullptr;
    return component ? component->adapter().taskCategoryIDForName(name) : QStringLiteral("0");
}

TaskStoreAdapter::Created DayliteTaskStore::createTask(const QVariantMap& task)
{
    DayliteComponent* component = component_ ? component_() : nullptr;
    if (!component)
        return {QVariant(), QStringLiteral("DayLite is not connected.")};
    // Comes before the adapter is used, so that the script below has a DayLite connection set up
    // to run on.
    component->initializeDaylite();
    const QString key = DayliteSave(component->adapter(), ud_).createDayliteTask(task);
    // A failed script answers -1: there is no such task to open.
    if (key.toLongLong() <= 0)
        return {QVariant(), QStringLiteral("DayLite made no task.")};
    return {key, {}};
}

void DayliteTaskStore::openTask(const QVariant& identifier)
{
    if (DayliteComponent* component = component_ ? component_() : nullptr)
        component->adapter().editInDayliteTaskID(identifier.toString());
}

} // namespace carvello::stores::daylite
