#include "stores/todopanel/ToDoPanelWindow.h"

#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace carvello::stores {

namespace {

QString s(const char* text) { return QString::fromLatin1(text); }

// iCalendar's priorities, in the order the menu lists them.
struct Priority {
    const char* title;
    int value;
};
// In iCalendar 1 is the highest priority, 9 the lowest and 0 means none. The number travels as
// item data, so the order and the translated titles can change without touching stored values.
constexpr Priority kPriorities[] = {{"None", 0}, {"Low", 9}, {"Medium", 5}, {"High", 1}};

QPlainTextEdit* noteField()
{
    auto* field = new QPlainTextEdit;
    // Tab moves to the next field instead of being typed into the note.
    field->setTabChangesFocus(true);
    field->setFixedHeight(field->fontMetrics().lineSpacing() * 4 + 12);
    return field;
}

QComboBox* calendarMenu()
{
    auto* menu = new QComboBox;
    // A title that is not a calendar yet names a new one.
    menu->setEditable(true);
    // Return on a typed title must not add it to the list; a new calendar is made only when the
    // item is saved.
    menu->setInsertPolicy(QComboBox::NoInsert);
    menu->setMinimumContentsLength(18);
    return menu;
}

// Brings all line ends to "\n", since notes put together from Things fields are joined with "\r".
// The pair "\r\n" is replaced first; otherwise each would turn into two line breaks.
void setNote(QPlainTextEdit* field, QString text)
{
    text.replace(s("\r\n"), s("\n"));
    text.replace(u'\r', u'\n');
    field->setPlainText(text);
}

} // namespace

ToDoPanelWindow::ToDoPanelWindow(platform::UserDefaults& ud, ToDoPanelActions& actions, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ud_(ud), actions_(actions)
{
    setObjectName(s("todoPanel"));
    // The two pages "iCal" and "Things": the one shown is chosen by what opened the panel.
    tabs_ = new QStackedWidget;
    tabs_->setObjectName(s("todoTabView"));
    // The order is fixed: currentPage and showPage take index 0 as iCal and 1 as Things. Both
    // pages are built before the connections below, because their makers create the title fields
    // used there.
    tabs_->addWidget(makeICalPage());
    tabs_->addWidget(makeThingsPage());
    tabs_->widget(0)->setObjectName(s("iCal"));
    tabs_->widget(1)->setObjectName(s("Things"));

    problem_ = new QLabel;
    problem_->setWordWrap(true);
    problem_->setStyleSheet(s("color: #b00020;"));
    problem_->hide();

    cancel_ = new QPushButton(tr("Cancel"));
    save_ = new QPushButton(tr("Save"));
    // Qt presses a default button on Return only inside a QDialog, so in this plain widget the
    // returnPressed connections do that work.
    save_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, [this] { actions_.cancelToDo(); });
    connect(save_, &QPushButton::clicked, this, &ToDoPanelWindow::save);
    // Return in a title saves, as the panel's default button.
    connect(todoTitle_, &QLineEdit::returnPressed, this, &ToDoPanelWindow::save);
    connect(thingsTitle_, &QLineEdit::returnPressed, this, &ToDoPanelWindow::save);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(problem_);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    adjustSize();
}

