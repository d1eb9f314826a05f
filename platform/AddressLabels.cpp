/*
 * Looks up address labels in one constant table. slotOfKey turns an address key into a column,
 * labelsOfLanguage turns a language code into a row, and the label is read where the two meet. A
 * key that is no address part leaves this path early and goes to ABLocalizedPropertyOrLabel. The
 * functions for the current locale run through the same lookup.
 */
#include "platform/AddressLabels.h"

#include "platform/ABGlobals.h"
#include "platform/LocaleNames.h"

#include <QHash>

#include <array>

namespace carvello::platform {

namespace {

// Street, city, state, ZIP and country, in this order; the five differ in every language, also
// lower-cased, since the engine uses them as dictionary keys.
struct LanguageLabels {
    const char* language;
    std::array<const char*, 5> labels;
};

// English must stay the first row, because labelsOfLanguage falls back to kTable[0].
constexpr LanguageLabels kTable[] = {
    {"en", {"Street", "City", "State", "ZIP", "Country"}},
    {"fr", {"Rue", "Ville", "État", "Code postal", "Pays"}},
    {"de", {"Straße", "Stadt", "Bundesland", "PLZ", "Land"}},
    {"it", {"Via", "Città", "Provincia", "CAP", "Paese"}},
    {"es", {"Calle", "Ciudad", "Provincia", "Código postal", "País"}},
    {"pt", {"Rua", "Cidade", "Estado", "Código postal", "País"}},
    {"fi", {"Katuosoite", "Kaupunki", "Osavaltio", "Postinumero", "Maa"}},
    {"nl", {"Straat", "Plaats", "Provincie", "Postcode", "Land"}},
    {"da", {"Gade", "By", "Region", "Postnummer", "Land"}},
    {"sv", {"Gatuadress", "Ort", "Län", "Postnummer", "Land"}},
    {"no", {"Gateadresse", "Sted", "Fylke", "Postnummer", "Land"}},
    {"ga", {"Sráid", "Cathair", "Contae", "Cód poist", "Tír"}},
    {"cy", {"Stryd", "Tref", "Sir", "Cod post", "Gwlad"}},
};

// The result indexes LanguageLabels::labels, so these numbers must follow the column order of
// kTable; -1 marks a key that has no column.
int slotOfKey(const QString& key)
{
    if (key == kABAddressStreetKey)
        return 0;
    if (key == kABAddressCityKey)
        return 1;
    if (key == kABAddressStateKey)
        return 2;
    if (key == kABAddressZIPKey)
        return 3;
    if (key == kABAddressCountryKey)
        return 4;
    return -1;
}

const LanguageLabels& labelsOfLanguage(const QString& language)
{
    // Cuts at either separator: "fr_CA" and "fr-CA" both become "fr". A null language becomes an
    // empty code, which matches no row.
    QString code = language.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    if (code == QLatin1String("nb") || code == QLatin1String("nn"))
        code = QStringLiteral("no");
    for (const LanguageLabels& entry : kTable) {
        if (code == QLatin1String(entry.language))
            return entry;
    }
    return kTable[0];
}

} // namespace

QStringList addressLabelLanguages()
{
    QStringList languages;
    for (const LanguageLabels& entry : kTable)
        languages.append(QString::fromLatin1(entry.language));
    return languages;
}

QString addressLabelForKeyInLanguage(const QString& key, const QString& language)
{
    const int slot = slotOfKey(key);
    // Must come before the array access, since -1 is no valid index.
    if (slot < 0)
        return ABLocalizedPropertyOrLabel(key);
    // The labels hold letters outside ASCII, such as "État", so they are decoded as UTF-8.
    return QString::fromUtf8(labelsOfLanguage(language).labels[slot]);
}

QString addressLabelForKey(const QString& key)
{
    return addressLabelForKeyInLanguage(key, LocaleNames::currentLanguageCode());
}

QVariantMap addressSlotLabelDefaults()
{
    return {
        {QStringLiteral("label1"), addressLabelForKey(kABAddressCityKey)},
        {QStringLiteral("label2"), addressLabelForKey(kABAddressStateKey)},
        {QStringLiteral("label3"), addressLabelForKey(kABAddressZIPKey)},
    };
}

} // namespace carvello::platform
