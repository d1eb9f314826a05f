#pragma once

#include "stores/daylite/DayLite.h"
#include "stores/daylite/DayliteTemplates.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores::daylite {

// Keys of a DayLite object identifier.
inline const QString kDayLiteEntity = QStringLiteral("DayLiteEntity");
inline const QString kDayLitePrimaryKey = QStringLiteral("DayLitePrimaryKey");
// An object identifier of an entity ("Contact", "Organization", "Task", "Opportunity", "Keyword").
QVariantMap objectIdentifier(const QString& entity, qlonglong primaryKey);

// The adapter between Carvello and DayLite: the connection to DayLite's integration server, the
// SQL and F-Script sent through its eval command, and the lists, lookups and small writes built on
// them. Every call waits for DayLite's answer; while not connected, the server's calls answer
// nothing and the operations answer their empty values.
class CarvelloDayLite : public QObject {
    Q_OBJECT
public:
    CarvelloDayLite(DayLite& dayLite, platform::UserDefaults& ud, QObject* parent = nullptr);
    ~CarvelloDayLite() override;

    // ---- Connection.

    // Connects when no proxy is held: the server "DayLiteRemote" must answer with exactly one open
    // database (two or more: the alert "Too many databases"). True when connected afterwards.
    bool attemptConnection();
    bool isConnected() const;
    // Lets the connection go; always true.
    bool disconnect();
    // The connection died (DayLite quit): the proxy is let go.
    void connectionDidDieNotification();
    // The database check: exactly one open database.
    bool validNumberOfDatabaseConnectionsForProxy(DayLiteIntegration& proxy);
    DayLiteIntegration* dayliteProxy() const { return proxy_.get(); }
    // Whether the operations that use the server connect first when not connected (they do unless
    // a caller that made its own attempt for the same need turns it off).
    void setReconnectsBeforeUse(bool reconnects) { reconnectsBeforeUse_ = reconnects; }
    bool reconnectsBeforeUse() const { return reconnectsBeforeUse_; }

    // ---- Lists.

    // Names of the active organisation types, regions, industries in name order; empty on failure.
    QStringList typeNames();
    QStringList regionNames();
    QStringList industryNames();
    // Category records ("name", "categoryID"); nothing when DayLite answers nothing.
    std::optional<QVariantList> contactCategories();
    std::optional<QVariantList> organizationCategories();
    std::optional<QVariantList> noteCategories();
    std::optional<QVariantList> taskCategories();
    QStringList contactCategoryNames();
    QStringList organizationCategoryNames();
    QStringList noteCategoryNames();
    QStringList taskCategoryNames();
    // Keyword rows ("dogroup" 0, "groupid", "groupname"); nothing when the query fails.
    std::optional<QVariantList> contactKeywords();
    std::optional<QVariantList> organizationKeywords();
    // The current user's open projects and opportunities.
    QVariantList projects();
    QVariantList opportunities();
    QStringList projectNames();
    QStringList opportunityNames();
    QVariantMap projectForName(const QString& name);
    QVariantMap opportunityForName(const QString& name);
    // The sixteen labels of the contact extra fields (12 text, then 4 dates; "" for a missing one);
    // empty when no row comes back.
    QStringList contactExtraFieldNames();
    // Label rows ("id", "name") of web (3) and e-mail (2) labels; nothing when the query fails.
    std::optional<QVariantList> urlLabels();
    std::optional<QVariantList> emailLabels();

    // ---- Lookups (names compared exactly).

    // The record when exactly one of the list has the name; empty otherwise.
    QVariantMap contactCategoryForName(const QString& name);
    QVariantMap organizationCategoryForName(const QString& name);
    QVariantMap noteCategoryForName(const QString& name);
    // The row's "id" when exactly one row has the name; nothing otherwise.
    std::optional<qlonglong> organizationTypeIDForName(const QString& name);
    std::optional<qlonglong> organizationRegionIDForName(const QString& name);
    std::optional<qlonglong> organizationIndustryIDForName(const QString& name);
    // The first undeleted organisation of exactly that name; 0 for "", a failed query or no row.
    qlonglong orgIDForOrgName(const QString& name);
    // The first task category of that name, in decimal; "0" when none.
    QString taskCategoryIDForName(const QString& name);
    // The first undeleted e-mail label of that name, in decimal; null when there is none.
    QString labelIDForLabelName(const QString& name);

