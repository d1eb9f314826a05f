/*
 * Recognises four kinds of token in contact text and cuts them out together with the text around
 * them. The extractors for e-mail and web addresses first run the matching "contains" test, unless
 * an e-mail caller vouches for it, then split the text around an anchor such as "@" or "://" and
 * tidy the pieces. extractIM and extractSlogan do not call their tests and answer blank fields
 * when nothing fits. The service-word table is shared by the messaging test and extractor, so both
 * agree on what a whole word is. Nothing is remembered between calls; the word tables are built
 * once and only read.
 */
#include "engine/TokenRecognisers.h"

#include "engine/CaseFoldedSearch.h"
#include "engine/LabelText.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"

#include <algorithm>
#include <array>

namespace carvello::engine {

using utilities::replaceAllLiteral;

namespace {

const QString empty = QStringLiteral("");

// Turns null into a non-null "", so that answer fields read as blank rather than absent.
QString nonNull(const QString& text)
{
    return text.isNull() ? empty : text;
}

QString removed(const QString& text, const QString& what, bool ignoreCase = true)
{
    return replaceAllLiteral(text, what, empty, ignoreCase);
}

// The same for a text that mostly does not hold what: a search is cheaper than a replacement.
QString removedIfPresent(const QString& text, const QString& what, Qt::CaseSensitivity cs)
{
    // contains answers true for an empty string, so an empty what has to be turned away before the
    // search.
    if (what.isEmpty() || !text.contains(what, cs))
        return text;
    return replaceAllLiteral(text, what, empty, cs == Qt::CaseInsensitive);
}

// "(at)" and "(dot)" written for "@" and "."; the spaced forms first so their blanks go too.
QString withAtDotWords(const QString& text, bool spacedForms)
{
    // Every form begins with a bracket.
    if (!text.contains(u'('))
        return text;
    QString t = text;
    if (spacedForms) {
        t = utilities::replaceAllLiteral(t, QStringLiteral(" (at) "), QStringLiteral("@"), true);
        t = utilities::replaceAllLiteral(t, QStringLiteral(" (dot) "), QStringLiteral("."), true);
    }
    t = utilities::replaceAllLiteral(t, QStringLiteral("(at)"), QStringLiteral("@"), true);
    return utilities::replaceAllLiteral(t, QStringLiteral("(dot)"), QStringLiteral("."), true);
}

// The address between "<" and ">", after "<", or before ">", as the brackets stand.
QString insideAngleBrackets(const QString& address)
{
    const qsizetype open = address.indexOf(u'<');
    if (open >= 0) {
        const qsizetype close = address.indexOf(u'>', open + 1);
        return close >= 0 ? address.sliced(open + 1, close - open - 1) : address.sliced(open + 1);
    }
    const qsizetype close = address.indexOf(u'>');
    return close >= 0 ? address.first(close) : address;
}

bool isAngleTag(const QString& text)
{
    // Only the two ends are compared, so a run of tags such as "<b><i>" counts as one.
    return text.size() >= 2 && text.startsWith(u'<') && text.endsWith(u'>');
}

// The first label of the list found in the text (compared in lower case) is removed from it.
bool takeLabel(QString& text, std::initializer_list<const char*> labels)
{
    // List order decides which label wins, and every occurrence of that label is removed, case
    // ignored. The text is left untouched when none is found.
    for (const char* label : labels) {
        const QLatin1StringView word(label);
        if (containsIgnoringCase(text, word)) {
            text = utilities::clean(removed(text, QString(word)));
            return true;
        }
    }
    return false;
}

// Edits pre and post in place while working out the type. Home labels are tried before work
// labels, and pre before post; the first hit ends the search, so a label on the other side stays
// in its text.
QString emailTypeFromLabels(QString& pre, QString& post)
{
    const auto home = {"home", "h:", "(h)"};
    const auto work = {"work", "w:", "(w)"};
    if (takeLabel(pre, home) || takeLabel(post, home))
        return QStringLiteral("homeEmail");
    if (takeLabel(pre, work) || takeLabel(post, work))
        return QStringLiteral("workEmail");
    if (takeLabel(pre, {"email"}))
        return QStringLiteral("email");
    // A lone "e" counts as a label only when it is all of pre; searched for as a part, it would be
    // met inside nearly any word.
    const QString lowPre = pre.toLower();
    if (lowPre == u"e" || lowPre == u"e:") {
        pre = empty;
        return QStringLiteral("email");
    }
    // The result is ignored because the type is "email" either way; the call is made to take the
    // label out of post.
    takeLabel(post, {"email"});
    return QStringLiteral("email");
}

struct IMWord {
    IMService code;
    QString word;
};

// In code order; QQ and Skype have no word of their own, so their places hold texts that
// contact text does not contain.
const std::array<IMWord, 8>& imWords()
{
    // extractIM tries the entries in this order, so moving one changes which service wins when a
    // text names two.
    static const std::array<IMWord, 8> words = {{
        {IMServiceAIM, QStringLiteral("aim")},
        {IMServiceGoogleTalk, QStringLiteral("googletalk")},
        {IMServiceICQ, QStringLiteral("icq")},
        {IMServiceJabber, QStringLiteral("jabber")},
        {IMServiceMSN, QStringLiteral("msn")},
        {IMServiceQQ, QStringLiteral("$%&^**")},
        {IMServiceSkype, QStringLiteral("(^*^**%")},
        {IMServiceYahoo, QStringLiteral("yahoo")},
    }};
    return words;
}

// The service words of imWords, looked for in one pass over a row.
const AsciiWords& imServiceWords()
{
    // containsIM uses this list as a first filter, so it must hold every word of imWords; a
    // service left out here would be found by extractIM but not by containsIM.
    static const AsciiWords words({"aim", "googletalk", "icq", "jabber", "msn", "$%&^**", "(^*^**%", "yahoo"},
                                  Qt::CaseInsensitive);
    return words;
}

// The marks of a web address other than the Twitter and Facebook forms, case counting: the first
// say so even with an "@", the domain endings only without.
const AsciiWords& webAddressMarks()
{
    static const AsciiWords marks({"://", "www."}, Qt::CaseSensitive);
    return marks;
}

const AsciiWords& webDomainEndings()
{
    static const AsciiWords endings({".com", ".org", ".net", ".gov", ".edu"}, Qt::CaseSensitive);
    return endings;
}

const QString imDelimiters = QStringLiteral(" :-)(");

QVariantMap urlAnswer(const QString& url, const QString& pre, const QString& post)
{
    // A key absent from an anchor map reads as a null string, which nonNull turns into "".
    return {{TokenKey::url, utilities::clean(utilities::removeBracket(url, QStringLiteral("<")))},
            {TokenKey::pre, nonNull(pre)},
            {TokenKey::post, nonNull(post)}};
}

// Control characters (C0, DEL, C1) never stand in an address; one that holds them is refused, so
// that terminal escapes in a text never become an e-mail or web address.
bool holdsControlCharacter(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Tab and line breaks lie below 0x20 and count as control characters; the blank (0x20) and
        // the no-break space (0xa0) do not.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            return true;
    }
    return false;
}

// The blank-separated word around the first "@" of the text, "" without one.
QStringView wordAroundAt(QStringView text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at < 0)
        return {};
    qsizetype start = at;
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    qsizetype end = at + 1;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return text.sliced(start, end - start);
}

