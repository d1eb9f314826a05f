#pragma once

#include <QString>

// Names of the address book's properties, dictionary keys, labels and flags. The texts are the
// record keys that callers and the vCard layer share; labels in the "_$!<...>!$_" form are the
// standard ones, any other label text is a custom label and is kept as it is.
namespace carvello::platform {

// Record properties.
inline const QString kABUIDProperty = QStringLiteral("UID");                 // text, read only
inline const QString kABFirstNameProperty = QStringLiteral("First");         // text
inline const QString kABLastNameProperty = QStringLiteral("Last");           // text
inline const QString kABMiddleNameProperty = QStringLiteral("Middle");       // text
inline const QString kABTitleProperty = QStringLiteral("Title");             // text: name prefix ("Dr.")
inline const QString kABSuffixProperty = QStringLiteral("Suffix");           // text
inline const QString kABNicknameProperty = QStringLiteral("Nickname");       // text
inline const QString kABOrganizationProperty = QStringLiteral("Organization"); // text
inline const QString kABDepartmentProperty = QStringLiteral("ABDepartment"); // text
inline const QString kABJobTitleProperty = QStringLiteral("JobTitle");       // text
inline const QString kABNoteProperty = QStringLiteral("Note");               // text
inline const QString kABPersonFlags = QStringLiteral("ABPersonFlags");       // integer, see kABShowAs...
inline const QString kABEmailProperty = QStringLiteral("Email");             // multi-value of texts
inline const QString kABPhoneProperty = QStringLiteral("Phone");             // multi-value of texts
inline const QString kABURLsProperty = QStringLiteral("URLs");               // multi-value of texts
inline const QString kABAddressProperty = QStringLiteral("Address");         // multi-value of dictionaries
inline const QString kABAIMInstantProperty = QStringLiteral("AIMInstant");   // multi-value of texts
inline const QString kABJabberInstantProperty = QStringLiteral("JabberInstant");
inline const QString kABICQInstantProperty = QStringLiteral("ICQInstant");
inline const QString kABMSNInstantProperty = QStringLiteral("MSNInstant");
inline const QString kABYahooInstantProperty = QStringLiteral("YahooInstant");
inline const QString kABSkypeInstantProperty = QStringLiteral("SkypeInstant");
inline const QString kABQQInstantProperty = QStringLiteral("QQInstant");
inline const QString kABGoogleTalkInstantProperty = QStringLiteral("GoogleTalkInstant");
inline const QString kABGroupNameProperty = QStringLiteral("GroupName");     // text, groups only

// Keys of a postal-address dictionary. Street lines are separated by line feeds. POBox and
// Extended hold the parts of foreign cards that have no key of their own, so they survive a rewrite.
inline const QString kABAddressStreetKey = QStringLiteral("Street");
inline const QString kABAddressCityKey = QStringLiteral("City");
inline const QString kABAddressStateKey = QStringLiteral("State");
inline const QString kABAddressZIPKey = QStringLiteral("ZIP");
inline const QString kABAddressCountryKey = QStringLiteral("Country");
inline const QString kABAddressCountryCodeKey = QStringLiteral("CountryCode");
inline const QString kABAddressPOBoxKey = QStringLiteral("POBox");
inline const QString kABAddressExtendedKey = QStringLiteral("Extended");

// Standard labels.
inline const QString kABHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kABOtherLabel = QStringLiteral("_$!<Other>!$_");
inline const QString kABPhoneMobileLabel = QStringLiteral("_$!<Mobile>!$_");
inline const QString kABPhoneMainLabel = QStringLiteral("_$!<Main>!$_");
inline const QString kABPhoneHomeFAXLabel = QStringLiteral("_$!<HomeFAX>!$_");
inline const QString kABPhoneWorkFAXLabel = QStringLiteral("_$!<WorkFAX>!$_");
inline const QString kABPhonePagerLabel = QStringLiteral("_$!<Pager>!$_");
inline const QString kABPhoneiPhoneLabel = QStringLiteral("iPhone");
inline const QString kABHomePageLabel = QStringLiteral("_$!<HomePage>!$_");
// Per-property names of the home and work labels (the same texts).
inline const QString kABPhoneHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABPhoneWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kABEmailHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABEmailWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kABAddressHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABAddressWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kABAIMHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABAIMWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kABJabberHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABJabberWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kABICQHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABICQWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kABMSNHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABMSNWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kABYahooHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kABYahooWorkLabel = QStringLiteral("_$!<Work>!$_");

// Bits of kABPersonFlags.
constexpr qlonglong kABShowAsMask = 7;
constexpr qlonglong kABShowAsPerson = 0;
constexpr qlonglong kABShowAsCompany = 1;

// The kind of value a property holds.
enum ABPropertyType {
    kABErrorInProperty = 0, // not a property of that kind of record
    kABStringProperty,
    kABIntegerProperty,
    kABMultiStringProperty,
    kABMultiDictionaryProperty,
};

// How a search element compares a record's value with its own.
enum ABSearchComparison {
    kABEqual,
    kABNotEqual,                     // no value of the record equals it (also when there is none)
    kABEqualCaseInsensitive,
    kABContainsSubString,
    kABContainsSubStringCaseInsensitive,
    kABPrefixMatch,
    kABPrefixMatchCaseInsensitive,
    kABBitsInBitFieldMatch,          // an integer value has every bit of the given one set
};

enum ABSearchConjunction { kABSearchAnd, kABSearchOr };

// The English display name of a property, address key or standard label ("ZIP", "home fax",
// "home page"); any other text (a custom label) is answered unchanged, a null text as null.
QString ABLocalizedPropertyOrLabel(const QString& propertyOrLabel);

} // namespace carvello::platform
