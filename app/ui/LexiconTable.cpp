/*
 * Shows one word list in a table that can be filtered, sorted, edited and extended by dropped
 * files. The model holds pointers to the objects LexiconLists returns, and edits are written
 * straight into those objects. A sorting and filtering proxy sits between model and view, so row
 * numbers must be mapped whenever they cross from one to the other. The view turns keys and drops
 * into callbacks that LexiconTable sets. Adding, removing and importing change the list first,
 * then reload the model, and then emit changed().
 */
#include "app/ui/LexiconTable.h"

#include "app/config/LexiconLists.h"
#include "model/CarvelloManagedObject.h"
#include "utilities/Log.h"

#include <QAbstractItemDelegate>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace carvello::app {

namespace {

// Column names other than "code" and "name" get the title "Word", so the street hints (tag 404)
// show "Word" and "Abbreviation".
QString columnTitle(const QString& column)
{
    if (column == QLatin1String("code"))
        return QStringLiteral("Abbreviation");
    if (column == QLatin1String("name"))
        return QStringLiteral("State");
    return QStringLiteral("Word");
}

} // namespace

// The tag decides the columns, and their names are also the keys by which cells are read and
// written. The rows are fetched at once, so a new model is ready to show.
LexiconTableModel::LexiconTableModel(LexiconLists& lists, int tag, QObject* parent)
    : QAbstractTableModel(parent), lists_(lists), tag_(tag)
{
    if (tag == 411)
        columns_ = {QStringLiteral("name"), QStringLiteral("code")};
    else if (tag == 404)
        columns_ = {QStringLiteral("stringVal"), QStringLiteral("code")};
    else
        columns_ = {QStringLiteral("stringVal")};
    reload();
}

// The reset makes the proxy and the view drop their indexes before rows_ is replaced. The
// selection is lost with them, so callers that need one must select again afterwards.
void LexiconTableModel::reload()
{
    beginResetModel();
    rows_ = lists_.rows(tag_);
    endResetModel();
}

// Gives null for a row outside the list, including the -1 of an invalid index, so callers can pass
// an index's row unchecked.
model::CarvelloManagedObject* LexiconTableModel::rowObject(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_.at(row) : nullptr;
}

// Compares pointers, not texts, and gives -1 for an object that is not among the rows last
// fetched. The cast is needed only because the list holds non-const pointers.
int LexiconTableModel::rowOf(const model::CarvelloManagedObject* object) const
{
    return static_cast<int>(rows_.indexOf(const_cast<model::CarvelloManagedObject*>(object)));
}

int LexiconTableModel::rowCount(const QModelIndex& parent) const
{
    // A table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LexiconTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant LexiconTableModel::data(const QModelIndex& index, int role) const
{
    const model::CarvelloManagedObject* row = rowObject(index.row());
    // An object can be deleted while its row is still listed. Its cells stay blank until the next
    // reload.
    if (!row || row->isDeleted() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return LexiconLists::rowText(row, columns_.value(index.column()));
}

bool LexiconTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    model::CarvelloManagedObject* row = rowObject(index.row());
    if (!row || role != Qt::EditRole)
        return false;
    LexiconLists::setRowText(row, columns_.value(index.column()), value.toString());
    // The proxy hears this signal and may move the row to its new sorted place. LexiconTable
    // passes it on as changed().
    emit dataChanged(index, index);
    return true;
}

QVariant LexiconTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return columnTitle(columns_.value(section));
}

Qt::ItemFlags LexiconTableModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// Sets up the table for whole-row selection and for receiving drops, but not for starting drags.
// Only a double click or the platform's edit key opens an editor, so plain typing does not
// overwrite a word.
LexiconTableView::LexiconTableView(int tag, QWidget* parent) : QTableView(parent), tag_(tag)
{
    setObjectName(QStringLiteral("lexiconTable%1").arg(tag));
    setProperty("tag", tag);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(true);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

// Picks the local files of an accepted kind. Of a drag with one accepted file and one other, it
// returns one path, which is enough for the drag to be accepted.
QStringList LexiconTableView::acceptedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && isAcceptedLexiconFile(url.toLocalFile()))
            files << url.toLocalFile();
    return files;
}

