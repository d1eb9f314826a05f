#include "engine/CarvelloTool.h"

#include "engine/LabelText.h"
#include "engine/NameParts.h"
#include "engine/RowText.h"
#include "engine/TextCase.h"
#include "engine/TokenRecognisers.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"

#include <QSet>

#include <algorithm>
#include <bitset>
#include <optional>

namespace carvello::engine {

namespace u = carvello::utilities;

namespace {

const QString kClassName = QStringLiteral("CarvelloTool");
const QString kOperation = QStringLiteral("cleanupArray:");
const QString kSpace = QStringLiteral(" ");
const QString kTwoSpaces = QStringLiteral("  ");
const QString kThreeSpaces = QStringLiteral("   ");
const QString kFourSpaces = QStringLiteral("    ");
const QString kEmpty = QStringLiteral("");

// Rows naming one of these services (or any fragment of this text) end the useful part of a
// page or signature.
const QString kSocialServices = QStringList{
    QStringLiteral("amazonWishList"), QStringLiteral("facebook"), QStringLiteral("flickr"),
    QStringLiteral("lastFM"), QStringLiteral("linkedIn"), QStringLiteral("RSS"),
    QStringLiteral("twitter"), QStringLiteral("youTube"), QStringLiteral("extra"),
}.join(QStringLiteral("#%#"));
const QStringList kSocialServiceNames = kSocialServices.split(QStringLiteral("#%#"));

// True when the text holds one of the social-service names, case ignored.
bool holdsSocialServiceName(const QString& text)
{
    return std::any_of(kSocialServiceNames.begin(), kSocialServiceNames.end(),
                       [&](const QString& name) { return text.contains(name, Qt::CaseInsensitive); });
}

// A converted rich-text list item starts with TAB, bullet, TAB.
const QString kListMarker = QStringLiteral("\t\u2022\t");

// Decimal digits of the text as countOfDigitsInString counts them, which an ASCII text answers
// without the Unicode look-ups.
qsizetype digitCount(const QString& text)
{
    qsizetype count = 0;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return u::countOfDigitsInString(text);
        if (c >= u'0' && c <= u'9')
            ++count;
    }
    return count;
}

bool holdsDigit(const QString& text)
{
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            return true;
        if (c.unicode() >= 0x80)
            return u::countOfDigitsInString(text) > 0;
    }
    return false;
}

// The ASCII characters that match a character of kSocialServices with case ignored: an ASCII
// character folds to its lower case only, and a character of the list may fold to ASCII.
const std::bitset<128> kSocialServiceAscii = [] {
    std::bitset<128> matching;
    for (const QChar c : kSocialServices) {
        const char32_t folded = QChar::toCaseFolded(char32_t(c.unicode()));
        if (folded < 0x80) {
            matching.set(folded);
            matching.set(QChar::toUpper(folded));
        }
    }
    return matching;
}();

// True when the row's clean form is a fragment of kSocialServices (case ignored). Clean keeps every
// character between the row's blank edges (a blank as one space), so a row holding an ASCII
// character there that matches none of the list's cannot be one and needs no clean form.
bool namesSocialService(const QString& row)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x00A0); };
    qsizetype begin = 0;
    qsizetype end = row.size();
    while (begin < end && isBlank(row[begin]))
        ++begin;
    while (end > begin && isBlank(row[end - 1]))
        --end;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = row[i].unicode();
        if (c < 0x80 && !kSocialServiceAscii.test(c))
            return false;
    }
    const QString cleanForm = u::clean(row);
    return !cleanForm.isEmpty() && kSocialServices.contains(cleanForm, Qt::CaseInsensitive);
}

qsizetype occurrences(const QString& text, const QString& x)
{
    return u::occurencesOfSubstringOptions(text, x, u::SearchOption::None);
}

QString replaced(const QString& text, const QString& x, const QString& y)
{
    return u::replaceAllLiteral(text, x, y, true);
}

