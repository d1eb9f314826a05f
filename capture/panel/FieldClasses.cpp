/*
 * Input controls of a data-entry panel: text fields that check their text before giving up the
 * focus, a plain text view, and two combo boxes. The controls report swaps, drops, menus and
 * opening lists by signal and leave the work to the receiver. A tag kept as a dynamic property
 * tells the check and some of the signals which control is meant. In a text field, losing the
 * focus and pressing Return both run endEditing, and a refusal stops the event from reaching
 * QLineEdit.
 */
#include "capture/panel/FieldClasses.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

namespace carvello::capture::panel {

namespace {
const char* const kTagProperty = "tag";

bool altHeld(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::AltModifier); }
} // namespace

int tagOf(const QObject* control)
{
    // A null control reads like an untagged one; a stored 0 stays distinct from the -1 of a
    // missing tag.
    const QVariant tag = control ? control->property(kTagProperty) : QVariant();
    return tag.isValid() ? tag.toInt() : -1;
}

void setTag(QObject* control, int tag) { control->setProperty(kTagProperty, tag); }

CVTextField::CVTextField(int tag, QWidget* parent) : QLineEdit(parent)
{
    setTag(this, tag);
    setAcceptDrops(true);
    setDragEnabled(true);
}

bool CVTextField::endEditing()
{
    if (!check_)
        return true;
    const Verdict verdict = check_(tagOf(this), text());
    if (!verdict.valid) {
        emit beepRequested();
        return false;
    }
    // setText drops the undo history and moves the cursor, so it runs only when the check changed
    // the text.
    if (verdict.shown != text())
        setText(verdict.shown);
    return true;
}

void CVTextField::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (altHeld(event->modifiers())) {
        emit swapRequested(tagOf(this));
        event->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void CVTextField::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CVTextField::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CVTextField::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // Answered as a copy, so the source field removes nothing itself: the remainder is set for it.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Null for a drag from another program or from a widget that is no QLineEdit; a drop of the
    // field onto itself is reported as nullptr too.
    auto* source = qobject_cast<QLineEdit*>(event->source());
    emit textDropped(this, event->mimeData()->text(), source == this ? nullptr : source, altHeld(event->modifiers()));
}

void CVTextField::focusOutEvent(QFocusEvent* event)
{
    // A menu opening over the field is no end of editing.
    if (refocusing_ || event->reason() == Qt::PopupFocusReason || endEditing()) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // Refused: nothing is stored; within the panel the focus comes back once the change is over.
    if (event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Until the timer runs, further focus losses pass without a second check and beep.
    refocusing_ = true;
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        refocusing_ = false;
    });
}

void CVTextField::keyPressEvent(QKeyEvent* event)
{
    // The check runs before QLineEdit can emit returnPressed and editingFinished; a refused key
    // emits neither.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !endEditing()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CVTextField::contextMenuEvent(QContextMenuEvent* event)
{
    if (!menu_) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // Emitted before exec, which blocks until the menu closes, so a directly connected slot can
    // still adjust the entries.
    emit contextMenuRequested(selectedText(), hasSelectedText());
    menu_->exec(event->globalPos());
}

CVTextView::CVTextView(QWidget* parent) : QPlainTextEdit(parent) { setTag(this, -1); }

void CVTextView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!menu_) {
        QPlainTextEdit::contextMenuEvent(event);
        return;
    }
    // Qt separates selected paragraphs with U+2029: the lines "a" and "b" are reported as "a\rb".
    const QString selection = textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    // A text view always reports a selected range, an empty one included.
    emit contextMenuRequested(selection, true);
    menu_->exec(event->globalPos());
}

} // namespace carvello::capture::panel

namespace carvello::capture::panel {

CountryPopUp::CountryPopUp(int tag, QWidget* parent) : QComboBox(parent)
{
    setTag(this, tag);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void CountryPopUp::showPopup()
{
    // Comes before the base call so that entries added by a direct slot are in the list that
    // opens.
    emit aboutToPopUp(tagOf(this), altHeld(QGuiApplication::queryKeyboardModifiers()));
    QComboBox::showPopup();
}

GroupPopUp::GroupPopUp(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires for user choices only, so setting the index in code never reports a new
    // name.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString chosen = itemText(index);
        if (chosen == value_)
            return;
        value_ = chosen;
        emit groupNameChanged(value_);
    });
}

QString GroupPopUp::groupName() const { return value_; }

void GroupPopUp::setGroupName(const QString& name)
{
    // With an empty list even an unchanged name goes on to fill, which adds its entry.
    if (name == value_ && count() > 0)
        return;
    value_ = name;
    fill(name);
}

void GroupPopUp::setGroupNames(const QStringList& names)
{
    names_ = names;
    fill(value_);
}

void GroupPopUp::fill(const QString& chosen)
{
    // Rebuilding changes the current index several times; the blocker hides that from listeners.
    const QSignalBlocker blocker(this);
    QStringList shown = names_;
    if (!chosen.isEmpty() && !shown.contains(chosen))
        shown << chosen;
    clear();
    addItems(shown);
    // With names A and B, chosen C gives A, B, C and index 2; an empty choice shows index 0 while
    // value_ stays empty.
    setCurrentIndex(chosen.isEmpty() ? (shown.isEmpty() ? -1 : 0) : static_cast<int>(shown.indexOf(chosen)));
}

} // namespace carvello::capture::panel
