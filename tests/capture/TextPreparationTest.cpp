/*
 * Checks how captured text is prepared for analysis, first through the free functions and then
 * through preflightPanelString() with the fixture's fakes. The steps under test bring line breaks
 * to CR, cut flagged notes out and judge whether the text is one contact or a table of rows. One
 * contact is analysed whole and a table row by row; the result goes to the panel or, with
 * autoSaveMode on, to the saver. The counters of the fakes add up over the captures within one
 * test.
 */
#include "CaptureFixture.h"

namespace carvello::testing {
namespace {

using capture::decideRows;

// The tabs are weighed against the line breaks. Two lines with two tabs each have four tabs to one
// break and are rows; with one tab each, two tabs to one break, they stay one contact and keep
// their tabs. Three tabs to one break still make one contact when all of them stand in the first
// line.
TEST(RowsVerdict, CountsDelimitersAgainstLineBreaks)
{
    // Separators can be rewritten on the way. Quoted values come back joined by tabs with just the
    // outer quotes of the line left, and the commas of an accepted table become tabs. Five tabs
    // over four lines fall short of a table and are removed, so "a\tb\tc" turns into "abc".
    const struct {
        const char* name;
        const char* text;
        const char* recordDelimiter;
        bool rows;
        QStringList rowTexts; // rows
        const char* single;   // one contact
    } cases[] = {
        {"two lines, one tab each", "a\tb\rc\td", "", false, {}, "a\tb\rc\td"},
        {"two lines, two tabs each", "a\tb\tc\rd\te\tf", "", true, {"a\tb\tc", "d\te\tf"}, ""},
        {"tabs 1, 2, 0 over three lines", "a\tb\rc\td\te\rf", "", false, {}, "a\tb\rc\td\te\rf"},
        {"five tabs over four lines", "a\tb\tc\rd\te\tf\rg\th\ri", "", false, {}, "abc\rdef\rgh\ri"},
        {"halves differ on one break", "a\tb\tc\td\re", "", false, {}, "a\tb\tc\td\re"},
        {"record delimiter without tabs or breaks", "Jane Doe~~Bob Roe", "~~", true, {"Jane Doe", "Bob Roe"}, ""},
        {"empty record delimiter never matches", "Jane Doe", "", false, {}, "Jane Doe"},
        {"no line break", "Jane Doe\tAcme", "", false, {}, "Jane Doe\tAcme"},
        {"trailing breaks of one contact", "Jane Doe\rAcme\r\r", "", false, {}, "Jane Doe\rAcme"},
        {"quoted values", "\"Jane\",\"Doe\",\"Acme\"\r\"Bob\",\"Roe\",\"Beta\"", "", true,
         {"\"Jane\tDoe\tAcme\"", "\"Bob\tRoe\tBeta\""}, ""},
        // Commas of a signature are its own text.
        {"comma-rich signature", "Jane Doe, CPA, CFA\rAcme, Inc., Boston", "", false, {},
         "Jane Doe, CPA, CFA\rAcme, Inc., Boston"},
        {"comma table of three lines", "Jane,Doe,Acme\rBob,Roe,Beta\rAnn,Poe,Gamma", "", true,
         {"Jane\tDoe\tAcme", "Bob\tRoe\tBeta", "Ann\tPoe\tGamma"}, ""},
        {"comma lines of uneven counts", "Jane, Doe, Acme, Boston\rBob, Roe\rAnn, Poe, Gamma, Lynn, MA", "", false, {},
         "Jane, Doe, Acme, Boston\rBob, Roe\rAnn, Poe, Gamma, Lynn, MA"},
        {"line feeds when there is no CR", "a\tb\tc\nd\te\tf", "", true, {"a\tb\tc", "d\te\tf"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const capture::RowsVerdict verdict = decideRows(c.text, c.recordDelimiter);
        EXPECT_EQ(verdict.rows, c.rows);
        // Only the member that belongs to the verdict is compared; the empty value in the table's
        // other column is a filler, not an expectation.
        if (c.rows)
            EXPECT_EQ(verdict.rowTexts, c.rowTexts);
        else
            EXPECT_EQ(verdict.text, c.single);
    }
}

// The number in a flag selects the part to cut. Modes 1 and 3 cut from the word to the end of the
// text, 2 and 4 from the start through the word, 13 and 14 from the word to the end of its line,
// and 0 just the word. Modes 3, 4 and 14 move the cut part to the note, while 0, 1, 2 and 13 drop
// it. Mode 4 leaves the word itself out of the note; 3 and 14 keep it in.
TEST(NoteFlags, EachModeCutsItsPart)
{
    const struct {
        const char* name;
        // With PS and PPS both in mode 3, taking PS first moves "PS one PPS two" in one piece and
        // leaves nothing for PPS. The other order would give two notes joined by breaks.
        QList<capture::NoteFlag> flags;
        const char* text;
        // A newly cut note goes in front of this one, separated by two CRs in mode 3 and by one in
        // mode 14.
        const char* existing;
        // Mode 0 leaves one space when the word stood between two. A mode 13 word with nothing
        // after it, as in "Jane bye", stays in place.
        const char* expectedText;
        const char* expectedNote;
    } cases[] = {
        {"mode 0 between words", {{"urgent", 0}}, "Jane URGENT Doe urgent x", "", "Jane Doe x", ""},
        {"mode 0 at the start", {{"urgent", 0}}, "urgent Jane urgentDoe", "", " Jane Doe", ""},
        {"mode 1", {{"notes:", 1}}, "Jane Doe\rnotes: call", "", "Jane Doe", ""},
        {"mode 1 at the start", {{"notes:", 1}}, "notes: call", "", "", ""},
        {"mode 3 in the middle", {{"PS", 3}}, "Jane Doe PS call Monday", "", "Jane Doe", "PS call Monday"},
        {"mode 3 before an existing note", {{"PS", 3}}, "Jane PS x", "older", "Jane", "PS x\r\rolder"},
        {"mode 2", {{"--", 2}}, "Reply above -- Jane Doe", "", " Jane Doe", ""},
        {"mode 4", {{"--", 4}}, "Reply above -- Jane Doe", "", " Jane Doe", "Reply above "},
        {"mode 13", {{"Sent from", 13}}, "Jane\rSent from my phone\rAcme", "", "Jane\rAcme", ""},
        {"mode 14 on the last line", {{"Sent from", 14}}, "Jane\rAcme\rSent from my phone", "", "Jane\rAcme\r",
         "Sent from my phone"},
        {"mode 14 joins by one CR", {{"Sent", 14}}, "Jane\rSent x\rAcme", "older", "Jane\rAcme", "Sent x\rolder"},
        {"mode 13 word ending the text", {{"bye", 13}}, "Jane bye", "", "Jane bye", ""},
        {"the word matches literally", {{"a.c", 1}}, "Jane abc a.c", "", "Jane abc", ""},
        {"case ignored", {{"CONFIDENTIAL", 1}}, "Jane\rconfidential text", "", "Jane", ""},
        {"modes of other parts do nothing", {{"Jane", 7}}, "Jane Doe", "", "Jane Doe", ""},
        {"descending word order", {{"PS", 3}, {"PPS", 3}}, "Jane PS one PPS two", "", "Jane", "PS one PPS two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const capture::FlaggedNoteCut cut = capture::cutNoteFlags(c.text, c.flags, c.existing);
        EXPECT_EQ(cut.text, c.expectedText);
        EXPECT_EQ(cut.flaggedNote, c.expectedNote);
    }
}

TEST(TextNormalisation, LineBreaksLabelsAndSpaces)
{
    // CR LF, LF, U+2028 and a spaced asterisk each become one CR here, the no-break space becomes
    // a plain one, and white space at both ends goes.
    EXPECT_EQ(capture::normalizeCapturedText("\r\n Jane\r\nAcme\nBoston\u2028MA * USA\u00A0x \t"),
              "Jane\rAcme\rBoston\rMA\rUSA x");
    // A line that ends in a colon takes in the next line after exactly one space, so "Fax: " with
    // its trailing space still gives "Fax: 555".
    EXPECT_EQ(capture::joinLabels("Phone:\r555 1212\rFax: \r555\rWeb:\nacme"), "Phone: 555 1212\rFax: 555\rWeb: acme");
}

class DispatchTest : public CaptureFixture {};

TEST_F(DispatchTest, OneContactIsAnalysedAndShown)
{
    ud.setBoolForKey(true, "sourceDrawerAutoOpen");
    analyzer.fallback = {{"nameDict.first", "Jane"}};
    preparation.preflightPanelString("Jane Doe\nPhone:\n555 1212\n\n");
    // The analyser gets the label joined to its number, while originalData keeps the break between
    // them; the trailing breaks are gone from both.
    EXPECT_EQ(analyzer.analysed, QStringList{"Jane Doe\rPhone: 555 1212"});
    EXPECT_EQ(state().originalData, "Jane Doe\rPhone:\r555 1212");
    EXPECT_FALSE(state().isTabData);
    EXPECT_EQ(display.shown, 1);
    EXPECT_TRUE(display.drawerOpened);
    EXPECT_TRUE(state().contactPanelIsOpen);
    EXPECT_EQ(contact().value("nameDict").toMap().value("first"), "Jane");
}

TEST_F(DispatchTest, CrLfRowsAreRows)
{
    analyzer.fallback = {{"nameDict.first", "x"}};
    preparation.preflightPanelString("Jane\tDoe\tAcme\r\nBob\tRoe\tBeta\r\n");
    EXPECT_TRUE(state().isTabData);
    EXPECT_EQ(state().tabDataRowStringsArray, (QStringList{"Jane\tDoe\tAcme", "Bob\tRoe\tBeta"}));
    EXPECT_EQ(state().tabDataArray.size(), 2);
}

// Every line of a table is a row and gives a record, however its lines end.
TEST_F(DispatchTest, EveryLineOfATableGivesARecord)
{
    const QStringList threeColumns{"Ann\tLee\tann@lee.example", "Bob\tKing\tbob@king.example",
                                   "Cid\tMoor\tcid@moor.example"};
    const struct {
        const char* name;
        const char* text;
        QStringList rows;
    } cases[] = {
        {"final line feed", "Ann\tLee\tann@lee.example\nBob\tKing\tbob@king.example\nCid\tMoor\tcid@moor.example\n",
         threeColumns},
        {"no final line break", "Ann\tLee\tann@lee.example\nBob\tKing\tbob@king.example\nCid\tMoor\tcid@moor.example",
         threeColumns},
        {"CR LF", "Ann\tLee\tann@lee.example\r\nBob\tKing\tbob@king.example\r\nCid\tMoor\tcid@moor.example\r\n",
         threeColumns},
        {"CR", "Ann\tLee\tann@lee.example\rBob\tKing\tbob@king.example\rCid\tMoor\tcid@moor.example\r", threeColumns},
        {"four columns", "Ann\tLee\tAcme\t555 1212\nBob\tKing\tBeta\t555 1313\nCid\tMoor\tGamma\t555 1414\n",
         {"Ann\tLee\tAcme\t555 1212", "Bob\tKing\tBeta\t555 1313", "Cid\tMoor\tGamma\t555 1414"}},
    };
    analyzer.fallback = {{"nameDict.first", "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        analyzer.analysed.clear();
        preparation.preflightPanelString(c.text);
        EXPECT_TRUE(state().isTabData);
        EXPECT_EQ(state().tabDataRowStringsArray, c.rows);
        // Rows reach the analyser one at a time and in order, so its log equals the row list; a
        // final line break must not add an empty fourth entry.
        EXPECT_EQ(analyzer.analysed, c.rows);
        EXPECT_EQ(state().tabDataArray.size(), c.rows.size());
    }
}

TEST_F(DispatchTest, AutoSaveSavesWithoutThePanel)
{
    ud.setBoolForKey(true, "autoSaveMode");
    analyzer.fallback = {{"nameDict.first", "x"}};
    preparation.preflightPanelString("Jane Doe");
    preparation.preflightPanelString("a\tb\tc\rd\te\tf");
    EXPECT_EQ(saver.singles, 1);
    // The second capture is a table of two rows, yet this counter ends at 1: it goes up once for a
    // whole table, not once for each row.
    EXPECT_EQ(saver.rows, 1);
    EXPECT_EQ(display.shown, 0);
}

TEST_F(DispatchTest, BlankCaptureWithAProfileGoesStraightToTheBrowser)
{
    ud.setBoolForKey(true, "straightToSafari");
    ud.setBoolForKey(true, "sourceDrawerAutoOpen");
    // A profile is enough to open the browser even though the captured text is empty. Without it,
    // the second capture shows the panel although straightToSafari is still on.
    state().socialDictionary = {{"twitter", "twitter.com/jane"}};
    preparation.preflightPanelString("");
    EXPECT_EQ(display.socialViewsOpened, 1);
    EXPECT_EQ(display.shown, 0);

    state().socialDictionary.clear();
    preparation.preflightPanelString("");
    EXPECT_EQ(display.shown, 1);
    EXPECT_FALSE(display.drawerOpened); // a blank contact opens no drawer
}

TEST_F(DispatchTest, NoteFlagsFeedTheFlaggedNote)
{
    noteFlags.flags = {{"PS", 3}};
    analyzer.fallback = {{"nameDict.first", "Jane"}};
    preparation.preflightPanelString("Jane Doe PS call Monday");
    EXPECT_EQ(state().sourceData, "Jane Doe");
    EXPECT_EQ(state().flaggedNote, "PS call Monday");
    EXPECT_EQ(state().appendixAttr, "PS call Monday");
    EXPECT_TRUE(contact().value("notes").toString().startsWith("PS call Monday"));

    // A re-extraction keeps the note of the previous analysis.
    state().isReExtraction = true;
    // This text holds no flag word, so the expected note can only come from the first capture.
    preparation.preflightPanelString("Jane Doe");
    EXPECT_EQ(state().flaggedNote, "PS call Monday");
}

TEST_F(DispatchTest, ModeTogglesAndReextraction)
{
    const struct {
        // A pointer to member lets one loop drive the three toggles. The call needs the
        // parentheses in (preparation.*c.toggle)() because a call binds tighter than the .*
        // operator.
        capture::TextPreparation::ModeToggle (capture::TextPreparation::*toggle)();
        const char* key;
        const char* onTitle;
        const char* offTitle;
        bool reextracts;
    } cases[] = {
        {&capture::TextPreparation::toggleAutoSaveMode, "autoSaveMode", "AutoSave: On", "AutoSave: Off", false},
        {&capture::TextPreparation::toggleVacuumMode, "vacuumMode", "Vacuum: On", "Vacuum: Off", true},
        {&capture::TextPreparation::toggleZapMode, "zapMode", "Zap: On", "Zap: Off", true},
    };
    display.sourceText = "Jane Doe";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ud.setBoolForKey(false, c.key);
        state().contactPanelIsOpen = false;
        analyzer.analysed.clear();
        auto on = (preparation.*c.toggle)();
        EXPECT_TRUE(on.on);
        EXPECT_EQ(on.title, c.onTitle);
        EXPECT_TRUE(ud.boolForKey(c.key));
        EXPECT_TRUE(analyzer.analysed.isEmpty());

        // With the panel closed, the toggle above stored the mode and analysed nothing. With it
        // open, vacuum and zap run exactly one new analysis, and auto-save still runs none.
        state().contactPanelIsOpen = true;
        auto off = (preparation.*c.toggle)();
        EXPECT_EQ(off.title, c.offTitle);
        EXPECT_FALSE(ud.boolForKey(c.key));
        EXPECT_EQ(analyzer.analysed.size(), c.reextracts ? 1 : 0);
        ud.setBoolForKey(false, "autoSaveMode");
    }

    // The panel refusing to end editing stops the re-extraction.
    display.commits = false;
    analyzer.analysed.clear();
    preparation.reextract();
    EXPECT_TRUE(analyzer.analysed.isEmpty());
}

} // namespace
} // namespace carvello::testing