qlonglong maxWordsSetting(const platform::UserDefaults& defaults)
{
    return defaults.integerForKey(QStringLiteral("maxWordsInJobOrOrgName"));
}

} // namespace

// --- E-mail ---------------------------------------------------------------------------------------

bool containsEmailAddress(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Only the word around the "@" is checked, and white space ends that word, so a tab or line
    // break elsewhere in the text does not refuse it.
    if (holdsControlCharacter(wordAroundAt(text)))
        return false;
    if (text.contains(u"mailto:"))
        return true;
    QStringView s = text;
    const qsizetype open = s.indexOf(u'<');
    // With a complete "<...>" only its inside is judged; an opening bracket without a closing one
    // leaves the whole text in play.
    if (open >= 0) {
        const qsizetype close = s.indexOf(u'>', open + 1);
        if (close >= 0)
            s = s.sliced(open + 1, close - open - 1);
    }
    // Without an "@" only an "(at)" could make one.
    if (!s.contains(u'@') && !containsIgnoringCase(s, QLatin1StringView("(at)")))
        return false;
    // Only "(at)" and "(dot)" change the part; both begin with a bracket.
    QString written;
    // From here s may be a view into written, which is why written is declared outside the block
    // and must not change afterwards. The unspaced forms are enough, as they match within the
    // spaced ones and only signs and lengths are tested below.
    if (s.contains(u'(')) {
        written = withAtDotWords(s.toString(), false);
        s = written;
    }
    // No other character folds to "@", so counting it case ignored is counting it.
    if (s.count(u'@') != 1)
        return false;
    // The domain runs to the end of the part, later words included, so their dots count towards
    // the limit of three.
    const QStringView domain = s.sliced(s.indexOf(u'@') + 1);
    if (domain.size() < 4)
        return false;
    const qsizetype dot = domain.indexOf(u'.');
    // In "x.org" the first dot is at 1 and 5 - 1 - 1 = 3 characters follow, which passes; "ab.c"
    // leaves only 1 and fails.
    return dot >= 0 && domain.size() - dot - 1 >= 2 && domain.count(u'.') <= 3;
}

