#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace carvello::platform {

// One content line of a vCard: [group.]NAME;PARAM=v1,v2:value. The value is kept as it stands in the
// card (still escaped); text(), components() and listItems() decode it.
class VCardProperty {
public:
    VCardProperty() = default;
    // A property with a value that is already in card form (escaped).
    VCardProperty(const QString& name, const QString& rawValue, const QString& group = {});
    // A property holding one text, escaped here.
    static VCardProperty text(const QString& name, const QString& text, const QString& group = {});
    // A structured property (N, ADR, ORG): each part escaped and joined with ";".
    static VCardProperty structured(const QString& name, const QStringList& parts, const QString& group = {});

    // Group prefix ("item1"), null when the line has none; compared case-insensitively.
    QString group() const { return group_; }
    // Property name, upper-cased ("TEL").
    QString name() const { return name_; }
    QString rawValue() const { return rawValue_; }

    // Parameters in card order; names upper-cased, values as written (quotes removed).
    const QList<QPair<QString, QStringList>>& parameters() const { return parameters_; }
    // Every value of the named parameter (comma lists split); empty when it is absent.
    QStringList parameterValues(const QString& name) const;
    // True when the TYPE parameter holds the value, ignoring case.
    bool hasType(const QString& type) const;
    void addParameter(const QString& name, const QStringList& values);

    // The value as one text, escapes decoded ("\n" gives a line feed).
    QString text() const;
    // The value split at unescaped ";" into its decoded parts (N, ADR, ORG).
    QStringList components() const;
    // One part of a structured value split at unescaped "," into decoded items.
    QStringList componentItems(qsizetype index) const;

    // The logical line as it was read; empty for lines made here. A line kept from a card is
    // written back exactly as it was read.
    QString sourceLine() const { return source_; }
    // The logical line to write: the line as read, else group, name, parameters and value.
    QString contentLine() const;

    bool parse(const QString& logicalLine, QString* error);

private:
    QString group_;
    QString name_;
    QList<QPair<QString, QStringList>> parameters_;
    QString rawValue_;
    QString source_;
};

// The content lines of one card, without BEGIN and END.
struct VCard {
    QList<VCardProperty> properties;

    // The first property of the name (upper-case), or nullptr.
    const VCardProperty* first(const QString& name) const;
};

// A piece of a card file: a card read whole, or the bytes of something that is not a readable card
// (kept so that rewriting the file loses it not), with where and why.
struct VCardBlock {
    bool isCard = false;
    VCard card;
    QByteArray raw;   // the block's bytes as they stand in the file
    int line = 0;     // first line of the block, counted from 1
    QString error;    // why it is not a card; empty for cards
};

namespace VCardText {

// Splits file contents into cards and unreadable pieces, in file order. Lines end in CRLF, LF or CR;
// a line that starts with a blank or a tab continues the one before.
QList<VCardBlock> parse(const QByteArray& data);

// One card as vCard text: BEGIN:VCARD, the lines, END:VCARD; UTF-8, CRLF, folded at 75 octets.
QByteArray serialize(const VCard& card);

// Folds one logical line (UTF-8) at 75 octets without cutting a character; no line ending added.
QByteArray fold(const QByteArray& line);

// Text to card form: "\" ";" "," and line breaks (CRLF, LF, CR) become "\\" "\;" "\," "\n".
// A null text gives the empty text.
QString escape(const QString& text);
// Card form to text: "\n" and "\N" give a line feed, "\x" gives x.
QString unescape(const QString& raw);
// Splits a raw value at separators that are not escaped; parts stay escaped.
QStringList splitRaw(const QString& raw, QChar separator);

} // namespace VCardText
} // namespace carvello::platform
