/*
 * Turns card files into blocks of properties and back into bytes, so that what was read can be
 * written again unchanged. Reading goes from bytes to physical lines, then to unfolded logical
 * lines, then line by line through VCardProperty::parse into one VCardBlock per card or stray
 * piece. A property holds its value still escaped and decodes it on request, because splitting at
 * separators has to happen before unescaping. It also holds the line it was read from, which
 * contentLine() prefers over rebuilding, until addParameter() drops it. Writing goes through
 * serialize(), which encodes each line as UTF-8 and then folds it.
 */
#include "platform/VCard.h"

#include <QStringDecoder>

namespace carvello::platform {

namespace {

// Counts UTF-8 bytes, not characters, and leaves out the line ending.
constexpr int kFoldOctets = 75;

// ASCII only, so an accented letter makes a name invalid.
bool isNameCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
        || c == u'-' || c == u'_';
}

bool isValidName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (!isNameCharacter(c))
            return false;
    }
    return true;
}

// Double quotes are removed because parse() knows no escape for them: one inside a quoted value
// would end it early. The separators need the quotes, so a"b;c is written as "ab;c".
QString quotedIfNeeded(QString value)
{
    value.remove(u'"');
    for (QChar c : value) {
        if (c == u';' || c == u':' || c == u',')
            return u'"' + value + u'"';
    }
    return value;
}

} // namespace

// The name is upper-cased here, which first() relies on. source_ stays empty, so contentLine()
// builds the line from the fields.
VCardProperty::VCardProperty(const QString& name, const QString& rawValue, const QString& group)
    : group_(group), name_(name.toUpper()), rawValue_(rawValue)
{
}

VCardProperty VCardProperty::text(const QString& name, const QString& text, const QString& group)
{
    return VCardProperty(name, VCardText::escape(text), group);
}

// The parts are escaped before joining, so a ";" inside a part stays apart from the ones between
// parts: "Doe;Jr" and "Ann" give Doe\;Jr;Ann, which components() splits back into two.
VCardProperty VCardProperty::structured(const QString& name, const QStringList& parts, const QString& group)
{
    QStringList escaped;
    escaped.reserve(parts.size());
    for (const QString& part : parts)
        escaped.append(VCardText::escape(part));
    return VCardProperty(name, escaped.join(u';'), group);
}

// Gathers values across repeated parameters, in card order. Each stored value is split once more
// because a quoted list arrives from parse() as a single value: TYPE="home,work" followed by
// TYPE=cell gives home, work and cell.
QStringList VCardProperty::parameterValues(const QString& name) const
{
    QStringList values;
    for (const auto& [parameter, list] : parameters_) {
        if (parameter.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& value : list) {
            for (const QString& item : value.split(u',', Qt::SkipEmptyParts))
                values.append(item.trimmed());
        }
    }
    return values;
}

bool VCardProperty::hasType(const QString& type) const
{
    return parameterValues(QStringLiteral("TYPE")).contains(type, Qt::CaseInsensitive);
}

void VCardProperty::addParameter(const QString& name, const QStringList& values)
{
    parameters_.append({name.toUpper(), values});
    // The line as read lacks the new parameter; if it were kept, contentLine() would return it and
    // the addition would never be written.
    source_.clear();
}

QString VCardProperty::text() const { return VCardText::unescape(rawValue_); }

// Splits first and unescapes afterwards; the other way round, an escaped ";" would cut its part in
// two. An empty value gives one empty part, not an empty list.
QStringList VCardProperty::components() const
{
    QStringList parts = VCardText::splitRaw(rawValue_, u';');
    for (QString& part : parts)
        part = VCardText::unescape(part);
    return parts;
}

// An index outside the parts gives an empty list, while a part that exists but is empty gives one
// empty item.
QStringList VCardProperty::componentItems(qsizetype index) const
{
    const QStringList parts = VCardText::splitRaw(rawValue_, u';');
    if (index < 0 || index >= parts.size())
        return {};
    QStringList items = VCardText::splitRaw(parts.at(index), u',');
    for (QString& item : items)
        item = VCardText::unescape(item);
    return items;
}

QString VCardProperty::contentLine() const
{
    if (!source_.isEmpty())
        return source_;
    QString line;
    if (!group_.isEmpty())
        line += group_ + u'.';
    line += name_;
    for (const auto& [parameter, values] : parameters_) {
        line += u';' + parameter;
        // A parameter without values is written as its bare name, with no "=".
        if (values.isEmpty())
            continue;
        QStringList quoted;
        for (const QString& value : values)
            quoted.append(quotedIfNeeded(value));
        line += u'=' + quoted.join(u',');
    }
    return line + u':' + rawValue_;
}

