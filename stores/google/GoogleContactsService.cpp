/*
 * Reads and posts contact feeds over HTTP for a signed-in account. Each feed read, insert or batch
 * goes through send, which checks the address, waits in authenticateThen until a token is there,
 * and then lets start do the network work. The answer comes back through the done function of the
 * Exchange, is parsed by the handler that parsedReply built, and reaches the caller's callback.
 * Requests share token_, signingIn_ and waitingForToken_ without locks, so calls belong on the
 * service's own thread. Credentials have to be set before the first request, because sign-in
 * starts by itself when a request finds no token.
 */
#include "stores/google/GoogleContactsService.h"

#include "stores/google/GoogleFeedXml.h"
#include "stores/google/GoogleHttpLog.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <optional>
#include <set>

namespace carvello::stores::google {

namespace {

const QByteArray kAtomType = QByteArrayLiteral("application/atom+xml; charset=UTF-8");
const QByteArray kFormType = QByteArrayLiteral("application/x-www-form-urlencoded");

// The handler of a reply that must parse: an error of the exchange passes on as it is, a body the
// parser cannot read becomes an unreadable-reply error naming the address.
template <typename Result>
std::function<void(const QByteArray&, const GoogleError&)> parsedReply(const QUrl& address,
                                                                       std::optional<Result> (*parse)(const QByteArray&, QString*),
                                                                       const QString& unreadable,
                                                                       std::function<void(const Result&, const GoogleError&)> callback)
{
    // In both failure cases the callback receives a default-constructed result, so it has to look
    // at the error before it uses the result.
    return [address, parse, unreadable, callback = std::move(callback)](const QByteArray& body, const GoogleError& error) {
        if (error.isError()) {
            callback({}, error);
            return;
        }
        QString why;
        const std::optional<Result> result = parse(body, &why);
        if (!result) {
            callback({}, {GoogleError::kUnreadableReply, unreadable + why, {{QStringLiteral("url"), address.toDisplayString()}}});
            return;
        }
        callback(*result, {});
    };
}

// A feed below the feeds address, deleted entries hidden, with the query items given.
QUrl feedAddress(const QUrl& feeds, const QString& path, const QList<std::pair<QString, QString>>& query)
{
    // QUrl::resolved replaces whatever follows the last slash of the base. A base path of
    // "/feeds/" gives "/feeds/groups/default/thin", while "/feeds" would lose its last segment and
    // give "/groups/default/thin".
    QUrl address = feeds.resolved(QUrl(path));
    QUrlQuery items;
    items.addQueryItem(QStringLiteral("showdeleted"), QStringLiteral("false"));
    for (const auto& [name, value] : query)
        items.addQueryItem(name, value);
    address.setQuery(items);
    return address;
}

bool isLoopback(const QUrl& address)
{
    const QString host = address.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses only literal IP addresses and looks no name up, so a host name other
    // than localhost gives a null address and counts as another machine, even if it would resolve
    // to this one.
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    // A missing port is filled in from the scheme before comparing, so an HTTPS address without a
    // port equals the same address with 443 written out, but not one with 8443.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// Used by start only when the reply carries no HTTP status of 400 or above; those failures keep
// the status itself as their code.
int codeOfNetworkError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError: return GoogleError::kNoConnection;
    case QNetworkReply::TimeoutError:
    // When the transfer timeout set in start expires, Qt aborts the reply and reports it as
    // cancelled, hence the shared code. The service's own abort of an oversized reply ends in the
    // same Qt error, but start tests for that case first.
    case QNetworkReply::OperationCanceledError: return GoogleError::kTimedOut;
    case QNetworkReply::SslHandshakeFailedError: return GoogleError::kSecureConnection;
    case QNetworkReply::InsecureRedirectError: return GoogleError::kInsecureAddress;
    default: return GoogleError::kOther;
    }
}

// The token of a sign-in answer's "Auth=" line.
QByteArray tokenOfSignIn(const QByteArray& body)
{
    for (const QByteArray& line : body.split('\n')) {
        // Trimming drops the carriage return that a CRLF line keeps after the split: "Auth=abc\r"
        // yields "abc". The match is case-sensitive and the first such line wins; without one the
        // result is empty, which finishSignIn treats as a failure.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("Auth="))
            return trimmed.mid(5);
    }
    return {};
}

} // namespace

