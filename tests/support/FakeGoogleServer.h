#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace carvello::testing {

// One HTTP request as the fake server read it.
struct FakeRequest {
    QByteArray verb;
    QString path;
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/atom+xml; charset=UTF-8";
    bool hang = false; // never answers
};

// A small HTTP/1.1 server on 127.0.0.1 that plays the contacts service: the sign-in form, the
// group and contact feeds (paged by pageSize, with next links), single inserts and batches. A
// test changes its accounts and data, or puts a handler in front of it for one path.
class FakeGoogleServer : public QObject {
    Q_OBJECT
public:
    struct Group {
        QString id, title, systemGroupId;
    };

    FakeGoogleServer();

    quint16 port() const { return server_.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port()); }
    QString loginAddress() const { return base() + QStringLiteral("accounts/ClientLogin"); }
    QString feedsAddress() const { return base() + QStringLiteral("m8/feeds/"); }

    // The account and password the sign-in accepts, and the token it hands out.
    QString account = QStringLiteral("ann@example.org");
    QString password = QStringLiteral("s3cret pass&word=1+2");
    QByteArray token = "TOKEN-5f2c9e1b7d";
    QList<Group> groups;
    QStringList contactTitles;
    int pageSize = 2;
    // A batch request that holds this batch id fails as a whole with status 500.
    QString failingBatchId;
    // Runs before the service's own answer; an answer given is sent instead.
    std::function<std::optional<FakeResponse>(const FakeRequest&)> override;

    QList<FakeRequest> requests;
    // The entries received by inserts and batches, as XML texts, in order.
    QList<QByteArray> insertedEntries;
    QStringList batchIds;
    int batchRequests = 0;

    QList<FakeRequest> requestsTo(const QString& pathEnd) const;

private:
    void readFrom(class QTcpSocket* socket);
    FakeResponse answer(const FakeRequest& request);
    FakeResponse feedPage(const FakeRequest& request, const QList<QByteArray>& entries, const QString& path);
    FakeResponse batch(const FakeRequest& request);

    // The buffers outlive the server, whose sockets remove theirs as they go.
    QMap<QTcpSocket*, QByteArray> buffers_;
    QTcpServer server_;
    int nextContactId_ = 1;
};

// Lets the event loop run until the condition holds or the time is up; answers the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace carvello::testing
