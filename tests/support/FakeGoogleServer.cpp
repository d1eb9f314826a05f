/*
 * Plays a contacts service over plain sockets in the event loop of the thread that made it, so a
 * test must let that loop run, for instance with waitUntil, to get answers. Bytes gather per
 * socket in readFrom until a request is whole; it is then recorded, offered to the override and,
 * failing that, passed to answer. That checks the sign-in or the token and picks a feed page, an
 * insert or a batch. Each connection carries one request and is closed after its response.
 */
#include "support/FakeGoogleServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <QXmlStreamReader>

namespace carvello::testing {

namespace {

QByteArray escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// Leaves the feed element open: the caller appends the entries and the closing tag. The prefixes
// bound here are the ones the entries use.
QByteArray feedHead()
{
    return "<?xml version='1.0' encoding='UTF-8'?>"
           "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:gContact='http://schemas.google.com/contact/2008' "
           "xmlns:batch='http://schemas.google.com/gdata/batch' xmlns:gd='http://schemas.google.com/g/2005'>";
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    default: return "Error";
    }
}

} // namespace

// The condition is tested before the deadline, so it is asked at least once even with a timeout of
// 0, and a condition met during the last round still counts. The short sleep keeps the loop from
// spinning when no events are pending.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

FakeGoogleServer::FakeGoogleServer()
{
    // Without a port given, the system picks a free one, which port() then reports, so several
    // servers can run side by side.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this]() {
        // One newConnection signal may stand for several waiting connections, so all of them are
        // taken.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The pointer serves only as a key here; the socket behind it is already being
            // destroyed.
            connect(socket, &QObject::destroyed, this, [this, socket]() { buffers_.remove(socket); });
        }
    });
}

QList<FakeRequest> FakeGoogleServer::requestsTo(const QString& pathEnd) const
{
    QList<FakeRequest> found;
    for (const FakeRequest& request : requests)
        if (request.path.endsWith(pathEnd))
            found << request;
    return found;
}

// Runs for each arrival of bytes, and a request may come in pieces. Until it is whole, the bytes
// stay in the buffer and the next call parses them again from the start.
void FakeGoogleServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    FakeRequest request;
    // Splitting at the line feed leaves a carriage return on each line, which the trimming below
    // removes.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.verb = first.value(0);
    const QUrl target(QString::fromUtf8(first.value(1)));
    request.path = target.path();
    request.query = QUrlQuery(target);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A request without this header, such as a plain GET, counts as having no body and is complete
    // with its head. With a head of 100 bytes and a length of 20, the request is whole at 100 + 4
    // + 20 = 124 bytes.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    // Recorded before any answer is chosen, so requests also holds those that the override answers
    // or that hang.
    requests << request;

    std::optional<FakeResponse> given = override ? override(request) : std::nullopt;
    const FakeResponse response = given ? *given : answer(request);
    // The socket stays open without a byte sent, so the other side has to run into its own
    // timeout.
    if (response.hang)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += response.body;
    socket->write(out);
    // Closes only after the bytes just written have gone out.
    socket->disconnectFromHost();
}

// The order of the checks matters: the sign-in comes before the token check, as its caller has no
// token yet, while every other path, even an unknown one, gets 401 without it. Changing token
// during a test therefore makes the tokens handed out earlier invalid.
FakeResponse FakeGoogleServer::answer(const FakeRequest& request)
{
    if (request.path == QLatin1String("/accounts/ClientLogin")) {
        // Full decoding turns %26 and %3D back into the characters of the password. A plus sign is
        // not read as a space, so a space has to arrive as %20.
        const QUrlQuery form(QString::fromUtf8(request.body));
        if (form.queryItemValue(QStringLiteral("Email"), QUrl::FullyDecoded) == account
            && form.queryItemValue(QStringLiteral("Passwd"), QUrl::FullyDecoded) == password)
            return {200, "SID=SID-77aa\nLSID=LSID-88bb\nAuth=" + token + "\n", "text/plain"};
        return {403, "Error=BadAuthentication\n", "text/plain"};
    }
    if (request.headers.value("authorization") != "GoogleLogin auth=" + token)
        return {401, "<HTML>Token invalid</HTML>", "text/html"};
    if (request.path == QLatin1String("/m8/feeds/groups/default/thin") && request.verb == "GET") {
        QList<QByteArray> entries;
        for (const Group& group : groups) {
            QByteArray entry = "<entry><id>" + escaped(group.id) + "</id><title>" + escaped(group.title) + "</title>";
            if (!group.systemGroupId.isEmpty())
                entry += "<gContact:systemGroup id='" + escaped(group.systemGroupId) + "'/>";
            entries << entry + "</entry>";
        }
        return feedPage(request, entries, request.path);
    }
    if (request.path == QLatin1String("/m8/feeds/contacts/default/thin") && request.verb == "GET") {
        QList<QByteArray> entries;
        for (int i = 0; i < contactTitles.size(); ++i)
            entries << "<entry><id>" + base().toUtf8() + "contacts/" + QByteArray::number(i) + "</id><title>"
                           + escaped(contactTitles[i]) + "</title></entry>";
        return feedPage(request, entries, request.path);
    }
    if (request.path == QLatin1String("/m8/feeds/contacts/default/thin") && request.verb == "POST") {
        // The raw body is kept for the test, but the contact does not join contactTitles, so later
        // feeds do not list it. The ids count up as new1, new2 and so on, apart from the plain
        // numbers of the listed contacts.
        insertedEntries << request.body;
        const QByteArray id = base().toUtf8() + "contacts/new" + QByteArray::number(nextContactId_++);
        return {201, "<?xml version='1.0'?><entry xmlns='http://www.w3.org/2005/Atom'><id>" + id
                         + "</id><title>made</title></entry>"};
    }
    if (request.path == QLatin1String("/m8/feeds/contacts/default/thin/batch") && request.verb == "POST")
        return batch(request);
    return {404, "no such feed", "text/plain"};
}

