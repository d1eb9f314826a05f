/*
 * Keeps calendars as folders and their items as iCalendar files, built and parsed with libical,
 * with the disk as the sole state beside the store's folder path. A save builds a to-do or event
 * component, wraps it in a calendar, turns it into text and hands that to one shared routine that
 * picks a free file name. The file is first written in full under a temporary name and then linked
 * to its final one, so readers don't meet half an item. Reading goes the other way, and a file
 * that cannot be read or parsed gives nothing instead of an error. Calendars are listed afresh on
 * each call, so changes by other programs show at once.
 */
#include "platform/CalendarStore.h"

#include "platform/SafeFile.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimeZone>
#include <QUuid>

#include <libical/ical.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace carvello::platform {

namespace {

constexpr qint64 kLargestItemFile = 8 * 1024 * 1024;
constexpr qint64 kLargestNameFile = 4096;
constexpr int kLongestFolderName = 120;
const QString kItemSuffix = QStringLiteral(".ics");
const QString kDisplayNameFile = QStringLiteral("displayname");
const char* const kProductId = "-//Velmora//Carvello//EN";

// lstat looks at the entry itself, so a link whose target is gone still counts as a link. False
// also covers a path that does not exist.
bool isLink(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A link to a folder gives false here, because lstat does not follow it; so does a missing path.
bool isRealFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// iCalendar text breaks lines with a line feed; the panels' notes may use carriage returns.
QByteArray icalText(const QString& text)
{
    QString plain = text;
    // The pairs must go first: were lone carriage returns replaced before them, "a\r\nb" would
    // become "a\n\nb" and gain an empty line.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    return plain.toUtf8();
}

// Turns a title into a single path component: "Work/Home" becomes "Work_Home", "..Plans" becomes
// "Plans", and "..." has nothing left and becomes the default title. Different titles can give the
// same name, which makeCalendar has to check for.
QString folderNameForTitle(const QString& title)
{
    QString name;
    for (QChar c : title.trimmed()) {
        if (c == u'/' || c == QChar(0) || c.category() == QChar::Other_Control)
            name += u'_';
        else
            name += c;
    }
    // calendars() passes over names that begin with a dot, so a calendar keeping its leading dots
    // would never be listed. This also rules out "." and "..".
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    name.truncate(kLongestFolderName);
    return name.isEmpty() ? CalendarStore::kDefaultCalendarTitle : name;
}

// The null text for an unreadable file and the empty text for a blank one both make calendars()
// fall back to the folder's name.
QString displayNameOf(const QString& folder)
{
    const SafeFile::Result read = SafeFile::readRegularFile(folder + u'/' + kDisplayNameFile, kLargestNameFile);
    return read.ok() ? QString::fromUtf8(read.data).trimmed() : QString();
}

// Starting from the null date sets the is_date mark, so the value is written as a day without a
// time: 5 March 2024 becomes 20240305.
struct icaltimetype icalDay(const QDate& day)
{
    struct icaltimetype time = icaltime_null_date();
    time.year = day.year();
    time.month = day.month();
    time.day = day.day();
    return time;
}

// The 0 says that this is a moment and not a whole day. Fractions of a second are dropped, and the
// UTC zone frees the file from needing a time zone definition.
struct icaltimetype icalUtc(const QDateTime& moment)
{
    return icaltime_from_timet_with_zone(static_cast<time_t>(moment.toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

// Null times must be sorted out first, since their fields are no real date. A whole day becomes
// local midnight, and a time without a zone is taken as local clock time.
QDateTime dateTimeOf(const struct icaltimetype& time)
{
    if (icaltime_is_null_time(time))
        return {};
    if (time.is_date)
        return QDateTime(QDate(time.year, time.month, time.day), QTime(0, 0));
    const icaltimezone* zone = icaltime_get_timezone(time);
    if (!zone)
        return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
    // A time with a zone is a fixed instant, so it goes through seconds since the epoch and comes
    // back in local time: 12:00 UTC reads as 14:00 where the clock is two hours ahead.
    return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(time, zone));
}

// libical answers a null pointer for a property that the item lacks.
QString textOf(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Owns a libical component.
struct Component {
    icalcomponent* c;
    explicit Component(icalcomponent* component) : c(component) {}
    ~Component()
    {
        if (c)
            icalcomponent_free(c);
    }
    // A copy would free the same component a second time.
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
};

// Takes over the item: once added, it belongs to the calendar and is freed with it on return, so
// callers must neither use nor free it afterwards.
QByteArray calendarText(icalcomponent* item)
{
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.c, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.c, icalproperty_new_prodid(kProductId));
    icalcomponent_add_component(calendar.c, item);
    // The "_r" form hands over a buffer that the caller must free, so the bytes are copied out
    // before it is released.
    char* text = icalcomponent_as_ical_string_r(calendar.c);
    const QByteArray bytes(text ? text : "");
    icalmemory_free_buffer(text);
    return bytes;
}

// The item owns the properties added to it. Creation and stamp share one reading of the clock and
// therefore agree, and empty notes leave the description out altogether.
void addCommonProperties(icalcomponent* item, const QString& uid, const QString& title, const QString& notes)
{
    const struct icaltimetype now = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    icalcomponent_add_property(item, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_property(item, icalproperty_new_dtstamp(now));
    icalcomponent_add_property(item, icalproperty_new_created(now));
    icalcomponent_add_property(item, icalproperty_new_summary(icalText(title).constData()));
    if (!notes.isEmpty())
        icalcomponent_add_property(item, icalproperty_new_description(icalText(notes).constData()));
}

// Links a fully written temporary file of the folder to the name, so that the name either holds
// the whole item or does not exist, and nothing already at the name is replaced.
QString createNewFile(const QString& folder, const QString& path, const QByteArray& contents, bool* nameTaken)
{
    *nameTaken = false;
    // The temporary file has to be in the target's own folder because a hard link cannot cross
    // file systems. Its ".tmp" ending keeps it out of itemsOfCalendar(), and its destructor
    // removes the temporary name, while the data lives on under the linked one.
    QTemporaryFile temporary(folder + QStringLiteral("/.carvello-XXXXXX.tmp"));
    // A short write counts as a failure. The data is flushed from Qt's buffer and then synced to
    // disk before the link is made, so the final name does not appear ahead of its contents.
    if (!temporary.open() || temporary.write(contents) != contents.size() || !temporary.flush()
        || ::fsync(temporary.handle()) != 0)
        return temporary.errorString();
    // Unlike a rename, link fails when the name exists, even as a dangling symbolic link, so the
    // check and the creation are one step with no gap between them.
    if (::link(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
        return {};
    if (errno == EEXIST) {
        *nameTaken = true;
        return QStringLiteral("the name is taken");
    }
    // A file system without hard links: the name is created exclusively and written.
    QFile target(path);
    // NewOnly makes the open fail when the file exists. The reason is looked up afterwards, with
    // isLink() added because QFileInfo::exists() follows links and misses a dangling one.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *nameTaken = QFileInfo::exists(path) || isLink(path);
        return target.errorString();
    }
    if (target.write(contents) != contents.size() || !target.flush()) {
        // The text is taken before close() and remove(), which can reset the file's error.
        const QString error = target.errorString();
        target.close();
        target.remove();
        return error;
    }
    return {};
}

} // namespace

// Cleaning turns "/data//cal/" into "/data/cal", so that joining a name with a slash gives a
// regular path.
CalendarStore::CalendarStore(const QString& folderPath) : folder_(QDir::cleanPath(folderPath)) {}

QString CalendarStore::defaultFolderPath() { return SupportPaths::supportFolder() + QStringLiteral("/Calendar"); }

QString CalendarStore::folderPathForSetting(const QString& settingValue)
{
    return SupportPaths::folderFromSetting(settingValue, defaultFolderPath());
}

CalendarStore CalendarStore::forSettings(const UserDefaults& settings)
{
    return CalendarStore(folderPathForSetting(settings.stringForKey(kFolderSettingKey)));
}

QList<CalCalendar> CalendarStore::calendars() const
{
    QList<CalCalendar> found;
    const QDir dir(folder_);
    // The listing by name settles the order of calendars that share a title, since the stable sort
    // below keeps it for equal titles.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        const QString path = folder_ + u'/' + name;
        if (name.startsWith(u'.') || !isRealFolder(path))
            continue;
        const QString displayName = displayNameOf(path);
        found.append({displayName.isEmpty() ? name : displayName, path});
    }
    std::stable_sort(found.begin(), found.end(), [](const CalCalendar& a, const CalCalendar& b) {
        return QString::localeAwareCompare(a.title, b.title) < 0;
    });
    return found;
}

// Compares exactly, letter case included. Where several calendars share the title, the first in
// the order of calendars() wins.
std::optional<CalCalendar> CalendarStore::calendarWithTitle(const QString& title) const
{
    for (const CalCalendar& calendar : calendars()) {
        if (calendar.title == title)
            return calendar;
    }
    return std::nullopt;
}

// The error pointer must be valid, as it is written without a check; it stays untouched on
// success.
std::optional<CalCalendar> CalendarStore::makeCalendar(const QString& title, QString* error) const
{
    const QString wanted = title.trimmed().isEmpty() ? kDefaultCalendarTitle : title;
    if (auto existing = calendarWithTitle(wanted))
        return existing;
    const QString name = folderNameForTitle(wanted);
    const QString path = folder_ + u'/' + name;
    // The lookup above goes by title, so the folder name may still be in use: a folder "Work"
    // whose displayname says "Office" is not found as "Work", yet it occupies the path.
    if (QFileInfo::exists(path) || isLink(path)) {
        *error = QStringLiteral("\"%1\" is there already and is not a calendar of that name").arg(name);
        return std::nullopt;
    }
    // mkdir makes one level and fails if the folder exists, so the store's folder must be there
    // first.
    if (!SupportPaths::ensureFolder(folder_) || !QDir().mkdir(path)) {
        *error = QStringLiteral("the folder \"%1\" could not be made").arg(path);
        return std::nullopt;
    }
    // For "Work/Home" the folder is "Work_Home", and this file is what lets calendars() show the
    // original title again.
    if (name != wanted) {
        bool taken = false;
        const QString failure = createNewFile(path, path + u'/' + kDisplayNameFile, wanted.toUtf8(), &taken);
        if (!failure.isEmpty()) {
            *error = QStringLiteral("the calendar's name could not be written: %1").arg(failure);
            return std::nullopt;
        }
    }
    return CalCalendar{wanted, path};
}

// Makes up to eight attempts, and just a taken name leads to another; any other failure ends the
// save. The link test comes before the folder test, which would reject a link too, so that the
// message names the real reason.
CalSaveResult CalendarStore::saveComponent(const CalCalendar& calendar, const QString& uid, const QByteArray& text) const
{
    CalSaveResult result;
    if (isLink(calendar.folderPath)) {
        result.error = QStringLiteral("the calendar folder \"%1\" is a symbolic link; nothing is written into it")
                           .arg(calendar.folderPath);
        return result;
    }
    if (!isRealFolder(calendar.folderPath)) {
        result.error = QStringLiteral("the calendar folder \"%1\" does not exist").arg(calendar.folderPath);
        return result;
    }
    QString name = uid;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = calendar.folderPath + u'/' + name + kItemSuffix;
        bool taken = false;
        const QString failure = createNewFile(calendar.folderPath, path, text, &taken);
        if (failure.isEmpty()) {
            result.path = path;
            return result;
        }
        if (!taken) {
            result.error = QStringLiteral("could not write into \"%1\": %2").arg(calendar.folderPath, failure);
            return result;
        }
        // The text keeps its first UID, so after a clash the file's name and the UID inside it
        // differ.
        name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    result.error = QStringLiteral("no free file name in \"%1\"").arg(calendar.folderPath);
    return result;
}

CalSaveResult CalendarStore::saveTask(const CalCalendar& calendar, const CalTask& task) const
{
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
    addCommonProperties(todo, uid, task.title, task.notes);
    // A priority of 0 or one outside 1 to 9 is left out, and readItemFile() then reads it back as
    // 0.
    if (task.priority > 0 && task.priority <= 9)
        icalcomponent_add_property(todo, icalproperty_new_priority(task.priority));
    if (task.dueDate.isValid())
        icalcomponent_add_property(todo, icalproperty_new_due(icalDay(task.dueDate)));
    icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    return saveComponent(calendar, uid, calendarText(todo));
}

CalSaveResult CalendarStore::saveEvent(const CalCalendar& calendar, const CalEvent& event) const
{
    // Checked before a component is allocated, so this return has nothing to free.
    if (!event.startDate.isValid()) {
        CalSaveResult result;
        result.error = QStringLiteral("the event has no start");
        return result;
    }
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    icalcomponent* item = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    addCommonProperties(item, uid, event.title, event.notes);
    icalcomponent_add_property(item, icalproperty_new_dtstart(icalUtc(event.startDate)));
    // A missing end, or one before the start, becomes the start: 10:00 to 09:00 is saved as 10:00
    // to 10:00.
    const QDateTime end = event.endDate.isValid() && event.endDate >= event.startDate ? event.endDate : event.startDate;
    icalcomponent_add_property(item, icalproperty_new_dtend(icalUtc(end)));
    return saveComponent(calendar, uid, calendarText(item));
}

std::optional<CalItem> CalendarStore::readItemFile(const QString& path)
{
    const SafeFile::Result read = SafeFile::readRegularFile(path, kLargestItemFile);
    if (!read.ok())
        return std::nullopt;
    Component calendar(icalparser_parse_string(read.data.constData()));
    if (!calendar.c)
        return std::nullopt;
    // Accepts both a calendar and a bare item. The "real" lookup steps over time zone definitions,
    // which often precede the item, and the item found stays owned by the calendar.
    icalcomponent* item = icalcomponent_isa(calendar.c) == ICAL_VCALENDAR_COMPONENT
        ? icalcomponent_get_first_real_component(calendar.c)
        : calendar.c;
    if (!item)
        return std::nullopt;
    const icalcomponent_kind kind = icalcomponent_isa(item);
    if (kind != ICAL_VTODO_COMPONENT && kind != ICAL_VEVENT_COMPONENT)
        return std::nullopt;
    CalItem found;
    found.kind = kind == ICAL_VTODO_COMPONENT ? CalItem::Kind::Task : CalItem::Kind::Event;
    found.uid = textOf(icalcomponent_get_uid(item));
    found.title = textOf(icalcomponent_get_summary(item));
    found.notes = textOf(icalcomponent_get_description(item));
    if (icalproperty* priority = icalcomponent_get_first_property(item, ICAL_PRIORITY_PROPERTY))
        found.priority = icalproperty_get_priority(priority);
    if (found.kind == CalItem::Kind::Task) {
        // The day is taken after conversion to local time, so a due time of 23:00 UTC falls on the
        // next day where the clock is two hours ahead.
        const QDateTime due = dateTimeOf(icalcomponent_get_due(item));
        if (due.isValid())
            found.dueDate = due.date();
    } else {
        found.startDate = dateTimeOf(icalcomponent_get_dtstart(item));
        found.endDate = dateTimeOf(icalcomponent_get_dtend(item));
    }
    return found;
}

QList<CalItem> CalendarStore::itemsOfCalendar(const CalCalendar& calendar)
{
    QList<CalItem> items;
    const QDir dir(calendar.folderPath);
    for (const QString& name : dir.entryList({QStringLiteral("*") + kItemSuffix}, QDir::Files, QDir::Name)) {
        if (auto item = readItemFile(calendar.folderPath + u'/' + name))
            items.append(*item);
    }
    return items;
}

} // namespace carvello::platform