QVariantMap extractEmailAddress(const QString& text)
{
    const EmailAddressParts parts = extractEmailAddressParts(text);
    return {{TokenKey::email, parts.email}, {TokenKey::pre, parts.pre}, {TokenKey::post, parts.post},
            {TokenKey::type, parts.type}};
}

EmailAddressParts extractEmailAddressParts(const QString& text, bool knownToHoldOne)
{
    QString address = empty;
    QString pre = empty;
    QString post = empty;
    // knownToHoldOne skips the test and nothing else, so a caller passing true must have had a
    // true answer for this same text.
    if (knownToHoldOne || containsEmailAddress(text)) {
        if (!text.contains(u"mailto")) {
            const QString t = withAtDotWords(text, true);
            const QVariantMap before = textBeforeAnchor(t, QStringLiteral("@"));
            const QVariantMap after = textAfterAnchor(t, QStringLiteral("@"));
            address = insideAngleBrackets(before.value(AnchorKey::value).toString() + QStringLiteral("@")
                                          + after.value(AnchorKey::value).toString());
            pre = before.value(AnchorKey::pre).toString();
            post = after.value(AnchorKey::post).toString();
        } else {
            const QString t = withAtDotWords(text, true);
            // The address gets the same sign replacement as t, otherwise indexOf could not find it
            // there. An empty address is sent to -1 by hand, because searching for "" would answer
            // 0.
            address = withAtDotWords(carvello(text), true);
            const qsizetype at = address.isEmpty() ? -1 : t.indexOf(address);
            if (at < 0) {
                // The link names no address that stands in the text: keep the text as "pre".
                pre = utilities::clean(removed(t, QStringLiteral("<"), false));
            } else {
                pre = at == 0 ? empty : utilities::clean(removed(t.first(at - 1), QStringLiteral("<"), false));
                post = utilities::clean(removed(t.sliced(at + address.size()), QStringLiteral(">"), false));
            }
        }
    }

    // Has to run before the colon checks below, as taking the word out of "Work:" can leave a bare
    // colon. When no address was found, both sides are blank and the type is "email".
    const QString type = emailTypeFromLabels(pre, post);

    // Markup around the address is no text of the contact.
    if (pre.contains(u"<mail") || isAngleTag(pre) || post.contains(u"<mail") || isAngleTag(post)) {
        // Markup on one side blanks both sides; the address and the type already read from the
        // labels are kept.
        pre = empty;
        post = empty;
    }

    // clean gives a text that cleaning again leaves as it is, so a removal that finds nothing
    // needs no second cleaning.
    const QString mailto = QStringLiteral("mailto");
    address = utilities::clean(address);
    if (address.contains(mailto))
        address = utilities::clean(removed(address, mailto, false));
    if (address.startsWith(u':'))
        address = utilities::clean(utilities::removeLeadingXs(address, QStringLiteral(":")));
    pre = utilities::clean(removedIfPresent(pre, mailto, Qt::CaseSensitive));
    // An address repeated in front of itself, as a link's visible text may do, is not kept as
    // surrounding text. The empty test is needed because every text contains "".
    if (!address.isEmpty() && pre.contains(address))
        pre = utilities::clean(removed(pre, address, false));
    post = utilities::clean(removedIfPresent(post, address, Qt::CaseSensitive));
    if (pre == u":")
        pre = empty;
    if (post == u":")
        post = empty;

    address = utilities::removeBracket(address, QStringLiteral("("));
    // Checked again on the finished address, since one written with "(at)" has no "@" for the
    // earlier word test to look around. TokenKey::email stands for the type here, as its text is
    // the same "email".
    if (holdsControlCharacter(address))
        return {empty, empty, empty, TokenKey::email};
    return {nonNull(address), nonNull(pre), nonNull(post), type};
}

