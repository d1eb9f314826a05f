#include "utilities/StringToolkit.h"

#include "utilities/CaseMapping.h"
#include "utilities/Pattern.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <climits>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace carvello::utilities {

namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kTab = u'\t';
constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
constexpr char16_t kNoBreakSpace = 0x00A0;

QString emptyText()
{
    return QStringLiteral("");
}

// A present text never turns into the absent one by slicing or replacing.
QString present(QString text)
{
    return text.isNull() ? emptyText() : text;
}

// The part of text that view covers (view must lie inside text); the text itself when whole.
QString textOf(const QString& text, QStringView view)
{
    if (view.size() == text.size())
        return text;
    if (view.isEmpty())
        return emptyText();
    return text.sliced(view.constData() - text.constData(), view.size());
}

// Calls visit(codePoint, position, length) for each code point; a lone surrogate is its own one.
template <typename Visit>
Q_ALWAYS_INLINE void forEachCodePoint(QStringView text, Visit&& visit)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t unit = units[i];
        if (!QChar::isSurrogate(unit)) [[likely]] {
            visit(char32_t(unit), i, 1);
            ++i;
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            visit(QChar::surrogateToUcs4(unit, units[i + 1]), i, 2);
            i += 2;
            continue;
        }
        visit(char32_t(unit), i, 1);
        ++i;
    }
}

bool isDecimalDigitSlow(char32_t codePoint)
{
    return QChar::isDigit(codePoint);
}

bool isAlphanumericSlow(char32_t codePoint)
{
    return QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
}

bool isPunctuationSlow(char32_t codePoint)
{
    return QChar::isPunct(codePoint);
}

// The ASCII members of a class, looked up in a table: these tests run for every character of
// every row, and nearly all of them are ASCII. (A test holds the tables to Qt's own answers.)
struct AsciiTable {
    constexpr explicit AsciiTable(std::string_view members)
    {
        for (const char c : members)
            member[static_cast<unsigned char>(c)] = true;
    }
    bool member[0x80] = {};
};

// General categories P*: the ASCII symbols $ + < = > ^ ` | ~ are no punctuation.
constexpr AsciiTable kAsciiPunctuation("!\"#%&'()*,-./:;?@[\\]_{}");
constexpr AsciiTable kAsciiAlphanumerics("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

inline bool isDecimalDigit(char32_t codePoint)
{
    return codePoint < 0x80 ? codePoint >= u'0' && codePoint <= u'9' : isDecimalDigitSlow(codePoint);
}

inline bool isAlphanumeric(char32_t codePoint)
{
    return codePoint < 0x80 ? kAsciiAlphanumerics.member[codePoint] : isAlphanumericSlow(codePoint);
}

inline bool isPunctuation(char32_t codePoint)
{
    return codePoint < 0x80 ? kAsciiPunctuation.member[codePoint] : isPunctuationSlow(codePoint);
}

// The length of the code point at i (2 for a surrogate pair, else 1) and the code point itself.
Q_ALWAYS_INLINE qsizetype codePointAt(const char16_t* units, qsizetype i, qsizetype size, char32_t& codePoint)
{
    const char16_t unit = units[i];
    if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) [[unlikely]] {
        codePoint = QChar::surrogateToUcs4(unit, units[i + 1]);
        return 2;
    }
    codePoint = unit;
    return 1;
}

// The units of the code points in [from, size) that keep answers true for, written to out; the
// number written.
template <typename Predicate>
qsizetype writeKept(const char16_t* units, qsizetype from, qsizetype size, Predicate&& keep, char16_t* out)
{
    qsizetype written = 0;
    char32_t codePoint = 0;
    for (qsizetype i = from, length = 0; i < size; i += length) {
        length = codePointAt(units, i, size, codePoint);
        if (keep(codePoint)) {
            out[written++] = units[i];
            if (length == 2)
                out[written++] = units[i + 1];
        }
    }
    return written;
}

// The position of the first code point that keep answers false for, size when none; length is
// that code point's length.
template <typename Predicate>
qsizetype firstDropped(const char16_t* units, qsizetype size, Predicate&& keep, qsizetype& length)
{
    char32_t codePoint = 0;
    qsizetype i = 0;
    for (; i < size; i += length) {
        length = codePointAt(units, i, size, codePoint);
        if (!keep(codePoint))
            break;
    }
    return i;
}

