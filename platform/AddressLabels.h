#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The address book's labels of the parts of a postal address in the thirteen lexicon languages.
// The engine keys its address dictionaries by them, the postal-line parser assigns its slots by
// them, and the factory values of label1 to label3 are taken from them.
namespace carvello::platform {

// The languages of the table: "en", "fr", "de", "it", "es", "pt", "fi", "nl", "da", "sv", "no",
// "ga", "cy".
QStringList addressLabelLanguages();

// The label of an address key (kABAddressStreetKey, kABAddressCityKey, kABAddressStateKey,
// kABAddressZIPKey, kABAddressCountryKey) in a language ("City" in "fr" gives "Ville"), not
// lower-cased. The language is read by its language part ("fr_CA" as "fr"; "nb" and "nn" as "no");
// a language outside the table, or an absent one, reads as English. Any other key is answered as
// ABLocalizedPropertyOrLabel answers it; a null key gives null.
QString addressLabelForKeyInLanguage(const QString& key, const QString& language);

// The same in the current locale's language.
QString addressLabelForKey(const QString& key);

// Factory values of the postal-line slots: {"label1": city label, "label2": state label,
// "label3": ZIP label} in the current locale's language.
QVariantMap addressSlotLabelDefaults();

} // namespace carvello::platform
