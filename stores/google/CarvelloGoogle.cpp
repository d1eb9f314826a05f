/*
 * Signs in to Google Contacts, keeps the account's groups and contacts, and sends new or changed
 * contacts singly or in batches. Sign-in is a chain: the groups feed is fetched first, its answer
 * starts the contacts fetch, and only the contacts answer marks the store as logged in. Inserts
 * depend on that chain, because their post and batch links come from the stored contact feed.
 * Answers arrive later through callbacks; the two sign-in fetches carry tickets, so that a late
 * answer can be recognised and dropped. Results reach the rest of the program through the
 * delegate, the signals and flags in the user defaults.
 */
#include "stores/google/CarvelloGoogle.h"

#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "stores/google/GoogleFeedXml.h"
#include "utilities/Format.h"
#include "utilities/Log.h"

#include <algorithm>
#include <set>

namespace carvello::stores::google {

namespace Log = utilities::Log;
using utilities::format;

namespace {

const QString kDefaultLoginAddress = QStringLiteral("https://www.google.com/accounts/ClientLogin");
const QString kDefaultFeedsAddress = QStringLiteral("https://www.google.com/m8/feeds/");

// The stable sort keeps entries with equal titles in feed order. QString's operator< compares
// character codes, so "Zoe" sorts before "adam".
void sortByTitle(QList<GoogleFeedEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const GoogleFeedEntry& a, const GoogleFeedEntry& b) { return a.title < b.title; });
}

// A missing setting and an empty one both give the fallback, so clearing a setting restores the
// default.
QString settingOr(const platform::UserDefaults& ud, const QString& key, const QString& fallback)
{
    const QString value = ud.stringForKey(key);
    return value.isEmpty() ? fallback : value;
}

// The groups an entry is sent with: each once, in the order first given, and none whose identifier
// the account did not give (a group it lacks): an empty membership names no group, and the service
// may refuse the entry for it.
QStringList sentGroups(const QStringList& identifiers)
{
    QStringList out;
    // Given "a", "", "b", "a", this yields "a", "b". The linear contains() is enough for the few
    // groups an entry has.
    for (const QString& identifier : identifiers)
        if (!identifier.isEmpty() && !out.contains(identifier))
            out << identifier;
    return out;
}

QString describeInfo(const QVariantMap& info)
{
    return utilities::describe(info);
}

} // namespace

// The requests of one batch insert, and what has come back of them.
struct CarvelloGoogle::BatchOperation {
    // Keeps the items after sending, because a request that fails as a whole is reported by the
    // titles of its rows. The answered flag keeps one request from being counted twice.
    struct Request {
        QList<BatchItem> items;
        bool answered = false;
    };
    // Callbacks find their request by its index here, so the list must be complete before the
    // first post and must not be reordered afterwards.
    QList<Request> requests;
    QList<GoogleFeedEntry> results;
    // Requests that failed as a whole: the error and the titles of the rows they held.
    QList<std::pair<GoogleError, QStringList>> failedRequests;
    // Lets an answered entry that comes back without a title be named in the report by the title
    // that was sent.
    QHash<QString, QString> titleOfBatchId;
    // Requests still unanswered; reportBatch runs when this reaches zero.
    int outstanding = 0;
};

// The keychain item name and the source string are read from the defaults once, here, so later
// changes to those two settings do not reach this object. The defaults and the keychain are held
// by reference and must outlive it.
CarvelloGoogle::CarvelloGoogle(platform::UserDefaults& ud, platform::Keychain& keychain, QString logFolder,
                               Options options, QObject* parent)
    : QObject(parent)
    , ud_(ud)
    , keychain_(keychain)
    , logFolder_(std::move(logFolder))
    , options_(options)
    , keychainItemName_(ud.stringForKey(QStringLiteral("keychainItemName")))
    , kGoogleSource_(ud.stringForKey(QStringLiteral("kGoogleSource")))
{
}

CarvelloGoogle::CarvelloGoogle(platform::UserDefaults& ud, platform::Keychain& keychain, QString logFolder)
    : CarvelloGoogle(ud, keychain, std::move(logFolder), Options{})
{
}