template <typename Predicate>
QString keepCodePoints(const QString& text, Predicate&& keep)
{
    if (text.isNull())
        return {};
    // A text that keeps every code point is answered as it is, and any other is written into one
    // buffer of its size: these run on every row, and most rows keep nearly everything.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype length = 0;
    const qsizetype dropped = firstDropped(units, size, keep, length);
    if (dropped == size)
        return text;
    QString result(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    std::copy(units, units + dropped, out);
    result.truncate(dropped + writeKept(units, dropped + length, size, keep, out + dropped));
    return present(result);
}

// The start of the first block of eight units that may hold one of a, b, c or two spaces in a
// row, checked eight units at a time where SSE2 is there; 0 without it. (A text already in the
// form clean and squeeze give is nearly always passed over whole.)
qsizetype blocksWithoutSpaceWork(const char16_t* units, qsizetype size, char16_t a, char16_t b, char16_t c)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi16(short(kSpace));
    const __m128i wantA = _mm_set1_epi16(short(a));
    const __m128i wantB = _mm_set1_epi16(short(b));
    const __m128i wantC = _mm_set1_epi16(short(c));
    for (; i + 9 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 1));
        const __m128i doubled = _mm_and_si128(_mm_cmpeq_epi16(v, space), _mm_cmpeq_epi16(next, space));
        const __m128i turned = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, wantA), _mm_cmpeq_epi16(v, wantB)),
                                            _mm_cmpeq_epi16(v, wantC));
        if (_mm_movemask_epi8(_mm_or_si128(doubled, turned)) != 0)
            break;
    }
#endif
    return i;
}

// Maps some characters to a space, collapses runs of spaces and trims spaces at both ends, in one
// pass: the same as replacing "  " by " " until none is left, then trimming. A text already in that
// form is answered as it is, and any other is written into one buffer of the text's size: this runs
// several times on every row.
template <typename BecomesSpace>
QString collapseSpaces(const QString& text, char16_t a, char16_t b, char16_t c, BecomesSpace&& becomesSpace)
{
    const qsizetype size = text.size();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    // The part before the first unit that does not stay as it is; the blocks that hold no unit
    // turning into a space and no two spaces in a row are passed over first.
    qsizetype kept = size == 0 || in[0] == kSpace ? 0 : blocksWithoutSpaceWork(in, size, a, b, c);
    bool afterSpace = kept == 0 || in[kept - 1] == kSpace; // a space at the start goes
    for (; kept < size; ++kept) {
        const char16_t c = in[kept];
        if (c == kSpace) {
            if (afterSpace)
                break;
            afterSpace = true;
        } else if (becomesSpace(c)) {
            break;
        } else {
            afterSpace = false;
        }
    }
    if (kept == size) {
        if (size > 0 && in[size - 1] == kSpace)
            return text.first(size - 1); // not empty: a space at the start would have stopped the walk
        return present(text);
    }
    QString result(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    std::copy(in, in + kept, out);
    qsizetype written = kept;
    for (qsizetype i = kept; i < size; ++i) {
        char16_t c = in[i];
        if (becomesSpace(c))
            c = kSpace;
        if (c == kSpace && (written == 0 || out[written - 1] == kSpace))
            continue; // a leading space or the second of a run
        out[written++] = c;
    }
    if (written > 0 && out[written - 1] == kSpace)
        --written;
    result.truncate(written);
    return present(result);
}

bool isEdgeWhitespace(QChar c)
{
    return c == kLF || c == kCR || c == kTab || c == kSpace;
}

QStringView cleanLeadingEdgeView(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && isEdgeWhitespace(text[start]))
        ++start;
    return text.sliced(start);
}

QStringView cleanTrailingEdgeView(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && isEdgeWhitespace(text[end - 1]))
        --end;
    return text.first(end);
}

QStringView removeLeadingXsView(QStringView text, QStringView x)
{
    if (x.isEmpty())
        return text;
    if (x.size() == 1) {
        // Unit by unit: callers mostly take runs of one character.
        qsizetype begin = 0;
        while (begin < text.size() && text[begin] == x.front())
            ++begin;
        return text.sliced(begin);
    }
    while (text.size() >= x.size() && text.startsWith(x))
        text = text.sliced(x.size());
    return text;
}

QStringView removeTrailingXsView(QStringView text, QStringView x)
{
    if (x.isEmpty())
        return text;
    if (x.size() == 1) {
        qsizetype end = text.size();
        while (end > 1 && text[end - 1] == x.front())
            --end;
        return text.first(end);
    }
    while (text.size() > x.size() && text.endsWith(x))
        text.chop(x.size());
    return text;
}

// removeLeadingXsView then removeTrailingXsView for a one-unit x, comparing units: this runs for
// every frame character of every value scrubbed.
QStringView removeUnitAtEdges(QStringView text, char16_t x)
{
    qsizetype begin = 0;
    while (begin < text.size() && text[begin].unicode() == x)
        ++begin;
    qsizetype end = text.size();
    while (end - begin > 1 && text[end - 1].unicode() == x)
        --end;
    return text.sliced(begin, end - begin);
}

