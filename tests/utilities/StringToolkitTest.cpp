/*
 * Checks the text cleaning, filtering, counting, replacing and splitting functions in two ways:
 * tables of named cases, and random texts compared with a slower reference. expectCases runs the
 * tables; an operation in them takes one text, so functions with further parameters are wrapped in
 * lambdas or in small factories that return lambdas. It also requires a present input to give a
 * present result, while the first test covers the absent side. The random tests use fixed seeds,
 * so a failure recurs, and small alphabets, so that matches, runs and split surrogate pairs turn
 * up often.
 */
#include "utilities/StringToolkit.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <functional>
#include <ostream>

using namespace carvello::utilities;
using namespace Qt::StringLiterals;

// Readable failure output: texts with their control characters spelled out, null marked.
static void PrintTo(const QString& text, std::ostream* os)
{
    // Comes first because a null text converts to an empty std::string and would print as if it
    // were present.
    if (text.isNull()) {
        *os << "(null)";
        return;
    }
    QString shown = text;
    // A raw carriage return could make a terminal overwrite the start of the message, and many
    // inputs here contain one.
    shown.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s).replace(u'\t', u"\\t"_s);
    *os << '"' << shown.toStdString() << '"';
}

namespace {

using TextOperation = std::function<QString(const QString&)>;

struct TextCase {
    const char* name;
    // std::function lets plain functions and lambdas with captures stand in the same table.
    TextOperation operation;
    QString input;
    QString expected;
};

// The checks are non-fatal, so one failing row does not hide the rows after it.
void expectCases(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString result = c.operation(c.input);
        // The input needs PrintToString because QString has no operator for std::ostream; the two
        // compared texts reach PrintTo without it.
        EXPECT_EQ(result, c.expected) << "input: " << testing::PrintToString(c.input);
        // QString's == accepts null for empty, so a null returned for an empty expectation would
        // pass the line above.
        EXPECT_FALSE(result.isNull()) << "a present text must not come back absent";
    }
}

// Built from its code, since a no-break space typed into the source would look like an ordinary
// one.
const QString kNbsp = QString(QChar(0x00A0));
// Outside the BMP: a digit (U+1D7CF), a letter (U+20000) and two emoji sharing a high surrogate.
const QString kBoldOne = QString::fromUcs4(U"\U0001D7CF");
// Like the other three, it takes two UTF-16 units, so a function that works unit by unit could cut
// it in half.
const QString kExtBLetter = QString::fromUcs4(U"\U00020000");
// U+1F600 is D83D DE00 and U+1F601 is D83D DE01: equal first units, different characters. They
// show up code that compares units where it should compare characters.
const QString kGrin = QString::fromUcs4(U"\U0001F600");
const QString kBeam = QString::fromUcs4(U"\U0001F601");

} // namespace

TEST(StringToolkit, AbsentTextPassesThrough)
{
    const QString absent;
    // The wrapped functions get present values for their other parameters, so a null result can be
    // put down to the text alone.
    const std::vector<std::pair<const char*, TextOperation>> operations = {
        {"clean", clean},
        {"squeeze", squeeze},
        {"cvClean", cvClean},
        {"scrub", scrub},
        {"cleanLeadingEdge", cleanLeadingEdge},
        {"cleanTrailingEdge", cleanTrailingEdge},
        {"removeFrameChars", removeFrameChars},
        {"removeLeadingXs", [](const QString& t) { return removeLeadingXs(t, u","_s); }},
        {"removeTrailingXs", [](const QString& t) { return removeTrailingXs(t, u","_s); }},
        {"removeAllSpaces", removeAllSpaces},
        {"extractDigits", extractDigits},
        {"extractAlphanumerics", extractAlphanumerics},
        {"removePunctuation", removePunctuation},
        {"replaceFirst", [](const QString& t) { return replaceFirstXWithYIgnoreCase(t, u"a"_s, u"b"_s, true); }},
        {"replaceAll", [](const QString& t) { return replaceAllXWithYIgnoreCase(t, u"a"_s, u"b"_s, true); }},
        {"replaceAllLiteral", [](const QString& t) { return replaceAllLiteral(t, u"a"_s, u"b"_s, true); }},
        {"removeBracket", [](const QString& t) { return removeBracket(t, u"("_s); }},
        {"removeUnbalancedBrackets", removeUnbalancedBrackets},
        {"extractQuoted", extractQuoted},
        {"removeLineContaining", [](const QString& t) { return removeLineContaining(t, u"a"_s); }},
        {"urlSafe", urlSafe},
    };
    for (const auto& [name, operation] : operations)
        EXPECT_TRUE(operation(absent).isNull()) << name;

    // Non-text results answer zero, false or an empty optional. countOfWords makes a difference
    // between absent and empty: null counts 0, while the Counts test expects 1 for empty text, so
    // null has to be caught before splitting.
    EXPECT_EQ(countOfCharsFromCharSet(absent, CharacterSet::decimalDigits()), 0);
    EXPECT_EQ(countOfDigitsInString(absent), 0);
    EXPECT_EQ(countOfWords(absent), 0);
    EXPECT_EQ(occurencesOfSubstringOptions(absent, u"a"_s, SearchOption::Literal), 0);
    EXPECT_FALSE(containsAnyCharacterFrom(absent, u"a"_s));
    EXPECT_FALSE(containsAnyCharacterFrom(u"a"_s, absent));
    EXPECT_FALSE(containsAnyStringFrom(absent, {u"a"_s}));
    EXPECT_FALSE(endsWith(absent, u"a"_s));
    EXPECT_EQ(versionValue(absent), 0u);
    EXPECT_FALSE(debracketize(absent).has_value());
}