CarvelloGoogle::~CarvelloGoogle()
{
    // The service goes first, while the fields its answers would touch are still there.
    googleContactService_.reset();
}

// Builds the service on first use and keeps it. The two addresses are read from the settings at
// that moment only; changing them later has no effect on a service that already exists.
GoogleContactsService& CarvelloGoogle::contactService()
{
    if (!googleContactService_) {
        GoogleContactsService::Settings settings;
        settings.loginAddress = QUrl(settingOr(ud_, QStringLiteral("googleLoginAddress"), kDefaultLoginAddress));
        settings.feedsAddress = QUrl(settingOr(ud_, QStringLiteral("googleFeedsAddress"), kDefaultFeedsAddress));
        settings.userAgent = kGoogleSource_;
        settings.timeoutMs = options_.timeoutMs;
        settings.maxReplyBytes = options_.maxReplyBytes;
        googleContactService_ = std::make_unique<GoogleContactsService>(settings);
    }
    return *googleContactService_;
}

// The account is read from the settings on each call, so the answer follows a change of account. A
// null answer from the keychain becomes an empty string, which loginToGoogle treats as no
// password.
QString CarvelloGoogle::password() const
{
    const QString stored =
        keychain_.genericPassword(keychainItemName_, ud_.stringForKey(QStringLiteral("googleAccount")));
    return stored.isNull() ? QStringLiteral("") : stored;
}

void CarvelloGoogle::setPassword(const QString& password)
{
    // An empty value is ignored and does not erase the stored password.
    if (password.isEmpty())
        return;
    const QString account = ud_.stringForKey(QStringLiteral("googleAccount"));
    // An unchanged password is not written again, which spares the keychain a needless update.
    if (keychain_.genericPassword(keychainItemName_, account) == password)
        return;
    // A refusal is only logged; the caller gets no sign of it.
    if (!keychain_.setGenericPassword(keychainItemName_, account, password))
        Log::logAlways(QStringLiteral("The keychain did not take the Google password"));
}

// Checks the account and password, hands them to the service and starts the groups fetch. It
// returns before anything has arrived; the outcome comes through groupsFetchFinished and
// contactsFetchFinished.
void CarvelloGoogle::loginToGoogle()
{
    const QString operation = QStringLiteral("loginToGoogle");
    // The log folder is set again at each sign-in, so a change of the logging setting takes effect
    // here. An empty folder is passed when logging is off.
    contactService().setLogFolder(ud_.boolForKey(QStringLiteral("doGoogleLogging")) ? logFolder_ : QString());
    // The flag drops before the checks, so a sign-in that stops early leaves the store logged out.
    // Only setContactFeed raises it again.
    setIsLogged(false);
    const QString account = ud_.stringForKey(QStringLiteral("googleAccount"));
    const QString secret = password();
    if (account.isEmpty()) {
        if (Log::appLogLevel() > 0)
            Log::logAlways(QStringLiteral("Error: attempt to login without a User Account"));
        setUIDelegateIsLoggedIn(false);
        return;
    }
    if (secret.isEmpty()) {
        if (Log::appLogLevel() > 0)
            Log::logAlways(QStringLiteral("Error: attempt to login without a User Password"));
        setUIDelegateIsLoggedIn(false);
        return;
    }
    // A new sign-in starts clean, so that groups received now replace a list kept since an error.
    mGroupFetchError_.reset();
    // The credentials must be in place before fetchAllGroups sends its request.
    contactService().setUserCredentials(account, secret);
    if (Log::appLogLevel() > 0)
        Log::logAlways(QStringLiteral("Google User credentials submitted"));
    fetchAllGroups();
}

