// The iCalendar folder: what it writes reads back, its calendar list, where it refuses to write,
// and the real peers (todoman for to-dos, khal for events) read its files.
#include "platform/CalendarStore.h"

#include "support/CalendarPeers.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace carvello::platform;
using namespace carvello::testing;

namespace {

// The parent folder must exist, since QFile does not create it, and existing contents are
// replaced. A failed ASSERT_TRUE returns only from this helper, so the calling test carries on.
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Gives each test its own temporary home and a store on a "calendars" folder inside it. The member
// order matters: root is built from home, and store from root. The fixture itself does not create
// the root folder, so tests that place things there directly make it first.
class CalendarStoreTest : public ::testing::Test {
protected:
    carvello::testing::TempHome home;
    QString root = home.filePath(QStringLiteral("calendars"));
    CalendarStore store{root};

    // Uses EXPECT_TRUE because gtest's fatal ASSERT macros work only in functions returning void.
    // On failure the error text is reported and an empty calendar comes back, so the optional is
    // never dereferenced while empty.
    CalCalendar makeCalendar(const QString& title)
    {
        QString error;
        const auto calendar = store.makeCalendar(title, &error);
        EXPECT_TRUE(calendar.has_value()) << error.toStdString();
        return calendar.value_or(CalCalendar{});
    }
};

TEST_F(CalendarStoreTest, ATaskAndAnEventReadBackAsWritten)
{
    const CalCalendar calendar = makeCalendar(QStringLiteral("Work"));
    // The title holds a semicolon and a comma, which iCalendar text must escape, plus quotes. The
    // notes mix a lone CR with CRLF, and both must read back as a single LF.
    CalTask task;
    task.title = QStringLiteral("Call Bob; re: invoice, \"urgent\"");
    task.notes = QStringLiteral("first line\rsecond line\r\nthird, with comma");
    task.priority = 5;
    task.dueDate = QDate(2026, 12, 21);
    const CalSaveResult savedTask = store.saveTask(calendar, task);
    ASSERT_TRUE(savedTask.ok()) << savedTask.error.toStdString();

    // Clocks in Berlin go forward early on 29 March 2026, so 14:30 is already at UTC+2. Using the
    // offset from the start of that day would move the event by an hour.
    const QTimeZone berlin("Europe/Berlin");
    CalEvent event;
    event.title = QStringLiteral("Things task");
    event.startDate = QDateTime(QDate(2026, 3, 29), QTime(14, 30), berlin);
    event.endDate = event.startDate.addSecs(45 * 60);
    const CalSaveResult savedEvent = store.saveEvent(calendar, event);
    ASSERT_TRUE(savedEvent.ok()) << savedEvent.error.toStdString();

    const auto readTask = CalendarStore::readItemFile(savedTask.path);
    ASSERT_TRUE(readTask);
    EXPECT_EQ(readTask->kind, CalItem::Kind::Task);
    EXPECT_EQ(readTask->title, task.title);
    EXPECT_EQ(readTask->notes, QStringLiteral("first line\nsecond line\nthird, with comma"));
    EXPECT_EQ(readTask->priority, 5);
    EXPECT_EQ(readTask->dueDate, task.dueDate);
    // The file is named after the item's uid, so the uid read from inside must match the name
    // outside.
    EXPECT_EQ(QFileInfo(savedTask.path).fileName(), readTask->uid + QStringLiteral(".ics"));

    const auto readEvent = CalendarStore::readItemFile(savedEvent.path);
    ASSERT_TRUE(readEvent);
    EXPECT_EQ(readEvent->kind, CalItem::Kind::Event);
    EXPECT_TRUE(readEvent->notes.isEmpty());
    // QDateTime equality compares the instant, so the value read back may carry another time zone
    // and still match.
    EXPECT_EQ(readEvent->startDate, event.startDate);
    EXPECT_EQ(readEvent->endDate, event.endDate);
    EXPECT_EQ(CalendarStore::itemsOfCalendar(calendar).size(), 2);
    // No temporary file is left beside the items.
    EXPECT_EQ(QDir(calendar.folderPath).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(CalendarStoreTest, CalendarsAreTheRealSubFoldersByTheirDisplayName)
{
    // This folder has no displayname file, so its own name becomes the title. The next one takes
    // its title from that file, without the trailing newline. The hidden folder, the symbolic link
    // and the loose .ics file must not be listed as calendars.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/work")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/3F2A-collection")));
    writeFile(root + QStringLiteral("/3F2A-collection/displayname"), "Family\n");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/.hidden")));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("elsewhere")), root + QStringLiteral("/linked")));
    writeFile(root + QStringLiteral("/loose.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");

    const QList<CalCalendar> calendars = store.calendars();
    ASSERT_EQ(calendars.size(), 2);
    EXPECT_EQ(calendars[0].title, QStringLiteral("Family"));
    EXPECT_EQ(calendars[0].folderPath, root + QStringLiteral("/3F2A-collection"));
    EXPECT_EQ(calendars[1].title, QStringLiteral("work"));
    EXPECT_TRUE(store.calendarWithTitle(QStringLiteral("Family")));
    EXPECT_FALSE(store.calendarWithTitle(QStringLiteral("linked")));
    // A root folder that does not exist gives an empty list.
    EXPECT_TRUE(CalendarStore(home.filePath(QStringLiteral("absent"))).calendars().isEmpty());
}

TEST_F(CalendarStoreTest, MakingACalendarNamesItsFolderSafely)
{
    struct Case {
        QString title;
        QString folder;
        bool displayNameFile;
    };
    // Slashes become underscores and leading dots go, so "../Work/Projects" turns into
    // "_Work_Projects" directly under the root. That folder name no longer equals the title, so a
    // displayname file keeps the original. "Home" needs no such file, and an empty title falls
    // back to "Carvello" for both title and folder.
    const Case cases[] = {
        {QStringLiteral("Home"), QStringLiteral("Home"), false},
        {QStringLiteral("../Work/Projects"), QStringLiteral("_Work_Projects"), true},
        {QStringLiteral(""), QStringLiteral("Carvello"), false},
    };
    for (const Case& c : cases) {
        const CalCalendar calendar = makeCalendar(c.title);
        const QString expectedTitle = c.title.isEmpty() ? QStringLiteral("Carvello") : c.title;
        EXPECT_EQ(calendar.title, expectedTitle);
        EXPECT_EQ(calendar.folderPath, root + u'/' + c.folder) << c.title.toStdString();
        EXPECT_EQ(QFile::exists(calendar.folderPath + QStringLiteral("/displayname")), c.displayNameFile);
        ASSERT_TRUE(store.calendarWithTitle(expectedTitle)) << c.title.toStdString();
        // Asked again, the same calendar.
        EXPECT_EQ(makeCalendar(c.title).folderPath, calendar.folderPath);
    }
    // Each of the three titles was asked for twice, so a count of three shows that repeats reuse
    // the existing folder.
    EXPECT_EQ(store.calendars().size(), 3);
}

TEST_F(CalendarStoreTest, RefusesToWriteThroughALinkOrIntoAFolderItCannotWrite)
{
    const QString target = home.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(QFile::link(target, root + QStringLiteral("/Linked")));
    CalTask task;
    task.title = QStringLiteral("Not here");
    // The calendar value is built by hand because calendars() leaves links out, so the refusal has
    // to come from saveTask itself.
    const CalSaveResult throughLink = store.saveTask({QStringLiteral("Linked"), root + QStringLiteral("/Linked")}, task);
    EXPECT_FALSE(throughLink.ok());
    EXPECT_TRUE(throughLink.error.contains(QStringLiteral("symbolic link")));
    // An empty target shows that nothing was written through the link before the error was
    // returned.
    EXPECT_TRUE(QDir(target).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A calendar whose folder is missing is an error: saving does not report success for a folder
    // that was never made.
    const CalSaveResult missing = store.saveTask({QStringLiteral("Gone"), root + QStringLiteral("/Gone")}, task);
    EXPECT_FALSE(missing.ok());

    // The calendar must be made before its folder is locked, since making it writes to disk. The
    // lock is a named object so that it lasts until the test ends, past the save and the final
    // listing.
    const CalCalendar readOnly = makeCalendar(QStringLiteral("ReadOnly"));
    const carvello::testing::ReadOnlyFolder locked(readOnly.folderPath);
    // Permission bits do not stop a privileged user such as root, so the lock may have no effect.
    // Skipping here leaves the link and missing-folder checks above already done.
    if (!locked.refusesWrites())
        GTEST_SKIP() << "no way to make a folder refuse writes here";
    const CalSaveResult refused = store.saveTask(readOnly, task);
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_TRUE(QDir(readOnly.folderPath).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(CalendarStoreSettingTest, TheSettingNamesTheFolder)
{
    carvello::testing::TempHome home;
    // The temporary home has to exist before this point, because both "~/" and relative settings
    // are expected to resolve against it. Cleaning the path makes it comparable with the results
    // below.
    const QString homeFolder = QDir::cleanPath(home.path());
    EXPECT_EQ(CalendarStore::folderPathForSetting(QString()), CalendarStore::defaultFolderPath());
    // A setting of only spaces counts as unset, the same as a null one.
    EXPECT_EQ(CalendarStore::folderPathForSetting(QStringLiteral("  ")), CalendarStore::defaultFolderPath());
    EXPECT_EQ(CalendarStore::folderPathForSetting(QStringLiteral("~/.calendars")), homeFolder + QStringLiteral("/.calendars"));
    EXPECT_EQ(CalendarStore::folderPathForSetting(QStringLiteral("cals")), homeFolder + QStringLiteral("/cals"));
    // An absolute path is kept as it is, apart from the trailing slash.
    EXPECT_EQ(CalendarStore::folderPathForSetting(QStringLiteral("/srv/cal/")), QStringLiteral("/srv/cal"));
    EXPECT_TRUE(CalendarStore::defaultFolderPath().endsWith(QStringLiteral("/Carvello/Calendar")));
}

// ---- The real peers.

TEST_F(CalendarStoreTest, TodomanListsTheToDo)
{
    if (CalendarPeers::todoman().isEmpty())
        GTEST_SKIP() << "todoman is not installed";
    const CalCalendar calendar = makeCalendar(QStringLiteral("Errands"));
    CalTask task;
    task.title = QStringLiteral("Send the offer, signed");
    // The lone CR must reach the other program as a line feed, which the description check below
    // confirms.
    task.notes = QStringLiteral("Acme Inc.\rLevel 4");
    task.priority = 1;
    task.dueDate = QDate(2026, 12, 21);
    ASSERT_TRUE(store.saveTask(calendar, task).ok());

    const CalendarPeers::Run listed = CalendarPeers::todomanList(home, root);
    ASSERT_TRUE(listed.ok()) << listed.err.constData();
    const QJsonArray todos = CalendarPeers::todomanTodos(listed);
    // Fatal on purpose: the checks below take the first element, which must exist.
    ASSERT_EQ(todos.size(), 1) << listed.out.constData();
    const QJsonObject todo = todos.first().toObject();
    EXPECT_EQ(todo.value("summary").toString(), task.title);
    EXPECT_EQ(todo.value("description").toString(), QStringLiteral("Acme Inc.\nLevel 4"));
    EXPECT_EQ(todo.value("priority").toInt(), 1);
    EXPECT_EQ(todo.value("list").toString(), QStringLiteral("Errands"));
    // The due date arrives as seconds since 1970 and is read in UTC, so the machine's own time
    // zone cannot shift it to a neighbouring day.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(todo.value("due").toInteger(), QTimeZone::utc()).date(), task.dueDate);
}

TEST_F(CalendarStoreTest, KhalListsTheEventAtItsTime)
{
    if (CalendarPeers::khal().isEmpty())
        GTEST_SKIP() << "khal is not installed";
    const CalCalendar calendar = makeCalendar(QStringLiteral("Things"));
    const QTimeZone newYork("America/New_York");
    CalEvent event;
    event.title = QStringLiteral("Review the draft");
    event.notes = QStringLiteral("from Things");
    // The Sunday clocks go forward.
    event.startDate = QDateTime(QDate(2026, 3, 8), QTime(14, 30), newYork);
    // Adding 90 minutes to 14:30 gives 16:00 local time, since the clock change came earlier that
    // day. An offset taken from before the change would list both times an hour off.
    event.endDate = event.startDate.addSecs(90 * 60);
    ASSERT_TRUE(store.saveEvent(calendar, event).ok());

    // The listing starts a day before the event and spans three days, 7 to 9 March, so 8 March
    // lies in the middle. The zone passed matches the event's, so the printed times should equal
    // those set above.
    const CalendarPeers::Run listed = CalendarPeers::khalList(home, root, "America/New_York", "2026-03-07", "3d");
    ASSERT_TRUE(listed.ok()) << listed.err.constData();
    // One string checks start, end, title, calendar name in brackets and notes together, so a
    // change to any of them or to their order fails the test.
    EXPECT_TRUE(listed.out.contains("2026-03-08 14:30 2026-03-08 16:00 Review the draft [Things] from Things"))
        << listed.out.constData();
}

} // namespace