// " -- " and " : " separate a label from its value as a wide gap does.
QString widenSeparators(const QString& text)
{
    // Neither holds a letter, so case plays no part and a text without " -" or " :" keeps its form.
    if (!holdsBlankThenAnyOf(text, u"-:"))
        return text;
    return replaced(replaced(text, QStringLiteral(" -- "), kTwoSpaces), QStringLiteral(" : "), kTwoSpaces);
}

// Runs of three or more spaces reduced to two; answers the number of passes it took.
int reduceWideGaps(QString& text)
{
    int passes = 0;
    while (indexOfBlanks(text, 3) >= 0) {
        text = replaced(text, kThreeSpaces, kTwoSpaces);
        ++passes;
    }
    return passes;
}

// The work of one call: the rows collected so far and the phone label waiting for its number.
class RowCleanup {
public:
    // The phone labels are the words of phoneLabelForms at positions 0, stride, 2 * stride...
    RowCleanup(CarvelloTool& tool, const VocabularyIndex& phoneLabelForms, qsizetype stride)
        : tool_(tool)
        , phoneLabelForms_(phoneLabelForms)
        , phoneLabelStride_(stride)
    {
        for (const QString& label : tool.phoneLabels())
            longestPhoneLabel_ = std::max(longestPhoneLabel_, label.size());
    }

    QStringList run(const QStringList& rows);

private:
    bool passes(const QString& piece) const { return tool_.stringIsNotToken(piece); }
    // True when the text in lower case is a phone label; an ASCII text longer than every label is
    // none, as lowering keeps its length.
    bool isPhoneLabel(const QString& text) const
    {
        if (text.size() > longestPhoneLabel_ && isAscii(text))
            return false;
        return tool_.phoneLabels().contains(lowerCased(text));
    }
    qlonglong maxWords()
    {
        if (!maxWords_)
            maxWords_ = tool_.userDefaults().integerForKey(QStringLiteral("maxWordsInJobOrOrgName"));
        return *maxWords_;
    }
    void append(const QString& row) { collected_ << row; }
    void appendIfToken(const QString& row)
    {
        if (passes(row))
            append(row);
    }
    void appendCleanTokensOf(const QStringList& pieces)
    {
        for (const QString& piece : pieces)
            appendIfToken(utilities::clean(piece));
    }
    void appendAll(const QStringList& rows) { collected_ << rows; }

    qsizetype takeNamePair(const QStringList& kept);
    QString normalised(const QString& row) const;
    bool isSeparatorLine(const QString& s) const;
    QString workingText(const QString& s) const;
    void cutWideGaps(QString& t, int passes);
    bool takePhoneLabel(const QString& t, qsizetype length);
    bool cutCommaList(const QString& t);
    bool cutAtSeparators(const QString& t);
    void cutTabs(const QString& t);
    void pieceRule1(const QStringList& pieces);
    void pieceRule2(const QStringList& pieces);
    bool splitAtOneWideGap(const QString& piece);
    void webRowWithoutDigits(const QString& t);
    void webRowWithDigits(const QString& t);
    void appendGapPieces(const QStringList& pieces);
    bool cutSlashPair(const QString& t);
    bool cutDataGaps(const QString& t);
    void plainRow(QString t);
    void cleanRow(const QString& row);
    QStringList finalPass() const;

    CarvelloTool& tool_;
    const VocabularyIndex& phoneLabelForms_;
    const qsizetype phoneLabelStride_;
    qsizetype longestPhoneLabel_ = 0;
    std::optional<qlonglong> maxWords_; // read when first needed
    QStringList collected_;
    QString pendingPhoneLabel_ = kEmpty;
};

QStringList RowCleanup::run(const QStringList& rows)
{
    QStringList kept;
    kept.reserve(rows.size());
    for (const QString& row : rows) {
        // A sign-off ("Kind regards,") names nobody and would join the name below it.
        if (!row.isEmpty() && !tool_.isClosingPhrase(row))
            kept << row;
    }

    const qsizetype start = takeNamePair(kept);
    for (qsizetype i = start; i < kept.size(); ++i) {
        const QString s = normalised(kept[i]);
        // Everything from a social-service row on is page furniture.
        if (namesSocialService(s))
            break;
        cleanRow(s);
    }
    return finalPass();
}