// Clears the local state without waiting for running fetches, whose answers are then ignored.
// Stored settings such as the account and the keychain password stay, so loginToGoogle can be
// called again.
void CarvelloGoogle::logoutOfGoogle()
{
    setGroupArray({});
    mGroupFeed_.reset();
    setContactArray({});
    mGroupFetchError_.reset();
    // Besides dropping the feed, this resets the isLoggedIn and waitingOnGoogle defaults. Without
    // a feed, later inserts are refused.
    setContactFeed(std::nullopt);
    mContactFetchError_.reset();
    // Tickets start at 1, so with 0 recorded no answer still under way can match.
    mContactFetchTicket_ = 0;
    mGroupFetchTicket_ = 0;
    // Signing out does not create a service merely to clear credentials it never had.
    if (googleContactService_)
        googleContactService_->clearCredentials();
    setIsLogged(false);
    setUIDelegateIsLoggedIn(false);
}

void CarvelloGoogle::fetchAllGroups()
{
    // Group and contact fetches draw from one counter, so no two fetches share a number. Starting
    // a second groups fetch overwrites the recorded ticket, and the first answer is then dropped.
    const quint64 ticket = nextTicket_++;
    mGroupFetchTicket_ = ticket;
    const QUrl address = contactService().groupsFeedAddress({{QStringLiteral("max-results"), QStringLiteral("2000")}});
    contactService().fetchFeed(address, [this, ticket](const GoogleFeed& feed, const GoogleError& error) {
        groupsFetchFinished(ticket, feed, error);
    });
}

// True means only that a fetch was started. The members come later through assign, which is not
// called at all if the fetch fails.
bool CarvelloGoogle::smsMembersOfGroupName(const QString& name, SmsMembers assign)
{
    const bool unGrouped = name == QLatin1String("Un-Grouped Contacts");
    QList<std::pair<QString, QString>> query{{QStringLiteral("max-results"), QStringLiteral("2000")}};
    // Only a real group narrows the query. For the two special names every contact is requested,
    // and "Un-Grouped Contacts" is sorted out below, once the memberships are known.
    if (!unGrouped && name != QLatin1String("All Contacts")) {
        const QString group = idOfGroupWithName(name);
        if (group.isEmpty())
            return false;
        query.append({QStringLiteral("group"), group});
    }
    // Membership in a system group (My Contacts above all) does not make a contact grouped.
    QStringList ownGroups;
    // The identifiers are collected now and captured by value, so a groups refresh during the
    // fetch does not change how this answer is filtered.
    for (const GoogleFeedEntry& group : nonSystemGroupsArray())
        ownGroups << group.identifier;
    contactService().fetchFeed(contactService().contactsFeedAddress(query),
                               [this, unGrouped, ownGroups, assign = std::move(assign)](const GoogleFeed& feed,
                                                                                        const GoogleError& error) {
                                   if (error.isError()) {
                                       // Recording the error also dispatches it, which may set a
                                       // failure flag and alert the user.
                                       setContactFetchError(error);
                                       return;
                                   }
                                   setContactFetchError(std::nullopt);
                                   QList<GoogleFeedEntry> members;
                                   for (const GoogleFeedEntry& entry : feed.entries) {
                                       const bool grouped = std::any_of(
                                           entry.groupMemberships.begin(), entry.groupMemberships.end(),
                                           [&](const QString& id) { return ownGroups.contains(id); });
                                       // With an own group "Team", a contact in My Contacts and
                                       // Team counts as grouped and is left out of "Un-Grouped
                                       // Contacts"; one in My Contacts alone stays. For other
                                       // names everything the feed returned is kept.
                                       if (!unGrouped || !grouped)
                                           members << entry;
                                   }
                                   sortByTitle(members);
                                   // If this feed names no batch link, the link of the signed-in
                                   // contact feed stands in. With neither, assign gets an empty
                                   // link, which batchSmsUpdate refuses with an alert.
                                   if (assign)
                                       assign(members, feed.batchLink.isEmpty() && mContactFeed_ ? mContactFeed_->batchLink
                                                                                               : feed.batchLink);
                               });
    return true;
}

