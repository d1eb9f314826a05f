/*
 * Collects a country's names across languages and caches the list under its upper-cased code. The
 * first request for a code asks for a name per language and filters the answers; later ones are a
 * hash look-up, also when the list came out empty.
 */
#include "engine/CountryNames.h"

#include "model/CarvelloDataLayer.h"
#include "platform/LocaleNames.h"

#include <QHash>
#include <QSet>

namespace carvello::engine {

namespace {

QStringList namesOf(const QString& isoCode)
{
    namespace names = platform::LocaleNames;
    QStringList languages = names::localeLanguagesOfCountry(isoCode);
    for (const QString& language : model::CarvelloDataLayer::lexiconLanguageCodes())
        languages.append(language == QLatin1String("no") ? QStringLiteral("nb") : language);

    const QString english = names::displayNameForCountryCode(isoCode, QStringLiteral("en"));
    // Seeded with the English name, so a language that writes the country the same way adds
    // nothing.
    QSet<QString> seen{english.toCaseFolded()};
    QStringList found;
    for (const QString& language : languages) {
        const QString name = names::displayNameForCountryCode(isoCode, language);
        // Short names ("Irã", "Man") are too often words of something else.
        if (name.size() < 4)
            continue;
        const QString folded = name.toCaseFolded();
        // The first spelling met stays, and the languages of the country's own locales come first.
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        found.append(name);
    }
    return found;
}

} // namespace

const QStringList& countryNamesInOtherLanguages(const QString& isoCode)
{
    // Main thread only, as the engine.
    static QHash<QString, QStringList> known;
    const QString code = isoCode.toUpper();
    auto it = known.find(code);
    if (it == known.end())
        it = known.insert(code, namesOf(code));
    return it.value();
}

} // namespace carvello::engine
