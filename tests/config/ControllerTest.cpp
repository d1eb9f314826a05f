/*
 * Exercises the configuration window's controller and its word lists in a started application.
 * Each test launches the program through the fixture, changes settings, rows or the fake window's
 * answers, and then checks the window's calls, the stored settings or the data rows. Closing the
 * window runs the commit, and edits to the lists reach the engine at that point. Rows are added
 * and removed by numeric list codes, and the code decides which model type a returned row may be
 * cast to.
 */
#include "ConfigFixture.h"

#include "app/config/LexiconLists.h"
#include "model/Country.h"
#include "model/Gender.h"
#include "model/OmbrelOwner.h"
#include "model/Region.h"
#include "model/State.h"
#include "model/Support.h"
#include "platform/SupportPaths.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>

namespace carvello::testing {
namespace {

using model::Support;

// A void helper, as ASSERT_TRUE requires. The file closes when it goes out of scope, so the bytes
// are written out before the import under test reads them.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_F(ConfigTest, TheFirstRunOpensOnWelcomeAndLaterRunsOnStorage)
{
    // With firstUse true no settings file is written beforehand, so the start counts as the first
    // and the window opens by itself.
    launchWithController(true);
    EXPECT_EQ(view_.pane, "Welcome");
    EXPECT_TRUE(view_.shown);
    controller_->closeConfigure();
    EXPECT_FALSE(view_.shown);

    view_.calls.clear();
    controller_->configure(false);
    EXPECT_EQ(view_.pane, "Storage");
    EXPECT_EQ(view_.title, "Carvello Preferences - Database");
    EXPECT_TRUE(view_.calls.contains("storage tab ab"));
    EXPECT_TRUE(view_.calls.contains("remove tab daylite"));
    EXPECT_TRUE(view_.calls.contains("remove tab entourage"));
    EXPECT_FALSE(view_.calls.contains("remove SMS tabs"));

    // The user's country is asked for again at the next opening, so the change takes effect
    // without a new launch.
    usaUser_ = false;
    controller_->configure(false);
    EXPECT_TRUE(view_.calls.contains("remove SMS tabs"));
}

TEST_F(ConfigTest, EachPaneSetsItsTitleAndHeight)
{
    launchWithController();
    struct Case {
        const char* tab;
        const char* title;
        double height;
    } cases[] = {
        {"Storage", "Carvello Preferences - Database", 400},   {"Components", "Carvello Preferences - Components", 400},
        {"Defaults", "Carvello Preferences - Defaults", 400},  {"Rules", "Carvello Preferences - Terms", 550},
        {"World", "Carvello Preferences - International", 550}, {"Updates", "Carvello Preferences - Update", 250},
        {"Help", "Carvello Preferences - Help", 550},
    };
    for (const Case& c : cases) {
        controller_->showPane(c.tab);
        EXPECT_EQ(view_.pane, c.tab);
        EXPECT_EQ(view_.title, c.title);
        EXPECT_EQ(view_.height, c.height) << c.tab;
    }
    // The height the window has already changes nothing.
    view_.calls.clear();
    // The loop ended on Help, which is 550 high, so this asks for the height already set.
    controller_->managePrefPanelHeight(550);
    EXPECT_TRUE(view_.calls.isEmpty());
    // The World pane sets its height before it splits and shows.
    controller_->showPane("Storage");
    view_.calls.clear();
    controller_->showPane("World");
    EXPECT_EQ(view_.calls, QStringList({"height 550", "split", "pane World"}));
}

// The commit on close saves the store and reloads the engine's lists: a word added in the
// Lexicon pane is one the next analysis knows.
TEST_F(ConfigTest, AWordAddedInTheLexiconReachesTheEngineAtTheCommit)
{
    launchWithController();
    controller_->configure(false);
    // Code 403 adds a job hint. The new row starts with a filler word, which the test replaces
    // below.
    auto* row = static_cast<Support*>(controller_->lexicon().addRow(403));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->stringVal(), "NewJobHint");
    EXPECT_EQ(row->source(), "ManualUserEntry");
    row->setStringVal("Chief Gizmologist");
    // The row has its new word by now, but the engine still works from the lists it loaded
    // earlier.
    EXPECT_FALSE(delegate_->carvelloTool()->jobHints().contains("Chief Gizmologist"));

