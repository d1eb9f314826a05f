/*
 * Works out the setting values that apply until the user chooses otherwise, in two stages: a
 * bundled property list, then values derived from the user's own card, the address labels and the
 * current locale. The card is first reduced to a MeCardFacts, and the computed stage reads the
 * card only through those facts. Callers either get both stages merged into one dictionary or have
 * them registered one after the other; in both cases the computed stage comes second. Nothing here
 * keeps state between calls.
 */
#include "app/FactoryDefaults.h"

#include "platform/ABGlobals.h"
#include "platform/AddressBook.h"
#include "platform/AddressLabels.h"
#include "platform/Bundle.h"
#include "platform/LocaleNames.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "stores/addressbook/CarvelloAddressBook.h"

namespace carvello::app::FactoryDefaults {

namespace {

QString textOf(const QVariantMap& map, const QString& key)
{
    // A missing key gives a null QString, which is turned into an empty but non-null one, so the
    // defaults hold a real empty string.
    const QString text = map.value(key).toString();
    return text.isNull() ? QStringLiteral("") : text;
}

bool isSeparator(QChar c)
{
    // 0x00A0 is the no-break space, which may stand between number groups in place of a plain one.
    return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QChar(0x00A0);
}

// The phone without a leading "+" and its country code, when both stand before a separator.
QString withoutCountryCode(const QString& phone)
{
    if (!phone.startsWith(QLatin1Char('+')))
        return phone;
    qsizetype i = 1;
    while (i < phone.size() && phone.at(i).isDigit())
        ++i;
    // Digits that run to the end also end here: in "+14155550142" nothing marks where the country
    // code stops, so no split is guessed. The bounds test must stay ahead of phone.at(i).
    if (i == 1 || i >= phone.size() || !isSeparator(phone.at(i)))
        return QString(); // no country code that can be told from the number
    while (i < phone.size() && isSeparator(phone.at(i)))
        ++i;
    return phone.mid(i);
}

QString localeCountryName()
{
    const QString name = platform::LocaleNames::displayNameForCountryCode(platform::LocaleNames::localeCountryCode(),
                                                                          platform::LocaleNames::currentLocaleID());
    return name.isNull() ? QStringLiteral("") : name;
}

} // namespace

QVariantMap fileDefaults(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QVariant value = platform::PropertyList::readFile(path);
    // A property list can have an array or a single value at its root; such a file counts as
    // empty.
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantMap fileDefaults()
{
    return fileDefaults(platform::Bundle::pathForResource(QStringLiteral("CarvelloDefaults"), QStringLiteral("plist")));
}

QString areaCodeFromPhone(const QString& phone)
{
    if (phone.size() <= 2)
        return QStringLiteral("");
    const qsizetype open = phone.indexOf(QLatin1Char('('));
    const qsizetype close = phone.indexOf(QLatin1Char(')'));
    if (open < 0) {
        if (close >= 0 || phone.size() < 9)
            return QStringLiteral("");
        // "+1 415 555 0142": the area code follows the country code, it is not "+1 ".
        const QString national = withoutCountryCode(phone);
        if (national.isEmpty())
            return QStringLiteral("");
        qsizetype run = 0;
        while (run < national.size() && national.at(run).isDigit())
            ++run;
        // A digit group that ends at a separator is taken whole only after a country code was
        // removed: "+44 20 7946 0958" leaves "20 7946 0958" and gives "20". Without a "+",
        // national equals phone and the first three characters are taken, so "415-555-0142" gives
        // "415".
        if (national != phone && run > 0 && run < national.size() && isSeparator(national.at(run)))
            return national.left(run);
        return national.left(3);
    }
    if (close < 0 || close <= 1)
        return QStringLiteral("");
    // At least one character must stand between the brackets: "(415) 555-0142" has open 0 and
    // close 4, so mid(1, 3) gives "415". Empty brackets, or a closing one before the opening one,
    // fall through to "".
    if (close > open + 1)
        return phone.mid(open + 1, close - open - 1);
    return QStringLiteral("");
}

QVariantMap computedDefaults(const MeCardFacts& card)
{
    using namespace platform;
    QVariantMap values;
    values.insert(QStringLiteral("streetLabel"), addressLabelForKey(kABAddressStreetKey));
    values.insert(QStringLiteral("label1"), addressLabelForKey(kABAddressCityKey));
    values.insert(QStringLiteral("label2"), addressLabelForKey(kABAddressStateKey));
    values.insert(QStringLiteral("label3"), addressLabelForKey(kABAddressZIPKey));
    values.insert(QStringLiteral("countryLabel"), addressLabelForKey(kABAddressCountryKey));

    const QVariantMap& address = card.primaryAddress;
    QString country;
    if (!address.isEmpty()) {
        const QString code = textOf(address, kABAddressCountryCodeKey);
        // A two-character code takes precedence over the card's country text. If the result is
        // empty, the locale's country takes its place when defaultCountry is inserted.
        country = code.size() == 2 ? LocaleNames::displayNameForCountryCode(code.toLower(), LocaleNames::currentLocaleID())
                                   : textOf(address, kABAddressCountryKey);
    }
    values.insert(QStringLiteral("defaultCity"), textOf(address, kABAddressCityKey));
    values.insert(QStringLiteral("defaultState"), textOf(address, kABAddressStateKey));
    values.insert(QStringLiteral("defaultPostalCode"), textOf(address, kABAddressZIPKey));
    values.insert(QStringLiteral("defaultCountry"), country.isEmpty() ? localeCountryName() : country);
    for (const char* key : {"useDefaultCity", "useDefaultState", "useDefaultPostalCode", "useDefaultCountry",
                            "useDefaultAreaCode"})
        values.insert(QString::fromLatin1(key), false);

    const bool usablePhone = card.primaryPhone.size() > 2;
    const QString areaCode = usablePhone ? areaCodeFromPhone(card.primaryPhone) : QStringLiteral("");
    // Both length limits equal the size of the area code found, so "20" gives 2 and 2. A usable
    // phone whose area code can't be told gives 0; only a missing or too short phone gives 3.
    const qlonglong length = usablePhone ? areaCode.size() : 3;
    values.insert(QStringLiteral("defaultAreaCode"), areaCode);
    values.insert(QStringLiteral("updateAreaCode"), areaCode);
    values.insert(QStringLiteral("minAreaCodeLength"), length);
    values.insert(QStringLiteral("maxAreaCodeLength"), length);
    values.insert(QStringLiteral("googleAccount"), card.googleEmail.isNull() ? QStringLiteral("") : card.googleEmail);
    return values;
}

MeCardFacts meCardFacts(const platform::UserDefaults& settings)
{
    using stores::CarvelloAddressBook;
    MeCardFacts facts;
    platform::AddressBook* book = platform::AddressBook::sharedAddressBook(settings);
    const platform::ABPersonPtr me = book ? CarvelloAddressBook::meAB(*book) : platform::ABPersonPtr();
    // Without a book or a card the facts stay empty, which computedDefaults accepts.
    if (!me)
        return facts;
    facts.primaryAddress = CarvelloAddressBook::primaryAddressForPerson(me);
    facts.primaryPhone = CarvelloAddressBook::primaryPhoneForPerson(me);
    facts.googleEmail = CarvelloAddressBook::myGoogleEmail(*book);
    return facts;
}

QVariantMap factoryDefaults(const MeCardFacts& card)
{
    QVariantMap values = fileDefaults();
    const QVariantMap computed = computedDefaults(card);
    // Inserting an existing key into a QVariantMap replaces its value, so computed values win
    // here.
    for (auto it = computed.cbegin(); it != computed.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

void registerFactoryDefaults(platform::UserDefaults& ud, const MeCardFacts& card)
{
    // The order carries the precedence: the computed dictionary must be registered last to replace
    // shared keys, as in factoryDefaults.
    ud.registerDefaults(fileDefaults());
    ud.registerDefaults(computedDefaults(card));
}

} // namespace carvello::app::FactoryDefaults
