#pragma once

#include "model/CarvelloBase.h"
#include "platform/ABRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace carvello::platform {
class AddressBook;
class UserDefaults;
}

namespace carvello::model {

class ComputerFacts;
class ManagedObjectContext;
class MeCardReader;
class Region;

// What a new owner record is filled from.
struct OwnerSources {
    OwnerSources(const MeCardReader& reader, const platform::UserDefaults& settings)
        : cardReader(&reader), settings(&settings)
    {
    }

    const MeCardReader* cardReader;               // reads of the "me" card
    const platform::UserDefaults* settings;       // "bootDebug" traces the filling
    const ComputerFacts* computer = nullptr;      // null: the running machine
    platform::AddressBook* addressBook = nullptr; // null: the shared address book
};

// The user's own record (entity "OmbrelOwner"), one per store: a snapshot, taken at the very first
// start, of the "me" card, the computer and the locale, and the regions ticked for the country
// menus. Every value may be absent; nothing but the creation writes the snapshot.
class OmbrelOwner : public CarvelloBase {
public:
    enum Slot {
        NameShortSlot = BaseSlotCount,
        NameLongSlot,
        NameNicknameSlot,
        NamePrefixSlot,
        NameFirstSlot,
        NameLastSlot,
        NameSuffixSlot,
        OrganizationNameSlot,
        JobTitleSlot,
        EmailSlot,
        PhoneHomeSlot,
        PhoneMobileSlot,
        PhoneWorkSlot,
        UrlSlot,
        AddressSlot,
        Address2Slot,
        Address3Slot,
        CitySlot,
        StateSlot,
        PostalCodeSlot,
        CountrySlot,
        AbIDSlot,
        CIDSlot,
        EIDSlot,
        SourceIDSlot,
        TaxIDSlot,
        LogoSlot,
        CountSlot,
        LanguageSlot,
        ComputerNameSlot,
        ComputerProcessorTypeSlot,
        ComputerMachineTypeSlot,
        ComputerMachineReadableTypeSlot,
        ComputerNumberOfProcessorsSlot,
        ComputerSpeedSlot,
        ComputerOriginalOSSlot,
        DataModelInitialVersionSlot,
        DataModelCurrentVersionSlot,
        XtraString1Slot,
        XtraString2Slot,
        XtraString3Slot,
        XtraInteger1Slot,
        XtraInteger2Slot,
        XtraInteger3Slot,
        XtraDecimal1Slot,
        XtraDecimal2Slot,
        XtraDecimal3Slot,
        XtraDate1Slot,
        XtraDate2Slot,
        XtraDate3Slot,
        XtraBool1Slot,
        XtraBool2Slot,
        XtraBool3Slot,
        SlotCount
    };

    static QString entityName() { return QStringLiteral("OmbrelOwner"); }
    static EntityDescription entityDescription();

    // The owner record: the stored one, or a new one filled by populateOwner when the store has
    // none (it reaches the file with the context's next save). Null when the store holds more than
    // one, after the fatal alert 1103 with termination requested (VoruDori), or for a null context.
    static OmbrelOwner* sharedOwnerInContext(ManagedObjectContext* context, const OwnerSources& sources);
    // The single owner record; null (logged) when there is none or more than one.
    static OmbrelOwner* loadOwnerInContext(ManagedObjectContext* context);
    // Fills a new record from the account, the computer, the locale and the "me" card, and answers
    // it; null for a null record.
    static OmbrelOwner* populateOwner(OmbrelOwner* newOwner, const OwnerSources& sources);
    // Every owner record of the context (unsaved ones included); empty on failure.
    static QList<OmbrelOwner*> allInContext(ManagedObjectContext* context);

