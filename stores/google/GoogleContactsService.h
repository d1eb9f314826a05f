#pragma once

#include "stores/google/GoogleEntry.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace carvello::stores::google {

class GoogleHttpLog;

// What went wrong with a request; code 0 is success. HTTP failures carry the status (403: the
// sign-in was refused); the others the codes below.
struct GoogleError {
    static constexpr int kNoConnection = -1009;    // host not found, refused, no network
    static constexpr int kTimedOut = -1001;        // no byte within the time limit
    static constexpr int kSecureConnection = -1202; // the certificate or the TLS handshake failed
    static constexpr int kUnreadableReply = -1017; // malformed, not Atom, or a document type
    static constexpr int kReplyTooLarge = -1103;
    static constexpr int kInsecureAddress = -1022; // plain HTTP to another machine, or a foreign host
    static constexpr int kOther = -1;

    int code = 0;
    QString description;
    QVariantMap userInfo; // "url", "status", "reason", "body" (never a password or token)

    bool isError() const { return code != 0; }
    // "Error Domain=... Code=... description" for the log.
    QString text() const;
};

// The client of the Google Contacts data API: signs in with the account and password it is given
// (the token it receives is kept in memory only), reads feeds with all their pages joined, inserts
// entries and sends batches. Requests are asynchronous; every callback arrives on the main thread,
// exactly once per request. Addresses must be HTTPS, or plain HTTP to this machine (tests); links
// from the service are followed only to the host of the feeds address, which alone receives the
// token.
class GoogleContactsService : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QUrl loginAddress;  // the sign-in form's address
        QUrl feedsAddress;  // the base of the group and contact feeds, ending in "/"
        QString userAgent;
        int timeoutMs = 60000;
        qint64 maxReplyBytes = 32 * 1024 * 1024;
        int maxPages = 1000;
    };
    using FeedCallback = std::function<void(const GoogleFeed&, const GoogleError&)>;
    using EntryCallback = std::function<void(const GoogleFeedEntry&, const GoogleError&)>;

    explicit GoogleContactsService(Settings settings, QObject* parent = nullptr);
    ~GoogleContactsService() override;

    // The account and password of the next sign-in; drops the token of an earlier one.
    void setUserCredentials(const QString& account, const QString& password);
    // Forgets credentials and token.
    void clearCredentials();
    // HTTP logging into files in the folder, or off for an empty folder.
    void setLogFolder(const QString& folder);

    // The feeds of the signed-in user, thin projection, deleted entries hidden, with the query
    // items given ("max-results", "group").
    QUrl groupsFeedAddress(const QList<std::pair<QString, QString>>& query) const;
    QUrl contactsFeedAddress(const QList<std::pair<QString, QString>>& query) const;

    // Reads the feed and every page its next links lead to.
    void fetchFeed(const QUrl& address, FeedCallback callback);
    // Posts one Atom entry; the callback gets the entry the service made.
    void insertEntry(const QUrl& postLink, const QByteArray& entryXml, EntryCallback callback);
    // Posts a batch feed; the callback gets the service's answer feed.
    void postBatch(const QUrl& batchLink, const QByteArray& feedXml, FeedCallback callback);

    // Whether a request may go to the address (see the class comment); why not in reason.
    bool isAllowedAddress(const QUrl& address, bool fromService, QString* reason = nullptr) const;

private:
    struct Exchange;
    using Done = std::function<void(const QByteArray& body, const GoogleError& error)>;

    void send(const QByteArray& verb, const QUrl& address, const QByteArray& body, bool fromService, Done done);
    void authenticateThen(std::function<void(const GoogleError&)> next);
    void finishSignIn(const QByteArray& body, const GoogleError& error);
    void start(const std::shared_ptr<Exchange>& exchange);
    void fetchPage(const std::shared_ptr<GoogleFeed>& joined, const QUrl& address, int page, FeedCallback callback);

    Settings settings_;
    QNetworkAccessManager* network_;
    std::unique_ptr<GoogleHttpLog> log_;
    QString account_;
    QString password_;
    QByteArray token_;
    bool signingIn_ = false;
    QList<std::function<void(const GoogleError&)>> waitingForToken_;
};

} // namespace carvello::stores::google
