/*
 * Runs the trigger codes of the DayLite preferences over a captured text. A single call takes the
 * text, a record, the preferences and the inputs; it writes what it finds into the record and
 * returns the text that remains. The tests therefore check both sides of each call, the changed
 * record and the returned text. Codes for fields and opportunity names can cut what they match,
 * while trigger words only tick keywords or set a category name. A keep mark carries over from one
 * field to the next within a call.
 */
#include "stores/daylite/DayliteTriggerCodes.h"

#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using stores::daylite::doDayliteSpecial;
using stores::daylite::TriggerInputs;

class DayliteTriggerCodesTest : public ::testing::Test {
protected:
    DayliteTriggerCodesTest() : ud(home.filePath("prefs.plist")) {}
    TempHome home;
    platform::UserDefaults ud;
};

// The codes of the extra text and date fields: where the code finds its text, what the field
// takes, and what is left of the text that goes on to the analysis.
TEST_F(DayliteTriggerCodesTest, ExtraFieldCodes)
{
    struct Case {
        const char* name;
        QString setting; // the value of defaultDayliteContactXV1 (or XDV1 for "date")
        QString text;
        QString field;
        QString left;
        QString sender = "";
        bool date = false;
    };
    // A code starting with %# takes the rest of a line, and one starting with %@ looks for a whole
    // word, so VIP is not found in VIPER. After the word, # gives the value to store; without it
    // the word itself is stored. Alternatives are separated by ||. A line cut between two carriage
    // returns disappears with one of them, but at either end of the text, or between line feeds, a
    // space stays in its place. A code that finds nothing empties the field and leaves the text
    // alone.
    const Case cases[] = {
        {"line code at the start", "%#Source:", "Source: trade fair\rJane Roe\rAcme", "trade fair", " \rJane Roe\rAcme"},
        {"line code in the middle", "%#Source:", "Jane Roe\rSource: trade fair\rAcme", "trade fair", "Jane Roe\rAcme"},
        {"line code at the end", "%#Source:", "Jane Roe\rAcme\rSource: trade fair", "trade fair", "Jane Roe\rAcme\r "},
        {"line feeds as line ends", "%#Source:", "Jane Roe\nSource: trade fair\nAcme", "trade fair", "Jane Roe\n \nAcme"},
        {"keep mark", "%#Source: +", "Jane Roe\rSource: trade fair\rAcme", "trade fair", "Jane Roe\rSource: trade fair\rAcme"},
        {"trigger ends its line: the next non-empty line", "%#Source:", "Jane Roe\rSource:\r\rtrade fair\rAcme", "trade fair",
         "Jane Roe\rAcme"},
        {"trigger missing: field emptied", "%#Source:", "Jane Roe\rAcme", "", "Jane Roe\rAcme"},
        {"trigger only inside a word", "%#Source:", "OpenSource: yes\rJane", "", "OpenSource: yes\rJane"},
        {"word code with a value", "%@VIP#Key account", "Jane Roe VIP\rAcme", "Key account", "Jane Roe \rAcme"},
        {"word code without a value", "%@VIP", "VIP Jane Roe", "VIP", " Jane Roe"},
        {"word code missing", "%@VIP#Key account", "Jane Roe\rAcme", "", "Jane Roe\rAcme"},
        {"word code never cuts inside a word", "%@VIP#Key account", "Jane Roe\rVIPER Corp", "", "Jane Roe\rVIPER Corp"},
        {"word found whole beside a longer one", "%@VIP", "VIPER Corp VIP", "VIP", "VIPER Corp "},
        {"second alternative finds", "%#Met at:||%#Source:", "Source: web\rJane", "web", " \rJane"},
        {"the last finding line code wins", "%#Met at:||%#Source:", "Met at: fair\rSource: web\rJane", "web", " \rJane"},
        {"a word code ends the alternatives", "%@VIP||%#Source:", "VIP\rSource: web", "VIP", "\rSource: web"},
        {"sender domain", "%$$", "Jane", "host", "Jane", "jane@host.tld"},
        {"sender address", "%$", "Jane", "jane@host.tld", "Jane", "jane@host.tld"},
        {"no sender", "%$$", "Jane", "", "Jane"},
        {"sender without at sign", "%$$", "Jane", "", "Jane", "jane.host.tld"},
        {"plain value stays", "Trade fair", "Source: x", "Trade fair", "Source: x"},
        {"date line code", "%#Met:", "Jane\rMet: 03/04/09\rAcme", "03/04/09", "Jane\rAcme", "", true},
        {"date fields take only line codes", "%@VIP", "VIP Jane", "%@VIP", "VIP Jane", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = c.date ? "defaultDayliteContactXDV1" : "defaultDayliteContactXV1";
        ud.setStringForKey(c.setting, key);
        // The record starts with the code itself, so a field that was emptied can be told from one
        // that was never touched, as in the date case that keeps %@VIP.
        QVariantMap record{{key, c.setting}};
        TriggerInputs inputs;
        inputs.augmentedEmailAddress = c.sender;
        const QString left = doDayliteSpecial(c.text, record, ud, inputs);
        EXPECT_EQ(record.value(key).toString().toStdString(), c.field.toStdString());
        EXPECT_EQ(left.toStdString(), c.left.toStdString());
        // All cases share one preferences object, and a text code left behind would run again in
        // the date cases, which use the other key.
        ud.removeObjectForKey(key);
    }
}

// The new opportunity's name, read from the record only when a new opportunity is asked for.
TEST_F(DayliteTriggerCodesTest, OpportunityName)
{
    struct Case {
        int newOpp;
        QString code;
        QString text;
        QString name;
        QString left;
    };
    // Here the cut line leaves a space between its two breaks, so Jane, Project: Big roof, Acme
    // keeps three lines. With newOpp at 0 the code stays in the record unread and the text is not
    // cut.
    const Case cases[] = {
        {1, "%#Project:", "Jane\rProject: Big roof\rAcme", "Big roof", "Jane\r \rAcme"},
        {1, "%@Roof#Roof job", "Jane wants a Roof", "Roof job", "Jane wants a "},
        {1, "%#Project:", "Jane", "", "Jane"},
        {1, "Plain name", "Jane Project: x", "Plain name", "Jane Project: x"},
        {0, "%#Project:", "Jane\rProject: Big roof", "%#Project:", "Jane\rProject: Big roof"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        QVariantMap record{{"defaultDayliteContactNewOpp", c.newOpp}, {"defaultDayliteContactNewOppName", c.code}};
        const QString left = doDayliteSpecial(c.text, record, ud, {});
        EXPECT_EQ(record.value("defaultDayliteContactNewOppName").toString().toStdString(), c.name.toStdString());
        EXPECT_EQ(left.toStdString(), c.left.toStdString());
    }
}

QVariantList keywordRows()
{
    return {QVariantMap{{"dogroup", 0}, {"groupid", 1}, {"groupname", "VIP"}},
            QVariantMap{{"dogroup", 0}, {"groupid", 2}, {"groupname", "Press"}}};
}

// Lists the names whose dogroup is 1, in row order. A key that the record lacks gives an empty
// list, the same as no ticks.
QStringList ticked(const QVariantMap& record, const QString& key)
{
    QStringList names;
    for (const QVariant& row : record.value(key).toList()) {
        if (row.toMap().value("dogroup").toInt() == 1)
            names << row.toMap().value("groupname").toString();
    }
    return names;
}

// Trigger words tick keywords and choose categories, and cut nothing.
TEST_F(DayliteTriggerCodesTest, TriggerWords)
{
    struct Case {
        const char* name;
        // The number beside each word decides what it does. In the cases below 7 and 8 tick
        // contact keywords by word and by line, 11 and 12 do the same for organizations, 5 and 6
        // choose the contact category, and 10 chooses the organization category by line.
        QList<capture::NoteFlag> words;
        QString text;
        QStringList contactKeywords;
        QStringList organizationKeywords;
        QString contactCategory;
        QString organizationCategory;
    };
    const QString forty(40, 'x');
    // Names match without regard to case or outer spaces, and the record gets the spelling of the
    // list: lead#Hot Lead stores Hot lead. Without a # the trigger word is itself the name, so vip
    // ticks VIP. A name that is not in the list changes nothing.
    const Case cases[] = {
        {"keyword by line at the end of the text", {{"Keyword:", 8}}, "Jane\rKeyword: VIP", {"VIP"}, {}, "", ""},
        {"keyword by line with a line after it", {{"Keyword:", 8}}, "Keyword: press\rJane", {"Press"}, {}, "", ""},
        {"keyword line too long", {{"Keyword:", 8}}, "Jane\rKeyword: " + forty, {}, {}, "", ""},
        {"keyword word ends the text", {{"Keyword:", 8}}, "Jane Keyword:", {}, {}, "", ""},
        {"keyword by word with a name", {{"reporter#Press", 7}}, "Jane, Reporter", {"Press"}, {}, "", ""},
        {"organisation keyword by word", {{"vip", 11}}, "Acme VIP", {}, {"VIP"}, "", ""},
        {"organisation keyword by line", {{"Org kw:", 12}}, "Org kw:  Press  \rAcme", {}, {"Press"}, "", ""},
        {"contact category by word", {{"lead#Hot Lead", 5}}, "a lead", {}, {}, "Hot lead", ""},
        {"contact category by line", {{"Cat:", 6}}, "Cat: customers\rJane", {}, {}, "Customers", ""},
        {"the later category word wins", {{"lead#Hot Lead", 5}, {"buyer#Customers", 5}}, "lead buyer", {}, {}, "Customers", ""},
        {"organisation category by line", {{"Org cat:", 10}}, "Org cat: partner\r", {}, {}, "", "Partner"},
        {"unknown category changes nothing", {{"Cat:", 6}}, "Cat: Nobody", {}, {}, "before", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The contact category starts as a text that no list contains, so a case that leaves it
        // alone can be told from one that clears it.
        QVariantMap record{{"contactKeywordArray", keywordRows()},
                           {"organizationKeywordArray", keywordRows()},
                           {"contactCategoryName", "before"},
                           {"organizationCategoryName", ""}};
        TriggerInputs inputs;
        inputs.triggerWords = c.words;
        inputs.contactCategoryNamesArray = {"- No Category -", "Hot lead", "Customers"};
        inputs.organizationCategoryNamesArray = {"- No Category -", "Partner"};
        const QString left = doDayliteSpecial(c.text, record, ud, inputs);
        EXPECT_EQ(left, c.text);
        EXPECT_EQ(ticked(record, "contactKeywordArray"), c.contactKeywords);
        EXPECT_EQ(ticked(record, "organizationKeywordArray"), c.organizationKeywords);
        // An empty contactCategory in a case means that no change is expected, not that the
        // category becomes empty.
        if (!c.contactCategory.isEmpty())
            EXPECT_EQ(record.value("contactCategoryName").toString(), c.contactCategory);
        else
            EXPECT_EQ(record.value("contactCategoryName").toString(), "before");
        EXPECT_EQ(record.value("organizationCategoryName").toString(), c.organizationCategory);
    }
}

// A code with the keep mark stops every later cut of the same run.
TEST_F(DayliteTriggerCodesTest, KeepMarkHoldsForTheRestOfTheRun)
{
    // Only the first field has the mark. The second would cut its line when run alone, so the
    // unchanged text shows that the mark outlives its own code. The record starts empty, so both
    // codes must come from the preferences.
    ud.setStringForKey("%#Source: +", "defaultDayliteContactXV1");
    ud.setStringForKey("%#Met:", "defaultDayliteContactXV2");
    QVariantMap record;
    const QString text = "Source: web\rMet: fair\rJane";
    EXPECT_EQ(doDayliteSpecial(text, record, ud, {}), text);
    EXPECT_EQ(record.value("defaultDayliteContactXV1"), "web");
    EXPECT_EQ(record.value("defaultDayliteContactXV2"), "fair");
}

} // namespace
} // namespace carvello::testing
