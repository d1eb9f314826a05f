/*
 * Checks the recognisers that find e-mail addresses, web addresses, messaging handles and slogans
 * in a row of text. Most tests walk a table of rows: the "contains" functions give a yes or no,
 * while the "extract" functions split the row into the value found and the text around it,
 * returned as a map under string keys. Expected strings are compared exactly, with leftover
 * punctuation and blanks included. The web and slogan tests also read settings, kept in a
 * temporary home that each test gets afresh, so a value set in one does not reach another.
 */
#include "QtPrinters.h"
#include "engine/TokenRecognisers.h"

#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace carvello::testing {
namespace {

using namespace carvello::engine;

// Turns the UTF-8 literals of the tables into QString. With a parenthesis after it, u8 is a plain
// function call; directly before a quote it would be the language's own literal prefix.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(EmailRecogniser, ContainsEmailAddress)
{
    const std::pair<const char*, bool> cases[] = {
        {"joe@acme.com", true},
        {"a@b.", false},            // fewer than four characters after the "@"
        {"j@a.c", false},
        {"joe@acme.c", false},      // one character after the first "."
        {"joe@a.b.c.de", true},     // three dots
        {"joe@a.b.c.d.ef", false},  // four dots
        {"joe (at) acme (dot) com", true},
        {"JOE(AT)ACME(DOT)COM", true},
        {"joe@acme.com, ann@acme.com", false}, // two "@"
        {"mailto:x", true},
        {"Joe <joe@acme.com>", true},
        {"Joe <jr> joe@acme.com", false}, // only the part between the brackets is looked at
        {"Jane Roe", false},
        {"", false},
        // An address never holds a control character (a terminal escape here).
        {"\x1b]0;pwned\x07red@example.com", false},
        {"Mail: joe@acme.com\x7f", false},
        {"mailto:jo\x1b[2Jjoe@acme.com", false},
        {"Mail:\tjoe@acme.com", true}, // a tab only separates words
    };
    for (const auto& [text, holds] : cases)
        EXPECT_EQ(containsEmailAddress(u8(text)), holds) << text;
    // Extraction has to refuse control characters as well: it must not return the piece of the
    // address on either side of one.
    EXPECT_EQ(extractEmailAddressParts(u8("jo\x1bhn@acme.com"), true).email, "");
    EXPECT_FALSE(containsEmailAddress(QString()));
}

TEST(EmailRecogniser, ExtractEmailAddress)
{
    // A word such as "Home" or "(w)" sets the type and is taken out of the surrounding text,
    // wherever it stands. Only the word itself may go: "Work: Jane Roe" leaves ": Jane Roe".
    // Without such a word, or without an address, the type is "email".
    const struct {
        const char* text;
        const char* email;
        const char* pre;
        const char* post;
        const char* type;
    } cases[] = {
        {"joe@acme.com", "joe@acme.com", "", "", "email"},
        {"Email: joe@acme.com", "joe@acme.com", "", "", "email"},
        {"Home joe@acme.com", "joe@acme.com", "", "", "homeEmail"},
        {"Research: joe@acme.com", "joe@acme.com", "Researc", "", "homeEmail"}, // "h:" found inside a word
        {"joe@acme.com (w)", "joe@acme.com", "", "", "workEmail"},
        {"Work: Jane Roe jane@acme.com today", "jane@acme.com", ": Jane Roe", "today", "workEmail"},
        {"E: joe@acme.com", "joe@acme.com", "", "", "email"},
        {"Joe <joe@acme.com>", "joe@acme.com", "Joe", "", "email"},
        {"joe@acme.com> more", "joe@acme.com", "", "more", "email"}, // ">" without "<" cuts the rest
        {"joe (at) acme (dot) com", "joe@acme.com", "", "", "email"},
        {"write to joe (at) acme (dot) com soon", "joe@acme.com", "write to", "soon", "email"},
        {"<mailbox joe@acme.com", "joe@acme.com", "", "", "email"}, // markup around the address
        {"<b> joe@acme.com", "", "", "", "email"},                  // only "b" is looked at
        {"Mail: <mailto:joe@acme.com> now", "joe@acme.com", "Mail:", "now", "email"},
        {"Jane Roe", "", "", "", "email"},
        {"", "", "", "", "email"},
    };
    for (const auto& c : cases) {
        const QVariantMap found = extractEmailAddress(u8(c.text));
        EXPECT_EQ(found.value("email").toString(), u8(c.email)) << c.text;
        EXPECT_EQ(found.value("pre").toString(), u8(c.pre)) << c.text;
        EXPECT_EQ(found.value("post").toString(), u8(c.post)) << c.text;
        EXPECT_EQ(found.value("type").toString(), u8(c.type)) << c.text;
        // A missing key reads as an empty string and would pass wherever "" is expected, so the
        // number of keys is checked too.
        EXPECT_EQ(found.size(), 4);
    }
}

// The address is returned with "(at)" turned into "@", so it no longer occurs literally in the
// row. The text before and after it must still come out right, although searching the row for the
// address would find nothing.
TEST(EmailRecogniser, MailtoLinkWhoseAddressIsNotInTheTextKeepsTheText)
{
    const QVariantMap found = extractEmailAddress("Write <mailto:joe(at)acme.com> today");
    EXPECT_EQ(found.value("email").toString(), "joe@acme.com");
    EXPECT_EQ(found.value("pre").toString(), "Write");
    EXPECT_EQ(found.value("post").toString(), "today");

    const QVariantMap empty = extractEmailAddress("Jane mailto: x> Roe");
    EXPECT_EQ(empty.value("email").toString(), "");
    EXPECT_TRUE(empty.value("pre").toString().contains("Jane"));
}

// Text without a tag comes back as it is, a link gives its target without "mailto:", and a tag
// that holds no address gives an empty string.
TEST(EmailRecogniser, AddressOfMarkup)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"<a href=\"mailto:joe@acme.com\">Joe</a>", "joe@acme.com"},
        {"<a href=\"http://acme.com\">Acme</a>", "http://acme.com"},
        {"see <mailto:joe@acme.com>", "joe@acme.com"},
        {"x > y <z", "x > y <z"}, // the "<" comes after the ">"
        {"<b>", ""},
    };
    for (const auto& [text, address] : cases)
        EXPECT_EQ(carvello(u8(text)), u8(address)) << text;
    // Checked with isNull() because a null string also equals "", so a comparison would not show
    // the difference.
    EXPECT_TRUE(carvello(QString()).isNull());
}