QString carvello(const QString& text)
{
    if (text.isEmpty())
        return text;
    qsizetype a = text.indexOf(u'<');
    if (a < 0)
        a = text.indexOf(u"mailto");
    const qsizetype b = text.indexOf(u'>');
    // Both ends are needed, and a first ">" standing before the start marks no part, so such a
    // text is returned whole.
    if (a < 0 || b < 0 || (a >= b && a != 0))
        return text;
    const QString part = a == 0 ? text.first(b) : text.sliced(a + 1, b - a - 1);
    const QString lowPart = part.toLower();
    if (lowPart.contains(u"mailto")) {
        const QString link = part.contains(u'"') ? utilities::extractQuoted(part) : part;
        const qsizetype scheme = link.indexOf(u"mailto:", 0, Qt::CaseInsensitive);
        return scheme >= 0 ? link.sliced(scheme + 7) : link;
    }
    if (lowPart.contains(u"href"))
        return nonNull(utilities::extractQuoted(part));
    return empty;
}

bool isListOfEmailAddresses(const QString& text)
{
    const QStringList parts = nonNull(text).split(u',');
    if (parts.isEmpty()) {
        utilities::Log::logAlways(QStringLiteral("unexpected condtion in email address"));
        return false;
    }
    if (parts.size() == 1)
        return containsEmailAddress(text);
    // Empty parts are kept by split, so a trailing comma makes the whole list fail.
    for (const QString& part : parts) {
        if (!containsEmailAddress(part))
            return false;
    }
    return true;
}

// --- Web addresses ----------------------------------------------------------------------------------

bool containsURL(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (webAddressMarks().occurIn(text))
        return true;
    if (text.contains(u'@'))
        return false;
    if (webDomainEndings().occurIn(text))
        return true;
    // "twitter:" has 8 characters, so the text needs at least 2 more; "facebook:" has 9, and its
    // limit is one higher to match.
    if (containsIgnoringCase(text, QLatin1StringView("twitter:")))
        return text.size() > 9;
    if (containsIgnoringCase(text, QLatin1StringView("facebook:")))
        return text.size() > 10;
    return false;
}

// The web address as the text gives it, before the control-character check.
static std::optional<QVariantMap> findURL(const QString& text, const platform::UserDefaults& defaults);

std::optional<QVariantMap> extractURL(const QString& text, const platform::UserDefaults& defaults)
{
    std::optional<QVariantMap> found = findURL(text, defaults);
    // Only the address is checked for control characters; the texts before and after it are passed
    // on as they are.
    if (found && holdsControlCharacter(found->value(TokenKey::url).toString()))
        return std::nullopt;
    return found;
}

