/*
 * Turns text from the clipboard or a relay file, or no text at all, into a to-do, and a Things
 * task into a calendar event. routeText chooses by the settings between a DayLite task, an
 * Entourage task and the iCal panel, while Things events go straight to the panel. For the panel,
 * presets are copied into working keys ending in "_", which the panel shows and writes back on
 * Save before the calendar item is built from them. These keys are the state shared with the
 * panel, so they must be complete before showPanel is called.
 */
#include "stores/todos/CarvelloToDos.h"

#include "capture/CaptureLog.h"
#include "capture/CaptureSources.h"
#include "platform/Bundle.h"
#include "platform/Clipboard.h"
#include "platform/ModifierKeys.h"
#include "platform/ScriptHost.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "stores/TaskStoreAdapter.h"
#include "stores/todos/DueDates.h"
#include "utilities/AppleScriptTool.h"
#include "utilities/Format.h"
#include "utilities/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace carvello::stores {

using utilities::format;

namespace {

const QString kClassName = QStringLiteral("CarvelloAppDelegate");
const QString kTop = QStringLiteral("top");
// These two are settings values that mean no choice, so they are compared with and not sent to a
// store.
const QString kNoCategory = QStringLiteral("- No Category -");
const QString kNoProject = QStringLiteral("- No Project -");
const QString kThingsSeparator = QStringLiteral("##$##");
const QString kICalTitle = QStringLiteral("New To Do - iCal");
const QString kThingsTitle = QStringLiteral("Convert a Things Task to an iCal Event");

QString s(const char* text) { return QString::fromLatin1(text); }

QString coordinateText(double value) { return QString::number(value, 'f', 6); }

bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// A stored moment in the clock's zone, so that its day is the day the user saw.
QDateTime inZoneOf(const QDateTime& moment, const QDateTime& reference)
{
    if (!moment.isValid())
        return moment;
    // With the clock two hours ahead of UTC, a moment stored as 22:30 UTC becomes 00:30 on the
    // next day, and that later day is the one used.
    if (reference.timeSpec() == Qt::TimeZone)
        return moment.toTimeZone(reference.timeZone());
    if (reference.timeSpec() == Qt::UTC)
        return moment.toUTC();
    return moment.toLocalTime();
}

// Reads the month first, so "3/7/2024" is 7 March. The first pattern needs a two-digit month and
// the second takes this one. Text that fits neither gives an invalid date, which the caller
// replaces.
QDate thingsDay(const QString& text)
{
    for (const QString& pattern : {s("MM/d/yyyy"), s("M/d/yyyy")}) {
        const QDate day = QDate::fromString(text.trimmed(), pattern);
        if (day.isValid())
            return day;
    }
    return {};
}

} // namespace

// Works out the panel's top left corner in coordinates that grow downwards, while the stored y
// counts upwards from the bottom of the screen. The stored point becomes the middle of the panel's
// lower edge. On a 1440 by 900 screen starting at 0,0, the point 700,200 and a panel of 400 by 300
// give x = 700 - 200 = 500 and y = 900 - 200 - 300 = 400.
QPoint todoPanelTopLeft(const QString& todoX, const QString& todoY, const QSize& panel, const QRect& statusItemFrame,
                        const QRect& screen)
{
    QPoint corner;
    // One unreadable coordinate is enough to give up the stored position.
    if (todoX == kTop || !isNumber(todoX) || !isNumber(todoY)) {
        if (statusItemFrame.isValid())
            corner = QPoint(statusItemFrame.center().x() - panel.width() / 2, statusItemFrame.bottom() + 1);
        else
            corner = QPoint(screen.center().x() - panel.width() / 2, screen.top());
    } else {
        const double x = todoX.trimmed().toDouble();
        const double y = todoY.trimmed().toDouble();
        corner = QPoint(qRound(x) - panel.width() / 2, screen.top() + screen.height() - qRound(y) - panel.height());
    }
    if (screen.isValid()) {
        // QRect's right() is one less than left plus width, hence the + 1; in the example above x
        // may run from 0 to 1040. The inner max keeps the upper limit from falling below the lower
        // one, which std::clamp does not allow, so a panel wider than the screen starts at its
        // left edge.
        corner.setX(std::clamp(corner.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - panel.width())));
        corner.setY(std::clamp(corner.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - panel.height())));
    }
    return corner;
}

