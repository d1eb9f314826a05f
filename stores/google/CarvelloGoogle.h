#pragma once

#include "stores/google/GoogleContactsService.h"
#include "stores/google/GoogleEntry.h"
#include "stores/google/GoogleFeedXml.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace carvello::platform {
class Keychain;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores::google {

// What the store reports to the controller; each report does nothing unless the controller
// offers it.
class GoogleStoreDelegate {
public:
    virtual ~GoogleStoreDelegate() = default;
    virtual void setIsLoggedIntoGoogle(bool loggedIn) { (void)loggedIn; }
    // A good groups fetch, or a refreshed contact list that is not empty.
    virtual void refreshView() {}
    // A connection or authentication failure.
    virtual void configureGoogle() {}
    // The contact list was set to a non-empty list.
    virtual void loadGoogleSMSGroups() {}
    // An alert sheet on the key window with one default button.
    virtual void showAlertSheet(const QString& title, const QString& message) { (void)title, (void)message; }
};

// The Google Contacts store: signs in with the recorded account and the password of the keychain
// item, keeps the user's groups, turns contact records into new contact entries and inserts one
// or many (batches of 95). Every record becomes a new contact; nothing is looked up first. The
// service's addresses come from the settings googleLoginAddress and googleFeedsAddress.
class CarvelloGoogle : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchSize = 95;
    static inline const QString kClassName = QStringLiteral("CarvelloGoogle");

    struct Options {
        int timeoutMs = 60000;
        qint64 maxReplyBytes = 32 * 1024 * 1024;
    };

    CarvelloGoogle(platform::UserDefaults& ud, platform::Keychain& keychain, QString logFolder, Options options,
                   QObject* parent = nullptr);
    CarvelloGoogle(platform::UserDefaults& ud, platform::Keychain& keychain, QString logFolder);
    ~CarvelloGoogle() override;

    void setUIDelegate(GoogleStoreDelegate* delegate) { uiDelegate_ = delegate; }
    GoogleStoreDelegate* uiDelegate() const { return uiDelegate_; }

    // Starts a sign-in with the account setting and the stored password: groups, then the contact
    // feed; the delegate hears 1 when both arrived, 0 on any failure on the way.
    void loginToGoogle();
    // Signs out at once: groups, contacts and recorded errors go; the delegate hears 0.
    void logoutOfGoogle();
    bool isLoggedIn() const { return isLoggedIn_; }
    void setIsLogged(bool loggedIn) { isLoggedIn_ = loggedIn; }

    // The stored password, "" when there is none.
    QString password() const;
    // Stores a non-empty password in the keychain item of the account setting.
    void setPassword(const QString& password);

    // Inserts one contact made from a copy of the record, in My Contacts, the given groups and
    // the system groups the record's flags choose. False, after an alert, when there is no
    // contact feed to insert into (not signed in).
    bool googleContactFromCarvelloAddToGroups(const QVariantMap& record, const QStringList& groupIDs);
    // Inserts the records by batches of 95, each in My Contacts and the given groups. False, after
    // an alert, for no feed or no batch link; true (and nothing sent) for no records.
    bool batchNewContactsFromCarvelloAddToGroups(const QVariantList& records, const QStringList& groupIDs);

    // Re-reads the groups feed.
    void fetchAllGroups();

    // The SMS update of a group: fetches the members of the group titled name ("All Contacts":
    // every contact; "Un-Grouped Contacts": those in none of the user's own groups) and hands them
    // to assign with the batch link of their feed. False, with nothing fetched, when no single
    // group has that title. A failed fetch is recorded and dispatched like the sign-in's.
    using SmsMembers = std::function<void(const QList<GoogleFeedEntry>& members, const QString& batchLink)>;
    bool smsMembersOfGroupName(const QString& name, SmsMembers assign);
    // Sends the changed entries back as batch updates of 95; the answer comes as smsBatchReported.
    void batchSmsUpdate(const QString& batchLink, const QList<BatchUpdate>& updates);

    QList<GoogleFeedEntry> groupArray() const { return groupArray_; }
    QList<GoogleFeedEntry> contactArray() const { return contactArray_; }
    QList<GoogleFeedEntry> nonSystemGroupsArray() const;
    // The identifier of the one group titled exactly name; "" when none or several are.
    QString idOfGroupWithName(const QString& name) const;
    QString myContactsID() const { return systemGroupID(QStringLiteral("Contacts")); }
    QString familySysGroupID() const { return systemGroupID(QStringLiteral("Family")); }
    QString friendsSysGroupID() const { return systemGroupID(QStringLiteral("Friends")); }
    QString coworkersSysGroupID() const { return systemGroupID(QStringLiteral("Coworkers")); }

    // The error of the last group or contact fetch; nullopt when none is recorded.
    std::optional<GoogleError> groupFetchError() const { return mGroupFetchError_; }
    std::optional<GoogleError> contactFetchError() const { return mContactFetchError_; }

signals:
    // A single insert was answered.
    void insertAnswered(bool added);
    // Every request of a batch operation was answered: the error report ("" when there was no
    // error), the number of errors and of contacts added.
    void batchReported(const QString& report, int errors, int added);
    // Every request of an SMS update was answered: the entries updated and those that failed.
    void smsBatchReported(int updated, int errors);

private:
    struct BatchOperation;

    GoogleContactsService& contactService();
    QString systemGroupID(const QString& systemGroupId) const;
    void establishContactFeed();
    void groupsFetchFinished(quint64 ticket, const GoogleFeed& feed, const GoogleError& error);
    void contactsFetchFinished(quint64 ticket, const GoogleFeed& feed, const GoogleError& error);
    void batchFinished(const std::shared_ptr<BatchOperation>& operation, int request, const GoogleFeed& feed,
                       const GoogleError& error);
    void reportBatch(const BatchOperation& operation);
    void setGroupFeed(const std::optional<GoogleFeed>& feed);
    void setGroupArray(QList<GoogleFeedEntry> groups);
    void setContactFeed(const std::optional<GoogleFeed>& feed);
    void setContactArray(QList<GoogleFeedEntry> contacts);
    void setGroupFetchError(const std::optional<GoogleError>& error);
    void setContactFetchError(const std::optional<GoogleError>& error);
    void errorDispatch(const GoogleError& error);
    void setUIDelegateIsLoggedIn(bool loggedIn);
    void countNewContacts(int count);

    platform::UserDefaults& ud_;
    platform::Keychain& keychain_;
    QString logFolder_;
    Options options_;
    QString keychainItemName_;
    QString kGoogleSource_;
    GoogleStoreDelegate* uiDelegate_ = nullptr;
    std::unique_ptr<GoogleContactsService> googleContactService_;
    bool isLoggedIn_ = false;
    std::optional<GoogleFeed> mContactFeed_;
    std::optional<GoogleFeed> mGroupFeed_;
    quint64 mContactFetchTicket_ = 0; // 0: none running
    quint64 mGroupFetchTicket_ = 0;
    quint64 nextTicket_ = 1;
    std::optional<GoogleError> mContactFetchError_;
    std::optional<GoogleError> mGroupFetchError_;
    QList<GoogleFeedEntry> groupArray_;
    QList<GoogleFeedEntry> contactArray_;
};

} // namespace carvello::stores::google