TEST(StringToolkit, WhitespaceNormalisers)
{
    // The three normalisers treat different characters. clean folds spaces, tabs and no-break
    // spaces but keeps line breaks, so "\r a \r" has no spaces at its edges to trim. squeeze also
    // flattens CR and LF but keeps no-break spaces. cvClean swaps typographic characters, such as
    // a bullet for a carriage return, and cleans the rest only after removing a leading full stop:
    // ".  Acme\tInc " becomes "Acme Inc" while "  a  " stays as it is.
    expectCases({
        {"clean tabs and edges", clean, u"  a\tb  "_s, u"a b"_s},
        {"clean keeps line breaks", clean, u"\r a \r"_s, u"\r a \r"_s},
        {"clean no-break space", clean, kNbsp, u""_s},
        {"clean single space", clean, u" "_s, u""_s},
        {"clean single tab", clean, u"\t"_s, u""_s},
        {"clean empty", clean, u""_s, u""_s},
        {"clean long run", clean, u"a"_s + QString(37, u' ') + kNbsp + u"\t\tb"_s, u"a b"_s},
        {"clean one character", clean, u"x"_s, u"x"_s},
        {"clean non-BMP untouched", clean, u" "_s + kGrin + u"  "_s + kGrin, kGrin + u" "_s + kGrin},
        {"squeeze flattens", squeeze, u" a\r\n b "_s, u"a b"_s},
        {"squeeze keeps no-break space", squeeze, u"a"_s + kNbsp + u"b"_s, u"a"_s + kNbsp + u"b"_s},
        {"squeeze single space", squeeze, u" "_s, u""_s},
        {"cvClean label row", cvClean, u"Phone:"_s, u""_s},
        {"cvClean leading full stop", cvClean, u".Acme"_s, u"Acme"_s},
        {"cvClean leading full stop then cleaned", cvClean, u".  Acme\tInc "_s, u"Acme Inc"_s},
        {"cvClean bullet", cvClean, u"\u2022 Item"_s, u"\r Item"_s},
        {"cvClean quotes, separator, square", cvClean, u"\u201Chi\u201D\u2028\u25AAx  y"_s, u"\"hi\"\rx  y"_s},
        {"cvClean other text not cleaned", cvClean, u"  a  "_s, u"  a  "_s},
        {"cvClean empty", cvClean, u""_s, u""_s},
    });
}

// The one-pass whitespace collapse must give what the repeated whole-text replacements give.
TEST(StringToolkit, CleanAndSqueezeMatchRepeatedReplacement)
{
    // Replaces until nothing changes: three spaces become two in the first pass and one in the
    // second. It ends only if y does not contain x, which holds for the calls in this test.
    const auto replaceUntilNone = [](QString text, const QString& x, const QString& y) {
        while (text.contains(x))
            text.replace(x, y);
        return text;
    };
    // Takes off U+0020 alone. QString::trimmed() would also remove line breaks, which clean has to
    // keep at the edges.
    const auto trimSpaces = [](QString text) {
        while (text.startsWith(u' '))
            text.remove(0, 1);
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    };
    // No-break spaces and tabs have to become spaces before runs are collapsed; otherwise a run
    // such as space, tab, space would leave more than one.
    const auto referenceClean = [&](const QString& text) {
        if (text == u" "_s || text.isEmpty() || text == u"\t"_s)
            return u""_s;
        QString work = replaceUntilNone(text, kNbsp, u" "_s);
        work = replaceUntilNone(work, u"\t"_s, u" "_s);
        work = replaceUntilNone(work, u"  "_s, u" "_s);
        if (work == u" "_s)
            return u""_s;
        // A single character is returned untrimmed; the lone space, the one case where trimming
        // would matter, has been answered above.
        return work.size() < 2 ? work : trimSpaces(work);
    };
    // The no-break space is left out of the list on purpose: squeeze keeps it, and the random
    // texts contain it.
    const auto referenceSqueeze = [&](const QString& text) {
        if (text == u" "_s)
            return u""_s;
        QString work = text;
        for (const QString& x : {u"\t"_s, u"\r"_s, u"\n"_s})
            work = replaceUntilNone(work, x, u" "_s);
        return trimSpaces(replaceUntilNone(work, u"  "_s, u" "_s));
    };
    // Five of the six characters are whitespace, so even short texts are full of mixed runs and
    // blank edges.
    const QString alphabet = u" \t\r\na"_s + kNbsp;
    QRandomGenerator random(7);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Longer texts too, which are read eight units at a time; mostly letters, so that some are
        // already clean.
        const bool longText = round % 2 == 1;
        // The length is drawn once, in the loop's initialiser: 0 to 39 for long texts, 0 to 9 for
        // short ones. In a long text bounded(3) > 0 makes two of three characters a plain letter,
        // and the rest come from the alphabet.
        for (int i = random.bounded(longText ? 40 : 10); i > 0; --i)
            text.append(longText && random.bounded(3) > 0 ? u'a' : alphabet[random.bounded(int(alphabet.size()))]);
        // Fatal, so that one defect stops the loop and does not print thousands of failures.
        ASSERT_EQ(clean(text), referenceClean(text)) << testing::PrintToString(text);
        ASSERT_EQ(squeeze(text), referenceSqueeze(text)) << testing::PrintToString(text);
    }
}

TEST(StringToolkit, EdgesAndFrames)
{
    // The two functions differ when the text is nothing but copies of x: ",,," becomes empty from
    // the front, but one comma is left from the back. The "ab" rows show that copies are removed
    // whole, so "ababa" ends as "a".
    const auto leadingCommas = [](const QString& t) { return removeLeadingXs(t, u","_s); };
    const auto trailingCommas = [](const QString& t) { return removeTrailingXs(t, u","_s); };
    // Frame characters are removed kind by kind in a fixed order, without going back: "--== Title
    // ==--" loses its dashes and then its equals signs, but "-#-" keeps "#", whose turn was over
    // before the dashes went. scrub has an order as well, commas before full stops: in ",Acme,."
    // the last comma is shielded by the full stop and stays, while ",.a.," is stripped down to
    // "a".
    expectCases({
        {"leading edge", cleanLeadingEdge, u"\r\n\t x \n"_s, u"x \n"_s},
        {"trailing edge", cleanTrailingEdge, u"\r x \t\r\n"_s, u"\r x"_s},
        {"trailing edge keeps no-break space", cleanTrailingEdge, u"x"_s + kNbsp, u"x"_s + kNbsp},
        {"edge only whitespace", cleanLeadingEdge, u" \r\n"_s, u""_s},
        {"leading copies all go", leadingCommas, u",,,"_s, u""_s},
        {"trailing copies keep one", trailingCommas, u",,,"_s, u","_s},
        {"trailing copies", trailingCommas, u"a,,"_s, u"a"_s},
        {"leading copies", leadingCommas, u",,a,"_s, u"a,"_s},
        {"leading multi-character x", [](const QString& t) { return removeLeadingXs(t, u"ab"_s); }, u"ababa"_s, u"a"_s},
        {"trailing multi-character x", [](const QString& t) { return removeTrailingXs(t, u"ab"_s); }, u"abab"_s, u"ab"_s},
        {"empty x", [](const QString& t) { return removeLeadingXs(t, u""_s); }, u",a"_s, u",a"_s},
        {"null x", [](const QString& t) { return removeTrailingXs(t, QString()); }, u"a,"_s, u"a,"_s},
        {"frames keep leading plus", removeFrameChars, u"+1 555 1212"_s, u"+1 555 1212"_s},
        {"frames strip plus runs", removeFrameChars, u"+++note+++"_s, u"note"_s},
        {"frames strip in order", removeFrameChars, u"--== Title ==--"_s, u" Title "_s},
        {"frames order matters", removeFrameChars, u"-#-"_s, u"#"_s},
        {"frames backslash and slash", removeFrameChars, u"\\\\//x//"_s, u"x"_s},
        {"frames only frame", removeFrameChars, u"###"_s, u""_s},
        {"scrub field", scrub, u" \r\n--== Acme, Inc. ==--\t"_s, u"Acme, Inc."_s},
        {"scrub commas before stops", scrub, u",Acme,."_s, u"Acme,"_s},
        {"scrub commas then stops", scrub, u",.a.,"_s, u"a"_s},
        {"scrub empty", scrub, u""_s, u""_s},
    });
}

