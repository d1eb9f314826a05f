// The shortcut of the recognisers' cleaning against the toolkit's clean it stands in for.
#include "engine/CleanText.h"
#include "utilities/StringToolkit.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

TEST(CleanText, AnswersAsTheToolkitsClean)
{
    const QString texts[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("Acme Widgets, Inc."),
        QStringLiteral(" leading"),
        QStringLiteral("trailing "),
        QStringLiteral("two  blanks"),
        QStringLiteral("tab\there"),
        QStringLiteral("no") + QChar(0x00A0) + QStringLiteral("break"),
        QStringLiteral(" "),
        QStringLiteral("x"),
        QStringLiteral("line\rbreak"), // only blanks, tabs and no-break spaces are cleaned
    };
    for (const QString& text : texts) {
        const QString expected = utilities::clean(text);
        const QString answer = engine::cleaned(text);
        EXPECT_EQ(answer, expected) << text.toStdString();
        EXPECT_EQ(answer.isNull(), expected.isNull()) << text.toStdString();
        EXPECT_EQ(engine::needsCleaning(text), expected != text) << text.toStdString();
    }
}

} // namespace
} // namespace carvello::testing
