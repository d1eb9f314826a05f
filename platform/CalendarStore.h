#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace carvello::platform {

class UserDefaults;

// One calendar of the store: a sub-folder of the store's folder.
struct CalCalendar {
    QString title;      // the folder's "displayname" file (as sync tools keep it), else the folder's name
    QString folderPath;
};

// A new to-do (VTODO).
struct CalTask {
    QString title;
    QString notes;
    int priority = 0;  // iCalendar's: 0 none, 1 high ... 9 low
    QDate dueDate;     // a day; null: no due date
};

// A new event (VEVENT).
struct CalEvent {
    QString title;
    QString notes;
    QDateTime startDate;
    QDateTime endDate;
};

// An item as read back from its file.
struct CalItem {
    enum class Kind { Task, Event };
    Kind kind = Kind::Task;
    QString uid;
    QString title;
    QString notes;
    int priority = 0;
    QDate dueDate;
    QDateTime startDate;
    QDateTime endDate;
};

// What a save gave: the new file's path, or why nothing was written.
struct CalSaveResult {
    QString path;
    QString error;
    bool ok() const { return error.isEmpty() && !path.isEmpty(); }
};

// The user's calendars: a folder whose sub-folders are calendars, each holding one iCalendar file
// per item, "<UID>.ics" (the layout khal, todoman and vdirsyncer use). Items are only added: a new
// file is created beside the others and never replaces anything at its name, and nothing is
// written into a calendar folder that is a symbolic link.
class CalendarStore {
public:
    // The settings key of the user's own folder.
    static inline const QString kFolderSettingKey = QStringLiteral("calendarFolder");
    // The calendar made when the store has none and none is chosen.
    static inline const QString kDefaultCalendarTitle = QStringLiteral("Carvello");

    explicit CalendarStore(const QString& folderPath);

    // <support folder>/Calendar.
    static QString defaultFolderPath();
    // The folder a setting names: the default folder for a null or blank value, "~" and "~/..."
    // below the home folder, a relative path below the home folder, else the path itself.
    static QString folderPathForSetting(const QString& settingValue);
    // The store of the folder the settings name.
    static CalendarStore forSettings(const UserDefaults& settings);

    QString folderPath() const { return folder_; }

    // The calendars, by title; hidden folders and folders that are symbolic links are not calendars.
    // Empty when the folder does not exist.
    QList<CalCalendar> calendars() const;
    // The calendar with the title; nothing when there is none.
    std::optional<CalCalendar> calendarWithTitle(const QString& title) const;
    // Makes a calendar of the title (its folder named after the title, reduced to a safe name, and a
    // "displayname" file when the two differ), the store's folder too when needed; an existing
    // calendar of the title is answered as it is. Nothing with error set when it cannot be made.
    std::optional<CalCalendar> makeCalendar(const QString& title, QString* error) const;

    // Writes the item into a new file of the calendar.
    CalSaveResult saveTask(const CalCalendar& calendar, const CalTask& task) const;
    CalSaveResult saveEvent(const CalCalendar& calendar, const CalEvent& event) const;

    // The first to-do or event of an iCalendar file; nothing when the file holds neither or cannot
    // be read.
    static std::optional<CalItem> readItemFile(const QString& path);
    // Every item of the calendar, in file-name order; files that hold none are passed over.
    static QList<CalItem> itemsOfCalendar(const CalCalendar& calendar);

private:
    CalSaveResult saveComponent(const CalCalendar& calendar, const QString& uid, const QByteArray& text) const;

    QString folder_;
};

} // namespace carvello::platform