TEST(StringToolkit, CharacterFilters)
{
    // Characters are judged whole, so a pair is kept or dropped with both its units. Combining
    // marks count as alphanumeric; without that, "Jose" followed by U+0301 would lose its accent.
    // "+" and "$" are symbols in Unicode and not punctuation, so removePunctuation keeps them, as
    // it keeps emoji. removeAllSpaces removes U+0020 and leaves tabs and no-break spaces.
    expectCases({
        {"spaces", removeAllSpaces, u" a \tb\r"_s + kNbsp, u"a\tb\r"_s + kNbsp},
        {"digits", extractDigits, u"+1 (555) 12-12"_s, u"15551212"_s},
        {"digits Arabic-Indic", extractDigits, u"\u0661\u0662x"_s, u"\u0661\u0662"_s},
        {"digits non-BMP kept whole", extractDigits, u"a"_s + kBoldOne + u"2"_s, kBoldOne + u"2"_s},
        {"digits none", extractDigits, u"abc"_s, u""_s},
        {"alphanumerics with marks", extractAlphanumerics, u"Jose\u0301-Ma\u00EFa 3!"_s, u"Jose\u0301Ma\u00EFa3"_s},
        {"alphanumerics non-BMP", extractAlphanumerics, kExtBLetter + kGrin + u"."_s, kExtBLetter},
        {"punctuation", removePunctuation, u"a.b,c-d (e)! \u201Cf\u201D +$"_s, u"abcd e f +$"_s},
        {"punctuation keeps emoji", removePunctuation, kGrin + u"!"_s, kGrin},
    });
}

// The filters answer ASCII from tables of their own: every ASCII character against Qt's classes.
TEST(StringToolkit, CharacterFiltersAgreeWithQtOnAscii)
{
    // The counter is char16_t because a signed char could not reach 0x80 and the loop would not
    // end.
    for (char16_t c = 0; c < 0x80; ++c) {
        // A text of one character turns a filter into a yes-or-no question: an empty result means
        // the character was removed.
        const QString one(QChar{c});
        // Traced as a number, since control characters would not be readable in the message.
        SCOPED_TRACE(int(c));
        EXPECT_EQ(removePunctuation(one).isEmpty(), QChar::isPunct(c));
        EXPECT_EQ(extractAlphanumerics(one).isEmpty(), !(QChar::isLetterOrNumber(c) || QChar::isMark(c)));
        EXPECT_EQ(extractDigits(one).isEmpty(), !QChar::isDigit(c));
        EXPECT_EQ(countOfDigitsInString(one), QChar::isDigit(c) ? 1 : 0);
    }
}

TEST(StringToolkit, WithoutPunctuationViewsWhatRemovePunctuationGives)
{
    // The texts cover nothing to remove, everything to remove, pairs next to punctuation, and a
    // long run of 300 dashes from which a single letter is left.
    const QString texts[] = {u""_s, u"Main Street"_s, u"St. Mary's Rd., #4"_s, u"..."_s, kGrin + u"!"_s + kBeam,
                             u"\u201CQuoted\u201D"_s, QString(300, u'-') + u"x"_s};
    for (const QString& text : texts) {
        // The answer is a view, so it is turned into a QString within the statement, while both
        // the text and this buffer are still alive.
        PunctuationBuffer buffer;
        EXPECT_EQ(withoutPunctuation(text, buffer).toString(), removePunctuation(text)) << text.toStdString();
    }
    PunctuationBuffer buffer;
    // Absence has to survive in the view form too; an empty view that is not null would fail here.
    EXPECT_TRUE(withoutPunctuation(QString(), buffer).isNull());
}

