/*
 * Drives the preferences window with real widgets over a launched program. Each test first calls
 * open(), which launches the program, builds the window on its controller and has the controller
 * show it. The test then acts as a user would, through toolbar items, keys, drops and boxes, and
 * reads the outcome back from the widgets, the settings, the engine's word lists or the country
 * data. Some choices take effect at once, while a word still being typed is committed when the
 * window closes, so several tests close the window before their last checks.
 */
#include "ConfigFixture.h"

#include "app/ui/ConfigurationWindow.h"
#include "app/ui/LexiconPane.h"
#include "app/ui/LexiconTable.h"
#include "app/ui/LocationPane.h"
#include "app/ui/StoragePane.h"
#include "app/ui/ToolTipFilter.h"
#include "model/Country.h"
#include "model/Region.h"
#include "model/Support.h"

#include <QCheckBox>

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QUrl>

namespace carvello::testing {
namespace {

using app::ConfigurationWindow;

class WindowTest : public ConfigTest {
protected:
    void open(bool firstUse = false)
    {
        launchWithController(firstUse);
        // The window is built on the controller before configure() runs, so that configure() has a
        // window to show.
        window_ = std::make_unique<ConfigurationWindow>(*controller_);
        controller_->configure(false);
    }

    void TearDown() override
    {
        // The window holds a reference to the base fixture's controller, so it goes first.
        window_.reset();
        ConfigTest::TearDown();
    }

    QAction* toolbarItem(const QString& label)
    {
        for (QAction* action : window_->toolbar()->actions())
            if (action->text() == label)
                return action;
        return nullptr;
    }

    int stackHeight() { return window_->findChild<QStackedWidget*>("configureTabView")->height(); }

    // Reads the first column from the model and not from the view, so text still in an open editor
    // does not count until it is committed.
    QStringList words(int tag)
    {
        QStringList shown;
        app::LexiconTableModel* model = window_->lexiconPane()->table(tag)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->data(model->index(row, 0), Qt::DisplayRole).toString();
        return shown;
    }

    std::unique_ptr<ConfigurationWindow> window_;
};

TEST_F(WindowTest, OpensOnStorageWithItsItemSelectedAndOnWelcomeAtTheFirstRun)
{
    open();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->currentPane(), "Storage");
    ASSERT_NE(toolbarItem("Storage"), nullptr);
    EXPECT_TRUE(toolbarItem("Storage")->isChecked());
    EXPECT_EQ(window_->windowTitle(), "Carvello Preferences - Database");
    // Neither DayLite nor Entourage is installed here.
    QTabWidget* stores = window_->storagePane()->storageTabs();
    QStringList tabs;
    for (int i = 0; i < stores->count(); ++i)
        tabs << stores->widget(i)->objectName();
    EXPECT_EQ(tabs, QStringList({"ab", "google", "archive"}));
    window_->close();

    // The second half needs a true first run. The window goes before the delegate, and the
    // settings file is removed before the settings are reopened, so the launch finds nothing
    // stored by the first half.
    window_.reset();
    delegate_.reset();
    QFile::remove(settingsPath());
    reopenSettings();
    launchWithController(true);
    window_ = std::make_unique<ConfigurationWindow>(*controller_);
    controller_->configure(true);
    EXPECT_EQ(window_->currentPane(), "Welcome");
    // Welcome has no toolbar item of its own, so no item may stay checked.
    for (QAction* action : window_->toolbar()->actions())
        EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
}

TEST_F(WindowTest, EachToolbarItemShowsItsPaneAtItsHeight)
{
    open();
    // Storage comes last because the window already opens on it. Reached from Help, it has to
    // bring the height back from 550 to 400.
    struct Case {
        const char* label;
        const char* pane;
        int height;
    } cases[] = {{"Lexicon", "Rules", 550}, {"Updates", "Updates", 250}, {"Location", "World", 550},
                 {"Configure", "Components", 400}, {"Defaults", "Defaults", 400}, {"Help", "Help", 550},
                 {"Storage", "Storage", 400}};
    for (const Case& c : cases) {
        QAction* item = toolbarItem(c.label);
        ASSERT_NE(item, nullptr) << c.label;
        item->trigger();
        EXPECT_EQ(window_->currentPane(), c.pane);
        EXPECT_EQ(stackHeight(), c.height) << c.label;
        EXPECT_TRUE(item->isChecked());
    }
}

// A word typed into a new row of the Lexicon pane is one the engine knows once the window closes.
TEST_F(WindowTest, ClosingTheWindowCommitsAWordTypedIntoTheLexicon)
{
    open();
    toolbarItem("Lexicon")->trigger();
    app::LexiconTable* table = window_->lexiconPane()->table(402);
    table->addRow();
    auto* editor = table->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The placeholder is selected as a whole, so the typed word replaces it instead of being added
    // to its end.
    EXPECT_EQ(editor->selectedText(), "NewOrganizationHint");
    QTest::keyClicks(editor, "Quuxworks");
    // No Return is pressed after the word, so closing the window has to commit the open editor by
    // itself.
    window_->close();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(delegate_->carvelloTool()->orgHints().contains("Quuxworks"));
    EXPECT_FALSE(delegate_->carvelloTool()->orgHints().contains("NewOrganizationHint"));
}

TEST_F(WindowTest, TableKeysAreToldByTheirCodes)
{
    open();
    toolbarItem("Lexicon")->trigger();
    app::LexiconTable* table = window_->lexiconPane()->table(404);
    table->addRow();
    // addRow() leaves an editor open. It is closed here so that the keys below act on the table's
    // rows and not on text being edited.
    window_->endEditing();
    const QStringList before = words(404);
    ASSERT_TRUE(before.contains("NewStreetHint"));
    table->view()->setFocus();
    QTest::keyClick(table->view(), Qt::Key_Return);
    // Return must not be taken for one of the deleting keys: the words stay the same in number and
    // order.
    EXPECT_EQ(words(404), before);
    QTest::keyClick(table->view(), Qt::Key_Backspace);
    // The test selects no row itself, so the key has to act on the row that addRow() left chosen.
    EXPECT_FALSE(words(404).contains("NewStreetHint"));

    table->addRow();
    window_->endEditing();
    QTest::keyClick(table->view(), Qt::Key_Delete);
    EXPECT_FALSE(words(404).contains("NewStreetHint"));
}

TEST_F(WindowTest, AFileDroppedOnATableIsImportedAndReported)
{
    open();
    toolbarItem("Lexicon")->trigger();
    const QString path = home_.filePath("words.csv");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Three lines end in CRLF, and the middle one holds only a comma, so its first column is
        // empty. That gives two words and one skipped line, as the status text reports below.
        file.write("Frobnicators,x\r\n,\r\nBlorpex,y\r\n");
    }
    app::LexiconTableView* view = window_->lexiconPane()->table(402)->view();
    QMimeData rtf;
    // This file is never created, so the refusal has to rest on the URL alone.
    rtf.setUrls({QUrl::fromLocalFile(home_.filePath("notes.rtf"))});
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &rtf, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // An item view takes its drag events through its viewport, so the events go there, the enter
    // before the drop as in a real drag.
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    EXPECT_TRUE(words(402).contains("Frobnicators"));
    EXPECT_TRUE(words(402).contains("Blorpex"));
    EXPECT_EQ(window_->lexiconPane()->status()->text(), "2 entries added from words.csv. Line 2 was skipped.");
    // The two imported rows are left selected, which shows the user what was added.
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 2);
}

