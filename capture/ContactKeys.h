/*
 * Holds the key strings under which the parts of a contact record are stored in a QVariantMap, so
 * that the code that writes an entry and the code that reads it agree on the spelling. Nested
 * dictionaries and plain fields have a QString constant each, while the social services form a
 * compile-time table that pairs a value key with the key of its open flag.
 */
#pragma once

#include <QString>

#include <array>

// Key names of the contact record that more than one capture component uses.
namespace carvello::capture::ContactKey {

inline const QString nameDict = QStringLiteral("nameDict");
inline const QString homeAddrDict = QStringLiteral("homeAddrDict");
inline const QString workAddrDict = QStringLiteral("workAddrDict");
inline const QString first = QStringLiteral("first");
inline const QString last = QStringLiteral("last");
inline const QString nick = QStringLiteral("nick");
inline const QString street1 = QStringLiteral("street1");
inline const QString street2 = QStringLiteral("street2");
inline const QString org = QStringLiteral("org");
inline const QString job = QStringLiteral("job");
inline const QString notes = QStringLiteral("notes");
inline const QString slogan = QStringLiteral("slogan");
inline const QString homeEmail = QStringLiteral("homeEmail");
inline const QString workEmail = QStringLiteral("workEmail");
inline const QString homeURL = QStringLiteral("homeURL");
inline const QString workURL = QStringLiteral("workURL");
inline const QString mobilePhone = QStringLiteral("mobilePhone");
inline const QString smsEmail = QStringLiteral("smsEmail");
// captureSMS and useFirstForNickname name a setting and a record entry alike: settingsRecord
// copies the setting to the entry of the same name.
inline const QString captureSMS = QStringLiteral("captureSMS");
inline const QString useFirstForNickname = QStringLiteral("useFirstForNickname");
inline const QString opportunityName = QStringLiteral("defaultDayliteContactNewOppName");

// The social services of the record and their open flags, in the record's order.
struct SocialService {
    const char* key;
    const char* openFlag;
};
// The position in this table is the service's number in serviceOfKey and in templateFlags_, which
// are both built by walking it. The size is written out: a missing row would leave null pointers
// for socialKeys to convert.
inline constexpr std::array<SocialService, 21> socialServices = {{
    {"amazonWishList", "openAmazonWishList"}, {"facebook", "openFacebook"},   {"linkedIn", "openLinkedIn"},
    {"mySpace", "openMySpace"},               {"RSS", "openRSS"},             {"twitter", "openTwitter"},
    {"youTube", "openYouTube"},               {"blogger", "openBlogger"},     {"delicious", "openDelicious"},
    {"digg", "openDigg"},                     {"fourSquare", "openFourSquare"}, {"posterous", "openPosterous"},
    {"reedit", "openReedit"},                 {"stumbleUpon", "openStumbleUpon"}, {"technorati", "openTechnorati"},
    {"wordPress", "openWordPress"},           {"flickr", "openFlickr"},       {"lastFM", "openLastFM"},
    {"netflix", "openNetflix"},               {"picassa", "openPicassa"},     {"vimeo", "openVimeo"},
}};

} // namespace carvello::capture::ContactKey