CarvelloToDos::CarvelloToDos(platform::UserDefaults& ud, Seams seams) : ud_(ud), seams_(std::move(seams)) {}

// The panel is not owned and may be null; the methods that show, save or cancel then do nothing
// with it.
void CarvelloToDos::setPanel(ToDoPanel* panel) { panel_ = panel; }

// ---- Where a text goes.

void CarvelloToDos::routeText(const QString& text, const std::function<void()>& beforeICalToDo)
{
    // DayLite is asked about first, so it wins when both settings are on.
    if (ud_.boolForKey(s("useDaylite"))) {
        createNewDayliteTask(text);
    } else if (ud_.boolForKey(s("useEntourage"))) {
        createNewEntourageTask(text);
    } else {
        if (beforeICalToDo)
            beforeICalToDo();
        ud_.setStringForKey(text, s("todoTitle_"));
        createNewToDo();
    }
}

void CarvelloToDos::toDoFromClipboard()
{
    // The default for an empty clipboard; with text, the callback below replaces it by the mouse
    // position if the iCal panel is the destination.
    ud_.setStringForKey(kTop, s("todoX"));
    const platform::ClipboardContents offered = seams_.clipboard.contents();
    if (offered.offersPlainText() && !offered.plainText.isEmpty()) {
        routeText(offered.plainText, [this] {
            const QPointF mouse = seams_.mouseLocation ? seams_.mouseLocation() : QPointF();
            ud_.setStringForKey(coordinateText(mouse.x()), s("todoX"));
            ud_.setStringForKey(coordinateText(mouse.y()), s("todoY"));
        });
        return;
    }
    // 0 opens an empty panel, 1 beeps twice, and other values do nothing.
    const qlonglong ignore = ud_.integerForKey(s("ignoreEmptyClipboard"));
    if (ignore == 0) {
        ud_.setStringForKey(QStringLiteral(""), s("todoTitle_"));
        createNewToDo();
    } else if (ignore == 1 && seams_.beep) {
        seams_.beep();
        seams_.beep();
    }
}

void CarvelloToDos::blankToDo()
{
    routeText(QStringLiteral(""), [this] { ud_.setStringForKey(kTop, s("todoX")); });
}

std::optional<QStringList> CarvelloToDos::readRelayFile(const QString& path, const QString& operation)
{
    // Caps Lock held while the file is read turns on the extra logging. The state is kept, so that
    // the script call and the saving of the event log in the same way.
    extractionDebugging_ = (seams_.modifierKeys.currentKeyModifiers() & platform::CapsLockKey) != 0;
    const capture::CaptureLog log(ud_, extractionDebugging_);
    log.value(operation, s("fileName"), path);
    std::optional<QStringList> fields = capture::readServiceFileFields(path);
    if (!fields) {
        log.line(format("[%@ %@] - %@", kClassName, operation, s("no file found")));
        return std::nullopt;
    }
    // The relays always write four fields; a shorter file leaves the rest empty.
    while (fields->size() < 4)
        fields->append(QStringLiteral(""));
    return fields;
}

// The relays leave their files in the support folder's tmp folder for the reader to remove. Only
// the file read goes, as a name (a link is removed, not what it points to); files of other
// requests and files elsewhere stay.
void CarvelloToDos::removeReadRelayFile(const QString& path)
{
    const QString tmp = seams_.tmpFolder.isEmpty() ? platform::SupportPaths::tmpFolder() : seams_.tmpFolder;
    // canonicalFilePath resolves links, so a folder reached by another route still compares equal.
    // It is empty for a folder that does not exist, and the check below keeps two empty results
    // from counting as a match.
    const QString tmpCanonical = QFileInfo(tmp).canonicalFilePath();
    const QString parentCanonical = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (tmpCanonical.isEmpty() || parentCanonical != tmpCanonical)
        return;
    QFile file(path);
    // A failed removal is only logged, because the text has already been handed on by then.
    if (!file.remove())
        utilities::Log::logAlways(format("Could not remove the relay file %@: %@", QFileInfo(path).fileName(), file.errorString()));
}