QStringView removeFrameCharsView(QStringView text)
{
    static constexpr char16_t frameChars[] = {u'#', u'*', u'-', u'=', u'|', u'\\', u'/'};
    for (const char16_t frame : frameChars)
        text = removeUnitAtEdges(text, frame);
    if (!text.isEmpty() && text.back() == u'+')
        text = removeUnitAtEdges(text, u'+');
    return text;
}

Qt::CaseSensitivity caseSensitivity(bool ignoreCase)
{
    return ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// --- Literal path ---

// True when two occurrences of x can overlap, i.e. x (case-folded when searched so) has a proper
// prefix that is also its suffix.
bool hasSelfOverlap(const QString& x, Qt::CaseSensitivity cs)
{
    std::vector<char32_t> units;
    units.reserve(x.size());
    if (cs == Qt::CaseSensitive) {
        for (QChar c : x)
            units.push_back(c.unicode());
    } else {
        // Fold per code point, then compare per code unit like the search does.
        forEachCodePoint(x, [&](char32_t codePoint, qsizetype, qsizetype) {
            const char32_t folded = QChar::toCaseFolded(codePoint);
            if (QChar::requiresSurrogates(folded)) {
                units.push_back(QChar::highSurrogate(folded));
                units.push_back(QChar::lowSurrogate(folded));
            } else {
                units.push_back(folded);
            }
        });
    }
    // Prefix function: its last value is the length of the longest proper border.
    std::vector<size_t> border(units.size(), 0);
    for (size_t i = 1; i < units.size(); ++i) {
        size_t k = border[i - 1];
        while (k > 0 && units[i] != units[k])
            k = border[k - 1];
        if (units[i] == units[k])
            ++k;
        border[i] = k;
    }
    return !units.empty() && border.back() > 0;
}

// How much rewriting the repetition may do before it stops, in characters handled.
qsizetype repetitionBudget(qsizetype textLength)
{
    return 32 * (textLength + 1024);
}

bool lastUnitMayMatch(QChar c, QChar last, Qt::CaseSensitivity cs)
{
    if (cs == Qt::CaseSensitive)
        return c == last;
    if (c.isSurrogate() || last.isSurrogate())
        return true; // folding depends on the whole pair
    return c.toCaseFolded() == last.toCaseFolded();
}

// Replaces x by y until no occurrence is left, for an x whose occurrences cannot overlap. Then any
// two occurrences can be replaced in either order with the same outcome, so every order of
// replacing ends in the same text: this one replaces each occurrence as soon as the text read so
// far ends with it and reads the inserted y again, which takes one pass instead of one per round.
QString rewriteUntilNone(const QString& text, const QString& x, const QString& y, Qt::CaseSensitivity cs)
{
    struct Pending {
        const QChar* next;
        const QChar* end;
    };
    const qsizetype xLength = x.size();
    const QChar xLast = x.back();
    qsizetype budget = repetitionBudget(text.size());
    QString done;
    done.reserve(text.size());
    std::vector<Pending> pending{{text.constData(), text.constData() + text.size()}};
    while (!pending.empty()) {
        if (pending.back().next == pending.back().end) {
            pending.pop_back();
            continue;
        }
        if (--budget < 0)
            break;
        const QChar c = *pending.back().next++;
        done.append(c);
        if (done.size() >= xLength && lastUnitMayMatch(c, xLast, cs)
            && QStringView(done).last(xLength).compare(x, cs) == 0) {
            done.chop(xLength);
            if (!y.isEmpty())
                pending.push_back({y.constData(), y.constData() + y.size()});
        }
    }
    // Out of budget: what is not yet read follows as it stands.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        done.append(QStringView(it->next, it->end));
    return present(done);
}

// Whole-text replace rounds until a round finds nothing, for an x whose occurrences can overlap
// (there the order of replacing matters, so the rounds are kept as they are).
QString replaceInRoundsUntilNone(const QString& text, const QString& x, const QString& y, Qt::CaseSensitivity cs)
{
    qsizetype budget = repetitionBudget(text.size());
    QString current = text;
    while (current.indexOf(x, 0, cs) >= 0) {
        budget -= current.size();
        if (budget < 0)
            break;
        current.replace(x, y, cs);
    }
    return present(current);
}

QString literalReplaceAll(const QString& text, const QString& x, const QString& y, Qt::CaseSensitivity cs)
{
    if (text.indexOf(x, 0, cs) < 0)
        return text;
    QString once = text;
    once.replace(x, y, cs);
    // When y holds x as searched, each replacement would make a new occurrence: one pass only.
    if (y.contains(x, cs) || once.indexOf(x, 0, cs) < 0)
        return present(once);
    return hasSelfOverlap(x, cs) ? replaceInRoundsUntilNone(once, x, y, cs) : rewriteUntilNone(once, x, y, cs);
}

// The first position in [from, end) whose unit is a, b or beyond ASCII, end when none: the
// candidates of a case-insensitive search, eight units at a time where SSE2 is there.
qsizetype nextCandidate(const char16_t* units, qsizetype from, qsizetype end, char16_t a, char16_t b)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi16(short(a));
    const __m128i wantB = _mm_set1_epi16(short(b));
    const __m128i beyondAscii = _mm_set1_epi16(short(0xFF80));
    for (; i + 8 <= end; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i equal = _mm_or_si128(_mm_cmpeq_epi16(v, wantA), _mm_cmpeq_epi16(v, wantB));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, beyondAscii), _mm_setzero_si128());
        const unsigned mask = unsigned(_mm_movemask_epi8(equal)) | (~unsigned(_mm_movemask_epi8(ascii)) & 0xFFFFu);
        if (mask != 0)
            return i + std::countr_zero(mask) / 2;
    }