void LexiconTableView::keyPressEvent(QKeyEvent* event)
{
    // Keys by their codes: Backspace is not a character here.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (state() != QAbstractItemView::EditingState) {
            // Accepted without any action, so that Return does not travel on to a parent, where a
            // dialog could press its default button.
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // While an editor is open, the key goes to the base class and no rows are removed.
        // Otherwise it ends here, even if the tag is out of range or no callback is set.
        if (state() != QAbstractItemView::EditingState) {
            event->accept();
            if (tag_ >= 400 && tag_ <= 411 && removeSelected)
                removeSelected();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void LexiconTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (utilities::Log::appLogLevel() == 2)
        utilities::Log::entry(QStringLiteral("VelmoraPrefTableView"), QStringLiteral("draggingEntered:"));
    const bool accepted = !acceptedFiles(event->mimeData()).isEmpty();
    utilities::Log::diagnostic("tag: %i", static_cast<qlonglong>(tag_));
    // Logs 1 or 0 for accepted or not, not the number of files.
    utilities::Log::diagnostic("pBoard files: %i", static_cast<qlonglong>(accepted ? 1 : 0));
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

// Moves are answered by the same test as the entry. The base class is not asked, because it would
// look to the model for drop support, which this model does not offer.
void LexiconTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptedFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

// Passes on every local file of the drop, not just those acceptedFiles() would pick, so the
// callback must cope with other kinds. The model's own drop handling is bypassed.
void LexiconTableView::dropEvent(QDropEvent* event)
{
    if (utilities::Log::appLogLevel() == 2)
        utilities::Log::entry(QStringLiteral("VelmoraPrefTableView"), QStringLiteral("performDragOperation:"));
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QStringList local;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            local << url.toLocalFile();
    event->acceptProposedAction();
    if (dropFiles)
        dropFiles(local);
}

LexiconTable::LexiconTable(LexiconLists& lists, int tag, const QString& title, QWidget* parent)
    : QWidget(parent), lists_(lists), tag_(tag)
{
    setObjectName(QStringLiteral("lexiconList%1").arg(tag));
    model_ = new LexiconTableModel(lists, tag, this);
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setSortCaseSensitivity(Qt::CaseInsensitive);
    // -1 makes the filter search all columns, so a street hint is found by its word or by its
    // abbreviation.
    proxy_->setFilterKeyColumn(-1);
    view_ = new LexiconTableView(tag, this);
    view_->setModel(proxy_);
    view_->sortByColumn(0, Qt::AscendingOrder);
    // A second column (abbreviations, state codes) is as wide as its entries; the words take the rest.
    if (model_->columnCount() > 1) {
        // With this left on, the last column would take the spare width that the first is meant to
        // have.
        view_->horizontalHeader()->setStretchLastSection(false);
        view_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        view_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    }

    auto* heading = new QLabel(title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    filter_ = new QLineEdit(this);
    filter_->setPlaceholderText(QStringLiteral("Filter"));
    filter_->setClearButtonEnabled(true);
    connect(filter_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);

    auto* add = new QToolButton(this);
    add->setText(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Add an entry"));
    add->setObjectName(QStringLiteral("add%1").arg(tag));
    auto* remove = new QToolButton(this);
    remove->setText(QStringLiteral("\u2212"));
    remove->setToolTip(QStringLiteral("Remove the selected entries"));
    remove->setObjectName(QStringLiteral("remove%1").arg(tag));
    connect(add, &QToolButton::clicked, this, &LexiconTable::addRow);
    connect(remove, &QToolButton::clicked, this, &LexiconTable::removeSelectedRows);
    connect(model_, &QAbstractItemModel::dataChanged, this, &LexiconTable::changed);

    view_->removeSelected = [this] { removeSelectedRows(); };
    view_->dropFiles = [this](const QStringList& paths) {
        // The order matters: selectObjects() finds only objects in the rows last fetched, and the
        // reload would clear a selection made earlier.
        const LexiconDrop drop = lists_.importDroppedFiles(tag_, paths);
        reload();
        selectObjects(drop.added);
        emit dropReported(drop.summary());
        emit changed();
    };

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(heading);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(2);
    bottom->addWidget(add);
    bottom->addWidget(remove);
    bottom->addSpacing(6);
    bottom->addWidget(filter_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    layout->addLayout(bottom);
}

void LexiconTable::reload() { model_->reload(); }

// Maps each selected row back through the proxy. With the list sorted, the first row on screen may
// be the model's row 7, and using the screen row would pick the wrong object.
QList<model::CarvelloManagedObject*> LexiconTable::selectedObjects() const
{
    QList<model::CarvelloManagedObject*> objects;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        if (auto* object = model_->rowObject(proxy_->mapToSource(index).row()))
            objects << object;
    return objects;
}

// Replaces the selection. Objects missing from the model are skipped, and one hidden by the filter
// maps to an invalid index, so the view scrolls to the first object that is visible.
void LexiconTable::selectObjects(const QList<model::CarvelloManagedObject*>& objects)
{
    view_->clearSelection();
    QModelIndex first;
    for (const model::CarvelloManagedObject* object : objects) {
        const int row = model_->rowOf(object);
        if (row < 0)
            continue;
        const QModelIndex index = proxy_->mapFromSource(model_->index(row, 0));
        if (!first.isValid())
            first = index;
        view_->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (first.isValid())
        view_->scrollTo(first);
}

// Adds the entry to the list, then finds it again in the reloaded model and opens its first column
// for editing. If the list returns no row, nothing is reloaded and changed() is not emitted.
void LexiconTable::addRow()
{
    // An open editor hands its text over first.
    view_->setFocus();
    model::CarvelloManagedObject* row = lists_.addRow(tag_);
    if (!row)
        return;
    // A filter left in place could hide the new row; its proxy index would then be invalid and no
    // editor would open.
    filter_->clear();
    reload();
    selectObjects({row});
    const int at = model_->rowOf(row);
    if (at >= 0) {
        // Sorting may place the new entry anywhere in the view, so its position is taken from the
        // proxy rather than assumed to be the end.
        const QModelIndex index = proxy_->mapFromSource(model_->index(at, 0));
        view_->setCurrentIndex(index);
        view_->edit(index);
    }
    emit changed();
}

// Both slots are protected in the view, so they are called by name. The text must be committed
// before closing, since closing alone discards it.
void LexiconTable::endEditing()
{
    for (QLineEdit* editor : view_->viewport()->findChildren<QLineEdit*>()) {
        QMetaObject::invokeMethod(view_, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(view_, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

// The selection is collected first because the reload clears it. The reload then takes the removed
// objects' pointers out of the model. An empty selection goes through the same steps and still
// emits changed().
void LexiconTable::removeSelectedRows()
{
    const QList<model::CarvelloManagedObject*> selected = selectedObjects();
    lists_.removeRows(tag_, selected);
    reload();
    emit changed();
}

} // namespace carvello::app