TEST(StringToolkit, Counts)
{
    EXPECT_EQ(countOfDigitsInString(u"a1b22"_s + kBoldOne), 5); // the non-BMP digit counts two
    // Long texts are counted several units at a time: against extractDigits, whose length it is.
    const QString alphabet = u"a09/: \u0661"_s + kBoldOne;
    QRandomGenerator random(5);
    for (int round = 0; round < 500; ++round) {
        QString text;
        // Indexing picks single UTF-16 units, so the halves of kBoldOne are drawn separately and
        // the texts hold lone surrogates as well as complete pairs.
        for (int i = random.bounded(40); i > 0; --i)
            text.append(alphabet[random.bounded(int(alphabet.size()))]);
        ASSERT_EQ(countOfDigitsInString(text), extractDigits(text).size()) << testing::PrintToString(text);
    }
    EXPECT_EQ(countOfCharsFromCharSet(u"a,b;c,"_s, CharacterSet::fromMembers(u",;"_s)), 3);
    // The result counts units but the match is by character: kGrin contributes 2 and kBeam
    // nothing. Matching unit by unit would also count kBeam's first half and give 3.
    EXPECT_EQ(countOfCharsFromCharSet(kGrin + kBeam, CharacterSet::fromMembers(kGrin)), 2);
    EXPECT_EQ(countOfCharsFromCharSet(u""_s, CharacterSet::punctuation()), 0);
    EXPECT_EQ(countOfCharsFromCharSet(u"x"_s, CharacterSet::fromMembers(QString())), 0);
    // "A", "b", "1" and the combining accent count; the exclamation mark does not.
    EXPECT_EQ(countOfCharsFromCharSet(u"Ab1\u0301!"_s, CharacterSet::alphanumerics()), 4);
    EXPECT_EQ(countOfCharsFromCharSet(u"ABc"_s, CharacterSet([](char32_t c) { return QChar::isUpper(c); })), 2);

    struct WordCase {
        QString text;
        qsizetype expected;
    };
    // The text is split at single spaces and a part that is exactly "-" is not counted. "a  b" has
    // the parts "a", empty and "b", which makes 3; empty text is one empty part, and "Smith -
    // Jones" gives 2. "--" does count, and a tab does not split.
    for (const WordCase& c : {WordCase{u"a  b"_s, 3}, WordCase{u""_s, 1}, WordCase{u"Smith - Jones"_s, 2},
                              WordCase{u" a "_s, 3}, WordCase{u"-"_s, 0}, WordCase{u"a -- b"_s, 3},
                              WordCase{u"a\tb"_s, 1}})
        EXPECT_EQ(countOfWords(c.text), c.expected) << testing::PrintToString(c.text);

    struct OccurrenceCase {
        QString text;
        QString x;
        SearchOptions options;
        qsizetype expected;
    };
    // Occurrences do not overlap: "aaaa" holds "aa" at 0 and 2, "aaa" at 0 alone. An empty x
    // counts 0, although it could be said to occur at every position.
    for (const OccurrenceCase& c : {
             OccurrenceCase{u"aaaa"_s, u"aa"_s, SearchOption::Literal, 2},
             OccurrenceCase{u"aaa"_s, u"aa"_s, SearchOption::Literal, 1},
             OccurrenceCase{u"Tel tel TEL"_s, u"tel"_s, SearchOption::CaseInsensitive, 3},
             OccurrenceCase{u"Tel tel TEL"_s, u"tel"_s, SearchOption::Literal, 1},
             OccurrenceCase{u"abc"_s, u""_s, SearchOption::Literal, 0},
             OccurrenceCase{kGrin + kGrin + kBeam, kGrin, SearchOption::None, 2},
         })
        EXPECT_EQ(occurencesOfSubstringOptions(c.text, c.x, c.options), c.expected) << testing::PrintToString(c.text);
}

TEST(StringToolkit, MembershipTests)
{
    EXPECT_TRUE(containsAnyCharacterFrom(u"abc"_s, u"xyc"_s));
    // The match is the last member of the set, so a search that stops early in the set would miss
    // it.
    EXPECT_TRUE(containsAnyCharacterFrom(u"a"_s, u"-+*a"_s));
    EXPECT_FALSE(containsAnyCharacterFrom(u"abc"_s, u"xyz"_s));
    EXPECT_FALSE(containsAnyCharacterFrom(u""_s, u"a"_s));
    // Same high surrogate, different characters.
    EXPECT_FALSE(containsAnyCharacterFrom(kGrin, u"x"_s + kBeam));
    EXPECT_TRUE(containsAnyCharacterFrom(u"x"_s + kBeam, kBeam));
    // A short set without surrogates against a text with a pair or a lone surrogate.
    EXPECT_FALSE(containsAnyCharacterFrom(u"Acme "_s + kGrin, u"123@"_s));
    EXPECT_TRUE(containsAnyCharacterFrom(kGrin + u"@"_s, u"123@"_s));
    // 0xD83D by itself is the first half of kBeam. A lone half in the text must not match a pair
    // in the set, but it does match when the set also holds that half on its own, as in the next
    // line.
    EXPECT_FALSE(containsAnyCharacterFrom(QString(QChar(0xD83D)) + u"ab"_s, kBeam));
    EXPECT_TRUE(containsAnyCharacterFrom(QString(QChar(0xD83D)) + u"ab"_s, QString(QChar(0xD83D)) + kBeam));
    EXPECT_TRUE(containsAnyCharacterFrom(QString(QChar(0xD83D)) + u"ab"_s, u"b"_s));

    EXPECT_TRUE(containsAnyStringFrom(u"Acme GmbH"_s, {u"Inc"_s, u"GmbH"_s}));
    EXPECT_FALSE(containsAnyStringFrom(u"Acme GmbH"_s, {u"gmbh"_s}));
    // Empty and null members are skipped. QString::contains answers true for an empty text, so
    // without the skip one blank entry would match everything.
    EXPECT_FALSE(containsAnyStringFrom(u"Acme"_s, {u""_s, QString()}));
    EXPECT_FALSE(containsAnyStringFrom(u"Acme"_s, {}));

    // "abc" occurs twice, so looking at the first occurrence would wrongly answer false.
    EXPECT_TRUE(endsWith(u"abcabc"_s, u"abc"_s));
    // An empty suffix is refused here, unlike with QString::endsWith, which accepts it.
    EXPECT_FALSE(endsWith(u"abcabc"_s, u""_s));
    EXPECT_FALSE(endsWith(u"bc"_s, u"abc"_s));
    EXPECT_FALSE(endsWith(u"ABC"_s, u"bc"_s));
}

TEST(StringToolkit, VersionValue)
{
    struct Case {
        QString text;
        quint32 expected;
    };
    // Exactly three parts are needed, or the answer is 0. They are weighted by 100, 10 and 1 and
    // added, not written side by side: "1.10.0" is 100 + 100 + 0 = 200. Each part is read as a
    // leading number, so "4.5.0b2" ends in 0 and gives 450, and the "x" in "4.x.1" counts as 0 and
    // gives 401.
    for (const Case& c : {Case{u"2.1.3"_s, 213}, Case{u"1.10.0"_s, 200}, Case{u"2.1"_s, 0}, Case{u"2.1.3.4"_s, 0},
                          Case{u"1.2"_s, 0}, Case{u"3.0.1"_s, 301}, Case{u"4.5.0b2"_s, 450}, Case{u"4.x.1"_s, 401},
                          Case{u"449"_s, 0}, Case{u""_s, 0}, Case{u"..."_s, 0}, Case{u" 4.4.9"_s, 449}})
        EXPECT_EQ(versionValue(c.text), c.expected) << testing::PrintToString(c.text);
}

