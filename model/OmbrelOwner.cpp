/*
 * Describes, creates, fills and reads the record of the application's user. A request for the
 * shared owner inserts a record when the context has none and fills it from the account, the
 * computer, the locale and the address-book card; otherwise it loads the single existing one.
 * Filling stores "" for a missing name, city or state, while the derived texts (full names, city
 * line, footer) test for null, so the difference between "" and null decides which parts they
 * show. The derived texts are rebuilt on each read and are reached by key through the two
 * transient hooks, where a write is logged and dropped.
 */
#include "model/OmbrelOwner.h"

#include "model/ComputerFacts.h"
#include "model/ManagedObjectContext.h"
#include "model/MeCardReader.h"
#include "model/Region.h"
#include "platform/ABVCardMapping.h"
#include "platform/AddressBook.h"
#include "platform/LocaleNames.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

namespace carvello::model {

using utilities::format;
using utilities::Log::appLogLevel;
using utilities::Log::logAlways;
namespace LocaleNames = platform::LocaleNames;

namespace {

const QString kClassName = QStringLiteral("OmbrelOwner");
// Ties the relationship declared in entityDescription to the menuPrefs accessors, which all have
// to use this one key.
const QString kMenuPrefs = QStringLiteral("menuPrefs");
// Keys of the derived texts. entityDescription declares no attribute for them;
// transientValueForKey and setTransientValueForKey match on them instead.
const QString kNameFull = QStringLiteral("nameFull");
const QString kNameComplete = QStringLiteral("nameComplete");
const QString kCsz = QStringLiteral("csz");
const QString kFooterString = QStringLiteral("footerString");

// A text property of the card; "" when the card or the value is missing.
QString cardText(const platform::ABPersonPtr& card, const QString& property)
{
    const QString value = card ? card->stringForProperty(property) : QString();
    return value.isNull() ? QStringLiteral("") : value;
}

// A text of an address dictionary; null when the key is missing.
QString addressPart(const QVariantMap& address, const QString& key)
{
    const QVariant value = address.value(key);
    // Keeping a missing key apart from an empty text lets populateAddress replace a missing
    // country while leaving an empty one as it is.
    return value.isValid() ? value.toString() : QString();
}

// Used for the address parts that have no fallback value of their own.
QString orEmpty(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The current locale's name of its own country; null when the locale names none.
QString localeCountryName()
{
    return LocaleNames::displayNameForCountryCode(LocaleNames::currentCountryCode(), LocaleNames::currentLocaleID());
}

bool bootDebugging(const platform::UserDefaults& settings)
{
    // Both conditions are needed: the setting alone traces nothing while the log level is 0.
    return settings.boolForKey(QStringLiteral("bootDebug")) && appLogLevel() > 0;
}

QString describeCard(const platform::ABPersonPtr& card)
{
    if (!card)
        return QStringLiteral("(null)");
    // The card is written out as vCard text, so the trace can span several lines; trimming removes
    // only the white space around the whole.
    return QString::fromUtf8(platform::VCardText::serialize(platform::ABVCard::cardFromRecord(*card))).trimmed();
}

void logTransientWrite(const QString& operation, const QString& message)
{
    utilities::Log::note(kClassName, operation, message);
}

} // namespace

// Adds one attribute for each value of the Slot enum to the base entity, whose slots come first. A
// new enum value needs its own line here, because the getters address values by slot number while
// description() takes the names from the entity. The to-many relationship is declared by name and
// takes no value in the enum.
EntityDescription OmbrelOwner::entityDescription()
{
    // The factory calls new itself because the constructor is private and out of reach for
    // std::make_unique.
    EntityDescription entity = baseEntity(entityName(), [] { return std::unique_ptr<CarvelloManagedObject>(new OmbrelOwner); });
    entity
        .attribute(NameShortSlot, QStringLiteral("nameShort"), AttributeType::Text)
        .attribute(NameLongSlot, QStringLiteral("nameLong"), AttributeType::Text)
        .attribute(NameNicknameSlot, QStringLiteral("nameNickname"), AttributeType::Text)
        .attribute(NamePrefixSlot, QStringLiteral("namePrefix"), AttributeType::Text)
        .attribute(NameFirstSlot, QStringLiteral("nameFirst"), AttributeType::Text)
        .attribute(NameLastSlot, QStringLiteral("nameLast"), AttributeType::Text)
        .attribute(NameSuffixSlot, QStringLiteral("nameSuffix"), AttributeType::Text)
        .attribute(OrganizationNameSlot, QStringLiteral("organizationName"), AttributeType::Text)
        .attribute(JobTitleSlot, QStringLiteral("jobTitle"), AttributeType::Text)
        .attribute(EmailSlot, QStringLiteral("email"), AttributeType::Text)
        .attribute(PhoneHomeSlot, QStringLiteral("phoneHome"), AttributeType::Text)
        .attribute(PhoneMobileSlot, QStringLiteral("phoneMobile"), AttributeType::Text)
        .attribute(PhoneWorkSlot, QStringLiteral("phoneWork"), AttributeType::Text)
        .attribute(UrlSlot, QStringLiteral("url"), AttributeType::Text)
        .attribute(AddressSlot, QStringLiteral("address"), AttributeType::Text)
        .attribute(Address2Slot, QStringLiteral("address2"), AttributeType::Text)
        .attribute(Address3Slot, QStringLiteral("address3"), AttributeType::Text)
        .attribute(CitySlot, QStringLiteral("city"), AttributeType::Text)
        .attribute(StateSlot, QStringLiteral("state"), AttributeType::Text)
        .attribute(PostalCodeSlot, QStringLiteral("postalCode"), AttributeType::Text)
        .attribute(CountrySlot, QStringLiteral("country"), AttributeType::Text)
        .attribute(AbIDSlot, QStringLiteral("abID"), AttributeType::Text)
        .attribute(CIDSlot, QStringLiteral("cID"), AttributeType::Text)
        .attribute(EIDSlot, QStringLiteral("eID"), AttributeType::Text)
        .attribute(SourceIDSlot, QStringLiteral("sourceID"), AttributeType::Text)
        .attribute(TaxIDSlot, QStringLiteral("taxID"), AttributeType::Text)
        .attribute(LogoSlot, QStringLiteral("logo"), AttributeType::Binary)
        .attribute(CountSlot, QStringLiteral("count"), AttributeType::Integer)
        .attribute(LanguageSlot, QStringLiteral("language"), AttributeType::Text)
        .attribute(ComputerNameSlot, QStringLiteral("computerName"), AttributeType::Text)
        .attribute(ComputerProcessorTypeSlot, QStringLiteral("computerProcessorType"), AttributeType::Text)
        .attribute(ComputerMachineTypeSlot, QStringLiteral("computerMachineType"), AttributeType::Text)
        .attribute(ComputerMachineReadableTypeSlot, QStringLiteral("computerMachineReadableType"), AttributeType::Text)
        .attribute(ComputerNumberOfProcessorsSlot, QStringLiteral("computerNumberOfProcessors"), AttributeType::Integer)
        .attribute(ComputerSpeedSlot, QStringLiteral("computerSpeed"), AttributeType::Integer)
        .attribute(ComputerOriginalOSSlot, QStringLiteral("computerOriginalOS"), AttributeType::Text)
        .attribute(DataModelInitialVersionSlot, QStringLiteral("dataModelInitialVersion"), AttributeType::Text)
        .attribute(DataModelCurrentVersionSlot, QStringLiteral("dataModelCurrentVersion"), AttributeType::Text)
        .attribute(XtraString1Slot, QStringLiteral("xtraString1"), AttributeType::Text)
        .attribute(XtraString2Slot, QStringLiteral("xtraString2"), AttributeType::Text)
        .attribute(XtraString3Slot, QStringLiteral("xtraString3"), AttributeType::Text)
        .attribute(XtraInteger1Slot, QStringLiteral("xtraInteger1"), AttributeType::Integer)
        .attribute(XtraInteger2Slot, QStringLiteral("xtraInteger2"), AttributeType::Integer)
        .attribute(XtraInteger3Slot, QStringLiteral("xtraInteger3"), AttributeType::Integer)
        .attribute(XtraDecimal1Slot, QStringLiteral("xtraDecimal1"), AttributeType::Decimal)
        .attribute(XtraDecimal2Slot, QStringLiteral("xtraDecimal2"), AttributeType::Decimal)
        .attribute(XtraDecimal3Slot, QStringLiteral("xtraDecimal3"), AttributeType::Decimal)
        .attribute(XtraDate1Slot, QStringLiteral("xtraDate1"), AttributeType::Date)
        .attribute(XtraDate2Slot, QStringLiteral("xtraDate2"), AttributeType::Date)
        .attribute(XtraDate3Slot, QStringLiteral("xtraDate3"), AttributeType::Date)
        .attribute(XtraBool1Slot, QStringLiteral("xtraBool1"), AttributeType::Boolean)
        .attribute(XtraBool2Slot, QStringLiteral("xtraBool2"), AttributeType::Boolean)
        .attribute(XtraBool3Slot, QStringLiteral("xtraBool3"), AttributeType::Boolean)
        .toMany(kMenuPrefs, Region::entityName(), QStringLiteral("preferInMenu"));
    return entity;
}

QList<OmbrelOwner*> OmbrelOwner::allInContext(ManagedObjectContext* context)
{
    return castList<OmbrelOwner>(CarvelloManagedObject::allInContext(entityName(), context));
}

OmbrelOwner* OmbrelOwner::sharedOwnerInContext(ManagedObjectContext* context, const OwnerSources& sources)
{
    if (!context)
        return nullptr;
    // This test separates the two cases: no record means create one, anything else goes to
    // loadOwnerInContext, where null then stands for more than one record.
    if (allInContext(context).isEmpty()) {
        auto* owner = context->insertNewObject<OmbrelOwner>();
        if (!owner)
            return nullptr;
        // The result can be ignored: populateOwner answers null only for a null record, and that
        // was ruled out just above.
        populateOwner(owner, sources);
        if (appLogLevel() == 2)
            logAlways(QStringLiteral("Shared Owner Record - Created"));
        return owner;
    }
    if (OmbrelOwner* owner = loadOwnerInContext(context)) {
        if (appLogLevel() == 2)
            logAlways(QStringLiteral("Shared Owner Record - Loaded"));
        return owner;
    }
    // Reached when the store holds records but no single owner. The last argument requests
    // termination; should the alert return, the caller gets null.
    utilities::VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(
        QStringLiteral("This application has encountered fatal error: 1103."),
        QStringLiteral("Please contact customer support."), QStringLiteral("OK"), QString(), QString(), true);
    return nullptr;
}

OmbrelOwner* OmbrelOwner::loadOwnerInContext(ManagedObjectContext* context)
{
    const QList<OmbrelOwner*> owners = allInContext(context);
    // Exactly one record is accepted. With several, none is picked; the two failures differ only
    // in the logged text.
    if (owners.size() == 1)
        return owners.first();
    logAlways(owners.isEmpty() ? QStringLiteral("ERROR - No Owner record found")
                               : QStringLiteral("ERROR - Multiple Owner records found"));
    return nullptr;
}

OmbrelOwner* OmbrelOwner::populateOwner(OmbrelOwner* newOwner, const OwnerSources& sources)
{
    if (!newOwner)
        return nullptr;
    const QString operation = QStringLiteral("populateOwner");
    // Built even when the caller supplies its own facts. As a local of this method it outlives the
    // call below, which receives it by reference.
    const SystemComputerFacts runningMachine;
    newOwner->populateAccountComputerAndLocale(sources.computer ? *sources.computer : runningMachine);

    // A caller's address book takes precedence over the shared one. With no book at all the card
    // is null, and the steps below cope with that: the card's identifier stays absent and its
    // texts become "".
    platform::AddressBook* book = sources.addressBook ? sources.addressBook : platform::AddressBook::sharedAddressBook(*sources.settings);
    const platform::ABPersonPtr card = book ? book->me() : nullptr;
    // The card is traced before the filling and the record after it, so the log shows both what
    // came in and what was stored.
    if (bootDebugging(*sources.settings))
        logAlways(format("[%@ %@] %@: %@", kClassName, operation, QStringLiteral("ABPerson_thisUser"), describeCard(card)));
    newOwner->populateFromCard(card, *sources.cardReader);
    newOwner->populateAddress(sources.cardReader->primaryAddressForPerson(card));

    if (bootDebugging(*sources.settings))
        logAlways(format("[%@ %@] %@ = %@", kClassName, operation, QStringLiteral("newOwner"), newOwner->description()));
    return newOwner;
}

// Sets the values that need no card. The short and long names come from the account, so they can
// differ from the first and last names taken from the card.
void OmbrelOwner::populateAccountComputerAndLocale(const ComputerFacts& computer)
{
    setNameShort(computer.shortUserName());
    setNameLong(computer.fullUserName());
    setComputerName(QStringLiteral(""));

    // Three parts joined by blanks; the marker keeps its own trailing blank.
    const QString bits = computer.is64Bit() ? QStringLiteral("64bit ") : QStringLiteral("");
    // For type "T" and subtype "S" this gives "64bit  T S" with two blanks after the marker, and "
    // T S" with a leading blank when the machine is not 64-bit.
    setComputerProcessorType(bits + QLatin1Char(' ') + computer.CPUType() + QLatin1Char(' ') + computer.CPUSubType());
    setComputerMachineType(computer.macModel());
    setComputerNumberOfProcessors(computer.countProcessors());
    setComputerSpeed(computer.processorClockSpeedInMHz());

    // Stores a readable name instead of a language code, worded in the locale current at creation.
    setLanguage(LocaleNames::displayNameForLanguageCode(LocaleNames::currentLanguageCode(),
                                                        LocaleNames::currentLocaleID()));
    setComputerOriginalOS(computer.operatingSystemVersionString());
}

// Single-valued properties are read straight from the card, while e-mail, phones and home page go
// through the reader, which chooses one value for each.
void OmbrelOwner::populateFromCard(const platform::ABPersonPtr& card, const MeCardReader& reader)
{
    // A missing card leaves the identifier absent; every other text becomes "".
    setAbID(card ? card->uniqueId() : QString());
    setNamePrefix(cardText(card, platform::kABTitleProperty));
    setNameFirst(cardText(card, platform::kABFirstNameProperty));
    setNameLast(cardText(card, platform::kABLastNameProperty));
    setNameSuffix(cardText(card, platform::kABSuffixProperty));
    setOrganizationName(cardText(card, platform::kABOrganizationProperty));
    setJobTitle(cardText(card, platform::kABJobTitleProperty));

    // The card is passed on without a null check because MeCardReader promises "" for an absent
    // person.
    setEmail(reader.primaryEmailForPerson(card));
    setPhoneHome(reader.homePhoneForPerson(card));
    setPhoneMobile(reader.mobilePhoneForPerson(card));
    setPhoneWork(reader.workPhoneForPerson(card));
    setUrl(reader.urlForPersonForLabel(card, QStringLiteral("home page")));
}

// Takes the dictionary that the reader returned for the primary address. Missing parts become "",
// except the country, which falls back to the locale's and stays null if the locale names none.
// address3 is written by neither branch.
void OmbrelOwner::populateAddress(const QVariantMap& address)
{
    // Gives the same values as the code below would for a dictionary that has none of the keys.
    if (address.isEmpty()) {
        setAddress(QStringLiteral(""));
        setAddress2(QStringLiteral(""));
        setCity(QStringLiteral(""));
        setState(QStringLiteral(""));
        setPostalCode(QStringLiteral(""));
        setCountry(localeCountryName());
        return;
    }
    // Two street lines are kept; a third and further lines have no place here.
    const QString street = addressPart(address, platform::kABAddressStreetKey);
    // "A\nB\nC" splits into three lines, of which "A" and "B" are stored. A missing street gives
    // no lines and an empty one gives a single empty line; either way both address fields become
    // "".
    const QStringList lines = street.isNull() ? QStringList() : street.split(QLatin1Char('\n'));
    setAddress(lines.isEmpty() ? QStringLiteral("") : lines.at(0));
    setAddress2(lines.size() < 2 ? QStringLiteral("") : lines.at(1));
    setCity(orEmpty(addressPart(address, platform::kABAddressCityKey)));
    setState(orEmpty(addressPart(address, platform::kABAddressStateKey)));
    setPostalCode(orEmpty(addressPart(address, platform::kABAddressZIPKey)));
    const QString country = addressPart(address, platform::kABAddressCountryKey);
    // Only a missing country brings in the locale's; one that is present but empty is kept.
    setCountry(country.isNull() ? localeCountryName() : country);
}

// Reads the relationship declared in entityDescription, whose inverse on the region's side is
// preferInMenu, and casts the generic objects to Region.
QList<Region*> OmbrelOwner::menuPrefs() const
{
    return castList<Region>(toManyArrayForKey(kMenuPrefs));
}

void OmbrelOwner::addMenuPrefsObject(Region* region)
{
    addObjectToToManyRelationshipForKey(region, kMenuPrefs);
}

void OmbrelOwner::removeMenuPrefsObject(Region* region)
{
    removeObjectFromToManyRelationshipForKey(region, kMenuPrefs);
}

// Presence means not null, so "" counts as present: first "A" with last "" gives "A " with the
// blank kept, while first "A" with a null last gives "A".
QString OmbrelOwner::nameFull() const
{
    const QString first = nameFirst();
    const QString last = nameLast();
    if (!first.isNull() && !last.isNull())
        return format("%@ %@", first, last);
    if (!first.isNull())
        return first;
    return last; // null when both are absent
}

// Works on nameFull, which is null only when first and last name are both null. The comma appears
// only when all three parts are present: "Dr.", "A B" and "Jr." give "Dr. A B, Jr.", but without
// the prefix the result is "A B Jr.".
QString OmbrelOwner::nameComplete() const
{
    const QString prefix = namePrefix();
    const QString full = nameFull();
    const QString suffix = nameSuffix();
    if (!prefix.isNull() && !full.isNull() && !suffix.isNull())
        return format("%@ %@, %@", prefix, full, suffix);
    // Has to come before the next test, which would otherwise not tell "nothing present" from
    // "full name only" as an explicit case.
    if (prefix.isNull() && full.isNull() && suffix.isNull())
        return {};
    if (prefix.isNull() && suffix.isNull())
        return full;
    // At least one of prefix and suffix is present here. Each brings its own blank, so a prefix
    // alone gives "Dr. " and a prefix with a suffix but no full name gives "Dr.  Jr." with two
    // blanks.
    QString result = QStringLiteral("");
    if (!prefix.isNull())
        result += prefix + QLatin1Char(' ');
    if (!full.isNull())
        result += full;
    if (!suffix.isNull())
        result += QLatin1Char(' ') + suffix;
    return result;
}

// Joins the parts with two blanks and puts a comma after the city: "Austin", "TX" and "78701" give
// "Austin,  TX  78701". Unlike the name methods it never answers null, so footerString can append
// it without a test.
QString OmbrelOwner::csz() const
{
    const QString cityText = city();
    const QString stateText = state();
    const QString code = postalCode();
    if (!cityText.isNull()) {
        if (!stateText.isNull() && !code.isNull())
            return format("%@,  %@  %@", cityText, stateText, code);
        if (!stateText.isNull())
            return format("%@,  %@", cityText, stateText);
        if (!code.isNull())
            return format("%@,  %@", cityText, code);
        return cityText;
    }
    // Without a city there is no comma. A state keeps its two trailing blanks even when no code
    // follows: "TX" alone gives "TX  ", and with the code it gives "TX  78701".
    QString result = QStringLiteral("");
    if (!stateText.isNull())
        result = format("%@  ", stateText);
    if (!code.isNull())
        result = format("%@%@", result, code);
    return result;
}

QString OmbrelOwner::footerString() const
{
    const QString organization = organizationName();
    // Without an organization there is no footer at all, even if the other parts are present.
    if (organization.isNull())
        return QStringLiteral("");
    // Each part brings its own " - " in front, and the city line is added in every case. "Org", "1
    // Main St", "Austin", "TX", "78701", "USA" and work phone "555" give "Org - 1 Main St -
    // Austin,  TX  78701 USA - (w)555" when the rest is null.
    QString footer;
    // Sets aside room to save reallocations; it is no limit on the length.
    footer.reserve(50);
    footer += organization;
    if (!address().isNull())
        footer += format(" - %@", address());
    // An absent country is left out with its blank.
    footer += country().isNull() ? format(" - %@", csz()) : format(" - %@ %@", csz(), country());
    if (!phoneWork().isNull())
        footer += format(" - (w)%@", phoneWork());
    if (!phoneHome().isNull())
        footer += format(" - (h)%@", phoneHome());
    if (!email().isNull())
        footer += format(" - %@", email());
    if (!url().isNull())
        footer += format(" - %@", url());
    return footer;
}

// The argument is left unnamed because it is dropped: the full name changes only through
// setNameFirst and setNameLast. The three setters below follow the same pattern.
void OmbrelOwner::setNameFull(const QString&)
{
    logTransientWrite(QStringLiteral("setNameFull"), QStringLiteral("Attempt to change Seller - transient attribute -nameFull"));
}

void OmbrelOwner::setNameComplete(const QString&)
{
    logTransientWrite(QStringLiteral("setNameComplete"),
                      QStringLiteral("Attempt to change Seller - transient attribute =nameComplete"));
}

void OmbrelOwner::setCsz(const QString&)
{
    logTransientWrite(QStringLiteral("setCsz"), QStringLiteral("Attempt to change Seller - transient attribute -csz"));
}

void OmbrelOwner::setFooterString(const QString&)
{
    logTransientWrite(QStringLiteral("setFooterString"),
                      QStringLiteral("Attempt to change Seller - transient attribute -footerString"));
}

// Read hook for the derived texts. An invalid value can mean either that the key is not one of the
// four or that the name asked for is absent.
QVariant OmbrelOwner::transientValueForKey(const QString& key) const
{
    QString derived;
    if (key == kNameFull)
        derived = nameFull();
    else if (key == kNameComplete)
        derived = nameComplete();
    else if (key == kCsz)
        derived = csz();
    else if (key == kFooterString)
        derived = footerString();
    else
        return {};
    // A QVariant built from a null QString would still count as valid, so an absent name is turned
    // into an invalid one explicitly.
    return derived.isNull() ? QVariant() : QVariant(derived);
}

// Write hook matching transientValueForKey; a derived key added to one has to be added to the
// other.
bool OmbrelOwner::setTransientValueForKey(const QString& key, const QVariant& value)
{
    if (key == kNameFull)
        setNameFull(value.toString());
    else if (key == kNameComplete)
        setNameComplete(value.toString());
    else if (key == kCsz)
        setCsz(value.toString());
    else if (key == kFooterString)
        setFooterString(value.toString());
    else
        return false;
    // True means that the key was recognized, not that anything was stored: the setters above only
    // log.
    return true;
}

QString OmbrelOwner::description() const
{
    QVariantMap values;
    // Goes through every slot of the entity, those of the base included. The derived texts and
    // menuPrefs have no slot in this loop's source and so do not appear, and the map sorts the
    // values by name instead of slot order.
    for (int slot = 0; slot < entity().slotCount(); ++slot)
        values.insert(entity().slot(slot).name, slotValue(slot));
    return objectURI() + QLatin1Char(' ') + utilities::describe(values);
}

} // namespace carvello::model
