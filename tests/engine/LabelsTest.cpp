#include "EngineFixture.h"

#include "engine/LabelText.h"

namespace carvello::testing {
namespace {

using engine::notFound;

// An engine whose lexicon holds a few hint words and labels of each kind.
class Labels : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        addCountry("US", "United States");
        for (const char* word : {"inc", "co", "Systems"})
            addWord("company", word);
        for (const char* word : {"manager", "director"})
            addWord("job", word);
        addWord("name", "contact");
        addWord("email", "email");
        addWord("address", "address");
        addWord("address", "town");
        addWord("address", "post code");
        addWord("url", "web site");
        for (const char* word : {"phone", "fax", "mobile", "work phone", "cell", "Tel."})
            addWord("phone", word);
        tool = makeEngine();
    }

    ScopedLocale locale{"en_US"};
    std::unique_ptr<engine::CarvelloTool> tool;
};

TEST_F(Labels, HintWordsMatchAsWholeWordsWithThePluralS)
{
    const struct {
        const char* phrase;
        const char* type;
        bool holds;
    } cases[] = {
        {"Acme Inc", "org", true},
        {"Acme Inc.", "org", true},
        {"Acme Incs", "org", true},      // "s" is a boundary: plurals match
        {"Acme INCS Ltd", "org", true},  // a capital S too
        {"Acme Income", "org", false},   // followed by an o
        {"Incorporated", "org", false},  // at the start, followed by an o
        {"inc", "org", true},            // the whole phrase
        {"Inc, Acme", "org", true},
        {"Cocoa Co", "org", false},      // only the first occurrence of co is judged
        {"San Francisco, CA", "org", false}, // a letter before co: inside a word, not a word
        {"Acme Incsy", "org", false},    // a plural s followed by a letter
        {"Acme,Inc;", "org", true},
        {"Acme Systems", "org", true},
        {"Sales Manager", "job", true},
        {"Managerial staff", "job", false},
        {"Sales Manager", "org", false},
        {"Phone: 555", "label", true},
        {"Acme Inc", "street", false},   // not a tag type
        {"", "org", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool->phraseContainsAnyTagOfType(QString::fromUtf8(c.phrase), QString::fromUtf8(c.type)), c.holds)
            << c.phrase << " / " << c.type;
    EXPECT_FALSE(tool->phraseContainsAnyTagOfType(QString(), "org"));
}

TEST_F(Labels, FirstMatchingTagNeedsSpacesOrTheEnds)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Sales Manager", "manager"},
        {"Manager of Sales", "manager"},
        {"manager", "manager"},
        {"Regional Sales Manager Europe", "manager"},
        {"Manager, Sales", ""},   // a comma follows the word
        {"Managers", ""},
        {"Office Management", ""},
        {"Top Managers Manager", ""}, // only the first " manager" may end the phrase
        {"Manager Director", "director"}, // list order decides, not position
        {"", ""},
    };
    for (const auto& [phrase, tag] : cases)
        EXPECT_EQ(tool->firstMatchingTagOfTypeInPhrase("job", QString::fromUtf8(phrase)), QString::fromUtf8(tag))
            << phrase;
    EXPECT_EQ(tool->firstMatchingTagOfTypeInPhrase("title", "Sales Manager"), "");
    EXPECT_EQ(tool->firstMatchingTagOfTypeInPhrase("job", QString()), "");
}

TEST_F(Labels, TokenTestTellsContentFromBareLabels)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"   ", false},
        {"Contact:", false},
        {"contact", false},
        {"Phone:", false},
        {"  phone ::", false},
        {"Mobile:", true}, // mobile is content even though it is a label
        {"m", true},       // any fragment of "mobile#$#"
        {"#$", true},
        {"Phone: 555-1234", true},
        {"Jane Roe", true},
        {"web site", false},
        {"Tel.:", true}, // labels compare exactly: only labels stored in lower case match
    };
    for (const auto& [text, content] : cases)
        EXPECT_EQ(tool->stringIsNotToken(QString::fromUtf8(text)), content) << text;
    EXPECT_FALSE(tool->stringIsNotToken(QString()));
}

