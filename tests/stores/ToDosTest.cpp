// The to-dos with fakes for the panel, the task stores, the clipboard and the Things script, over
// the real calendar folder in a temporary home.
#include "stores/todos/CarvelloToDos.h"

#include "platform/AppleEventDescriptor.h"
#include "platform/CalendarStore.h"
#include "platform/Clipboard.h"
#include "platform/ModifierKeys.h"
#include "platform/UserDefaults.h"
#include "stores/TaskStoreAdapter.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempHome.h"
#include "utilities/RecordingScriptHost.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <vector>

namespace carvello::testing {
namespace {

using platform::AppleEventDescriptor;
using platform::CalendarStore;
using platform::CalItem;
using stores::ToDoPanel;

// Stands in for both DayLite and Entourage, told apart by name. A task is recorded even when the
// store is not connected, so a test can see that it was offered as well as how the refusal was
// handled.
class RecordingTaskStore : public stores::TaskStoreAdapter {
public:
    explicit RecordingTaskStore(QString name) : name_(std::move(name)) {}
    QString storeName() const override { return name_; }
    // The prefix makes a translated category differ from its plain name, so a task that carried
    // the name untranslated would fail the comparison.
    QVariant taskCategoryIdForName(const QString& name) override { return QStringLiteral("id:") + name; }
    Created createTask(const QVariantMap& task) override
    {
        tasks.push_back(task);
        // The result holds either an identifier or an error text, with the other part left empty.
        return connected ? Created{QStringLiteral("T-1"), {}} : Created{{}, name_ + QStringLiteral(" is not connected.")};
    }
    void openTask(const QVariant& identifier) override { opened << identifier.toString(); }

    bool connected = true;
    std::vector<QVariantMap> tasks;
    QStringList opened;

private:
    QString name_;
};

// Remembers what it was told to show and draws nothing. The values a user would edit live in the
// settings, so tests "type" by writing keys there.
class FakePanel : public ToDoPanel {
public:
    // The expected corners follow from this size. With the mouse at (700, 500), x is 700 - 400 / 2
    // = 500 and y is 1000 - 500 - 300 = 200, because the mouse is measured from the bottom and the
    // corner from the top.
    QSize panelSize() const override { return {400, 300}; }
    void setCalendarTitles(const QStringList& titles) override { calendars = titles; }
    void showPage(Page p, const QString& title, const QPoint& corner) override
    {
        shown += 1;
        page = p;
        windowTitle = title;
        topLeft = corner;
        visible = true;
    }
    // A false answer makes the save stop before anything is written; the counter goes up either
    // way.
    bool commitEditing() override
    {
        commits += 1;
        return acceptsEditing;
    }
    void showProblem(const QString& message) override { problems << message; }
    bool isPanelVisible() const override { return visible; }
    void orderOut() override { visible = false; }

    int shown = 0;
    int commits = 0;
    Page page = Page::ICal;
    QString windowTitle;
    QPoint topLeft;
    QStringList calendars;
    QStringList problems;
    bool visible = false;
    bool acceptsEditing = true;
};

// A named zone keeps the expected times independent of the machine's own zone and brings in the
// clock change of 29 March 2026.
const QTimeZone kBerlin("Europe/Berlin");

class ToDosTest : public ::testing::Test {
protected:
    // The lambdas read now and statusItem through this at the time of the call, so a test may
    // change them after construction. The object under test is declared last: its collaborators
    // and the panel are built before it and destroyed after it.
    ToDosTest()
        : ud(home.filePath("prefs.plist"))
        , todos(ud, {clipboard, scripts, keys, daylite, entourage, [this] { return now; }, [] { return QPointF(700, 500); },
                     [this] { return statusItem; }, [] { return QRect(0, 0, 1600, 1000); }, [this] { beeps += 1; },
                     [this](const QString& message, const QString& small) { alerts << message + " / " + small; },
                     home.filePath("Carvello/tmp"), home.filePath("Things.scpt")})
    {
        // Opening a file for writing does not create its folder, so writeRelayFile depends on this
        // one being there.
        QDir().mkpath(tmp());
        todos.setPanel(&panel);
    }