#endif
    for (; i < end; ++i) {
        const char16_t unit = units[i];
        if (unit == a || unit == b || unit >= 0x80)
            return i;
    }
    return end;
}

// Finds x in texts as QString::replace finds it, for an x without surrogates when case is ignored:
// then a surrogate of the text, folded or not, never meets a unit of x, and every other unit folds
// on its own, so the text is folded unit by unit as it is read (ASCII without a table).
class LiteralSearch {
public:
    LiteralSearch(QStringView x, Qt::CaseSensitivity cs) : x_(x), cs_(cs)
    {
        if (cs_ == Qt::CaseInsensitive) {
            plain_ = std::none_of(x.begin(), x.end(), [](QChar c) { return c.isSurrogate(); });
            first_ = caseFoldedUnit(x.front().unicode());
        }
    }

    // False when case is ignored and x holds a surrogate: folding a pair depends on its
    // neighbours, so such a search is left to QString itself.
    bool isPlain() const { return plain_; }

    // The first occurrence at or after from, -1 when none.
    qsizetype indexIn(QStringView text, qsizetype from) const
    {
        if (cs_ == Qt::CaseSensitive)
            return text.indexOf(x_, from, cs_);
        const qsizetype m = x_.size();
        const qsizetype last = text.size() - m;
        const char16_t* units = text.utf16();
        const char16_t* x = x_.utf16();
        const char16_t first = first_;
        // The ASCII units that fold to the first unit of x, tested as they stand; any other unit
        // is folded first.
        const char16_t firstUpper = first >= u'a' && first <= u'z' ? char16_t(first - 0x20) : first;
        for (qsizetype i = from; i <= last; ++i) {
            i = nextCandidate(units, i, text.size(), first, firstUpper);
            if (i > last)
                break;
            if (caseFoldedUnit(units[i]) != first)
                continue;
            qsizetype k = 1;
            while (k < m && caseFoldedUnit(units[i + k]) == caseFoldedUnit(x[k]))
                ++k;
            if (k == m)
                return i;
        }
        return -1;
    }

private:
    QStringView x_;
    Qt::CaseSensitivity cs_;
    bool plain_ = true;
    char16_t first_ = 0; // the first unit of x, folded
};

// --- URLs ---

bool isUnreservedAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || QStringView(u"-_.!~*'()").contains(QChar(c));
}

// Characters a URL may hold as they are: unreserved, reserved, and "#" before a fragment.
bool isAllowedInUrl(char16_t c)
{
    return c < 0x80 && (isUnreservedAscii(c) || QStringView(u";/?:@&=+$,#").contains(QChar(c)));
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

void appendEscapedByte(QString& out, unsigned byte)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    out.append(QChar(u'%'));
    out.append(QChar(digits[(byte >> 4) & 0xF]));
    out.append(QChar(digits[byte & 0xF]));
}

void appendEscapedCodePoint(QString& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        appendEscapedByte(out, codePoint);
    } else if (codePoint < 0x800) {
        appendEscapedByte(out, 0xC0 | (codePoint >> 6));
        appendEscapedByte(out, 0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        appendEscapedByte(out, 0xE0 | (codePoint >> 12));
        appendEscapedByte(out, 0x80 | ((codePoint >> 6) & 0x3F));
        appendEscapedByte(out, 0x80 | (codePoint & 0x3F));
    } else {
        appendEscapedByte(out, 0xF0 | (codePoint >> 18));
        appendEscapedByte(out, 0x80 | ((codePoint >> 12) & 0x3F));
        appendEscapedByte(out, 0x80 | ((codePoint >> 6) & 0x3F));
        appendEscapedByte(out, 0x80 | (codePoint & 0x3F));
    }
}

} // namespace

