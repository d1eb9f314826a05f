/*
 * Pins the AppleScript text that is sent to Entourage, character by character, and what is made of
 * the answers. A recording host stands where scripts would run: it keeps each source and hands out
 * the queued answers one after another, and a script with no answer left fails. Tests clear the
 * recorded sources between steps, but that does not empty the answers, so each step has to queue
 * just as many as its scripts will use. The last test covers handlers of a compiled script, which
 * get their arguments as descriptors instead of source text.
 */
#include "stores/entourage/CarvelloEntourage.h"
#include "stores/entourage/EntourageScripts.h"

#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/RecordingScriptHost.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using platform::AppleEventDescriptor;
using stores::CarvelloEntourage;

// The space at the end matters: several scripts continue with a space of their own, so two spaces
// in a row are expected there.
const QString kTell = QStringLiteral("tell application \"Microsoft Entourage\" ");
// Built from kTell, so it has to stay below it; constants of one source file are initialised in
// the order they are written.
const QString kNewContact = kTell + QStringLiteral("\r set newK to make new contact with properties ");
const QString kContactEnd = QStringLiteral("\r GUID of newK \r end tell");

AppleEventDescriptor text(const QString& value) { return AppleEventDescriptor::descriptorWithString(value); }

AppleEventDescriptor list(const QStringList& values)
{
    AppleEventDescriptor descriptor = AppleEventDescriptor::listDescriptor();
    // Descriptor lists count from 1, hence the i + 1.
    for (qsizetype i = 0; i < values.size(); ++i)
        descriptor.insertDescriptorAtIndex(text(values[i]), i + 1);
    return descriptor;
}

// All six keys are set in each address, with empty texts for the parts not given, so leaving out a
// part depends on its value and not on a missing key.
QVariantMap address(const QString& street1, const QString& street2, const QString& city, const QString& state = "",
                    const QString& postal = "", const QString& country = "")
{
    return {{"street1", street1}, {"street2", street2}, {"city", city},
            {"state", state},     {"postal", postal},   {"country", country}};
}

class EntourageScriptsTest : public ::testing::Test {
protected:
    EntourageScriptsTest() : ud(home.filePath("prefs.plist")) {}
    TempHome home;
    platform::UserDefaults ud;
    RecordingScriptHost host;
};

// Quotes, backslashes, line breaks and letters beyond ASCII land escaped inside their literals;
// nothing in a value can end a literal early.
TEST_F(EntourageScriptsTest, ContactScriptEscapesEveryValue)
{
    // The values carry the characters that could end a literal or the property list, such as
    // quotes, a closing brace and a final backslash. Others must not show up at all: the
    // one-letter suffix, the empty nickname and work e-mail, and the entries for no project and no
    // category.
    const QVariantMap record{
        {"nameDict", QVariantMap{{"prefix", "Dr."}, {"first", "Zoë"}, {"last", "O\"Brien"}, {"suffix", "J"}, {"nick", ""}}},
        {"org", "Back\\slash & Co"},
        {"job", "Chief \"Fun\" Officer"},
        {"mobilePhone", "+1 555 123 4567"},
        {"homeEmail", "zoe@example.org"},
        {"workEmail", ""},
        {"smsEmail", "5551234567@sms.example"},
        {"workURL", "https://ex.org/a\"b"},
        {"homeAddrDict", address("12 Rue Ça - Suite 4", "Bâtiment \"B\"", "Montréal", "QC", "H2X 1Y4", "Canada")},
        {"workAddrDict", address("", "", "Oslo")},
        {"twitter", "@zoe"},
        {"notes", "Line one\nLine two, }\\"},
        {"project1Name", "Launch \"X\""},
        {"project2Name", "- No Project -"},
        {"entourageGroup1Name", "- No Category -"},
    };
    host.answer(text("GUID-1"));
    EXPECT_EQ(CarvelloEntourage::entourageContactFromCarvello(record), "GUID-1");
    ASSERT_EQ(host.sources.size(), 1);
    // Backslashes and double quotes are escaped, while line breaks stay as they are inside the
    // literals. The street is split at its " - " and the second street line follows, which makes
    // three lines. The description joins the Twitter name and the notes with blank lines between
    // and after them.
    EXPECT_EQ(host.sources[0],
              kNewContact
                  + "{title:\"Dr.\", first name:\"Zoë\", last name:\"O\\\"Brien\", company:\"Back\\\\slash & Co\", "
                    "job title:\"Chief \\\"Fun\\\" Officer\", mobile phone number:\"+1 555 123 4567\", "
                    "email address:{{label:home, contents:\"zoe@example.org\"}, {label:other, contents:\"5551234567@sms.example\"}}, "
                    "business web page:\"https://ex.org/a\\\"b\", "
                    "home address:{street address:\"12 Rue Ça\rSuite 4\rBâtiment \\\"B\\\"\", city:\"Montréal\", "
                    "state:\"QC\", zip:\"H2X 1Y4\", country:\"Canada\"}, business address:{city:\"Oslo\"}, "
                    "description:\"@zoe\r\rLine one\nLine two, }\\\\\r\r\"}"
                    "\r set project list of newK to ((every project whose name is in {\"Launch \\\"X\\\"\"}) as list)"
                  + kContactEnd);
}

