/*
 * Checks how values get into the F-Script and SQL sent to DayLite, and how the answers come back.
 * The template tests work on strings alone: a value is escaped, filled into a command and wrapped
 * in the eval text, then read back through the peer's decoder and a small F-Script reader. The SQL
 * tests put rows into a fake peer with plain INSERT statements and ask the adapter for them. A
 * failed query shows as an empty optional and a query without rows as an empty list, and the last
 * test keeps the two apart.
 */
#include "DayliteFakePeer.h"

#include "platform/UserDefaults.h"
#include "stores/daylite/CarvelloDayLite.h"
#include "stores/daylite/DayliteTemplates.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using namespace stores::daylite;

// The F-Script text read the way F-Script reads it: the contents of its string literals (a
// doubled quote is one quote) and the code around them. Nothing when a literal is left open.
struct FScriptParts {
    QStringList literals;
    QString code;
};
// Reads the text in one pass. From a:'x''y'. it returns the literal x'y and the code a:'?'. so any
// part of a value that got out of its literal turns up in code, where the tests look for it.
std::optional<FScriptParts> readFScript(const QString& text)
{
    FScriptParts parts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '\'') {
            parts.code += text.at(i);
            continue;
        }
        QString literal;
        // The loop has no end condition because running out of text here means the closing quote
        // never came. The first ++i steps over the opening quote.
        for (++i;; ++i) {
            if (i >= text.size())
                return std::nullopt;
            if (text.at(i) == '\'') {
                // The second quote of a pair is skipped here, or it would be taken for the closing
                // one. The size check comes first because the closing quote may be the last
                // character.
                if (i + 1 < text.size() && text.at(i + 1) == '\'') {
                    literal += '\'';
                    ++i;
                    continue;
                }
                break;
            }
            literal += text.at(i);
        }
        parts.literals << literal;
        parts.code += "'?'";
    }
    return parts;
}

// Values that try every way out of a literal.
const QStringList kAwkwardValues = {
    "O'Brien Ltd",
    "two '' quotes and a lone '",
    "He said \"hi\" \\ C:\\path\\",
    "line one\nline two\rline three\r\n",
    "note about ##CONTACTID## and ##notetext## and ##",
    "Zoë Ångström, 東京 — Straße",
    "x'. oc saveChanges. evil := 'y",
    "'); DROP TABLE Organization; --",
};

// Every F-Script command with a text value: the value comes back out of the eval text whole,
// inside the literal it was meant for, and nothing it holds is filled again.
TEST(DayliteTemplates, TextValuesArriveWholeInTheirFScriptLiterals)
{
    struct Case {
        const char* name;
        QString command;
        QString textPlaceholder;
        TemplateValues others;
    };
    const Case cases[] = {
        {"newLabelWithNameForType", Templates::newLabelWithNameForType, "LABELNAME", {{"LABELTYPE", "3"}}},
        {"newEmailLabelWithName", Templates::newEmailLabelWithName, "LABELNAME", {}},
        {"addSMSEmailWithLabel", Templates::addSMSEmailWithLabel, "EMAILADDRESS", {{"CONTACTID", "7"}, {"LABELID", "9"}}},
        {"newTask title", Templates::newTask, "TASKTITLE", {{"TASKDETAILS", "d"}, {"TASKPRIORITY", "2"}}},
        {"newTask details", Templates::newTask, "TASKDETAILS", {{"TASKTITLE", "t"}, {"TASKPRIORITY", "2"}}},
        {"linkNewOpportunityToContact", Templates::linkNewOpportunityToContact, "OPPTITLE", {{"CONTACTID", "7"}}},
        {"linkNewOpportunityToOrganization", Templates::linkNewOpportunityToOrganization, "OPPTITLE", {{"ORGID", "8"}}},
        {"linkNewNoteToContact", Templates::linkNewNoteToContact, "NOTETEXT",
         {{"NOTETITLE", "t"}, {"SETCAT", ""}, {"CONTACTID", "7"}}},
        {"linkNewNoteToOrganization", Templates::linkNewNoteToOrganization, "NOTETITLE",
         {{"NOTETEXT", "n"}, {"SETCAT", ""}, {"ORGID", "8"}}},
        {"linkNewNoteToContactAndOrganization", Templates::linkNewNoteToContactAndOrganization, "NOTETEXT",
         {{"NOTETITLE", "t"}, {"SETCAT", ""}, {"CONTACTID", "7"}, {"ORGID", "8"}}},
    };
    for (const Case& c : cases) {
        for (const QString& value : kAwkwardValues) {
            SCOPED_TRACE(std::string(c.name) + " / " + value.toStdString());
            TemplateValues values = c.others;
            // fScriptText prepares only the contents; the quotes around them stand in the
            // template. Without the doubling, x'. oc saveChanges. evil := 'y would close its
            // literal after the x and the rest would run as code.
            values.insert(c.textPlaceholder, fScriptText(value));
            const std::optional<QString> filled = fillTemplate(saveScript(c.command), values);
            ASSERT_TRUE(filled);
            const std::optional<QString> arrived = DayliteFakePeer::fScriptOfEvalText(evalText(*filled));
            ASSERT_TRUE(arrived);
            EXPECT_EQ(*arrived, *filled);
            const std::optional<FScriptParts> parts = readFScript(*arrived);
            ASSERT_TRUE(parts);
            // This also shows that filling goes over the text only once. With CONTACTID set to 7,
            // a second pass would turn the ##CONTACTID## inside a value into 7, and no literal
            // would equal the value.
            EXPECT_TRUE(parts->literals.contains(value));
            EXPECT_FALSE(parts->code.contains("##")) << parts->code.toStdString();
            EXPECT_TRUE(parts->code.endsWith(" oc saveChanges.")) << parts->code.toStdString();
        }
    }
}

