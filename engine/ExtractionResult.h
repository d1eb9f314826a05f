#pragma once

#include <QString>

#include <array>

// The keys of an extraction result: a flat map whose keys are contact key paths written out as
// text ("nameDict.first" is one key). A key is absent or holds a value, never an invalid one.
// There is no middle-name key.
namespace carvello::engine {

namespace ResultKey {

// Name parts, organisation, job.
inline const QString namePrefix = QStringLiteral("nameDict.prefix");
inline const QString nameFirst = QStringLiteral("nameDict.first");
inline const QString nameNick = QStringLiteral("nameDict.nick");
inline const QString nameLast = QStringLiteral("nameDict.last");
inline const QString nameSuffix = QStringLiteral("nameDict.suffix");
inline const QString org = QStringLiteral("org");
inline const QString job = QStringLiteral("job");
inline const QString isCompany = QStringLiteral("isCompany"); // bool

// Addresses; two street lines are joined by one carriage return.
inline const QString homeAddrStreet = QStringLiteral("homeAddrDict.street");
inline const QString workAddrStreet = QStringLiteral("workAddrDict.street");
inline const QString homeAddrCity = QStringLiteral("homeAddrDict.city");
inline const QString workAddrCity = QStringLiteral("workAddrDict.city");
inline const QString homeAddrState = QStringLiteral("homeAddrDict.state");
inline const QString workAddrState = QStringLiteral("workAddrDict.state");
inline const QString homeAddrPostal = QStringLiteral("homeAddrDict.postal");
inline const QString workAddrPostal = QStringLiteral("workAddrDict.postal");
inline const QString homeAddrCountry = QStringLiteral("homeAddrDict.country");
inline const QString workAddrCountry = QStringLiteral("workAddrDict.country");

// E-mail.
inline const QString homeEmail = QStringLiteral("homeEmail");
inline const QString workEmail = QStringLiteral("workEmail");

// Phones: the number as written, phoneValueMarker, its trimmed phone characters.
inline const QString homePhone = QStringLiteral("homePhone");
inline const QString workPhone = QStringLiteral("workPhone");
inline const QString mobilePhone = QStringLiteral("mobilePhone");
inline const QString homeFaxPhone = QStringLiteral("homeFaxPhone");
inline const QString workFaxPhone = QStringLiteral("workFaxPhone");
// A phone value whose number text the recogniser found empty; no key of the contact record.
inline const QString noData = QStringLiteral("No Data");

// Web and instant messaging; the IM types hold the service code 0 to 7 (qlonglong).
inline const QString homeURL = QStringLiteral("homeURL");
inline const QString workURL = QStringLiteral("workURL");
inline const QString homeIM = QStringLiteral("homeIM");
inline const QString workIM = QStringLiteral("workIM");
inline const QString homeIMType = QStringLiteral("homeIMType");
inline const QString workIMType = QStringLiteral("workIMType");

// Free text: slogan lines, and notes joined by two carriage returns.
inline const QString slogan = QStringLiteral("slogan");
inline const QString notes = QStringLiteral("notes");

} // namespace ResultKey

// Separates the number as written from its phone characters in a phone value.
inline const QString phoneValueMarker = QStringLiteral("##!!##");

// A web-service profile: its key holds the address without "http://", its flag (bool true) asks
// for the profile to be opened; both are set together.
struct WebServiceKey {
    QString key;
    QString openFlag;
};

inline const std::array<WebServiceKey, 21> webServiceKeys = {{
    {QStringLiteral("amazonWishList"), QStringLiteral("openAmazonWishList")},
    {QStringLiteral("facebook"), QStringLiteral("openFacebook")},
    {QStringLiteral("linkedIn"), QStringLiteral("openLinkedIn")},
    {QStringLiteral("RSS"), QStringLiteral("openRSS")},
    {QStringLiteral("twitter"), QStringLiteral("openTwitter")},
    {QStringLiteral("mySpace"), QStringLiteral("openMySpace")},
    {QStringLiteral("youTube"), QStringLiteral("openYouTube")},
    {QStringLiteral("flickr"), QStringLiteral("openFlickr")},
    {QStringLiteral("lastFM"), QStringLiteral("openLastFM")},
    {QStringLiteral("netflix"), QStringLiteral("openNetflix")},
    {QStringLiteral("picassa"), QStringLiteral("openPicassa")},
    {QStringLiteral("vimeo"), QStringLiteral("openVimeo")},
    {QStringLiteral("blogger"), QStringLiteral("openBlogger")},
    {QStringLiteral("delicious"), QStringLiteral("openDelicious")},
    {QStringLiteral("digg"), QStringLiteral("openDigg")},
    {QStringLiteral("fourSquare"), QStringLiteral("openFourSquare")},
    {QStringLiteral("posterous"), QStringLiteral("openPosterous")},
    {QStringLiteral("reedit"), QStringLiteral("openReedit")},
    {QStringLiteral("stumbleUpon"), QStringLiteral("openStumbleUpon")},
    {QStringLiteral("technorati"), QStringLiteral("openTechnorati")},
    {QStringLiteral("wordPress"), QStringLiteral("openWordPress")},
}};

// The open flag of a service key; null when the key is no service key.
QString openFlagForServiceKey(const QString& serviceKey);

} // namespace carvello::engine