// A 403 reply reads: Error Code=403 "HTTP 403 Forbidden". The userInfo, with its excerpt of the
// body, is left out.
QString GoogleError::text() const
{
    return QStringLiteral("Error Code=%1 \"%2\"").arg(code).arg(description);
}

// One request on its way: what to send, what has come back, where the answer goes.
struct GoogleContactsService::Exchange {
    QByteArray verb;
    QUrl address;
    QByteArray body;
    QByteArray contentType;
    // True for feed requests, false for the sign-in itself, which has no token to send yet.
    bool authorized = false;
    QByteArray answer;
    // Kept apart from the Qt error, because aborting an oversized reply looks like a cancelled
    // transfer otherwise.
    bool tooLarge = false;
    Done done;
};

GoogleContactsService::GoogleContactsService(Settings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), network_(new QNetworkAccessManager(this))
{
    // HTTPS never gives way to plain HTTP on a redirect; certificates are checked (the default).
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

GoogleContactsService::~GoogleContactsService()
{
    // Requests still on their way end here without calling back into a store that is going.
    for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) {
        // Disconnecting has to come before abort, because abort emits finished at once and the
        // handler would then call back.
        reply->disconnect();
        reply->abort();
    }
    // Deleted here and not left to QObject's cleanup of children, so the replies are gone while
    // the members of this object still exist.
    delete network_;
}

void GoogleContactsService::setUserCredentials(const QString& account, const QString& password)
{
    account_ = account;
    password_ = password;
    token_.clear();
}

void GoogleContactsService::clearCredentials()
{
    account_.clear();
    password_.clear();
    token_.clear();
}

void GoogleContactsService::setLogFolder(const QString& folder)
{
    // A null log_ means logging is off. Setting the folder already in use keeps the present logger
    // instead of making a new one.
    if (folder.isEmpty())
        log_.reset();
    else if (!log_ || log_->folder() != folder)
        log_ = std::make_unique<GoogleHttpLog>(folder);
}

QUrl GoogleContactsService::groupsFeedAddress(const QList<std::pair<QString, QString>>& query) const
{
    return feedAddress(settings_.feedsAddress, QStringLiteral("groups/default/thin"), query);
}

QUrl GoogleContactsService::contactsFeedAddress(const QList<std::pair<QString, QString>>& query) const
{
    return feedAddress(settings_.feedsAddress, QStringLiteral("contacts/default/thin"), query);
}

bool GoogleContactsService::isAllowedAddress(const QUrl& address, bool fromService, QString* reason) const
{
    auto refuse = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!address.isValid() || address.host().isEmpty())
        return refuse(QStringLiteral("the address \"%1\" is not valid").arg(address.toDisplayString()));
    const QString scheme = address.scheme().toLower();
    // QUrl's scheme decides first: HTTPS passes for any host, HTTP only for a loopback host, and
    // other schemes such as ftp or file are refused here too.
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopback(address)))
        return refuse(QStringLiteral("plain HTTP is used only to this machine, not to %1").arg(address.host()));
    // Applies to links taken from a feed. Requests carry the token in a header, so following such
    // a link to another host, scheme or port would hand the token over there.
    if (fromService && !sameOrigin(address, settings_.feedsAddress))
        return refuse(QStringLiteral("the service pointed to %1, which is not the host of the feeds").arg(address.host()));
    return true;
}

void GoogleContactsService::send(const QByteArray& verb, const QUrl& address, const QByteArray& body, bool fromService,
                                 Done done)
{
    QString reason;
    // Checked before authenticating, so a refused address causes no sign-in.
    if (!isAllowedAddress(address, fromService, &reason)) {
        GoogleError error{GoogleError::kInsecureAddress, QStringLiteral("Refused: ") + reason,
                          {{QStringLiteral("url"), address.toDisplayString()}}};
        // Queued so that the callback runs after send has returned, as it does for a real reply;
        // callers need not expect to be called back from inside their own call. The call is
        // dropped if the service is destroyed first.
        QMetaObject::invokeMethod(this, [done = std::move(done), error]() { done({}, error); }, Qt::QueuedConnection);
        return;
    }
    auto exchange = std::make_shared<Exchange>();
    exchange->verb = verb;
    exchange->address = address;
    exchange->body = body;
    exchange->contentType = body.isEmpty() ? QByteArray() : kAtomType;
    exchange->authorized = true;
    exchange->done = std::move(done);
    // The token is not stored in the exchange; start reads token_ when it builds the request. If
    // sign-in failed, the request is never sent and its callback gets the sign-in error.
    authenticateThen([this, exchange](const GoogleError& error) {
        if (error.isError())
            exchange->done({}, error);
        else
            start(exchange);
    });
}