void CarvelloToDos::setRelayPosition(const QStringList& fields)
{
    // A position the relay could not give opens the panel under the status item.
    if (isNumber(fields.value(1)) && isNumber(fields.value(2))) {
        ud_.setStringForKey(fields.value(1), s("todoX"));
        ud_.setStringForKey(fields.value(2), s("todoY"));
    } else {
        ud_.setStringForKey(kTop, s("todoX"));
    }
    // Stored with or without a usable position: field 0 is the text, 1 and 2 the position, 3 the
    // source.
    ud_.setStringForKey(fields.value(3), s("todoSource"));
}

void CarvelloToDos::carvelloToDoFromServiceFile(const QString& path)
{
    const std::optional<QStringList> fields = readRelayFile(path, s("carvelloToDoFromServiceFile:"));
    if (!fields)
        return;
    // Capturing fields by reference works because routeText calls the function before it returns
    // and does not keep it.
    routeText(fields->value(0), [this, &fields] { setRelayPosition(*fields); });
    removeReadRelayFile(path);
}

void CarvelloToDos::thingsEventFromServiceFile(const QString& path)
{
    const std::optional<QStringList> fields = readRelayFile(path, s("thingsEventFromServiceFile:"));
    if (!fields)
        return;
    // Kept as a fallback title for createNewThingEvent, and like the position it must be stored
    // before that call.
    ud_.setStringForKey(fields->value(0), s("todoTitle_"));
    setRelayPosition(*fields);
    createNewThingEvent();
    removeReadRelayFile(path);
}

// ---- Tasks in the stores' own applications.

void CarvelloToDos::makeTask(TaskStoreAdapter& store, const QVariantMap& task)
{
    // A failed creation is logged and shown, and returns early because there is no new task to
    // open.
    const TaskStoreAdapter::Created created = store.createTask(task);
    if (!created.ok()) {
        utilities::Log::logAlways(format("error:%@", created.error));
        if (seams_.alert)
            seams_.alert(format("The %@ task could not be made.", store.storeName()), created.error);
        return;
    }
    store.openTask(created.identifier);
}

// The text becomes the task's details; the title comes from a preset.
void CarvelloToDos::createNewDayliteTask(const QString& text)
{
    QVariantMap task;
    task.insert(s("title"), ud_.stringForKey(s("todoDayliteTitle")));
    task.insert(s("details"), text);
    task.insert(s("priority"), format("%i", ud_.integerForKey(s("todoDaylitePriority"))));
    const QString category = ud_.stringForKey(s("todoDayliteCategory"));
    // DayLite gets the category's id, whereas the Entourage task carries the name itself.
    if (category != kNoCategory)
        task.insert(s("category"), seams_.daylite.taskCategoryIdForName(category));
    if (ud_.boolForKey(s("todoDayliteHasDueDate"))) {
        const QDate due = dueDateFromNow(seams_.now(), int(ud_.integerForKey(s("todoDayliteDaysInAdvance"))),
                                         ud_.boolForKey(s("todoDayliteSkipSaturday")),
                                         ud_.boolForKey(s("todoDayliteSkipSunday")))
                              .date();
        // Month, day and year in this order: 8 May 2024 becomes "5##8##2024".
        task.insert(s("dueDate"), format("%i##%i##%i", qlonglong(due.month()), qlonglong(due.day()), qlonglong(due.year())));
    }
    makeTask(seams_.daylite, task);
}

