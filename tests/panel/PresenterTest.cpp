/*
 * Exercises the contact panel's presenter without a window, on a capture state, settings in a
 * temporary home and fake services. A test puts a record or settings in place, calls the presenter
 * and then reads the record back by key path or looks at what the fakes noted, such as sources
 * analysed again, words added or quits asked for. Fixture and presenter share one state object, so
 * a change made through record() is seen by the presenter at once, and the other way round. Many
 * tests run a table of cases through one presenter, so a round sets again what it depends on.
 */
#include "PanelFakes.h"
#include "capture/panel/ContactPanelPresenter.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace carvello::capture::panel;
using carvello::capture::CaptureState;

namespace {

// Builds a record that holds nothing but name parts; a part that is absent is passed as "" and
// still has its key.
QVariantMap names(const QString& first, const QString& nick, const QString& last)
{
    return {{"nameDict", QVariantMap{{"first", first}, {"nick", nick}, {"last", last}}}};
}

class PresenterTest : public ::testing::Test {
protected:
    PresenterTest() : ud(home.filePath("prefs.plist")), presenter(ud, state, services) {}
    // The record itself and not a copy, so a test can change single keys or assign a whole new
    // record.
    QVariantMap& record() { return state.currentCVContact; }
    QString at(const QString& keyPath) const { return presenter.text(keyPath); }

