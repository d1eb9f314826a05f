#include "engine/TextCase.h"

#include <gtest/gtest.h>

using namespace carvello::engine;
using namespace Qt::StringLiterals;

// The ASCII path and Qt's tables must agree on every kind of text, null and empty included.
TEST(TextCase, AgreesWithQt)
{
    const QString cases[] = {
        QString(),
        u""_s,
        u"main street"_s,
        u"Main Street, Suite 400"_s,
        u"AZ@[`{~ 09"_s,
        u"\u0130stanbul"_s,            // lower case is longer than the text
        u"Stra\u00DFe"_s,              // folds alone, no special case
        u"\u212A\u017F"_s,             // Kelvin sign, long s
        u"\u03A3\u03C2"_s,             // sigma
        QString::fromUcs4(U"\U00010400 A"), // outside the BMP
        QString(QChar(0xD801)) + u"A"_s,      // lone surrogate
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        const QString lower = lowerCased(text);
        const QString folded = caseFolded(text);
        EXPECT_EQ(lower, text.toLower());
        EXPECT_EQ(lower.isNull(), text.toLower().isNull());
        EXPECT_EQ(folded, text.toCaseFolded());
        EXPECT_EQ(folded.isNull(), text.toCaseFolded().isNull());
    }
}