// A first-name row followed by a last-name row becomes one row; a person row that follows an
// organisation row moves in front of it. Answers the index of the first row still to clean.
qsizetype RowCleanup::takeNamePair(const QStringList& kept)
{
    if (kept.size() < 2)
        return 0;
    const auto prepared = [this](const QString& row) {
        return tool_.removeLabelsFromPhraseIncludePhoneLabels(widenSeparators(row), true);
    };
    // Both outcomes need a last-name second row, which is tested first.
    const QString b = prepared(kept[1]);
    if (!tool_.mightBeNameOfType(b, NamePartKey::last))
        return 0;
    const QString a = prepared(kept[0]);
    if (tool_.mightBeNameOfType(a, NamePartKey::first)) {
        const QString pair = a + kSpace + b;
        if (u::countOfWords(pair) <= 3 && pair.size() <= 24) {
            append(pair);
            return 2;
        }
        return 0;
    }
    if (tool_.phraseContainsAnyTagOfType(a, QStringLiteral("org"))) {
        append(b);
        append(a);
        return 2;
    }
    return 0;
}

// True when the character is one that removeFrameChars takes from the ends of a text.
bool isFrameChar(QChar c)
{
    switch (c.unicode()) {
    case u'#':
    case u'*':
    case u'-':
    case u'=':
    case u'|':
    case u'\\':
    case u'/':
    case u'+':
        return true;
    default:
        return false;
    }
}

// The row without frame characters, list markers and invisible characters. Most rows have neither
// a frame character at an end nor a leading tab, and stay as they are.
QString RowCleanup::normalised(const QString& row) const
{
    QString s = row;
    if (!row.isEmpty() && (isFrameChar(row.front()) || isFrameChar(row.back())))
        s = u::removeFrameChars(row);
    return s.startsWith(u'\t') ? u::removeLeadingXs(s, kListMarker) : s;
}

// A row made of one character repeated ("=====", "aa"); rows that begin with a digit never are.
bool RowCleanup::isSeparatorLine(const QString& s) const
{
    const QChar first = s[0];
    if (first >= QLatin1Char('0') && first <= QLatin1Char('9'))
        return false;
    const qsizetype length = s.size();
    if (length == 2 && s[0] != s[1])
        return false;
    // At most one character differs from the first.
    qsizetype others = 0;
    for (const QChar c : s) {
        if (c != first && ++others > 1)
            return false;
    }
    return true;
}

QString RowCleanup::workingText(const QString& s) const
{
    const QString t = widenSeparators(s.startsWith(u':') ? u::removeLeadingXs(s, QStringLiteral(": ")) : s);
    return tool_.removeLabelsFromPhraseIncludePhoneLabels(t, false);
}

// A wide gap (five or more spaces) parts a label from its value, or several values.
void RowCleanup::cutWideGaps(QString& t, int passes)
{
    if (t.startsWith(kTwoSpaces)) {
        t = t.mid(2);
        return;
    }
    if (passes <= 2)
        return;
    if (occurrences(t, kTwoSpaces) == 1) {
        t = replaced(t, kTwoSpaces, QStringLiteral(": "));
        return;
    }
    for (qsizetype gap = t.indexOf(kTwoSpaces); gap > 0 && !t.isEmpty(); gap = t.indexOf(kTwoSpaces)) {
        append(t.left(gap));
        t = t.mid(gap + 2);
    }
    // What is left goes on through the later steps as well.
    const QString rest = utilities::clean(t);
    if (!rest.isEmpty())
        append(rest);
}

// A phone label alone on its row waits for the number on a following row. Answers whether the
// row is done.
bool RowCleanup::takePhoneLabel(const QString& t, qsizetype length)
{
    if (isPhoneLabel(t)) {
        if (!holdsDigit(t)) {
            pendingPhoneLabel_ = t;
            return true;
        }
        return false;
    }
    // At most four characters of the row are not digits.
    if (!pendingPhoneLabel_.isEmpty() && digitCount(t) > length - 5) {
        append(u::format("%@: %@", pendingPhoneLabel_, t));
        pendingPhoneLabel_ = kEmpty;
        return true;
    }
    return false;
}

