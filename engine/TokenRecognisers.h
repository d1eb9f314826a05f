#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace carvello::platform {
class UserDefaults;
}

// Recognisers of one token kind in a text: e-mail addresses, web addresses, instant-messaging
// handles and slogans. The extracting ones answer a map with the token under its own key and
// "pre"/"post", the text before and after it. "contains" is a plain, case-sensitive search unless
// said otherwise. A null text counts as no token (false, empty fields or no answer).
namespace carvello::engine {

namespace TokenKey {
inline const QString pre = QStringLiteral("pre");
inline const QString post = QStringLiteral("post");
inline const QString email = QStringLiteral("email");
inline const QString type = QStringLiteral("type");
inline const QString url = QStringLiteral("url");
inline const QString handle = QStringLiteral("handle");
inline const QString protocol = QStringLiteral("protocol"); // qlonglong service code, -1 none
inline const QString slogan = QStringLiteral("slogan");
} // namespace TokenKey

// Instant-messaging service codes (homeIMType / workIMType).
enum IMService : int {
    IMServiceNone = -1,
    IMServiceAIM = 0,
    IMServiceGoogleTalk = 1,
    IMServiceICQ = 2,
    IMServiceJabber = 3,
    IMServiceMSN = 4,
    IMServiceQQ = 5,
    IMServiceSkype = 6,
    IMServiceYahoo = 7,
};

// Setting with the Facebook web host ("www." form) that extractURL looks for, and its value when
// the setting is absent.
inline const QString facebookWebHostKey = QStringLiteral("facebookWebHost");
inline const QString defaultFacebookWebHost = QStringLiteral("www.facebook.com");

// --- E-mail --------------------------------------------------------------------------------------

// True for "mailto:" anywhere, or one "@" (the part inside "<...>" when there is one; "(at)" and
// "(dot)" read as "@" and ".") with at least four characters after it, a first "." after it
// with two characters behind, and at most three "." after it.
bool containsEmailAddress(const QString& text);

// {"email", "pre", "post", "type"}: the first address (brackets and "mailto" removed), the text
// around it and its type from nearby labels ("homeEmail", "workEmail", else "email"). All ""
// but "type" "email" when the text holds no address.
QVariantMap extractEmailAddress(const QString& text);

// The same parts, for callers that read them directly rather than from a map. A caller that has
// found containsEmailAddress(text) true says so, and the test is not made again.
struct EmailAddressParts {
    QString email;
    QString pre;
    QString post;
    QString type;
};
EmailAddressParts extractEmailAddressParts(const QString& text, bool knownToHoldOne = false);

// The address part of a mail link written as markup ("<a href=\"mailto:x@y.z\">" gives x@y.z);
// the text unchanged when it holds no "<...>" / "mailto...>" part, "" when that part names none.
QString carvello(const QString& text);

// True when every comma-separated part (untrimmed) is an e-mail address.
bool isListOfEmailAddresses(const QString& text);

// --- Web addresses -------------------------------------------------------------------------------

// True for "://" or "www."; otherwise false with an "@"; otherwise true for ".com", ".org",
// ".net", ".gov", ".edu", or a "twitter:" / "facebook:" form (case ignored) long enough to name.
bool containsURL(const QString& text);

// {"url", "pre", "post"} of the first web address; no answer when the text holds none, or when a
// Facebook link is not a profile link. The Facebook host comes from the settings.
std::optional<QVariantMap> extractURL(const QString& text, const platform::UserDefaults& defaults);

// The word of the text that holds the fragment (from the space before it, that space included,
// unless it is the first word); no answer for a null fragment or one with a space; "" for an
// empty fragment, one longer than the text or not in it; the whole text when it has no space.
std::optional<QString> firstWordContaining(const QString& text, const QString& fragment);

// --- Instant messaging ---------------------------------------------------------------------------

// True when the text holds a service word as a whole word (no letter or digit next to it, case
// ignored) and neither "@yahoo" nor "@msn".
bool containsIM(const QString& text);

// The first occurrence of the lower-case token in the lower-cased text, in the text's own case,
// with the runs of delimiter characters right before and after it; no answer when absent.
std::optional<QString> extractTokenUsingDelims(const QString& text, const QString& token, const QString& delims);

// {"handle", "protocol", "pre", "post"}: the handle next to the first service word that stands as
// a whole word, its code,
// the text without both, and "" ("protocol" -1 and all "" when there is no service word).
QVariantMap extractIM(const QString& text);

// --- Slogans (read maxWordsInJobOrOrgName) -------------------------------------------------------

// True when the text has more words than maxWordsInJobOrOrgName, more than 15 digits, or is
// wholly quoted with an even number of double quotes (typographic ones count). False for "".
bool containsSlogan(const QString& text, const platform::UserDefaults& defaults);
// The same with the setting's value given, for callers that read it once for many texts.
bool containsSlogan(const QString& text, qlonglong maxWords);

// {"slogan"}: the whole text when it begins with "note" (case ignored) or has more than 15
// digits, "" when it is empty or has more words than maxWordsInJobOrOrgName, else its quoted part.
QVariantMap extractSlogan(const QString& text, const platform::UserDefaults& defaults);
QVariantMap extractSlogan(const QString& text, qlonglong maxWords);

} // namespace carvello::engine