// --- CharacterSet ---

CharacterSet::CharacterSet(Predicate predicate)
    : predicate_(predicate ? std::move(predicate) : Predicate([](char32_t) { return false; }))
{
}

CharacterSet CharacterSet::decimalDigits()
{
    return CharacterSet(isDecimalDigit);
}

CharacterSet CharacterSet::alphanumerics()
{
    return CharacterSet(isAlphanumeric);
}

CharacterSet CharacterSet::punctuation()
{
    return CharacterSet(isPunctuation);
}

CharacterSet CharacterSet::fromMembers(const QString& members)
{
    std::vector<char32_t> codePoints;
    forEachCodePoint(members, [&](char32_t codePoint, qsizetype, qsizetype) { codePoints.push_back(codePoint); });
    std::sort(codePoints.begin(), codePoints.end());
    codePoints.erase(std::unique(codePoints.begin(), codePoints.end()), codePoints.end());
    return CharacterSet([codePoints = std::move(codePoints)](char32_t codePoint) {
        return std::binary_search(codePoints.begin(), codePoints.end(), codePoint);
    });
}

// --- Whitespace and edges ---

QString clean(const QString& text)
{
    if (text.isNull())
        return {};
    return collapseSpaces(text, kNoBreakSpace, kTab, kTab, [](char16_t c) { return c == kNoBreakSpace || c == kTab; });
}

QString squeeze(const QString& text)
{
    if (text.isNull())
        return {};
    return collapseSpaces(text, kTab, kCR, kLF, [](char16_t c) { return c == kTab || c == kCR || c == kLF; });
}

QString cvClean(const QString& text)
{
    if (text.isNull())
        return {};
    const auto special = [](char16_t c) { return c == 0x201C || c == 0x201D || c == 0x2028 || c == 0x2022 || c == 0x25AA; };
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    const qsizetype first = std::find_if(in, in + size, special) - in;
    // Most texts hold none of the five characters: then the text itself is kept.
    QString result = text;
    if (first < size) {
        result = QString(size, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(result.data());
        std::copy(in, in + first, out);
        qsizetype written = first;
        for (qsizetype i = first; i < size; ++i) {
            switch (in[i]) {
            case 0x201C: // left double quotation mark
            case 0x201D: // right double quotation mark
                out[written++] = u'"';
                break;
            case 0x2028: // line separator
            case 0x2022: // bullet
                out[written++] = kCR;
                break;
            case 0x25AA: // black small square
                break;
            default:
                out[written++] = in[i];
            }
        }
        result.truncate(written);
    }
    if (!result.isEmpty() && result.back() == u':')
        return emptyText();
    if (!result.isEmpty() && result.front() == u'.')
        return clean(present(result.sliced(1)));
    return present(result);
}

QString scrub(const QString& text)
{
    if (text.isNull())
        return {};
    QStringView view = cleanTrailingEdgeView(cleanLeadingEdgeView(text));
    view = removeFrameCharsView(view);
    view = removeUnitAtEdges(view, u',');
    view = removeUnitAtEdges(view, u'.');
    view = cleanTrailingEdgeView(cleanLeadingEdgeView(view));
    return textOf(text, view);
}

QString cleanLeadingEdge(const QString& text)
{
    if (text.isNull())
        return {};
    return textOf(text, cleanLeadingEdgeView(text));
}

QString cleanTrailingEdge(const QString& text)
{
    if (text.isNull())
        return {};
    return textOf(text, cleanTrailingEdgeView(text));
}

QString removeFrameChars(const QString& text)
{
    if (text.isNull())
        return {};
    return textOf(text, removeFrameCharsView(text));
}

QString removeLeadingXs(const QString& text, const QString& x)
{
    if (text.isNull())
        return {};
    return textOf(text, removeLeadingXsView(text, x));
}

QString removeTrailingXs(const QString& text, const QString& x)
{
    if (text.isNull())
        return {};
    return textOf(text, removeTrailingXsView(text, x));
}

// --- Character filtering and counting ---

QString removeAllSpaces(const QString& text)
{
    if (text.isNull())
        return {};
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c != kSpace)
            result.append(c);
    }
    return present(result);
}