bool RowCleanup::cutCommaList(const QString& t)
{
    if (collected_.size() <= 1 || occurrences(t, QStringLiteral(",")) <= 2)
        return false;
    for (const QString& piece : t.split(QLatin1Char(','))) {
        if (piece.contains(QLatin1Char('|')))
            appendCleanTokensOf(piece.split(QLatin1Char('|')));
        else if (piece.contains(QChar(0x00B7)))
            appendCleanTokensOf(piece.split(QChar(0x00B7)));
        else
            appendIfToken(utilities::clean(piece));
    }
    return true;
}

// The separators of signature blocks and web pages; answers whether one applied.
bool RowCleanup::cutAtSeparators(const QString& t)
{
    // Most rows hold none of them.
    if (!t.contains(QLatin1Char('\t')) && !holdsBlankThenAnyOf(t, u"|l\u00B7+"))
        return false;
    if (t.contains(QStringLiteral(" | "))) {
        pieceRule2(t.split(QStringLiteral(" | ")));
        return true;
    }
    if (t.contains(QStringLiteral(" l "))) {
        pieceRule2(t.split(QStringLiteral(" l ")));
        return true;
    }
    if (t.contains(QStringLiteral(" \u00B7 "))) {
        pieceRule1(t.split(QChar(0x00B7)));
        return true;
    }
    const bool severalPluses = occurrences(t, QStringLiteral(" + ")) >= 2;
    if (t.contains(QLatin1Char('\t')) && !severalPluses) {
        cutTabs(t);
        return true;
    }
    if (severalPluses) {
        pieceRule1(t.split(QStringLiteral(" + ")));
        return true;
    }
    return false;
}

void RowCleanup::cutTabs(const QString& t)
{
    const QStringList pieces = t.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    if (pieces.size() == 2) {
        if (holdsDigit(pieces[0])) {
            append(utilities::clean(pieces[0]));
            append(utilities::clean(pieces[1]));
        } else {
            append(utilities::clean(t));
        }
        return;
    }
    // A bare label goes in front of the value that follows it.
    QString label = kEmpty;
    for (const QString& piece : pieces) {
        if (!passes(piece)) {
            label = piece;
            continue;
        }
        append(label.isEmpty() ? utilities::clean(piece) : label + kSpace + utilities::clean(piece));
        label = kEmpty;
    }
}

// A piece with exactly one wide gap gives the two texts around it.
bool RowCleanup::splitAtOneWideGap(const QString& piece)
{
    if (occurrences(piece, kTwoSpaces) != 1)
        return false;
    const qsizetype gap = piece.indexOf(kTwoSpaces);
    append(utilities::clean(piece.left(gap)));
    append(utilities::clean(piece.mid(gap + 2)));
    return true;
}

void RowCleanup::pieceRule1(const QStringList& pieces)
{
    for (const QString& piece : pieces) {
        if (!passes(piece))
            continue;
        if (!splitAtOneWideGap(piece))
            append(utilities::clean(piece));
    }
}

void RowCleanup::pieceRule2(const QStringList& pieces)
{
    for (const QString& piece : pieces) {
        if (!passes(piece) || splitAtOneWideGap(piece))
            continue;
        const qsizetype labelAt = tool_.maxPosPhoneLabel(piece);
        if (labelAt > 0) {
            append(utilities::clean(piece.left(labelAt)));
            append(utilities::clean(piece.mid(labelAt)));
            continue;
        }
        // The colon of a web address's "://" parts no label from its value, and a service's label
        // stays with its link, as on a row of its own.
        const qsizetype colon = piece.indexOf(QLatin1Char(':'));
        const QString label = colon >= 0 ? utilities::clean(piece.left(colon)) : QString();
        if (colon >= 0 && !QStringView(piece).sliced(colon).startsWith(u"://") && passes(label)
            && !(holdsSocialServiceName(label) && containsURL(piece))) {
            append(label);
            append(utilities::clean(piece.mid(colon + 1)));
            continue;
        }
        append(utilities::clean(piece));
    }
}