    QString tmp() const { return home.filePath("Carvello/tmp"); }
    // Fields are joined by "##$$##" in the order text, x, y and source. The file is closed when
    // the function returns, so its contents are on disk before the path is used. An existing file
    // of the same name is overwritten.
    QString writeRelayFile(const QString& folder, const QString& name, const QString& contents)
    {
        const QString path = folder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents.toUtf8());
        return path;
    }
    // Reads the calendar folder afresh instead of asking the object under test. A calendar that
    // does not exist gives an empty list, the same as one without items.
    QList<CalItem> itemsOf(const QString& calendarTitle)
    {
        const auto calendar = CalendarStore::forSettings(ud).calendarWithTitle(calendarTitle);
        return calendar ? CalendarStore::itemsOfCalendar(*calendar) : QList<CalItem>();
    }

    TempHome home;
    platform::UserDefaults ud;
    platform::FakeClipboardReader clipboard;
    RecordingScriptHost scripts;
    platform::FakeModifierKeySource keys;
    RecordingTaskStore daylite{QStringLiteral("DayLite")};
    RecordingTaskStore entourage{QStringLiteral("Entourage")};
    // Friday, two days before the clocks go forward.
    QDateTime now{QDate(2026, 3, 27), QTime(16, 45), kBerlin};
    // Its centre is x = 1512, so a panel 400 wide would start at 1312 and end at 1712, past the
    // screen's 1600. It is moved left to 1600 - 400 = 1200, and its top is the item's lower edge,
    // 24.
    QRect statusItem{1500, 0, 24, 24};
    int beeps = 0;
    QStringList alerts;
    FakePanel panel;
    stores::CarvelloToDos todos;
};

TEST_F(ToDosTest, ATextGoesToDayLiteElseEntourageElseTheToDoPanel)
{
    struct Case {
        bool useDaylite;
        bool useEntourage;
        size_t dayliteTasks;
        size_t entourageTasks;
        int panelShown;
    };
    // The first row fixes the precedence: with both stores switched on, DayLite alone gets the
    // task. The panel opens only in the last row, where neither is on.
    const Case cases[] = {{true, true, 1, 0, 0}, {true, false, 1, 0, 0}, {false, true, 0, 1, 0}, {false, false, 0, 0, 1}};
    for (const Case& c : cases) {
        // One fixture serves the four rows, so the records are emptied to make the counts belong
        // to the current row.
        daylite.tasks.clear();
        entourage.tasks.clear();
        panel.shown = 0;
        ud.setBoolForKey(c.useDaylite, "useDaylite");
        ud.setBoolForKey(c.useEntourage, "useEntourage");
        clipboard.offered.plainText = QStringLiteral("Call Ann about the lease");
        todos.toDoFromClipboard();
        EXPECT_EQ(daylite.tasks.size(), c.dayliteTasks) << c.useDaylite << c.useEntourage;
        EXPECT_EQ(entourage.tasks.size(), c.entourageTasks) << c.useDaylite << c.useEntourage;
        EXPECT_EQ(panel.shown, c.panelShown) << c.useDaylite << c.useEntourage;
        // The captured text travels as the task's details; its title comes from the presets.
        for (const auto* tasks : {&daylite.tasks, &entourage.tasks}) {
            if (!tasks->empty()) {
                EXPECT_EQ(tasks->front().value("details").toString(), clipboard.offered.plainText);
            }
        }
    }
}

TEST_F(ToDosTest, TaskDictionariesOfTheStores)
{
    ud.setBoolForKey(true, "useDaylite");
    ud.setStringForKey("Follow up", "todoDayliteTitle");
    ud.setIntegerForKey(2, "todoDaylitePriority");
    ud.setStringForKey("Calls", "todoDayliteCategory");
    ud.setBoolForKey(true, "todoDayliteHasDueDate");
    ud.setIntegerForKey(1, "todoDayliteDaysInAdvance"); // Saturday ...
    ud.setBoolForKey(true, "todoDayliteSkipSaturday");
    ud.setBoolForKey(true, "todoDayliteSkipSunday"); // ... moved to Monday
    todos.blankToDo();
    ASSERT_EQ(daylite.tasks.size(), 1u);
    // A copy, because a later createTask may make the vector move its elements and leave a
    // reference dangling.
    const QVariantMap dayliteTask = daylite.tasks.front();
    EXPECT_EQ(dayliteTask.value("title").toString(), "Follow up");
    EXPECT_EQ(dayliteTask.value("details").toString(), "");
    EXPECT_EQ(dayliteTask.value("priority").toString(), "2");
    EXPECT_EQ(dayliteTask.value("category").toString(), "id:Calls");
    // Month, day and year joined by "##", without leading zeros. Friday the 27th plus one day is
    // Saturday the 28th; both weekend days are skipped, which gives the 30th.
    EXPECT_EQ(dayliteTask.value("dueDate").toString(), "3##30##2026");
    // The identifier returned by createTask is the one that gets opened.
    EXPECT_EQ(daylite.opened, QStringList{"T-1"});

    // This text is a marker for "none": the key is left out of the task instead of being sent
    // empty or translated to an id.
    ud.setStringForKey("- No Category -", "todoDayliteCategory");
    ud.setBoolForKey(false, "todoDayliteHasDueDate");
    todos.blankToDo();
    // The first task is still in the list, so the new one is at the back.
    EXPECT_FALSE(daylite.tasks.back().contains("category"));
    EXPECT_FALSE(daylite.tasks.back().contains("dueDate"));

    ud.setBoolForKey(false, "useDaylite");
    ud.setBoolForKey(true, "useEntourage");
    ud.setStringForKey("Reply", "todoEntourageTitle");
    ud.setIntegerForKey(3, "todoEntouragePriority");
    ud.setStringForKey("- No Category -", "todoEntourageCategory");
    ud.setStringForKey("Renovation", "todoEntourageProject");
    ud.setBoolForKey(true, "todoEntourageHasDueDate");
    todos.blankToDo();
    ASSERT_EQ(entourage.tasks.size(), 1u);
    const QVariantMap entourageTask = entourage.tasks.front();
    // Entourage gets the title under "name", where DayLite gets it under "title".
    EXPECT_EQ(entourageTask.value("name").toString(), "Reply");
    EXPECT_EQ(entourageTask.value("priority").toString(), "3");
    EXPECT_FALSE(entourageTask.contains("category"));
    EXPECT_EQ(entourageTask.value("project").toString(), "Renovation");
    EXPECT_FALSE(entourageTask.value("dueDate").toString().isEmpty());
    EXPECT_EQ(panel.shown, 0);
}

TEST_F(ToDosTest, AStoreThatIsNotConnectedSaysSoAndOpensNothing)
{
    ud.setBoolForKey(true, "useEntourage");
    entourage.connected = false;
    clipboard.offered.plainText = QStringLiteral("Book the room");
    todos.toDoFromClipboard();
    ASSERT_EQ(alerts.size(), 1);
    // The fixture joins message and small text into one string, so the test looks for the store's
    // words anywhere in it.
    EXPECT_TRUE(alerts.first().contains("Entourage is not connected.")) << alerts.first().toStdString();
    EXPECT_TRUE(entourage.opened.isEmpty());
    // A store that refuses does not fall back to the panel.
    EXPECT_EQ(panel.shown, 0);
}

TEST_F(ToDosTest, TheClipboardOpensTheToDoAboveTheMouseAndNothingOnItAsTheSettingSays)
{
    ud.setStringForKey("Home", "todoCalendar");
    ud.setIntegerForKey(5, "todoPriority");
    ud.setBoolForKey(true, "todoHasDueDate");
    ud.setIntegerForKey(2, "todoDaysInAdvance"); // Sunday ...
    ud.setBoolForKey(true, "todoSkipSunday");    // ... moved to Monday
    // Keys ending in an underscore hold the to-do now in the panel; those without hold the
    // presets. Opening a new to-do fills the first from the second, so this old note has to
    // disappear.
    ud.setStringForKey("left over", "todoNote_");
    clipboard.offered.plainText = QStringLiteral("Renew the passport");
    todos.toDoFromClipboard();
    EXPECT_EQ(ud.stringForKey("todoTitle_"), "Renew the passport");
    EXPECT_EQ(ud.stringForKey("todoNote_"), "");
    EXPECT_EQ(ud.stringForKey("todoCalendar_"), "Home");
    EXPECT_EQ(ud.integerForKey("todoPriority_"), 5);
    EXPECT_TRUE(ud.boolForKey("todoHasDueDate_"));
    // Converted to Berlin time before comparing, so the check does not depend on the zone in which
    // the settings return the date. 16:45 has to survive the clock change that lies between Friday
    // and Monday.
    const QDateTime due = ud.objectForKey("todoDueDate_").toDateTime().toTimeZone(kBerlin);
    EXPECT_EQ(due.date(), QDate(2026, 3, 30));
    EXPECT_EQ(due.time(), QTime(16, 45));
    EXPECT_EQ(ud.stringForKey("todoDayOfWeek"), QLocale().dayName(Qt::Monday, QLocale::ShortFormat));
    // Coordinates are kept as text with six decimals, the same form the relay files use.
    EXPECT_EQ(ud.stringForKey("todoX"), "700.000000");
    EXPECT_EQ(ud.stringForKey("todoY"), "500.000000");
    EXPECT_EQ(panel.page, ToDoPanel::Page::ICal);
    EXPECT_EQ(panel.windowTitle, "New To Do - iCal");
    // Centred above the mouse, 500 up from the bottom of a screen 1000 high.
    EXPECT_EQ(panel.topLeft, QPoint(500, 200));

    struct Case {
        int ignoreEmptyClipboard;
        int shown;
        int beeps;
    };
    // For an empty clipboard, 0 opens an empty to-do, 1 beeps twice and opens nothing, and 2 does
    // nothing at all.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 2}, Case{2, 0, 0}}) {
        panel.shown = 0;
        beeps = 0;
        clipboard.offered.plainText = QStringLiteral("");
        ud.setIntegerForKey(c.ignoreEmptyClipboard, "ignoreEmptyClipboard");
        todos.toDoFromClipboard();
        EXPECT_EQ(panel.shown, c.shown) << c.ignoreEmptyClipboard;
        EXPECT_EQ(beeps, c.beeps) << c.ignoreEmptyClipboard;
        if (c.shown) {
            EXPECT_EQ(ud.stringForKey("todoTitle_"), "");
            // Under the status item, centred as far as the screen's edge lets it.
            EXPECT_EQ(panel.topLeft, QPoint(1200, 24));
        }
    }
}

