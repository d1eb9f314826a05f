/*
 * Checks the regular expression wrapper Pattern in searching, whole matching, counting and
 * replacing, and the separate function posixExtendedMatches. Failures are reported through the
 * results: a pattern that does not compile or a search that runs too long gives no match or a
 * count of 0, and replaceAll gives nullopt.
 */
#include "utilities/Pattern.h"

#include <gtest/gtest.h>

using carvello::utilities::Pattern;
using carvello::utilities::PatternOptions;
using carvello::utilities::posixExtendedMatches;
using namespace Qt::StringLiterals;

namespace {

PatternOptions ignoringCase()
{
    PatternOptions options;
    options.ignoreCase = true;
    return options;
}

PatternOptions multiline()
{
    PatternOptions options;
    options.multiline = true;
    return options;
}

} // namespace

TEST(Pattern, SearchesWithGroupsAndOptions)
{
    struct Case {
        const char* pattern;
        PatternOptions options;
        const char* text;
        // The first item is the whole match and the captures follow. A group that took no part
        // stays in the list as an empty text, as "a(x)?b" on "ab" shows, so later groups keep
        // their positions.
        QStringList groups; // empty: no match
    };
    const Case cases[] = {
        {"(\\d+)-(\\d+)", {}, "call 555-1234 now", {"555-1234", "555", "1234"}},
        {"a(x)?b", {}, "ab", {"ab", ""}},
        {"st\\.", {}, "ST.", {}},
        {"st\\.", ignoringCase(), "Main ST.", {"ST."}},
        {"^two", {}, "one\ntwo", {}},
        {"^two", multiline(), "one\ntwo", {"two"}},
        {"^two", multiline(), "one\rtwo", {}}, // only "\n" breaks lines
        {"[", {}, "[", {}},                    // does not compile: matches nothing
    };
    for (const Case& c : cases) {
        const Pattern pattern(QString::fromUtf8(c.pattern), c.options);
        EXPECT_EQ(pattern.firstMatch(QString::fromUtf8(c.text)).groups, c.groups) << c.pattern << " / " << c.text;
        EXPECT_EQ(pattern.containsMatch(QString::fromUtf8(c.text)), !c.groups.isEmpty()) << c.pattern;
    }
    // The same text with other options is another pattern, not the one compiled first.
    EXPECT_FALSE(Pattern(u"abc"_s).containsMatch(u"ABC"_s));
    EXPECT_TRUE(Pattern(u"abc"_s, ignoringCase()).containsMatch(u"ABC"_s));
    EXPECT_FALSE(Pattern(u"["_s).isValid());
}

TEST(Pattern, WholeMatchesCountsAndReplaces)
{
    const Pattern digits(u"\\d+"_s);
    EXPECT_TRUE(digits.matchesWhole(u"2026"_s));
    EXPECT_FALSE(digits.matchesWhole(u"2026a"_s));
    EXPECT_EQ(digits.countMatches(u"1 22 333 x"_s), 3);
    EXPECT_EQ(digits.replaceAll(u"a1b22"_s, u"<$0>"_s), u"a<1>b<22>"_s);
    // Finding nothing returns the text unchanged, so nullopt is left to mean a failure.
    EXPECT_EQ(digits.replaceAll(u"none"_s, u"#"_s), u"none"_s);
    EXPECT_EQ(Pattern(u"(b)"_s).replaceAll(u"abc"_s, u"$2"_s), std::nullopt); // no group 2: rejected
    EXPECT_EQ(Pattern(u"("_s).replaceAll(u"abc"_s, u"x"_s), std::nullopt);
}

TEST(Pattern, RunawayBacktrackingEndsWithoutAnAnswer)
{
    // The final "!" makes a match impossible, and the nested quantifiers could split 30 letters in
    // 2^29 ways before giving up, so only a limit ends the search soon.
    const QString text = QString(30, u'a') + u'!';
    const Pattern runaway(u"(a+)+$"_s);
    EXPECT_FALSE(runaway.containsMatch(text));
    // Only replaceAll tells an abandoned search from an ordinary miss; containsMatch and
    // countMatches answer as if nothing was found.
    EXPECT_EQ(runaway.replaceAll(text, u"x"_s), std::nullopt);
    EXPECT_EQ(runaway.countMatches(text), 0);
    PatternOptions tight;
    tight.timeLimit = 1;
    EXPECT_FALSE(Pattern(u"(a+)+$"_s, tight).matchesWhole(text));
}

TEST(Pattern, EscapedTextsMatchAndInsertLiterally)
{
    // These texts contain what careless escaping would miss: "\E" would end a \Q quotation, and
    // "$1 \1" would be read as group references in a replacement.
    const QString literals[] = {u"St."_s,        u"a+b*(c)?"_s, u"[x]{2}|^$"_s, u"back\\slash \\E\\Q"_s,
                                u"tab\tline\n"_s, u"# not a comment"_s, u"Zoë ß"_s, u"$1 \\1"_s};
    for (const QString& literal : literals) {
        const Pattern pattern(Pattern::escaped(literal));
        ASSERT_TRUE(pattern.isValid()) << literal.toStdString();
        EXPECT_TRUE(pattern.matchesWhole(literal)) << literal.toStdString();
        // Aimed at "St.", whose dot would match the "r" if it were left unescaped.
        EXPECT_FALSE(pattern.containsMatch(u"Str"_s)) << literal.toStdString();
        EXPECT_EQ(Pattern(u"X"_s).replaceAll(u"aXb"_s, Pattern::escapedReplacement(literal)),
                  u"a"_s + literal + u"b"_s)
            << literal.toStdString();
    }
}

TEST(Pattern, PosixExtendedDialect)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // The pattern is searched for anywhere in the text, so "b" is found in "abc". One that does
    // not compile matches nothing. The last row's pattern is \\d after C++ escaping, meaning a
    // literal backslash followed by d.
    const Case cases[] = {
        {"abc123", "[0-9]+", true},  {"abc", "^b", false},  {"abc", "b", true},
        {"abc", "(", false},         {"Zoë", "ë$", true},   {"x\\d", "\\\\d", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(posixExtendedMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches)
            << c.text << " / " << c.pattern;
    // A null text or a null pattern gives false before any matching rule matters.
    EXPECT_FALSE(posixExtendedMatches(QString(), u"."_s));
    EXPECT_FALSE(posixExtendedMatches(u"a"_s, QString()));
}