TEST(StringToolkit, ReplaceFirst)
{
    // A null pointer for y stands for an absent replacement, which has to act like an empty one.
    const auto first = [](const char16_t* x, const char16_t* y, bool ignore) {
        // Copying the pointers is enough, because they refer to string literals, which last as
        // long as the program.
        return [x, y, ignore](const QString& t) {
            return replaceFirstXWithYIgnoreCase(t, QString::fromUtf16(x), y ? QString::fromUtf16(y) : QString(), ignore);
        };
    };
    // x is plain text here, so "." removes one full stop and not the first character. With case
    // respected, "tel" passes over "Tel" and replaces the second word. An empty x leaves the text
    // unchanged.
    expectCases({
        {"first only", first(u"a", u"b", false), u"aXa"_s, u"bXa"_s},
        {"literal case", first(u"tel", u"T", false), u"Tel tel"_s, u"Tel T"_s},
        {"ignoring case", first(u"TEL", u"T", true), u"x Tel tel"_s, u"x T tel"_s},
        {"pattern characters are literal", first(u".", u"", false), u"a.b.c"_s, u"ab.c"_s},
        {"absent y", first(u"-", nullptr, false), u"a-b"_s, u"ab"_s},
        {"not found", first(u"z", u"y", true), u"abc"_s, u"abc"_s},
        {"empty x", first(u"", u"y", true), u"abc"_s, u"abc"_s},
        {"whole text", first(u"abc", u"", true), u"ABC"_s, u""_s},
        // Simple folding: "ß" is not "ss"; the match keeps its place in the original.
        {"folding keeps positions", first(u"strasse", u"X", true), u"Straße STRASSE"_s, u"Straße X"_s},
    });
}

TEST(StringToolkit, ReplaceAllFollowsPatternAndLiteralRules)
{
    // x and y are captured by value: the texts passed in the table are temporaries that are gone
    // before the operation runs.
    const auto all = [](const QString& x, const QString& y, bool ignore) {
        return [x, y, ignore](const QString& t) { return replaceAllXWithYIgnoreCase(t, x, y, ignore); };
    };
    // x is tried as a pattern first, and the pattern path ignores case whatever the flag says: in
    // "Str 5" the dot of "St." matches the "r". An x with a parenthesis or star, or one that does
    // not compile, is taken literally and obeys the flag. The literal path repeats until x is
    // gone, so "(((" becomes "((" and then "(", and removing "(b" from "((((bbbb" keeps forming
    // new pairs until nothing is left. If y contains x, one pass is made, since repetition could
    // not end.
    expectCases({
        {"dot is a pattern", all(u"."_s, u""_s, false), u"10.5.8"_s, u""_s},
        {"dot does not match a line break", all(u"."_s, u""_s, false), u"a\rb\n"_s, u"\r\n"_s},
        {"pattern path ignores case always", all(u"abc"_s, u""_s, false), u"xABCxabc"_s, u"xx"_s},
        {"lexicon word read as pattern", all(u"St."_s, u"Street"_s, true), u"Str 5"_s, u"Street 5"_s},
        {"template group zero", all(u"ab"_s, u"[$0]"_s, false), u"xABy"_s, u"x[AB]y"_s},
        {"template escaped dollar", all(u"usd"_s, u"\\$"_s, false), u"5 USD"_s, u"5 $"_s},
        {"pattern result stands without a match", all(u"a+b"_s, u"X"_s, true), u"a+b"_s, u"a+b"_s},
        {"non-BMP in a pattern", all(kGrin, u"x"_s, false), u"a"_s + kGrin + kBeam, u"ax"_s + kBeam},
        {"parenthesis goes literal", all(u"(at)"_s, u"@"_s, true), u"cat (AT) home"_s, u"cat @ home"_s},
        {"literal path respects case", all(u"(at)"_s, u"@"_s, false), u"(AT) (at)"_s, u"(AT) @"_s},
        {"star goes literal", all(u"*"_s, u""_s, true), u"**a*"_s, u"a"_s},
        {"uncompilable goes literal", all(u")"_s, u""_s, true), u"a)b)"_s, u"ab"_s},
        {"uncompilable bracket", all(u"["_s, u"("_s, true), u"a[b"_s, u"a(b"_s},
        {"formed occurrences replaced", all(u"(("_s, u"("_s, true), u"((("_s, u"("_s},
        {"long run halves to one", all(u"(("_s, u"("_s, true), u"x"_s + QString(1000, u'(') + u"y"_s, u"x(y"_s},
        {"y holding x: one pass", all(u"(a"_s, u"(a(a"_s, false), u"x(ay(a"_s, u"x(a(ay(a(a"_s},
        {"joined by removal", all(u"(b"_s, u""_s, false), u"((((bbbb"_s, u""_s},
        {"not found", all(u"(z"_s, u"y"_s, true), u"abc"_s, u"abc"_s},
        {"absent y", all(u"(x"_s, QString(), true), u"a(xb"_s, u"ab"_s},
        {"empty x", all(u""_s, u"y"_s, true), u"abc"_s, u"abc"_s},
    });
}