// Pages count from 1, and a missing or unreadable start-index becomes 1. max-results can make a
// page smaller than pageSize but not larger. With 5 entries and a pageSize of 2, the pages start
// at 1, 3 and 5; the last has no next link, since 5 - 1 + 2 = 6 is not below 5. A start past the
// end gives a feed without entries.
FakeResponse FakeGoogleServer::feedPage(const FakeRequest& request, const QList<QByteArray>& entries, const QString& path)
{
    const int start = std::max(1, request.query.queryItemValue(QStringLiteral("start-index")).toInt());
    const int asked = request.query.queryItemValue(QStringLiteral("max-results")).toInt();
    const int size = asked > 0 ? std::min(asked, pageSize) : pageSize;
    QByteArray body = feedHead();
    const QByteArray contacts = base().toUtf8() + "m8/feeds/contacts/default/thin";
    body += "<link rel='http://schemas.google.com/g/2005#post' href='" + contacts + "'/>";
    body += "<link rel='http://schemas.google.com/g/2005#batch' href='" + contacts + "/batch'/>";
    if (start - 1 + size < entries.size()) {
        QUrl next(base() + path.mid(1));
        // Copying the query keeps the other items, such as max-results, in the next link; the old
        // start-index must go first, or the link would carry two.
        QUrlQuery query(request.query);
        query.removeAllQueryItems(QStringLiteral("start-index"));
        query.addQueryItem(QStringLiteral("start-index"), QString::number(start + size));
        next.setQuery(query);
        body += "<link rel='next' href='" + next.toString(QUrl::FullyEncoded).toHtmlEscaped().toUtf8() + "'/>";
    }
    for (int i = start - 1; i < std::min<int>(entries.size(), start - 1 + size); ++i)
        body += entries[i];
    return {200, body + "</feed>"};
}

FakeResponse FakeGoogleServer::batch(const FakeRequest& request)
{
    ++batchRequests;
    // Compares the raw text, so the id must be written with the batch prefix and no spaces around
    // it. Such a request is counted in batchRequests but leaves nothing in batchIds.
    if (!failingBatchId.isEmpty() && request.body.contains("<batch:id>" + failingBatchId.toUtf8() + "</batch:id>"))
        return {500, "<errors>backend trouble</errors>", "text/xml"};
    QByteArray body = feedHead();
    QXmlStreamReader xml(request.body);
    QString id, title;
    // The feed is at depth 1, an entry at 2 and its own title at 3, so titles nested deeper are
    // not taken for it. readElementText consumes the end tag too, which is why depth is lowered by
    // hand after it.
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == QLatin1String("entry"))
                id.clear(), title.clear();
            else if (xml.name() == QLatin1String("id") && xml.namespaceUri() == QLatin1String("http://schemas.google.com/gdata/batch"))
                id = xml.readElementText(), --depth;
            else if (xml.name() == QLatin1String("title") && depth == 3)
                title = xml.readElementText(), --depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("entry")) {
                batchIds << id;
                // Refusal is per entry: with the titles "Ann" and "REFUSE Bob", the response as a
                // whole is 200 and holds a 201 and a 400. Broken XML ends the loop, and the
                // entries finished before it are still answered.
                const bool refused = title.contains(QLatin1String("REFUSE"));
                body += "<entry><batch:id>" + escaped(id) + "</batch:id><batch:operation type='insert'/>";
                body += refused ? QByteArray("<batch:status code='400' reason='Invalid value'/><title>" + escaped(title) + "</title>")
                                : QByteArray("<batch:status code='201' reason='Created'/><title>" + escaped(title) + "</title>");
                body += "</entry>";
            }
            --depth;
        }
    }
    return {200, body + "</feed>"};
}

} // namespace carvello::testing
