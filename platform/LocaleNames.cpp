/*
 * Answers questions about locales, countries and languages from ICU's data, with Qt's time zones
 * as a second source for the country. The current codes are derived from ICU's default locale at
 * each call, with nothing cached. The list functions scan all of ICU's available locales and
 * return sorted results without duplicates. Both display name functions go through one helper,
 * which turns ICU's fallback answers into a null text.
 */
#include "platform/LocaleNames.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/uloc.h>

namespace carvello::platform::LocaleNames {

namespace {

enum class NameKind { Country, Language };

bool isAsciiLetters(const QString& code)
{
    if (code.isEmpty())
        return false;
    for (QChar c : code) {
        // isLetter() alone would accept letters of every script, such as "é", so the range is
        // tested as well.
        if (c.unicode() > 127 || !c.isLetter())
            return false;
    }
    return true;
}

bool isAllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

QString displayName(NameKind kind, const QString& code, const QString& localeID)
{
    // Only plain letter codes reach ICU: anything else could be read as a whole locale identifier.
    if (!isAsciiLetters(code) || localeID.isEmpty())
        return {};
    // ICU takes the country from a whole locale identifier, so "us" is sent as "und_US", with the
    // undetermined language in front. A language code such as "de" is already an identifier by
    // itself.
    const QByteArray subject = kind == NameKind::Country ? ("und_" + code.toUpper().toLatin1())
                                                         : code.toLower().toLatin1();
    const QByteArray display = localeID.toUtf8();
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    // A name too long for the buffer is reported through the status. One of exactly 256 units fits
    // but has no terminator, which ICU gives as a warning, and that is refused below too.
    const int32_t length = kind == NameKind::Country
        ? uloc_getDisplayCountry(subject.constData(), display.constData(), buffer, 256, &status)
        : uloc_getDisplayLanguage(subject.constData(), display.constData(), buffer, 256, &status);
    // U_USING_DEFAULT_WARNING: the name came from the default or root locale, not from this one.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || status == U_STRING_NOT_TERMINATED_WARNING
        || length <= 0 || length > 256)
        return {};
    // UChar and QChar are both 16-bit UTF-16 units, so the buffer can be read as it is; the text
    // is copied before the buffer goes away.
    const QString name(reinterpret_cast<const QChar*>(buffer), length);
    // For a code it has no name for, ICU echoes the code. Case is ignored because a country was
    // sent in upper case: "xx" would come back as "XX".
    if (name.compare(code, Qt::CaseInsensitive) == 0 || isAllDigits(name))
        return {};
    return name;
}

} // namespace

QString currentLocaleID()
{
    return QString::fromLatin1(icu::Locale::getDefault().getName());
}

QString currentCountryCode()
{
    // Tries the locale, then the system time zone, then "US", so the result is never empty.
    QString code = localeCountryCode();
    if (code.isEmpty())
        code = countryCodeForTimeZone(QTimeZone::systemTimeZone());
    return code.isEmpty() ? QStringLiteral("US") : code;
}

QString localeCountryCode()
{
    const QString code = QString::fromLatin1(icu::Locale::getDefault().getCountry());
    // "es_419" and "en_001" name a region of several countries, not a country.
    if (code.size() != 2 || !isAsciiLetters(code))
        return QStringLiteral("");
    // Regions of ICU's locales that are parts of a country (Ceuta and Melilla, the Canary Islands,
    // Diego Garcia) follow that country's rules.
    if (code == QLatin1String("EA") || code == QLatin1String("IC"))
        return QStringLiteral("ES");
    if (code == QLatin1String("DG"))
        return QStringLiteral("IO");
    return code;
}

QString countryCodeForTimeZone(const QTimeZone& zone)
{
    if (!zone.isValid() || zone.territory() == QLocale::AnyTerritory)
        return QStringLiteral("");
    const QString code = QLocale::territoryToCode(zone.territory());
    // Only two-letter codes name a country; "419" and the like are regions.
    return code.size() == 2 && isAsciiLetters(code) ? code.toUpper() : QStringLiteral("");
}

QString currentLanguageCode()
{
    const QString code = QString::fromLatin1(icu::Locale::getDefault().getLanguage());
    // The lexicon keeps one Norwegian under the macrolanguage code.
    if (code == QLatin1String("nb") || code == QLatin1String("nn"))
        return QStringLiteral("no");
    return code;
}

QStringList availableLocaleIDs()
{
    int32_t count = 0;
    // The array belongs to ICU and must not be freed; the call sets count to its length.
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    QStringList ids;
    ids.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        ids.append(QString::fromLatin1(locales[i].getName()));
    return ids;
}

QStringList localeLanguagesOfCountry(const QString& countryCode)
{
    const QByteArray code = countryCode.toUpper().toLatin1();
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    QStringList languages;
    for (int32_t i = 0; i < count; ++i) {
        if (code == locales[i].getCountry())
            languages.append(QString::fromLatin1(locales[i].getLanguage()));
    }
    // Sorting has to come first, since std::unique drops only neighbouring duplicates: de, fr, de
    // becomes de, de, fr and then de, fr.
    std::sort(languages.begin(), languages.end());
    languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
    return languages;
}

QStringList countriesOfLocaleLanguage(const QString& languageCode)
{
    const QByteArray language = languageCode.toLower().toLatin1();
    // An empty language would build a locale without a language further down, so it ends here.
    if (language.isEmpty())
        return {};
    const auto sameLanguage = [&language](const char* other) {
        // The lexicon's "no" also takes the locales ICU files under "nb" and "nn", the reverse of
        // what currentLanguageCode() does.
        return language == other || (language == "no" && (qstrcmp(other, "nb") == 0 || qstrcmp(other, "nn") == 0));
    };
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    QStringList countries;
    for (int32_t i = 0; i < count; ++i) {
        const char* country = locales[i].getCountry();
        // Locales without a country, such as "fr", have nothing to add, and those that spell out a
        // script, such as "sr_Cyrl_RS", are passed over.
        if (sameLanguage(locales[i].getLanguage()) && country[0] != '\0' && !locales[i].getScript()[0])
            countries.append(QString::fromLatin1(country));
    }
    std::sort(countries.begin(), countries.end());
    countries.erase(std::unique(countries.begin(), countries.end()), countries.end());
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale likely(language.constData());
    // Fills in the most probable script and country: "sv" becomes "sv_Latn_SE", which makes "SE"
    // the country to put first.
    likely.addLikelySubtags(status);
    const QString first = U_SUCCESS(status) ? QString::fromLatin1(likely.getCountry()) : QString();
    // Position 0 needs no move and -1 means the likely country is not in the list, so both leave
    // the order alone. For "sv", AX, FI, SE has SE at 2 and becomes SE, AX, FI.
    if (const qsizetype at = countries.indexOf(first); at > 0)
        countries.move(at, 0);
    return countries;
}

QString displayNameForCountryCode(const QString& countryCode, const QString& localeID)
{
    return displayName(NameKind::Country, countryCode, localeID);
}

QString displayNameForLanguageCode(const QString& languageCode, const QString& localeID)
{
    return displayName(NameKind::Language, languageCode, localeID);
}

} // namespace carvello::platform::LocaleNames