    // Stored attributes. A getter answers the null text, 0, false, an invalid date or a null byte
    // array for an absent value; value(key) tells an absent number from 0.
    // The account's short (login) name.
    QString nameShort() const { return text(NameShortSlot); }
    void setNameShort(const QString& value) { setText(NameShortSlot, value); }
    // The account's full name.
    QString nameLong() const { return text(NameLongSlot); }
    void setNameLong(const QString& value) { setText(NameLongSlot, value); }
    QString nameNickname() const { return text(NameNicknameSlot); }
    void setNameNickname(const QString& value) { setText(NameNicknameSlot, value); }
    // From the "me" card at creation: title, names, organisation, job title.
    QString namePrefix() const { return text(NamePrefixSlot); }
    void setNamePrefix(const QString& value) { setText(NamePrefixSlot, value); }
    QString nameFirst() const { return text(NameFirstSlot); }
    void setNameFirst(const QString& value) { setText(NameFirstSlot, value); }
    QString nameLast() const { return text(NameLastSlot); }
    void setNameLast(const QString& value) { setText(NameLastSlot, value); }
    QString nameSuffix() const { return text(NameSuffixSlot); }
    void setNameSuffix(const QString& value) { setText(NameSuffixSlot, value); }
    QString organizationName() const { return text(OrganizationNameSlot); }
    void setOrganizationName(const QString& value) { setText(OrganizationNameSlot, value); }
    QString jobTitle() const { return text(JobTitleSlot); }
    void setJobTitle(const QString& value) { setText(JobTitleSlot, value); }
    // The card's primary e-mail, phones and home page at creation.
    QString email() const { return text(EmailSlot); }
    void setEmail(const QString& value) { setText(EmailSlot, value); }
    QString phoneHome() const { return text(PhoneHomeSlot); }
    void setPhoneHome(const QString& value) { setText(PhoneHomeSlot, value); }
    QString phoneMobile() const { return text(PhoneMobileSlot); }
    void setPhoneMobile(const QString& value) { setText(PhoneMobileSlot, value); }
    QString phoneWork() const { return text(PhoneWorkSlot); }
    void setPhoneWork(const QString& value) { setText(PhoneWorkSlot, value); }
    QString url() const { return text(UrlSlot); }
    void setUrl(const QString& value) { setText(UrlSlot, value); }
    // First and second street line, city, state, postal code and country of the card's primary address.
    QString address() const { return text(AddressSlot); }
    void setAddress(const QString& value) { setText(AddressSlot, value); }
    QString address2() const { return text(Address2Slot); }
    void setAddress2(const QString& value) { setText(Address2Slot, value); }
    QString address3() const { return text(Address3Slot); }
    void setAddress3(const QString& value) { setText(Address3Slot, value); }
    QString city() const { return text(CitySlot); }
    void setCity(const QString& value) { setText(CitySlot, value); }
    QString state() const { return text(StateSlot); }
    void setState(const QString& value) { setText(StateSlot, value); }
    QString postalCode() const { return text(PostalCodeSlot); }
    void setPostalCode(const QString& value) { setText(PostalCodeSlot, value); }
    QString country() const { return text(CountrySlot); }
    void setCountry(const QString& value) { setText(CountrySlot, value); }
    // The "me" card's identifier; absent when there was no card.
    QString abID() const { return text(AbIDSlot); }
    void setAbID(const QString& value) { setText(AbIDSlot, value); }
    QString cID() const { return text(CIDSlot); }
    void setCID(const QString& value) { setText(CIDSlot, value); }
    QString eID() const { return text(EIDSlot); }
    void setEID(const QString& value) { setText(EIDSlot, value); }
    QString sourceID() const { return text(SourceIDSlot); }
    void setSourceID(const QString& value) { setText(SourceIDSlot, value); }
    QString taxID() const { return text(TaxIDSlot); }
    void setTaxID(const QString& value) { setText(TaxIDSlot, value); }
    QByteArray logo() const { return slotValue(LogoSlot).toByteArray(); }
    void setLogo(const QByteArray& value) { setSlotValue(LogoSlot, value.isNull() ? QVariant() : QVariant(value)); }
    qlonglong count() const { return integer(CountSlot); }
    void setCount(qlonglong value) { setInteger(CountSlot, value); }
    // The current locale's language, named in that locale.
    QString language() const { return text(LanguageSlot); }
    void setLanguage(const QString& value) { setText(LanguageSlot, value); }
    // Always "" at creation.
    QString computerName() const { return text(ComputerNameSlot); }
    void setComputerName(const QString& value) { setText(ComputerNameSlot, value); }
    // "64bit " or "", CPU type and subtype, joined by single blanks.
    QString computerProcessorType() const { return text(ComputerProcessorTypeSlot); }
    void setComputerProcessorType(const QString& value) { setText(ComputerProcessorTypeSlot, value); }
    QString computerMachineType() const { return text(ComputerMachineTypeSlot); }
    void setComputerMachineType(const QString& value) { setText(ComputerMachineTypeSlot, value); }
    QString computerMachineReadableType() const { return text(ComputerMachineReadableTypeSlot); }
    void setComputerMachineReadableType(const QString& value) { setText(ComputerMachineReadableTypeSlot, value); }
    qlonglong computerNumberOfProcessors() const { return integer(ComputerNumberOfProcessorsSlot); }
    void setComputerNumberOfProcessors(qlonglong value) { setInteger(ComputerNumberOfProcessorsSlot, value); }
    // In MHz.
    qlonglong computerSpeed() const { return integer(ComputerSpeedSlot); }
    void setComputerSpeed(qlonglong value) { setInteger(ComputerSpeedSlot, value); }
    // The operating system's version text at creation.
    QString computerOriginalOS() const { return text(ComputerOriginalOSSlot); }
    void setComputerOriginalOS(const QString& value) { setText(ComputerOriginalOSSlot, value); }
    QString dataModelInitialVersion() const { return text(DataModelInitialVersionSlot); }
    void setDataModelInitialVersion(const QString& value) { setText(DataModelInitialVersionSlot, value); }
    QString dataModelCurrentVersion() const { return text(DataModelCurrentVersionSlot); }
    void setDataModelCurrentVersion(const QString& value) { setText(DataModelCurrentVersionSlot, value); }
    // Spare attributes.
    QString xtraString1() const { return text(XtraString1Slot); }
    void setXtraString1(const QString& value) { setText(XtraString1Slot, value); }
    QString xtraString2() const { return text(XtraString2Slot); }
    void setXtraString2(const QString& value) { setText(XtraString2Slot, value); }
    QString xtraString3() const { return text(XtraString3Slot); }
    void setXtraString3(const QString& value) { setText(XtraString3Slot, value); }
    qlonglong xtraInteger1() const { return integer(XtraInteger1Slot); }
    void setXtraInteger1(qlonglong value) { setInteger(XtraInteger1Slot, value); }
    qlonglong xtraInteger2() const { return integer(XtraInteger2Slot); }
    void setXtraInteger2(qlonglong value) { setInteger(XtraInteger2Slot, value); }
    qlonglong xtraInteger3() const { return integer(XtraInteger3Slot); }
    void setXtraInteger3(qlonglong value) { setInteger(XtraInteger3Slot, value); }
    double xtraDecimal1() const { return slotValue(XtraDecimal1Slot).toDouble(); }
    void setXtraDecimal1(double value) { setSlotValue(XtraDecimal1Slot, value); }
    double xtraDecimal2() const { return slotValue(XtraDecimal2Slot).toDouble(); }
    void setXtraDecimal2(double value) { setSlotValue(XtraDecimal2Slot, value); }
    double xtraDecimal3() const { return slotValue(XtraDecimal3Slot).toDouble(); }
    void setXtraDecimal3(double value) { setSlotValue(XtraDecimal3Slot, value); }
    QDateTime xtraDate1() const { return date(XtraDate1Slot); }
    void setXtraDate1(const QDateTime& value) { setDate(XtraDate1Slot, value); }
    QDateTime xtraDate2() const { return date(XtraDate2Slot); }
    void setXtraDate2(const QDateTime& value) { setDate(XtraDate2Slot, value); }
    QDateTime xtraDate3() const { return date(XtraDate3Slot); }
    void setXtraDate3(const QDateTime& value) { setDate(XtraDate3Slot, value); }
    bool xtraBool1() const { return boolean(XtraBool1Slot); }
    void setXtraBool1(bool value) { setBoolean(XtraBool1Slot, value); }
    bool xtraBool2() const { return boolean(XtraBool2Slot); }
    void setXtraBool2(bool value) { setBoolean(XtraBool2Slot, value); }
    bool xtraBool3() const { return boolean(XtraBool3Slot); }
    void setXtraBool3(bool value) { setBoolean(XtraBool3Slot, value); }