TEST_F(ToDosTest, ARelayFileIsReadThenOnlyItIsRemovedFromTmp)
{
    const QString path = writeRelayFile(tmp(), "req1", "Pay the invoice##$$##120.500000##$$##80.000000##$$##org.mozilla.firefox");
    const QString other = writeRelayFile(tmp(), "req2", "Someone else's request##$$##1##$$##2##$$##x");
    const QString outside = writeRelayFile(home.path(), "secret.txt", "keep me");
    // A link inside tmp to a file outside it: removing the request must take away the link and
    // leave its target.
    ASSERT_TRUE(QFile::link(outside, tmp() + "/link"));

    todos.carvelloToDoFromServiceFile(path);
    EXPECT_EQ(ud.stringForKey("todoTitle_"), "Pay the invoice");
    EXPECT_EQ(ud.stringForKey("todoX"), "120.500000");
    EXPECT_EQ(ud.stringForKey("todoY"), "80.000000");
    EXPECT_EQ(ud.stringForKey("todoSource"), "org.mozilla.firefox");
    EXPECT_EQ(panel.shown, 1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(other));
    // isSymLink looks at the link itself, whereas QFile::exists follows it and would report on the
    // target.
    EXPECT_TRUE(QFileInfo(tmp() + "/link").isSymLink());

    // A link read in tmp goes as a link; what it points to stays.
    todos.carvelloToDoFromServiceFile(tmp() + "/link");
    EXPECT_FALSE(QFileInfo(tmp() + "/link").isSymLink());
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(ud.stringForKey("todoTitle_"), "keep me");
    // Too few fields: the text, and the panel under the status item.
    EXPECT_EQ(ud.stringForKey("todoX"), "top");

    // A file outside tmp is left where it is.
    const QString elsewhere = writeRelayFile(home.path(), "mine", "Water the plants##$$##1##$$##2##$$##x");
    // Reading and removing are separate decisions: the text is used wherever the file lies, but
    // only a file in tmp is deleted.
    todos.carvelloToDoFromServiceFile(elsewhere);
    EXPECT_EQ(ud.stringForKey("todoTitle_"), "Water the plants");
    EXPECT_TRUE(QFile::exists(elsewhere));

    panel.shown = 0;
    // A missing request opens no panel by either route and leaves the neighbouring request in
    // place.
    todos.carvelloToDoFromServiceFile(tmp() + "/absent");
    todos.thingsEventFromServiceFile(tmp() + "/absent");
    EXPECT_EQ(panel.shown, 0);
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(ToDosTest, TheThingsWindowFromTheScriptsReply)
{
    // Only the time of day is taken from this value; the day comes from the script's reply or from
    // the presets. Its date in 2001 therefore appears in none of the results.
    ud.setObjectForKey(QDateTime(QDate(2001, 1, 1), QTime(14, 30), kBerlin), "thingsTime");
    ud.setStringForKey("Things", "thingsCalendar");
    struct Case {
        QString reply; // null: the script fails
        // The reply has six fields split by "##$##", so "##$####$##" encloses an empty one. The
        // first is the title and the second the date as month/day/year. The note starts with the
        // fifth, followed by the third and fourth and, with this flag set, by the sixth, the tags.
        // Parts are joined by "\r" and empty ones leave no blank line: the second case gives
        // "Project X\rurgent".
        bool tagsInNote;
        QString title;
        QString note;
        QDate day;
    };
    const Case cases[] = {
        {"Draft the report##$##04/2/2026##$##Area: Work##$####$##Two pages##$##urgent, q2", false, "Draft the report",
         "Two pages\rArea: Work", QDate(2026, 4, 2)},
        {"Draft the report##$####$####$##Project X##$####$##urgent", true, "Draft the report", "Project X\rurgent",
         QDate(2026, 3, 27)},
        // No Things here: the relay's text, today's date moved on by the presets.
        {QString(), true, "From the relay", "", QDate(2026, 3, 27)},
    };
    for (const Case& c : cases) {
        ud.setBoolForKey(c.tagsInNote, "thingsTagsInNote");
        // Null marks a failing script, which an empty reply would not express.
        if (c.reply.isNull())
            scripts.answerFailure("Things is not available on this system.");
        else
            scripts.answer(AppleEventDescriptor::descriptorWithString(c.reply));
        // Written anew for each case, since handling a request removes its file. Its text becomes
        // the title only when the script fails.
        const QString path = writeRelayFile(tmp(), "things", "From the relay##$$##10##$$##20##$$##x");
        todos.thingsEventFromServiceFile(path);
        // The script is asked in the failing case too; the relay text is a fallback and not a
        // shortcut.
        EXPECT_EQ(scripts.handlerCalls.back().first, home.filePath("Things.scpt"));
        EXPECT_EQ(ud.stringForKey("thingsTitle_"), c.title) << c.reply.toStdString();
        EXPECT_EQ(ud.stringForKey("thingsNote_"), c.note) << c.reply.toStdString();
        const QDateTime start = ud.objectForKey("thingsDueDate_").toDateTime().toTimeZone(kBerlin);
        EXPECT_EQ(start.date(), c.day) << c.reply.toStdString();
        EXPECT_EQ(start.time(), QTime(14, 30)) << c.reply.toStdString();
        EXPECT_EQ(ud.stringForKey("thingsCalendar_"), "Things");
        EXPECT_EQ(panel.page, ToDoPanel::Page::Things);
        EXPECT_EQ(panel.windowTitle, "Convert a Things Task to an iCal Event");
        EXPECT_FALSE(QFile::exists(path));
    }

    // Two days ahead is the Sunday the clocks go forward: still 14:30 on the clock.
    ud.setIntegerForKey(2, "thingsDaysInAdvance");
    scripts.answerFailure();
    // Without any separator the whole text serves as the title.
    todos.thingsEventFromServiceFile(writeRelayFile(tmp(), "things", "Dated by presets"));
    const QDateTime start = ud.objectForKey("thingsDueDate_").toDateTime().toTimeZone(kBerlin);
    EXPECT_EQ(start, QDateTime(QDate(2026, 3, 29), QTime(14, 30), kBerlin));
    // The skip turns Sunday the 29th into Monday the 30th, again at 14:30.
    ud.setBoolForKey(true, "thingsSkipSunday");
    scripts.answerFailure();
    todos.thingsEventFromServiceFile(writeRelayFile(tmp(), "things", "Dated by presets"));
    EXPECT_EQ(ud.objectForKey("thingsDueDate_").toDateTime().toTimeZone(kBerlin),
              QDateTime(QDate(2026, 3, 30), QTime(14, 30), kBerlin));
}

TEST_F(ToDosTest, SavingWritesTheToDoAndTheEventIntoTheirCalendarsAndCountsThem)
{
    // Starts above zero, so the checks below show that a save adds one to the stored total instead
    // of setting it.
    ud.setIntegerForKey(7, "totalNewContacts");
    todos.setIcalCalendarsArray();
    EXPECT_TRUE(todos.icalCalendarsArray().isEmpty());
    clipboard.offered.plainText = QStringLiteral("Renew the passport");
    ud.setBoolForKey(true, "todoHasDueDate");
    ud.setIntegerForKey(1, "todoDaysInAdvance");
    todos.toDoFromClipboard();
    // What the user typed into the panel.
    ud.setStringForKey("Home", "todoCalendar_");
    ud.setStringForKey("Photos at the shop\ron Main St.", "todoNote_");
    ud.setIntegerForKey(1, "todoPriority_");
    todos.saveToDo();
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 8);
    // No calendar existed before, so saving under the title "Home" must have created one as well
    // as the item in it.
    const QList<CalItem> tasks = itemsOf("Home");
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].kind, CalItem::Kind::Task);
    EXPECT_EQ(tasks[0].title, "Renew the passport");
    EXPECT_EQ(tasks[0].notes, "Photos at the shop\non Main St.");
    EXPECT_EQ(tasks[0].priority, 1);
    // A to-do is due on a day, without a time: Friday the 27th plus one. No skip is set here, so
    // Saturday stands.
    EXPECT_EQ(tasks[0].dueDate, QDate(2026, 3, 28));
    // The calendar made for it is now on offer, and the preset when there was none.
    todos.setIcalCalendarsArray();
    ASSERT_EQ(todos.icalCalendarsArray().size(), 1);
    EXPECT_EQ(ud.stringForKey("todoCalendar"), "Home");

    ud.setObjectForKey(QDateTime(QDate(2001, 1, 1), QTime(9, 0), kBerlin), "thingsTime");
    // In minutes: the event starts at 9:00 and ends at 9:45.
    ud.setIntegerForKey(45, "thingsDuration");
    // No calendar chosen: the first one, not a new one.
    ud.setStringForKey("", "thingsCalendar");
    // The date comes from the reply, the third and fourth fields are empty, and "Flights" is the
    // fifth, so it makes up the whole note.
    scripts.answer(AppleEventDescriptor::descriptorWithString("Plan the trip##$##03/30/2026##$####$####$##Flights##$##"));
    todos.thingsEventFromServiceFile(writeRelayFile(tmp(), "things", "x"));
    todos.saveThingEvent();
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 9);
    const QList<CalItem> items = itemsOf("Home");
    ASSERT_EQ(items.size(), 2);
    // Still one calendar, so the event joined the to-do in "Home".
    EXPECT_EQ(CalendarStore::forSettings(ud).calendars().size(), 1);
    // The order in which items are read back is not relied upon; the event is picked out by its
    // kind.
    const CalItem& event = items[0].kind == CalItem::Kind::Event ? items[0] : items[1];
    EXPECT_EQ(event.title, "Plan the trip");
    EXPECT_EQ(event.notes, "Flights");
    EXPECT_EQ(event.startDate, QDateTime(QDate(2026, 3, 30), QTime(9, 0), kBerlin));
    EXPECT_EQ(event.endDate, QDateTime(QDate(2026, 3, 30), QTime(9, 45), kBerlin));

    // A panel that does not end its editing saves nothing.
    panel.acceptsEditing = false;
    // Neither task store is switched on, so a blank to-do opens the panel.
    todos.blankToDo();
    todos.saveToDo();
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(itemsOf("Home").size(), 2);
    // Cancelling closes the panel even though it still refuses to end its editing.
    todos.cancelToDo();
    EXPECT_FALSE(panel.visible);
}

