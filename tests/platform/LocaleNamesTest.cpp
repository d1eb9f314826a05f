/*
 * Checks which country and language codes are derived from the ICU default locale and the TZ
 * variable, and which countries a language leads to. Tests that change these process-wide settings
 * use a fixture that saves them before the body and restores them afterwards, so cases do not leak
 * into other tests. The rest pass their time zone or language in directly.
 */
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
        // Whether TZ was set is kept apart from its value, because an empty TZ is not the same as
        // none, and qgetenv() gives an empty array for both.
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
    // Sets both inputs together, so a case never inherits one from the case before.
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
    // The zone counts only when the locale names no country: "eo" in Europe/Paris gives FR. UTC
    // belongs to no country and Not/AZone does not exist, so both end at US. The last column shows
    // localeCountryCode(), which stays empty instead of falling back.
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
    // Neither UTC nor an invalid zone has a country, and the answer is empty: the fallback to US
    // belongs to currentCountryCode().
    EXPECT_EQ(countryCodeForTimeZone(QTimeZone("UTC")), "");
    EXPECT_EQ(countryCodeForTimeZone(QTimeZone()), "");
}

TEST_F(CurrentLocale, NorwegianLanguagesAreTheLexiconsNorwegian)
{
    // Bokmål (nb) and Nynorsk (nn) are both folded into "no"; for the others just the country is
    // dropped, as fr_CA gives "fr".
    const std::pair<const char*, const char*> cases[] = {
        {"nb_NO", "no"}, {"nn_NO", "no"}, {"no_NO", "no"}, {"fr_CA", "fr"}, {"eo", "eo"},
    };
    for (const auto& [locale, language] : cases) {
        use(locale, "UTC");
        EXPECT_EQ(currentLanguageCode(), language) << locale;
    }
}

// The country a language is most likely spoken in comes first; the others follow, each once.
TEST(LocaleNames, CountriesOfALanguage)
{
    const struct {
        const char* language;
        const char* first;
        const char* alsoThere;
    } cases[] = {
        {"sv", "SE", "FI"}, {"pt", "BR", "PT"}, {"de", "DE", "AT"}, {"no", "NO", "NO"}, {"NL", "NL", "BE"},
    };
    for (const auto& c : cases) {
        const QStringList countries = countriesOfLocaleLanguage(c.language);
        ASSERT_FALSE(countries.isEmpty()) << c.language;
        EXPECT_EQ(countries.first(), c.first) << c.language;
        EXPECT_TRUE(countries.contains(c.alsoThere)) << c.language;
        // The likeliest country is moved to the front, so it must not turn up again further down
        // the list.
        EXPECT_EQ(countries.count(c.first), 1) << c.language;
    }
    // An empty or unknown language gives an empty list, not a default country.
    EXPECT_TRUE(countriesOfLocaleLanguage("").isEmpty());
    EXPECT_TRUE(countriesOfLocaleLanguage("zz").isEmpty());
}

} // namespace
} // namespace carvello::testing