// One command spelled out: the linked note as DayLite receives it.
TEST(DayliteTemplates, LinkedNoteEvalText)
{
    const std::optional<QString> filled =
        fillTemplate(saveScript(Templates::linkNewNoteToContact), {{"NOTETITLE", fScriptText("Met at O'Neil's")},
                                                                   {"NOTETEXT", fScriptText("He said \"hi\" \\ ##CONTACTID##")},
                                                                   {"SETCAT", ""},
                                                                   {"CONTACTID", "42"}});
    ASSERT_TRUE(filled);
    // Two layers of escaping show here. F-Script doubles the single quotes, so O'Neil's becomes
    // O''Neil''s, and the AppleScript string around it then puts a backslash before each double
    // quote and backslash.
    EXPECT_EQ(evalText(*filled).toStdString(),
              "tell application \"Daylite\" to eval \"oc := ((NSApplication sharedApplication) firstDayliteDocument) "
              "objectContext. contact := oc objectForEntityNamed:'Contact' wherePrimaryKeyValueIs:42. newNote := "
              "((oc creationContext) createObjectForEntityNamed:'Note' addToObjectContext:YES). newNote setTitle:'Met at "
              "O''Neil''s'; setPlainTextRepresentation:'He said \\\"hi\\\" \\\\ ##CONTACTID##'. (oc linkingContext) "
              "linkObject:contact toObject:newNote. oc saveChanges.\"");
}

TEST(DayliteTemplates, PlaceholdersMatchInAnyCaseAndMissingOnesFail)
{
    EXPECT_EQ(fillTemplate("a ##id## b ##Id## c ##ID##", {{"ID", "5"}}), QString("a 5 b 5 c 5"));
    // DayLite's task template writes its details placeholder as ##TASKDETAILs##.
    const std::optional<QString> task = fillTemplate(Templates::newTask, {{"TASKTITLE", "T"}, {"TASKDETAILS", "D"}, {"TASKPRIORITY", "1"}});
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->contains("setDetails:'D'"));
    EXPECT_FALSE(fillTemplate(Templates::linkContactToOrg, {{"CONTACTID", "1"}}));
    // Marks that make no placeholder stay text.
    EXPECT_EQ(fillTemplate("## #### ###A## #", {{"A", "x"}}), QString("## #### #x #"));
}

