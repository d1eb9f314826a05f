#pragma once

#include <QString>
#include <QStringList>

class QTimeZone;

namespace carvello::platform {

// Locale services over ICU. The current locale is ICU's default locale (from LANG; "C" reads as
// en_US_POSIX). Display names never fall back silently to another locale's language: when the
// named locale's own data has no name, the answer is the absent (null) text.
namespace LocaleNames {

// Identifier of the current locale ("fr_FR", "en_US_POSIX").
QString currentLocaleID();
// Two-letter country code of the current locale ("US"). A locale that names no country ("eo", or
// "C" set directly) answers the country of the system time zone, and "US" when the zone has none.
QString currentCountryCode();
// The country code the current locale itself names; "" when it names none (a region of several
// countries such as "419" names none). ICU's parts of a country answer the country ("es_IC" "ES").
QString localeCountryCode();
// Two-letter code of the country of a time zone ("Europe/Paris" gives "FR"); "" for a zone of no
// country ("UTC") or an invalid zone.
QString countryCodeForTimeZone(const QTimeZone& zone);
// Language code of the current locale ("fr"); Norwegian Bokmål and Nynorsk ("nb", "nn") answer the
// lexicon's "no"; "" when the locale has none.
QString currentLanguageCode();
// Every locale identifier the platform has data for ("de_CH", "fr"), in no defined order.
QStringList availableLocaleIDs();
// The language codes of the platform's locales of a two-letter country code, any case ("ch" gives
// "de", "fr", "gsw", "it", "rm" ...), ascending, each once; empty for a code no locale names.
QStringList localeLanguagesOfCountry(const QString& countryCode);
// The two-letter country codes of the platform's locales of a language code ("sv" gives "SE",
// "AX", "FI"): the country the language is most likely spoken in first, then the others
// ascending, each once; the lexicon's "no" counts Bokmål and Nynorsk. Empty for a code no locale
// names.
QStringList countriesOfLocaleLanguage(const QString& languageCode);

// Name of a two-letter country code (any case) in the language of the locale ("us" in "fr" gives
// "États-Unis"). Null for an absent or empty code, or when that locale's data has no name for it
// (ICU would answer the default locale's name, root's, or the code itself).
QString displayNameForCountryCode(const QString& countryCode, const QString& localeID);
// Name of a language code in the language of the locale ("de" in "fr" gives "allemand"); null
// under the same rules.
QString displayNameForLanguageCode(const QString& languageCode, const QString& localeID);

} // namespace LocaleNames
} // namespace carvello::platform
