#include "platform/LocaleNames.h"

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
    const QByteArray subject = kind == NameKind::Country ? ("und_" + code.toUpper().toLatin1())
                                                         : code.toLower().toLatin1();
    const QByteArray display = localeID.toUtf8();
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = kind == NameKind::Country
        ? uloc_getDisplayCountry(subject.constData(), display.constData(), buffer, 256, &status)
        : uloc_getDisplayLanguage(subject.constData(), display.constData(), buffer, 256, &status);
    // U_USING_DEFAULT_WARNING: the name came from the default or root locale, not from this one.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || status == U_STRING_NOT_TERMINATED_WARNING
        || length <= 0 || length > 256)
        return {};
    const QString name(reinterpret_cast<const QChar*>(buffer), length);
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
    return QString::fromLatin1(icu::Locale::getDefault().getCountry());
}

QString currentLanguageCode()
{
    return QString::fromLatin1(icu::Locale::getDefault().getLanguage());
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
