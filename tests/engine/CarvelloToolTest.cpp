/*
 * Checks how an engine fills its word lists from the store: which rows it takes for the locale's
 * language, how it orders them, when it loads them again, and when a language short of words is
 * seeded from the English rows. The fixture tests set the locale and insert rows before
 * makeEngine, because the lists are filled when the engine receives its context. A row added later
 * is seen only after a reload, and several tests use such a row as a probe. The two plain tests at
 * the end use no store; they check the address type of ISO codes and the naming rule of the web
 * service flags.
 */
#include "EngineFixture.h"

#include "engine/ExtractionResult.h"

namespace carvello::testing {
namespace {

using engine::CarvelloTool;

class EngineVocabulary : public EngineFixture {};

TEST_F(EngineVocabulary, ContextLoadsTheListsOfTheLocaleLanguage)
{
    ScopedLocale locale("en_US");
    model::Country* usa = addCountry("US", "United States");
    // A second country shows that curCountry is chosen by the locale's region, not by whichever
    // row is found first.
    addCountry("DE", "Germany");
    addWord("company", "Inc");
    addWord("company", "corp");
    addWord("company", "AG");
    // Filed under German, so it must be missing from the English orgHints below.
    addWord("company", "GmbH", "de");
    addWord("job", "manager");
    addWord("street", "Street", "en", "St");
    addWord("street", "Avenue", "en", "Ave");
    addWord("trigger", "birthday");
    addWord("name", "name");
    addWord("email", "e-mail");
    addWord("url", "web/site");
    addWord("phone", "phone");
    addWord("phone", "work phone");
    addGender("title", "Mr.");
    addGender("title", "dr.");
    addGender("suffix", "Jr.");
    addGender("suffix", "III");

    auto tool = makeEngine();
    EXPECT_EQ(tool->managedObjectContext(), context());
    EXPECT_EQ(tool->curCountry(), usa);
    EXPECT_EQ(tool->xCountry(), nullptr);
    EXPECT_EQ(tool->curLanguage(), "en");
    // Ordering by character code would give AG, Inc, corp, because capitals come before small
    // letters there.
    EXPECT_EQ(tool->orgHints(), words({"AG", "corp", "Inc"})); // case-insensitive ascending
    EXPECT_EQ(tool->jobHints(), words({"manager"}));
    // Street hints are whole rows, not strings, so that the short form stays with its word. ASSERT
    // ends the test on a wrong size, before at(0) could reach into an empty list.
    ASSERT_EQ(tool->streetHints().size(), 2);
    EXPECT_EQ(tool->streetHints().at(0)->stringVal(), "Avenue");
    EXPECT_EQ(tool->streetHints().at(0)->code(), "Ave");
    EXPECT_EQ(tool->triggers(), words({"birthday"}));
    EXPECT_EQ(tool->prefixes(), words({"dr.", "Mr."}));
    EXPECT_EQ(tool->suffixes(), words({"III", "Jr."}));
    EXPECT_EQ(tool->slashLabels(), words({"web/site"}));
    // One name, one e-mail and one url word make 3; the two phone words are counted apart, and
    // labels() holds all 5.
    EXPECT_EQ(tool->nonPhoneLabels().size(), 3);
    EXPECT_EQ(tool->phoneLabels().size(), 2);
    // Longest first, equal lengths in the order non-phone then phone.
    ASSERT_EQ(tool->labels().size(), 5);
    // By length the order is work phone (10), web/site (8), e-mail (6), phone (5), name (4).
    EXPECT_EQ(tool->labels().at(0), "work phone");
    EXPECT_EQ(tool->labels().at(1), "web/site");
    EXPECT_EQ(tool->labels().last(), "name");
    for (qsizetype i = 1; i < tool->labels().size(); ++i)
        EXPECT_GE(tool->labels().at(i - 1).size(), tool->labels().at(i).size());
    // None of these five was inserted as a word above, so they do not depend on the lexicon rows.
    EXPECT_EQ(tool->userPhoneLabels(), words({"homePhone", "homeFaxPhone", "mobilePhone", "workPhone", "workFaxPhone"}));
    EXPECT_EQ(tool->streetLabel(), "street");
    EXPECT_EQ(tool->cityLabel(), "city");
    EXPECT_EQ(tool->stateLabel(), "state");
    EXPECT_EQ(tool->postalLabel(), "postal");
    EXPECT_EQ(tool->countryLabel(), "country");
    EXPECT_TRUE(tool->addrs().isEmpty());
}

TEST_F(EngineVocabulary, LowLabelsFollowLabelsInLowerCase)
{
    ScopedLocale locale("en_US");
    addWord("address", "Street Address");
    addWord("phone", "Tel");
    auto tool = makeEngine();
    EXPECT_EQ(tool->labels(), words({"Street Address", "Tel"}));
    // Both lists share one order, so an index found in one can be used in the other.
    EXPECT_EQ(tool->lowLabels(), words({"street address", "tel"}));
}

TEST_F(EngineVocabulary, TheSameContextTwiceLoadsNothing)
{
    ScopedLocale locale("en_US");
    addWord("company", "Inc");
    auto tool = makeEngine();
    // Inserted after the lists were filled. If setting the same context loaded again, Ltd would
    // appear next to Inc.
    addWord("company", "Ltd");
    tool->setManagedObjectContext(context());
    EXPECT_EQ(tool->orgHints(), words({"Inc"}));
}

TEST_F(EngineVocabulary, ASetterReloadsUnlessGivenTheListItHolds)
{
    ScopedLocale locale("en_US");
    addWord("company", "Inc");
    addWord("phone", "fax");
    auto tool = makeEngine();
    // These two rows are in the store but not yet in the lists, so whether they show up tells if a
    // setter has reloaded.
    addWord("company", "Ltd");
    addWord("phone", "cell");

    tool->setOrgHints(tool->orgHints()); // the engine's own list: nothing happens
    EXPECT_EQ(tool->orgHints(), words({"Inc"}));

    tool->setOrgHints(words({"ignored"})); // any other list reloads; its contents are not used
    EXPECT_EQ(tool->orgHints(), words({"Inc", "Ltd"}));

    // An empty list also counts as a different one: the labels are read again, giving fax and
    // cell, and lowLabels is rebuilt with them.
    tool->setLabels({});
    EXPECT_EQ(tool->labels().size(), 2);
    EXPECT_TRUE(tool->labels().contains("cell"));
    EXPECT_TRUE(tool->lowLabels().contains("cell"));
}

TEST_F(EngineVocabulary, MissingListsAreSeededFromEnglishAsEachListAllows)
{
    ScopedLocale locale("de_DE");
    model::Country* germany = addCountry("DE", "Germany");
    addWord("company", "Inc");
    addWord("company", "GmbH", "de"); // one word of its own: not seeded
    addWord("job", "manager");        // none in German: seeded
    addWord("street", "Street", "en", "St");
    addWord("trigger", "birthday");   // triggers are never seeded
    addGender("title", "Mr.");
    addGender("title", "Dr.");
    addGender("title", "Herr", "de"); // fewer than 2: seeded
    addGender("suffix", "Jr.");
    addGender("suffix", "Sr.");
    addGender("suffix", "sen.", "de");
    addGender("suffix", "jun.", "de"); // two: not seeded

    auto tool = makeEngine();
    EXPECT_EQ(tool->curCountry(), germany);
    EXPECT_EQ(tool->curLanguage(), "de");
    EXPECT_EQ(tool->orgHints(), words({"GmbH"}));
    EXPECT_EQ(tool->jobHints(), words({"manager"}));
    ASSERT_EQ(tool->streetHints().size(), 1);
    // The row is filed under de and marked languageInit, while addWord marks its rows
    // dataBootstrap, so this one came from seeding.
    EXPECT_EQ(tool->streetHints().at(0)->languageCode(), "de");
    EXPECT_EQ(tool->streetHints().at(0)->source(), "languageInit");
    EXPECT_TRUE(tool->triggers().isEmpty());
    // Seeding adds to what is there: Herr stays, and the two English titles join it in sorted
    // order.
    EXPECT_EQ(tool->prefixes(), words({"Dr.", "Herr", "Mr."}));
    // Two German suffixes reach the minimum, so Jr. and Sr. stay out.
    EXPECT_EQ(tool->suffixes(), words({"jun.", "sen."}));
}

TEST_F(EngineVocabulary, NoLabelsSeedsTheFourNonPhoneTypesThenPhone)
{
    ScopedLocale locale("fr_FR");
    addWord("name", "name");
    addWord("address", "address");
    addWord("email", "email");
    addWord("url", "website");
    addWord("phone", "mobile phone");
    auto tool = makeEngine();
    // The lengths are 12, 7, 7, 5 and 4; address and website tie and must keep this order.
    EXPECT_EQ(tool->labels(), words({"mobile phone", "address", "website", "email", "name"}));
    EXPECT_EQ(tool->nonPhoneLabels().size(), 4);
    EXPECT_EQ(tool->phoneLabels(), words({"mobile phone"}));
    // Asks the store, not the engine, because seeding leaves rows for the new language in the
    // context.
    for (const model::Support* row : model::Support::allForTypeForLanguageInContext("phone", "fr", context()))
        EXPECT_EQ(row->source(), "languageInit");
}

TEST_F(EngineVocabulary, EnglishIsNeverSeededFromItself)
{
    ScopedLocale locale("en_US");
    // A single title is below the minimum of 2 that makes another language take the English ones.
    // Seeding English from itself would raise the store count checked below from 1 to 2.
    addGender("title", "Mr.");
    auto tool = makeEngine();
    EXPECT_EQ(tool->prefixes(), words({"Mr."}));
    EXPECT_EQ(model::Gender::allPrefixesForLanguageInContext("en", context()).size(), 1);
}

TEST_F(EngineVocabulary, WithoutEnglishRowsAListStaysEmpty)
{
    ScopedLocale locale("it_IT");
    auto tool = makeEngine();
    EXPECT_TRUE(tool->orgHints().isEmpty());
    EXPECT_TRUE(tool->labels().isEmpty());
    EXPECT_TRUE(tool->prefixes().isEmpty());
    // No country row was inserted, so the region IT finds nothing and the engine must cope with a
    // null country.
    EXPECT_EQ(tool->curCountry(), nullptr);
}

TEST(AddressType, ByIsoCodeInAnyCase)
{
    platform::UserDefaults settings{QString()};
    // The engine gets no context here; the address type follows from the code alone.
    CarvelloTool tool(settings);
    // Codes count in any case, and GB and uk share type 3. Whatever is not recognised falls back
    // to 1, including the empty code and the three-letter usa.
    const std::pair<const char*, int> cases[] = {
        {"US", 0}, {"Ca", 0}, {"ie", 0}, {"au", 0}, {"BR", 2}, {"ar", 2}, {"es", 2}, {"IT", 2}, {"pt", 2},
        {"GB", 3}, {"uk", 3}, {"fr", 1}, {"de", 1}, {"", 1}, {"usa", 1},
    };
    for (const auto& [code, type] : cases)
        EXPECT_EQ(tool.addressTypeForISO(QString::fromUtf8(code)), type) << code;
    EXPECT_EQ(tool.addressTypeForISO(QString()), 1);
}

TEST(ResultKeys, EveryWebServiceHasItsOpenFlag)
{
    QStringList keys;
    for (const engine::WebServiceKey& service : engine::webServiceKeys) {
        // Only the first letter is raised and the rest stays as it is, so a key spelled someSite
        // would need the flag openSomeSite.
        EXPECT_EQ(service.openFlag, "open" + service.key.left(1).toUpper() + service.key.mid(1));
        EXPECT_EQ(engine::openFlagForServiceKey(service.key), service.openFlag);
        keys.append(service.key);
    }
    // Duplicates go first, so 21 is the number of distinct keys; a key listed twice cannot make up
    // for a lost one.
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), 21);
    // A key that is no web service gives a null string, which isNull tells apart from an empty
    // one.
    EXPECT_TRUE(engine::openFlagForServiceKey("nameDict.first").isNull());
}

} // namespace
} // namespace carvello::testing
