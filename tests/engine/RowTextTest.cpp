// The quick forms the row clean-up uses against the operations they stand for: each must answer
// exactly what the slower form answers, on plain rows and on characters whose case or blank
// handling is unusual.
#include "ReferenceStoreFixture.h"
#include "VocabularyFixture.h"

#include "QtPrinters.h"

#include "engine/LabelText.h"
#include "engine/RowText.h"
#include "engine/TextCase.h"
#include "engine/VocabularyIndex.h"
#include "utilities/StringToolkit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace carvello::testing {
namespace {

// Rows with blanks in every place, tabs, no-break spaces, line breaks, capitals inside and outside
// ASCII (dotted capital I, long s, Kelvin sign, sharp s, a Deseret pair), and lone surrogates.
const QStringList& sampleTexts()
{
    // The list is built on the first call and kept until the program ends, so the returned
    // reference stays valid and each loop sees the same rows.
    static const QStringList texts = [] {
        // A null and an empty string are both listed because they compare equal with ==. Only the
        // isNull() check in the first test can tell them apart.
        QStringList all{QString(), QStringLiteral(""), QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("a"),
                        QStringLiteral("Jane Roe"), QStringLiteral(" Jane"), QStringLiteral("Jane "),
                        QStringLiteral("Jane  Roe"), QStringLiteral("Jane   Roe"), QStringLiteral("Jane\tRoe"),
                        QStringLiteral("Phone:"), QStringLiteral("Phone :"), QStringLiteral("a\r\nb"),
                        QStringLiteral("ACME | Sales"), QStringLiteral("Tel / Fax"), QStringLiteral("a l b"),
                        QStringLiteral("x -- y : z"), QStringLiteral("x -y"), QStringLiteral("1 + 2 + 3"),
                        QStringLiteral("    "), QStringLiteral("a    b  c   d"), QStringLiteral("MOBILE")};
        // The last two rows each hold one half of a surrogate pair. Such a half has no valid UTF-8
        // form, so it is put together from a QChar instead of being read by fromUtf8.
        all << QString::fromUtf8("Jane\u00A0Roe") << QString::fromUtf8("\u00A0Jane") << QString::fromUtf8("\u0130stanbul")
            << QString::fromUtf8("Mi\u017Fter") << QString::fromUtf8("\u212Aelvin") << QString::fromUtf8("STRA\u00DFE")
            << QString::fromUtf8("\U00010400CME") << QString::fromUtf8("Ca\u0301FE") << QString::fromUtf8("a \u00B7 b")
            << QString(QChar(0xD801)) + QStringLiteral("A") << QStringLiteral("A") + QString(QChar(0xDC00));
        return all;
    }();
    return texts;
}

TEST(RowText, QuickFormsAnswerAsTheOperationsTheyStandFor)
{
    for (const QString& text : sampleTexts()) {
        const std::string shown = text.toStdString();
        // An empty row counts as ASCII on both sides, since all_of over an empty range is true.
        // U+00A0 lies above the 0x80 limit, so a row with a no-break space must answer false.
        EXPECT_EQ(engine::isAscii(text), std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            << shown;
        EXPECT_EQ(engine::lowerCased(text), text.toLower()) << shown;
        EXPECT_EQ(engine::lowerCased(text).isNull(), text.isNull()) << shown;
        // With n = 2, "Jane  Roe" gives 4; with n = 3 it gives -1, as the gap is too short. A tab
        // is no blank here, so "Jane\tRoe" gives -1 for every n.
        for (const qsizetype n : {1, 2, 3, 4})
            EXPECT_EQ(engine::indexOfBlanks(text, n), text.indexOf(QString(n, u' '))) << shown << " n=" << n;
        // Each character of the string is a mark of its own: with "-:", both "x -y" and "Phone :"
        // match, but "Phone:" does not, having no blank before the colon. With no marks the loop
        // never runs and the answer must be false.
        for (const QString& marks : {QStringLiteral("-:"), QStringLiteral("|l\u00B7+"), QStringLiteral("/"), QString()}) {
            bool expected = false;
            for (const QChar mark : marks)
                expected = expected || text.contains(QStringLiteral(" ") + mark);
            EXPECT_EQ(engine::holdsBlankThenAnyOf(text, marks), expected) << shown << " marks " << marks.toStdString();
        }
    }
}

TEST(RowText, LowerCasedKeepsTheTextWithoutCapitals)
{
    const QString text = QStringLiteral("jane roe");
    // Comparing the two data pointers shows that both strings share one buffer; comparing the
    // texts would pass for a copy as well.
    EXPECT_EQ(engine::lowerCased(text).constData(), text.constData()); // no copy made
    EXPECT_EQ(engine::lowerCased(QStringLiteral("JaNe")), QStringLiteral("jane"));
}

TEST(LabelText, ArrayForLabelsThroughAnIndexCutsAsTheListDoes)
{
    // Two forms per label, the second not a label: "555" there must not cut.
    const QStringList labels{"phone", "Phone Number", "fax", "tel", "", QString::fromUtf8("\U00010400el")};
    // Label i lands at position 2 * i and its "555" at 2 * i + 1, which is why the calls below
    // pass 2 along with the index.
    QStringList forms;
    for (const QString& label : labels)
        forms << label << QStringLiteral("555");
    const engine::VocabularyIndex index(forms);
    // The Deseret row opens with the small partner of the label's capital U+10400, so case has to
    // be ignored across a surrogate pair. Its literal is in two pieces because a hex escape takes
    // every hex digit that follows, and the "E" of "EL" is one.
    const char* const texts[] = {
        "", "Jane Roe", "Phone 555-1234 Tel 555-1234", "Phone Number 555 phone 556", "telphonetel",
        "Fax 555-1234 Phone 1", "\xF0\x90\x90\xA8" "EL 5 tel 6", "phone", "aphonephonea",
    };
    for (const char* text : texts) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(engine::arrayForLabels(t, index, 2), engine::arrayForLabels(t, labels)) << text;
    }
    EXPECT_TRUE(engine::arrayForLabels(QString(), index, 2).isEmpty());
}

// phraseBusterUseComma as it read before it looked for the separators first.
QStringList phraseBusterAsBefore(engine::CarvelloTool& tool, const QString& phrase, bool useComma)
{
    if (phrase.isEmpty())
        return {};
    if (tool.phraseContainsAnyTagOfType(phrase, "org") && !tool.phraseContainsAnyTagOfType(phrase, "job"))
        return {};
    const bool holdsStreet = tool.containsStreetHintIncludeAbbreviations(phrase, true);
    // Order decides the cut: "John Smith -- Sales - Boston" is split at " -- " and keeps "Sales -
    // Boston" whole. The entries with a doubled backslash stand for the escape written out as
    // text, not for the dash or bullet itself. The comma is added last, so it counts only when
    // nothing else was found.
    QStringList separators{" -- ", " - ", " \u2013 ", " \u2022 ", " \\U2013 ", " \\U2022 ", "  "};
    if (useComma)
        separators << ",";
    for (const QString& separator : separators) {
        if (holdsStreet && separator == QStringLiteral(" - "))
            continue;
        if (!phrase.contains(separator, Qt::CaseInsensitive))
            continue;
        QStringList rows;
        for (const QString& piece : phrase.split(separator, Qt::KeepEmptyParts, Qt::CaseInsensitive)) {
            // The token test sees the piece as it was cut, before cleaning, and a dropped piece
            // leaves no empty row behind.
            if (tool.stringIsNotToken(piece))
                rows << utilities::clean(piece);
        }
        // The first usable separator settles the answer, even if all its pieces were dropped;
        // later separators are not tried.
        return rows;
    }
    return {};
}

using ShippedRows = ReferenceStoreFixture;

TEST_F(ShippedRows, PhraseBusterAnswersAsBeforeOnCombinedPieces)
{
    // Every pair of pieces around every separator, and a few with two separators.
    const QStringList pieces{"Jane Roe", "Acme Inc", "Sales Manager", "12 Main Street", "Suite 5", "Phone",
                             "555-1234", "", " ", "Boston, MA", QString::fromUtf8("Mi\u017Fter")};
    // Several entries are only parts of a separator. They can be completed by a neighbour: " -"
    // followed by the piece " " reads " - ".
    const QStringList separators{" -- ", " - ", " \u2013 ", " \u2022 ", " \\U2013 ", " \\u2022 ", "  ", ",", " ",
                                 " -", "- ", "-- ", " \\U20", "\t"};
    int checked = 0;
    for (const QString& a : pieces) {
        for (const QString& b : pieces) {
            for (const QString& s : separators) {
                for (const QString& phrase : {a + s + b, a + s + b + QStringLiteral("  ") + a, s + a + s}) {
                    for (const bool useComma : {false, true}) {
                        ASSERT_EQ(tool->phraseBusterUseComma(phrase, useComma), phraseBusterAsBefore(*tool, phrase, useComma))
                            << '"' << phrase.toStdString() << "\" comma " << useComma;
                        ++checked;
                    }
                }
            }
        }
    }
    // Eleven pieces squared, 14 separators, 3 phrase shapes and 2 comma settings make 10164
    // checks. The bound catches a list that was emptied by mistake, which would otherwise let the
    // test pass without comparing anything.
    EXPECT_GT(checked, 1000);
}

using QuickCleanup = VocabularyFixture;

TEST_F(QuickCleanup, SocialServiceRowsAreFoundWhateverTheirCharacters)
{
    const struct {
        const char* row;
        bool stops;
    } cases[] = {
        {"FACEBOOK", true},
        {"\tyouTube\xC2\xA0", true},          // blank edges are cleaned away
        {"faceboo\xE2\x84\xAA", true},        // the Kelvin sign folds to k
        {"RSS#%#twitter", true},                 // the list's own separator
        {"face book", false},                    // a blank inside is kept
        {"facebook.com", false},
        {"face\r\nbook", false},
        {"Suite 100", false},
    };
    for (const auto& c : cases) {
        // The row under test stands between two ordinary ones. A service row ends the clean-up, so
        // "Boston" after it is missing from the result; any other row lets it through.
        const QStringList rows{"Jane Roe Consulting", QString::fromUtf8(c.row), "Boston"};
        const QStringList cleaned = tool->cleanupArray(rows);
        EXPECT_EQ(cleaned.contains(QStringLiteral("Boston")), !c.stops) << c.row;
    }
}

} // namespace
} // namespace carvello::testing