    // The order of these members matters: the presenter is built from the settings, the state and
    // the services, so they are declared before it and destroyed after it.
    carvello::testing::TempHome home;
    carvello::platform::UserDefaults ud;
    CaptureState state;
    carvello::testing::FakePanelServices services;
    ContactPanelPresenter presenter;
    int token1 = 0, token2 = 0, token3 = 0;
    // The addresses of plain ints stand in as two distinct countries. The tests do no more than
    // compare the pointers, so no data store is needed.
    carvello::model::Country* countryA = reinterpret_cast<carvello::model::Country*>(&token1);
    carvello::model::Country* countryB = reinterpret_cast<carvello::model::Country*>(&token2);
};

TEST_F(PresenterTest, TitlesFollowTheNamePartTable)
{
    struct Case {
        QString first, nick, last;
        QString title, edited;
    };
    // title belongs to a record as shown, edited to one whose name is being changed. With a
    // nickname and a last name, title drops the first name: Ann, Annie, Lee gives "Annie" Lee. The
    // edited form is the first name, a space, the quoted nickname with a space if there is one,
    // then the last name. Empty parts therefore leave their spaces: with no name at all, that one
    // space meets the one before the dash.
    const Case cases[] = {
        {"Ann", "Annie", "Lee", "\"Annie\" Lee - (Work)", "Ann \"Annie\" Lee - (Work)"},
        {"", "Annie", "Lee", "\"Annie\" Lee - (Work)", " \"Annie\" Lee - (Work)"},
        {"Ann", "Annie", "", "Ann \"Annie\" - (Work)", "Ann \"Annie\"  - (Work)"},
        {"", "Annie", "", "\"Annie\" - (Work)", " \"Annie\"  - (Work)"},
        {"Ann", "", "Lee", "Ann Lee - (Work)", "Ann Lee - (Work)"},
        // Only a first name: the edited form ends the name part with a space.
        {"Ann", "", "", "Ann - (Work)", "Ann  - (Work)"},
        {"", "", "Lee", "Lee - (Work)", " Lee - (Work)"},
        {"", "", "", "New Contact - (Work)", "  - (Work)"},
    };
    for (const Case& c : cases) {
        record() = names(c.first, c.nick, c.last);
        EXPECT_EQ(presenter.panelTitle("Work"), c.title) << c.title.toStdString();
        EXPECT_EQ(presenter.editedNameTitle("Work"), c.edited) << c.title.toStdString();
    }
    record() = names("Ann", "", "Lee");
    // A company takes its title from the organisation and ignores the name parts; until there is
    // an organisation, it gets a placeholder. An empty page label still leaves its brackets.
    record()["isCompany"] = true;
    EXPECT_EQ(presenter.panelTitle("Home"), "New Organization - (Home)");
    record()["org"] = "Acme";
    EXPECT_EQ(presenter.panelTitle(""), "Acme - ()");
}

TEST_F(PresenterTest, ValueSwapsExchangeOrWithAltCopyIntoTheEmptySide)
{
    struct Case {
        SwapKind kind;
        QString homeKey, workKey;
        QString home, work;
        bool option;
        QString homeAfter, workAfter;
    };
    // With Alt, a filled side is copied into an empty one and keeps its own value; when both are
    // filled, as with "555 1" and "555 2", nothing changes. Without Alt the two values change
    // places even if one of them is empty.
    const Case cases[] = {
        {SwapKind::Phone, "homePhone", "workPhone", "555 1", "", true, "555 1", "555 1"},
        {SwapKind::Phone, "homePhone", "workPhone", "555 1", "", false, "", "555 1"},
        {SwapKind::Phone, "homePhone", "workPhone", "555 1", "555 2", true, "555 1", "555 2"},
        {SwapKind::Email, "homeEmail", "workEmail", "", "a@b.c", true, "a@b.c", "a@b.c"},
        {SwapKind::Email, "homeEmail", "workEmail", "h@b.c", "a@b.c", false, "a@b.c", "h@b.c"},
        {SwapKind::Fax, "homeFaxPhone", "workFaxPhone", "1", "2", false, "2", "1"},
        {SwapKind::URL, "homeURL", "workURL", "", "", true, "", ""},
    };
    for (const Case& c : cases) {
        record() = {{c.homeKey, c.home}, {c.workKey, c.work}};
        presenter.manageSwapButtons(c.kind);
        // Read between the refresh and the swap, to have something to compare with: the swap
        // brings the filled marks up to date but leaves the visibility alone.
        const bool visible = presenter.swapButtons(c.kind).visible;
        presenter.swapWorkHome(c.kind, c.option);
        EXPECT_EQ(at(c.homeKey), c.homeAfter) << c.homeKey.toStdString() << c.option;
        EXPECT_EQ(at(c.workKey), c.workAfter) << c.homeKey.toStdString() << c.option;
        const SwapButtons& buttons = presenter.swapButtons(c.kind);
        EXPECT_EQ(buttons.homeFilled, !c.homeAfter.isEmpty());
        EXPECT_EQ(buttons.workFilled, !c.workAfter.isEmpty());
        EXPECT_EQ(buttons.visible, visible); // a swap never shows or hides
    }

    // The messaging type travels with its handle.
    record() = {{"homeIM", ""}, {"workIM", "ann"}, {"homeIMType", 0}, {"workIMType", 3}};
    // The home handle is empty, so Alt copies "ann" along with type 3, and the home type goes from
    // 0 to 3. In the exchange below, types 1 and 3 cross over together with the handles.
    presenter.swapWorkHome(SwapKind::IM, true);
    EXPECT_EQ(record()["homeIMType"].toInt(), 3);
    record() = {{"homeIM", "bo"}, {"workIM", "ann"}, {"homeIMType", 1}, {"workIMType", 3}};
    presenter.swapWorkHome(SwapKind::IM, false);
    EXPECT_EQ(record()["homeIMType"].toInt(), 3);
    EXPECT_EQ(record()["workIMType"].toInt(), 1);
    EXPECT_EQ(at("homeIM"), "ann");
}

TEST_F(PresenterTest, AnAddressHoldingOnlyItsCountryCountsAsEmpty)
{
    record() = {{"homeAddrDict", QVariantMap{{"country", "France"}}},
                {"workAddrDict", QVariantMap{{"street1", "1 Rue Haute"}, {"city", "Lyon"}, {"country", "FRANCE"}}}};
    presenter.manageSwapButtons(SwapKind::Address);
    // One side with more than a country is enough to show the buttons.
    EXPECT_TRUE(presenter.swapButtons(SwapKind::Address).visible);
    EXPECT_FALSE(presenter.swapButtons(SwapKind::Address).homeFilled);
    EXPECT_TRUE(presenter.swapButtons(SwapKind::Address).workFilled);

    // Alt copies the work address into the home one, which held only a country.
    presenter.swapWorkHome(SwapKind::Address, true);
    EXPECT_EQ(at("homeAddrDict.city"), "Lyon");
    EXPECT_EQ(at("homeAddrDict.country"), "FRANCE");
    EXPECT_EQ(at("workAddrDict.city"), "Lyon");

    // Neither side holds more than a country now, so the buttons are hidden.
    record() = {{"homeAddrDict", QVariantMap{{"country", "France"}}}, {"workAddrDict", QVariantMap{}}};
    presenter.manageSwapButtons(SwapKind::Address);
    EXPECT_FALSE(presenter.swapButtons(SwapKind::Address).visible);
    // The exchange does not ask whether its buttons are visible: the lone country moves to the
    // work side.
    presenter.swapWorkHome(SwapKind::Address, false);
    // After the swap the image counts the country.
    EXPECT_TRUE(presenter.swapButtons(SwapKind::Address).workFilled);
    EXPECT_EQ(at("workAddrDict.country"), "France");
    EXPECT_EQ(at("homeAddrDict.country"), "");
}

TEST_F(PresenterTest, HomeAndWorkExchangeLeavesFaxAndWebAddressWhereTheyWere)
{
    // Phone, email and handle are each filled on one side, so a move shows as the value turning up
    // on the other. The addresses are filled on both sides to show a true exchange.
    record() = {{"homeAddrDict", QVariantMap{{"city", "Lyon"}}}, {"workAddrDict", QVariantMap{{"city", "Paris"}}},
                {"homePhone", "1"}, {"workEmail", "w@x.y"}, {"homeIM", "h"}, {"homeIMType", 2},
                {"workFaxPhone", "9"}, {"homeURL", "http://h"}};
    // Three calls in a row, with true, false and true, leave the record exchanged once, which is
    // what the checks below expect. The answer follows the argument.
    EXPECT_TRUE(presenter.swapWorkHomeAll(true));
    EXPECT_FALSE(presenter.swapWorkHomeAll(false));
    presenter.swapWorkHomeAll(true);
    EXPECT_EQ(at("workAddrDict.city"), "Lyon");
    EXPECT_EQ(at("homeAddrDict.city"), "Paris");
    EXPECT_EQ(at("workPhone"), "1");
    EXPECT_EQ(at("homeEmail"), "w@x.y");
    EXPECT_EQ(at("workIM"), "h");
    EXPECT_EQ(record()["workIMType"].toInt(), 2);
    EXPECT_EQ(at("workFaxPhone"), "9");
    EXPECT_EQ(at("homeURL"), "http://h");
}

TEST_F(PresenterTest, NameOrganisationAndCitySwapsAnswerTheirPartners)
{
    // The pairs are filled the wrong way round, so that each swap puts them right and has an
    // effect that can be seen.
    record() = names("Lee", "", "Ann");
    record()["org"] = "Engineer";
    record()["job"] = "Acme";
    record()["workAddrDict"] = QVariantMap{{"city", "CA"}, {"state", "Fresno"}};
    // Asked for from the last name's field, the swap changes both name parts and answers the
    // joined name in its new order.
    EXPECT_EQ(presenter.swapRequest(Tag::lastName), "Ann Lee");
    EXPECT_EQ(at("nameDict.first"), "Ann");
    record()["nameDict"] = QVariantMap{{"first", "Ann"}, {"last", "Lee"}, {"nick", "Annie"}};
    // A nickname stays between the two parts: Ann, Annie, Lee becomes Lee "Annie" Ann.
    EXPECT_EQ(presenter.swapFirstLast(), "Lee \"Annie\" Ann");
    // There is no joined name to answer here, so the string is null and not just empty, though the
    // organisation and the job have changed places.
    EXPECT_TRUE(presenter.swapRequest(Tag::org).isNull());
    EXPECT_EQ(at("org"), "Acme");
    presenter.swapRequest(Tag::workState);
    EXPECT_EQ(at("workAddrDict.city"), "Fresno");
    presenter.swapRequest(Tag::homeCity); // an empty home address: both stay ""
    EXPECT_EQ(at("homeAddrDict.state"), "");
    // The mobile phone has no partner to change places with, so the city set above stays.
    presenter.swapRequest(Tag::mobilePhone);
    EXPECT_EQ(at("workAddrDict.city"), "Fresno");
}

TEST_F(PresenterTest, DefaultButtonsShowForAnEmptyFieldOrTheDefault)
{
    struct Case {
        QString defaultCity;
        QString work, home;
        DefaultButtons expected;
    };
    // The expected flags are, in order, work visible, home visible, work is the default, home is
    // the default. Without a default city no button shows. With Lyon as the default, Paris hides
    // its button, being neither empty nor the default, while an empty field shows its button
    // without counting as the default.
    const Case cases[] = {
        {"", "Lyon", "", {false, false, false, false}},
        {"Lyon", "Lyon", "", {true, true, true, false}},
        {"Lyon", "Paris", "Lyon", {false, true, false, true}},
        {"Lyon", "", "", {true, true, false, false}},
    };
    for (const Case& c : cases) {
        ud.setStringForKey(c.defaultCity, "defaultCity");
        record() = {{"workAddrDict", QVariantMap{{"city", c.work}}}, {"homeAddrDict", QVariantMap{{"city", c.home}}}};
        presenter.manageDefaultButtons(DefaultKind::City);
        const DefaultButtons& b = presenter.defaultButtons(DefaultKind::City);
        EXPECT_EQ(b.workVisible, c.expected.workVisible) << c.work.toStdString();
        EXPECT_EQ(b.homeVisible, c.expected.homeVisible) << c.work.toStdString();
        EXPECT_EQ(b.isWorkDefault, c.expected.isWorkDefault) << c.work.toStdString();
        EXPECT_EQ(b.isHomeDefault, c.expected.isHomeDefault) << c.work.toStdString();
    }

    // Pressing fills an empty field with the default, pressing again empties it.
    ud.setStringForKey("Lyon", "defaultCity");
    // The record has no address dictionary at all, so the press also has to create one.
    record() = {};
    presenter.defaultButtonAction(DefaultKind::City, Tag::workCity);
    EXPECT_EQ(at("workAddrDict.city"), "Lyon");
    EXPECT_TRUE(presenter.defaultButtons(DefaultKind::City).isWorkDefault);
    presenter.defaultButtonAction(DefaultKind::City, Tag::workCity);
    EXPECT_EQ(at("workAddrDict.city"), "");
    ud.setStringForKey("69001", "defaultPostalCode");
    // Each kind reads its own default setting, and the tag picks the side to fill, here the home
    // address.
    presenter.defaultButtonAction(DefaultKind::Postal, Tag::homePostal);
    EXPECT_EQ(at("homeAddrDict.postal"), "69001");
}

TEST_F(PresenterTest, CountryButtonsFollowTheApplyDefaultsSettings)
{
    struct Case {
        QString defaultCountry;
        bool applyWork, applyHome;
        QString work, home;
        DefaultButtons expected;
    };
    // An empty country shows its button whatever the setting, a country equal to the default shows
    // it just when that side applies defaults, and a different country hides it. In the second row
    // both sides hold France but only work applies defaults: the home button is hidden, yet both
    // sides are still marked as the default.
    const Case cases[] = {
        {"", true, true, "", "", {false, false, false, false}},
        {"France", true, false, "France", "France", {true, false, true, true}},
        {"France", false, false, "", "Spain", {true, false, false, false}},
        {"France", true, true, "Spain", "", {false, true, false, false}},
    };
    for (const Case& c : cases) {
        ud.setStringForKey(c.defaultCountry, "defaultCountry");
        ud.setBoolForKey(c.applyWork, "newContactApplyDefaultsWork");
        ud.setBoolForKey(c.applyHome, "newContactApplyDefaultsHome");
        record() = {{"workAddrDict", QVariantMap{{"country", c.work}}}, {"homeAddrDict", QVariantMap{{"country", c.home}}}};
        presenter.manageDefaultButtons(DefaultKind::Country);
        const DefaultButtons& b = presenter.defaultButtons(DefaultKind::Country);
        const std::string label = (c.work + "/" + c.home).toStdString();
        EXPECT_EQ(b.workVisible, c.expected.workVisible) << label;
        EXPECT_EQ(b.homeVisible, c.expected.homeVisible) << label;
        EXPECT_EQ(b.isWorkDefault, c.expected.isWorkDefault) << label;
        EXPECT_EQ(b.isHomeDefault, c.expected.isHomeDefault) << label;
    }
}

TEST_F(PresenterTest, ACountryChosenInAPopUpReanalysesWithThatCountry)
{
    state.sourceData = "Ann Lee\nLyon";
    record() = {{"workAddrDict", QVariantMap{{"country", "France"}}}, {"homeAddrDict", QVariantMap{{"country", "Atlantis"}}}};
    services.france = countryA;
    // The choice takes the country named on the tagged side, looks it up, hands it to the engine
    // and analyses the source again. The setting records that the country was chosen by hand.
    presenter.countryButtonAction(Tag::workCountry);
    EXPECT_EQ(services.xCountry, countryA);
    EXPECT_TRUE(ud.boolForKey("manualCountryAssigned"));
    EXPECT_EQ(services.reanalysed, QStringList{"Ann Lee\nLyon"});
    // A name of no known country gives the engine none; the analysis runs all the same.
    presenter.countryButtonAction(Tag::homeCountry);
    EXPECT_EQ(services.xCountry, nullptr);
    EXPECT_EQ(services.reanalysed.size(), 2);
    // With false the menu offers these two names; with true it holds one entry more.
    EXPECT_EQ(presenter.countryMenuNames(false), (QStringList{"France", "Spain"}));
    EXPECT_EQ(presenter.countryMenuNames(true).size(), 3);
}

TEST_F(PresenterTest, NoteTogglesAddAndRemoveTheirPieceLiterally)
{
    struct Case {
        NoteToggle toggle;
        QString defaultNote, sourceData;
        QString notes;
        QString after;
        bool flag;
    };
    // Pieces in the notes are parted by two carriage returns. Adding puts that separator and the
    // piece behind the existing text; into empty notes the piece goes alone, as the first creation
    // date case shows. In the last case, taking out the date alone would leave three carriage
    // returns before "later", and the result has two.
    const Case cases[] = {
        {NoteToggle::DefaultNote, "Met at the fair", "", "Call back", "Call back\r\rMet at the fair", true},
        {NoteToggle::DefaultNote, "Met at the fair", "", "Call back\r\rMet at the fair", "Call back", false},
        // Letter case aside, every copy goes; the tidy-up keeps one separator.
        {NoteToggle::DefaultNote, "VIP", "", "vip\r\rCall back\r\rVIP\r\rlater", "Call back\r\rlater", false},
        // An empty default note is never contained: only the separator is added.
        {NoteToggle::DefaultNote, "", "", "Call back", "Call back\r\r", true},
        {NoteToggle::SourceData, "", "Mr. Lee", "Mrs Lee\r\rMr. Lee", "Mrs Lee", false},
        // A piece holding pattern characters is matched as it stands: "Mr." does not take "Mrs".
        {NoteToggle::SourceData, "", "Mr.", "Mrs Lee", "Mrs Lee\r\rMr.", true},
        {NoteToggle::CreateDate, "", "", "", "date created: Dec 7 2026, 01:05:09 PM", true},
        {NoteToggle::CreateDate, "", "", "date created: Dec 7 2026, 01:05:09 PM", "", false},
        {NoteToggle::CreateDate, "", "", "Call\r\rdate created: Dec 7 2026, 01:05:09 PM\rlater", "Call\r\rlater", false},
    };
    for (const Case& c : cases) {
        ud.setStringForKey(c.defaultNote, "defaultNoteTag");
        state.sourceData = c.sourceData;
        record() = {{"notes", c.notes}};
        // The notes themselves decide the direction: a piece found there is removed, otherwise it
        // is added.
        presenter.toggleNote(c.toggle);
        EXPECT_EQ(at("notes"), c.after) << c.notes.toStdString();
        // The flag tells which way the toggle went: true after an addition, even that of the empty
        // default note, and false after a removal.
        EXPECT_EQ(presenter.noteFlag(c.toggle), c.flag) << c.notes.toStdString();
    }
}

TEST_F(PresenterTest, NoteToggleRefreshDisablesTogglesWithoutTheirText)
{
    ud.setStringForKey("VIP", "defaultNoteTag");
    state.sourceData = "";
    state.citationData = "From the web";
    record() = {{"notes", "VIP\r\rFrom the web\r\rdate created: Dec 7"}};
    presenter.manageNoteToggles();
    // Without a source text the toggle has nothing to add or take out, so it is disabled and its
    // flag is off.
    EXPECT_FALSE(presenter.sourceToggleEnabled());
    EXPECT_FALSE(presenter.noteFlag(NoteToggle::SourceData));
    EXPECT_TRUE(presenter.citationToggleEnabled());
    EXPECT_TRUE(presenter.noteFlag(NoteToggle::Citation));
    EXPECT_TRUE(presenter.noteFlag(NoteToggle::DefaultNote));
    // The creation line is recognised without a full date: "date created: Dec 7" has neither year
    // nor time.
    EXPECT_TRUE(presenter.noteFlag(NoteToggle::CreateDate));
}

TEST_F(PresenterTest, ValidationWithAndWithoutAChosenCountry)
{
    struct Case {
        int tag;
        QString text;
        bool valid;
        QString shown;
    };
    // The F(P...) wrapping comes from the fake services and shows that an accepted number is
    // displayed in its formatted form. Refused input comes back exactly as typed, so the user can
    // correct it. An empty phone number is valid, and a field with no check of its own, such as
    // the organisation, accepts its text unchanged.
    const Case cases[] = {
        {Tag::workPhone, "555 1234", true, "F(P555 1234)"},
        {Tag::homeFax, "12 34", false, "12 34"},
        {Tag::workPhone, "", true, ""},
        {Tag::mobilePhone, "07 12", true, "F(P07 12)"},
        {Tag::mobilePhone, "555", false, "555"},
        {Tag::workEmail, "Ann@Example.ORG", true, "ann@example.org"},
        {Tag::homeEmail, "ann at example", false, "ann at example"},
        {Tag::org, "anything", true, "anything"},
    };
    services.current = countryB;
    for (const Case& c : cases) {
        const FieldValidation v = presenter.validateField(c.tag, c.text);
        EXPECT_EQ(v.valid, c.valid) << c.text.toStdString();
        EXPECT_EQ(v.shown, c.shown) << c.text.toStdString();
    }
    // No row chosen in the Location table: the current country decides; a chosen one wins.
    services.countriesAsked.clear();
    presenter.validateField(Tag::workPhone, "555");
    services.sel = countryA;
    presenter.validateField(Tag::workPhone, "555");
    EXPECT_EQ(services.countriesAsked, (QList<const carvello::model::Country*>{countryB, countryA}));
}

TEST_F(PresenterTest, DragRemainderRemovesEveryCopyOfTheDraggedText)
{
    struct Case {
        QString dragged, source, remainder;
    };
    // Both copies of "Lee" leave "Ann Lee Lee" but the spaces around them stay, hence the two
    // spaces at the end. Letter case counts, so "lee" removes nothing, and the dot in "a.c" stands
    // for itself, so "abc" is kept.
    const Case cases[] = {
        {"Acme", "Acme", ""},
        {"Lee", "Ann Lee Lee", "Ann  "},
        {"lee", "Ann Lee", "Ann Lee"},
        {"a.c", "abc a.c", "abc "},
        {"x", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContactPanelPresenter::dragRemainder(c.dragged, c.source), c.remainder) << c.source.toStdString();
}

TEST_F(PresenterTest, ContextMenuTitlesAndTheirEnabledState)
{
    EXPECT_EQ(ContactPanelPresenter::contextMenuTitle(990, "Jr."), "Add 'Jr.' to Suffix List");
    EXPECT_EQ(ContactPanelPresenter::contextMenuTitle(975, "fax"), "Add 'fax' to Ignore Line Contain Triggers");
    EXPECT_EQ(ContactPanelPresenter::contextMenuTitle(983, "Tel"), "Add 'Tel' to Phone Labels");
    // The %-sequences of a selection stay as they are.
    EXPECT_EQ(ContactPanelPresenter::contextMenuTitle(993, "%1 %2"), "Add '%1 %2' to Street Hints");
    // This tag has no title, and the answer is a null string rather than an empty one.
    EXPECT_TRUE(ContactPanelPresenter::contextMenuTitle(976, "x").isNull());
    for (int tag : ContactPanelPresenter::contextMenuTags()) {
        EXPECT_TRUE(ContactPanelPresenter::contextMenuItemEnabled(tag, true)) << tag;
        // The listed items need a selected text, with the exception of 976, the tag that got no
        // title above.
        EXPECT_EQ(ContactPanelPresenter::contextMenuItemEnabled(tag, false), tag == 976) << tag;
    }
    // A tag that is not among the listed ones is enabled without a selection too.
    EXPECT_TRUE(ContactPanelPresenter::contextMenuItemEnabled(1, false));
}

TEST_F(PresenterTest, LexiconAdditionsStoreTheBareWordAndAlwaysReanalyse)
{
    struct Case {
        int tag;
        QString selection;
        QString added; // "" when nothing is stored
        QStringList lists;
    };
    // added is what the fake notes: the type, the stored word and "en", joined by colons. "
    // (Esq.)" loses its blank and brackets but keeps its dot, "Jr.:" loses the colon, and the
    // carriage return in "per\rpro" becomes a space. A selection of nothing but blanks or such
    // punctuation stores no word, and neither does tag 977. lists names the word lists that are
    // loaded again after the addition.
    const Case cases[] = {
        {990, " (Esq.)", "suffix:Esq.:en", {"suffixes"}},
        {990, "Jr.:", "suffix:Jr.:en", {"suffixes"}},
        {980, "Addr:", "address:Addr:en", {"labels", "nonPhoneLabels", "slashLabels"}},
        {983, "Tel", "phone:Tel:en", {"labels", "slashLabels", "phoneLabels"}},
        {971, "per\rpro", "X1:per pro:en", {"triggers"}},
        {991, "  ", "", {}},
        {992, "-- ::", "", {}},
        {977, "word", "", {}},
    };
    state.sourceData = "Ann Lee, Esq.";
    for (const Case& c : cases) {
        // The fake collects over several calls, so each round starts empty. value(0) then gives
        // this round's first entry, or an empty one if nothing was stored.
        services.added.clear();
        services.reloaded.clear();
        services.reanalysed.clear();
        state.isReExtraction = false;
        presenter.updateSupportData(c.tag, c.selection);
        EXPECT_EQ(services.added.value(0), c.added) << c.selection.toStdString();
        EXPECT_EQ(services.reloaded.value(0), c.lists) << c.selection.toStdString();
        // Expected for the rows that store nothing as well.
        EXPECT_TRUE(state.isReExtraction);
        EXPECT_EQ(services.reanalysed, QStringList{"Ann Lee, Esq."});
    }
}

TEST_F(PresenterTest, RowFilterSearchesTheListedValues)
{
    const QVariantMap row{{"workAddrDict", QVariantMap{{"street1", "12 Quay Street"}, {"street2", "Unit 9"}}},
                          {"nameDict", QVariantMap{{"first", "Ann"}}},
                          {"notes", "likes tea"},
                          {"workURL", "http://acme.example"}};
    struct Case {
        QString text;
        bool matches;
    };
    // The first street line, the first name and the notes are searched without regard to letter
    // case. The second street line and the work web address are not, so "Unit" and "acme" miss
    // this row although it holds both. An empty filter matches.
    const Case cases[] = {{"quay", true}, {"", true}, {"ANN", true}, {"TEA", true}, {"Unit", false}, {"acme", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ContactPanelPresenter::rowMatches(row, c.text), c.matches) << c.text.toStdString();
}

TEST_F(PresenterTest, RowEditsGoIntoTheRowAndAnEmptyFilterLeavesAnEmptyRecord)
{
    state.tabDataArray = {names("Ann", "", "Lee"), names("Bo", "", "Ray")};
    presenter.selectRow(0);
    presenter.setText("nameDict.first", "Anna");
    // The test moves on to another row before it looks at the first one, so the edit must have
    // gone into the table and not just into the current record.
    presenter.selectRow(1);
    EXPECT_EQ(at("nameDict.first"), "Bo");
    EXPECT_EQ(state.tabDataArray[0].toMap()["nameDict"].toMap()["first"], "Anna");
    presenter.setText("org", "Ray Ltd");
    // Empties the record while the row it came from keeps its data. Without this separation, a
    // filter that matches nothing would wipe the last row shown.
    presenter.clearCurrentRecord();
    EXPECT_TRUE(record().isEmpty());
    EXPECT_EQ(state.tabDataArray[1].toMap()["org"], "Ray Ltd");
}

TEST_F(PresenterTest, OptionTogglesHoldForOneAnalysisUnlessAltIsHeld)
{
    // The plain setting is the lasting value, and the TEMP one is the value that the toggle wants.
    // Without Alt, the wanted value is put into the plain setting for a single analysis, and the
    // old one is back afterwards.
    ud.setIntegerForKey(0, "orgNameBeforeTitle");
    ud.setIntegerForKey(1, "orgNameBeforeTitleTEMP");
    // Neither 0 nor 1, so a callback that did not run would be noticed.
    qlonglong during = -1;
    // The borrowed value can be seen just while the analysis runs, so the setting is read from
    // inside it.
    services.onReanalyse = [&] { during = ud.integerForKey("orgNameBeforeTitle"); };
    presenter.toggleOrgTitle(false);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(ud.integerForKey("orgNameBeforeTitle"), 0);
    // With Alt held the old value is not restored, and 1 stays in the plain setting.
    presenter.toggleOrgTitle(true);
    EXPECT_EQ(ud.integerForKey("orgNameBeforeTitle"), 1);

    ud.setBoolForKey(true, "evaluateOrgDataTEMP");
    services.onReanalyse = [&] { during = ud.boolForKey("evaluateOrgData"); };
    presenter.toggleEvaluateOrgData(false);
    EXPECT_EQ(during, 1);
    EXPECT_FALSE(ud.boolForKey("evaluateOrgData"));
    // Two organisation toggles and one evaluation toggle, with one analysis each.
    EXPECT_EQ(services.reanalysed.size(), 3);
}

TEST_F(PresenterTest, CompanyBoxNicknameAndWorkStreetPages)
{
    record() = names("Ann", "", "Lee");
    presenter.isAnOrg(); // not a company: nothing
    EXPECT_EQ(at("org"), "");
    record()["isCompany"] = true;
    // For a company the first and last name are joined into the organisation, and both name parts
    // are emptied.
    presenter.isAnOrg();
    EXPECT_EQ(at("org"), "Ann Lee");
    EXPECT_EQ(at("nameDict.first"), "");
    EXPECT_EQ(at("nameDict.last"), "");

    record() = names("Ann", "", "Lee");
    record()["useFirstForNickname"] = true;
    // With the option on, the nickname follows the text given for the first name; the same call
    // for the last name leaves it alone.
    presenter.controlTextDidChange(Tag::firstName, "Annabel");
    EXPECT_EQ(at("nameDict.nick"), "Annabel");
    presenter.controlTextDidChange(Tag::lastName, "Leigh");
    EXPECT_EQ(at("nameDict.nick"), "Annabel");
    record()["useFirstForNickname"] = false;
    presenter.toggleUseFirstForNick();
    EXPECT_EQ(at("nameDict.nick"), "");
    record()["useFirstForNickname"] = true;
    // The nickname is taken from the record's first name, which is still "Ann": the text "Annabel"
    // given above went into the nickname and not into the first name.
    presenter.toggleUseFirstForNick();
    EXPECT_EQ(at("nameDict.nick"), "Ann");

    record()["workAddrDict"] = QVariantMap{{"street1", "1 Main St"}, {"street2", "Suite 2"}};
    // Each call turns to the other of the two street pages and answers its number. After the two
    // calls, "street" holds both lines joined by a carriage return.
    EXPECT_EQ(presenter.toogleWorkStreetView(), "2");
    EXPECT_EQ(presenter.toogleWorkStreetView(), "1");
    EXPECT_EQ(at("workAddrDict.street"), "1 Main St\rSuite 2");
}

TEST_F(PresenterTest, OnlyWebAddressesOfMarkedProfilesAreOpened)
{
    // Each profile has its own reason to pass or fail: the file and javascript addresses are
    // marked but are no web addresses, and the flickr one is a web address without a mark. The
    // vimeo address passes despite its upper-case scheme; its outer blanks are trimmed and its
    // letter case is kept.
    record() = {{"facebook", "https://facebook.example/ann"}, {"openFacebook", true},
                {"twitter", "file:///etc/passwd"}, {"openTwitter", true},
                {"linkedIn", "javascript:alert(1)"}, {"openLinkedIn", true},
                {"flickr", "http://flickr.example/ann"}, {"openFlickr", false},
                {"vimeo", " HTTP://vimeo.example/ann "}, {"openVimeo", true}};
    EXPECT_EQ(presenter.socialProfileUrls(), (QStringList{"https://facebook.example/ann", "HTTP://vimeo.example/ann"}));

    using Kind = ScriptAnswer::Kind;
    // An empty first string means that there is nothing to alert about, as with a plain text
    // answer.
    EXPECT_TRUE(ContactPanelPresenter::socialScriptAlert("safari_MultiTab", {Kind::Text, "utxt", "ok", ""}).first.isEmpty());
    EXPECT_EQ(ContactPanelPresenter::socialScriptAlert("safari_MultiTab", {Kind::Null, "null", "", ""}).first,
              "Script return value is NULL!");
    // An answer of another type gets a second string that names the script, the type and, in
    // brackets, the value.
    EXPECT_EQ(ContactPanelPresenter::socialScriptAlert("firefox_MultiTab", {Kind::Other, "long", "3", ""}),
              (std::pair<QString, QString>{"Script returned an UNEXPECTED type!", "Script:'firefox_MultiTab' -> Type: long (3)"}));
    // For a script that failed, the alert is the error message that came with the answer.
    EXPECT_EQ(ContactPanelPresenter::socialScriptAlert("x", {Kind::Failed, "", "", "No browser"}).first, "No browser");
}

TEST_F(PresenterTest, ClosingAfterASaveBringsTheSourceBackAndClosingWithoutSavingMayQuit)
{
    state.sourceBID = "org.example.Mail";
    state.sourceData = state.citationData = state.originalData = "text";
    state.tabDataArray = {QVariantMap{}};
    state.contactPanelIsOpen = true;
    // The close that follows a save: it activates the source application, forgets its identifier
    // and clears the captured texts and rows.
    presenter.closeCurrentCarvello();
    EXPECT_EQ(services.activated, QStringList{"org.example.Mail"});
    EXPECT_EQ(state.sourceBID, "");
    EXPECT_EQ(state.citationData, "");
    EXPECT_TRUE(state.tabDataArray.isEmpty());
    EXPECT_FALSE(state.contactPanelIsOpen);

    // The close above cleared these, so they are set again to show what the other close leaves
    // alone.
    state.sourceBID = "org.example.Mail";
    state.citationData = "kept";
    state.isReExtraction = true;
    // The close without a save keeps the citation and drops the mark of a repeated analysis. It
    // asks for a quit just when autoQuit is on, as the second call shows.
    presenter.closeCarvello();
    EXPECT_EQ(services.quits, 0);
    EXPECT_EQ(services.activated.size(), 1); // the source is not brought back
    EXPECT_EQ(state.citationData, "kept");
    EXPECT_FALSE(state.isReExtraction);
    ud.setBoolForKey(true, "autoQuit");
    presenter.closeCarvello();
    EXPECT_EQ(services.quits, 1);
}

} // namespace