void GoogleContactsService::authenticateThen(std::function<void(const GoogleError&)> next)
{
    // With a token at hand, next runs immediately, inside this call.
    if (!token_.isEmpty()) {
        next({});
        return;
    }
    // Queued before the signingIn_ test, so requests that arrive during a sign-in share it: three
    // sends in a row without a token make one sign-in POST and three waiting functions, run in the
    // order they came.
    waitingForToken_.append(std::move(next));
    if (signingIn_)
        return;
    signingIn_ = true;
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("accountType"), QStringLiteral("HOSTED_OR_GOOGLE"));
    form.addQueryItem(QStringLiteral("Email"), account_);
    form.addQueryItem(QStringLiteral("Passwd"), password_);
    form.addQueryItem(QStringLiteral("service"), QStringLiteral("cp"));
    form.addQueryItem(QStringLiteral("source"), settings_.userAgent);
    auto exchange = std::make_shared<Exchange>();
    exchange->verb = "POST";
    exchange->address = settings_.loginAddress;
    // Every reserved character of the values is escaped, so a password cannot add a field.
    exchange->body = form.query(QUrl::FullyEncoded).replace('+', "%2B").toUtf8();
    exchange->contentType = kFormType;
    exchange->done = [this](const QByteArray& body, const GoogleError& error) { finishSignIn(body, error); };
    QString reason;
    // The sign-in address comes from the settings and may lie on another host than the feeds, so
    // the same-origin rule is not applied. A refusal still goes through finishSignIn, which resets
    // signingIn_ and answers the waiting requests.
    if (!isAllowedAddress(exchange->address, false, &reason)) {
        GoogleError refused{GoogleError::kInsecureAddress, QStringLiteral("Refused: ") + reason,
                            {{QStringLiteral("url"), exchange->address.toDisplayString()}}};
        QMetaObject::invokeMethod(this, [this, refused]() { finishSignIn({}, refused); }, Qt::QueuedConnection);
        return;
    }
    start(exchange);
}

void GoogleContactsService::finishSignIn(const QByteArray& body, const GoogleError& error)
{
    // Reset before the waiting functions run, so that one of them can begin a new sign-in after a
    // failure.
    signingIn_ = false;
    GoogleError outcome = error;
    if (!outcome.isError()) {
        token_ = tokenOfSignIn(body);
        if (token_.isEmpty())
            outcome = {GoogleError::kUnreadableReply, QStringLiteral("The sign-in answer holds no token"),
                       {{QStringLiteral("url"), settings_.loginAddress.toDisplayString()}}};
    }
    // The list is emptied before the loop, since a callback may send another request and append to
    // waitingForToken_ while the old entries are being run. All of them get the same outcome.
    const auto waiting = std::exchange(waitingForToken_, {});
    for (const auto& next : waiting)
        next(outcome);
}