TEST_F(ToDosTest, ARefusedSaveKeepsThePanelAndItsTextAndCountsNothing)
{
    QString error;
    // The calendar is made while its folder can still be written to, so that the refusals below
    // come from saving the items.
    const auto calendar = CalendarStore::forSettings(ud).makeCalendar("Home", &error);
    ASSERT_TRUE(calendar) << error.toStdString();
    ud.setStringForKey("Home", "todoCalendar");
    ud.setStringForKey("Home", "thingsCalendar");
    ud.setIntegerForKey(3, "totalNewContacts");
    const ReadOnlyFolder locked(calendar->folderPath);
    // Permissions do not bind every account, the superuser for one, and without a refusal the rest
    // of the test would prove nothing.
    if (!locked.refusesWrites())
        GTEST_SKIP() << "no way to make a folder refuse writes here";

    clipboard.offered.plainText = QStringLiteral("Text of the to-do");
    todos.toDoFromClipboard();
    todos.saveToDo();
    EXPECT_TRUE(panel.visible);
    // Problems add up across both halves of the test, which is why the event's message is expected
    // at index 1.
    ASSERT_EQ(panel.problems.size(), 1);
    EXPECT_TRUE(panel.problems[0].startsWith("The to-do could not be saved")) << panel.problems[0].toStdString();
    EXPECT_EQ(ud.stringForKey("todoTitle_"), "Text of the to-do");

    // With the script failing, the relay text becomes the event's title, which must still be in
    // the settings after the refused save.
    scripts.answerFailure();
    todos.thingsEventFromServiceFile(writeRelayFile(tmp(), "things", "Text of the event"));
    todos.saveThingEvent();
    EXPECT_TRUE(panel.visible);
    ASSERT_EQ(panel.problems.size(), 2);
    EXPECT_TRUE(panel.problems[1].startsWith("The event could not be saved")) << panel.problems[1].toStdString();
    EXPECT_EQ(ud.stringForKey("thingsTitle_"), "Text of the event");

    // Two refused saves leave the total at its starting 3.
    EXPECT_EQ(ud.integerForKey("totalNewContacts"), 3);
    EXPECT_TRUE(CalendarStore::itemsOfCalendar(*calendar).isEmpty());
}

TEST_F(ToDosTest, CapturedTextReachesTheLogOnlyUnderDiagnosticLogging)
{
    // At level 0 the text must be absent from the log, at level 1 present. The second half guards
    // the first: it proves that the search would find the text if it were logged.
    for (const auto& [level, logged] : {std::pair{0, false}, std::pair{1, true}}) {
        ud.setIntegerForKey(level, "appLogLevel");
        ud.setStringForKey("Home", "thingsCalendar");
        scripts.answerFailure();
        ::testing::internal::CaptureStderr();
        // Opening and saving both happen while stderr is captured, so a line written by either
        // step counts.
        todos.thingsEventFromServiceFile(writeRelayFile(tmp(), "things", "Secretive task"));
        todos.saveThingEvent();
        // This also ends the capture, which has to happen before the next pass can start its own.
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("Secretive") != std::string::npos, logged) << level << log;
    }
}

} // namespace
} // namespace carvello::testing