TEST(EmailRecogniser, ListOfAddresses)
{
    const std::pair<const char*, bool> cases[] = {
        {"joe@acme.com,ann@acme.com", true},
        {"joe@acme.com, ann@acme.com", true},
        {"joe@acme.com,Ann", false},
        {"joe@acme.com", true},
        {"", false},
    };
    for (const auto& [text, list] : cases)
        EXPECT_EQ(isListOfEmailAddresses(u8(text)), list) << text;
}

class WebRecogniser : public ::testing::Test {
protected:
    // Must stay above the settings: members are initialised in the order they are declared, and
    // the settings take their path from this folder.
    TempHome home;
    platform::UserDefaults defaults{home.filePath("defaults.plist")};
};

TEST_F(WebRecogniser, ContainsURL)
{
    const std::pair<const char*, bool> cases[] = {
        {"http://acme.com", true},
        {"www.acme.com", true},
        {"ftp://x", true},
        {"joe@acme.com", false},
        {"joe@acme.com acme.com .org", false}, // an "@" rules out bare domains
        {"acme.com", true},
        {"acme.edu", true},
        {"twitter:jr", true},
        {"twitter:j", false},
        {"Facebook:jr", true},
        {"facebook:j", false},
        {"Jane Roe", false},
        {"", false},
    };
    for (const auto& [text, holds] : cases)
        EXPECT_EQ(containsURL(u8(text)), holds) << text;
}