QString extractDigits(const QString& text)
{
    return keepCodePoints(text, [](char32_t codePoint) { return isDecimalDigit(codePoint); });
}

QString extractAlphanumerics(const QString& text)
{
    return keepCodePoints(text, [](char32_t codePoint) { return isAlphanumeric(codePoint); });
}

QString removePunctuation(const QString& text)
{
    return keepCodePoints(text, [](char32_t codePoint) { return !isPunctuation(codePoint); });
}

QStringView withoutPunctuation(QStringView text, PunctuationBuffer& buffer)
{
    const auto keep = [](char32_t codePoint) { return !isPunctuation(codePoint); };
    const char16_t* units = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype size = text.size();
    qsizetype length = 0;
    const qsizetype dropped = firstDropped(units, size, keep, length);
    if (dropped == size)
        return text;
    buffer.resize(size);
    std::copy(units, units + dropped, buffer.data());
    const qsizetype written = dropped + writeKept(units, dropped + length, size, keep, buffer.data() + dropped);
    return QStringView(buffer.data(), written);
}

qsizetype countOfCharsFromCharSet(const QString& text, const CharacterSet& set)
{
    qsizetype count = 0;
    forEachCodePoint(text, [&](char32_t codePoint, qsizetype, qsizetype length) {
        if (set.contains(codePoint))
            count += length;
    });
    return count;
}

qsizetype countOfDigitsInString(const QString& text)
{
    qsizetype count = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    // ASCII blocks of eight units counted at once; from the first block beyond ASCII on, code point
    // by code point.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const __m128i beyondAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i belowZero = _mm_set1_epi16(short(u'0' - 1));
    const __m128i aboveNine = _mm_set1_epi16(short(u'9' + 1));
    for (; i + 8 <= text.size(); i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, beyondAscii), _mm_setzero_si128())) != 0xFFFF)
            break;
        const __m128i digits = _mm_and_si128(_mm_cmpgt_epi16(v, belowZero), _mm_cmplt_epi16(v, aboveNine));
        count += std::popcount(unsigned(_mm_movemask_epi8(digits))) / 2;
    }
#endif
    forEachCodePoint(QStringView(text).sliced(i), [&](char32_t codePoint, qsizetype, qsizetype length) {
        if (isDecimalDigit(codePoint))
            count += length;
    });
    return count;
}

qsizetype countOfWords(const QString& text)
{
    if (text.isNull())
        return 0;
    qsizetype count = 0;
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != kSpace)
            continue;
        const bool isDash = i - pieceStart == 1 && text[pieceStart] == u'-';
        if (!isDash)
            ++count;
        pieceStart = i + 1;
    }
    return count;
}