// Splits the updates into requests, posts them all at once and adds up their answers. With no
// updates or no batch link nothing is sent, and smsBatchReported is not emitted either.
void CarvelloGoogle::batchSmsUpdate(const QString& batchLink, const QList<BatchUpdate>& updates)
{
    if (updates.isEmpty())
        return;
    if (batchLink.isEmpty()) {
        const QString failure = QStringLiteral("Google group batch link must not be nil");
        Log::logAlways(failure);
        if (uiDelegate_)
            uiDelegate_->showAlertSheet(QStringLiteral("Update failed"), failure);
        return;
    }
    struct Outcome {
        int outstanding = 0;
        int updated = 0;
        int errors = 0;
        QString report = QStringLiteral("\nTicket ERROR Report\n");
    };
    // Each callback shares ownership of the tally, because the answers arrive after this function
    // has returned.
    auto outcome = std::make_shared<Outcome>();
    QList<QList<BatchUpdate>> requests;
    // 200 updates become requests of 95, 95 and 10; mid() shortens the last one by itself.
    for (qsizetype i = 0; i < updates.size(); i += kBatchSize)
        requests << updates.mid(i, kBatchSize);
    // The full count is set before the first post, so an early answer cannot bring it to zero
    // while other requests are still to be sent.
    outcome->outstanding = static_cast<int>(requests.size());
    for (const QList<BatchUpdate>& request : requests) {
        const int sent = static_cast<int>(request.size());
        contactService().postBatch(QUrl(batchLink), FeedXml::batchUpdateFeed(request),
                                   [this, outcome, sent](const GoogleFeed& feed, const GoogleError& error) {
                                       if (error.isError()) {
                                           // When the whole request fails there are no entries to
                                           // look at, so every update it held counts as an error.
                                           outcome->errors += sent;
                                           outcome->report += format("%i entries: request failed: %@\n",
                                                                     static_cast<qlonglong>(sent), error.text());
                                       } else {
                                           for (const GoogleFeedEntry& entry : feed.entries) {
                                               // An entry succeeds only with a status below 400 and
                                               // no interruption; a missing status counts as an
                                               // error and is reported as 0. Statuses 200, 404 and
                                               // none give one update and two errors.
                                               if (entry.batchStatusCode && *entry.batchStatusCode < 400 && !entry.batchInterrupted) {
                                                   ++outcome->updated;
                                                   continue;
                                               }
                                               ++outcome->errors;
                                               outcome->report += format("%@: %i - %@\n", entry.title,
                                                                         static_cast<qlonglong>(entry.batchStatusCode.value_or(0)),
                                                                         entry.batchStatusReason);
                                           }
                                       }
                                       // Only the last answer to arrive goes on to report,
                                       // whatever order the requests are answered in.
                                       if (--outcome->outstanding > 0)
                                           return;
                                       if (outcome->errors > 0) {
                                           // The details by entry go to the log alone; the alert
                                           // shows just the number of failures.
                                           if (Log::appLogLevel() > 0)
                                               Log::value(kClassName, QStringLiteral("batchSMSTicket:finishedWithFeed:error:"),
                                                          QStringLiteral("errorReport"), outcome->report);
                                           if (uiDelegate_)
                                               uiDelegate_->showAlertSheet(
                                                   QStringLiteral("Update failed"),
                                                   format("%i contacts did not get their SMS e-mail address in Google Contacts.",
                                                          static_cast<qlonglong>(outcome->errors)));
                                       }
                                       emit smsBatchReported(outcome->updated, outcome->errors);
                                   });
    }
}

void CarvelloGoogle::groupsFetchFinished(quint64 ticket, const GoogleFeed& feed, const GoogleError& error)
{
    // A sign-out, or a newer fetch, leaves this answer behind.
    if (ticket != mGroupFetchTicket_)
        return;
    // This fetch is over, so a repeated answer with the same ticket would be dropped.
    mGroupFetchTicket_ = 0;
    if (error.isError()) {
        // A failed groups fetch ends the sign-in here; the contacts are not requested.
        setGroupFetchError(error);
        setUIDelegateIsLoggedIn(false);
        return;
    }
    // The groups must be stored before establishContactFeed runs, since it looks up the Coworkers
    // group in them.
    setGroupFeed(feed);
    if (uiDelegate_)
        uiDelegate_->refreshView();
    establishContactFeed();
}

