// The to-do panel driven through its widgets, over the to-dos and the calendar folder of a
// temporary home.
#include "stores/todopanel/ToDoPanelWindow.h"

#include "platform/AppleEventDescriptor.h"
#include "platform/CalendarStore.h"
#include "platform/Clipboard.h"
#include "platform/ModifierKeys.h"
#include "platform/UserDefaults.h"
#include "stores/TaskStoreAdapter.h"
#include "stores/todos/CarvelloToDos.h"
#include "support/CalendarPeers.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempHome.h"
#include "utilities/RecordingScriptHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using platform::CalendarStore;
using platform::CalItem;
using stores::ToDoPanel;

// Each test runs the real to-do code and the real window against settings and calendars below a
// temporary home, while the clipboard, scripts and modifier keys are fakes. The constructor fills
// in every setting the panel's starting values are checked against, so changing one there changes
// what several tests expect.
class ToDoPanelWindowTest : public ::testing::Test {
protected:
    // The clock passed in is fixed at Thursday 17 December 2026, 11:00, which is what lets the
    // tests write proposed dates as constants.
    ToDoPanelWindowTest()
        : ud(home.filePath("prefs.plist"))
        , todos(ud, {clipboard, scripts, keys, daylite, entourage, [] { return QDateTime(QDate(2026, 12, 17), QTime(11, 0)); },
                     [] { return QPointF(600, 400); }, [] { return QRect(); }, [] { return QRect(0, 0, 1280, 800); }, [] {},
                     {}, home.filePath("Carvello/tmp"), home.filePath("Things.scpt")})
        , window(ud, todos)
    {
        // The window needs the to-dos in its constructor and the to-dos need the window as their
        // panel, so the second link can only be made once both exist.
        todos.setPanel(&window);
        QString error;
        CalendarStore::forSettings(ud).makeCalendar("Home", &error);
        CalendarStore::forSettings(ud).makeCalendar("Work", &error);
        // To-dos start in Work and Things events in Home, so an item filed under the other page's
        // setting is missing from the calendar a test looks in.
        ud.setStringForKey("Work", "todoCalendar");
        ud.setIntegerForKey(5, "todoPriority");
        ud.setBoolForKey(true, "todoHasDueDate");
        // Both skips count: 17 December plus 2 is Saturday the 19th, the 20th is a Sunday, and the
        // tests expect Monday the 21st.
        ud.setIntegerForKey(2, "todoDaysInAdvance");
        ud.setBoolForKey(true, "todoSkipSaturday");
        ud.setBoolForKey(true, "todoSkipSunday");
        ud.setStringForKey("Home", "thingsCalendar");
        ud.setIntegerForKey(30, "thingsDuration");
        // Only the time of day is used from this value: the Things page proposes 17 December 2026
        // at 08:15, the clock's date with this time.
        ud.setObjectForKey(QDateTime(QDate(2001, 1, 1), QTime(8, 15)), "thingsTime");
    }

    // Looks the calendar up in the store at each call, so the result shows what was saved and not
    // what the panel holds. An unknown title gives an empty list, the same answer as a calendar
    // without items.
    QList<CalItem> itemsOf(const QString& title)
    {
        const auto calendar = CalendarStore::forSettings(ud).calendarWithTitle(title);
        return calendar ? CalendarStore::itemsOfCalendar(*calendar) : QList<CalItem>();
    }

    // The pictures go beside the test program and not into the temporary home, so they are still
    // there after the test. A later run writes over a picture of the same name.
    void keepScreenshot(const QString& name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        window.grab().save(folder + u'/' + name + ".png");
    }

    // Declared first, so it is built before and destroyed after the members that keep files below
    // it.
    TempHome home;
    platform::UserDefaults ud;
    platform::FakeClipboardReader clipboard;
    RecordingScriptHost scripts;
    platform::FakeModifierKeySource keys;
    stores::NotConnectedTaskStore daylite{"DayLite"};
    stores::NotConnectedTaskStore entourage{"Entourage"};
    // The to-dos are built from the members above and the window from the to-dos, so this
    // declaration order has to stay.
    stores::CarvelloToDos todos;
    stores::ToDoPanelWindow window;
};