    // Groups with dogroup 1 pass their groupid on, so the stored contact list becomes {7} and 8 is
    // left out.
    contactKeywords_ = {QVariantMap{{"dogroup", 1}, {"groupid", 7}}, QVariantMap{{"dogroup", 0}, {"groupid", 8}}};
    view_.note = "met at the fair";
    controller_->closeConfigure();
    EXPECT_TRUE(delegate_->carvelloTool()->jobHints().contains("Chief Gizmologist"));
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(defaults_->objectForKey("defaultDayliteContactKeywords").toList(), QVariantList{7});
    EXPECT_EQ(defaults_->objectForKey("defaultDayliteOrgKeywords").toList(), QVariantList{});
    EXPECT_EQ(defaults_->stringForKey("defaultNoteTag"), "met at the fair");
    EXPECT_EQ(menuTitles_, QStringList({"New Blank Contact", "New To Do from Clipboard", "New To Do"}));
    EXPECT_TRUE(view_.calls.contains("toolbar"));

    // A second close (the quit sequence after the window's own close) commits nothing more.
    menuTitles_.clear();
    controller_->closeConfiguration();
    EXPECT_TRUE(menuTitles_.isEmpty());
}

TEST_F(ConfigTest, AFieldThatKeepsItsEditorKeepsTheWindowButTheCommitRuns)
{
    launchWithController();
    controller_->configure(false);
    view_.editingEnds = false;
    // Two stores switched on must set useMultiDB. The test never sets that key itself, so finding
    // it true shows that the commit ran although the window stayed.
    defaults_->setBoolForKey(true, "useAddressBook");
    defaults_->setBoolForKey(true, "useGoogleContacts");
    controller_->closeConfigure();
    EXPECT_TRUE(view_.shown);
    EXPECT_TRUE(defaults_->boolForKey("useMultiDB"));
}

TEST_F(ConfigTest, AddingAndRemovingRows)
{
    launchWithController();
    app::LexiconLists& lists = controller_->lexicon();
    struct Case {
        int button;
        const char* type;
        const char* word;
    } labels[] = {{200, "address", "newAddressValue"}, {210, "name", "newNameValue"}, {220, "email", "newEmailValue"},
                  {230, "phone", "newPhoneValue"},     {240, "url", "newUrlValue"}};
    for (const Case& c : labels) {
        auto* row = static_cast<Support*>(lists.addIgnoreLabel(c.button));
        ASSERT_NE(row, nullptr) << c.button;
        EXPECT_EQ(row->type(), c.type);
        EXPECT_EQ(row->stringVal(), c.word);
        EXPECT_EQ(row->languageCode(), "en");
    }
    // The codes 250 and 412 yield no row, so a caller has to be ready for null.
    EXPECT_EQ(lists.addIgnoreLabel(250), nullptr);
    EXPECT_EQ(lists.addRow(412), nullptr);

    // A title without a word can be removed like any other.
    auto* empty = static_cast<model::Gender*>(lists.addRow(400));
    auto* typed = static_cast<model::Gender*>(lists.addRow(400));
    typed->setStringVal("Capt.");
    EXPECT_EQ(lists.removeRows(400, {empty, typed}), 2);
    EXPECT_TRUE(empty->isDeleted());
    EXPECT_TRUE(typed->isDeleted());

    // While debugging in German, new rows are German.
    defaults_->setBoolForKey(true, "isDebug");
    // languageCodeForName() gives an empty string for a name it doesn't know, so this picks
    // whichever of the two spellings the lists hold.
    defaults_->setStringForKey(lists.languageCodeForName("German").isEmpty() ? "Deutsch" : "German", "debugLanguageName");
    auto* german = static_cast<Support*>(lists.addRow(402));
    EXPECT_EQ(german->languageCode(), "de");
}

TEST_F(ConfigTest, ADroppedWordFileImportsItsWordsAndReportsTheBadLine)
{
    launchWithController();
    app::LexiconLists& lists = controller_->lexicon();
    const QString words = home_.filePath("hints.txt");
    write(words, "Gizmoworks\r\n\tno word here\r\nWidgetry\r\n");
    const QString other = home_.filePath("more.csv");
    write(other, "Sprocketeers\n");
    // One file is taken per drop: the RTF is passed over, hints.txt is the first acceptable one,
    // and more.csv is not imported, which the absence of Sprocketeers confirms below.
    const app::LexiconDrop drop = lists.importDroppedFiles(402, {home_.filePath("notes.rtf"), words, other});
    ASSERT_TRUE(drop.accepted);
    QStringList added;
    for (auto* row : drop.added)
        added << static_cast<Support*>(row)->stringVal();
    EXPECT_EQ(added, QStringList({"Gizmoworks", "Widgetry"}));
    EXPECT_EQ(drop.skippedLines, QList<qsizetype>{2});
    EXPECT_EQ(drop.summary(), "2 entries added from hints.txt. Line 2 was skipped.");
    QStringList shown;
    for (auto* row : lists.rows(402))
        shown << app::LexiconLists::rowText(row, "stringVal");
    EXPECT_TRUE(shown.contains("Widgetry"));
    EXPECT_FALSE(shown.contains("Sprocketeers"));

    EXPECT_FALSE(lists.importDroppedFiles(402, {home_.filePath("notes.rtf")}).accepted);
    // Both names are in capitals: RTF is still refused and TAB still accepted, so the case of the
    // extension doesn't matter.
    EXPECT_FALSE(app::isAcceptedLexiconFile("list.RTF"));
    EXPECT_TRUE(app::isAcceptedLexiconFile("list.TAB"));
}

TEST_F(ConfigTest, ADroppedStatesFileAddsStatesOfTheStatesTabCountry)
{
    launchWithController();
    defaults_->setStringForKey("Canada", "defaultCountry");
    // Selecting the States tab picks the country up from defaultCountry, so the setting has to be
    // stored first. The imported states are then attached to that country.
    controller_->tabWillSelect(app::ConfigurationController::TabView::Other, "States");
    EXPECT_EQ(controller_->location().selStateCountry(), "Canada");
    const QString file = home_.filePath("states.txt");
    // Each line needs a code and a name parted by a tab. The middle one has a single field and is
    // skipped, so three lines give two states.
    write(file, "NU\tNunavut Test\nonly one field\nYT\tYukon Test\n");
    const app::LexiconDrop drop = controller_->lexicon().importDroppedFiles(411, {file});
    // Fatal on a mismatch, since first() below must not be called on an empty list.
    ASSERT_EQ(drop.added.size(), 2);
    EXPECT_EQ(drop.skippedLines, QList<qsizetype>{2});
    auto* state = static_cast<model::State*>(drop.added.first());
    ASSERT_NE(state->country(), nullptr);
    EXPECT_EQ(state->country()->isoCode(), "CA");
    QStringList shown;
    for (auto* row : controller_->lexicon().rows(411))
        shown << app::LexiconLists::rowText(row, "name");
    EXPECT_TRUE(shown.contains("Yukon Test"));
}

TEST_F(ConfigTest, TheExportWritesTheDesktopFileAndTheClipboard)
{
    launchWithController();
    app::LexiconLists& lists = controller_->lexicon();
    ASSERT_TRUE(lists.exportHintsToFile());
    QFile file(QDir(platform::SupportPaths::desktopFolder()).filePath("CarvelloHintExport.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The file, the string and both clipboard formats must agree, so one expected text serves for
    // all of them.
    EXPECT_EQ(text, lists.exportHintString());
    EXPECT_FALSE(text.isEmpty());

    lists.exportHintsToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), text);
    EXPECT_EQ(QString::fromUtf8(data->data("text/tab-separated-values")), text);
}

TEST_F(ConfigTest, TheHintMailHoldsOnlyTheUsersOwnWords)
{
    launchWithController();
    app::LexiconLists& lists = controller_->lexicon();
    // Checked before a row is added: the lists already hold their stock words, as the export
    // shows, but these don't count as customized data.
    EXPECT_TRUE(lists.hintsMailBody().endsWith("\r** No customized data located **\r"));
    EXPECT_TRUE(lists.hintsMailBody().startsWith("Country: "));
    auto* street = static_cast<Support*>(lists.addRow(404));
    street->setStringVal("Promenadeway");
    street->setCode("Pmw");
    const QString body = lists.hintsMailBody();
    // A street hint is written under its heading as code, tab and word, here "Pmw\tPromenadeway",
    // and two CRs close the section.
    EXPECT_TRUE(body.endsWith("\r** Street Hints **\rPmw\tPromenadeway\r\r")) << body.toStdString();
    EXPECT_FALSE(body.contains("No customized data"));
    EXPECT_TRUE(lists.statesMailBody().startsWith("** State Information **\r\r"));
}

TEST_F(ConfigTest, ToolTipsCanBeHiddenAndShownAgain)
{
    launchWithController();
    // toggleTooltips() applies the stored hideTooltips value rather than flipping it, so the test
    // changes the setting before each call. Hiding works through a very long delay, 30000.
    defaults_->setBoolForKey(true, "hideTooltips");
    controller_->toggleTooltips();
    EXPECT_EQ(defaults_->integerForKey("NSInitialToolTipDelay"), 30000);
    defaults_->setBoolForKey(false, "hideTooltips");
    controller_->toggleTooltips();
    // The factory delay again.
    EXPECT_EQ(defaults_->integerForKey("NSInitialToolTipDelay"), 1000);
}

TEST_F(ConfigTest, NoAddressTypeTurnsTheAddressDefaultsOff)
{
    launchWithController();
    for (const char* key : {"useDefaultCity", "useDefaultState", "useDefaultPostalCode", "useDefaultCountry"})
        defaults_->setBoolForKey(true, key);
    // One address type is enough: with Work on, the first call leaves useDefaultCity alone. Once
    // Work and Home are both off, the second call clears all four defaults.
    defaults_->setBoolForKey(true, "newContactApplyDefaultsWork");
    controller_->setHasAddressTypeSelected();
    EXPECT_TRUE(defaults_->boolForKey("useDefaultCity"));
    defaults_->setBoolForKey(false, "newContactApplyDefaultsWork");
    defaults_->setBoolForKey(false, "newContactApplyDefaultsHome");
    controller_->setHasAddressTypeSelected();
    for (const char* key : {"useDefaultCity", "useDefaultState", "useDefaultPostalCode", "useDefaultCountry"})
        EXPECT_FALSE(defaults_->boolForKey(key)) << key;
}

TEST_F(ConfigTest, PhonePopUpsSwapThroughTheSettings)
{
    launchWithController();
    // The labels start as 0, 3, 2, 4, all different. Choosing 3 for the first pop-up collides with
    // the second, which then takes over the replaced 0, giving 3, 0, 2, 4.
    for (int i = 0; i < 4; ++i)
        defaults_->setIntegerForKey(QList<int>{0, 3, 2, 4}.at(i), QString("phoneLabel%1").arg(i + 1));
    controller_->configure(false);
    // The binding wrote the new value before the action ran.
    defaults_->setIntegerForKey(3, "phoneLabel1");
    // The first argument is the pop-up's index counted from 0, so 0 belongs to phoneLabel1, and
    // the second is its new value. By now the settings read 3, 3, 2, 4, so the replaced 0 can no
    // longer be read from them.
    EXPECT_EQ(controller_->managePhoneLabels(0, 3), QList<int>({3, 0, 2, 4}));
    EXPECT_EQ(defaults_->integerForKey("phoneLabel2"), 0);
}

} // namespace
} // namespace carvello::testing