// While a group error is recorded the new feed is ignored and the old list stays. loginToGoogle
// and logoutOfGoogle clear that error. An accepted feed also resets both failure flags, since it
// shows that connection and credentials worked.
void CarvelloGoogle::setGroupFeed(const std::optional<GoogleFeed>& feed)
{
    if (!feed || mGroupFetchError_)
        return;
    ud_.setBoolForKey(false, QStringLiteral("googleConnectionFailure"));
    ud_.setBoolForKey(false, QStringLiteral("googleAuthenticationFailure"));
    mGroupFeed_ = feed;
    setGroupArray(feed->entries);
}

void CarvelloGoogle::setGroupArray(QList<GoogleFeedEntry> groups)
{
    // The parameter is a copy, so sorting it leaves the stored feed in the service's order.
    sortByTitle(groups);
    groupArray_ = groups;
    Log::logAlways(format("%i Google Groups returned", static_cast<qlonglong>(groupArray_.size())));
}

// Drops the old contacts and their error, then starts the contacts fetch. Until the answer arrives
// the store counts as logged out and inserts are refused.
void CarvelloGoogle::establishContactFeed()
{
    setContactFeed(std::nullopt);
    setContactFetchError(std::nullopt);
    // The whole page is read at once (up to 2000 entries), not one entry per request.
    QList<std::pair<QString, QString>> query{{QStringLiteral("max-results"), QStringLiteral("2000")}};
    const QString coworkers = coworkersSysGroupID();
    // If the account has a Coworkers system group, only its members are fetched; otherwise the
    // query is unrestricted. The lookup gives an empty string when the group is absent.
    if (!coworkers.isEmpty())
        query.append({QStringLiteral("group"), coworkers});
    const quint64 ticket = nextTicket_++;
    mContactFetchTicket_ = ticket;
    contactService().fetchFeed(contactService().contactsFeedAddress(query),
                               [this, ticket](const GoogleFeed& feed, const GoogleError& error) {
                                   contactsFetchFinished(ticket, feed, error);
                               });
}

void CarvelloGoogle::contactsFetchFinished(quint64 ticket, const GoogleFeed& feed, const GoogleError& error)
{
    if (ticket != mContactFetchTicket_)
        return;
    mContactFetchTicket_ = 0;
    if (error.isError()) {
        setContactFetchError(error);
        setUIDelegateIsLoggedIn(false);
        return;
    }
    // The feed and the flags are set before the delegate hears of the login, so it already finds
    // the contacts and links in place when it reacts.
    setContactFeed(feed);
    setUIDelegateIsLoggedIn(true);
}

// Keeps the feed, the contact list and both logged-in flags in step: no feed means an empty list
// and logged out. A feed without entries still means logged in, because its links are what inserts
// need.
void CarvelloGoogle::setContactFeed(const std::optional<GoogleFeed>& feed)
{
    mContactFeed_ = feed;
    if (!feed) {
        setContactArray({});
        ud_.setBoolForKey(false, QStringLiteral("waitingOnGoogle"));
        ud_.setBoolForKey(false, QStringLiteral("isLoggedIn"));
        setIsLogged(false);
        return;
    }
    setContactArray(feed->entries);
    ud_.setBoolForKey(true, QStringLiteral("isLoggedIn"));
    setIsLogged(true);
}

// Clearing the list is silent: nothing is logged and the delegate is not called. A non-empty list
// is sorted and stored before the delegate is told, so that it reads the new contents.
void CarvelloGoogle::setContactArray(QList<GoogleFeedEntry> contacts)
{
    if (contacts.isEmpty()) {
        contactArray_.clear();
        return;
    }
    // Must be read before the assignment below, as it asks whether a list is being replaced and
    // not filled for the first time.
    const bool refresh = !contactArray_.isEmpty();
    sortByTitle(contacts);
    contactArray_ = contacts;
    Log::logAlways(format("%i Google Contacts returned", static_cast<qlonglong>(contactArray_.size())));
    if (refresh && uiDelegate_)
        uiDelegate_->refreshView();
    if (uiDelegate_)
        uiDelegate_->loadGoogleSMSGroups();
}

