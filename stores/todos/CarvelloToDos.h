#pragma once

#include "platform/CalendarStore.h"
#include "stores/todos/ToDoPanel.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

namespace carvello::platform {
class ClipboardReader;
class ModifierKeySource;
class ScriptHost;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores {

class TaskStoreAdapter;

// Where the panel's top-left corner goes: with todoX "top" centred under the status item (the
// top of the screen when there is none), else centred above the point (todoX, todoY), a position
// measured from the screen's bottom-left corner upwards as the relays write it; kept on the screen.
QPoint todoPanelTopLeft(const QString& todoX, const QString& todoY, const QSize& panel, const QRect& statusItemFrame,
                        const QRect& screen);

// The to-dos: a text from the clipboard, from nothing or from the to-do relay becomes a DayLite
// task when DayLite is a chosen store, else an Entourage task when Entourage is, else a to-do
// completed in the to-do panel and saved in the calendar folder; the Things relay's request
// becomes an event there. The panel's values live in the settings under the keys ending in "_".
class CarvelloToDos : public ToDoPanelActions {
public:
    struct Seams {
        platform::ClipboardReader& clipboard;
        platform::ScriptHost& scriptHost;
        const platform::ModifierKeySource& modifierKeys;
        TaskStoreAdapter& daylite;
        TaskStoreAdapter& entourage;
        std::function<QDateTime()> now;          // the clock (local time unless a test gives a zone)
        std::function<QPointF()> mouseLocation;  // measured from the screen's bottom-left, upwards
        std::function<QRect()> statusItemFrame;  // invalid while there is no status item
        std::function<QRect()> screenGeometry;   // the primary screen
        std::function<void()> beep;
        std::function<void(const QString& message, const QString& smallText)> alert;
        QString tmpFolder;        // where the relays put their files (the support folder's tmp when empty)
        QString thingsScriptPath; // the Things script (the bundle's Scripts/Things.scpt when empty)
    };

    CarvelloToDos(platform::UserDefaults& ud, Seams seams);

    // The panel the to-dos show; nothing is shown while there is none. Not owned.
    void setPanel(ToDoPanel* panel);

    // To-do from the clipboard's plain text; an empty clipboard as ignoreEmptyClipboard says
    // (0 a blank to-do under the status item, 1 two beeps, else nothing).
    void toDoFromClipboard();
    // To-do without text.
    void blankToDo();
    // To-do from a to-do relay's file: text, mouse x, mouse y, source identifier.
    void carvelloToDoFromServiceFile(const QString& path);
    // The Things window from a Things relay's file.
    void thingsEventFromServiceFile(const QString& path);

    // The calendar list offered by the panel, read from the calendar folder; todoCalendar becomes
    // the first calendar's title when it is empty.
    void setIcalCalendarsArray();
    QList<platform::CalCalendar> icalCalendarsArray() const { return icalCalendarsArray_; }

    // The panel's operations.
    void saveToDo() override;
    void saveThingEvent() override;
    void cancelToDo() override;
    void changeDayOfWeek() override;
    void todoPanelDidEnd();

    // Opens the panel on a page, its values reset from the presets.
    void createNewToDo();
    void createNewThingEvent();

    // The Things script's reply for the selected task; null when the script failed.
    QString thingTaskDataUsingScript();

private:
    void routeText(const QString& text, const std::function<void()>& beforeICalToDo);
    void createNewDayliteTask(const QString& text);
    void createNewEntourageTask(const QString& text);
    void makeTask(TaskStoreAdapter& store, const QVariantMap& task);
    std::optional<QStringList> readRelayFile(const QString& path, const QString& operation);
    void removeReadRelayFile(const QString& path);
    void setRelayPosition(const QStringList& fields);
    void showPanel(ToDoPanel::Page page, const QString& title);
    std::optional<platform::CalCalendar> calendarNamed(const QString& title, QString* error);
    void countSavedItem();

    platform::UserDefaults& ud_;
    Seams seams_;
    ToDoPanel* panel_ = nullptr;
    QList<platform::CalCalendar> icalCalendarsArray_;
    bool extractionDebugging_ = false;
};

} // namespace carvello::stores