TEST_F(Labels, LowLabelLocationSkipsTheTailOfALongerLeadingLabel)
{
    const std::pair<const char*, qsizetype> cases[] = {
        {"Jane Roe phone 555-1234", 8},
        {"Jane Roe fax 1 phone 2", 8},   // the leftmost label counts
        {"work phone 555-1234", notFound}, // phone ends the label work phone that begins the text
        {"a phone", notFound},           // a label right at position 1 is not counted
        {"ab phone", 2},
        {"Jane Roe", notFound},
        {"", notFound},
    };
    for (const auto& [text, position] : cases)
        EXPECT_EQ(tool->lowLabelLocInString(QString::fromUtf8(text)), position) << text;
}

TEST_F(Labels, LabeledValueTakesWhatFollowsOrPrecedesTheLabel)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Phone: 555-1234", "555-1234"},
        {"555-1234 phone", "555-1234 "}, // the label ends the phrase: the text before it
        {"Phones: 555-1234", "555-1234"},
        {"Phones 555-1234", "555-1234"},
        {"Phone 555-1234", "555-1234"},
        {"Fax:555-1234", "555-1234"},    // ":" without a blank: taken, a later label may replace it
        {"phone", ""},
        {"Jane Roe", "Jane Roe"},
        {"Address: 12 Main St", "12 Main St"},
        {"email: Address: joe", "joe"},
        {"Phonebook 555", "Phonebook 555"}, // no accepted form after the label
    };
    for (const auto& [phrase, value] : cases)
        EXPECT_EQ(tool->labeledValueFromPhrase(QString::fromUtf8(phrase)), QString::fromUtf8(value)) << phrase;
    EXPECT_TRUE(tool->labeledValueFromPhrase(QString()).isNull());
}