TEST(StringToolkit, ReplaceAllMends)
{
    // A template ICU rejects ("$" without a group, a group the pattern lacks) runs the literal path
    // instead of cutting the text short at the first match.
    EXPECT_EQ(replaceAllXWithYIgnoreCase(u"5 usd, 6 usd"_s, u"usd"_s, u"US$"_s, true), u"5 US$, 6 US$"_s);
    EXPECT_EQ(replaceAllXWithYIgnoreCase(u"5 USD"_s, u"USD"_s, u"$1"_s, false), u"5 $1"_s);
    EXPECT_EQ(replaceAllXWithYIgnoreCase(u"5 usd"_s, u"USD"_s, u"$"_s, false), u"5 usd"_s); // literal: case kept

    // A runaway backtrack runs out of time; the literal path then finds the text as written.
    const QString catastrophic = u"a+a+a+a+a+a+a+b"_s;
    // Seven "a+" in a row can share 4000 letters in a vast number of ways, and no "b" follows the
    // letters directly, so the pattern fails only after trying them. Read literally, the same x
    // occurs once, at the end, which leaves the run followed by "Z".
    const QString longRun(4000, u'a');
    EXPECT_EQ(replaceAllXWithYIgnoreCase(longRun + catastrophic, catastrophic, u"Z"_s, false), longRun + u"Z"_s);

    // The time limit grows with the text: an ordinary pattern over a long text still completes.
    QString signatures;
    for (int i = 0; i < 2000; ++i)
        signatures += u"Jane Roe\rSales Office\rjane.roe@acme.example\rTel +1 617 555 1212\r"_s;
    const QString replaced = replaceAllXWithYIgnoreCase(signatures, u"\\w+@\\w+"_s, u"<mail>"_s, false);
    // A signature holds one address, in which the pattern takes "roe@acme". Fewer than 2000 would
    // mean that matching was cut short; the literal path would find none.
    EXPECT_EQ(occurencesOfSubstringOptions(replaced, u"<mail>"_s, SearchOption::Literal), 2000);

    // y holds x only when case is folded: replacing until none is left would never end.
    EXPECT_EQ(replaceAllXWithYIgnoreCase(u"x(ay(A"_s, u"(a"_s, u"(A"_s, true), u"x(Ay(A"_s);

    // Each replacement forms a new occurrence and the text grows: the repetition still ends.
    const QString grown = replaceAllXWithYIgnoreCase(u"((b"_s, u"(b"_s, u"bb(("_s, false);
    // "((b" becomes "(bb((" and then "bb((b((", growing by two and holding "(b" each time. Where
    // the repetition stops is not laid down, so the test sets bounds: longer than the three
    // characters it began with, and well short of running away.
    EXPECT_GT(grown.size(), 3);
    EXPECT_LT(grown.size(), 200000);
}

// The one-pass rewrite of the literal path must end where whole-text rounds end.
TEST(StringToolkit, LiteralRepetitionMatchesRounds)
{
    // The plain reference: it replaces in the whole text, round after round, and gives an empty
    // optional if that does not settle.
    const auto rounds = [](const QString& text, const QString& x, const QString& y, bool ignore) -> std::optional<QString> {
        const Qt::CaseSensitivity cs = ignore ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (!text.contains(x, cs))
            return text;
        QString work = text;
        // This comparison respects case even when ignore is set. With x "(b" and y "(B" it is
        // false, the rounds keep finding x, and the case ends as unsettled.
        if (y.contains(x))
            return work.replace(x, y, cs);
        // Both limits are needed: replacing "(b" by "(B" without regard to case goes on forever at
        // the same length, while "(b" to "bb((" grows with each round.
        for (int round = 0; round < 200 && work.size() < 2000; ++round) {
            if (!work.contains(x, cs))
                return work;
            work.replace(x, y, cs);
        }
        return std::nullopt; // would not end
    };
    // Three characters, two of them the same letter in different case, make matches, newly formed
    // matches and case differences frequent.
    const QString alphabet = u"(bB"_s;
    QRandomGenerator random(11);
    const auto randomText = [&](int maxLength) {
        // The upper bound of bounded() is exclusive, hence the + 1 in the loop below: lengths run
        // from 0 to maxLength.
        QString text;
        for (int i = random.bounded(maxLength + 1); i > 0; --i)
            text.append(alphabet[random.bounded(int(alphabet.size()))]);
        return text;
    };
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        // With the parenthesis inserted below, x is one to three characters long and cannot be
        // empty.
        QString x = randomText(2);
        x.insert(random.bounded(int(x.size()) + 1), u'('); // keeps it off the pattern path
        const QString y = randomText(4);
        const QString text = randomText(12);
        const bool ignore = random.bounded(2) == 1;
        const std::optional<QString> expected = rounds(text, x, y, ignore);
        // There is no settled text to compare with, so the round is left out and not counted.
        if (!expected)
            continue;
        ++compared;
        ASSERT_EQ(replaceAllXWithYIgnoreCase(text, x, y, ignore), *expected)
            << "text " << testing::PrintToString(text) << " x " << testing::PrintToString(x) << " y "
            << testing::PrintToString(y) << " ignore " << ignore;
    }
    // Watches over the test itself: if too many rounds were skipped, the loop would pass while
    // having compared little. At least 15001 of the 20000 must have been checked.
    EXPECT_GT(compared, 15000);
}

TEST(StringToolkit, ReplaceAllLiteral)
{
    const auto literal = [](const QString& x, const QString& y, bool ignore) {
        return [x, y, ignore](const QString& t) { return replaceAllLiteral(t, x, y, ignore); };
    };
    // No pattern, no template and no repetition: "(((" with "((" to "(" stops at "((", where
    // replaceAllXWithYIgnoreCase goes on to "(". What has been written is not searched again, so
    // "aba" with "a" to "aa" ends as "aabaa". The dot does not stand for another character, so
    // "Str" stays.
    expectCases({
        {"dot is a dot", literal(u"."_s, u""_s, false), u"10.5.8"_s, u"1058"_s},
        {"template is text", literal(u"usd"_s, u"$0 \\1"_s, true), u"5 USD"_s, u"5 $0 \\1"_s},
        {"case kept when asked", literal(u"st."_s, u"Street"_s, false), u"St. st."_s, u"St. Street"_s},
        {"case folded when asked", literal(u"st."_s, u"Street"_s, true), u"St. Str"_s, u"Street Str"_s},
        {"one pass only", literal(u"(("_s, u"("_s, true), u"((("_s, u"(("_s},
        {"y holding x", literal(u"a"_s, u"aa"_s, false), u"aba"_s, u"aabaa"_s},
        {"absent y", literal(u"-"_s, QString(), false), u"a-b-"_s, u"ab"_s},
        {"empty x", literal(u""_s, u"y"_s, false), u"ab"_s, u"ab"_s},
    });
}

