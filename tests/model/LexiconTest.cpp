/*
 * Fixes the rules by which lexicon rows are matched, listed, added, copied to a new language and
 * used to tell the gender of a name. The word pattern is tested first on plain strings, since the
 * lookups show the same behaviour: case is ignored and "*" is the wildcard. The remaining tests
 * insert their own rows through the Lexicon fixture and query them with static functions of
 * Support and Gender, which take the context as their last argument. Row order matters in several
 * of them, because some lists are sorted by word while others, and the lookups with several hits,
 * follow the order of insertion.
 */
#include "StoreFixture.h"

#include "model/Gender.h"
#include "model/StoreFunctions.h"
#include "model/Support.h"

namespace carvello::testing {
namespace {

using model::Gender;
using model::Support;

TEST(WordPattern, MatchesIgnoringCaseWithStarAsTheOnlyWildcard)
{
    struct Case {
        const char* word;
        const char* pattern;
        bool matches;
    };
    // A pattern has to cover the whole word. "m*n*t" fits "Main Street" as "M", "ai", "n", "
    // Stree", "t", whereas "m*n*x" fails because the word does not end in "x". An empty pattern
    // matches only the empty word.
    const Case cases[] = {
        {"Street", "street", true},
        {"Straße", "STRASSE", false}, // simple case folding: no expansion
        {"Straße", "STRAẞE", true},
        {"École", "école", true},
        {"Street", "Str*", true},
        {"Strasse", "str*", true},
        {"Avenue", "str*", false},
        {"Main Street", "*street", true},
        {"Main Street", "m*n*t", true},
        {"Main Street", "m*n*x", false},
        {"anything", "*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"Str_et", "Str_et", true},
        {"Street", "Str_et", false}, // "_" and "%" are plain characters
        {"100%", "100%", true},
        {"100 percent", "100%", false},
        {"a?c", "a?c", true},
        {"abc", "a?c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model::matchesWordPattern(QString::fromUtf8(c.word), QString::fromUtf8(c.pattern)), c.matches)
            << c.word << " ~ " << c.pattern;
    // A null string differs from an empty one here: the table lets "" match "*", but a null word
    // or a null pattern matches nothing.
    EXPECT_FALSE(model::matchesWordPattern(QString(), QStringLiteral("*")));
    EXPECT_FALSE(model::matchesWordPattern(QStringLiteral("a"), QString()));
}

// Adds rows straight to the context, without the checks and case changes that
// Support::addValueForTypeInLanguageInContext applies.
class Lexicon : public StoreFixture {
protected:
    // The defaults describe a shipped row; pass "userAddition" as source for a word that user-only
    // lists should return. subType stays unset.
    Support* addWord(const QString& type, const QString& word, const QString& language = "en",
                     const QString& source = "dataBootstrap", const QString& code = "")
    {
        Support* row = context()->insertNewObject<Support>();
        row->setType(type);
        row->setStringVal(word);
        row->setLanguageCode(language);
        row->setSource(source);
        row->setCode(code);
        row->setIntVal(0);
        return row;
    }

    // The two flags are independent: both may be set, or neither, and the gender tests need all
    // four combinations.
    Gender* addGender(const QString& type, const QString& word, bool male, bool female, const QString& language = "en")
    {
        Gender* row = context()->insertNewObject<Gender>();
        row->setType(type);
        row->setStringVal(word);
        row->setIsMale(male);
        row->setIsFemale(female);
        row->setLanguageCode(language);
        row->setSource("dataBootstrap");
        return row;
    }
};

TEST_F(Lexicon, LookupsNeedAWordAndAKind)
{
    // This row would match each query below but for its null argument, so the empty results come
    // from the missing kind, word or context and not from an empty store.
    addWord("street", "Street");
    EXPECT_EQ(Support::lookupInLanguageOfTypeInContext("Street", "en", QString(), context()), nullptr);
    EXPECT_EQ(Support::lookupInLanguageOfTypeInContext(QString(), "en", "street", context()), nullptr);
    EXPECT_EQ(Support::lookupInLanguageOfTypeInContext("Street", "en", "street", nullptr), nullptr);
    EXPECT_TRUE(Support::allForTypeForLanguageInContext(QString(), "en", context()).isEmpty());
}

TEST_F(Lexicon, LookupsIgnoreCaseAndKeepKindAndLanguageApart)
{
    // "Street" is also the start of the company name, yet a plain word must match the whole value,
    // so that row does not get in the way.
    Support* street = addWord("street", "Street");
    addWord("street", "Straße", "de");
    addWord("company", "Street Corp");
    EXPECT_EQ(Support::lookupInLanguageOfTypeInContext("STREET", "en", "street", context()), street);
    EXPECT_EQ(Support::lookupReplacementInLanguageOfTypeInContext("street", "en", "street", context()), street);
    EXPECT_EQ(Support::lookupInLanguageOfTypeInContext("Street", "de", "street", context()), nullptr);
    EXPECT_EQ(Support::lookupInLanguageOfTypeInContext("Street", "en", "job", context()), nullptr);
    // Without a kind the lookup covers all kinds in the language: one call finds a street row, the
    // next a company row.
    EXPECT_EQ(Support::lookupInLanguageInContext("straße", "de", context())->languageCode(), "de");
    EXPECT_EQ(Support::lookupInLanguageInContext("street corp", "en", context())->type(), "company");
}

TEST_F(Lexicon, APatternPicksTheFirstOfSeveralRowsQuietlyAPlainWordLogs)
{
    Support* first = addWord("street", "Street");
    addWord("street", "Strasse");
    addWord("street", "Strand");
    // Differs from the first row only in case, so the plain word "street" has two hits while
    // "Str*" has four.
    addWord("street", "street");
    std::string log = capturedLog([&] {
        EXPECT_EQ(Support::lookupInLanguageOfTypeInContext("Str*", "en", "street", context()), first);
    });
    // Several hits are normal for a pattern, so nothing is logged.
    EXPECT_EQ(log, "");
    log = capturedLog([&] { EXPECT_EQ(Support::lookupInLanguageOfTypeInContext("street", "en", "street", context()), first); });
    // The figure in brackets is the number of rows found. The first one is still returned.
    EXPECT_NE(log.find("Fetch SupportValue:street InLanguage:en ForType:street returns >1 (2)"), std::string::npos) << log;
}

TEST_F(Lexicon, AddedWordsGetTheirKindModeAndCase)
{
    struct Case {
        const char* kind;
        const char* word;
        const char* storedType;
        const char* storedWord;
        int mode;
    };
    // The "X" kinds are all stored as "trigger", and the mode is not always the digit: X0 and X2
    // give 0 and 2, but X5 gives 13 and X6 gives 14. Only "label" changes the word, to lower case.
    const Case cases[] = {
        {"X0", "Sent from", "trigger", "Sent from", 0},
        {"X2", "Regards", "trigger", "Regards", 2},
        {"X5", "Confidential", "trigger", "Confidential", 13},
        {"X6", "Note:", "trigger", "Note:", 14},
        {"label", "Mobile Phone", "label", "mobile phone", 0},
        {"phone", "Handy", "phone", "Handy", 0},
        {"name", "Contact Name", "name", "Contact Name", 0},
        {"email", "E-Mail", "email", "E-Mail", 0},
        {"url", "Website", "url", "Website", 0},
        {"address", "Postal Address", "address", "Postal Address", 0},
    };
    for (const Case& c : cases) {
        Support::addValueForTypeInLanguageInContext(c.word, c.kind, "de", context());
        Support* row = Support::lookupInLanguageOfTypeInContext(c.storedWord, "de", c.storedType, context());
        ASSERT_NE(row, nullptr) << c.kind;
        // The lookup ignores case and would accept "Mobile Phone" as well, so the stored spelling
        // needs this exact comparison.
        EXPECT_EQ(row->stringVal(), c.storedWord) << c.kind;
        EXPECT_EQ(row->intVal(), c.mode) << c.kind;
        EXPECT_EQ(row->source(), "userAddition") << c.kind;
        EXPECT_EQ(row->code(), "") << c.kind;
    }
}

TEST_F(Lexicon, AWordAlreadyStoredIsNotAddedAgainTriggersIncluded)
{
    Support::addValueForTypeInLanguageInContext("Best regards", "X3", "en", context());
    Support::addValueForTypeInLanguageInContext("Best regards", "X3", "en", context());
    // Another X kind and other capitals, but still a trigger with the same word, so the first row
    // stands and no second one is added.
    Support::addValueForTypeInLanguageInContext("best REGARDS", "X1", "en", context());
    Support::addValueForTypeInLanguageInContext("Fax", "label", "en", context());
    Support::addValueForTypeInLanguageInContext("FAX", "label", "en", context());
    // The same word under another kind is a separate row.
    Support::addValueForTypeInLanguageInContext("Fax", "phone", "en", context());
    // The flag true keeps only rows added by the user, which is how
    // addValueForTypeInLanguageInContext marks them.
    EXPECT_EQ(Support::allStringValuesForTypeUserOnlyInLanguageInContext("trigger", true, "en", context()),
              QStringList{"Best regards"});
    EXPECT_EQ(Support::allStringValuesForTypeUserOnlyInLanguageInContext("label", false, "en", context()),
              QStringList{"fax"});
    EXPECT_EQ(Support::allStringValuesForTypeUserOnlyInLanguageInContext("phone", false, "en", context()),
              QStringList{"Fax"});
}

TEST_F(Lexicon, ListsSortByWordWithThePlainComparison)
{
    // Inserted in reverse of the expected order, so the result shows a real sort. "Chef" would
    // fall between "CEO" and "Director" if the language were not checked.
    addWord("job", "manager");
    addWord("job", "Director");
    addWord("job", "CEO", "en", "userAddition", "c");
    addWord("job", "Chef", "fr");
    const QList<Support*> rows = Support::allForTypeForLanguageInContext("job", "en", context());
    QStringList words;
    for (const Support* row : rows)
        words << row->stringVal();
    EXPECT_EQ(words, (QStringList{"CEO", "Director", "manager"}));
    EXPECT_EQ(Support::allStringValuesForTypeUserOnlyInLanguageInContext("job", true, "en", context()), QStringList{"CEO"});
    // Each entry is code, tab, word. A row with an empty code keeps the leading tab, and the order
    // still follows the word.
    EXPECT_EQ(Support::allCodeTabStringValuesForTypeUserOnlyInLanguageInContext("job", false, "en", context()),
              (QStringList{"c\tCEO", "\tDirector", "\tmanager"}));
    EXPECT_EQ(Support::allLowerStringValuesForTypeInLanguageInContext("job", "en", context()).size(), 3);
}

TEST_F(Lexicon, LabelListsSelectTheirKinds)
{
    addWord("phone", "Tel");
    addWord("phone", "Mobile");
    addWord("name", "Contact");
    addWord("email", "E-mail/Mail");
    addWord("url", "Web/Site");
    addWord("company", "Inc/Ltd");
    addWord("phone", "Fax/Tel");
    addWord("phone", "Telefon", "de");
    // Phone labels come in the order of insertion, not sorted: "Tel" stays ahead of "Mobile".
    EXPECT_EQ(Support::allPhoneLabelsInLanguageInContext("en", context()), (QStringList{"Tel", "Mobile", "Fax/Tel"}));
    // The other labels are the kinds name, email and url; a company is no label, whatever its
    // word.
    EXPECT_EQ(Support::allNonPhoneLabelsInLanguageInContext("en", context()),
              (QStringList{"Contact", "E-mail/Mail", "Web/Site"}));
    // "Fax/Tel" and "Inc/Ltd" contain a slash too, but their kinds keep them out.
    EXPECT_EQ(Support::allNonPhoneLabelsWithSlashInLanguageInContext("en", context()),
              (QStringList{"E-mail/Mail", "Web/Site"}));
    // Three phone labels plus the three others.
    EXPECT_EQ(Support::allLabelsInLanguageInContext("en", context()).size(), 6);
    EXPECT_EQ(Support::allPhoneLabelsInLanguageInContext("de", context()), QStringList{"Telefon"});
}

TEST_F(Lexicon, CodeListsSpanEveryLanguage)
{
    addWord("street", "Street", "en", "dataBootstrap", "St");
    addWord("street", "Avenue", "en", "dataBootstrap", "Ave");
    addWord("street", "Rue", "fr", "dataBootstrap", "R");
    addWord("street", "Road", "en", "dataBootstrap", "Rd");
    addWord("street", "Route", "fr", "dataBootstrap", "Rd");
    // The result is sorted by word and not by the codes asked for, and the unknown code "Nope"
    // adds nothing.
    EXPECT_EQ(Support::allStringValuesForCodesForTypeInContext({"St", "R", "Nope"}, "street", context()),
              (QStringList{"Rue", "Street"}));
    // Codes are sorted and repeats are kept: "Rd" appears twice, once for "Road" and once for
    // "Route".
    EXPECT_EQ(Support::allCodesForTypeInContext("street", context()), (QStringList{"Ave", "R", "Rd", "Rd", "St"}));
    EXPECT_EQ(Support::allStringDictionariesForTypeInContext("street", context()).first().toMap(),
              (QVariantMap{{"name", "Avenue"}}));
    // One matching row gives its word, and no match gives the code back unchanged, as with "Blvd".
    // Two matches, as for "Rd", give an empty string, and so does a missing kind.
    EXPECT_EQ(Support::stringValueForCodeUsingTypeInContext("St", "street", context()), "Street");
    EXPECT_EQ(Support::stringValueForCodeUsingTypeInContext("Blvd", "street", context()), "Blvd");
    EXPECT_EQ(Support::stringValueForCodeUsingTypeInContext("Rd", "street", context()), "");
    EXPECT_EQ(Support::stringValueForCodeUsingTypeInContext("St", QString(), context()), "");
}

TEST_F(Lexicon, NewRecordsNeedKindAndWord)
{
    // The word is missing, so no row may be created, not even one with just the kind and code.
    Support::newRecordFromDictionaryInContext({{"type", "company"}, {"code", "x"}}, context());
    EXPECT_TRUE(Support::allInContext(context()).isEmpty());
    Support::newRecordFromDictionaryInContext(
        {{"type", "company"}, {"stringVal", "GmbH"}, {"languageCode", "de"}, {"intVal", 2}, {"source", "userImportFile"}},
        context());
    const QList<Support*> rows = Support::allInContext(context());
    ASSERT_EQ(rows.size(), 1);
    // A code left out of the dictionary is stored as an empty string, but a subType left out stays
    // without a value, as the last check shows.
    EXPECT_EQ(rows[0]->code(), "");
    EXPECT_EQ(rows[0]->intVal(), 2);
    EXPECT_EQ(rows[0]->languageCode(), "de");
    EXPECT_EQ(rows[0]->source(), "userImportFile");
    EXPECT_FALSE(rows[0]->value("subType").isValid());
}

TEST_F(Lexicon, LanguagesAreSeededFromEnglish)
{
    Support* english = addWord("trigger", "Confidential", "en", "dataBootstrap", "k");
    english->setIntVal(13);
    // Set so that the check on the copy means something: word, mode and code are carried over to
    // the new language, subType is not.
    english->setSubType(4);
    addWord("company", "Inc");
    Support::initializeTypeForLangaugeInContext("trigger", "cy", context());
    Support::initializeTypeForLangaugeInContext("job", "cy", context()); // no English rows: nothing
    const QList<Support*> welsh = Support::allForTypeForLanguageInContext("trigger", "cy", context());
    ASSERT_EQ(welsh.size(), 1);
    EXPECT_EQ(welsh[0]->stringVal(), "Confidential");
    EXPECT_EQ(welsh[0]->intVal(), 13);
    EXPECT_EQ(welsh[0]->code(), "k");
    EXPECT_EQ(welsh[0]->source(), "languageInit");
    EXPECT_FALSE(welsh[0]->value("subType").isValid());
    // Two English rows and one Welsh copy. "Inc" was not copied, because only the requested kind
    // is.
    EXPECT_EQ(Support::allInContext(context()).size(), 3);
}

TEST_F(Lexicon, GenderListsLookupsAndSeeding)
{
    addGender("title", "Mrs", false, true);
    addGender("title", "Dr", true, true);
    addGender("title", "", true, true);
    addGender("suffix", "Jr", true, false);
    addGender("title", "Herr", true, false, "de");
    QStringList titles;
    for (const Gender* row : Gender::allPrefixesForLanguageInContext("en", context()))
        titles << row->stringVal();
    // The empty title is listed as well and sorts first; the suffix and the German title are left
    // out.
    EXPECT_EQ(titles, (QStringList{"", "Dr", "Mrs"}));
    EXPECT_EQ(Gender::allSuffixesForLanguageInContext("en", context()).size(), 1);
    EXPECT_EQ(Gender::lookupOfTypeInLanguageInContext("mrs", "title", "en", context())->stringVal(), "Mrs");
    EXPECT_EQ(Gender::lookupReplacementOfTypeInLanguageInContext("jr", "suffix", "en", context())->stringVal(), "Jr");
    EXPECT_EQ(Gender::lookupOfTypeInLanguageInContext("Mrs", QString(), "en", context()), nullptr);
    // "*" hits the three English titles. Unlike the Support lookup, this one also logs several
    // hits when the word is a pattern.
    const std::string log = capturedLog([&] { Gender::lookupOfTypeInLanguageInContext("*", "title", "en", context()); });
    EXPECT_NE(log.find("Fetch GenderValue:* ForType:title returns >1 (3)"), std::string::npos) << log;

    Gender::initializePrefixesForLangaugeInContext("ga", context());
    const QList<Gender*> irish = Gender::allPrefixesForLanguageInContext("ga", context());
    // All three English titles are copied, the empty one included, so "Dr" is at index 1 of the
    // sorted list.
    ASSERT_EQ(irish.size(), 3);
    EXPECT_EQ(irish[1]->stringVal(), "Dr");
    // The gender flags are copied along with the word.
    EXPECT_TRUE(irish[1]->isMale());
    EXPECT_TRUE(irish[1]->isFemale());
    EXPECT_EQ(irish[1]->type(), "title");
    EXPECT_EQ(irish[1]->source(), "languageInit");
}

TEST_F(Lexicon, GenderOfANameFollowsItsRowsPartByPart)
{
    addGender("name", "mary", false, true);
    addGender("name", "john", true, false);
    addGender("name", "alex", true, true);
    addGender("name", "sam", false, false);
    addGender("name", "kim", false, true);
    // A second row for "kim" in another language: the name lookup takes no language, so it finds
    // both.
    addGender("name", "kim", true, false, "ko");
    struct Case {
        const char* name;
        const char* gender;
    };
    // A single row answers by its flags: "F" or "M" for one, "B" for both, "?" for neither.
    // Several rows give "2", no row gives "N", and an empty name gives an empty string.
    const Case single[] = {
        {"Mary", "F"}, {"JOHN", "M"}, {"Alex", "B"}, {"Sam", "?"}, {"Kim", "2"}, {"Zork", "N"}, {"", ""},
    };
    for (const Case& c : single)
        EXPECT_EQ(Gender::genderOfNameInContext(c.name, context()), c.gender) << c.name;
    // A null name is treated like an empty one, unlike in the word pattern above.
    EXPECT_EQ(Gender::genderOfNameInContext(QString(), context()), "");

    // The first part that yields "M" or "F" ends the search. "Marys" has no row, so "Mary" is
    // asked and gives "F". "Alex" yields "B", then "Ale" finds nothing and the answer is "N". In
    // "Zork-Mary" the unknown first part is passed over and "Mary" decides.
    const Case composed[] = {
        {"Mary", "F"},
        {"Marys", "F"},       // not found: the name less its last letter
        {"Alex", "N"},        // neither "M" nor "F": asked again without the "x"
        {"Alex-John", "M"},   // the first part gives "B", the second decides
        {"Mary-John", "F"},   // the first part decides
        {"John & Mary", "M"}, // split at blanks, then at "&"
        {"Zork-Mary", "F"},
        {"Z", "N"},
        {"", ""},
    };
    for (const Case& c : composed)
        EXPECT_EQ(Gender::determineGenderOfNameInContext(c.name, context()), c.gender) << c.name;
}

} // namespace
} // namespace carvello::testing
