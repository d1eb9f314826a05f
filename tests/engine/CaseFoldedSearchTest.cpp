// The recognisers' case-ignoring search of ASCII words against Qt's own, which it stands in for.
#include "engine/CaseFoldedSearch.h"
#include "utilities/StringToolkit.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <utility>

namespace carvello::testing {
namespace {

using engine::indexOfIgnoringCase;

// One search: the index from counts UTF-16 units, as QString does, and word must be plain ASCII
// because it is wrapped as Latin-1.
struct Case {
    QString text;
    const char* word;
    qsizetype from;
};

// Puts one character into the text by its number, so that signs easily mistaken for ASCII letters
// stay visible in the table.
QString withUnit(const QString& before, char16_t unit, const QString& after)
{
    return before + QChar(unit) + after;
}

// No positions are written down. Each case is also given to Qt's search and the two answers must
// agree, the -1 for no match included.
TEST(CaseFoldedSearch, AnswersAsQtCaseInsensitiveSearch)
{
    // This character takes two units, so in the case that uses it "(at)" is found at 3: two units,
    // then x.
    const QString highSurrogate = QString::fromUcs4(U"\U0001D400"); // a pair; folds to itself
    // The Kelvin sign folds to k and the long s to s, so those texts match, which a search folding
    // only A to Z would miss. In "claim aim" the first match starts at 2; searching from 3 must
    // skip it and give 6.
    const Case cases[] = {
        {QStringLiteral("Skype: jane"), "skype", 0},
        {QStringLiteral("SKYPE"), "skype", 0},
        {QStringLiteral("sky"), "skype", 0},                        // word longer than the text
        {QStringLiteral(""), "aim", 0},
        {QString(), "aim", 0},
        {QStringLiteral("claim aim"), "aim", 3},                      // from inside the first match
        {QStringLiteral("aim"), "aim", 3},                            // from at the end
        {QStringLiteral("aim"), "", 2},                               // empty word
        {QStringLiteral("aim"), "", 3},
        {withUnit(QStringLiteral("googletal"), 0x212A, QString()), "googletalk", 0}, // KELVIN SIGN
        {withUnit(QStringLiteral("m"), 0x017F, QStringLiteral("n")), "msn", 0},     // LONG S
        {withUnit(QStringLiteral("a"), 0x0130, QStringLiteral("m")), "aim", 0},     // dotted I: no "i"
        {QStringLiteral("ÄIM aim"), "aim", 0},
        {highSurrogate + QStringLiteral("x(AT)y"), "(at)", 0},
        {QStringLiteral("TEL/FAX"), "fax", 0},
        {QStringLiteral("x"), "X", 0},                                // the word's case does not count
    };
    for (const Case& c : cases) {
        const QLatin1StringView word(c.word);
        EXPECT_EQ(indexOfIgnoringCase(c.text, word, c.from), QStringView(c.text).indexOf(word, c.from, Qt::CaseInsensitive))
            << c.text.toStdString() << " / " << c.word << " from " << c.from;
    }
}

// occurIn must be true exactly when Qt finds at least one of the words in the text.
TEST(CaseFoldedSearch, WordsAtOnceAnswerAsQtWordByWord)
{
    // Kept in a named variable because both searchers are built from it and the loop below walks
    // it again for the expected answer.
    const std::initializer_list<const char*> words = {"aim", "googletalk", "msn", ".com", "www."};
    const engine::AsciiWords ignoringCase(words, Qt::CaseInsensitive);
    const engine::AsciiWords caseCounting(words, Qt::CaseSensitive);
    const QString texts[] = {
        QStringLiteral("AIM: jane"), QStringLiteral("jane@example.COM"), QStringLiteral("WWW.example.org"),
        QStringLiteral("m") + QChar(0x017F) + QStringLiteral("n"), QStringLiteral("googletal") + QChar(0x212A),
        QStringLiteral("ai"), QStringLiteral(""), QString(), QStringLiteral("msn"), QStringLiteral("Director of Sales"),
    };
    for (const QString& text : texts) {
        // Pairs each searcher with the Qt mode it has to equal; the pairs hold pointers, so the
        // searchers are not copied.
        for (const auto& search : {std::pair{&ignoringCase, Qt::CaseInsensitive}, std::pair{&caseCounting, Qt::CaseSensitive}}) {
            const Qt::CaseSensitivity cs = search.second;
            const bool expected = std::any_of(words.begin(), words.end(),
                                              [&](const char* w) { return text.contains(QLatin1StringView(w), cs); });
            EXPECT_EQ(search.first->occurIn(text), expected) << text.toStdString() << (cs == Qt::CaseSensitive ? " (case)" : "");
        }
    }
}

} // namespace
} // namespace carvello::testing
