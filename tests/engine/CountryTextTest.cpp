// The engine's memory of which row texts name a country answers as the store does, the first time
// and every time after.
#include "ReferenceStoreFixture.h"

#include "model/Country.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using CountryText = ReferenceStoreFixture;

TEST_F(CountryText, AnswersAsTheStoreEveryTime)
{
    const QString texts[] = {
        QStringLiteral("Germany"), QStringLiteral("germany"), QStringLiteral("DE"),  QStringLiteral("de"),
        QStringLiteral("USA"),     QStringLiteral("United States"), QStringLiteral("Acme Widgets, Inc."),
        QStringLiteral("D"),       QStringLiteral(""),        QString(),            QStringLiteral("Germany "),
    };
    for (int round = 0; round < 2; ++round) {
        for (const QString& text : texts) {
            const bool inStore = model::Country::lookupInContext(text, context()) != nullptr;
            EXPECT_EQ(tool->namesCountry(text), inStore) << text.toStdString() << " round " << round;
        }
    }
    EXPECT_TRUE(tool->namesCountry(QStringLiteral("Germany")));
    EXPECT_FALSE(tool->namesCountry(QStringLiteral("Acme Widgets, Inc.")));
}

} // namespace
} // namespace carvello::testing
