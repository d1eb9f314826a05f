#pragma once

#include "platform/ScriptHost.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores {

// The Entourage adapter: contacts, tasks, the duplicate check, the category and project names and
// the me contact, all by scripts run through the AppleScript bridge. Where Entourage cannot be
// reached (always on this system) a script fails: texts answer null, lists nothing, counts -1,
// the duplicate check finds no match.
class CarvelloEntourage {
public:
    CarvelloEntourage() = delete;

    static inline const QString kBundleIdentifier = QStringLiteral("com.microsoft.Entourage");

    // The new contact's GUID; null when the script fails.
    static QString entourageContactFromCarvello(const QVariantMap& record);
    // entourageContactFromCarvello for each record, in order.
    static void addContactsFromArray(const QVariantList& records);
    // True when Entourage holds the record already (a company by organisation; a person by work
    // e-mail, home e-mail, then by name under matchEntourageByName, then by work and home phone
    // under matchEntourageByPhone); that contact is then opened.
    static bool matchFound(const QVariantMap& record, const platform::UserDefaults& ud);
    // The GUID of the record's duplicate as matchFound looks for it, without opening it; "" for none.
    static QString duplicateGUID(const QVariantMap& record, const platform::UserDefaults& ud);

    static void openEntourageForGUID(const QString& guid);
    static void openEntourageTaskGUID(const QString& guid);
    // The new task's GUID; null when the script fails.
    static QString entourageTaskFromCarvello(const QVariantMap& task);
    static void addMobileEmailAddressForGUID(const QString& address, const QString& guid);

    // All category names; nothing when the script fails.
    static std::optional<QStringList> entourageCategories();
    // All project names; empty when Entourage's version contains "10." or a script fails.
    static QStringList entourageProjects();
    static QString myName();
    static QString myEmail();
    static QString myLocation();
    // The number of contacts; -1 on a failure.
    static qint32 contactCount();
    static bool isEntourageInstalled();

    // Handlers of the compiled script "entourageScripts": the handler's list, or empty when the call
    // gives no result (the error is logged when appLogLevel is above 0).
    static QVariantList smsContactsForCatNameUsingScript(const QString& categoryName, const platform::CompiledScript& script);
    static QVariantList allEmailAddressesForGUIDUsingScript(const QString& guid, const platform::CompiledScript& script);
    static QVariantList entourageContactListForProjectIDUsingScript(const QString& projectId,
                                                                    const platform::CompiledScript& script);
    static QVariantList entourageContactListForCategoryIDUsingScript(const QString& categoryId,
                                                                     const platform::CompiledScript& script);
    static QVariantList entourageProjectListUsingScript(const platform::CompiledScript& script);
    static QVariantList entourageCategoryListUsingScript(const platform::CompiledScript& script);
};

} // namespace carvello::stores