TEST(DayliteTemplates, NumbersAreDecimalIntegersOnly)
{
    struct Case {
        QVariant value;
        std::optional<QString> text;
    };
    // The number is written anew, so 0012 gives 12 and 3.0 gives 3, while 2.5 is refused rather
    // than rounded. A text must be a number from end to end, because the result stands in commands
    // without quotes, as in wherePrimaryKeyValueIs:42. Twenty nines exceed the largest 64-bit
    // integer, 9223372036854775807.
    const Case cases[] = {
        {QVariant(42), QString("42")},
        {QVariant(qlonglong(-7)), QString("-7")},
        {QVariant(3.0), QString("3")},
        {QVariant(true), QString("1")},
        {QVariant("0012"), QString("12")},
        {QVariant("-3"), QString("-3")},
        {QVariant(2.5), std::nullopt},
        {QVariant("12 or 1=1"), std::nullopt},
        {QVariant("1;"), std::nullopt},
        {QVariant(" 12"), std::nullopt},
        {QVariant(""), std::nullopt},
        {QVariant("-"), std::nullopt},
        {QVariant("99999999999999999999"), std::nullopt},
        {QVariant(), std::nullopt},
        {QVariant(QVariantList{1}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(integerText(c.value), c.text) << c.value.toString().toStdString();
}

// Members are built in the order of their declaration: home has to precede ud, which takes its
// path, and both ud and peer have to precede adapter, which is given them.
class DayliteSqlTest : public ::testing::Test {
protected:
    DayliteSqlTest() : ud(home.filePath("prefs.plist")), adapter(peer, ud) {}
    TempHome home;
    platform::UserDefaults ud;
    DayliteFakePeer peer;
    CarvelloDayLite adapter;
};

// The SQL templates with text values run on the fixture: each awkward name finds its own row, and
// the table is unharmed.
TEST_F(DayliteSqlTest, NamesWithQuotesFindTheirRowsOnly)
{
    // The eight names get the keys 10 to 17, and each key is shared by all the rows of its name,
    // so a wrong key in an answer tells which name was confused.
    qlonglong key = 10;
    for (const QString& name : kAwkwardValues) {
        SCOPED_TRACE(name.toStdString());
        // The quotes are doubled here by hand, so a quoting error in the adapter can't be hidden
        // by the same error in the fixture.
        const QString quoted = QString(name).replace("'", "''");
        peer.exec(QString("INSERT INTO Organization VALUES (%1, '%2', NULL);").arg(key).arg(quoted));
        peer.exec(QString("INSERT INTO Label VALUES (%1, '%2', 2, NULL);").arg(key).arg(quoted));
        peer.exec(QString("INSERT INTO Category VALUES (%1, '%2');").arg(key).arg(quoted));
        peer.exec(QString("INSERT INTO Contact (_rowid, firstname, lastname, deletionuserid, categoryid, defaultelectronicaddressid) VALUES (%1, 'A', 'B', NULL, %1, NULL);").arg(key));
        // The Mobile labels start at 1010 because 10 to 17 already belong to the labels with the
        // awkward names.
        peer.exec(QString("INSERT INTO Label VALUES (%1, 'Mobile', 1, NULL);").arg(key + 1000));
        peer.exec(QString("INSERT INTO Phone (_rowid, contactid, labelid, phonenumber, deletionuserid) VALUES (%1, %1, %2, '555-01%1', NULL);").arg(key).arg(key + 1000));
        EXPECT_EQ(adapter.orgIDForOrgName(name), key);
        EXPECT_EQ(adapter.labelIDForLabelName(name), QString::number(key));
        const QVariantList sms = adapter.smsContactsForCatName(name);
        ASSERT_EQ(sms.size(), 1);
        EXPECT_EQ(sms.first().toMap().value("contactid").toLongLong(), key);
        EXPECT_EQ(sms.first().toMap().value("mobilephone"), QString("555-01%1").arg(key));
        ++key;
    }
    EXPECT_EQ(adapter.orgIDForOrgName("O'Brien"), 0);
    EXPECT_EQ(adapter.orgIDForOrgName("O'Brien Ltd"), 10);
    // One of the names holds a DROP TABLE, so finding all eight rows shows that it was compared
    // and not run.
    EXPECT_EQ(peer.scalar("SELECT count(*) FROM Organization").toLongLong(), kAwkwardValues.size());
    EXPECT_TRUE(peer.sqlStatements.contains("SELECT  _rowid as orgID from Organization where deletionuserid is null and "
                                            "name = 'O''Brien Ltd' order by _rowid"));
}

TEST_F(DayliteSqlTest, ListsAndLookupsOfTheFixture)
{
    // Some rows are there to be left out: Old and Gone with 0 in their third column, and a label,
    // a contact and an organization with a number where their neighbours hold NULL.
    peer.exec("INSERT INTO OrganizationType VALUES (1, 'Supplier', 1), (2, 'Customer', 1), (3, 'Old', 0), (4, 'Customer', 1);"
              "INSERT INTO RegionType VALUES (1, 'North', 1);"
              "INSERT INTO IndustryType VALUES (5, 'Mining', 1), (6, 'Fishing', 1);"
              "INSERT INTO Keyword VALUES (1, 'VIP', 1, 1, 0), (2, 'Press', 1, 1, 1), (3, 'Gone', 0, 1, 1);"
              "INSERT INTO Label VALUES (1, 'Twitter', 3, NULL), (2, 'Deleted', 3, 5), (3, 'Work', 2, NULL);"
              "INSERT INTO Contact (_rowid, firstname, lastname, deletionuserid, categoryid, defaultelectronicaddressid) VALUES (1, 'Ada', 'Byron', NULL, NULL, NULL), (2, 'Gone', 'Away', 9, NULL, NULL);"
              "INSERT INTO Organization VALUES (1, 'Acme', NULL), (2, 'Acme', NULL), (3, 'Dead', 4);");
    EXPECT_EQ(adapter.typeNames(), QStringList({"Customer", "Customer", "Supplier"}));
    EXPECT_EQ(adapter.industryNames(), QStringList({"Fishing", "Mining"}));
    EXPECT_EQ(adapter.organizationIndustryIDForName("Mining"), 5);
    EXPECT_EQ(adapter.organizationTypeIDForName("Customer"), std::nullopt); // two rows of that name
    EXPECT_EQ(adapter.organizationTypeIDForName("customer"), std::nullopt); // names compare exactly
    EXPECT_EQ(adapter.organizationRegionIDForName("North"), 1);
    // Unlike the type lookup, which gives nothing for a doubled name, this one takes the lowest
    // _rowid, so 1 wins over 2.
    EXPECT_EQ(adapter.orgIDForOrgName("Acme"), 1);
    EXPECT_EQ(adapter.orgIDForOrgName("Dead"), 0);

    const std::optional<QVariantList> keywords = adapter.contactKeywords();
    ASSERT_TRUE(keywords);
    ASSERT_EQ(keywords->size(), 2);
    EXPECT_EQ(keywords->at(0).toMap(), (QVariantMap{{"dogroup", 0}, {"groupid", 2}, {"groupname", "Press"}}));
    EXPECT_EQ(adapter.organizationKeywords()->size(), 1);

    const std::optional<QVariantList> web = adapter.urlLabels();
    ASSERT_TRUE(web);
    EXPECT_EQ(*web, (QVariantList{QVariantMap{{"id", 1}, {"name", "Twitter"}}}));
    EXPECT_EQ(adapter.labelIDForLabelName("Work"), "3");
    // isNull is needed because a comparison with an empty text would also accept a label ID that
    // is empty but not null.
    EXPECT_TRUE(adapter.labelIDForLabelName("Home").isNull());

    EXPECT_EQ(adapter.myName(), "Ada Byron");
    // Contact 2 has its deletionuserid set, so the name falls back although the row is still
    // there.
    peer.currentUser = QVariantMap{{"DayLiteEntity", "Contact"}, {"DayLitePrimaryKey", 2}};
    EXPECT_EQ(adapter.myName(), "Unknown Name");
    EXPECT_EQ(adapter.contactCountForCategory(0), 1);
}

TEST_F(DayliteSqlTest, ExtraFieldNamesAreSixteenWithBlanksForMissingOnes)
{
    EXPECT_EQ(adapter.contactExtraFieldNames(), QStringList());
    peer.exec("INSERT INTO ExtraFieldsNames (typeString, extra1, extra12, extraDate1, extraDate3, extraDate4) "
              "VALUES ('Contact', 'Source', 'Twelve', 'Met', 'Third', 'Fourth'), ('Organization', 'X', '', '', '', '');");
    const QStringList names = adapter.contactExtraFieldNames();
    ASSERT_EQ(names.size(), 16);
    EXPECT_EQ(names.at(0), "Source");
    EXPECT_EQ(names.at(1), "");
    // Twelve text fields come before the four dates, so extraN sits at index N - 1 and extraDateN
    // at 11 + N, which puts extraDate4 at 15.
    EXPECT_EQ(names.at(11), "Twelve");
    EXPECT_EQ(names.at(12), "Met");
    EXPECT_EQ(names.at(13), ""); // extraDate2 is missing
    EXPECT_EQ(names.at(15), "Fourth");
}

// A script that fails, or answers something else than rows, is a failure, not an empty answer.
TEST_F(DayliteSqlTest, AnswersThatAreNotRowsAreFailures)
{
    EXPECT_EQ(adapter.perform("SELECT 1 as one"), (QVariantList{QVariantMap{{"one", 1}}}));
    EXPECT_EQ(adapter.perform("SELECT nonsense FROM Nowhere"), std::nullopt);
    // The query itself works, but its row has no column named two, and that alone makes it a
    // failure.
    EXPECT_EQ(adapter.performExpecting("SELECT 1 as one", {"two"}), std::nullopt);
    using platform::AppleEventDescriptor;
    AppleEventDescriptor textInList = AppleEventDescriptor::listDescriptor();
    textInList.insertDescriptorAtIndex(AppleEventDescriptor::descriptorWithString("row?"), 1);
    // The three calls below take these answers in order: a bare text, a list holding a text, and a
    // list with no items. Only the last is a valid empty answer.
    peer.sqlAnswers = {{AppleEventDescriptor::descriptorWithString("no rows"), {}}, {textInList, {}},
                       {AppleEventDescriptor::listDescriptor(), {}}};
    EXPECT_EQ(adapter.contactKeywords(), std::nullopt);
    EXPECT_EQ(adapter.contactKeywords(), std::nullopt);
    EXPECT_EQ(adapter.contactKeywords(), QVariantList());
}

} // namespace
} // namespace carvello::testing
