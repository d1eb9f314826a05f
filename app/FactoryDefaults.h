#pragma once

#include <QString>
#include <QVariantMap>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::app {

// What the factory defaults take from the user's own card; all empty when there is none.
struct MeCardFacts {
    // The primary postal address, keyed by the address-book address keys.
    QVariantMap primaryAddress;
    // The primary phone as the address book answers it.
    QString primaryPhone;
    // The card's first e-mail address at Google's mail service.
    QString googleEmail;
};

// The settings that apply while the user has not chosen otherwise. Registered at every start,
// never written: first the resource "CarvelloDefaults.plist", then the values computed from the
// user's card, the address labels and the locale, which replace the file's values.
namespace FactoryDefaults {

// The defaults file's dictionary; empty when it is missing or not a dictionary.
QVariantMap fileDefaults(const QString& path);
// The resource "CarvelloDefaults" of type "plist".
QVariantMap fileDefaults();

// The area code of a phone: the digits between its brackets, else (a phone of at least 9
// characters without brackets) its first three characters, skipping a leading "+" country code;
// "" when none can be told.
QString areaCodeFromPhone(const QString& phone);

// The second stage: address labels, the card's city, state, postal code and country (the locale's
// country when the card names none), the area code and its lengths, the Google account.
QVariantMap computedDefaults(const MeCardFacts& card);

// The card facts of the "me" card of the address book the settings name.
MeCardFacts meCardFacts(const platform::UserDefaults& settings);

// Both stages as one dictionary, for a card (none unless given): what a program that runs the
// engine without the controller's start-up registers.
QVariantMap factoryDefaults(const MeCardFacts& card = {});

// Registers both stages into the settings: the file's dictionary, then the computed one.
void registerFactoryDefaults(platform::UserDefaults& ud, const MeCardFacts& card);

} // namespace FactoryDefaults
} // namespace carvello::app
