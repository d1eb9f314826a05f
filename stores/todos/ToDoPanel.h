#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace carvello::stores {

// What the to-do panel's buttons and date picker ask of the to-dos.
class ToDoPanelActions {
public:
    virtual ~ToDoPanelActions() = default;
    virtual void saveToDo() = 0;
    virtual void saveThingEvent() = 0;
    virtual void cancelToDo() = 0;
    // The to-do's due date changed in the panel (already in the settings).
    virtual void changeDayOfWeek() = 0;
};

// The to-do panel as the to-dos drive it. Its fields are bound to the settings keys that end in
// "_" (todoTitle_, thingsNote_ ...): showing the panel reads them, commitEditing writes them back.
class ToDoPanel {
public:
    enum class Page { ICal, Things };

    virtual ~ToDoPanel() = default;
    virtual QSize panelSize() const = 0;
    // The titles the calendar pop-ups offer.
    virtual void setCalendarTitles(const QStringList& titles) = 0;
    // Shows the page with the window title, its top-left corner at the point (screen coordinates,
    // y downwards), brought to the front.
    virtual void showPage(Page page, const QString& windowTitle, const QPoint& topLeft) = 0;
    // Ends the editing: the fields' values go to the settings. False when a field refuses its value.
    virtual bool commitEditing() = 0;
    // Tells the user why the panel stays open.
    virtual void showProblem(const QString& message) = 0;
    virtual bool isPanelVisible() const = 0;
    virtual void orderOut() = 0;
};

} // namespace carvello::stores