// Fills this property from one unfolded line and reports through error, which may be null.
// item1.TEL;TYPE="home,work":12 gives group item1, name TEL, one TYPE value home,work and raw
// value 12. After a failure the fields may be partly filled, so the object is not to be used. The
// reasons are worded to follow "line N is" in VCardText::parse().
bool VCardProperty::parse(const QString& logicalLine, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    *this = VCardProperty();
    const qsizetype length = logicalLine.size();
    qsizetype pos = 0;
    while (pos < length && logicalLine.at(pos) != u';' && logicalLine.at(pos) != u':')
        ++pos;
    if (pos == length)
        return fail(QStringLiteral("a line without \":\""));
    QString head = logicalLine.left(pos);
    // Only the first dot separates the group; a second one stays in the name and makes it invalid.
    // Dots in the value are out of reach, since head ends at the first ";" or ":".
    const qsizetype dot = head.indexOf(u'.');
    if (dot >= 0) {
        group_ = head.left(dot);
        head = head.mid(dot + 1);
        if (!isValidName(group_))
            return fail(QStringLiteral("a bad group name"));
    }
    if (!isValidName(head))
        return fail(head.isEmpty() ? QStringLiteral("a line without a property name")
                                   : QStringLiteral("a bad property name"));
    name_ = head.toUpper();

    // Parameters: NAME=value,"quoted value";... up to the first colon outside quotes.
    while (pos < length && logicalLine.at(pos) == u';') {
        ++pos;
        qsizetype nameEnd = pos;
        while (nameEnd < length && logicalLine.at(nameEnd) != u'=' && logicalLine.at(nameEnd) != u';'
               && logicalLine.at(nameEnd) != u':')
            ++nameEnd;
        if (nameEnd == length)
            return fail(QStringLiteral("a line without \":\""));
        const QString parameterName = logicalLine.mid(pos, nameEnd - pos).trimmed();
        pos = nameEnd;
        if (logicalLine.at(pos) != u'=') {
            // vCard 2.1 writes bare types ("TEL;HOME;VOICE:").
            if (!parameterName.isEmpty())
                parameters_.append({QStringLiteral("TYPE"), {parameterName}});
            // pos stands on the ";" or ":" after the bare word, so the outer loop goes on with the
            // next parameter or stops at the value.
            continue;
        }
        ++pos;
        QStringList values;
        QString value;
        bool quoted = false;
        // Separators count only outside quotes; inside them ";", ":" and "," are plain text. TYPE=
        // with nothing after it gives one empty value.
        for (;;) {
            if (pos == length)
                return fail(quoted ? QStringLiteral("an unterminated quote") : QStringLiteral("a line without \":\""));
            const QChar c = logicalLine.at(pos);
            if (quoted) {
                if (c == u'"')
                    quoted = false;
                else
                    value += c;
                ++pos;
                continue;
            }
            if (c == u'"') {
                quoted = true;
                ++pos;
            } else if (c == u',') {
                values.append(value);
                value.clear();
                ++pos;
            } else if (c == u';' || c == u':') {
                values.append(value);
                // The ";" or ":" is left unread for the outer loop, which decides by it whether
                // another parameter follows.
                break;
            } else {
                value += c;
                ++pos;
            }
        }
        if (!isValidName(parameterName))
            return fail(QStringLiteral("a bad parameter name"));
        parameters_.append({parameterName.toUpper(), values});
    }
    if (pos >= length || logicalLine.at(pos) != u':')
        return fail(QStringLiteral("a line without \":\""));
    // Later colons belong to the value: X:a:b has the raw value a:b. source_ is set only here,
    // once the whole line has been accepted.
    rawValue_ = logicalLine.mid(pos + 1);
    source_ = logicalLine;
    return true;
}

// The comparison is exact and stored names are upper-case, so a lower-case argument finds nothing.
// The pointer leads into properties and must not be used after that list changes.
const VCardProperty* VCard::first(const QString& name) const
{
    for (const VCardProperty& property : properties) {
        if (property.name() == name)
            return &property;
    }
    return nullptr;
}