// Ticking a region in the Location pane gives the contact panel's country menus its countries.
TEST_F(WindowTest, ARegionTickedInTheLocationPaneReachesTheCountryMenus)
{
    open();
    toolbarItem("Location")->trigger();
    app::LocationPane* pane = window_->locationPane();
    auto* europe = window_->findChild<QCheckBox*>("useEurope");
    ASSERT_NE(europe, nullptr);
    // The box is ticked before the list is read, since the European regions have to be among its
    // rows for the search to find France.
    europe->setChecked(true);
    QListWidget* regions = pane->regions();
    QListWidgetItem* western = nullptr;
    for (int i = 0; i < regions->count(); ++i) {
        const auto* region = model::Region::lookupInContext(regions->item(i)->text(), context());
        for (const model::Country* country : region ? region->allCountries() : QList<model::Country*>())
            if (country->isoCode() == "FR")
                western = regions->item(i);
    }
    ASSERT_NE(western, nullptr);
    western->setCheckState(Qt::Checked);
    // The tick counts at once, with the window still open.
    EXPECT_TRUE(layer().countryNamesArray().contains("France"));
    EXPECT_TRUE(pane->countries()->findItems("France", Qt::MatchExactly).size() == 1);
    window_->close();
    // The names are loaded again after closing, so France must come from what was stored and not
    // from the list the tick had filled.
    layer().loadCountryData();
    EXPECT_TRUE(layer().countryNamesArray().contains("France"));
}

TEST_F(WindowTest, ThePhonePopUpsStayDistinct)
{
    open();
    toolbarItem("Lexicon")->trigger();
    QComboBox* first = window_->lexiconPane()->phonePopUp(0);
    const QList<int> before = controller_->phoneLabels();
    // A label's value is also its index in the pop-up. With labels 0, 3, 2, 4 the first pop-up is
    // set to 3 and the second has to take the freed 0.
    const int taken = before.at(1);
    first->setCurrentIndex(taken);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it by hand.
    emit first->activated(taken);
    EXPECT_EQ(window_->lexiconPane()->phonePopUp(1)->currentIndex(), before.at(0));
    // The settings keys count from 1 and the pop-ups from 0, so phoneLabel1 belongs to
    // phonePopUp(0).
    EXPECT_EQ(defaults_->integerForKey("phoneLabel1"), taken);
    EXPECT_EQ(defaults_->integerForKey("phoneLabel2"), before.at(0));
}

// The hide-tool-tips box holds the tips back, and clearing it brings them back.
TEST_F(WindowTest, ToolTipsComeBackWhenTheBoxIsCleared)
{
    open();
    // Built once, before the box is touched, so the filter has to look at the setting again for
    // each event to pass the checks below.
    app::ToolTipFilter filter(*defaults_);
    auto* box = window_->findChild<QCheckBox*>("hideTooltips");
    ASSERT_NE(box, nullptr);
    auto tipShown = [&] {
        QWidget target;
        target.installEventFilter(&filter);
        QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        // An event filter that returns true stops the event, so a tip counts as shown when the
        // filter returns false.
        return !filter.eventFilter(&target, &tip);
    };
    EXPECT_TRUE(tipShown());
    box->setChecked(true);
    EXPECT_FALSE(tipShown());
    box->setChecked(false);
    EXPECT_TRUE(tipShown());
}

} // namespace
} // namespace carvello::testing