// Follows one to-do from the clipboard to the calendar: the settings propose the values, the user
// changes some of them, and the saved item must carry the changed ones.
TEST_F(ToDoPanelWindowTest, TheClipboardsToDoIsCompletedInThePanelAndSaved)
{
    clipboard.offered.plainText = "Order new toner";
    todos.toDoFromClipboard();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "New To Do - iCal");
    EXPECT_EQ(window.currentPage(), ToDoPanel::Page::ICal);
    EXPECT_EQ(window.todoTabView()->currentWidget()->objectName(), "iCal");
    EXPECT_EQ(window.todoTitleField()->text(), "Order new toner");
    EXPECT_EQ(window.todoCalendarMenu()->count(), 2);
    EXPECT_EQ(window.todoCalendarMenu()->currentText(), "Work");
    EXPECT_EQ(window.todoPriorityMenu()->currentText(), "Medium");
    EXPECT_TRUE(window.todoHasDueDateBox()->isChecked());
    // Thursday + 2 days is a Saturday, moved to the Monday.
    EXPECT_EQ(window.todoDueDateField()->date(), QDate(2026, 12, 21));
    // The expected day name comes from the default locale, so the check does not depend on an
    // English system.
    EXPECT_EQ(window.todoDayOfWeekLabel()->text(), QLocale().dayName(Qt::Monday, QLocale::ShortFormat));
    keepScreenshot("todo-panel-ical");

    // Editing the date must also renew the day name beside it; 23 December 2026 is a Wednesday.
    window.todoDueDateField()->setDate(QDate(2026, 12, 23));
    EXPECT_EQ(window.todoDayOfWeekLabel()->text(), QLocale().dayName(Qt::Wednesday, QLocale::ShortFormat));
    QTest::keyClicks(window.todoNoteField(), "Two black cartridges");
    // The entry is found by its text, so the order of the menu does not matter. High is stored as
    // 1 and the proposed Medium as 5, since iCalendar counts priorities down from 1 as the
    // highest.
    window.todoPriorityMenu()->setCurrentIndex(window.todoPriorityMenu()->findText("High"));
    QTest::mouseClick(window.saveButton(), Qt::LeftButton);

    EXPECT_FALSE(window.isVisible());
    const QList<CalItem> items = itemsOf("Work");
    // This has to stop the test on failure, because the lines below index the first item.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].title, "Order new toner");
    EXPECT_EQ(items[0].notes, "Two black cartridges");
    EXPECT_EQ(items[0].priority, 1);
    EXPECT_EQ(items[0].dueDate, QDate(2026, 12, 23));
    // The counter goes up by one for a saved to-do as well, whatever its key suggests.
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 1);
}

TEST_F(ToDoPanelWindowTest, TheThingsPageMakesAnEventAndCancelSavesNothing)
{
    // With scripts answering failure, the title and the time of the event must still come out
    // right from the relay file and the settings.
    scripts.answerFailure();
    // Opening a file for writing creates no folders, so the relay's folder has to be there first.
    QDir().mkpath(home.filePath("Carvello/tmp"));
    QFile relay(home.filePath("Carvello/tmp/req"));
    ASSERT_TRUE(relay.open(QIODevice::WriteOnly));
    // The fields are parted by ##$$##, and the text before the first mark becomes the title.
    relay.write("Prepare the board meeting##$$##600##$$##400##$$##org.example.editor");
    // Closing writes out the buffered text before the to-dos read the file by its name.
    relay.close();
    todos.thingsEventFromServiceFile(relay.fileName());
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.currentPage(), ToDoPanel::Page::Things);
    EXPECT_EQ(window.windowTitle(), "Convert a Things Task to an iCal Event");
    EXPECT_EQ(window.thingsTitleField()->text(), "Prepare the board meeting");
    EXPECT_EQ(window.thingsCalendarMenu()->currentText(), "Home");
    EXPECT_EQ(window.thingsDueDateField()->dateTime(), QDateTime(QDate(2026, 12, 17), QTime(8, 15)));
    keepScreenshot("todo-panel-things");

    window.thingsDueDateField()->setDateTime(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    // Return in the title field does the work of the save button: the panel closes and the event
    // is stored.
    QTest::keyClick(window.thingsTitleField(), Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    const QList<CalItem> items = itemsOf("Home");
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].kind, CalItem::Kind::Event);
    EXPECT_EQ(items[0].startDate, QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    // Only the start was edited. The end follows from it and the 30 minutes in thingsDuration,
    // 10:00 to 10:30.
    EXPECT_EQ(items[0].endDate, QDateTime(QDate(2026, 12, 18), QTime(10, 30)));

    // The window that has just saved an event is opened again here, so it must be usable more than
    // once.
    todos.blankToDo();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.todoTitleField()->text(), "");
    QTest::keyClicks(window.todoTitleField(), "Never saved");
    QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    // Work is where a blank to-do would have gone by the settings, so this is the calendar that
    // has to stay empty.
    EXPECT_TRUE(itemsOf("Work").isEmpty());
}

