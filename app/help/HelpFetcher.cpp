/*
 * Sends each request as an HTTP GET and boils whatever comes of it down to one HelpReply for the
 * caller's callback. The address and what the request carries are checked first, and a refusal
 * ends in the same callback with an empty reply. While a reply runs, its handlers share the body
 * and the too-large mark through shared pointers, so the fetcher keeps no state per request.
 */
#include "app/help/HelpFetcher.h"

#include "utilities/Log.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace carvello::app {

namespace {

bool isLoopback(const QUrl& address)
{
    if (address.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress ip(address.host());
    return !ip.isNull() && ip.isLoopback();
}

} // namespace

HelpFetcher::HelpFetcher(Options options, QObject* parent)
    : QObject(parent), options_(options), network_(new QNetworkAccessManager(this))
{
    // HTTPS never gives way to plain HTTP on a redirect.
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HelpFetcher::~HelpFetcher()
{
    // Replies still on their way end here without calling back into what is going away.
    for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) {
        // abort emits finished, so the connections have to go first or the callback would run
        // during destruction.
        reply->disconnect();
        reply->abort();
    }
    delete network_;
}

bool HelpFetcher::mayCarryUserData(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty())
        return false;
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(address));
}

void HelpFetcher::fetch(const QUrl& address, Carries carries, Done done)
{
    const QString scheme = address.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!web || address.host().isEmpty() || (carries == Carries::AboutUser && !mayCarryUserData(address))) {
        // Only the host is logged: the query may hold what the user typed.
        utilities::Log::logAlways(QStringLiteral("Refused to send a request to %1: %2")
                                      .arg(address.host(), carries == Carries::AboutUser
                                               ? QStringLiteral("what the user wrote goes only over HTTPS")
                                               : QStringLiteral("not a web address")));
        // Queued, so the caller's callback runs after fetch has returned, as it does for a real
        // reply.
        QMetaObject::invokeMethod(this, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(options_.timeoutMs);
    QNetworkReply* reply = network_->get(request);
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    const qint64 cap = options_.maxReplyBytes;
    // One byte past the cap is enough to recognise an oversized body: with a cap of 10, the 11th
    // byte sets the mark and aborts.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLarge, cap] {
        *body += reply->read(cap + 1 - body->size());
        if (body->size() > cap) {
            *tooLarge = true;
            // The mark must already be set here, because abort runs the finished handler.
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, body, tooLarge, cap, done = std::move(done)] {
        reply->deleteLater();
        if (!*tooLarge && reply->isOpen())
            *body += reply->read(cap + 1 - body->size());
        HelpReply answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Connection and time-out errors (below 200) mean no reply, whatever came before them.
        const bool cutOff = reply->error() != QNetworkReply::NoError && reply->error() < 200;
        // A 404 has an error code above 200, so it counts as reached and keeps its status and
        // page.
        if (!*tooLarge && !cutOff && body->size() <= cap && status.isValid()) {
            answer.reached = true;
            answer.status = status.toInt();
            answer.body = *body;
        }
        done(answer);
    });
}

} // namespace carvello::app