TEST_F(Labels, RemovingLabels)
{
    const struct {
        const char* phrase;
        bool phoneLabels;
        const char* result;
    } cases[] = {
        {"Email: joe@acme.com", false, "joe@acme.com"},
        {"Phone 555-1234", false, "Phone 555-1234"}, // phone labels stay without the flag
        {"Fax", true, ""},
        {"Email", true, "Email"},                  // handled words are not removed as labels
        {"WorkPhone: 555-1234", true, "555-1234"},  // the label written without its blank
        {"Work-Phone: 555-1234", true, "555-1234"},
        {"work_phone 555-1234", true, "555-1234"},
        {"Cell: 555-1234", true, "555-1234"},
        {"555-1234 (fax)", true, "555-1234 "},
        {"Acme company: Inc", false, "Acme Inc"},
        {"WWW: acme.com", false, "acme.com"},
        {"city: Boston", false, "Boston"},
        {"Web Site acme.com", false, "acme.com"},
        {"a", true, ""},
        {"Faxes to 555", true, "Faxes to 555"},    // "fax " searched only near the start
        {"Call cell 555", true, "Call 555"},
        {"Tel. 555-1234", true, "555-1234"},
        {"Telx 555-1234", true, "Telx 555-1234"}, // label words are matched literally
        // An address label goes only where it stands as a label: alone, or a word before ":".
        {"Town: Springfield", false, "Springfield"},
        {"12 Main St, town: Springfield", false, "12 Main St,  Springfield"},
        {"Town", true, ""},
        {"Town Hall Square 5", false, "Town Hall Square 5"},
        {"Old Town Road 5", true, "Old Town Road 5"},
        {"Hometown: Leeds", false, "Hometown: Leeds"},
        {"Postcode: LS1 4AP", false, "LS1 4AP"},      // the label written without its blank
        {"Post code LS1 4AP", false, "Post code LS1 4AP"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool->removeLabelsFromPhraseIncludePhoneLabels(QString::fromUtf8(c.phrase), c.phoneLabels),
                  QString::fromUtf8(c.result))
            << c.phrase;
    EXPECT_TRUE(tool->removeLabelsFromPhraseIncludePhoneLabels(QString(), true).isNull());
}

TEST(LabelText, MaxPosAndArrayForLabels)
{
    const QStringList phoneFax = words({"phone", "fax"});
    EXPECT_EQ(engine::maxPosForAnyLabel("Phone 555-1234 Fax 555-1234", phoneFax), 15);
    EXPECT_EQ(engine::maxPosForAnyLabel("fax 1 fax 2", words({"FAX"})), 6);
    EXPECT_EQ(engine::maxPosForAnyLabel("Jane Roe", phoneFax), -1);
    EXPECT_EQ(engine::maxPosForAnyLabel("Phone", {}), -1);
    EXPECT_EQ(engine::maxPosForAnyLabel("Phone", words({""})), -1);
    EXPECT_EQ(engine::maxPosForAnyLabel(QString(), phoneFax), -1);

    const std::pair<const char*, QStringList> cases[] = {
        {"Phone 555-1234 Fax 555-1234", words({"Fax 555-1234", "Phone 555-1234 "})},
        {"Call: Phone 1 phone 2", words({"phone 2", "Phone 1 "})}, // text before the first label is dropped
        {"Jane Roe", {}},
        {"fax", words({"fax"})},
        {"phonefax", words({"fax", "phone"})},
        {"", {}},
    };
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(engine::arrayForLabels(QString::fromUtf8(text), phoneFax), pieces) << text;
    // An occurrence that reaches past the cut does not count for the part in front of it.
    EXPECT_EQ(engine::arrayForLabels("xbabx", words({"bab", "ab"})), words({"abx"}));
    EXPECT_EQ(engine::arrayForLabels("aaa", words({"aa"})), words({"aa"}));
    EXPECT_EQ(engine::arrayForLabels("abab", words({"bab", "a"})), words({"ab", "ab"}));
}

TEST(LabelText, AnchorSplits)
{
    const struct {
        const char* text;
        const char* anchor;
        const char* afterValue;
        const char* post;
        const char* beforeValue;
        const char* pre;
    } cases[] = {
        {"write joe@acme.com today", "@", "acme.com", "today", "joe", "write"},
        {"a b joe@acme.com c d", "@", "acme.com", "c d", "joe", "a b"},
        {"joe@acme.com", "@", "acme.com", "", "joe", ""},
        {"Jane Roe", "@", "", "Jane Roe", "", "Jane Roe"},
        {"@acme", "@", "acme", "", "", ""},        // anchor at the start: both "" before
        {"joe@", "@", "", "", "joe", ""},
        {"see http://acme.com/x now", "://", "acme.com/x", "now", "http", "see"},
        {"AT@x", "at", "", "AT@x", "", "AT@x"},     // anchors are searched exactly
    };
    for (const auto& c : cases) {
        const QVariantMap after = engine::textAfterAnchor(QString::fromUtf8(c.text), QString::fromUtf8(c.anchor));
        EXPECT_EQ(after.value("value").toString(), QString::fromUtf8(c.afterValue)) << c.text;
        EXPECT_EQ(after.value("post").toString(), QString::fromUtf8(c.post)) << c.text;
        EXPECT_EQ(after.size(), 2);
        const QVariantMap before = engine::textBeforeAnchor(QString::fromUtf8(c.text), QString::fromUtf8(c.anchor));
        EXPECT_EQ(before.value("value").toString(), QString::fromUtf8(c.beforeValue)) << c.text;
        EXPECT_EQ(before.value("pre").toString(), QString::fromUtf8(c.pre)) << c.text;
        EXPECT_EQ(before.size(), 2);
    }
}

} // namespace
} // namespace carvello::testing