TEST_F(EntourageScriptsTest, ContactScriptShapes)
{
    struct Case {
        const char* what;
        QVariantMap record;
        QString expected;
    };
    // The shapes test where commas and braces go when parts are absent. A second street line
    // without a first keeps its leading return, but a first without a second gets none at the end.
    // An address with only empty parts vanishes altogether, so the property list can be just {},
    // followed by the project and category lines.
    const Case cases[] = {
        {"an empty record makes an empty property list", {}, kNewContact + "{}" + kContactEnd},
        {"one-letter prefix and suffix are not sent; the home page last ends the list without a comma",
         {{"nameDict", QVariantMap{{"prefix", "M"}, {"first", "Al"}, {"suffix", "I"}}}, {"homeURL", "http://al.example"}},
         kNewContact + "{first name:\"Al\", home web page:\"http://al.example\"}" + kContactEnd},
        {"both addresses, home first; a street without \" - \" and an empty address left out",
         {{"workAddrDict", address("1 Main St", "", "Springfield")},
          {"homeAddrDict", address("", "Flat 2", "")},
          {"homeFaxPhone", "555 1"}},
         kNewContact
             + "{home fax phone number:\"555 1\", home address:{street address:\"\rFlat 2\"}, "
               "business address:{street address:\"1 Main St\", city:\"Springfield\"}}"
             + kContactEnd},
        {"categories and projects, the none entries left out",
         {{"entourageGroup1Name", "Clients"}, {"entourageGroup2Name", "- No Category -"}, {"entourageGroup3Name", "VIP"},
          {"project3Name", "Q3"}, {"workAddrDict", address("", "", "")}},
         kNewContact
             + "{}\r set project list of newK to ((every project whose name is in {\"Q3\"}) as list)"
               "\r set category of newK to ((every category whose name is in {\"Clients\", \"VIP\"}) as list)"
             + kContactEnd},
    };
    for (const Case& c : cases) {
        // Without this the count below would include the earlier cases. No answer is queued,
        // because only the script matters here and the returned value is ignored.
        host.sources.clear();
        CarvelloEntourage::entourageContactFromCarvello(c.record);
        ASSERT_EQ(host.sources.size(), 1) << c.what;
        EXPECT_EQ(host.sources[0], c.expected) << c.what;
    }
}

TEST_F(EntourageScriptsTest, TaskScript)
{
    const QString start = kTell + "\r set newT to make new task with properties ";
    const QString end = "\r GUID of newT \r end tell";
    struct Case {
        const char* what;
        QVariantMap task;
        QString expected;
    };
    // The priority is the one value that goes into the script without quotes, so escaping can't
    // protect it and only known words pass: High becomes high, while 3 or a text with more behind
    // the word is dropped. A name needs at least two letters, so X is left out and Go is sent. The
    // due date is set in a separate step, through x.
    const Case cases[] = {
        {"everything, values escaped",
         {{"priority", "High"}, {"name", "Call \"Bo\""}, {"details", "a\\b\rc"}, {"dueDate", "1/2/27 9:00:00 AM"},
          {"project", "P\"1"}, {"category", "Ça"}},
         start + "{priority:high, name:\"Call \\\"Bo\\\"\", content:\"a\\\\b\rc\"}"
             + "\r set x to date \"1/2/27 9:00:00 AM\" \r set due date of newT to x"
             + "\r set project list of newT to ((every project whose name is in {\"P\\\"1\"}) as list)"
             + "\r set category of newT to ((every category whose name is in {\"Ça\"}) as list)" + end},
        {"a one-letter name is not sent and no due date without the key",
         {{"priority", "normal"}, {"name", "X"}, {"details", "Text"}},
         start + "{priority:normal, content:\"Text\"}" + end},
        {"a priority that is not one of Entourage's words is left out, never pasted",
         {{"priority", "high}\r do shell script \"rm\" --"}, {"name", "Go"}},
         start + "{name:\"Go\"}" + end},
        {"a numeric priority is left out too", {{"priority", 3}, {"name", "Go"}}, start + "{name:\"Go\"}" + end},
    };
    for (const Case& c : cases) {
        host.sources.clear();
        host.answer(text("T-1"));
        EXPECT_EQ(CarvelloEntourage::entourageTaskFromCarvello(c.task), "T-1") << c.what;
        ASSERT_EQ(host.sources.size(), 1) << c.what;
        EXPECT_EQ(host.sources[0], c.expected) << c.what;
    }
}

