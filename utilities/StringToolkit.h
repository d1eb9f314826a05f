#pragma once

#include "platform/TextNumbers.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// Small text operations applied to captured text throughout the program.
//
// Common rules:
// - An absent text (null QString) passes through: a text result is null, a count 0, a test false.
//   A present text never gives a null result (the empty text stays "" rather than null).
// - Positions, lengths and counts are UTF-16 code units; a character outside the BMP counts two.
// - Character classes are tested per code point, so a surrogate pair is kept or dropped whole.
// - Case-insensitive searches use Qt::CaseInsensitive (simple case folding, so a match has the
//   length of what was searched for and its position is a position in the original text).
namespace carvello::utilities {

// A set of characters to test code points against: one of the Unicode classes the toolkit uses,
// an explicit list of members, or any predicate.
class CharacterSet {
public:
    using Predicate = std::function<bool(char32_t)>;

    explicit CharacterSet(Predicate predicate);

    // Unicode decimal digits (general category Nd).
    static CharacterSet decimalDigits();
    // Letters, marks and numbers (general categories L*, M*, N*).
    static CharacterSet alphanumerics();
    // Punctuation (general categories P*).
    static CharacterSet punctuation();
    // Exactly the characters of the given text (a null or empty text gives the empty set).
    static CharacterSet fromMembers(const QString& members);