// Builds the same kind of task as the DayLite method, with a project added and the due date given
// with its clock time.
void CarvelloToDos::createNewEntourageTask(const QString& text)
{
    QVariantMap task;
    task.insert(s("name"), ud_.stringForKey(s("todoEntourageTitle")));
    task.insert(s("details"), text);
    task.insert(s("priority"), format("%@", ud_.objectForKey(s("todoEntouragePriority"))));
    const QString category = ud_.stringForKey(s("todoEntourageCategory"));
    if (category != kNoCategory)
        task.insert(s("category"), category);
    const QString project = ud_.stringForKey(s("todoEntourageProject"));
    if (project != kNoProject)
        task.insert(s("project"), project);
    if (ud_.boolForKey(s("todoEntourageHasDueDate"))) {
        const QDateTime due = dueDateFromNow(seams_.now(), int(ud_.integerForKey(s("todoEntourageDaysInAdvance"))),
                                             ud_.boolForKey(s("todoEntourageSkipSaturday")),
                                             ud_.boolForKey(s("todoEntourageSkipSunday")));
        // The date and time follow the user's short formats, so the text differs from one locale
        // to another.
        const QLocale locale;
        task.insert(s("dueDate"), locale.toString(due.date(), QLocale::ShortFormat) + u' '
                                      + locale.toString(due.time(), QLocale::ShortFormat));
    }
    makeTask(seams_.entourage, task);
}

// ---- The panel.

void CarvelloToDos::showPanel(ToDoPanel::Page page, const QString& title)
{
    if (!panel_)
        return;
    // Read anew each time the panel opens, so calendars added meanwhile are offered; calendarNamed
    // later searches this same list.
    setIcalCalendarsArray();
    QStringList titles;
    for (const platform::CalCalendar& calendar : icalCalendarsArray_)
        titles << calendar.title;
    // The titles go in before showPage, which then sets the chosen calendar's text on the filled
    // menu.
    panel_->setCalendarTitles(titles);
    const QRect frame = seams_.statusItemFrame ? seams_.statusItemFrame() : QRect();
    const QRect screen = seams_.screenGeometry ? seams_.screenGeometry() : QRect();
    const QPoint corner = todoPanelTopLeft(ud_.stringForKey(s("todoX")), ud_.stringForKey(s("todoY")),
                                           panel_->panelSize(), frame, screen);
    panel_->showPage(page, title, corner);
}

void CarvelloToDos::createNewToDo()
{
    ud_.setStringForKey(QStringLiteral(""), s("todoNote_"));
    ud_.setStringForKey(ud_.stringForKey(s("todoCalendar")), s("todoCalendar_"));
    ud_.setIntegerForKey(ud_.integerForKey(s("todoPriority")), s("todoPriority_"));
    ud_.setBoolForKey(ud_.boolForKey(s("todoHasDueDate")), s("todoHasDueDate_"));
    // Worked out even when the preset has no due date, so that ticking the box in the panel
    // reveals a sensible day; saveToDo uses it only if the box is ticked.
    const QDateTime due = dueDateFromNow(seams_.now(), int(ud_.integerForKey(s("todoDaysInAdvance"))),
                                         ud_.boolForKey(s("todoSkipSaturday")), ud_.boolForKey(s("todoSkipSunday")));
    ud_.setObjectForKey(due, s("todoDueDate_"));
    // Needs the due date stored above, and must come before the panel reads the weekday.
    changeDayOfWeek();
    showPanel(ToDoPanel::Page::ICal, kICalTitle);
}

// Fills the event's working keys from the reply of the Things script. Field 0 is the title, 1 the
// date, 4 the note, 2 and 3 are lines added to the note, and 5 is added only with
// thingsTagsInNote.
void CarvelloToDos::createNewThingEvent()
{
    ud_.setStringForKey(ud_.stringForKey(s("thingsCalendar")), s("thingsCalendar_"));
    const QString reply = thingTaskDataUsingScript();
    QStringList fields = reply.isNull() ? QStringList() : reply.split(kThingsSeparator);
    // Padding to six lets the code below index the fields freely, even after a failed script or a
    // short reply.
    while (fields.size() < 6)
        fields.append(QStringLiteral(""));

    // Without a reply from Things the relay's text is the title.
    ud_.setStringForKey(fields[0].isEmpty() ? ud_.stringForKey(s("todoTitle_")) : fields[0], s("thingsTitle_"));
    QString note = fields[4];
    QStringList extras{fields[2], fields[3]};
    if (ud_.boolForKey(s("thingsTagsInNote")))
        extras << fields[5];
    // A note "Call" with the extras "Home", "" and "urgent" becomes three lines, Call, Home and
    // urgent; the empty one leaves no gap. The panel turns "\r" into its own line break.
    for (const QString& extra : extras) {
        if (extra.isEmpty())
            continue;
        if (!note.isEmpty())
            note += u'\r';
        note += extra;
    }
    ud_.setStringForKey(note, s("thingsNote_"));

    const QDateTime now = seams_.now();
    // A missing or unreadable date gives today plus thingsDaysInAdvance. The weekend rule
    // afterwards applies to either date.
    QDate day = fields[1].isEmpty() ? QDate() : thingsDay(fields[1]);
    if (!day.isValid())
        day = now.date().addDays(ud_.integerForKey(s("thingsDaysInAdvance")));
    day = dayAfterWeekendRule(day, ud_.boolForKey(s("thingsSkipSaturday")), ud_.boolForKey(s("thingsSkipSunday")));
    // The preset's clock time on that day, whatever daylight saving does in between.
    const QDateTime preset = inZoneOf(ud_.objectForKey(s("thingsTime")).toDateTime(), now);
    // Seconds are dropped, and without a preset the event starts at midnight.
    const QTime time = preset.isValid() ? QTime(preset.time().hour(), preset.time().minute()) : QTime(0, 0);
    ud_.setObjectForKey(atTimeOfDay(day, time, now), s("thingsDueDate_"));
    changeDayOfWeek();
    showPanel(ToDoPanel::Page::Things, kThingsTitle);
}

