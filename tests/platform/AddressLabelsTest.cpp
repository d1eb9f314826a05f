/*
 * Checks how a label is looked up from an address key and a language. One test sweeps the
 * supported languages against the keys in kAddressKeys, and the other tries single lookups whose
 * language or key may lie outside the table.
 */
#include "platform/ABGlobals.h"
#include "platform/AddressLabels.h"

#include <gtest/gtest.h>

#include <QSet>

namespace carvello::platform {
namespace {

const QString kAddressKeys[] = {kABAddressStreetKey, kABAddressCityKey, kABAddressStateKey, kABAddressZIPKey,
                                kABAddressCountryKey};

TEST(AddressLabels, EveryLanguageHasFiveDistinctKeysBesidesPostal)
{
    const QStringList languages = addressLabelLanguages();
    EXPECT_EQ(languages, QStringList({"en", "fr", "de", "it", "es", "pt", "fi", "nl", "da", "sv", "no", "ga", "cy"}));
    for (const QString& language : languages) {
        // Seeding with "postal" means a final size of 6 needs five labels that differ from that
        // word and from each other, even when case is ignored.
        QSet<QString> lowered{QStringLiteral("postal")};
        for (const QString& key : kAddressKeys) {
            const QString label = addressLabelForKeyInLanguage(key, language);
            EXPECT_FALSE(label.isEmpty()) << qPrintable(language + " " + key);
            lowered.insert(label.toLower());
        }
        EXPECT_EQ(lowered.size(), 6) << qPrintable(language);
    }
}

TEST(AddressLabels, LanguagesAndKeysOutsideTheTable)
{
    struct Case {
        QString key;
        QString language;
        QString label; // null: a null answer
    };
    // A region suffix after "_" or "-" falls back to its language, and "nb" is answered although
    // the list has only "no". An unknown, empty or null language gets English.
    const Case cases[] = {
        {kABAddressCityKey, "en", "City"},
        {kABAddressZIPKey, "de", "PLZ"},
        {kABAddressCityKey, "fr_CA", "Ville"},
        {kABAddressStateKey, "pt-BR", "Estado"},
        {kABAddressCityKey, "nb", "Sted"},
        {kABAddressCityKey, "xx", "City"},
        {kABAddressCityKey, "", "City"},
        {kABAddressCityKey, QString(), "City"},
        // Keys of other parts are the address book's English names.
        {kABAddressCountryCodeKey, "fr", "Country Code"},
        {"Custom", "fr", "Custom"},
        {QString(), "fr", QString()},
    };
    for (const Case& c : cases) {
        const QString label = addressLabelForKeyInLanguage(c.key, c.language);
        EXPECT_EQ(label, c.label) << qPrintable(c.key + "/" + c.language);
        // QString's == treats null and empty as equal, so nullness needs its own check.
        EXPECT_EQ(label.isNull(), c.label.isNull()) << qPrintable(c.key + "/" + c.language);
    }
}

} // namespace
} // namespace carvello::platform