QWidget* ToDoPanelWindow::makeICalPage()
{
    auto* page = new QWidget;
    todoTitle_ = new QLineEdit;
    todoNote_ = noteField();
    todoCalendar_ = calendarMenu();
    todoPriority_ = new QComboBox;
    for (const Priority& priority : kPriorities)
        todoPriority_->addItem(tr(priority.title), priority.value);
    todoHasDueDate_ = new QCheckBox(tr("Due:"));
    todoDueDate_ = new QDateEdit;
    todoDueDate_->setCalendarPopup(true);
    todoDueDate_->setDisplayFormat(s("d MMM yyyy"));
    todoDayOfWeek_ = new QLabel;
    // Room for a wide weekday name keeps the date field from changing width as the day changes.
    todoDayOfWeek_->setMinimumWidth(todoDayOfWeek_->fontMetrics().horizontalAdvance(s("Wed.")) + 4);
    connect(todoHasDueDate_, &QCheckBox::toggled, todoDueDate_, &QWidget::setEnabled);
    // Qt sends dateChanged for dates set by code too, which is why dueDateEdited checks loading_.
    connect(todoDueDate_, &QDateEdit::dateChanged, this, [this] { dueDateEdited(); });

    auto* due = new QHBoxLayout;
    due->addWidget(todoDueDate_, 1);
    due->addWidget(todoDayOfWeek_);

    auto* form = new QFormLayout(page);
    form->addRow(tr("To Do:"), todoTitle_);
    form->addRow(tr("Notes:"), todoNote_);
    form->addRow(tr("Calendar:"), todoCalendar_);
    form->addRow(tr("Priority:"), todoPriority_);
    form->addRow(todoHasDueDate_, due);
    return page;
}

QWidget* ToDoPanelWindow::makeThingsPage()
{
    auto* page = new QWidget;
    thingsTitle_ = new QLineEdit;
    thingsNote_ = noteField();
    thingsCalendar_ = calendarMenu();
    thingsDueDate_ = new QDateTimeEdit;
    thingsDueDate_->setCalendarPopup(true);
    // The weekday of the event's own day.
    thingsDueDate_->setDisplayFormat(s("ddd d MMM yyyy  HH:mm"));

    auto* form = new QFormLayout(page);
    form->addRow(tr("Event:"), thingsTitle_);
    form->addRow(tr("Notes:"), thingsNote_);
    form->addRow(tr("Calendar:"), thingsCalendar_);
    form->addRow(tr("Starts:"), thingsDueDate_);
    return page;
}

// A hidden panel has no reliable frame to measure, so its size hint stands in; a visible one is
// measured with its title bar.
QSize ToDoPanelWindow::panelSize() const { return isVisible() ? frameGeometry().size() : sizeHint(); }

void ToDoPanelWindow::setCalendarTitles(const QStringList& titles)
{
    for (QComboBox* menu : {todoCalendar_, thingsCalendar_}) {
        // Refilling the menu replaces the text in its field, so the text is kept and put back,
        // even when it names a calendar that is not in the list.
        const QString chosen = menu->currentText();
        menu->clear();
        menu->addItems(titles);
        menu->setCurrentText(chosen);
    }
}

ToDoPanelWindow::Page ToDoPanelWindow::currentPage() const
{
    return tabs_->currentIndex() == 1 ? Page::Things : Page::ICal;
}

void ToDoPanelWindow::loadPage(Page page)
{
    // Setting the date below would otherwise run dueDateEdited and write to the settings while
    // they are still being read.
    loading_ = true;
    if (page == Page::ICal) {
        todoTitle_->setText(ud_.stringForKey(s("todoTitle_")));
        setNote(todoNote_, ud_.stringForKey(s("todoNote_")));
        todoCalendar_->setCurrentText(ud_.stringForKey(s("todoCalendar_")));
        const int priority = todoPriority_->findData(int(ud_.integerForKey(s("todoPriority_"))));
        // findData gives -1 for a number the menu lacks, such as 3, and the first entry, "None",
        // is shown.
        todoPriority_->setCurrentIndex(priority < 0 ? 0 : priority);
        todoHasDueDate_->setChecked(ud_.boolForKey(s("todoHasDueDate_")));
        // The toggled signal comes only when the box changes, so the date field is set explicitly
        // for a box that already had the right state.
        todoDueDate_->setEnabled(todoHasDueDate_->isChecked());
        todoDueDate_->setDate(ud_.objectForKey(s("todoDueDate_")).toDateTime().toLocalTime().date());
        todoDayOfWeek_->setText(ud_.stringForKey(s("todoDayOfWeek")));
        todoTitle_->setFocus();
        todoTitle_->selectAll();
    } else {
        thingsTitle_->setText(ud_.stringForKey(s("thingsTitle_")));
        setNote(thingsNote_, ud_.stringForKey(s("thingsNote_")));
        thingsCalendar_->setCurrentText(ud_.stringForKey(s("thingsCalendar_")));
        thingsDueDate_->setDateTime(ud_.objectForKey(s("thingsDueDate_")).toDateTime().toLocalTime());
        thingsTitle_->setFocus();
    }
    loading_ = false;
}

