/*
 * Turns HTML or RTF into a list of text runs, each with the link it stands under or an empty link.
 * Both readers go through the input from front to back and, on unfinished markup, read on to the
 * end of the input instead of reporting an error. They hand their characters to append, which
 * joins neighbours under the same link. The HTML reader holds back white space until the next
 * visible character decides whether it is shown; the RTF reader keeps a stack of groups whose top
 * decides where text goes.
 */
#include "capture/LinkedText.h"

#include <QHash>

#include <algorithm>
#include <cctype>

#include <vector>

namespace carvello::capture {

namespace {

// Appends text under a link, joining it to the last run when that has the same link.
void append(LinkedText& runs, const QString& text, const QString& link)
{
    if (text.isEmpty())
        return;
    // QString treats a null and an empty link as equal, so the RTF reader's unset link and an
    // explicit empty one end up in the same run.
    if (!runs.isEmpty() && runs.last().link == link)
        runs.last().text += text;
    else
        runs.append({text, link});
}

// Answers a null QChar when no text has been written yet, which the callers use to recognise the
// start of the output.
QChar lastChar(const LinkedText& runs)
{
    for (auto it = runs.crbegin(); it != runs.crend(); ++it)
        if (!it->text.isEmpty())
            return it->text.back();
    return QChar();
}

// --- HTML ----------------------------------------------------------------------------------------

const QHash<QString, char16_t>& namedReferences()
{
    // Names are matched with their case, and each stands for one UTF-16 unit; an unknown name
    // stays in the text as written.
    static const QHash<QString, char16_t> names = {
        {QStringLiteral("amp"), u'&'},      {QStringLiteral("lt"), u'<'},       {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},     {QStringLiteral("apos"), u'\''},    {QStringLiteral("nbsp"), u'\u00A0'},
        {QStringLiteral("copy"), u'\u00A9'}, {QStringLiteral("reg"), u'\u00AE'}, {QStringLiteral("trade"), u'\u2122'},
        {QStringLiteral("ndash"), u'\u2013'}, {QStringLiteral("mdash"), u'\u2014'}, {QStringLiteral("hellip"), u'\u2026'},
        {QStringLiteral("lsquo"), u'\u2018'}, {QStringLiteral("rsquo"), u'\u2019'}, {QStringLiteral("ldquo"), u'\u201C'},
        {QStringLiteral("rdquo"), u'\u201D'}, {QStringLiteral("bull"), u'\u2022'}, {QStringLiteral("middot"), u'\u00B7'},
        {QStringLiteral("euro"), u'\u20AC'}, {QStringLiteral("pound"), u'\u00A3'}, {QStringLiteral("eacute"), u'\u00E9'},
    };
    return names;
}

// The character reference at text[i] ("&amp;", "&#64;", "&#x40;"), its characters and its length;
// a lone "&" stands for itself.
QString decodeReference(const QString& text, qsizetype i, qsizetype& length)
{
    const qsizetype end = text.indexOf(u';', i + 1);
    // Rules out "&;" and a missing semicolon, and the limit of 12 keeps a plain "&" from reaching
    // for a distant one. For "&amp;" at 0 the end is 4, the name is the 3 characters from 1, and
    // the length is 5.
    if (end > i + 1 && end - i <= 12) {
        const QString name = text.mid(i + 1, end - i - 1);
        if (name.startsWith(u'#')) {
            bool ok = false;
            // "&#x40;" gives the name "#x40", whose "40" in base 16 is 64, the same "@" as
            // "&#64;". With no digits the conversion fails and ok stays false.
            const uint code = (name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X'))
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            // Zero, surrogate halves and codes past the end of Unicode are no characters; they
            // fall through and the "&" is kept as text.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                length = end - i + 1;
                const char32_t c = code;
                // A code above 0xFFFF becomes two QChars, which is why the function returns a
                // string.
                return QString::fromUcs4(&c, 1);
            }
        } else if (const auto found = namedReferences().constFind(name); found != namedReferences().cend()) {
            length = end - i + 1;
            return QString(QChar(*found));
        }
    }
    // Only the "&" is consumed, so the caller goes on with the characters after it as ordinary
    // text.
    length = 1;
    return QStringLiteral("&");
}

QString decodeReferences(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == u'&') {
            qsizetype length = 1;
            out += decodeReference(text, i, length);
            // Continues behind the decoded reference, so its result is not decoded again:
            // "&amp;lt;" becomes "&lt;".
            i += length;
        } else {
            out += text.at(i++);
        }
    }
    return out;
}

