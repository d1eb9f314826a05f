#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

class QMenu;

namespace carvello::capture::panel {

// The tag a control of the panel carries (its "tag" property); -1 when it has none.
int tagOf(const QObject* control);
void setTag(QObject* control, int tag);

// A field of the contact panel. Its text can be dragged onto another field (moved, or copied with
// Alt), an Alt-double-click asks for its partner swap, and its editing ends only when the check
// accepts the text (else a beep, and the field keeps the focus and the text).
class CVTextField : public QLineEdit {
    Q_OBJECT
public:
    // What the check answers: whether the text may stand and the text to show then.
    struct Verdict {
        bool valid = true;
        QString shown;
    };
    using Check = std::function<Verdict(int tag, const QString& text)>;

    explicit CVTextField(int tag, QWidget* parent = nullptr);

    void setCheck(Check check) { check_ = std::move(check); }
    void setContextMenu(QMenu* menu) { menu_ = menu; }
    // Runs the check now; false (after the beep) when the text is refused.
    bool endEditing();

signals:
    // An Alt-double-click.
    void swapRequested(int tag);
    // Text dropped here: the whole value becomes dragged; source is the panel field it came from
    // (nullptr for text from elsewhere); copy when Alt was held.
    void textDropped(CVTextField* target, const QString& dragged, QLineEdit* source, bool copy);
    void beepRequested();
    // The context menu is about to show for the selection.
    void contextMenuRequested(const QString& selection, bool hasSelectedText);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Check check_;
    QMenu* menu_ = nullptr;
    bool refocusing_ = false;
};

// The notes view: plain text with the panel's field context menu; no drops of its own kind.
class CVTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CVTextView(QWidget* parent = nullptr);
    void setContextMenu(QMenu* menu) { menu_ = menu; }

signals:
    void contextMenuRequested(const QString& selection, bool hasSelectedText);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* menu_ = nullptr;
};

} // namespace carvello::capture::panel

namespace carvello::capture::panel {

// A country pop-up: says when it is about to open (Alt held or not), so its list can be filled.
class CountryPopUp : public QComboBox {
    Q_OBJECT
public:
    explicit CountryPopUp(int tag, QWidget* parent = nullptr);
    void showPopup() override;

signals:
    void aboutToPopUp(int tag, bool option);
};

// A pop-up of group names whose value is the chosen name. The list comes from the store; a name
// the value holds that the list lacks (a default group the account no longer has, or a list not
// loaded yet) is offered as well, so showing a record never changes it. An empty value shows the
// list's first entry.
class GroupPopUp : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY groupNameChanged USER true)
public:
    explicit GroupPopUp(QWidget* parent = nullptr);

    QString groupName() const;
    void setGroupName(const QString& name);
    // A new list; the chosen name stays chosen.
    void setGroupNames(const QStringList& names);

signals:
    void groupNameChanged(const QString& name);

private:
    void fill(const QString& chosen);

    QStringList names_;
    QString value_;
};

} // namespace carvello::capture::panel