TEST_F(ToDoPanelWindowTest, ARefusedSaveKeepsThePanelOpenAndSaysWhy)
{
    const auto calendar = CalendarStore::forSettings(ud).calendarWithTitle("Work");
    ASSERT_TRUE(calendar);
    // Being a local, the lock ends before the fixture's temporary home is removed.
    const ReadOnlyFolder locked(calendar->folderPath);
    // Some accounts, such as root, can write in spite of folder permissions. The save would then
    // succeed, so the test is skipped.
    if (!locked.refusesWrites())
        GTEST_SKIP() << "no way to make a folder refuse writes here";
    clipboard.offered.plainText = "Renew the lease";
    todos.toDoFromClipboard();
    QTest::keyClicks(window.todoNoteField(), "Before March");
    QTest::mouseClick(window.saveButton(), Qt::LeftButton);

    // After a refusal nothing the user entered may be lost: the window stays, and the title and
    // the note keep their text for another try.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.problemLabel()->isVisibleTo(&window));
    EXPECT_TRUE(window.problemLabel()->text().startsWith("The to-do could not be saved")) << window.problemLabel()->text().toStdString();
    EXPECT_EQ(window.todoTitleField()->text(), "Renew the lease");
    EXPECT_EQ(window.todoNoteField()->toPlainText(), "Before March");
    // A save that failed must not be counted.
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 0);
    keepScreenshot("todo-panel-refused");
}

TEST_F(ToDoPanelWindowTest, ToDosFromARelayAndTheClipboardAndAThingsEventReachTheRealPeers)
{
    if (CalendarPeers::todoman().isEmpty() || CalendarPeers::khal().isEmpty())
        GTEST_SKIP() << "todoman or khal is not installed";
    QDir().mkpath(home.filePath("Carvello/tmp"));
    // The file is closed when the lambda returns, so its contents are complete before the caller's
    // method opens it. EXPECT is used because ASSERT cannot return from a function with a result.
    const auto relayFile = [this](const QString& name, const QByteArray& contents) {
        QFile file(home.filePath("Carvello/tmp/" + name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    };

    todos.carvelloToDoFromServiceFile(relayFile("todo", "Call the notary##$$##300.000000##$$##200.000000##$$##org.example.mail"));
    QTest::keyClicks(window.todoNoteField(), "About the deed");
    window.todoPriorityMenu()->setCurrentIndex(window.todoPriorityMenu()->findText("High"));
    QTest::mouseClick(window.saveButton(), Qt::LeftButton);
    // A panel still open would mean a refused save, and the next steps would then type into the
    // wrong to-do.
    ASSERT_FALSE(window.isVisible());

    clipboard.offered.plainText = "Buy stamps";
    todos.toDoFromClipboard();
    // The choice in the menu overrides the Work setting for this to-do, which is why Home is
    // expected for it below.
    window.todoCalendarMenu()->setCurrentText("Home");
    QTest::keyClicks(window.todoNoteField(), "Twenty");
    QTest::mouseClick(window.saveButton(), Qt::LeftButton);
    ASSERT_FALSE(window.isVisible());

    scripts.answerFailure();
    todos.thingsEventFromServiceFile(relayFile("things", "Quarterly review##$$##300##$$##200##$$##org.example.editor"));
    QTest::keyClicks(window.thingsNoteField(), "Slides ready");
    QTest::mouseClick(window.saveButton(), Qt::LeftButton);
    ASSERT_FALSE(window.isVisible());
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 3);

    const QString folder = CalendarStore::forSettings(ud).folderPath();
    const CalendarPeers::Run listed = CalendarPeers::todomanList(home, folder);
    ASSERT_TRUE(listed.ok()) << listed.err.constData();
    QMap<QString, QJsonObject> byTitle;
    for (const QJsonValue& todo : CalendarPeers::todomanTodos(listed))
        byTitle.insert(todo.toObject().value("summary").toString(), todo.toObject());
    // Three items were saved, but the event must not turn up among the to-dos.
    ASSERT_EQ(byTitle.size(), 2) << listed.out.constData();
    struct Expected {
        const char* title;
        const char* note;
        const char* list;
        int priority;
    };
    // The first to-do was set to High, so 1; the second kept the 5 from the settings.
    for (const Expected& e : {Expected{"Call the notary", "About the deed", "Work", 1}, Expected{"Buy stamps", "Twenty", "Home", 5}}) {
        const QJsonObject todo = byTitle.value(e.title);
        EXPECT_EQ(todo.value("description").toString(), e.note) << e.title;
        EXPECT_EQ(todo.value("list").toString(), e.list) << e.title;
        EXPECT_EQ(todo.value("priority").toInt(), e.priority) << e.title;
        // Thursday + 2 days, moved off the weekend.
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(todo.value("due").toInteger(), QTimeZone::utc()).date(), QDate(2026, 12, 21))
            << e.title;
    }

    // khal gets the system's zone so that it prints the event at the local 08:15 it was made for.
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    const CalendarPeers::Run events = CalendarPeers::khalList(home, folder, zone, "2026-12-16", "3d");
    ASSERT_TRUE(events.ok()) << events.err.constData();
    EXPECT_TRUE(events.out.contains("2026-12-17 08:15 2026-12-17 08:45 Quarterly review [Home] Slides ready"))
        << events.out.constData();
}

} // namespace
} // namespace carvello::testing
