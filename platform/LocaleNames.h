#pragma once

#include <QString>

namespace carvello::platform {

// Locale services over ICU. The current locale is ICU's default locale (from LANG; "C" reads as
// en_US_POSIX). Display names never fall back silently to another locale's language: when the
// named locale's own data has no name, the answer is the absent (null) text.
namespace LocaleNames {

// Identifier of the current locale ("fr_FR", "en_US_POSIX").
QString currentLocaleID();
// Two-letter country code of the current locale ("US"); "" when it names no country.
QString currentCountryCode();
// Language code of the current locale ("fr"); "" when it has none.
QString currentLanguageCode();

// Name of a two-letter country code (any case) in the language of the locale ("us" in "fr" gives
// "États-Unis"). Null for an absent or empty code, or when that locale's data has no name for it
// (ICU would answer the default locale's name, root's, or the code itself).
QString displayNameForCountryCode(const QString& countryCode, const QString& localeID);
// Name of a language code in the language of the locale ("de" in "fr" gives "allemand"); null
// under the same rules.
QString displayNameForLanguageCode(const QString& languageCode, const QString& localeID);

} // namespace LocaleNames
} // namespace carvello::platform