void CarvelloGoogle::setGroupFetchError(const std::optional<GoogleError>& error)
{
    // Stored before dispatching, because errorDispatch does nothing while neither error is
    // recorded.
    mGroupFetchError_ = error;
    if (error)
        errorDispatch(*error);
}

void CarvelloGoogle::setContactFetchError(const std::optional<GoogleError>& error)
{
    mContactFetchError_ = error;
    if (error)
        errorDispatch(*error);
    else {
        // Clearing the error also takes back both failure flags. setGroupFetchError does not do
        // this; for groups, setGroupFeed resets them when a good feed arrives.
        ud_.setBoolForKey(false, QStringLiteral("googleConnectionFailure"));
        ud_.setBoolForKey(false, QStringLiteral("googleAuthenticationFailure"));
    }
}

// Turns a recorded fetch error into a flag in the defaults and an alert. Only a lost connection
// and status 403 are handled that way; other codes are just logged, if the log level allows, and
// stay readable through the error getters.
void CarvelloGoogle::errorDispatch(const GoogleError& error)
{
    if (!mContactFetchError_ && !mGroupFetchError_)
        return;
    const QString operation = QStringLiteral("errorDispatch:");
    if (Log::appLogLevel() > 0) {
        Log::value(kClassName, operation, QStringLiteral("error"), error.text());
        Log::value(kClassName, operation, QStringLiteral("[error code]"), error.code);
        Log::value(kClassName, operation, QStringLiteral("[error userInfo]"), describeInfo(error.userInfo));
    }
    if (error.code == GoogleError::kNoConnection) {
        ud_.setBoolForKey(true, QStringLiteral("googleConnectionFailure"));
        if (uiDelegate_) {
            // The delegate is asked to configure Google before the alert is shown, after the
            // failure flag has been set, so it can already read the flag.
            uiDelegate_->configureGoogle();
            uiDelegate_->showAlertSheet(QStringLiteral("An Error has Occurred"),
                                        QStringLiteral("No Internet Connection Available..."));
        }
    } else if (error.code == 403) {
        ud_.setBoolForKey(true, QStringLiteral("googleAuthenticationFailure"));
        if (uiDelegate_) {
            uiDelegate_->configureGoogle();
            uiDelegate_->showAlertSheet(QStringLiteral("An Error has Occurred"), QStringLiteral("Google Authentication Failure"));
        }
    }
}

void CarvelloGoogle::setUIDelegateIsLoggedIn(bool loggedIn)
{
    if (uiDelegate_)
        uiDelegate_->setIsLoggedIntoGoogle(loggedIn);
}

QList<GoogleFeedEntry> CarvelloGoogle::nonSystemGroupsArray() const
{
    QList<GoogleFeedEntry> groups;
    for (const GoogleFeedEntry& group : groupArray_)
        if (!group.isSystemGroup())
            groups << group;
    return groups;
}

// Counts the matches and does not stop at the first, because titles need not be unique. Two groups
// titled "Team" give an empty string, and smsMembersOfGroupName then refuses rather than pick one
// of them.
QString CarvelloGoogle::idOfGroupWithName(const QString& name) const
{
    QString found;
    int matches = 0;
    for (const GoogleFeedEntry& group : groupArray_) {
        if (group.title == name) {
            found = group.identifier;
            ++matches;
        }
    }
    return matches == 1 ? found : QStringLiteral("");
}

// Gives the first match, or a null string when the account lacks the group. Callers may add the
// result to a membership list unchecked, since sentGroups drops empty identifiers.
QString CarvelloGoogle::systemGroupID(const QString& systemGroupId) const
{
    for (const GoogleFeedEntry& group : groupArray_)
        if (group.systemGroupId == systemGroupId)
            return group.identifier;
    return {};
}

// Adds to a running total kept in the defaults: a stored 40 and a count of 3 give 43. Zero or less
// leaves the total untouched.
void CarvelloGoogle::countNewContacts(int count)
{
    if (count <= 0)
        return;
    const QString key = QStringLiteral("totalNewContacts");
    ud_.setIntegerForKey(ud_.integerForKey(key) + count, key);
}