// Returns a null string when the script fails and an empty one when it succeeds without text, so a
// caller can tell them apart.
QString CarvelloToDos::thingTaskDataUsingScript()
{
    // A path given in the seams takes precedence over the script in the bundle.
    const QString path = seams_.thingsScriptPath.isEmpty()
        ? platform::Bundle::pathForResource(s("Things"), s("scpt"), s("Scripts"))
        : seams_.thingsScriptPath;
    const platform::ScriptRun run =
        seams_.scriptHost.executeAppleEvent(path, utilities::AppleScriptTool::callSubParams(s("getTaskData"), {}));
    if (!run.succeeded()) {
        const capture::CaptureLog log(ud_, extractionDebugging_);
        const QString operation = s("thingTaskDataUsingScript:");
        log.line(format("[%@ %@] %@ = %@", kClassName, operation,
                        s("[errorDict objectForKey:@\"NSAppleScriptErrorMessage\"]"),
                        run.errorInfo.value(platform::kScriptErrorMessage)));
        log.line(format("[%@ %@] %@ = %@", kClassName, operation, s("errorDict"), run.errorInfo));
        return QString();
    }
    const QString reply = utilities::AppleScriptTool::stringFromAppleEventDescriptor(run.result);
    return reply.isNull() ? QStringLiteral("") : reply;
}

void CarvelloToDos::setIcalCalendarsArray()
{
    icalCalendarsArray_ = platform::CalendarStore::forSettings(ud_).calendars();
    // The first calendar is written back as the preset, so later to-dos start with a calendar
    // chosen.
    if (ud_.stringForKey(s("todoCalendar")).isEmpty() && !icalCalendarsArray_.isEmpty())
        ud_.setStringForKey(icalCalendarsArray_.first().title, s("todoCalendar"));
}

// The chosen calendar (none chosen: the first); one that is not there yet is made, so a first
// to-do needs no set-up.
std::optional<platform::CalCalendar> CarvelloToDos::calendarNamed(const QString& title, QString* error)
{
    if (title.trimmed().isEmpty() && !icalCalendarsArray_.isEmpty())
        return icalCalendarsArray_.first();
    // Titles are compared exactly, case included; a near match counts as a new calendar.
    for (const platform::CalCalendar& calendar : icalCalendarsArray_) {
        if (calendar.title == title)
            return calendar;
    }
    std::optional<platform::CalCalendar> made = platform::CalendarStore::forSettings(ud_).makeCalendar(title, error);
    // The list is read again so that it includes the calendar just made.
    if (made)
        setIcalCalendarsArray();
    return made;
}

void CarvelloToDos::countSavedItem()
{
    // To-dos and events are added to the counter stored as totalNewContacts.
    ud_.setIntegerForKey(ud_.integerForKey(s("totalNewContacts")) + 1, s("totalNewContacts"));
}