TEST_F(WebRecogniser, ExtractURL)
{
    // For a Twitter or Facebook label the url is the bare name after it, and the label goes into
    // "pre" in a fixed spelling with two colons: "facebook: Jane Roe" gives "Facebook::". For the
    // profile link the url is just the value of its a2 parameter, 12345.
    const struct {
        const char* text;
        const char* url;
        const char* pre;
        const char* post;
    } cases[] = {
        {"acme.com", "acme.com", "", ""},
        {"<http://acme.com>", "http://acme.com", "", ""},
        {"Web: http://www.acme.com/x today", "http://www.acme.com/x", "Web:", "today"},
        {"Visit www.acme.com now", "www.acme.com", "Visit", "now"},
        {"Jane Roe acme.com/team", "acme.com/team", "Jane", ""}, // the word before a bare domain is lost
        {"acme.com/team is ours", "acme.com/team", "", "is ours"},
        {"Twitter: jroe", "jroe", "Twitter::", ""},
        {"facebook: Jane Roe", "Jane Roe", "Facebook::", ""},
        {"Profile http://www.facebook.com/p.php?a=1&b=2&a2=12345&d=4 end", "12345", "", "end"},
    };
    for (const auto& c : cases) {
        const std::optional<QVariantMap> found = extractURL(u8(c.text), defaults);
        // Has to stop the test on failure, since the lines below dereference the optional.
        ASSERT_TRUE(found) << c.text;
        EXPECT_EQ(found->value("url").toString(), u8(c.url)) << c.text;
        EXPECT_EQ(found->value("pre").toString(), u8(c.pre)) << c.text;
        EXPECT_EQ(found->value("post").toString(), u8(c.post)) << c.text;
    }
    EXPECT_FALSE(extractURL("Jane Roe", defaults));
    EXPECT_FALSE(extractURL(QString(), defaults));
    EXPECT_FALSE(extractURL("See http://www.facebook.com/jroe now", defaults)); // not a profile link
    // The bytes \xc2\x9b are the UTF-8 form of U+009B, a control character outside ASCII, so
    // testing only for codes below 0x20 would let the last row through.
    for (const char* text : {"http://ex\x1b]0;x\x07ample.com", "www.ex\x1b[2Jample.com", "Web: acme.com/\xc2\x9bteam"})
        EXPECT_FALSE(extractURL(u8(text), defaults)) << text;
}

TEST_F(WebRecogniser, FacebookHostIsASetting)
{
    // The setting takes the place of the built-in host: the facebook.com link that was refused in
    // the test above is now an ordinary address, and the same kind of link on fb.example is
    // refused instead.
    defaults.setStringForKey("fb.example", facebookWebHostKey);
    const std::optional<QVariantMap> found = extractURL("See http://www.facebook.com/jroe now", defaults);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value("url").toString(), "http://www.facebook.com/jroe");
    EXPECT_FALSE(extractURL("See http://fb.example/jroe now", defaults));
}

