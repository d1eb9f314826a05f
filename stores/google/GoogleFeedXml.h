#pragma once

#include "stores/google/GoogleEntry.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace carvello::stores::google {

// One entry of a batch request: the entry, its batch id and operation ("insert", "update").
struct BatchItem {
    GoogleContactEntry entry;
    QString batchId;
    QString operation = QStringLiteral("insert");
};

// One entry of a batch update: the entry as the service gave it, with e-mail addresses added.
struct BatchUpdate {
    QByteArray entryXml;
    QString batchId;
    QList<GoogleEmail> addedEmails;
};

// The Atom texts the service reads and writes.
namespace FeedXml {

// The Atom entry of a new contact.
QByteArray contactEntry(const GoogleContactEntry& entry);
// A batch feed of the items, in order.
QByteArray batchFeed(const QList<BatchItem>& items);
// A batch feed of updates: each entry as it was, its batch id, the operation "update" and the
// added addresses.
QByteArray batchUpdateFeed(const QList<BatchUpdate>& updates);

// Reads one feed page: its entries, its post, batch and next links. nullopt, with the reason in
// error, for text that is not a well-formed Atom feed, or that declares a document type (no
// entity of the reply is ever expanded).
std::optional<GoogleFeed> parseFeed(const QByteArray& xml, QString* error);
// Reads one entry (the answer to an insert); nullopt with the reason as above.
std::optional<GoogleFeedEntry> parseEntry(const QByteArray& xml, QString* error);

} // namespace FeedXml

} // namespace carvello::stores::google