qsizetype occurencesOfSubstringOptions(const QString& text, const QString& x, SearchOptions options)
{
    if (text.isNull() || x.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = options.testFlag(SearchOption::CaseInsensitive) ? Qt::CaseInsensitive
                                                                                  : Qt::CaseSensitive;
    // One unit: occurrences cannot overlap; an ASCII unit that is no letter has no other case.
    const char16_t unit = x.front().unicode();
    const bool caseless = unit < 0x80 && !((unit | 0x20) >= u'a' && (unit | 0x20) <= u'z');
    if (x.size() == 1 && (cs == Qt::CaseSensitive || caseless))
        return QStringView(text).count(x.front());
    qsizetype count = 0;
    const LiteralSearch search(x, cs);
    if (!search.isPlain()) {
        for (qsizetype position = text.indexOf(x, 0, cs); position >= 0;
             position = text.indexOf(x, position + x.size(), cs))
            ++count;
        return count;
    }
    for (qsizetype position = search.indexIn(text, 0); position >= 0; position = search.indexIn(text, position + x.size()))
        ++count;
    return count;
}

// --- Tests ---

bool containsAnyCharacterFrom(const QString& text, const QString& other)
{
    if (text.isEmpty() || other.isEmpty())
        return false;
    const QString& shorter = other.size() < text.size() ? other : text;
    const QString& longer = other.size() < text.size() ? text : other;
    if (shorter.size() <= 32 && std::none_of(shorter.begin(), shorter.end(), [](QChar c) { return c.isSurrogate(); })) {
        // The usual call: a short fixed set of characters. Without surrogates among them, a unit of
        // the other text that is a surrogate is never shared, and any other unit is a character.
        return std::any_of(longer.begin(), longer.end(), [&](QChar c) {
            return !c.isSurrogate() && std::find(shorter.begin(), shorter.end(), c) != shorter.end();
        });
    }
    const CharacterSet members = CharacterSet::fromMembers(longer);
    bool found = false;
    forEachCodePoint(shorter, [&](char32_t codePoint, qsizetype, qsizetype) {
        found = found || members.contains(codePoint);
    });
    return found;
}

bool containsAnyStringFrom(const QString& text, const QStringList& members)
{
    if (text.isNull())
        return false;
    return std::any_of(members.begin(), members.end(), [&](const QString& member) {
        return !member.isEmpty() && text.contains(member, Qt::CaseSensitive);
    });
}

bool endsWith(const QString& text, const QString& x)
{
    return !text.isNull() && !x.isEmpty() && text.endsWith(x, Qt::CaseSensitive);
}

quint32 versionValue(const QString& text)
{
    if (text.isNull())
        return 0;
    const QList<QStringView> parts = QStringView(text).split(u'.');
    if (parts.size() != 3)
        return 0;
    const auto part = [&](int index) { return static_cast<quint32>(leadingInteger(parts[index])); };
    return part(0) * 100u + part(1) * 10u + part(2);
}

// --- Search and replace ---

QString replaceFirstXWithYIgnoreCase(const QString& text, const QString& x, const QString& y, bool ignoreCase)
{
    if (text.isNull() || x.isEmpty())
        return text;
    const qsizetype position = text.indexOf(x, 0, caseSensitivity(ignoreCase));
    if (position < 0)
        return text;
    QString result = text;
    result.replace(position, x.size(), y);
    return present(result);
}

QString replaceAllXWithYIgnoreCase(const QString& text, const QString& x, const QString& y, bool ignoreCase)
{
    if (text.isNull() || x.isEmpty())
        return text;
    if (!x.contains(u'*') && !x.contains(u'(')) {
        PatternOptions options;
        options.ignoreCase = true;
        if (std::optional<QString> replaced = Pattern(x, options).replaceAll(text, y))
            return *replaced;
    }
    return literalReplaceAll(text, x, y, caseSensitivity(ignoreCase));
}

QString replaceAllLiteral(const QString& text, const QString& x, const QString& y, bool ignoreCase)
{
    if (text.isNull() || x.isEmpty())
        return text;
    const Qt::CaseSensitivity cs = caseSensitivity(ignoreCase);
    const LiteralSearch search(x, cs);
    if (!search.isPlain()) {
        QString result = text;
        result.replace(x, y, cs);
        return present(result);
    }
    // QString::replace prepares a matcher even when x does not occur, and most calls here find
    // nothing: the occurrences are searched first, the result built only when there is one.
    qsizetype at = search.indexIn(text, 0);
    if (at < 0)
        return text;
    QString result;
    result.reserve(text.size() + std::max<qsizetype>(0, y.size() - x.size()));
    qsizetype copied = 0;
    for (; at >= 0; at = search.indexIn(text, copied)) {
        result.append(QStringView(text).sliced(copied, at - copied));
        result.append(y);
        copied = at + x.size();
    }
    result.append(QStringView(text).sliced(copied));
    return present(result);
}

// --- Brackets, quotes, lines ---

namespace {

QString partnerOf(const QString& bracket)
{
    if (bracket == u"<")
        return QStringLiteral(">");
    if (bracket == u"(")
        return QStringLiteral(")");
    if (bracket == u"{")
        return QStringLiteral("}");
    if (bracket == u"[")
        return QStringLiteral("]");
    return bracket;
}

std::optional<BracketSplit> splitAtBrackets(const QString& text, QChar open, QChar close)
{
    const qsizetype o = text.indexOf(open);
    const qsizetype c = text.indexOf(close);
    if (o < 0 || c < 0 || c <= o)
        return std::nullopt;
    if (c - o <= 4 || text.size() - c <= 4)
        return std::nullopt; // fewer than four characters inside or behind
    const QString outer = text.first(o) + QChar(kSpace) + text.sliced(c + 1);
    const QString inner = text.sliced(o + 1, c - o - 1);
    return BracketSplit{clean(outer), clean(inner)};
}

// The text strictly between the first two occurrences of quote, or nothing.
std::optional<QString> betweenFirstTwo(const QString& text, QChar quote)
{
    const qsizetype first = text.indexOf(quote);
    if (first < 0)
        return std::nullopt;
    const qsizetype second = text.indexOf(quote, first + 1);
    if (second < 0)
        return std::nullopt;
    return text.sliced(first + 1, second - first - 1);
}

} // namespace

QString removeBracket(const QString& text, const QString& b)
{
    if (text.isEmpty() || b.isEmpty())
        return text;
    const QString partner = partnerOf(b);
    const bool opens = text.startsWith(b);
    const bool closes = text.endsWith(partner);
    if (opens && closes) {
        if (text.size() <= b.size() + partner.size())
            return emptyText();
        return text.sliced(b.size(), text.size() - b.size() - partner.size());
    }
    if (opens)
        return present(text.sliced(b.size()));
    if (closes)
        return present(text.first(text.size() - partner.size()));
    return text;
}

QString removeUnbalancedBrackets(const QString& text)
{
    if (text.isEmpty())
        return text;
    static constexpr char16_t brackets[] = {u'(', u'{', u'[', u'<', u')', u'}', u']', u'>'};
    static constexpr char16_t partners[] = {u')', u'}', u']', u'>', u'(', u'{', u'[', u'<'};
    constexpr int kinds = 8;
    qsizetype counts[kinds] = {};
    for (QChar c : text) {
        for (int k = 0; k < kinds; ++k) {
            if (c == brackets[k])
                ++counts[k];
        }
    }
    const auto countOf = [&](char16_t bracket) {
        return counts[std::find(std::begin(brackets), std::end(brackets), bracket) - std::begin(brackets)];
    };
    bool drop[kinds] = {};
    bool dropsAny = false;
    for (int k = 0; k < kinds; ++k) {
        drop[k] = counts[k] == 1 && countOf(partners[k]) == 0;
        dropsAny = dropsAny || drop[k];
    }
    if (!dropsAny)
        return text;
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        const auto* kind = std::find(std::begin(brackets), std::end(brackets), c.unicode());
        if (kind == std::end(brackets) || !drop[kind - std::begin(brackets)])
            result.append(c);
    }
    return present(result);
}