void ToDoPanelWindow::showPage(Page page, const QString& windowTitle, const QPoint& topLeft)
{
    // A message from an earlier refused save must not greet the next item.
    problem_->clear();
    problem_->hide();
    tabs_->setCurrentIndex(page == Page::Things ? 1 : 0);
    // The panel takes the size of the page it shows, not of the larger one.
    for (int index = 0; index < tabs_->count(); ++index)
        tabs_->widget(index)->setSizePolicy(index == tabs_->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                            index == tabs_->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    loadPage(page);
    setWindowTitle(windowTitle);
    adjustSize();
    // Moved before it is shown, so that the panel does not appear in one place and jump to
    // another.
    move(topLeft);
    show();
    raise();
    activateWindow();
}

// Writes the fields of the shown page only. The iCal due date is missing here because
// dueDateEdited has already stored it. Calendar titles are trimmed, so " Work " finds the existing
// "Work" instead of naming a new calendar.
bool ToDoPanelWindow::commitEditing()
{
    if (currentPage() == Page::ICal) {
        ud_.setStringForKey(todoTitle_->text(), s("todoTitle_"));
        ud_.setStringForKey(todoNote_->toPlainText(), s("todoNote_"));
        ud_.setStringForKey(todoCalendar_->currentText().trimmed(), s("todoCalendar_"));
        ud_.setIntegerForKey(todoPriority_->currentData().toInt(), s("todoPriority_"));
        ud_.setBoolForKey(todoHasDueDate_->isChecked(), s("todoHasDueDate_"));
    } else {
        ud_.setStringForKey(thingsTitle_->text(), s("thingsTitle_"));
        ud_.setStringForKey(thingsNote_->toPlainText(), s("thingsNote_"));
        ud_.setStringForKey(thingsCalendar_->currentText().trimmed(), s("thingsCalendar_"));
        ud_.setObjectForKey(thingsDueDate_->dateTime(), s("thingsDueDate_"));
    }
    return true;
}

void ToDoPanelWindow::dueDateEdited()
{
    if (loading_)
        return;
    // The day changes; the clock time the due date was made with stays.
    const QDateTime before = ud_.objectForKey(s("todoDueDate_")).toDateTime().toLocalTime();
    // With 5 May 14:30 stored, picking 8 May stores 8 May 14:30. Without a valid stored date the
    // present time is used.
    const QTime time = before.isValid() ? before.time() : QTime::currentTime();
    ud_.setObjectForKey(QDateTime(todoDueDate_->date(), time), s("todoDueDate_"));
    // The action reads the date just stored and writes the weekday key, which the label then
    // shows; the three steps depend on this order.
    actions_.changeDayOfWeek();
    todoDayOfWeek_->setText(ud_.stringForKey(s("todoDayOfWeek")));
}

void ToDoPanelWindow::showProblem(const QString& message)
{
    problem_->setText(message);
    problem_->show();
    // The message takes up a row of its own, so the panel grows to fit it.
    adjustSize();
}

// Hands over without closing: the action commits the fields, and after a refused save it reports
// back through showProblem with the text still in place.
void ToDoPanelWindow::save()
{
    if (currentPage() == Page::ICal)
        actions_.saveToDo();
    else
        actions_.saveThingEvent();
}

void ToDoPanelWindow::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget, unlike a QDialog, does nothing of its own on Escape.
    if (event->key() == Qt::Key_Escape) {
        actions_.cancelToDo();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace carvello::stores