void GoogleContactsService::start(const std::shared_ptr<Exchange>& exchange)
{
    QNetworkRequest request(exchange->address);
    request.setTransferTimeout(settings_.timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, settings_.userAgent);
    request.setRawHeader("GData-Version", "3.0");
    if (!exchange->contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, exchange->contentType);
    if (exchange->authorized)
        request.setRawHeader("Authorization", "GoogleLogin auth=" + token_);

    QNetworkReply* reply = exchange->verb == "GET" ? network_->get(request) : network_->post(request, exchange->body);
    const qint64 cap = settings_.maxReplyBytes;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, exchange, cap]() {
        // Reading up to one byte beyond the cap tells a reply of exactly the allowed size from a
        // longer one. With a cap of 100 and 90 bytes held, at most 11 are read; a total of 101
        // means too large.
        exchange->answer += reply->read(cap + 1 - exchange->answer.size());
        if (exchange->answer.size() > cap) {
            // Has to be set before abort, which runs the finished handler at once, and that
            // handler relies on the flag.
            exchange->tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, exchange]() {
        reply->deleteLater();
        // Collects bytes that were still buffered when the reply finished. An aborted reply is
        // closed and is not read again.
        if (!exchange->tooLarge && reply->isOpen())
            exchange->answer += reply->read(settings_.maxReplyBytes + 1 - exchange->answer.size());
        if (exchange->answer.size() > settings_.maxReplyBytes)
            exchange->tooLarge = true;
        // Stays 0 when no HTTP answer arrived, for example after a refused connection.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        GoogleError error;
        QVariantMap info{{QStringLiteral("url"), exchange->address.toDisplayString()}};
        // The order matters: an oversized reply also carries a cancelled error, and an HTTP
        // failure also carries a Qt error, so testing reply->error() first would lose the size
        // limit or the status.
        if (exchange->tooLarge) {
            error = {GoogleError::kReplyTooLarge,
                     QStringLiteral("The reply is larger than %1 bytes").arg(settings_.maxReplyBytes), info};
        } else if (status >= 400) {
            info.insert(QStringLiteral("status"), status);
            info.insert(QStringLiteral("reason"), reason);
            info.insert(QStringLiteral("body"),
                        QString::fromUtf8(GoogleHttpLog::withoutSecrets(exchange->answer.left(2000))));
            error = {status, QStringLiteral("HTTP %1 %2").arg(status).arg(reason), info};
        } else if (reply->error() != QNetworkReply::NoError) {
            error = {codeOfNetworkError(reply->error()), reply->errorString(), info};
        }
        if (log_) {
            QList<std::pair<QByteArray, QByteArray>> headers;
            for (const QByteArray& name : reply->request().rawHeaderList())
                headers.append({name, reply->request().rawHeader(name)});
            log_->logExchange(exchange->verb, exchange->address.toDisplayString(), headers, exchange->body, status,
                              exchange->answer.left(1024 * 1024), error.isError() ? error.text() : QString(),
                              {password_.toUtf8(), QUrl::toPercentEncoding(password_), token_});
        }
        // Comes last, because the callback may start further requests, as fetchPage does for the
        // next page.
        exchange->done(exchange->answer, error);
    });
}

void GoogleContactsService::fetchFeed(const QUrl& address, FeedCallback callback)
{
    fetchPage(std::make_shared<GoogleFeed>(), address, 0, std::move(callback));
}

void GoogleContactsService::fetchPage(const std::shared_ptr<GoogleFeed>& joined, const QUrl& address, int page,
                                      FeedCallback callback)
{
    // Holds joined by shared pointer, so the entries of earlier pages survive until the last page,
    // and any failure on the way discards them and reports only the error.
    const auto onFeed = [this, joined, address, page, callback](const GoogleFeed& feed, const GoogleError& error) {
        if (error.isError()) {
            callback({}, error);
            return;
        }
        joined->entries += feed.entries;
        // Post and batch links are taken from the first page; later pages add only entries.
        if (page == 0) {
            joined->postLink = feed.postLink;
            joined->batchLink = feed.batchLink;
        }
        // A relative next link is resolved against the page it came from. A link back to the same
        // page ends the read, which would otherwise repeat that page.
        const QUrl next = address.resolved(QUrl(feed.nextLink));
        if (feed.nextLink.isEmpty() || next == address) {
            joined->nextLink.clear();
            callback(*joined, {});
            return;
        }
        // Pages count from 0, so with maxPages 2 pages 0 and 1 are read, and a next link on page 1
        // ends in an error, not in a shortened feed.
        if (page + 1 >= settings_.maxPages) {
            callback({}, {GoogleError::kReplyTooLarge, QStringLiteral("The feed has more than %1 pages").arg(settings_.maxPages),
                          {{QStringLiteral("url"), address.toDisplayString()}}});
            return;
        }
        fetchPage(joined, next, page + 1, callback);
    };
    // The first address comes from the caller; from the second page on it is a link of the service
    // and must share the origin of the feeds address.
    send("GET", address, {}, page > 0,
         parsedReply<GoogleFeed>(address, &FeedXml::parseFeed, QStringLiteral("The feed could not be read: "), onFeed));
}

void GoogleContactsService::insertEntry(const QUrl& postLink, const QByteArray& entryXml, EntryCallback callback)
{
    // The link stems from a feed, so it is held to the feeds origin like a next link.
    send("POST", postLink, entryXml, true,
         parsedReply<GoogleFeedEntry>(postLink, &FeedXml::parseEntry, QStringLiteral("The answer could not be read: "),
                                      std::move(callback)));
}

void GoogleContactsService::postBatch(const QUrl& batchLink, const QByteArray& feedXml, FeedCallback callback)
{
    send("POST", batchLink, feedXml, true,
         parsedReply<GoogleFeed>(batchLink, &FeedXml::parseFeed, QStringLiteral("The batch answer could not be read: "),
                                 std::move(callback)));
}

} // namespace carvello::stores::google