    // The regions ticked for the country menus, in no defined order; empty on a new record.
    QList<Region*> menuPrefs() const;
    void addMenuPrefsObject(Region* region);
    void removeMenuPrefsObject(Region* region);

    // Derived on every read, never stored.
    // nameFirst and nameLast joined by one blank, or the one that is present; absent when neither is.
    QString nameFull() const;
    // "prefix full, suffix" when all three are present, nameFull alone when only it is, absent when
    // none is; otherwise the present parts, each separated by one blank (a prefix keeps its blank).
    QString nameComplete() const;
    // City, state and postal code on one line ("city,  state  code"); "" when all are absent.
    QString csz() const;
    // "organisation - address - csz country - (w)work - (h)home - email - url", leaving out the
    // parts that are absent; "" when the organisation is absent.
    QString footerString() const;
    // The derived attributes store nothing; an attempt is logged when appLogLevel is 1 or more.
    void setNameFull(const QString& value);
    void setNameComplete(const QString& value);
    void setCsz(const QString& value);
    void setFooterString(const QString& value);

    // "<OmbrelOwner URI> {key = value; ...}" for log lines.
    QString description() const;

protected:
    QVariant transientValueForKey(const QString& key) const override;
    bool setTransientValueForKey(const QString& key, const QVariant& value) override;

private:
    OmbrelOwner() = default;

    void populateAccountComputerAndLocale(const ComputerFacts& computer);
    void populateFromCard(const platform::ABPersonPtr& card, const MeCardReader& reader);
    void populateAddress(const QVariantMap& address);
};

} // namespace carvello::model
