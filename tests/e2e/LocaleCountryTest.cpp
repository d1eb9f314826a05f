// The country of every locale the platform knows, as the start-up finds it over the shipped
// country table, on a first launch (by the locale's name of its country, in whatever script) and
// on a later one (by the code).
#include "ShippedStore.h"

#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "platform/LocaleNames.h"

#include <unicode/locid.h>

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

TEST(LocaleCountry, EveryLocaleWithACountryFindsIt)
{
    int unfound = 0;
    int locales = 0;
    for (const QString& id : platform::LocaleNames::availableLocaleIDs()) {
        const QString code = QString::fromLatin1(icu::Locale(id.toUtf8().constData()).getCountry());
        if (code.size() != 2)
            continue;
        ++locales;
        const ShippedStore::ScopedLocale locale(id);
        // Parts of a country ("es_IC") go by that country.
        const QString expected = platform::LocaleNames::localeCountryCode();
        for (const bool firstLaunch : {true, false}) {
            QVariantMap settings{{QStringLiteral("isDebug"), false}};
            if (firstLaunch)
                settings.insert(QStringLiteral("debugCountryName"), QStringLiteral(""));
            const ScopedSettings scoped(settings);
            const model::Country* country = ShippedStore::dataLayer().countryOfLocale();
            const QString found = country ? country->isoCode() : QStringLiteral("none");
            if ((found != expected || expected.isEmpty()) && ++unfound <= 10)
                ADD_FAILURE() << id.toStdString() << (firstLaunch ? " (first launch)" : "") << ": found "
                              << found.toStdString() << ", not " << expected.toStdString();
        }
    }
    EXPECT_EQ(unfound, 0);
    EXPECT_GT(locales, 0);
}

// A locale of a region of several countries ("es_419") names no country; the start-up then
// goes by the time zone, as for a locale without a region.
TEST(LocaleCountry, OfARegionNamesNone)
{
    const ShippedStore::ScopedLocale locale(QStringLiteral("es_419"));
    EXPECT_EQ(platform::LocaleNames::localeCountryCode(), QStringLiteral(""));
    const ScopedSettings scoped({{QStringLiteral("isDebug"), false}});
    EXPECT_NE(ShippedStore::dataLayer().countryOfLocale(), nullptr);
}

} // namespace
} // namespace carvello::testing
