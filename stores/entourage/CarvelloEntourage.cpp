/*
 * Turns requests about Entourage contacts, tasks, categories and projects into script runs and
 * their answers into Qt values. Most methods take source text from EntourageScripts, run it
 * through AppleScriptTool and pass on the result. The methods ending in UsingScript instead call a
 * named handler in a compiled script that the caller supplies, by way of callHandler. The
 * duplicate check runs several small scripts in turn and stops at the first GUID found. The class
 * keeps no state between calls, so the methods need no set order.
 */
#include "stores/entourage/CarvelloEntourage.h"

#include "platform/UserDefaults.h"
#include "stores/entourage/EntourageScripts.h"
#include "utilities/AppleScriptTool.h"
#include "utilities/KeyPath.h"
#include "utilities/Log.h"

namespace carvello::stores {

namespace {

namespace Log = utilities::Log;
using utilities::AppleScriptTool;

const QString kClassName = QStringLiteral("CarvelloEntourage");

// Reads a field by key path, so "nameDict.first" reaches into the nested name map. A null text
// becomes "", which lets callers put the value into a script without a null check.
QString text(const QVariantMap& map, const QString& keyPath)
{
    const QString value = utilities::textValue(utilities::valueForKeyPath(map, keyPath));
    return value.isNull() ? QStringLiteral("") : value;
}

// The GUID a check script answers; "" for none and for a failed run.
QString foundGUID(const QString& script)
{
    const QString guid = AppleScriptTool::getStringFromAppleScript(script);
    return guid.isNull() ? QStringLiteral("") : guid;
}

// Keeps the order and the number of the items, as an item without text still takes its place in
// the result.
QStringList texts(const QVariantList& list)
{
    QStringList out;
    for (const QVariant& item : list)
        out << utilities::textValue(item);
    return out;
}

// Arguments are passed by position and must follow the order of the handler's parameters. The
// operation name serves only the log. A failed run and a handler that answers an empty list both
// come back as an empty list, so callers can't tell the two apart from the result.
QVariantList callHandler(const char* operation, const QString& handler, const QList<platform::AppleEventDescriptor>& arguments,
                         const platform::CompiledScript& script)
{
    const platform::ScriptRun run = script.executeAppleEvent(AppleScriptTool::callSubParams(handler, arguments));
    if (!run.succeeded()) {
        const QString op = QString::fromLatin1(operation);
        Log::value(kClassName, op, QStringLiteral("[errorDict objectForKey:@\"NSAppleScriptErrorMessage\"]"),
                   run.errorInfo.value(platform::kScriptErrorMessage));
        Log::value(kClassName, op, QStringLiteral("errorDict"), run.errorInfo);
        return {};
    }
    return AppleScriptTool::arrayFromAppleEventDescriptor(run.result);
}

// Wraps a single text as the one-element argument list that the handler call expects.
QVariantList callHandler(const char* operation, const QString& handler, const QString& argument,
                         const platform::CompiledScript& script)
{
    return callHandler(operation, handler, {platform::AppleEventDescriptor::descriptorWithString(argument)}, script);
}

} // namespace

QString CarvelloEntourage::entourageContactFromCarvello(const QVariantMap& record)
{
    return AppleScriptTool::getStringFromAppleScript(EntourageScripts::contactScript(record));
}

void CarvelloEntourage::addContactsFromArray(const QVariantList& records)
{
    // The GUIDs are dropped and a failed record doesn't stop the loop, so the later records are
    // still added.
    for (const QVariant& record : records)
        entourageContactFromCarvello(record.toMap());
}

// Checks run from e-mail to name to phone, and the first GUID found ends the search. A check whose
// script fails answers "" like one without a match, so the search simply moves on to the next.
QString CarvelloEntourage::duplicateGUID(const QVariantMap& record, const platform::UserDefaults& ud)
{
    // A company is compared by its organisation alone: the e-mail, name and phone checks below are
    // not reached, even when org is empty.
    if (record.value(QStringLiteral("isCompany")).toBool()) {
        const QString org = text(record, QStringLiteral("org"));
        return org.isEmpty() ? QStringLiteral("") : foundGUID(EntourageScripts::companyCheckScript(org));
    }
    // Work comes before home. An empty address is skipped, so no script is run to look for "". The
    // record's smsEmail is not tried.
    for (const char* key : {"workEmail", "homeEmail"}) {
        const QString address = text(record, QString::fromLatin1(key));
        if (address.isEmpty())
            continue;
        if (const QString guid = foundGUID(EntourageScripts::emailCheckScript(address)); !guid.isEmpty())
            return guid;
    }
    const QString first = text(record, QStringLiteral("nameDict.first"));
    const QString last = text(record, QStringLiteral("nameDict.last"));
    // One name is enough to run the check, but the script compares both: first "Ann" with last ""
    // looks for a contact whose first name is Ann and whose last name is "".
    if (ud.boolForKey(QStringLiteral("matchEntourageByName")) && (!first.isEmpty() || !last.isEmpty())) {
        if (const QString guid = foundGUID(EntourageScripts::nameCheckScript(first, last)); !guid.isEmpty())
            return guid;
    }
    if (ud.boolForKey(QStringLiteral("matchEntourageByPhone"))) {
        // Only these two numbers of the record are tried, yet phoneCheckScript compares each with
        // six phone fields, so a workPhone can also match a contact's mobile or home number.
        for (const char* key : {"workPhone", "homePhone"}) {
            const QString phone = text(record, QString::fromLatin1(key));
            if (phone.isEmpty())
                continue;
            if (const QString guid = foundGUID(EntourageScripts::phoneCheckScript(phone)); !guid.isEmpty())
                return guid;
        }
    }
    return QStringLiteral("");
}

// Opening the contact is a side effect of a match; call duplicateGUID when only the answer is
// wanted.
bool CarvelloEntourage::matchFound(const QVariantMap& record, const platform::UserDefaults& ud)
{
    const QString guid = duplicateGUID(record, ud);
    if (guid.isEmpty())
        return false;
    // The answer rests on the GUID found, not on whether the contact could be opened.
    openEntourageForGUID(guid);
    return true;
}

// The result of the run is dropped, so the caller doesn't learn whether the contact was opened.
void CarvelloEntourage::openEntourageForGUID(const QString& guid)
{
    AppleScriptTool::executeAppleScript(EntourageScripts::openContactScript(guid));
}

void CarvelloEntourage::openEntourageTaskGUID(const QString& guid)
{
    AppleScriptTool::executeAppleScript(EntourageScripts::openTaskScript(guid));
}

QString CarvelloEntourage::entourageTaskFromCarvello(const QVariantMap& task)
{
    // Uses the same priorityWord as taskScript, so the log entry appears exactly when the script
    // leaves a given priority out. "Urgent" is logged and the task is still made; " High" is
    // accepted as high, and an empty priority passes without a log entry.
    const QString priority = text(task, QStringLiteral("priority"));
    if (!priority.isEmpty() && EntourageScripts::priorityWord(priority).isEmpty())
        Log::value(kClassName, QStringLiteral("entourageTaskFromCarvello:"), QStringLiteral("priority left out"), priority);
    return AppleScriptTool::getStringFromAppleScript(EntourageScripts::taskScript(task));
}

void CarvelloEntourage::addMobileEmailAddressForGUID(const QString& address, const QString& guid)
{
    AppleScriptTool::executeAppleScript(EntourageScripts::addMobileEmailAddressScript(address, guid));
}

// No value means that the script failed, while an empty list means that it ran and named no
// category. Callers should keep the two apart.
std::optional<QStringList> CarvelloEntourage::entourageCategories()
{
    const std::optional<QVariantList> names = AppleScriptTool::getArrayFromAppleScript(EntourageScripts::categoryNamesScript());
    if (!names)
        return std::nullopt;
    return texts(*names);
}

QStringList CarvelloEntourage::entourageProjects()
{
    // A failed version script gives a text without "10.", so the project names are still asked for
    // and that second script decides the result.
    const QString version = AppleScriptTool::getStringFromAppleScript(EntourageScripts::versionScript());
    // Entourage 10 has no projects.
    if (version.contains(QLatin1String("10.")))
        return {};
    const std::optional<QVariantList> names = AppleScriptTool::getArrayFromAppleScript(EntourageScripts::projectNamesScript());
    return names ? texts(*names) : QStringList();
}

QString CarvelloEntourage::myName() { return AppleScriptTool::getStringFromAppleScript(EntourageScripts::myNameScript()); }

QString CarvelloEntourage::myEmail()
{
    return AppleScriptTool::getStringFromAppleScript(EntourageScripts::myEmailScript());
}

QString CarvelloEntourage::myLocation()
{
    return AppleScriptTool::getStringFromAppleScript(EntourageScripts::myLocationScript());
}

qint32 CarvelloEntourage::contactCount()
{
    return AppleScriptTool::getIntegerFromAppleScript(EntourageScripts::contactCountScript());
}

bool CarvelloEntourage::isEntourageInstalled() { return AppleScriptTool::isApplicationInstalled(kBundleIdentifier); }

// Calls the same handler as entourageContactListForCategoryIDUsingScript, here with a category
// name. A change to the handler's name has to be made in both methods.
QVariantList CarvelloEntourage::smsContactsForCatNameUsingScript(const QString& categoryName,
                                                                 const platform::CompiledScript& script)
{
    return callHandler("smsContactsForCatName:usingScript:", QStringLiteral("getContactsForCategory"), categoryName, script);
}

QVariantList CarvelloEntourage::allEmailAddressesForGUIDUsingScript(const QString& guid, const platform::CompiledScript& script)
{
    return callHandler("allEmailAddressesForGUID:usingScript:", QStringLiteral("getEmailAddressesForContact"), guid, script);
}

QVariantList CarvelloEntourage::entourageContactListForProjectIDUsingScript(const QString& projectId,
                                                                            const platform::CompiledScript& script)
{
    return callHandler("entourageContactListForProjectID:usingScript:", QStringLiteral("getContactsForProject"),
                       projectId, script);
}

QVariantList CarvelloEntourage::entourageContactListForCategoryIDUsingScript(const QString& categoryId,
                                                                             const platform::CompiledScript& script)
{
    return callHandler("entourageContactListForCategoryID:usingScript:", QStringLiteral("getContactsForCategory"),
                       categoryId, script);
}

QVariantList CarvelloEntourage::entourageProjectListUsingScript(const platform::CompiledScript& script)
{
    // The empty list is written with its type because a bare {} would fit both overloads of
    // callHandler, the text one and the list one, and the call would be ambiguous.
    return callHandler("entourageProjectListUsingScript:", QStringLiteral("getProjectList"),
                       QList<platform::AppleEventDescriptor>{}, script);
}

QVariantList CarvelloEntourage::entourageCategoryListUsingScript(const platform::CompiledScript& script)
{
    return callHandler("entourageCategoryListUsingScript:", QStringLiteral("getCategoryList"),
                       QList<platform::AppleEventDescriptor>{}, script);
}

} // namespace carvello::stores