TEST_F(EntourageScriptsTest, DuplicateCheckOrderAndOpening)
{
    // Each check answers with the GUID of the first match or with an empty text, so an empty
    // answer means going on to the next check.
    const QString tail = " \r if ((count of x) > 0) then return GUID of first item of x \r return \"\" \r end tell";
    const QString workCheck = kTell + " \r set x to (find \"w@x.org\")" + tail;
    const QString homeCheck = kTell + " \r set x to (find \"h\\\"@x.org\")" + tail;
    const QString nameCheck = kTell + " \r set x to (every contact whose (first name is \"Ann\" and last name is \"Lee\"))" + tail;
    // The number is put into z once and compared with six phone fields, so a home number also
    // finds a contact that has it as a fax or mobile number.
    const QString phoneCheck = kTell
                               + " \r set z to \"555 1\" \r set x to (every contact whose (mobile phone number is z or "
                                 "home phone number is z or business phone number is z or main phone number is z or "
                                 "business fax phone number is z or home fax phone number is z))"
                               + tail;
    const QVariantMap person{{"nameDict", QVariantMap{{"first", "Ann"}, {"last", "Lee"}}},
                             {"workEmail", "w@x.org"},
                             {"homeEmail", "h\"@x.org"},
                             {"homePhone", "555 1"}};
    // These two settings switch on the name and phone checks. The e-mail checks do not depend on
    // them, as the last step shows.
    ud.setBoolForKey(true, "matchEntourageByName");
    ud.setBoolForKey(true, "matchEntourageByPhone");

    // Nothing found anywhere: every check in order, nothing opened.
    host.answer(text(""));
    host.answer(text(""));
    host.answer(text(""));
    host.answer(text(""));
    EXPECT_FALSE(CarvelloEntourage::matchFound(person, ud));
    EXPECT_EQ(host.sources, (QStringList{workCheck, homeCheck, nameCheck, phoneCheck}));

    // The home e-mail is known: that contact opens, and the later checks are not asked.
    host.sources.clear();
    host.answer(text(""));
    // The GUID holds a quote to show that it too is escaped on its way into the opening script.
    // The third answer is for that script.
    host.answer(text("G\"7"));
    host.answer(text(""));
    EXPECT_TRUE(CarvelloEntourage::matchFound(person, ud));
    EXPECT_EQ(host.sources, (QStringList{workCheck, homeCheck,
                                         kTell + " \r open (first contact whose GUID is \"G\\\"7\") \r activate \r end tell"}));

    // A company is checked by its organisation alone; without one there is nothing to check.
    host.sources.clear();
    // One answer is enough for both calls, because the company without an organisation sends no
    // script.
    host.answer(text(""));
    EXPECT_FALSE(CarvelloEntourage::matchFound({{"isCompany", true}, {"org", "Acme"}, {"workEmail", "w@x.org"}}, ud));
    EXPECT_FALSE(CarvelloEntourage::matchFound({{"isCompany", true}, {"org", ""}}, ud));
    EXPECT_EQ(host.sources, QStringList{kTell + " \r set x to (every contact whose company is \"Acme\")" + tail});

    // A failing script counts as no match.
    host.sources.clear();
    // With both settings off only the two e-mail checks are left. Neither has an answer, and the
    // failure of the first does not keep the second from being asked.
    ud.setBoolForKey(false, "matchEntourageByName");
    ud.setBoolForKey(false, "matchEntourageByPhone");
    EXPECT_FALSE(CarvelloEntourage::matchFound(person, ud));
    EXPECT_EQ(host.sources.size(), 2);
}

