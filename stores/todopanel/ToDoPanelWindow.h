#pragma once

#include "stores/todos/ToDoPanel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores {

// The to-do panel: the page "iCal" completes a new to-do, the page "Things" the event made from a
// Things task. Its fields show the settings' "_" keys when a page opens and write them back when
// the editing ends; Save and Cancel go to the actions.
class ToDoPanelWindow : public QWidget, public ToDoPanel {
    Q_OBJECT
public:
    // Both references are kept, so the settings and the actions must outlive the window.
    ToDoPanelWindow(platform::UserDefaults& ud, ToDoPanelActions& actions, QWidget* parent = nullptr);

    QSize panelSize() const override;
    // Applies to the menus of both pages and keeps the text each one shows.
    void setCalendarTitles(const QStringList& titles) override;
    void showPage(Page page, const QString& windowTitle, const QPoint& topLeft) override;
    // Returns true in this class; the save actions give up on false.
    bool commitEditing() override;
    void showProblem(const QString& message) override;
    bool isPanelVisible() const override { return isVisible(); }
    void orderOut() override { hide(); }

    // Derived from the stacked widget's index, so no second record of the page has to be kept in
    // step.
    Page currentPage() const;

    // The widgets, for tests.
    QStackedWidget* todoTabView() const { return tabs_; }
    QLineEdit* todoTitleField() const { return todoTitle_; }
    QPlainTextEdit* todoNoteField() const { return todoNote_; }
    QComboBox* todoCalendarMenu() const { return todoCalendar_; }
    QComboBox* todoPriorityMenu() const { return todoPriority_; }
    QCheckBox* todoHasDueDateBox() const { return todoHasDueDate_; }
    QDateEdit* todoDueDateField() const { return todoDueDate_; }
    QLabel* todoDayOfWeekLabel() const { return todoDayOfWeek_; }
    QLineEdit* thingsTitleField() const { return thingsTitle_; }
    QPlainTextEdit* thingsNoteField() const { return thingsNote_; }
    QComboBox* thingsCalendarMenu() const { return thingsCalendar_; }
    QDateTimeEdit* thingsDueDateField() const { return thingsDueDate_; }
    QLabel* problemLabel() const { return problem_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeICalPage();
    QWidget* makeThingsPage();
    // Fills the given page only; the other keeps its old contents until it is shown.
    void loadPage(Page page);
    // Stores the new day with the old clock time and renews the weekday label.
    void dueDateEdited();
    void save();

    platform::UserDefaults& ud_;
    ToDoPanelActions& actions_;
    // The widgets belong to Qt's parent chain once they are in a layout, so these pointers are not
    // deleted here.
    QStackedWidget* tabs_ = nullptr;
    QLineEdit* todoTitle_ = nullptr;
    QPlainTextEdit* todoNote_ = nullptr;
    QComboBox* todoCalendar_ = nullptr;
    QComboBox* todoPriority_ = nullptr;
    QCheckBox* todoHasDueDate_ = nullptr;
    QDateEdit* todoDueDate_ = nullptr;
    QLabel* todoDayOfWeek_ = nullptr;
    QLineEdit* thingsTitle_ = nullptr;
    QPlainTextEdit* thingsNote_ = nullptr;
    QComboBox* thingsCalendar_ = nullptr;
    QDateTimeEdit* thingsDueDate_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // True while loadPage fills the fields, so that a date set by code is not taken for an edit.
    bool loading_ = false;
};

} // namespace carvello::stores
