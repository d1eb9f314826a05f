/*
 * Turns contact entries into Atom XML for the service and turns its replies back into entries. For
 * writing, contactEntry, batchFeed and batchUpdateFeed hand a lambda to atomDocument, which
 * declares the namespaces and wraps the content in one root element. For reading, parseFeed and
 * parseEntry drive a QXmlStreamReader and leave an entry element to readEntry, which fills the
 * fields and keeps a copy of the element in entry.xml. An update built from that copy sends back
 * elements that were not parsed. Calls share nothing but constant strings and tables, and a failed
 * read comes back as nullopt with a reason.
 */
#include "stores/google/GoogleFeedXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace carvello::stores::google::FeedXml {

namespace {

// Replies are matched by these namespace URIs and not by prefix, so a reply may use other prefixes
// than the ones written here. kGd is also the stem of the rel values: relOf puts "#work" and the
// like behind it.
const QString kAtom = QStringLiteral("http://www.w3.org/2005/Atom");
const QString kGd = QStringLiteral("http://schemas.google.com/g/2005");
const QString kContact = QStringLiteral("http://schemas.google.com/contact/2008");
const QString kBatch = QStringLiteral("http://schemas.google.com/gdata/batch");
// Link rel values that parseFeed compares whole. The link to the next page has the plain word
// "next" instead.
const QString kPostRel = QStringLiteral("http://schemas.google.com/g/2005#post");
const QString kBatchRel = QStringLiteral("http://schemas.google.com/g/2005#batch");

// Gives the full URI, for example kGd plus "#work_fax" for WorkFax. None has no URI and gives an
// empty string, which is why writeRelOrLabel tests for it before calling.
QString relOf(Kind kind)
{
    // Without a default case, a compiler can warn when a Kind is added that has no URI here.
    switch (kind) {
    case Kind::Work: return kGd + QStringLiteral("#work");
    case Kind::Home: return kGd + QStringLiteral("#home");
    case Kind::Mobile: return kGd + QStringLiteral("#mobile");
    case Kind::WorkFax: return kGd + QStringLiteral("#work_fax");
    case Kind::HomeFax: return kGd + QStringLiteral("#home_fax");
    case Kind::None: break;
    }
    return {};
}

// The inverse of relOf. The whole URI must match, so an absent rel, a bare "#home" or a kind
// missing from the table gives None; the original rel then survives just in the raw copy of the
// entry.
Kind kindOf(const QString& rel)
{
    static const std::pair<const char*, Kind> kinds[] = {{"#work", Kind::Work},         {"#home", Kind::Home},
                                                        {"#mobile", Kind::Mobile},     {"#work_fax", Kind::WorkFax},
                                                        {"#home_fax", Kind::HomeFax}};
    for (const auto& [suffix, kind] : kinds)
        if (rel == kGd + QLatin1String(suffix))
            return kind;
    return Kind::None;
}

// The lookup is case-sensitive: "Yahoo" becomes kGd plus "#YAHOO", while "yahoo" or an unlisted
// name falls through to GOOGLE_TALK.
QString protocolUri(const QString& protocol)
{
    static const std::pair<const char*, const char*> names[] = {
        {"AIM", "AIM"}, {"GoogleTalk", "GOOGLE_TALK"}, {"ICQ", "ICQ"}, {"Jabber", "JABBER"},
        {"MSN", "MSN"}, {"QQ", "QQ"},                  {"Skype", "SKYPE"}, {"Yahoo", "YAHOO"}};
    for (const auto& [name, token] : names)
        if (protocol == QLatin1String(name))
            return kGd + QLatin1Char('#') + QLatin1String(token);
    return kGd + QStringLiteral("#GOOGLE_TALK");
}

// Writes one of the two attributes: a kind wins over a label, and with neither no attribute is
// written. It must run while the element's start tag is still open.
void writeRelOrLabel(QXmlStreamWriter& xml, Kind kind, const QString& label)
{
    if (kind != Kind::None)
        xml.writeAttribute(QStringLiteral("rel"), relOf(kind));
    else if (!label.isEmpty())
        xml.writeAttribute(QStringLiteral("label"), label);
}

// A missing attribute stands for false; readEntry likewise takes nothing but "true" as primary.
void writePrimary(QXmlStreamWriter& xml, bool primary)
{
    if (primary)
        xml.writeAttribute(QStringLiteral("primary"), QStringLiteral("true"));
}

// An empty value leaves the element out, so the request carries no empty fields.
void writeTextElement(QXmlStreamWriter& xml, const QString& ns, const QString& name, const QString& value)
{
    if (!value.isEmpty())
        xml.writeTextElement(ns, name, value);
}

// Writes the children of an entry element that the caller has opened and will close. contactEntry
// and batchFeed share it, so a contact looks the same in a single insert and in a batch.
void writeEntryBody(QXmlStreamWriter& xml, const GoogleContactEntry& entry)
{
    // writeEmptyElement keeps the tag open until the next element or text is written, so its
    // attributes have to follow at once.
    xml.writeEmptyElement(kAtom, QStringLiteral("category"));
    xml.writeAttribute(QStringLiteral("scheme"), kGd + QStringLiteral("#kind"));
    xml.writeAttribute(QStringLiteral("term"), kContact + QStringLiteral("#contact"));
    writeTextElement(xml, kAtom, QStringLiteral("title"), entry.title());

    // Unlike its parts, the name element is written even when all four parts are empty.
    xml.writeStartElement(kGd, QStringLiteral("name"));
    writeTextElement(xml, kGd, QStringLiteral("namePrefix"), entry.namePrefix);
    writeTextElement(xml, kGd, QStringLiteral("givenName"), entry.givenName);
    writeTextElement(xml, kGd, QStringLiteral("familyName"), entry.familyName);
    writeTextElement(xml, kGd, QStringLiteral("nameSuffix"), entry.nameSuffix);
    xml.writeEndElement();
    writeTextElement(xml, kContact, QStringLiteral("nickname"), entry.nickname);
    // Written by hand because writeTextElement has no place for the type attribute.
    if (!entry.content.isEmpty()) {
        xml.writeStartElement(kAtom, QStringLiteral("content"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("text"));
        xml.writeCharacters(entry.content);
        xml.writeEndElement();
    }
    if (entry.organization) {
        xml.writeStartElement(kGd, QStringLiteral("organization"));
        // GoogleOrganization has no kind or primary field of its own; both are fixed here.
        xml.writeAttribute(QStringLiteral("rel"), relOf(Kind::Work));
        writePrimary(xml, true);
        writeTextElement(xml, kGd, QStringLiteral("orgName"), entry.organization->name);
        writeTextElement(xml, kGd, QStringLiteral("orgTitle"), entry.organization->title);
        xml.writeEndElement();
    }
    for (const GoogleEmail& email : entry.emails) {
        xml.writeEmptyElement(kGd, QStringLiteral("email"));
        writeRelOrLabel(xml, email.kind, email.label);
        xml.writeAttribute(QStringLiteral("address"), email.address);
        writePrimary(xml, email.primary);
    }
    for (const GooglePhone& phone : entry.phones) {
        xml.writeStartElement(kGd, QStringLiteral("phoneNumber"));
        writeRelOrLabel(xml, phone.kind, phone.label);
        // Attributes must come before writeCharacters, which closes the start tag.
        writePrimary(xml, phone.primary);
        xml.writeCharacters(phone.number);
        xml.writeEndElement();
    }
    for (const GoogleWebsite& site : entry.websites) {
        xml.writeEmptyElement(kContact, QStringLiteral("website"));
        xml.writeAttribute(QStringLiteral("href"), site.href);
        // Websites take the bare words "work" and "home", not the URIs from relOf, so
        // writeRelOrLabel does not fit. Other kinds fall back to the label, which is written even
        // when it is empty.
        if (site.kind == Kind::Work)
            xml.writeAttribute(QStringLiteral("rel"), QStringLiteral("work"));
        else if (site.kind == Kind::Home)
            xml.writeAttribute(QStringLiteral("rel"), QStringLiteral("home"));
        else
            xml.writeAttribute(QStringLiteral("label"), site.label);
        writePrimary(xml, site.primary);
    }
    for (const GoogleIM& im : entry.ims) {
        xml.writeEmptyElement(kGd, QStringLiteral("im"));
        xml.writeAttribute(QStringLiteral("address"), im.address);
        xml.writeAttribute(QStringLiteral("protocol"), protocolUri(im.protocol));
        xml.writeAttribute(QStringLiteral("rel"), relOf(im.kind));
        writePrimary(xml, im.primary);
    }
    for (const GooglePostalAddress& address : entry.addresses) {
        xml.writeStartElement(kGd, QStringLiteral("structuredPostalAddress"));
        xml.writeAttribute(QStringLiteral("rel"), relOf(address.kind));
        writeTextElement(xml, kGd, QStringLiteral("street"), address.street);
        writeTextElement(xml, kGd, QStringLiteral("city"), address.city);
        writeTextElement(xml, kGd, QStringLiteral("region"), address.region);
        writeTextElement(xml, kGd, QStringLiteral("postcode"), address.postcode);
        writeTextElement(xml, kGd, QStringLiteral("country"), address.country);
        xml.writeEndElement();
    }
    for (const QString& group : entry.groupMemberships) {
        xml.writeEmptyElement(kContact, QStringLiteral("groupMembershipInfo"));
        // readEntry applies the matching rule and skips memberships whose deleted attribute is
        // "true".
        xml.writeAttribute(QStringLiteral("deleted"), QStringLiteral("false"));
        xml.writeAttribute(QStringLiteral("href"), group);
    }
}

// Call this before the element that is to carry the declarations: with no element open,
// writeNamespace applies to the next one started.
void declareNamespaces(QXmlStreamWriter& xml)
{
    xml.writeNamespace(kAtom, QStringLiteral("atom"));
    xml.writeNamespace(kGd, QStringLiteral("gd"));
    xml.writeNamespace(kContact, QStringLiteral("gContact"));
}

// Reads the element the reader stands on, with its children, into the entry, and keeps a copy of
// the whole element.
void readEntry(QXmlStreamReader& xml, GoogleFeedEntry& entry)
{
    QXmlStreamWriter copy(&entry.xml);
    // The caller has already read the entry's start tag, so it is copied here, before the loop
    // fetches the next token.
    copy.writeCurrentToken(xml);
    // The text of the child being read (nested elements' text included), and what it fills.
    enum class Text { None, Identifier, Title, Phone, BatchId } reading = Text::None;
    QString text;
    GooglePhone phone;
    // Depth below the caller's position: 1 is inside the entry, 2 inside one of its children. The
    // loop ends at 0, once the entry's own end tag has been consumed, or earlier when the reader
    // meets an error, which the caller checks.
    int level = 1;
    while (level > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Copying comes before the token is examined, so the continue statements below cannot
        // leave gaps in entry.xml.
        copy.writeCurrentToken(xml);
        if (token == QXmlStreamReader::Characters) {
            // One text may arrive as several Characters tokens, so the pieces are appended until
            // the child ends.
            if (reading != Text::None)
                text += xml.text();
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            // The level is still that of the element being closed, so 2 means a direct child ends
            // and its text is complete. Identifiers are trimmed; a title or phone number is kept
            // as it came.
            if (level == 2 && reading != Text::None) {
                switch (reading) {
                case Text::Identifier: entry.identifier = text.trimmed(); break;
                case Text::Title: entry.title = text; break;
                case Text::Phone:
                    phone.number = text;
                    entry.phones << phone;
                    break;
                case Text::BatchId: entry.batchId = text.trimmed(); break;
                case Text::None: break;
                }
                reading = Text::None;
            }
            --level;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++level;
        // Only the entry's own children count; nested elements are read by their parents.
        if (level != 2)
            continue;
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        // Clears what the previous child left, so that texts do not run together.
        text.clear();
        if (ns == kAtom && name == QLatin1String("id")) {
            reading = Text::Identifier;
        } else if (ns == kAtom && name == QLatin1String("title")) {
            reading = Text::Title;
        } else if (ns == kContact && name == QLatin1String("systemGroup")) {
            entry.systemGroupId = attributes.value(QStringLiteral("id")).toString();
        } else if (ns == kContact && name == QLatin1String("groupMembershipInfo")) {
            // A membership without the deleted attribute counts as a current one.
            if (attributes.value(QStringLiteral("deleted")) != QLatin1String("true"))
                entry.groupMemberships << attributes.value(QStringLiteral("href")).toString();
        } else if (ns == kGd && name == QLatin1String("email")) {
            entry.emails << GoogleEmail{attributes.value(QStringLiteral("address")).toString(),
                                        kindOf(attributes.value(QStringLiteral("rel")).toString()),
                                        attributes.value(QStringLiteral("label")).toString(),
                                        attributes.value(QStringLiteral("primary")) == QLatin1String("true")};
        } else if (ns == kGd && name == QLatin1String("phoneNumber")) {
            // The attributes are at hand just at the start tag and the number comes as text
            // afterwards, so the phone waits here until the end tag adds it to the list.
            phone = GooglePhone();
            phone.kind = kindOf(attributes.value(QStringLiteral("rel")).toString());
            phone.label = attributes.value(QStringLiteral("label")).toString();
            phone.primary = attributes.value(QStringLiteral("primary")) == QLatin1String("true");
            reading = Text::Phone;
        } else if (ns == kBatch && name == QLatin1String("id")) {
            reading = Text::BatchId;
        } else if (ns == kBatch && name == QLatin1String("status")) {
            // A missing or non-numeric code leaves batchStatusCode unset, which keeps it distinct
            // from a real code 0.
            bool ok = false;
            const int code = attributes.value(QStringLiteral("code")).toInt(&ok);
            if (ok)
                entry.batchStatusCode = code;
            entry.batchStatusReason = attributes.value(QStringLiteral("reason")).toString();
        } else if (ns == kBatch && name == QLatin1String("interrupted")) {
            // One arg call fills all four places together, so a "%1" inside a value is not taken
            // for a placeholder.
            entry.batchInterrupted = QStringLiteral("reason %1, parsed %2, success %3, failures %4")
                                         .arg(attributes.value(QStringLiteral("reason")),
                                              attributes.value(QStringLiteral("parsed")),
                                              attributes.value(QStringLiteral("success")),
                                              attributes.value(QStringLiteral("failures")));
        }
    }
}

// Returns true when the reply must be rejected, with the reason set. parseFeed and parseEntry call
// it after every token they read, so a document type stops them before the root element is
// reached.
bool refuseDocumentType(QXmlStreamReader& xml, QString* error)
{
    if (xml.tokenType() != QXmlStreamReader::DTD && xml.tokenType() != QXmlStreamReader::EntityReference)
        return false;
    if (error)
        *error = QStringLiteral("the reply declares a document type, which is not read");
    return true;
}

// A document of one Atom root element with the namespaces declared on it (and the batch namespace
// for a batch feed), its content written by the function.
template <typename WriteContent>
QByteArray atomDocument(const QString& root, bool batch, WriteContent writeContent)
{
    // The writer appends to out as it goes, so out is complete once writeEndDocument has run.
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // The declarations precede writeStartElement so that they land on the root and the elements
    // inside need not repeat them.
    declareNamespaces(xml);
    if (batch)
        xml.writeNamespace(kBatch, QStringLiteral("batch"));
    xml.writeStartElement(kAtom, root);
    writeContent(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// The batch id and operation at the start of a batch feed's entry.
void writeBatchOperation(QXmlStreamWriter& xml, const QString& batchId, const QString& operation)
{
    xml.writeTextElement(kBatch, QStringLiteral("id"), batchId);
    xml.writeEmptyElement(kBatch, QStringLiteral("operation"));
    xml.writeAttribute(QStringLiteral("type"), operation);
}

// No answer, for the reason given.
std::nullopt_t refused(QString* error, const QString& why)
{
    // error may be null when the caller does not want the reason. Returning nullopt_t lets
    // functions with different optional types use this in one return statement.
    if (error)
        *error = why;
    return std::nullopt;
}

QString readerError(const QXmlStreamReader& xml)
{
    // The line number goes in first, so percent signs in the reader's message are not taken for
    // placeholders.
    return QStringLiteral("the reply is not well-formed XML (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString());
}

} // namespace

// The root element is the entry itself, with no batch namespace, since no batch elements are
// written.
QByteArray contactEntry(const GoogleContactEntry& entry)
{
    return atomDocument(QStringLiteral("entry"), false, [&](QXmlStreamWriter& xml) { writeEntryBody(xml, entry); });
}

QByteArray batchFeed(const QList<BatchItem>& items)
{
    return atomDocument(QStringLiteral("feed"), true, [&](QXmlStreamWriter& xml) {
        for (const BatchItem& item : items) {
            // The entry is opened here because the batch id and operation have to go in ahead of
            // the shared body.
            xml.writeStartElement(kAtom, QStringLiteral("entry"));
            writeBatchOperation(xml, item.batchId, item.operation);
            writeEntryBody(xml, item.entry);
            xml.writeEndElement();
        }
    });
}

// Copies the entries token by token and slips in additions at two points: the batch id and
// operation right after the entry's start tag, and the added addresses right before its end tag.
QByteArray batchUpdateFeed(const QList<BatchUpdate>& updates)
{
    return atomDocument(QStringLiteral("feed"), true, [&](QXmlStreamWriter& xml) {
        for (const BatchUpdate& update : updates) {
            QXmlStreamReader entry(update.entryXml);
            // Counts the open elements of the entry's own XML; 1 means that just the entry element
            // is open.
            int level = 0;
            while (!entry.atEnd()) {
                const QXmlStreamReader::TokenType token = entry.readNext();
                // The entries are nested in one feed document, so a document start or end of their
                // own must not be copied into it.
                if (token == QXmlStreamReader::StartDocument || token == QXmlStreamReader::EndDocument
                    || token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference
                    || token == QXmlStreamReader::Invalid)
                    continue;
                // This has to happen before the end tag is copied below; afterwards the addresses
                // would land outside the entry.
                if (token == QXmlStreamReader::EndElement && level == 1) {
                    for (const GoogleEmail& email : update.addedEmails) {
                        xml.writeEmptyElement(kGd, QStringLiteral("email"));
                        writeRelOrLabel(xml, email.kind, email.label);
                        xml.writeAttribute(QStringLiteral("address"), email.address);
                        writePrimary(xml, email.primary);
                    }
                }
                xml.writeCurrentToken(entry);
                // The level rises for every start tag, but the batch elements are written when it
                // becomes 1. For an entry with one child it runs 1, 2, 1, 0, so they are written
                // once.
                if (token == QXmlStreamReader::StartElement && ++level == 1) {
                    writeBatchOperation(xml, update.batchId, QStringLiteral("update"));
                } else if (token == QXmlStreamReader::EndElement) {
                    --level;
                }
            }
        }
    });
}

// All or nothing: after an error the entries read so far are dropped. On success error is left
// untouched.
std::optional<GoogleFeed> parseFeed(const QByteArray& text, QString* error)
{
    if (text.trimmed().isEmpty())
        return refused(error, QStringLiteral("the reply is empty"));
    QXmlStreamReader xml(text);
    GoogleFeed feed;
    bool sawFeed = false;
    int level = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (refuseDocumentType(xml, error))
            return std::nullopt;
        if (token == QXmlStreamReader::EndElement) {
            --level;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++level;
        // The root decides whether this is a feed at all; a reply with another root, such as an
        // HTML page, is refused here.
        if (level == 1) {
            if (xml.namespaceUri() != kAtom || xml.name() != QLatin1String("feed"))
                return refused(error, QStringLiteral("the reply is not an Atom feed"));
            sawFeed = true;
            continue;
        }
        if (level != 2 || xml.namespaceUri() != kAtom)
            continue;
        if (xml.name() == QLatin1String("entry")) {
            GoogleFeedEntry entry;
            readEntry(xml, entry);
            // readEntry consumes the entry's end tag, so this loop does not see it and the level
            // must drop from 2 to 1 by hand. Without that, the following entries would be taken
            // for deeper elements and skipped.
            --level;
            feed.entries << entry;
        } else if (xml.name() == QLatin1String("link")) {
            // Just the feed's own links arrive here, since links inside an entry are consumed by
            // readEntry. Other rel values are ignored, and of two links with the same rel the
            // later one stays.
            const QString rel = xml.attributes().value(QStringLiteral("rel")).toString();
            const QString href = xml.attributes().value(QStringLiteral("href")).toString();
            if (rel == kPostRel)
                feed.postLink = href;
            else if (rel == kBatchRel)
                feed.batchLink = href;
            else if (rel == QLatin1String("next"))
                feed.nextLink = href;
        }
    }
    // The loop also ends on a syntax error or a cut-off reply, so this check must come before the
    // feed is returned.
    if (xml.hasError())
        return refused(error, readerError(xml));
    if (!sawFeed)
        return refused(error, QStringLiteral("the reply is empty"));
    return feed;
}

// Same rules as parseFeed, but the root itself must be an Atom entry.
std::optional<GoogleFeedEntry> parseEntry(const QByteArray& text, QString* error)
{
    if (text.trimmed().isEmpty())
        return refused(error, QStringLiteral("the reply is empty"));
    QXmlStreamReader xml(text);
    std::optional<GoogleFeedEntry> entry;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (refuseDocumentType(xml, error))
            return std::nullopt;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (entry || xml.namespaceUri() != kAtom || xml.name() != QLatin1String("entry"))
            return refused(error, QStringLiteral("the reply is not an Atom entry"));
        entry = GoogleFeedEntry();
        // This reads through to the entry's end tag, so the loop gets none of the nested start
        // tags, which the test above would refuse.
        readEntry(xml, *entry);
    }
    // An entry may already be filled in when the text breaks off; it is discarded here.
    if (xml.hasError())
        return refused(error, readerError(xml));
    if (!entry && error)
        *error = QStringLiteral("the reply is empty");
    return entry;
}

} // namespace carvello::stores::google::FeedXml