// True means the entry was handed to the service, not that it was added; the result comes through
// insertAnswered. When false is returned, that signal is not emitted.
bool CarvelloGoogle::googleContactFromCarvelloAddToGroups(const QVariantMap& record, const QStringList& groupIDs)
{
    if (!mContactFeed_ || mContactFeed_->postLink.isEmpty()) {
        if (uiDelegate_)
            uiDelegate_->showAlertSheet(QStringLiteral("Add failed"),
                                        QStringLiteral("Item add failed: not signed in to Google Contacts"));
        return false;
    }
    // The entry is made now, so later changes of the record do not reach what is sent.
    GoogleContactEntry entry = googleContactFromCarvelloDict(record, ud_.stringForKey(QStringLiteral("smsLabel")));
    // My Contacts comes first and the chosen groups follow. Any of these lookups may be empty, or
    // repeat one of groupIDs, so the list passes through sentGroups before it is used.
    QStringList groups{myContactsID()};
    groups += groupIDs;
    if (record.value(QStringLiteral("useGoogleFamilyGroup")).toBool())
        groups << familySysGroupID();
    if (record.value(QStringLiteral("useGoogleFriendsGroup")).toBool())
        groups << friendsSysGroupID();
    if (record.value(QStringLiteral("useGoogleCoworkersGroup")).toBool())
        groups << coworkersSysGroupID();
    entry.groupMemberships = sentGroups(groups);
    contactService().insertEntry(QUrl(mContactFeed_->postLink), FeedXml::contactEntry(entry),
                                 [this](const GoogleFeedEntry&, const GoogleError& error) {
                                     if (!error.isError()) {
                                         // Counted only once the service has confirmed the entry,
                                         // so failed inserts do not raise the total.
                                         countNewContacts(1);
                                         emit insertAnswered(true);
                                         return;
                                     }
                                     if (Log::appLogLevel() > 0)
                                         Log::value(kClassName, QStringLiteral("addContactTicket:addedEntry:error:"),
                                                    QStringLiteral("[error userInfo]"), describeInfo(error.userInfo));
                                     if (uiDelegate_)
                                         uiDelegate_->showAlertSheet(
                                             QStringLiteral("Add failed"),
                                             format("Item add failed: %@  %@", error.text(), describeInfo(error.userInfo)));
                                     emit insertAnswered(false);
                                 });
    return true;
}

// Builds all requests first and then posts them. Unlike the single insert, it does not consult the
// records' family, friends and coworkers flags; every entry gets the same groups.
bool CarvelloGoogle::batchNewContactsFromCarvelloAddToGroups(const QVariantList& records, const QStringList& groupIDs)
{
    if (records.isEmpty())
        return true;
    if (!mContactFeed_ || mContactFeed_->batchLink.isEmpty()) {
        const QString failure = QStringLiteral("Google group batch link must not be nil");
        Log::logAlways(failure);
        if (uiDelegate_)
            uiDelegate_->showAlertSheet(QStringLiteral("Add failed"), failure);
        return false;
    }
    // Shared by the callbacks, which keep the operation alive until the last of them is gone.
    auto operation = std::make_shared<BatchOperation>();
    const QString smsLabel = ud_.stringForKey(QStringLiteral("smsLabel"));
    QStringList groups{myContactsID()};
    groups += groupIDs;
    groups = sentGroups(groups);
    BatchOperation::Request request;
    for (int index = 0; index < records.size(); ++index) {
        BatchItem item;
        item.entry = googleContactFromCarvelloDict(records.at(index).toMap(), smsLabel);
        item.entry.groupMemberships = groups;
        // The index runs over the whole list and does not restart with each request, so a batch id
        // names one record in the entire operation and titleOfBatchId can serve all requests.
        item.batchId = QStringLiteral("cv-%1").arg(index);
        operation->titleOfBatchId.insert(item.batchId, item.entry.title());
        request.items << item;
        // A request closes when full or at the last record. With 200 records that happens at
        // indexes 94, 189 and 199, giving 95, 95 and 10 items; with exactly 95 both conditions
        // meet and no empty request follows.
        if (request.items.size() == kBatchSize || index == records.size() - 1) {
            operation->requests << request;
            request = {};
        }
    }
    // Set before any post, so that an early answer cannot trigger the report too soon.
    operation->outstanding = operation->requests.size();
    const QUrl link(mContactFeed_->batchLink);
    for (int i = 0; i < operation->requests.size(); ++i) {
        contactService().postBatch(link, FeedXml::batchFeed(operation->requests.at(i).items),
                                   [this, operation, i](const GoogleFeed& feed, const GoogleError& error) {
                                       batchFinished(operation, i, feed, error);
                                   });
    }
    return true;
}