// replaceAllLiteral and occurencesOfSubstringOptions search on their own: random texts and needles over letters whose folding is
// special (Kelvin sign, long s, dotted capital I, final sigma), lone and paired surrogates, must give
// exactly what QString::replace gives.
TEST(StringToolkit, ReplaceAllLiteralMatchesQString)
{
    // U+10400 and U+10428 are the capital and small form of one letter, both with the first unit
    // D801. Ignoring case must therefore fold the pair as a whole, since the units alone have no
    // case.
    const QString deseret = QString::fromUcs4(U"\U00010400\U00010428");
    const QString alphabet = u"aAkKsS \u212A\u017F\u0130i\u03C3\u03C2\u03A3\u00DF"_s + deseret + kGrin
        + QChar(0xD801) + QChar(0xDC00);
    QRandomGenerator random(11);
    // Draws UTF-16 units and not characters, so pairs get cut and separate halves can meet and
    // form a new pair.
    const auto pick = [&](int length) {
        QString text;
        for (int i = length; i > 0; --i)
            text.append(alphabet[random.bounded(int(alphabet.size()))]);
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        // Long texts too, for the search that reads several units at a time.
        const QString text = pick(random.bounded(4) == 0 ? 16 + random.bounded(40) : random.bounded(12));
        // x has at least one unit. An empty one is a different case: QString::replace would insert
        // y throughout while replaceAllLiteral leaves the text alone, and the counting loop below
        // would not move forward.
        const QString x = pick(1 + random.bounded(3));
        const QString y = pick(random.bounded(3));
        const bool ignoreCase = random.bounded(2) == 1;
        QString expected = text;
        expected.replace(x, y, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        ASSERT_EQ(replaceAllLiteral(text, x, y, ignoreCase), expected)
            << testing::PrintToString(text) << " x " << testing::PrintToString(x) << " ignoreCase " << ignoreCase;
        const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
        qsizetype occurrences = 0;
        // Goes on behind the match it found, so overlapping occurrences are not counted, which is
        // how replace walks through the text as well.
        for (qsizetype at = text.indexOf(x, 0, cs); at >= 0; at = text.indexOf(x, at + x.size(), cs))
            ++occurrences;
        ASSERT_EQ(occurencesOfSubstringOptions(text, x, ignoreCase ? SearchOption::CaseInsensitive : SearchOption::None),
                  occurrences)
            << testing::PrintToString(text) << " x " << testing::PrintToString(x);
    }
}

TEST(StringToolkit, Brackets)
{
    const auto bracket = [](const QString& b) { return [b](const QString& t) { return removeBracket(t, b); }; };
    // removeBracket takes the opening bracket and looks at the two ends of the text, each by
    // itself, so "555)" is stripped although nothing opens it, and "a[b]c" is left alone. A lone
    // quote is first and last character at once and must be removed just once.
    // removeUnbalancedBrackets drops a bracket that occurs once without its partner, as in "Acme
    // (Sales"; in "(a) (b" the opening one occurs twice, so nothing is touched.
    expectCases({
        {"pair", bracket(u"("_s), u"(555)"_s, u"555"_s},
        {"closing only", bracket(u"("_s), u"555)"_s, u"555"_s},
        {"opening only", bracket(u"("_s), u"(555"_s, u"555"_s},
        {"lone opening", bracket(u"("_s), u"("_s, u""_s},
        {"empty pair", bracket(u"<"_s), u"<>"_s, u""_s},
        {"angle", bracket(u"<"_s), u"<a@b.c>"_s, u"a@b.c"_s},
        {"straight quotes", bracket(u"\""_s), u"\"hi\""_s, u"hi"_s},
        {"single straight quote", bracket(u"\""_s), u"\""_s, u""_s},
        {"neither", bracket(u"["_s), u"a[b]c"_s, u"a[b]c"_s},
        {"empty text", bracket(u"("_s), u""_s, u""_s},
        {"unbalanced opening", removeUnbalancedBrackets, u"Acme (Sales"_s, u"Acme Sales"_s},
        {"unbalanced closing", removeUnbalancedBrackets, u"a > b"_s, u"a  b"_s},
        {"twice is kept", removeUnbalancedBrackets, u"(a) (b"_s, u"(a) (b"_s},
        {"several kinds", removeUnbalancedBrackets, u"{a [b <c"_s, u"a b c"_s},
        {"balanced", removeUnbalancedBrackets, u"(a) [b]"_s, u"(a) [b]"_s},
        {"empty", removeUnbalancedBrackets, u""_s, u""_s},
    });
}

TEST(StringToolkit, Debracketize)
{
    struct Case {
        QString text;
        std::optional<BracketSplit> expected;
    };
    // Both the bracketed text and what follows it need at least four characters: "(wxyz)abcd"
    // splits, "(xyz)" and "(wxyz)abc" do not. When the round brackets fail, braces are tried,
    // which gives "Sales" while "(xyz)" stays in the outer text; square brackets are not tried.
    // The outer halves are joined without a double space, as in "Jane Roe Boston".
    const Case cases[] = {
        {u"Jane Roe (Sales Office) Boston"_s, BracketSplit{u"Jane Roe Boston"_s, u"Sales Office"_s}},
        {u"Ann (xyz) Boston"_s, std::nullopt},
        {u"a) bcdefg (hijk"_s, std::nullopt},
        {u"Ann (wxyz)abcd"_s, BracketSplit{u"Ann abcd"_s, u"wxyz"_s}},
        {u"Ann (wxyz)abc"_s, std::nullopt},
        {u"Ann (xyz) {Sales} Boston"_s, BracketSplit{u"Ann (xyz) Boston"_s, u"Sales"_s}},
        {u"Ann [Sales] Boston"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<BracketSplit> split = debracketize(c.text);
        // Fatal, because afterwards either both optionals hold a value or neither does, and the
        // branch below dereferences both.
        ASSERT_EQ(split.has_value(), c.expected.has_value()) << testing::PrintToString(c.text);
        if (split) {
            EXPECT_EQ(split->outer, c.expected->outer);
            EXPECT_EQ(split->inner, c.expected->inner);
        }
    }
}

TEST(StringToolkit, QuotesAndLines)
{
    // removeLineContaining cuts from the place where x is found to the end of that line, so "My
    // Fax 2" keeps "My ". A carriage return is looked for before a line feed: in "Fax
    // 2\nTel\rMail" the cut runs through to the CR and only "Mail" is left.
    const auto lineWith = [](const QString& x) { return [x](const QString& t) { return removeLineContaining(t, x); }; };
    // extractQuoted tries typographic quotes, then straight ones, then apostrophes, wherever they
    // stand: "b" is chosen although "a" comes first. A closing quote before its opening one does
    // not count, and the next kind is tried. What is found is cleaned, so "hi  there" loses a
    // space. A longer text without a pair gives empty text, but a text of one character comes back
    // untouched.
    expectCases({
        {"short text unchanged", extractQuoted, u"a"_s, u"a"_s},
        {"short text not cleaned", extractQuoted, u" "_s, u" "_s},
        {"straight quotes", extractQuoted, u"say \"hi  there\" now"_s, u"hi there"_s},
        {"typographic first", extractQuoted, u"\"a\" \u201C b \u201D"_s, u"b"_s},
        {"typographic in wrong order", extractQuoted, u"\u201D x \u201C \"y\""_s, u"y"_s},
        {"apostrophes", extractQuoted, u"the 'Acme' way"_s, u"Acme"_s},
        {"one apostrophe", extractQuoted, u"it's"_s, u""_s},
        {"line in the middle", lineWith(u"Fax"_s), u"Tel 1\rFax 2\rMail 3"_s, u"Tel 1\rMail 3"_s},
        {"one line", lineWith(u"Fax"_s), u"Fax 2"_s, u""_s},
        {"last line", lineWith(u"Fax"_s), u"Tel 1\rFax 2"_s, u"Tel 1\r"_s},
        {"line feeds only", lineWith(u"Fax"_s), u"Tel 1\nFax 2\nMail 3"_s, u"Tel 1\nMail 3"_s},
        {"CR before LF", lineWith(u"Fax"_s), u"Fax 2\nTel\rMail"_s, u"Mail"_s},
        {"CR LF keeps LF", lineWith(u"Fax"_s), u"Tel\r\nFax 2\r\nMail"_s, u"Tel\r\n\nMail"_s},
        {"start of line stays", lineWith(u"Fax"_s), u"Tel\rMy Fax 2\rMail"_s, u"Tel\rMy Mail"_s},
        {"not found", lineWith(u"Fax"_s), u"Tel\rMail"_s, u"Tel\rMail"_s},
        {"empty x", lineWith(u""_s), u"Tel\rMail"_s, u"Tel\rMail"_s},
    });
}

// Characters that may not stand in a URL are written as the escaped bytes of their UTF-8 form: "ü"
// is C3 BC, so "Müller" becomes "M%C3%BCller". A lone surrogate has no such form and is written as
// U+FFFD, the bytes EF BF BD.
TEST(StringToolkit, UrlSafe)
{
    // A percent sign counts as an escape only with two hex digits behind it; otherwise it is
    // escaped itself, so "%4" becomes "%254". Valid escapes stay, with upper-case digits, unless
    // they stand for an unreserved character: "%41%7e" becomes "A~". "%2541" must not be decoded,
    // because the "%41" left over would then read as "A", and decoding "%26" would turn data into
    // a separator.
    expectCases({
        {"space", urlSafe, u"a b"_s, u"a%20b"_s},
        {"reserved stay", urlSafe, u"http://h/p?q=1&r=2;s#f"_s, u"http://h/p?q=1&r=2;s#f"_s},
        {"non-ASCII in UTF-8", urlSafe, u"M\u00FCller"_s, u"M%C3%BCller"_s},
        {"non-BMP in UTF-8", urlSafe, kGrin, u"%F0%9F%98%80"_s},
        {"quotes and angles", urlSafe, u"<\"x\">"_s, u"%3C%22x%22%3E"_s},
        {"unwise characters", urlSafe, u"{|}\\^[]`"_s, u"%7B%7C%7D%5C%5E%5B%5D%60"_s},
        {"existing escape kept", urlSafe, u"a%20b"_s, u"a%20b"_s},
        {"escaped ampersand stays escaped", urlSafe, u"q=Smith%26Sons"_s, u"q=Smith%26Sons"_s},
        {"escaped percent stays escaped", urlSafe, u"%2541"_s, u"%2541"_s},
        {"escaped unreserved decoded", urlSafe, u"%41%7e"_s, u"A~"_s},
        {"escape normalised", urlSafe, u"%c3%bc"_s, u"%C3%BC"_s},
        {"invalid UTF-8 escape kept", urlSafe, u"%FF"_s, u"%FF"_s},
        {"lone percent", urlSafe, u"100%"_s, u"100%25"_s},
        {"short escape", urlSafe, u"%4"_s, u"%254"_s},
        {"bad hex", urlSafe, u"%zz%"_s, u"%25zz%25"_s},
        {"lone surrogate", urlSafe, QString(QChar(0xD83D)), u"%EF%BF%BD"_s},
        {"control character", urlSafe, u"a\rb"_s, u"a%0Db"_s},
        {"empty", urlSafe, u""_s, u""_s},
    });
}

TEST(StringToolkit, DeepCopyIsIndependent)
{
    // Holds a map in a map and a list in a list, so the copy is tried below the top level as well.
    QVariantMap original{{u"name"_s, QVariantMap{{u"first"_s, u"Jane"_s}}},
                         {u"phones"_s, QVariantList{u"1"_s, QVariantList{u"2"_s}}}};
    QVariant copy = deepCopy(QVariant(original));
    QVariantMap copied = copy.toMap();
    // toMap() and toList() return copies, so a nested change has to be assigned back into copied.
    // Without that, the edit would touch a temporary and the checks below would prove nothing.
    QVariantMap name = copied[u"name"_s].toMap();
    name[u"first"_s] = u"John"_s;
    copied[u"name"_s] = name;
    QVariantList phones = copied[u"phones"_s].toList();
    phones.append(u"3"_s);
    copied[u"phones"_s] = phones;

    // The copy now says "John" and has three phones; the original must still say "Jane" and have
    // two.
    EXPECT_EQ(original[u"name"_s].toMap()[u"first"_s].toString(), u"Jane"_s);
    EXPECT_EQ(original[u"phones"_s].toList().size(), 2);
    EXPECT_EQ(deepCopy(original), original);
    EXPECT_EQ(deepCopy(QVariantList{1, u"a"_s}), (QVariantList{1, u"a"_s}));
}