bool isHtmlSpace(QChar c)
{
    // The no-break space is left out on purpose of collapsing: it counts as a visible character
    // and is kept.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isBlockElement(const QString& name)
{
    // Compared with lower-case names, as readTag delivers them. Opening and closing tags of these
    // elements both start a new line.
    static const QStringList blocks = {
        QStringLiteral("p"),     QStringLiteral("div"),     QStringLiteral("li"),      QStringLiteral("tr"),
        QStringLiteral("h1"),    QStringLiteral("h2"),      QStringLiteral("h3"),      QStringLiteral("h4"),
        QStringLiteral("h5"),    QStringLiteral("h6"),      QStringLiteral("table"),   QStringLiteral("ul"),
        QStringLiteral("ol"),    QStringLiteral("blockquote"), QStringLiteral("pre"),  QStringLiteral("section"),
        QStringLiteral("article"), QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("address"),
        QStringLiteral("dt"),    QStringLiteral("dd"),      QStringLiteral("dl"),      QStringLiteral("hr"),
        QStringLiteral("body"),  QStringLiteral("form"),    QStringLiteral("fieldset"), QStringLiteral("nav"),
    };
    return blocks.contains(name);
}

struct Tag {
    QString name; // lower case
    bool closing = false;
    QString href; // decoded, for <a>
};

// Reads the tag starting at html[i] == '<'; its end is the position after '>'.
Tag readTag(const QString& html, qsizetype i, qsizetype& end)
{
    Tag tag;
    qsizetype p = i + 1;
    if (p < html.size() && html.at(p) == u'/') {
        tag.closing = true;
        ++p;
    }
    const qsizetype nameStart = p;
    while (p < html.size() && (html.at(p).isLetterOrNumber() || html.at(p) == u'-' || html.at(p) == u':'))
        ++p;
    tag.name = html.mid(nameStart, p - nameStart).toLower();
    // Attributes, with quoted values that may hold '>'.
    while (p < html.size() && html.at(p) != u'>') {
        while (p < html.size() && (isHtmlSpace(html.at(p)) || html.at(p) == u'/'))
            ++p;
        const qsizetype attrStart = p;
        while (p < html.size() && !isHtmlSpace(html.at(p)) && html.at(p) != u'=' && html.at(p) != u'>')
            ++p;
        const QString attr = html.mid(attrStart, p - attrStart).toLower();
        while (p < html.size() && isHtmlSpace(html.at(p)))
            ++p;
        QString value;
        if (p < html.size() && html.at(p) == u'=') {
            ++p;
            while (p < html.size() && isHtmlSpace(html.at(p)))
                ++p;
            if (p < html.size() && (html.at(p) == u'"' || html.at(p) == u'\'')) {
                const QChar quote = html.at(p);
                // A quoted value ends at the same quote character, so it may hold ">" or the other
                // quote. If the quote is not closed, the value takes the rest of the input.
                const qsizetype close = html.indexOf(quote, p + 1);
                const qsizetype stop = close < 0 ? html.size() : close;
                value = html.mid(p + 1, stop - p - 1);
                p = close < 0 ? html.size() : close + 1;
            } else {
                // An unquoted value ends at white space or ">", so a "/" inside an address stays
                // part of it.
                const qsizetype valueStart = p;
                while (p < html.size() && !isHtmlSpace(html.at(p)) && html.at(p) != u'>')
                    ++p;
                value = html.mid(valueStart, p - valueStart);
            }
        }
        if (attr == u"href")
            tag.href = decodeReferences(value).trimmed();
        if (attr.isEmpty() && p < html.size() && html.at(p) != u'>')
            ++p; // a stray character
    }
    // A tag without ">" reaches to the end of the input. The end lies beyond i in either case, so
    // the caller's loop moves on.
    end = p < html.size() ? p + 1 : html.size();
    return tag;
}

// Removes spaces that end the last line.
void trimTrailingSpaces(LinkedText& runs)
{
    // Goes back over several runs, since a space may stand alone under its own link. Runs emptied
    // on the way are removed; tabs, newlines and no-break spaces stop it.
    while (!runs.isEmpty()) {
        QString& text = runs.last().text;
        while (!text.isEmpty() && text.back() == u' ')
            text.chop(1);
        if (!text.isEmpty())
            return;
        runs.removeLast();
    }
}

void lineBreak(LinkedText& runs, bool always)
{
    trimTrailingSpaces(runs);
    const QChar last = lastChar(runs);
    // Without always, nothing is added at the start or after a newline, so "a</p><p>b" gives one
    // break although two tags ask for it. With always, "a<br><br>b" keeps its empty line. The
    // newline carries no link, even inside one.
    if (always || (!last.isNull() && last != u'\n'))
        append(runs, QStringLiteral("\n"), QStringLiteral(""));
}

// --- RTF -----------------------------------------------------------------------------------------

// Windows-1252 where it differs from Latin-1 (0x80 to 0x9F).
char16_t cp1252(unsigned char byte)
{
    // Indexed by byte minus 0x80: 0x93 takes entry 19, the left double quote 0x201C. Bytes without
    // a character of their own, such as 0x81, keep their value.
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte);
}