TEST_F(EntourageScriptsTest, OtherScripts)
{
    CarvelloEntourage::openEntourageTaskGUID("T\\1");
    CarvelloEntourage::addMobileEmailAddressForGUID("5551234567@sms.example", "G\"1");
    host.answer(AppleEventDescriptor::descriptorWithInt32(42));
    EXPECT_EQ(CarvelloEntourage::contactCount(), 42);
    // The one answer was used up by the call before, so this script fails, and -1 keeps that apart
    // from a count of 0.
    EXPECT_EQ(CarvelloEntourage::contactCount(), -1);
    host.answer(text("Ann Lee"));
    EXPECT_EQ(CarvelloEntourage::myName(), "Ann Lee");
    EXPECT_TRUE(CarvelloEntourage::myEmail().isNull());
    // The result is not looked at; the call is here for its script, the last in the list below.
    CarvelloEntourage::myLocation();
    // Failed scripts are recorded too, which is why the count appears twice.
    EXPECT_EQ(host.sources,
              (QStringList{
                  kTell + " \r open (first task whose GUID is \"T\\\\1\") \r activate \r end tell",
                  kTell + "to make new email address at (first contact whose GUID is \"G\\\"1\") with properties "
                          "{label:other, contents:\"5551234567@sms.example\"}",
                  kTell + "to count of every contact",
                  kTell + "to count of every contact",
                  kTell + " to first name of me contact & \" \" & last name of me contact",
                  kTell + " to contents of default email address of me contact",
                  kTell + " \r set z to \"\" \r set space to \" \" \r set y to me contact \r set x to default postal "
                          "address of y \r if (x = home) then tell home address of y to set z to city & space & state & "
                          "space & zip & space & country \r if (x = work) then tell business address of y to set z to "
                          "city & space & state & space & zip & space & country \r return z \r end tell",
              }));
}

TEST_F(EntourageScriptsTest, CategoryAndProjectNames)
{
    host.answer(list({"Clients", "VIP"}));
    EXPECT_EQ(CarvelloEntourage::entourageCategories(), (QStringList{"Clients", "VIP"}));
    // No answer is left, and the empty optional tells this failure from a list without categories.
    EXPECT_FALSE(CarvelloEntourage::entourageCategories().has_value());
    EXPECT_EQ(host.sources, (QStringList{kTell + "to name of every category", kTell + "to name of every category"}));

    host.sources.clear();
    // The version is asked for first and uses the first answer, so the order of these two lines
    // matters.
    host.answer(text("11.0.4"));
    host.answer(list({"Q3"}));
    EXPECT_EQ(CarvelloEntourage::entourageProjects(), QStringList{"Q3"});
    EXPECT_EQ(host.sources, (QStringList{kTell + "to version", kTell + "to name of every project"}));
    // Entourage 10 has no projects: the names are not asked for.
    host.sources.clear();
    host.answer(text("10.1.6"));
    EXPECT_TRUE(CarvelloEntourage::entourageProjects().isEmpty());
    EXPECT_EQ(host.sources.size(), 1);
}

TEST_F(EntourageScriptsTest, HandlersOfTheCompiledScript)
{
    const QString path = home.filePath("entourageScripts");
    // The path only has to be known to the host for the load to succeed; no file is written there.
    host.loadable << path;
    const auto script = platform::CompiledScript::load(path);
    ASSERT_TRUE(script);
    host.answer(list({"Ann:#:Lee:#:555 123 4567:#:G1"}));
    // The row comes back as one text with its :#: separators, not split into fields.
    EXPECT_EQ(CarvelloEntourage::smsContactsForCatNameUsingScript("Cli\"ents", *script),
              QVariantList{"Ann:#:Lee:#:555 123 4567:#:G1"});
    EXPECT_TRUE(CarvelloEntourage::allEmailAddressesForGUIDUsingScript("G1", *script).isEmpty());
    EXPECT_TRUE(CarvelloEntourage::entourageCategoryListUsingScript(*script).isEmpty());
    ASSERT_EQ(host.handlerCalls.size(), 3u);
    // The quote in Cli"ents arrives unescaped, because an argument travels as a descriptor and is
    // never part of a script's source. The handler names are lower case, the form AppleScript
    // expects in a subroutine event.
    const struct {
        const char* handler;
        QStringList arguments;
    } expected[] = {{"getcontactsforcategory", {"Cli\"ents"}}, {"getemailaddressesforcontact", {"G1"}}, {"getcategorylist", {}}};
    // The ASSERT on the size above keeps these indexes in range. The calls without an answer were
    // recorded as well, so all three can be compared.
    for (size_t i = 0; i < 3; ++i) {
        const auto& [scriptPath, event] = host.handlerCalls[i];
        EXPECT_EQ(scriptPath, path);
        EXPECT_EQ(event.paramDescriptorForKeyword(platform::AECode::SubroutineName).stringValue(), expected[i].handler);
        const AppleEventDescriptor arguments = event.paramDescriptorForKeyword(platform::AECode::DirectObject);
        QStringList values;
        // For getcategorylist the list is empty, so the loop does not run and no arguments are
        // expected.
        for (qsizetype n = 1; n <= arguments.numberOfItems(); ++n)
            values << arguments.descriptorAtIndex(n).stringValue();
        EXPECT_EQ(values, expected[i].arguments) << expected[i].handler;
    }
}

} // namespace
} // namespace carvello::testing