std::optional<BracketSplit> debracketize(const QString& text)
{
    if (text.isNull())
        return std::nullopt;
    if (std::optional<BracketSplit> split = splitAtBrackets(text, u'(', u')'))
        return split;
    return splitAtBrackets(text, u'{', u'}');
}

QString extractQuoted(const QString& text)
{
    if (text.isNull() || text.size() < 2)
        return text;
    const qsizetype left = text.indexOf(QChar(0x201C));
    const qsizetype right = text.indexOf(QChar(0x201D));
    if (left >= 0 && right > left)
        return clean(text.sliced(left + 1, right - left - 1));
    if (std::optional<QString> part = betweenFirstTwo(text, u'"'))
        return clean(present(*part));
    if (std::optional<QString> part = betweenFirstTwo(text, u'\''))
        return clean(present(*part));
    return emptyText();
}

QString removeLineContaining(const QString& text, const QString& x)
{
    if (text.isNull() || x.isEmpty())
        return text;
    const qsizetype position = text.indexOf(x);
    if (position < 0)
        return text;
    if (!text.contains(kCR) && !text.contains(kLF))
        return emptyText();
    const qsizetype afterStart = position + x.size();
    qsizetype lineBreak = text.indexOf(kCR, afterStart);
    if (lineBreak < 0)
        lineBreak = text.indexOf(kLF, afterStart);
    if (lineBreak < 0)
        return present(text.first(position));
    QString result = text.first(position);
    result.append(QStringView(text).sliced(lineBreak + 1));
    return present(result);
}

// --- URLs and copies ---

QString urlSafe(const QString& text)
{
    if (text.isNull())
        return {};
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = text[i];
        if (c == u'%') {
            const int high = i + 2 < size ? hexValue(text[i + 1]) : -1;
            const int low = i + 2 < size ? hexValue(text[i + 2]) : -1;
            if (high >= 0 && low >= 0) {
                // Decoding and escaping again: only an unreserved character comes back as itself;
                // everything else (reserved characters included) stays an escape.
                const unsigned byte = unsigned(high * 16 + low);
                if (byte < 0x80 && isUnreservedAscii(char16_t(byte)))
                    result.append(QChar(char16_t(byte)));
                else
                    appendEscapedByte(result, byte);
                i += 3;
            } else {
                appendEscapedByte(result, '%'); // a "%" that starts no escape
                ++i;
            }
            continue;
        }
        if (isAllowedInUrl(c.unicode())) {
            result.append(c);
            ++i;
            continue;
        }
        char32_t codePoint = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, text[i + 1]);
            length = 2;
        } else if (c.isSurrogate()) {
            codePoint = QChar::ReplacementCharacter; // a lone surrogate has no UTF-8 form
        }
        appendEscapedCodePoint(result, codePoint);
        i += length;
    }
    return present(result);
}

QVariant deepCopy(const QVariant& value)
{
    return value;
}

QVariantMap deepCopy(const QVariantMap& value)
{
    return value;
}

QVariantList deepCopy(const QVariantList& value)
{
    return value;
}

} // namespace carvello::utilities
