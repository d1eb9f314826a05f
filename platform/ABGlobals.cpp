/*
 * Translates address book property and label constants into display names through one fixed table,
 * handing back a text it does not know.
 */
#include "platform/ABGlobals.h"

#include <QHash>

namespace carvello::platform {

// The names are fixed English text; no locale is consulted. The match is exact and case-sensitive.
QString ABLocalizedPropertyOrLabel(const QString& propertyOrLabel)
{
    // Built on the first call and kept for later ones; C++ makes that initialization happen once
    // even with several threads. The constants used as keys must differ in their text, because
    // QHash holds one value per key and a later entry would replace an earlier one.
    static const QHash<QString, QString> names = {
        {kABAddressStreetKey, QStringLiteral("Street")},
        {kABAddressCityKey, QStringLiteral("City")},
        {kABAddressStateKey, QStringLiteral("State")},
        {kABAddressZIPKey, QStringLiteral("ZIP")},
        {kABAddressCountryKey, QStringLiteral("Country")},
        {kABAddressCountryCodeKey, QStringLiteral("Country Code")},
        {kABAddressPOBoxKey, QStringLiteral("PO Box")},
        {kABAddressExtendedKey, QStringLiteral("Extended Address")},
        {kABFirstNameProperty, QStringLiteral("First")},
        {kABLastNameProperty, QStringLiteral("Last")},
        {kABMiddleNameProperty, QStringLiteral("Middle")},
        {kABTitleProperty, QStringLiteral("Title")},
        {kABSuffixProperty, QStringLiteral("Suffix")},
        {kABNicknameProperty, QStringLiteral("Nickname")},
        {kABOrganizationProperty, QStringLiteral("Company")},
        {kABDepartmentProperty, QStringLiteral("Department")},
        {kABJobTitleProperty, QStringLiteral("Job Title")},
        {kABNoteProperty, QStringLiteral("Note")},
        {kABEmailProperty, QStringLiteral("Email")},
        {kABPhoneProperty, QStringLiteral("Phone")},
        {kABURLsProperty, QStringLiteral("URLs")},
        {kABAddressProperty, QStringLiteral("Address")},
        {kABAIMInstantProperty, QStringLiteral("AIM")},
        {kABJabberInstantProperty, QStringLiteral("Jabber")},
        {kABICQInstantProperty, QStringLiteral("ICQ")},
        {kABMSNInstantProperty, QStringLiteral("MSN")},
        {kABYahooInstantProperty, QStringLiteral("Yahoo")},
        {kABSkypeInstantProperty, QStringLiteral("Skype")},
        {kABQQInstantProperty, QStringLiteral("QQ")},
        {kABGoogleTalkInstantProperty, QStringLiteral("Google Talk")},
        {kABGroupNameProperty, QStringLiteral("Group Name")},
        {kABHomeLabel, QStringLiteral("home")},
        {kABWorkLabel, QStringLiteral("work")},
        {kABOtherLabel, QStringLiteral("other")},
        {kABPhoneMobileLabel, QStringLiteral("mobile")},
        {kABPhoneMainLabel, QStringLiteral("main")},
        {kABPhoneHomeFAXLabel, QStringLiteral("home fax")},
        {kABPhoneWorkFAXLabel, QStringLiteral("work fax")},
        {kABPhonePagerLabel, QStringLiteral("pager")},
        {kABHomePageLabel, QStringLiteral("home page")},
    };
    // Searching with constFind tells a missing key from a stored value and never adds to the
    // table. A label the user made up, which has no entry, therefore comes back unchanged, while
    // kABPhoneHomeFAXLabel gives "home fax". An empty text takes the same path.
    const auto found = names.constFind(propertyOrLabel);
    return found == names.constEnd() ? propertyOrLabel : found.value();
}

} // namespace carvello::platform