void CarvelloToDos::saveToDo()
{
    // Committing comes first, since everything below reads the settings and not the panel's
    // fields.
    if (!panel_ || !panel_->commitEditing())
        return;
    QString error;
    // On failure error holds the reason, and the item is not built.
    const std::optional<platform::CalCalendar> calendar = calendarNamed(ud_.stringForKey(s("todoCalendar_")), &error);
    platform::CalSaveResult saved;
    if (calendar) {
        platform::CalTask task;
        task.title = ud_.stringForKey(s("todoTitle_"));
        task.notes = ud_.stringForKey(s("todoNote_"));
        task.priority = int(ud_.integerForKey(s("todoPriority_")));
        // Without the tick the task gets no due date, although one is stored. The day is taken in
        // the clock's zone, so a moment near midnight does not slip to its neighbour.
        if (ud_.boolForKey(s("todoHasDueDate_")))
            task.dueDate = inZoneOf(ud_.objectForKey(s("todoDueDate_")).toDateTime(), seams_.now()).date();
        saved = platform::CalendarStore::forSettings(ud_).saveTask(*calendar, task);
        error = saved.error;
    }
    // A refused save keeps the panel and its text, and is not counted.
    if (!saved.ok()) {
        utilities::Log::logAlways(format("error:%@", error));
        panel_->showProblem(format("The to-do could not be saved: %@", error));
        return;
    }
    countSavedItem();
    panel_->orderOut();
}

// Follows the same path as saveToDo, from committing to hiding the panel, but logs the working
// values first and saves an event with a start and an end.
void CarvelloToDos::saveThingEvent()
{
    if (!panel_ || !panel_->commitEditing())
        return;
    const capture::CaptureLog log(ud_, extractionDebugging_);
    const QString operation = s("saveThingEvent:");
    log.value(operation, s("[ud objectForKey:@\"thingsTitle_\"]"), ud_.objectForKey(s("thingsTitle_")));
    log.value(operation, s("[ud objectForKey:@\"thingsNote_\"]"), ud_.objectForKey(s("thingsNote_")));
    log.value(operation, s("[ud objectForKey:@\"thingsDueDate_\"]"), ud_.objectForKey(s("thingsDueDate_")));
    QString error;
    const std::optional<platform::CalCalendar> calendar = calendarNamed(ud_.stringForKey(s("thingsCalendar_")), &error);
    platform::CalSaveResult saved;
    if (calendar) {
        platform::CalEvent event;
        event.title = ud_.stringForKey(s("thingsTitle_"));
        event.notes = ud_.stringForKey(s("thingsNote_"));
        event.startDate = ud_.objectForKey(s("thingsDueDate_")).toDateTime();
        // The duration is in minutes: 90 gives 5400 seconds, so an event at 14:00 ends at 15:30.
        event.endDate = event.startDate.addSecs(ud_.integerForKey(s("thingsDuration")) * 60);
        saved = platform::CalendarStore::forSettings(ud_).saveEvent(*calendar, event);
        error = saved.error;
    }
    // As with to-dos, the panel stays open with its text, so the user can correct it and save
    // again.
    if (!saved.ok()) {
        utilities::Log::logAlways(format("error:%@", error));
        panel_->showProblem(format("The event could not be saved: %@", error));
        return;
    }
    countSavedItem();
    panel_->orderOut();
}

// Hides the panel without committing. The working keys are left as they are, because the next item
// fills them afresh.
void CarvelloToDos::cancelToDo()
{
    if (panel_)
        panel_->orderOut();
}

void CarvelloToDos::todoPanelDidEnd() { cancelToDo(); }

// Derives the short weekday name from the stored due date, so it must run after each change of
// that date. In English 8 May 2024 gives a form of Wednesday; an invalid date gives an empty text.
void CarvelloToDos::changeDayOfWeek()
{
    const QDateTime due = inZoneOf(ud_.objectForKey(s("todoDueDate_")).toDateTime(), seams_.now());
    ud_.setStringForKey(due.isValid() ? QLocale().dayName(due.date().dayOfWeek(), QLocale::ShortFormat) : QStringLiteral(""),
                        s("todoDayOfWeek"));
}

} // namespace carvello::stores