static std::optional<QVariantMap> findURL(const QString& text, const platform::UserDefaults& defaults)
{
    if (!containsURL(text))
        return std::nullopt;
    // Without a blank there is nothing to split off, so the whole text is the address. The
    // Facebook profile rule below therefore applies only to texts with blanks.
    if (!text.contains(u' '))
        return urlAnswer(text, empty, empty);

    QString facebookHost = defaults.stringForKey(facebookWebHostKey);
    if (facebookHost.isEmpty())
        facebookHost = defaultFacebookWebHost;
    if (text.contains(facebookHost)) {
        // Only a profile link of the form a&b&...a2=ID&d names the profile.
        const std::optional<QString> word = firstWordContaining(text, facebookHost);
        if (!word)
            return std::nullopt;
        const QStringList parts = word->split(u'&');
        if (parts.size() != 4 || !(parts.at(2).contains(u"a2=") || parts.at(2).contains(u"z2=")))
            return std::nullopt;
        return urlAnswer(parts.at(2).mid(3), textBeforeAnchor(text, *word).value(AnchorKey::pre).toString(),
                         textAfterAnchor(text, *word).value(AnchorKey::post).toString());
    }

    const QString anchor = text.contains(u"://") ? QStringLiteral("://") : QStringLiteral("www.");
    if (text.contains(anchor)) {
        const QVariantMap before = textBeforeAnchor(text, anchor);
        const QVariantMap after = textAfterAnchor(text, anchor);
        return urlAnswer(before.value(AnchorKey::value).toString() + anchor + after.value(AnchorKey::value).toString(),
                         before.value(AnchorKey::pre).toString(), after.value(AnchorKey::post).toString());
    }

    // The endings are tried in this order, not by position, so a ".com" later in the text wins
    // over an earlier ".org".
    for (const char16_t* domain : {u".com", u".org", u".net", u".gov", u".edu"}) {
        const QString fragment = QString::fromUtf16(domain);
        if (!text.contains(fragment))
            continue;
        const QString word = firstWordContaining(text, fragment).value_or(empty);
        return urlAnswer(word, textBeforeAnchor(text, word).value(AnchorKey::pre).toString(),
                         textAfterAnchor(text, word).value(AnchorKey::post).toString());
    }

    // The pre text is a fixed service label rather than words of the input; everything but the
    // marker becomes the url.
    if (text.contains(u"twitter:", Qt::CaseInsensitive))
        return urlAnswer(utilities::clean(removed(text, QStringLiteral("twitter:"))), QStringLiteral("Twitter::"), empty);
    if (text.contains(u"facebook:", Qt::CaseInsensitive))
        return urlAnswer(utilities::clean(removed(text, QStringLiteral("facebook:"))), QStringLiteral("Facebook::"), empty);

    // Reached only when containsURL accepts a form that no branch above takes, so a mark or ending
    // added to its word lists needs a branch here as well.
    utilities::Log::logAlways(QStringLiteral("unexpected parsing error in extractURL"));
    return urlAnswer(empty, empty, empty);
}

std::optional<QString> firstWordContaining(const QString& text, const QString& fragment)
{
    if (fragment.isNull() || fragment.contains(u' '))
        return std::nullopt;
    // Null was answered above with no value; an empty but non-null fragment gets "" instead, so
    // the two tests cannot be swapped.
    if (fragment.isEmpty() || fragment.size() > text.size())
        return empty;
    const qsizetype at = text.indexOf(fragment);
    if (at < 0)
        return empty;
    const qsizetype firstSpace = text.indexOf(u' ');
    if (firstSpace < 0)
        return text;
    if (at < firstSpace)
        return text.first(firstSpace);
    // The fragment lies beyond the first blank, so this search always finds one. In "see x.com
    // now" with ".com", at is 5, start 3 and end 9, giving " x.com" with its leading blank.
    const qsizetype start = text.lastIndexOf(u' ', at);
    qsizetype end = text.indexOf(u' ', at + fragment.size());
    if (end < 0)
        end = text.size();
    return text.sliced(start, end - start);
}

// --- Instant messaging ------------------------------------------------------------------------------

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// Where the word first stands whole in the text, case ignored: no letter or digit right before or
// after it ("aim" in "Saimaa" is no service word); -1 when nowhere.
qsizetype wholeWordIndex(const QString& text, const QString& word)
{
    // A rejected hit moves the search on by one position: in "Saimaa aim" the hit at 1 fails
    // because of the "S" before it, and the one at 7 is answered.
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isWordCharacter(text.at(at - 1))) && (end == text.size() || !isWordCharacter(text.at(end))))
            return at;
    }
    return -1;
}

} // namespace

bool containsIM(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (text.contains(u'@') && (text.contains(u"@yahoo") || text.contains(u"@msn")))
        return false;
    // A quick filter that also lets "Saimaa" through for its "aim"; the whole-word check after it
    // decides.
    if (!imServiceWords().occurIn(text))
        return false;
    return std::any_of(imWords().begin(), imWords().end(),
                       [&text](const IMWord& service) { return wholeWordIndex(text, service.word) >= 0; });
}