// Where the text of a group goes: Text and Result to the output, Instruction to the innermost open
// field, Skip nowhere.
enum class Destination { Text, Skip, Instruction, Result };

struct RtfGroup {
    Destination destination = Destination::Text;
    QString link;
    int unicodeSkip = 1;
};

struct Field {
    // The number of open groups when \field was read; the field ends when fewer are left.
    size_t depth = 0;
    QString instruction;
};

// The address of a HYPERLINK field instruction: HYPERLINK "address" (switches such as \l aside).
QString hyperlinkTarget(const QString& instruction)
{
    const QString text = instruction.trimmed();
    if (!text.startsWith(QStringLiteral("HYPERLINK"), Qt::CaseInsensitive))
        return QStringLiteral("");
    const qsizetype open = text.indexOf(u'"');
    if (open >= 0) {
        const qsizetype close = text.indexOf(u'"', open + 1);
        return text.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    // Skips the 9 characters of HYPERLINK; without quotes the first word that is not a backslash
    // switch is the address.
    const QStringList words = text.mid(9).split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words)
        if (!word.startsWith(u'\\'))
            return word;
    return QStringLiteral("");
}

bool isSkippedDestination(const QByteArray& word)
{
    // Groups that hold tables, pictures or page furniture instead of body text. Groups nested in
    // them are skipped too, because they inherit the destination.
    static const QList<QByteArray> skipped = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object",
                                              "header", "footer", "headerl", "headerr", "footerl", "footerr",
                                              "themedata", "colorschememapping", "datastore", "latentstyles",
                                              "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
                                              "mmathPr", "filetbl", "revtbl", "footnote", "pgdsctbl", "expandedcolortbl"};
    return skipped.contains(word);
}

} // namespace

QString plainTextOf(const LinkedText& runs)
{
    QString text;
    for (const TextRun& run : runs)
        text += run.text;
    return text;
}