    bool contains(char32_t codePoint) const { return predicate_(codePoint); }

private:
    Predicate predicate_;
};

// Compare options of occurencesOfSubstringOptions, with the values callers pass (1 and 2).
enum class SearchOption : unsigned {
    None = 0,
    CaseInsensitive = 1, // fold case
    Literal = 2,         // code unit by code unit (plain searches are literal here too)
};
Q_DECLARE_FLAGS(SearchOptions, SearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(SearchOptions)

// --- Whitespace and edges ---------------------------------------------------------------------

// One value's whitespace normalised: no-break spaces and tabs become spaces, runs of spaces become
// one, spaces (U+0020 only) trimmed from both ends; CR and LF stay. " ", "" and a tab give "".
QString clean(const QString& text);

// The text flattened to one line: tabs, CR and LF become spaces, runs of spaces become one, edges
// trimmed. No-break spaces are left alone. " " gives "".
QString squeeze(const QString& text);

// Clean-up of a captured text or row: typographic double quotes become '"', U+2028 and bullets
// (U+2022) become CR, U+25AA is removed. A text ending with ":" gives "" (a bare label row); a text
// starting with "." loses it and is cleaned; any other text is not cleaned. "" gives "".
QString cvClean(const QString& text);

// Edge clean-up of a field value: whitespace edges, frame characters, then commas and full stops
// at both ends, then whitespace edges again.
QString scrub(const QString& text);

// The text without LF, CR, tab and space at its start (cleanLeadingEdge) or end (cleanTrailingEdge).
QString cleanLeadingEdge(const QString& text);
QString cleanTrailingEdge(const QString& text);

// The text without runs of the frame characters "#", "*", "-", "=", "|", "\" and "/" at its ends,
// taken in that order, each from the start and then the end (so "-#-" gives "#"); runs of "+" are
// taken from both ends only when the text still ends with "+" ("+1 555" keeps its "+").
QString removeFrameChars(const QString& text);

// The text without the copies of x at its start; a text made only of copies gives "".
// A null or empty x leaves the text unchanged.
QString removeLeadingXs(const QString& text, const QString& x);

// The text without the copies of x at its end, but one copy stays when nothing else would be left
// (",,," gives ","). A null or empty x leaves the text unchanged.
QString removeTrailingXs(const QString& text, const QString& x);

// --- Character filtering and counting ---------------------------------------------------------

// The text without U+0020 spaces (tabs, no-break spaces and line breaks stay).
QString removeAllSpaces(const QString& text);

// Only the decimal digits (Nd) of the text, in order; "" when there are none.
QString extractDigits(const QString& text);

// Only the letters, marks and numbers of the text, in order; "" when there are none.
QString extractAlphanumerics(const QString& text);

// The text without punctuation (P*) characters.
QString removePunctuation(const QString& text);

// Room for withoutPunctuation's answer (on the stack for a row of ordinary length).
using PunctuationBuffer = QVarLengthArray<char16_t, 256>;

// removePunctuation for callers that only read the answer, without building a QString: the text itself when it holds no
// punctuation, else the buffer's contents (valid while the buffer is left alone). An absent
// text gives an absent view.
QStringView withoutPunctuation(QStringView text, PunctuationBuffer& buffer);

// Code units of the text that belong to the set (a member outside the BMP counts two); 0 for "".
qsizetype countOfCharsFromCharSet(const QString& text, const CharacterSet& set);

// Code units of decimal digits in the text: the length of extractDigits.
qsizetype countOfDigitsInString(const QString& text);

// Pieces of the text split at every single space, the pieces equal to "-" not counted; empty pieces
// count ("a  b" gives 3, "" gives 1, "Smith - Jones" gives 2).
qsizetype countOfWords(const QString& text);

// Non-overlapping occurrences of x, searched left to right ("aaaa" holds "aa" twice); 0 for an
// empty or null x.
qsizetype occurencesOfSubstringOptions(const QString& text, const QString& x, SearchOptions options);

// --- Tests ------------------------------------------------------------------------------------

// True when the two texts share a character; false when either is null or empty.
bool containsAnyCharacterFrom(const QString& text, const QString& other);

// True when some member of the list occurs in the text (case-sensitive); empty members never occur.
bool containsAnyStringFrom(const QString& text, const QStringList& members);

// True when x is not empty and the text ends with it (case-sensitive).
bool endsWith(const QString& text, const QString& x);

// The leading integer of a text (white space, an optional sign, ASCII digits; limited to the int
// range; 0 without digits): the platform layer's, which the settings read as well.
using platform::leadingInteger;

// "a.b.c" as a*100 + b*10 + c (modulo 2^32), each part read by its leading integer (leading
// white space and a sign allowed, a part without digits reads 0); 0 unless there are exactly three
// parts ("2.1.3" gives 213, "1.10.0" gives 200, "2.1" gives 0).
quint32 versionValue(const QString& text);

// --- Search and replace -----------------------------------------------------------------------
//
// Which replace to use:
// - replaceAllLiteral for any x or y that comes from outside the program (captured text, clipboard,
//   files, lexicon words, settings): x is matched as it stands, y inserted as it stands, one pass.
// - replaceAllXWithYIgnoreCase only where the program's own fixed x is meant as an ICU pattern and
//   y as a replacement template.

// The text with its first occurrence of x (case-insensitive or code unit by code unit) replaced by y;
// a null y counts as "". No occurrence, or a null or empty x: the text unchanged.
QString replaceFirstXWithYIgnoreCase(const QString& text, const QString& x, const QString& y,
                                     bool ignoreCase);

// Every occurrence of x replaced by y. When x holds neither "*" nor "(", it is tried first as an
// ICU pattern, always case-insensitive, with y as a replacement template ("$0", "\$"); that answer
// stands even when nothing matched. When x does not compile, the match takes too long, or ICU
// rejects y as a template, the literal path runs: occurrences of x (case per ignoreCase) are
// replaced until none is left, so occurrences formed by a replacement go too ("(((" with "((" -> "("
// gives "("); when y itself contains x, a single left-to-right pass. The repetition is bounded.
// A null y counts as ""; a null or empty x leaves the text unchanged.
QString replaceAllXWithYIgnoreCase(const QString& text, const QString& x, const QString& y,
                                   bool ignoreCase);

// Every occurrence of x, matched literally (case-insensitive when asked), replaced by y inserted
// literally, in one left-to-right pass; text formed by a replacement is not searched again.
// A null y counts as ""; a null or empty x leaves the text unchanged.
QString replaceAllLiteral(const QString& text, const QString& x, const QString& y, bool ignoreCase);

// --- Brackets, quotes, lines ------------------------------------------------------------------

// The text without the bracket b at its start and its partner at its end (each removed where it is
// present). The partner of "<", "(", "{", "[" is ">", ")", "}", "]"; any other b is its own partner,
// so '"' strips a pair of straight double quotes. A null or empty b leaves the text unchanged.
QString removeBracket(const QString& text, const QString& b);

// The text without each bracket of ( { [ < ) } ] > that occurs exactly once while its partner does
// not occur ("Acme (Sales" gives "Acme Sales").
QString removeUnbalancedBrackets(const QString& text);

// A text split into the part inside its first bracket pair and the rest, both cleaned.
struct BracketSplit {
    QString outer; // the text before the bracket, a space, the text after it
    QString inner; // the text strictly inside the brackets
};

// The split at the first "(" and ")" (else the first "{" and "}") when the closing bracket comes
// after the opening one with at least four characters between them and at least four after the
// closing one; nothing otherwise ("Jane Roe (Sales Office) Boston" -> "Jane Roe Boston",
// "Sales Office").
std::optional<BracketSplit> debracketize(const QString& text);

// The first quoted part of the text, cleaned: between typographic double quotes, else between the
// first two '"', else between the first two "'"; "" when there is no such part. A text shorter than
// two characters is answered unchanged.
QString extractQuoted(const QString& text);

// The text without the first occurrence of x and the rest of its line up to and including the next
// CR (or, only when there is no CR behind x, the next LF); what precedes x on its line stays.
// A one-line text holding x gives "". No occurrence, or a null or empty x: unchanged.
QString removeLineContaining(const QString& text, const QString& x);

// --- URLs and copies --------------------------------------------------------------------------

// The text made safe for a URL: characters RFC 2396 does not allow (space, quotes, angle brackets,
// non-ASCII and the like) percent-escaped in UTF-8; reserved characters ("&", "=", "?", "/", ":")
// and "#" stay. Existing escapes are decoded only where they give an unreserved character
// ("%41" -> "A"); any other escape stays an escape ("%26" stays "%26", never a live "&"), and a "%"
// that starts no escape is escaped itself ("100%" -> "100%25").
QString urlSafe(const QString& text);

// A copy of a value tree (maps, lists, texts, numbers) that stays independent of the original.
QVariant deepCopy(const QVariant& value);
QVariantMap deepCopy(const QVariantMap& value);
QVariantList deepCopy(const QVariantList& value);

} // namespace carvello::utilities
