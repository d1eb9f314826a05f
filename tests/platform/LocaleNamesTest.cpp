#include "platform/LocaleNames.h"

#include <QTimeZone>

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace carvello::testing {
namespace {

using namespace platform::LocaleNames;

// Sets the ICU default locale and TZ for one case and puts both back afterwards.
class CurrentLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousLocale_ = icu::Locale::getDefault();
        hadZone_ = qEnvironmentVariableIsSet("TZ");
        previousZone_ = qgetenv("TZ");
    }
    void TearDown() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previousLocale_, status);
        if (hadZone_)
            qputenv("TZ", previousZone_);
        else
            qunsetenv("TZ");
    }
    static void use(const char* locale, const char* zone)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        qputenv("TZ", zone);
    }

    icu::Locale previousLocale_;
    bool hadZone_ = false;
    QByteArray previousZone_;
};

TEST_F(CurrentLocale, CountryComesFromTheLocaleElseTheTimeZoneElseUS)
{
    struct Case {
        const char* locale;
        const char* zone;
        const char* country;
        const char* ownCountry;
    };
    const Case cases[] = {
        {"fr_FR", "Asia/Tokyo", "FR", "FR"}, // the locale's country wins over the zone's
        {"eo", "Europe/Paris", "FR", ""},
        {"eo", "America/Toronto", "CA", ""},
        {"c", "Europe/London", "GB", ""},
        {"c", "UTC", "US", ""},
        {"eo", "Not/AZone", "US", ""},
    };
    for (const Case& c : cases) {
        use(c.locale, c.zone);
        EXPECT_EQ(currentCountryCode(), c.country) << c.locale << " " << c.zone;
        EXPECT_EQ(localeCountryCode(), c.ownCountry) << c.locale;
    }
}

TEST(LocaleNames, TimeZoneCountry)
{
    EXPECT_EQ(countryCodeForTimeZone(QTimeZone("Europe/Paris")), "FR");
    EXPECT_EQ(countryCodeForTimeZone(QTimeZone("Pacific/Auckland")), "NZ");
    EXPECT_EQ(countryCodeForTimeZone(QTimeZone("UTC")), "");
    EXPECT_EQ(countryCodeForTimeZone(QTimeZone()), "");
}

TEST_F(CurrentLocale, NorwegianLanguagesAreTheLexiconsNorwegian)
{
    const std::pair<const char*, const char*> cases[] = {
        {"nb_NO", "no"}, {"nn_NO", "no"}, {"no_NO", "no"}, {"fr_CA", "fr"}, {"eo", "eo"},
    };
    for (const auto& [locale, language] : cases) {
        use(locale, "UTC");
        EXPECT_EQ(currentLanguageCode(), language) << locale;
    }
}

} // namespace
} // namespace carvello::testing