TEST(WordContaining, FirstWordContaining)
{
    // No value and an empty word are different answers. A null fragment, or one equal to the whole
    // text, gives no value; a fragment that is merely not found gives "".
    EXPECT_FALSE(firstWordContaining("a b", QString()));
    EXPECT_FALSE(firstWordContaining("a b", "a b"));
    const struct {
        const char* text;
        const char* fragment;
        const char* word;
    } cases[] = {
        {"acme.com", "", ""},
        {"a", "acme", ""},
        {"see acme", ".com", ""},
        {"acme.com", ".com", "acme.com"},
        {"acme.com is ours", ".com", "acme.com"},
        {"see acme.com/x now", ".com", " acme.com/x"},
        {"see the acme.com", ".com", " acme.com"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstWordContaining(u8(c.text), u8(c.fragment)).value_or("<none>"), u8(c.word)) << c.text;
}

TEST(MessagingRecogniser, ContainsIM)
{
    // Finding the letters is not enough, the service word must stand alone. In "Saimaa Oy, AIM:
    // jroe" the search has to go on past the "aim" inside "Saimaa" to reach the real one.
    const std::pair<const char*, bool> cases[] = {
        {"AIM: jroe", true},
        {"Yahoo: jroe", true},
        {"ICQ 12345", true},
        {"GoogleTalk jroe", true},
        {"jroe@yahoo.com", false},
        {"joe@msn.com", false},
        {"Skype: jroe", false}, // no service word for Skype or QQ
        {"Jane Roe", false},
        {"Saimaa Instruments Oy", false}, // a service word inside a word is none
        {"Myicq2", false},
        {"Saimaa Oy, AIM: jroe", true},
        {"", false},
    };
    for (const auto& [text, holds] : cases)
        EXPECT_EQ(containsIM(u8(text)), holds) << text;
}

TEST(MessagingRecogniser, TokenWithItsDelimiterRuns)
{
    // The token grows in both directions over these characters: "jroe (AIM)" yields " (AIM)". "@"
    // is not among them, so "jroe@aim" yields just "aim". U+0130 becomes two characters in lower
    // case, so in a lowered copy of the last row "aim" would start at 5 instead of 3.
    const QString delims = " :-)(";
    const std::pair<const char*, const char*> cases[] = {
        {"AIM: jroe", "AIM: "},
        {"jroe (AIM)", " (AIM)"},
        {"(AIM) jroe", "(AIM) "}, // the run before stops at the start of the text
        {"jroe@aim", "aim"},
        {"\u0130\u0130 aim: x", " aim: "}, // positions are those of the text itself
    };
    for (const auto& [text, token] : cases)
        EXPECT_EQ(extractTokenUsingDelims(u8(text), "aim", delims).value_or("<none>"), u8(token)) << text;
    EXPECT_FALSE(extractTokenUsingDelims("jroe", "aim", delims));
    EXPECT_FALSE(extractTokenUsingDelims("jroe", "", delims));
    EXPECT_FALSE(extractTokenUsingDelims(QString(), "aim", delims));
}

TEST(MessagingRecogniser, ExtractIM)
{
    // What remains besides the handle goes into "pre", even if it stood behind it: "Yahoo: jroe99
    // (home)" gives "(home)". For "jroe@aim" the "@" is left there, as it is no delimiter. If no
    // service is found, handle and "pre" both stay empty and the row's text is not handed back.
    const struct {
        const char* text;
        const char* handle;
        qlonglong protocol;
        const char* pre;
    } cases[] = {
        {"AIM: jroe", "jroe", IMServiceAIM, ""},
        {"jroe@aim", "jroe", IMServiceAIM, "@"},
        {"Yahoo: jroe99 (home)", "jroe99", IMServiceYahoo, "(home)"},
        {"jroe (ICQ)", "jroe", IMServiceICQ, ""},
        {"(MSN) jroe", "jroe", IMServiceMSN, ""},
        {"Jabber:  jroe@jabber.org", "jroe@jabber.org", IMServiceJabber, ""},
        {"Jane Roe AIM: jroe", "jroe", IMServiceAIM, "Jane Roe"},
        {"joe@x.com aim: jroe", "jroe", IMServiceAIM, "joe@x.com"}, // an address before the word
        {"Saimaa Oy AIM: jroe", "jroe", IMServiceAIM, "Saimaa Oy"}, // the word that stands whole
        {"Jane Roe", "", IMServiceNone, ""},
        {"Saimaa Oy", "", IMServiceNone, ""},
    };
    for (const auto& c : cases) {
        const QVariantMap found = extractIM(u8(c.text));
        EXPECT_EQ(found.value("handle").toString(), u8(c.handle)) << c.text;
        EXPECT_EQ(found.value("protocol").toLongLong(), c.protocol) << c.text;
        EXPECT_EQ(found.value("pre").toString(), u8(c.pre)) << c.text;
        EXPECT_EQ(found.value("post").toString(), "") << c.text;
    }
}

class SloganRecogniser : public ::testing::Test {
protected:
    // Registered before each test because the slogan functions measure a row against this limit:
    // "We build the best widgets in the world" has eight words, two more than the six allowed.
    void SetUp() override { defaults.registerDefaults({{"maxWordsInJobOrOrgName", 6}}); }
    TempHome home;
    platform::UserDefaults defaults{home.filePath("defaults.plist")};
};

TEST_F(SloganRecogniser, ContainsAndExtract)
{
    // The two answers are independent. "Note: call after five" does not count as holding a slogan,
    // yet extraction returns the whole row; the eight-word row counts as one, yet nothing is
    // extracted.
    const struct {
        const char* text;
        bool holds;
        const char* slogan;
    } cases[] = {
        {"", false, ""},
        {"We build the best widgets in the world", true, ""}, // too many words for a slogan to extract
        {"Ref 1234567890123456", true, "Ref 1234567890123456"}, // more than 15 digits
        {"\u201CQuality first\u201D", true, "Quality first"},
        {"\"Quality first\"", true, "Quality first"},
        {"\"Quality\" first", false, "Quality"},
        {"\"Quality \"first\"", false, "Quality"}, // an odd number of quotes
        {"Note: call after five", false, "Note: call after five"},
        {"Acme Inc", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(containsSlogan(u8(c.text), defaults), c.holds) << c.text;
        EXPECT_EQ(extractSlogan(u8(c.text), defaults).value("slogan").toString(), u8(c.slogan)) << c.text;
    }
}

} // namespace
} // namespace carvello::testing