LinkedText linkedTextFromHtml(const QString& html)
{
    LinkedText runs;
    QString link = QStringLiteral("");
    QString skipUntil; // the closing tag of an element whose contents are not shown
    // A stretch of white space is only remembered here. It becomes a single space before the next
    // visible character, and vanishes at the start, after a newline or tab, and at the end.
    bool pendingSpace = false;
    // Set once a row has its first cell, so that tabs stand between cells and not before the
    // first.
    bool cellStarted = false;

    for (qsizetype i = 0; i < html.size();) {
        const QChar c = html.at(i);
        if (c == u'<') {
            // Comments are handled before tags because they may contain ">", where readTag would
            // stop too early.
            if (html.mid(i, 4) == u"<!--") {
                const qsizetype close = html.indexOf(QStringLiteral("-->"), i + 4);
                i = close < 0 ? html.size() : close + 3;
                continue;
            }
            if (i + 1 < html.size() && (html.at(i + 1) == u'!' || html.at(i + 1) == u'?')) {
                const qsizetype close = html.indexOf(u'>', i);
                i = close < 0 ? html.size() : close + 1;
                continue;
            }
            // In "1 < 2" a space follows the "<", so control falls through to the text handling
            // below.
            if (i + 1 >= html.size() || !(html.at(i + 1).isLetter() || html.at(i + 1) == u'/')) {
                // A '<' that starts no tag is text.
            } else {
                qsizetype end = i;
                const Tag tag = readTag(html, i, end);
                i = end;
                if (!skipUntil.isEmpty()) {
                    // Inside a skipped element other tags are read and dropped; only its own
                    // closing tag shows text again.
                    if (tag.closing && tag.name == skipUntil)
                        skipUntil.clear();
                    continue;
                }
                if (!tag.closing && (tag.name == u"script" || tag.name == u"style" || tag.name == u"title")) {
                    skipUntil = tag.name;
                    continue;
                }
                if (tag.name == u"a") {
                    // The waiting space is written before the link changes, so it stays with the
                    // text it follows: in "see <a href=...>here</a>" the space belongs to "see"
                    // and the link covers just "here".
                    if (pendingSpace && !lastChar(runs).isNull() && lastChar(runs) != u'\n') {
                        append(runs, QStringLiteral(" "), link);
                        pendingSpace = false;
                    }
                    // An anchor without an address has an empty href, so its text counts as not
                    // linked.
                    link = tag.closing ? QStringLiteral("") : tag.href;
                } else if (tag.name == u"br") {
                    lineBreak(runs, true);
                    pendingSpace = false;
                } else if (tag.name == u"td" || tag.name == u"th") {
                    if (!tag.closing) {
                        if (cellStarted)
                            append(runs, QStringLiteral("\t"), QStringLiteral(""));
                        cellStarted = true;
                        pendingSpace = false;
                    }
                } else if (isBlockElement(tag.name)) {
                    lineBreak(runs, false);
                    pendingSpace = false;
                    // Both <tr> and </tr> get here, so the first cell of the next row gets no tab.
                    if (tag.name == u"tr")
                        cellStarted = false;
                }
                continue;
            }
        }
        if (!skipUntil.isEmpty()) {
            ++i;
            continue;
        }
        if (isHtmlSpace(c)) {
            pendingSpace = true;
            ++i;
            continue;
        }
        QString piece;
        if (c == u'&') {
            qsizetype length = 1;
            // "&nbsp;" gives U+00A0, which does not pass through the white space test above and so
            // is not collapsed.
            piece = decodeReference(html, i, length);
            i += length;
        } else {
            piece = c;
            ++i;
        }
        if (pendingSpace) {
            const QChar last = lastChar(runs);
            // "a", two spaces and "b" come out as "a b"; the space takes the link in force at the
            // visible character.
            if (!last.isNull() && last != u'\n' && last != u'\t')
                piece.prepend(u' ');
            pendingSpace = false;
        }
        append(runs, piece, link);
    }
    trimTrailingSpaces(runs);
    // Block elements leave a newline behind, so "<p>a</p>" would end with one; all newlines at the
    // end are removed, along with runs that become empty. Spaces before them were already cut by
    // lineBreak.
    while (!runs.isEmpty() && runs.last().text.endsWith(u'\n')) {
        runs.last().text.chop(1);
        if (runs.last().text.isEmpty())
            runs.removeLast();
    }
    return runs;
}