// Records one request's answer and starts the report after the last. Requests may be answered in
// any order, as each is found by its index.
void CarvelloGoogle::batchFinished(const std::shared_ptr<BatchOperation>& operation, int request, const GoogleFeed& feed,
                                   const GoogleError& error)
{
    BatchOperation::Request& sent = operation->requests[request];
    // A second answer would lower outstanding again and could trigger the report while another
    // request is still open.
    if (sent.answered)
        return;
    sent.answered = true;
    --operation->outstanding;
    if (error.isError()) {
        // A request that failed as a whole is reported with its rows, so none is lost unheard.
        QStringList titles;
        for (const BatchItem& item : sent.items)
            titles << item.entry.title();
        operation->failedRequests.append({error, titles});
    } else {
        // The entry is copied because its title may be filled in, while the feed is const.
        for (GoogleFeedEntry entry : feed.entries) {
            if (entry.title.isEmpty())
                entry.title = operation->titleOfBatchId.value(entry.batchId);
            operation->results << entry;
        }
    }
    if (operation->outstanding == 0)
        reportBatch(*operation);
}

// Sums up the finished operation: every entry is either added or an error, and rows of failed
// requests are errors too. The new-contact total is updated before batchReported goes out.
void CarvelloGoogle::reportBatch(const BatchOperation& operation)
{
    QString report = QStringLiteral("\nTicket ERROR Report\n");
    int errors = 0;
    int added = 0;
    int lost = 0;
    for (const GoogleFeedEntry& entry : operation.results) {
        // The order of the tests matters: an interrupted entry is reported as such whatever status
        // it has, and the status is read only after the test that it exists. A status of 201
        // counts as added, 409 as an error.
        if (entry.batchInterrupted) {
            report += format("%@: interrupted: %@\n", entry.title, *entry.batchInterrupted);
            ++errors;
        } else if (!entry.batchStatusCode) {
            report += format("%@: no status returned\n%@\n\n", entry.title, entry.description());
            ++errors;
        } else if (*entry.batchStatusCode > 399) {
            report += format("%@: %i - %@ -->\n%@\n\n", entry.title, static_cast<qlonglong>(*entry.batchStatusCode),
                             entry.batchStatusReason, entry.description());
            ++errors;
        } else {
            ++added;
        }
    }
    for (const auto& [error, titles] : operation.failedRequests) {
        for (const QString& title : titles)
            report += format("%@: request failed: %@\n", title, error.text());
        // Rows of a failed request count both as errors and as lost; an entry refused singly is
        // only an error. Just the lost rows lead to the alert below.
        errors += titles.size();
        lost += titles.size();
    }
    countNewContacts(added);
    if (errors > 0 && Log::appLogLevel() > 0)
        Log::value(kClassName, QStringLiteral("batchTicket:finishedWithFeed:error:"), QStringLiteral("errorReport"), report);
    if (lost > 0 && uiDelegate_) {
        int total = 0;
        // The total covers all requests, answered well or not. If one full request of 200 records
        // fails, the alert says 95 of 200.
        for (const auto& request : operation.requests)
            total += request.items.size();
        uiDelegate_->showAlertSheet(QStringLiteral("Add failed"),
                                    format("%i of %i contacts were not added to Google Contacts: %@",
                                           static_cast<qlonglong>(lost), static_cast<qlonglong>(total),
                                           operation.failedRequests.first().first.text()));
    }
    emit batchReported(errors > 0 ? report : QString(), errors, added);
}

} // namespace carvello::stores::google