    // ---- Current user and contacts.

    // "first last" of the current user's contact; "Unknown Name" without a row.
    QString myName();
    // The current user's first e-mail address; "" without one.
    QString myEmail();
    // City, state, postal code and country of the current user's default address, blank-separated.
    QString myLocation();
    // Rows "firstname", "lastname" of the contact; empty for an empty key.
    QVariantList firstLastForContactID(const QString& contactID);
    QStringList allEmailAddressesForContactID(const QString& contactID);
    QVariantList allPostalAddressesForContactID(const QString& contactID);
    // Rows of contacts with a "Mobile" phone: "All Contacts", "No Assigned Category" or a category name.
    QVariantList smsContactsForCatName(const QString& categoryName);
    // Undeleted contacts of a category key (0: without category); -1 when the query fails.
    qlonglong contactCountForCategory(qlonglong categoryID);
    QVariantList contactListForCategoryID(qlonglong categoryID);

    // ---- Writes. Each answers whether DayLite ran the script.

    bool createLabelWithNameForType(const QString& name, const QString& typeCode);
    bool createEmailLabelWithName(const QString& name);
    bool addMobileEmailAddressForContactIDWithLabelID(const QString& address, const QString& contactID,
                                                       const QString& labelID);
    // Open the object in DayLite and bring DayLite to the front; false for a key that is not a
    // positive integer or without a connection.
    bool editInDayliteContactID(const QString& contactID);
    bool editInDayliteOpportunityID(const QString& opportunityID);
    bool editInDayliteTaskID(const QString& taskID);
    // Creates a contact from a property list; true when DayLite answers a non-zero key.
    bool sendNewObject(const QVariantMap& values);

    // ---- Templates and SQL.

    // The rows DayLite answers for a filled SQL statement; nothing when the script fails or the
    // answer is not a list of rows.
    std::optional<QVariantList> perform(const QString& sql);
    // The rows, when every row holds each of the keys; nothing otherwise.
    std::optional<QVariantList> performExpecting(const QString& sql, const QStringList& keys);
    // Runs an F-Script text; the run (its result descriptor, or the failure, logged).
    platform::ScriptRun runFScript(const QString& fScript, const char* operation);
    // The F-Script command inside the save template, filled; false when a value is missing or the
    // script fails.
    bool executeCommand(const QString& command, const TemplateValues& values, const char* operation);
    // The same, for a script whose last expression is an integer; -1 on failure.
    qlonglong integerFromCommand(const QString& fScript, const TemplateValues& values, const char* operation);
    // A fresh copy of the property list of a new DayLite contact (the resource NewDayliteContact,
    // entry NewContact); nothing when it cannot be read.
    std::optional<QVariantMap> defaultContact() const;

    DayLite& dayLite() const { return dayLite_; }

signals:
    // Connected, disconnected, or the connection died.
    void connectionStateChanged(CarvelloDayLite* adapter);

private:
    DayLiteIntegration* connectedProxy();
    std::optional<QVariantList> categories(std::optional<QVariantList> (DayLiteIntegration::*call)());
    QStringList namesOfRows(const QString& sql);
    std::optional<qlonglong> idOfUniqueName(const QString& sql, const QString& name);
    bool editInDaylite(const QString& entity, const QString& key, bool restoreToApp);
    QVariantMap currentUserContact();

    DayLite& dayLite_;
    platform::UserDefaults& ud_;
    std::shared_ptr<DayLiteIntegration> proxy_;
    bool reconnectsBeforeUse_ = true;
};

} // namespace carvello::stores::daylite