// A row with a web address and no digits: the address, an e-mail address, then the rest, which
// is cut at commas, or marked as a slogan when it is long and cannot be cut.
void RowCleanup::webRowWithoutDigits(const QString& t)
{
    QString rest = t;
    if (containsURL(t)) {
        if (const std::optional<QVariantMap> found = extractURL(t, tool_.userDefaults())) {
            const QString pre = found->value(TokenKey::pre).toString();
            if (holdsSocialServiceName(pre)) {
                append(t);
                rest = kEmpty;
            } else {
                const QString url = found->value(TokenKey::url).toString();
                if (!url.isEmpty())
                    append(url);
                rest = pre + kSpace + found->value(TokenKey::post).toString();
            }
        }
    }
    if (containsEmailAddress(rest)) {
        const QVariantMap found = extractEmailAddress(rest);
        const QString email = found.value(TokenKey::email).toString();
        if (!email.isEmpty())
            append(email);
        rest = found.value(TokenKey::pre).toString() + kSpace + found.value(TokenKey::post).toString();
    }
    rest = u::replaceAllLiteral(rest, kTwoSpaces, kSpace, false);
    // A row taken whole leaves nothing, not an empty quoted slogan.
    if (utilities::clean(rest).isEmpty())
        return;
    if (rest.count(QLatin1Char(' ')) >= maxWords()) {
        const QStringList pieces = tool_.phraseBusterUseComma(rest, true);
        if (!pieces.isEmpty())
            appendAll(pieces);
        else
            append(QStringLiteral("\"") + rest + QStringLiteral("\""));
        return;
    }
    if (passes(rest))
        appendCleanTokensOf(rest.split(QLatin1Char(',')));
}

// Pieces of a row cut at wide gaps: labels and label-like pieces stay whole, the others are cut
// at commas.
void RowCleanup::appendGapPieces(const QStringList& pieces)
{
    for (const QString& piece : pieces) {
        const QString p = utilities::clean(piece);
        if (p.isEmpty())
            continue;
        if (!passes(p) || p.endsWith(QLatin1Char(':')) || !p.contains(QLatin1Char(',')))
            append(p);
        else
            appendCleanTokensOf(p.split(QLatin1Char(',')));
    }
}

QStringList cutAtThreeSpaces(const QString& t)
{
    return u::replaceAllLiteral(t, kFourSpaces, kThreeSpaces, false).split(kThreeSpaces);
}

void RowCleanup::webRowWithDigits(const QString& t)
{
    if (indexOfBlanks(t, 3) > 3) {
        appendGapPieces(cutAtThreeSpaces(t));
        return;
    }
    appendIfToken(t);
}

// "A / B" gives two rows unless the slash belongs to a label ("Tel/Fax").
bool RowCleanup::cutSlashPair(const QString& t)
{
    if (!holdsBlankThenAnyOf(t, u"/") || !t.contains(QStringLiteral(" / ")) || u::containsAnyStringFrom(t, tool_.slashLabels())
        || u::containsAnyStringFrom(t, tool_.phoneLabels()))
        return false;
    const qsizetype x = t.indexOf(QStringLiteral(" / "));
    appendIfToken(utilities::clean(t.left(x)));
    u::Log::value(kClassName, kOperation, QStringLiteral("[thisStr substringFromIndex:x+3]"), t.mid(x + 3));
    u::Log::value(kClassName, kOperation, QStringLiteral("[thisStr substringFromIndex:(x+3)]"), t.mid(x + 3));
    appendIfToken(t.mid(x + 3));
    return true;
}

