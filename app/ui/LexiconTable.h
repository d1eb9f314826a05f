#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;

namespace carvello::model {
class CarvelloManagedObject;
}

namespace carvello::app {

class LexiconLists;

// The rows of one lexicon list (or of the states of one country), as the store fetches them.
class LexiconTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Columns: "stringVal", and "code" for street hints; states "name" and "code".
    LexiconTableModel(LexiconLists& lists, int tag, QObject* parent = nullptr);

    int tag() const { return tag_; }
    const QStringList& columns() const { return columns_; }
    // Fetches the rows again.
    void reload();
    model::CarvelloManagedObject* rowObject(int row) const;
    int rowOf(const model::CarvelloManagedObject* object) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    LexiconLists& lists_;
    int tag_;
    QStringList columns_;
    QList<model::CarvelloManagedObject*> rows_;
};

// A lexicon table: the delete keys remove the selected rows, Return does nothing, and text files
// dropped on it are imported into its list. The tag names the list (400 to 411).
class LexiconTableView : public QTableView {
    Q_OBJECT
public:
    explicit LexiconTableView(int tag, QWidget* parent = nullptr);
    int tag() const { return tag_; }

    // What the delete keys and drops do; set by the table's owner.
    std::function<void()> removeSelected;
    std::function<void(const QStringList& paths)> dropFiles;

    // The local files of a drag that the table takes ("" when none is of an accepted kind).
    static QStringList acceptedFiles(const QMimeData* data);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int tag_;
};

// A lexicon table with its filter field and its add and remove buttons.
class LexiconTable : public QWidget {
    Q_OBJECT
public:
    LexiconTable(LexiconLists& lists, int tag, const QString& title, QWidget* parent = nullptr);

    LexiconTableView* view() const { return view_; }
    LexiconTableModel* model() const { return model_; }
    void reload();
    // The add button: a new row, selected alone and open for editing over its placeholder.
    void addRow();
    void removeSelectedRows();
    // An open editor hands its text over and closes.
    void endEditing();
    QList<model::CarvelloManagedObject*> selectedObjects() const;
    void selectObjects(const QList<model::CarvelloManagedObject*>& objects);

signals:
    // A drop was imported: the line for the user.
    void dropReported(const QString& summary);
    // The rows changed (added, removed, imported, edited).
    void changed();

private:
    LexiconLists& lists_;
    int tag_;
    LexiconTableModel* model_;
    QSortFilterProxyModel* proxy_;
    LexiconTableView* view_;
    QLineEdit* filter_;
};

} // namespace carvello::app