LinkedText linkedTextFromRtf(const QByteArray& rtf)
{
    LinkedText runs;
    // Starts with one group outside any brace. The closing brace does not remove it, so
    // groups.back() is valid throughout, even with surplus braces.
    std::vector<RtfGroup> groups(1);
    std::vector<Field> fields;
    int skipCount = 0; // fallback characters still to skip after \uN
    bool nextGroupIgnorable = false;

    auto put = [&](const QString& text) {
        // put is called with one character at a time, so each call during a skip uses up one
        // fallback character, whatever the group's destination.
        if (skipCount > 0) {
            skipCount -= 1;
            return;
        }
        RtfGroup& group = groups.back();
        switch (group.destination) {
        case Destination::Skip:
            return;
        case Destination::Instruction:
            // Instruction text outside a field has nowhere to go and is dropped.
            if (!fields.empty())
                fields.back().instruction += text;
            return;
        case Destination::Text:
        case Destination::Result:
            append(runs, text, group.link);
            return;
        }
    };

    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n;) {
        const char c = rtf.at(i);
        if (c == '{') {
            // The inner group inherits destination, link and unicodeSkip; its own changes end with
            // its closing brace.
            groups.push_back(groups.back());
            ++i;
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1)
                groups.pop_back();
            // If \field is read with 3 groups open, its depth is 3. Closing the instruction group
            // inside it leads back to 3 and keeps the field for the result; closing the field's
            // own group leaves 2 and removes it.
            while (!fields.empty() && fields.back().depth > groups.size())
                fields.pop_back();
            skipCount = 0;
            ++i;
            continue;
        }
        // Raw line breaks only lay out the RTF source; breaks in the text come from words such as
        // \par.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            put(QString(QChar(cp1252(static_cast<unsigned char>(c)))));
            ++i;
            continue;
        }
        // A control word or symbol.
        if (i + 1 >= n)
            break;
        const char next = rtf.at(i + 1);
        if (next == '\\' || next == '{' || next == '}') {
            put(QString(QChar(next)));
            i += 2;
            continue;
        }
        if (next == '\'') {
            bool ok = false;
            // \'e9 reads "e9" as 233, the letter é. With fewer than two digits left, ok stays
            // false and nothing is written.
            const int byte = i + 3 < n ? rtf.mid(i + 2, 2).toInt(&ok, 16) : 0;
            if (ok)
                put(QString(QChar(cp1252(static_cast<unsigned char>(byte)))));
            i += 4;
            continue;
        }
        if (next == '*') {
            // Marks the group as optional if its first control word is not known; the flag is used
            // up by the next word.
            nextGroupIgnorable = true;
            i += 2;
            continue;
        }
        if (next == '~') {
            put(QStringLiteral("\u00A0"));
            i += 2;
            continue;
        }
        if (next == '_') {
            put(QStringLiteral("-"));
            i += 2;
            continue;
        }
        if (next == '\r' || next == '\n') {
            put(QStringLiteral("\n"));
            i += 2;
            continue;
        }
        // The cast is needed because isalpha is undefined for negative char values, which bytes
        // above 0x7F may have.
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            i += 2; // \- \: and other symbols show nothing
            continue;
        }
        qsizetype p = i + 1;
        while (p < n && std::isalpha(static_cast<unsigned char>(rtf.at(p))))
            ++p;
        const QByteArray word = rtf.mid(i + 1, p - i - 1);
        bool hasNumber = false;
        qlonglong number = 0;
        const qsizetype numberStart = p;
        // A parameter is at most 11 characters with its sign, which fits a qlonglong.
        if (p < n && (rtf.at(p) == '-' || std::isdigit(static_cast<unsigned char>(rtf.at(p))))) {
            ++p;
            while (p < n && p - numberStart < 11 && std::isdigit(static_cast<unsigned char>(rtf.at(p))))
                ++p;
            number = rtf.mid(numberStart, p - numberStart).toLongLong(&hasNumber);
        }
        // One space ends a control word and belongs to it; a second one is text.
        if (p < n && rtf.at(p) == ' ')
            ++p;
        i = p;

        RtfGroup& group = groups.back();
        // Taken and cleared at once, so it affects this word alone. fldinst is tested before
        // ignorable, because the instruction is usually written {\*\fldinst ...} and would
        // otherwise be skipped.
        const bool ignorable = nextGroupIgnorable;
        nextGroupIgnorable = false;
        if (word == "field") {
            fields.push_back({groups.size(), QString()});
        } else if (word == "fldinst") {
            group.destination = Destination::Instruction;
        } else if (word == "fldrslt") {
            // A result inside a skipped group stays skipped.
            group.destination = group.destination == Destination::Skip ? Destination::Skip : Destination::Result;
            // The instruction stands before the result and is complete by now. The link is set on
            // the group, so it ends with the result's closing brace.
            if (!fields.empty() && group.destination == Destination::Result)
                group.link = hyperlinkTarget(fields.back().instruction);
        } else if (isSkippedDestination(word) || ignorable) {
            group.destination = Destination::Skip;
        } else if (word == "bin" && hasNumber && number > 0) {
            // The raw bytes after \bin may contain braces and backslashes, so they are jumped over
            // without being read, at most to the end of the input.
            i = std::min<qsizetype>(n, i + number);
        } else if (word == "par" || word == "line" || word == "row" || word == "sect" || word == "page") {
            put(QStringLiteral("\n"));
        } else if (word == "tab" || word == "cell") {
            put(QStringLiteral("\t"));
        } else if (word == "uc" && hasNumber) {
            group.unicodeSkip = static_cast<int>(std::clamp<qlonglong>(number, 0, 8));
        } else if (word == "u" && hasNumber) {
            // RTF writes the unit as a signed 16-bit number: -3913 stands for 65536 - 3913 =
            // 61623, or 0xF0B7.
            const char16_t unit = static_cast<char16_t>(number < 0 ? number + 65536 : number);
            put(QString(QChar(unit)));
            skipCount = groups.back().unicodeSkip;
        } else if (word == "emdash") {
            put(QStringLiteral("\u2014"));
        } else if (word == "endash") {
            put(QStringLiteral("\u2013"));
        } else if (word == "bullet") {
            put(QStringLiteral("\u2022"));
        } else if (word == "lquote") {
            put(QStringLiteral("\u2018"));
        } else if (word == "rquote") {
            put(QStringLiteral("\u2019"));
        } else if (word == "ldblquote") {
            put(QStringLiteral("\u201C"));
        } else if (word == "rdblquote") {
            put(QStringLiteral("\u201D"));
        }
    }
    return runs;
}

} // namespace carvello::capture