namespace VCardText {

namespace {

// Byte offsets into the file. For AB, CRLF, C the lines are {0, 2, 4} and {4, 5, 5}.
struct PhysicalLine {
    qsizetype start = 0;
    qsizetype end = 0;  // before the line ending
    qsizetype next = 0; // after the line ending
};

// A line after unfolding, with the indexes of its first and last physical lines, both included, so
// that line numbers and raw bytes can be traced back to the file.
struct LogicalLine {
    QByteArray bytes;
    int firstPhysical = 0;
    int lastPhysical = 0;
};

QList<PhysicalLine> physicalLines(const QByteArray& data)
{
    QList<PhysicalLine> lines;
    // A byte-order mark before the first card is not part of it.
    qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype size = data.size();
    for (qsizetype i = start; i < size; ++i) {
        const char c = data.at(i);
        if (c != '\n' && c != '\r')
            continue;
        qsizetype next = i + 1;
        if (c == '\r' && next < size && data.at(next) == '\n')
            ++next;
        lines.append({start, i, next});
        start = next;
        // The loop's own increment then lands on next, so the LF of a CRLF is not taken for a
        // second line ending.
        i = next - 1;
    }
    // A last line without an ending still counts; data that ends in a line ending adds no empty
    // line.
    if (start < size)
        lines.append({start, size, size});
    return lines;
}

// Unfolds bytes rather than text, because a fold may fall inside a UTF-8 sequence, which decodes
// only once its halves are joined. An indented line at the start or after an empty line has
// nothing to continue and stands as its own line.
QList<LogicalLine> logicalLines(const QByteArray& data, const QList<PhysicalLine>& physical)
{
    QList<LogicalLine> logical;
    for (int i = 0; i < physical.size(); ++i) {
        const PhysicalLine& line = physical.at(i);
        const QByteArray bytes = data.mid(line.start, line.end - line.start);
        const bool continues = !bytes.isEmpty() && (bytes.at(0) == ' ' || bytes.at(0) == '\t');
        if (continues && !logical.isEmpty() && logical.last().lastPhysical == i - 1
            && !logical.last().bytes.isEmpty()) {
            // Only the one folding blank goes; further blanks are content, so NOTE:ab followed by
            // two blanks and cd gives NOTE:ab cd.
            logical.last().bytes += bytes.mid(1);
            logical.last().lastPhysical = i;
        } else {
            logical.append({bytes, i, i});
        }
    }
    return logical;
}

bool decodeUtf8(const QByteArray& bytes, QString* text)
{
    // Stateless makes a sequence cut off at the end an error instead of something held over for a
    // later call. The decoding itself runs on assignment to the text, so hasError() has to be
    // asked after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool isMarker(const QString& line, QLatin1StringView marker)
{
    return line.trimmed().compare(marker, Qt::CaseInsensitive) == 0;
}

} // namespace

// Each turn of the outer loop skips a blank line, collects stray text or reads one card, and
// leaves i on the first line not yet used.
QList<VCardBlock> parse(const QByteArray& data)
{
    const QList<PhysicalLine> physical = physicalLines(data);
    const QList<LogicalLine> logical = logicalLines(data, physical);
    QList<VCardBlock> blocks;

    // Runs up to next rather than end, so the piece includes its last line ending.
    const auto rawOf = [&](int firstPhysical, int lastPhysical) {
        const qsizetype start = physical.at(firstPhysical).start;
        return data.mid(start, physical.at(lastPhysical).next - start);
    };

    qsizetype i = 0;
    while (i < logical.size()) {
        QString text;
        const bool utf8 = decodeUtf8(logical.at(i).bytes, &text);
        // Blank lines between blocks yield no block and belong to no raw bytes.
        if (utf8 && text.trimmed().isEmpty()) {
            ++i;
            continue;
        }
        if (!utf8 || !isMarker(text, QLatin1StringView("BEGIN:VCARD"))) {
            // Text outside any card: keep it as one piece up to the next card.
            const qsizetype first = i;
            // The first line is already known not to start a card, so i moves on at least once and
            // i - 1 below is valid. Undecodable lines are taken in as well.
            while (i < logical.size()) {
                QString next;
                if (decodeUtf8(logical.at(i).bytes, &next) && isMarker(next, QLatin1StringView("BEGIN:VCARD")))
                    break;
                ++i;
            }
            VCardBlock block;
            block.raw = rawOf(logical.at(first).firstPhysical, logical.at(i - 1).lastPhysical);
            block.line = logical.at(first).firstPhysical + 1;
            block.error = QStringLiteral("text outside a card");
            blocks.append(block);
            continue;
        }

        VCardBlock block;
        block.line = logical.at(i).firstPhysical + 1;
        const qsizetype begin = i;
        // Counts open BEGIN lines so that an inner END does not close the outer card: BEGIN,
        // BEGIN, END, END goes 1, 2, 1, 0, and all four lines form one block.
        int depth = 1;
        ++i;
        for (; i < logical.size(); ++i) {
            QString lineText;
            const int lineNumber = logical.at(i).firstPhysical + 1;
            if (!decodeUtf8(logical.at(i).bytes, &lineText)) {
                // Only the first error is kept. Reading goes on regardless, to find the END that
                // closes the block.
                if (block.error.isEmpty())
                    block.error = QStringLiteral("line %1 is not valid UTF-8").arg(lineNumber);
                continue;
            }
            if (isMarker(lineText, QLatin1StringView("END:VCARD"))) {
                if (--depth == 0)
                    break;
                continue;
            }
            if (isMarker(lineText, QLatin1StringView("BEGIN:VCARD"))) {
                ++depth;
                if (block.error.isEmpty())
                    block.error = QStringLiteral("line %1 starts a card inside a card").arg(lineNumber);
                continue;
            }
            if (lineText.trimmed().isEmpty())
                continue;
            VCardProperty property;
            QString why;
            if (!property.parse(lineText, &why)) {
                if (block.error.isEmpty())
                    block.error = QStringLiteral("line %1 is %2").arg(lineNumber).arg(why);
                continue;
            }
            block.card.properties.append(property);
        }
        // i stands on the closing END line if there was one; otherwise it equals the line count,
        // and the block reaches to the last line.
        const bool ended = i < logical.size();
        const qsizetype last = ended ? i : logical.size() - 1;
        if (!ended && block.error.isEmpty())
            block.error = QStringLiteral("the card has no END:VCARD");
        block.raw = rawOf(logical.at(begin).firstPhysical, logical.at(last).lastPhysical);
        // One bad line makes the whole card unreadable. The properties read so far are dropped,
        // leaving raw as the block's content, so a partial card is not mistaken for a whole one.
        block.isCard = block.error.isEmpty();
        if (!block.isCard)
            block.card = VCard();
        blocks.append(block);
        i = last + 1;
    }
    return blocks;
}

// A line of 160 ASCII bytes is cut into 75, 74 and 11; each continuation gains a leading blank,
// which logicalLines() takes off again.
QByteArray fold(const QByteArray& line)
{
    if (line.size() <= kFoldOctets)
        return line;
    QByteArray out;
    qsizetype pos = 0;
    int limit = kFoldOctets;
    while (pos < line.size()) {
        // If a two-byte character would start at the 75th byte, the cut moves back to 74 and the
        // character goes whole to the next line. At least one byte is taken each time, so the loop
        // ends even on malformed input.
        qsizetype take = qMin<qsizetype>(limit, line.size() - pos);
        // Never cut inside a UTF-8 sequence: back off to the start of the character.
        while (take > 1 && pos + take < line.size() && (static_cast<uchar>(line.at(pos + take)) & 0xC0) == 0x80)
            --take;
        if (pos > 0)
            out += "\r\n ";
        out += line.mid(pos, take);
        pos += take;
        limit = kFoldOctets - 1; // the leading blank counts
    }
    return out;
}

QByteArray serialize(const VCard& card)
{
    QByteArray out("BEGIN:VCARD\r\n");
    // Folding comes after the UTF-8 conversion because the limit is in bytes. Lines kept from a
    // card are stored unfolded, so they are folded anew here.
    for (const VCardProperty& property : card.properties)
        out += fold(property.contentLine().toUtf8()) + "\r\n";
    out += "END:VCARD\r\n";
    return out;
}

QString escape(const QString& text)
{
    QString normalized = text;
    // CRLF must go before the lone CR; in the other order, one CRLF would turn into two line
    // feeds.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    QString out;
    out.reserve(normalized.size() + 8);
    // One pass over the text, so the backslashes added here are not escaped again.
    for (QChar c : normalized) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u';': out += QStringLiteral("\\;"); break;
        case u',': out += QStringLiteral("\\,"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        default: out += c;
        }
    }
    return out;
}

// Reads each backslash together with the character after it, so an escaped backslash followed by n
// gives a backslash and an n, not a line feed. A lone backslash at the end is kept.
QString unescape(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != u'\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw.at(++i);
        out += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
    }
    return out;
}

QStringList splitRaw(const QString& raw, QChar separator)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // An escape is copied as a pair, so its second character is never tested as a separator:
        // a\;b;c splits into a\;b and c, while in a\\;b the backslash is the escaped one and the
        // ";" does split.
        if (c == u'\\' && i + 1 < raw.size()) {
            current += c;
            current += raw.at(++i);
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // Added even when empty, so there is at least one part and a trailing separator gives an empty
    // last one.
    parts.append(current);
    return parts;
}

} // namespace VCardText
} // namespace carvello::platform