bool RowCleanup::cutDataGaps(const QString& t)
{
    if (indexOfBlanks(t, 3) <= 3)
        return false;
    const QStringList pieces = cutAtThreeSpaces(t);
    if (pieces.size() != 2) {
        appendGapPieces(pieces);
        return true;
    }
    for (const QString& piece : pieces) {
        const QString p = utilities::clean(piece);
        if (p.isEmpty())
            continue;
        if (isPhoneLabel(p)) {
            const QString closed = u::replaceAllLiteral(u::replaceAllLiteral(t, kFourSpaces, kThreeSpaces, false),
                                                        kThreeSpaces, kSpace, false);
            append(closed);
            return true;
        }
        break;
    }
    for (const QString& piece : pieces)
        appendIfToken(piece);
    return true;
}

// A row without a separator: phone numbers cut at their labels, then the phrase cut at the first
// separator it holds, else the row whole.
void RowCleanup::plainRow(QString t)
{
    if (digitCount(t) > 11) {
        for (const QString& piece : arrayForLabels(t, phoneLabelForms_, phoneLabelStride_)) {
            append(piece);
            t = u::replaceAllLiteral(t, piece, kEmpty, false);
        }
    }
    if (holdsBlankThenAnyOf(t, u"-"))
        t = replaced(t, QStringLiteral(" -- "), kTwoSpaces);
    reduceWideGaps(t);

    QString phrase = t;
    const qsizetype gap = indexOfBlanks(t, 2);
    if (gap >= 0 && occurrences(t, kTwoSpaces) == 1 && gap != 0 && t.size() - digitCount(t) > 6)
        phrase = utilities::clean(tool_.removeLabelsFromPhraseIncludePhoneLabels(t, false));
    const QStringList pieces = tool_.phraseBusterUseComma(phrase, false);
    if (!pieces.isEmpty())
        appendAll(pieces);
    else
        appendIfToken(utilities::clean(phrase));
}

void RowCleanup::cleanRow(const QString& row)
{
    QString s = row;
    // The replacements below change only rows with a tab or a character from U+00A0 on.
    if (std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c == u'\t' || c.unicode() >= 0x00A0; })) {
        s = u::replaceAllLiteral(s, QStringLiteral(":\t"), QStringLiteral(": "), false);
        s.replace(QChar(0x00A0), QLatin1Char(' '));
        s.remove(QChar(0xFFFC));
        s.remove(QChar(0x200E));
    }
    if (s.size() < 2)
        return;
    const qsizetype length = s.size();
    if (isSeparatorLine(s))
        return;

    QString t = workingText(s);
    cutWideGaps(t, reduceWideGaps(t));
    if (tool_.extractionDebugging())
        u::Log::diagnostic(QStringLiteral("thisStr: %@"), t);

    if (takePhoneLabel(t, length))
        return;
    if (t.startsWith(QStringLiteral("http://"))) {
        append(t);
        return;
    }
    if (cutCommaList(t) || cutAtSeparators(t))
        return;
    if (t.contains(u':') && t.contains(QStringLiteral("tp://"))) {
        if (holdsDigit(t))
            webRowWithDigits(t);
        else
            webRowWithoutDigits(t);
        return;
    }
    if (cutSlashPair(t) || cutDataGaps(t))
        return;
    plainRow(t);
}

// Short rows without digits (names, labels, words) appear once; every other row stays.
QStringList RowCleanup::finalPass() const
{
    QStringList result;
    result.reserve(collected_.size());
    QSet<QString> shortRows;
    for (const QString& row : collected_) {
        if (!holdsDigit(row) && u::countOfWords(row) <= 3) {
            if (shortRows.contains(row))
                continue;
            shortRows.insert(row);
        }
        result << row;
    }
    return result;
}

} // namespace

QStringList CarvelloTool::cleanupArray(const QStringList& rows)
{
    if (extractionDebugging_)
        u::Log::entry(kClassName, kOperation);
    if (rows.isEmpty())
        return {};
    // The phone labels' removal forms index every phone label, so cutting at them needs no search
    // of its own.
    return RowCleanup(*this, phoneLabelRemoval_.forms, phoneLabelRemoval_.formsPerLabel).run(rows);
}

} // namespace carvello::engine