std::optional<QString> extractTokenUsingDelims(const QString& text, const QString& token, const QString& delims)
{
    if (token.isEmpty() || text.isEmpty())
        return std::nullopt;
    // A case-insensitive search keeps positions those of the text itself.
    const qsizetype at = text.indexOf(token, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    // Widens the hit over delimiters on both sides: for "aim" in "Joe (AIM): x" with the
    // delimiters " :-)(", start goes from 5 to 3 and end from 8 to 11, giving " (AIM): ".
    qsizetype start = at;
    while (start > 0 && delims.contains(text.at(start - 1)))
        --start;
    qsizetype end = at + token.size();
    while (end < text.size() && delims.contains(text.at(end)))
        ++end;
    return text.sliced(start, end - start);
}

QVariantMap extractIM(const QString& text)
{
    const QString c = utilities::clean(nonNull(text));
    // The first service word that stands whole, with the runs of delimiters around it.
    qsizetype start = -1;
    qsizetype end = -1;
    IMService code = IMServiceNone;
    // The table's order decides, not the place in the text: "yahoo joe aim" is answered as AIM.
    for (const IMWord& service : imWords()) {
        const qsizetype at = wholeWordIndex(c, service.word);
        if (at < 0)
            continue;
        start = at;
        while (start > 0 && imDelimiters.contains(c.at(start - 1)))
            --start;
        end = at + service.word.size();
        while (end < c.size() && imDelimiters.contains(c.at(end)))
            ++end;
        code = service.code;
        break;
    }
    // The code is stored as qlonglong here and below, so readers of the map meet one type whether
    // or not a service was found.
    if (code == IMServiceNone)
        return {{TokenKey::handle, empty}, {TokenKey::protocol, qlonglong(-1)}, {TokenKey::pre, empty},
                {TokenKey::post, empty}};

    const QString before = c.first(start);
    const QString after = c.sliced(end);
    QString handle;
    // A handle is expected after its service word: "AIM: joe77" gives "joe77". A front part ending
    // in "@" means the service word is a host, so "joe@icq" gives "joe".
    if (before.isEmpty())
        handle = after;
    else if (before.endsWith(u'@'))
        handle = before.chopped(1);
    else
        handle = after.isEmpty() ? before : after; // also when an address stands before the word
    // Only the first word is the handle; the others stay in the remaining text, so "joe77 home"
    // gives "joe77".
    if (handle.contains(u' '))
        handle = utilities::clean(handle.section(u' ', 0, 0));

    // The two sides are joined without a blank, then the handle is taken out: "Bob AIM joe77 home"
    // becomes "Bobjoe77 home" and then "Bob home". All that is left is answered as pre, which is
    // why post is blank.
    QString pre = before + after;
    pre = utilities::clean(utilities::replaceFirstXWithYIgnoreCase(pre, handle, empty, true));
    return {{TokenKey::handle, nonNull(handle)}, {TokenKey::protocol, qlonglong(code)}, {TokenKey::pre, nonNull(pre)},
            {TokenKey::post, empty}};
}

// --- Slogans --------------------------------------------------------------------------------------

bool containsSlogan(const QString& text, const platform::UserDefaults& defaults)
{
    return containsSlogan(text, maxWordsSetting(defaults));
}

bool containsSlogan(const QString& text, qlonglong maxWords)
{
    if (text.isEmpty())
        return false;
    // Both limits are exclusive: exactly maxWords words or exactly 15 digits is not yet a slogan
    // by this test.
    if (utilities::countOfWords(text) > maxWords || utilities::countOfDigitsInString(text) > 15)
        return true;
    // Typographic quotes count as plain ones.
    const auto isQuote = [](QChar c) { return c == u'"' || c == QChar(0x201C) || c == QChar(0x201D); };
    // The even count refuses a text that is one lone quote, which is its own first and last
    // character. front and back need the non-empty text ensured above.
    const qsizetype quotes = std::count_if(text.begin(), text.end(), isQuote);
    return quotes % 2 == 0 && isQuote(text.front()) && isQuote(text.back());
}

QVariantMap extractSlogan(const QString& text, const platform::UserDefaults& defaults)
{
    return extractSlogan(text, maxWordsSetting(defaults));
}

QVariantMap extractSlogan(const QString& text, qlonglong maxWords)
{
    QString slogan = empty;
    // The order of the cases matters: a text beginning with "note" is kept whole however long it
    // is, and too many words give "" even with more than 15 digits. A true containsSlogan
    // therefore does not promise a non-empty slogan.
    if (text.isEmpty())
        slogan = empty;
    else if (text.startsWith(u"note", Qt::CaseInsensitive))
        slogan = text;
    else if (utilities::countOfWords(text) > maxWords)
        slogan = empty;
    else if (utilities::countOfDigitsInString(text) > 15)
        slogan = text;
    else
        slogan = nonNull(utilities::extractQuoted(text));
    return {{TokenKey::slogan, slogan}};
}

} // namespace carvello::engine
