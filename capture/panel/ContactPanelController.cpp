/*
 * Joins the contact panel window to the capture state: binders carry text between the widgets and
 * the current record, the presenter works on that record, and render() shows the outcome. A
 * handler that changes the record first commits pending edits, then calls the presenter, then
 * redraws, since a redraw before the commit would put old values over typed text. Captured rows
 * reach the table through a model that reads the shared state live and a filter on top of it, so a
 * row picked in the view must be mapped back before the presenter sees it. showRecord() sets all
 * this up for a new capture, and the save operations run only once commitEditing() has succeeded.
 */
#include "capture/panel/ContactPanelController.h"

#include "capture/DayliteOptions.h"
#include "capture/panel/CarvelloContactPanel.h"
#include "capture/panel/FieldBinder.h"
#include "capture/panel/FieldClasses.h"
#include "capture/panel/ToolbarDelegate.h"
#include "platform/UserDefaults.h"
#include "utilities/KeyPath.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace carvello::capture::panel {

namespace {
// showPage() applies this height on every page change, so the pages share one height and the
// window cannot be stretched vertically.
constexpr int kPanelContentHeight = 435;

// Translates a toolbar action name to a page name, for example "showNoteView" to "note". An action
// that is not listed yields an empty string, which performToolbarAction() takes as nothing to do.
const QHash<QString, QString>& pageOfAction()
{
    static const QHash<QString, QString> pages{
        {"showHomeView", "home"},       {"showWorkView", "work"},           {"showSocialView", "social"},
        {"showNoteView", "note"},       {"showOptionsView", "options"},     {"showAddressBookView", "addressbook"},
        {"showDayliteView", "daylite"}, {"showEntourageView", "entourage"}, {"showGoogleView", "google"}};
    return pages;
}

// The way back: from a page name to the object name of its toolbar item, so that showPage() can
// find and check the item when the page was not chosen in the toolbar.
const QHash<QString, QString>& toolbarItemOfPage()
{
    static const QHash<QString, QString> items{
        {"home", HomeToolbarIdentifier},       {"work", WorkToolbarIdentifier},
        {"social", SocialToolbarIdentifier},   {"note", NoteToolbarIdentifier},
        {"options", OptionsToolbarIdentifier}, {"addressbook", ABToolbarIdentifier},
        {"daylite", DayliteToolbarIdentifier}, {"entourage", EntourageToolbarIdentifier},
        {"google", GoogleToolbarIdentifier}};
    return items;
}

} // namespace

// The rows of a tab-data capture, first and last name.
class RowTableModel : public QAbstractTableModel {
public:
    // Keeps a reference to the state and no copy of the rows, so the state must outlive the model,
    // and a change to tabDataArray shows only after reset() or rowChanged().
    explicit RowTableModel(CaptureState& state, QObject* parent) : QAbstractTableModel(parent), state_(state) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : int(state_.tabDataArray.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The array is read live and may have become shorter than the view believes, so a row past
        // its end gives an empty value instead of an index error.
        if (!index.isValid() || index.row() >= state_.tabDataArray.size())
            return {};
        // First names align right and last names left, so the two meet at the column border and
        // read as one full name.
        if (role == Qt::TextAlignmentRole)
            return int((index.column() == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const QVariantMap row = state_.tabDataArray.at(index.row()).toMap();
        return utilities::valueForKeyPath(row, index.column() == 0 ? "nameDict.first" : "nameDict.last");
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("First name") : QStringLiteral("Last name");
    }
    // The array has already been changed by the caller, so nothing happens between begin and end.
    // The reset makes the filter and the view read everything again, and it drops the selection.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void rowChanged(int row)
    {
        // Rows out of range are ignored, so fieldEdited() can pass the presenter's current row
        // even when there is no tab data. Both columns are announced because an edit may concern
        // either name.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, 1));
    }
    // A row outside the array gives an empty map.
    QVariantMap rowAt(int row) const { return state_.tabDataArray.value(row).toMap(); }

private:
    CaptureState& state_;
};

// The row filter of the search field.
class RowFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Invalidating runs filterAcceptsRow() again for the source rows. Selected rows that no longer
    // match leave the selection, which setNewPredicate() deals with afterwards.
    void setText(const QString& text)
    {
        text_ = text;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        // The cast relies on the source model being the RowTableModel set in the controller's
        // constructor. The row passed in is a source row, so it needs no mapping.
        auto* rows = static_cast<RowTableModel*>(sourceModel());
        return ContactPanelPresenter::rowMatches(rows->rowAt(row), text_);
    }

private:
    QString text_;
};

// The presenter gets its services from the member seams_, because the parameter has been moved
// from. The steps in the body are ordered too: the table must have its model before wireFields()
// connects to the selection model, which setModel() replaces.
ContactPanelController::ContactPanelController(platform::UserDefaults& ud, CaptureState& state, Seams seams)
    : ud_(ud), state_(state), seams_(std::move(seams)), presenter_(ud, state, seams_.services),
      window_(std::make_unique<CarvelloContactPanel>())
{
    binders_ = new BinderSet(window_.get());
    rows_ = new RowTableModel(state_, window_.get());
    filter_ = new RowFilter(window_.get());
    filter_->setSourceModel(rows_);
    window_->tabDataTableView->setModel(filter_);
    wireFields();
    wireButtons();
    setupToolbarForMainWindow();
}

ContactPanelController::~ContactPanelController() = default;

void ContactPanelController::prepareContextMenu(const QString& selection, bool hasSelection)
{
    // The menu's triggered signal brings only the action, so the selected text is kept here for
    // the handler in wireFields().
    menuSelection_ = selection;
    for (QAction* item : window_->fieldContextMenu->actions()) {
        const int tag = item->data().toInt();
        // A null title means that the item keeps the text it has.
        const QString title = ContactPanelPresenter::contextMenuTitle(tag, selection);
        if (!title.isNull())
            item->setText(title);
        item->setEnabled(ContactPanelPresenter::contextMenuItemEnabled(tag, hasSelection));
    }
}

void ContactPanelController::wireFields()
{
    // Binders get the record through this function instead of a copy, so they read and write
    // whatever contact is current at that moment.
    auto record = [this] { return &state_.currentCVContact; };
    const auto& bindings = window_->recordBindings();
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        FieldBinder* made = nullptr;
        const QString keyPath = it.value();
        if (it.key()->property("integerValue").toBool()) {
            // The record keeps 0 or 1 there, as the settings it comes from do.
            made = new FieldBinder(
                it.key(), keyPath,
                [record, keyPath] { return utilities::valueForKeyPath(*record(), keyPath); },
                [record, keyPath](const QVariant& value) {
                    utilities::setValueForKeyPath(*record(), keyPath, value.toBool() ? 1 : 0);
                });
        } else {
            // A widget with the bindsIndex property binds its currentIndex. For the others the
            // property name is left empty and the choice is up to FieldBinder.
            made = FieldBinder::toRecord(it.key(), record, keyPath,
                                         it.key()->property("bindsIndex").toBool() ? QByteArray("currentIndex") : QByteArray());
        }
        FieldBinder* binder = binders_->add(made);
        const int tag = tagOf(it.key());
        // The tag is captured at this point because the handler has to tell the name fields from
        // the rest.
        connect(binder, &FieldBinder::edited, this, [this, tag] { fieldEdited(tag); });
    }
    const auto& settings = window_->settingBindings();
    // These binders write to the settings, not to the record, so their edits are not connected to
    // fieldEdited() and store no row.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        binders_->add(FieldBinder::toSetting(it.key(), ud_, it.value()));

    for (CVTextField* field : window_->fields()) {
        field->setCheck([this](int tag, const QString& text) {
            const FieldValidation v = presenter_.validateField(tag, text);
            return CVTextField::Verdict{v.valid, v.shown};
        });
        connect(field, &CVTextField::beepRequested, this, [this] { seams_.services.beep(); });
        // Pending text is committed first so that the swap works on what the user sees. A null
        // title from the presenter leaves the window title alone.
        connect(field, &CVTextField::swapRequested, this, [this](int tag) {
            binders_->commitAll();
            const QString title = presenter_.swapRequest(tag);
            if (!title.isNull())
                window_->setWindowTitle(title);
            render();
        });
        connect(field, &CVTextField::textDropped, this,
                [this](CVTextField* target, const QString& dragged, QLineEdit* source, bool copy) {
                    // The remainder is worked out before the target changes, while the source
                    // still holds its full text. Without a source line edit there is nothing to
                    // take the text from, and it stays empty.
                    const QString remainder = source ? ContactPanelPresenter::dragRemainder(dragged, source->text()) : QString();
                    // The lookup goes by key path, so the widget is compared as well: only when
                    // this very field is the bound one does the text go into the record. Otherwise
                    // it is put straight into the field.
                    if (FieldBinder* binder = binders_->binderFor(target->objectName()); binder && binder->widget() == target)
                        presenter_.setText(target->objectName(), dragged);
                    else
                        target->setText(dragged);
                    // A move takes the dragged text out of its source, a copy leaves the source as
                    // it was. A source that is not a bound field is not changed here.
                    if (!copy && source) {
                        FieldBinder* binder = binders_->binderFor(source->objectName());
                        if (binder && binder->widget() == source)
                            presenter_.setText(source->objectName(), remainder);
                    }
                    render();
                });
        connect(field, &CVTextField::contextMenuRequested, this, &ContactPanelController::prepareContextMenu);
    }
    connect(window_->notesTextView, &CVTextView::contextMenuRequested, this, &ContactPanelController::prepareContextMenu);
    connect(window_->fieldContextMenu, &QMenu::triggered, this, [this](QAction* item) {
        // Items without data, such as separators, have no tag to act on.
        if (!item->data().isValid())
            return;
        binders_->commitAll();
        presenter_.updateSupportData(item->data().toInt(), menuSelection_);
    });

    // The nickname follows the first name while it is typed.
    if (auto* first = qobject_cast<QLineEdit*>(window_->controlWithTag(Tag::firstName)))
        connect(first, &QLineEdit::textEdited, this, [this](const QString& text) {
            // textEdited fires for typing but not for setText(), so refreshes cannot set this off.
            // Only the nickname is refreshed, because render() would also rewrite the field being
            // typed in.
            presenter_.controlTextDidChange(Tag::firstName, text);
            if (FieldBinder* nick = binders_->binderFor(QStringLiteral("nameDict.nick")))
                nick->refresh();
        });

    for (CountryPopUp* popUp : {static_cast<CountryPopUp*>(window_->workCountryPopUp),
                                static_cast<CountryPopUp*>(window_->homeCountryPopUp)}) {
        // The list is rebuilt each time it opens because the Option key changes which countries it
        // offers. Signals are blocked meanwhile, or clearing and refilling would look like a
        // change of country; the shown name is put back afterwards.
        connect(popUp, &CountryPopUp::aboutToPopUp, this, [this, popUp](int, bool option) {
            const QString kept = popUp->currentText();
            const QSignalBlocker block(popUp);
            popUp->clear();
            popUp->addItems(presenter_.countryMenuNames(option));
            popUp->setCurrentText(kept);
        });
        // activated comes from a choice by the user and not from setting the index in code, so the
        // refresh in render() does not lead back here.
        connect(popUp, &QComboBox::activated, this, [this, popUp](int) {
            binders_->commitAll();
            presenter_.countryButtonAction(tagOf(popUp));
            render();
        });
    }

    // This selection model belongs to the filter set in the constructor. Giving the table another
    // model would replace it and cut this connection.
    connect(window_->tabDataTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { manageWindowState(); });
    connect(window_->rowSearchField, &QLineEdit::textChanged, this, &ContactPanelController::setNewPredicate);
    connect(window_.get(), &CarvelloContactPanel::textFilesDropped, this,
            [this] { ud_.setIntegerForKey(1, QStringLiteral("sourceTag")); });
}

void ContactPanelController::wireButtons()
{
    CarvelloContactPanel& w = *window_;
    auto optionDown = [this] { return seams_.services.isOptionKeyDown(); };
    for (int side = 0; side < 2; ++side) {
        // Both buttons of a kind do the same swap, so the side is not captured. The button order
        // in the window must match the values of SwapKind, since the index is cast to it.
        for (int kind = 0; kind < 6; ++kind)
            connect(w.swapButtons[side][kind], &QToolButton::clicked, this, [this, kind, optionDown] {
                binders_->commitAll();
                presenter_.swapWorkHome(SwapKind(kind), optionDown());
                render();
            });
        for (int kind = 0; kind < 4; ++kind) {
            QToolButton* button = w.defaultButtons[side][kind];
            // Here the side does matter, and the button's tag tells the presenter which one was
            // clicked.
            connect(button, &QToolButton::clicked, this, [this, kind, button] {
                binders_->commitAll();
                presenter_.defaultButtonAction(DefaultKind(kind), tagOf(button));
                render();
            });
        }
    }
    connect(w.swapWorkHomeButton, &QPushButton::clicked, this, [this] {
        binders_->commitAll();
        // The page follows the swapped data. A true answer shows the work page; otherwise a user
        // on the work page is taken to the home page, and a user on another page stays there.
        const bool showWork = presenter_.swapWorkHomeAll(window_->currentPage() == QLatin1String("home"));
        if (showWork)
            showPage(QStringLiteral("work"));
        else if (window_->currentPage() == QLatin1String("work"))
            showPage(QStringLiteral("home"));
        binders_->refreshAll();
    });
    connect(w.swapNamesButton, &QToolButton::clicked, this, [this] {
        binders_->commitAll();
        window_->setWindowTitle(presenter_.swapFirstLast());
        binders_->refreshAll();
    });
    connect(w.swapOrgTitleButton, &QToolButton::clicked, this, [this] {
        binders_->commitAll();
        presenter_.swapOrgTitle();
        binders_->refreshAll();
    });
    const std::pair<QCheckBox*, NoteToggle> toggles[] = {{w.includeDefaultNoteButton, NoteToggle::DefaultNote},
                                                         {w.includeSourceDataButton, NoteToggle::SourceData},
                                                         {w.includeCitationButton, NoteToggle::Citation},
                                                         {w.includeCreateDateButton, NoteToggle::CreateDate}};
    // clicked is used rather than toggled, so the setChecked() calls in render() do not toggle the
    // note again. The init capture is needed because C++17 lambdas cannot capture a structured
    // binding by name.
    for (const auto& [box, toggle] : toggles)
        connect(box, &QCheckBox::clicked, this, [this, toggle = toggle] {
            binders_->commitAll();
            presenter_.toggleNote(toggle);
            render();
        });
    connect(w.companyBox, &QCheckBox::clicked, this, [this] {
        presenter_.isAnOrg();
        render();
    });
    connect(w.useFirstForNickBox, &QCheckBox::clicked, this, [this] {
        presenter_.toggleUseFirstForNick();
        render();
    });
    connect(w.orgTitleBox, &QCheckBox::clicked, this, [this, optionDown] { presenter_.toggleOrgTitle(optionDown()); });
    connect(w.evaluateOrgBox, &QCheckBox::clicked, this, [this, optionDown] { presenter_.toggleEvaluateOrgData(optionDown()); });
    connect(w.toggleSourceDataDrawerButton, &QPushButton::clicked, this, [this] { toggleSourceDataDrawer(); });
    connect(w.openSocialButton, &QPushButton::clicked, this, [this] {
        binders_->commitAll();
        openSocialViewsWith(QStringLiteral("safari_MultiTab"));
    });
    connect(w.openFirefoxSocialButton, &QPushButton::clicked, this, [this] {
        binders_->commitAll();
        openSocialViewsWith(QStringLiteral("firefox_MultiTab"));
    });
    connect(w.dayliteTabSelector, &QButtonGroup::idClicked, this, &ContactPanelController::selectDayliteTabView);
    connect(w.saveButton, &QPushButton::clicked, this, &ContactPanelController::saveContact);
    connect(w.saveAllButton, &QPushButton::clicked, this, &ContactPanelController::saveAllContacts);
    connect(w.closeButton, &QPushButton::clicked, this, &ContactPanelController::closeCarvello);
    // Escape and the window's close box close without saving.
    connect(window_.get(), &QDialog::rejected, this, [this] {
        if (state_.contactPanelIsOpen)
            closeCarvello();
    });
}

void ContactPanelController::fieldEdited(int tag)
{
    // The record goes back into its row first, since the table reads its names from the row array
    // and not from the current record.
    presenter_.storeCurrentRow();
    rows_->rowChanged(presenter_.currentRow());
    // A name edit changes only the row and the title, so the full redraw is skipped.
    if (tag == Tag::firstName || tag == Tag::lastName) {
        window_->setWindowTitle(presenter_.editedNameTitle(selectedToolbarItemLabel()));
        return;
    }
    render();
}

// The presenter recomputes its button states before they are read here. The buttons' checked
// states are set from code, which emits no clicked signal, so drawing does not start the
// operations again.
void ContactPanelController::render()
{
    presenter_.refreshAll();
    binders_->refreshAll();
    CarvelloContactPanel& w = *window_;
    for (int kind = 0; kind < 6; ++kind) {
        // A swap button pair is shown or hidden together, with an icon for each side. The default
        // buttons below have their own visibility per side.
        const SwapButtons& b = presenter_.swapButtons(SwapKind(kind));
        w.swapButtons[0][kind]->setVisible(b.visible);
        w.swapButtons[0][kind]->setIcon(CarvelloContactPanel::statusIcon(b.workFilled));
        w.swapButtons[1][kind]->setVisible(b.visible);
        w.swapButtons[1][kind]->setIcon(CarvelloContactPanel::statusIcon(b.homeFilled));
    }
    for (int kind = 0; kind < 4; ++kind) {
        const DefaultButtons& b = presenter_.defaultButtons(DefaultKind(kind));
        w.defaultButtons[0][kind]->setVisible(b.workVisible);
        w.defaultButtons[0][kind]->setChecked(b.isWorkDefault);
        w.defaultButtons[1][kind]->setVisible(b.homeVisible);
        w.defaultButtons[1][kind]->setChecked(b.isHomeDefault);
    }
    // The extra fields carry DayLite's own labels when the record has them.
    for (int i = 0; i < 16; ++i) {
        // The label's object name is the record key of its text. Without a text, indexes 0 to 11
        // become "Extra 1:" to "Extra 12:" and 12 to 15 become "Date 1:" to "Date 4:", as 12 - 11
        // is 1.
        const QString name = w.dayliteExtraLabels[i]->objectName();
        const QString text = presenter_.text(name);
        w.dayliteExtraLabels[i]->setText(!text.isEmpty() ? text + QLatin1Char(':')
                                         : i < 12       ? QStringLiteral("Extra %1:").arg(i + 1)
                                                        : QStringLiteral("Date %1:").arg(i - 11));
    }
    w.includeSourceDataButton->setEnabled(presenter_.sourceToggleEnabled());
    w.includeCitationButton->setEnabled(presenter_.citationToggleEnabled());
    w.includeSourceDataButton->setChecked(presenter_.noteFlag(NoteToggle::SourceData));
    w.includeCitationButton->setChecked(presenter_.noteFlag(NoteToggle::Citation));
    w.includeDefaultNoteButton->setChecked(presenter_.noteFlag(NoteToggle::DefaultNote));
    w.includeCreateDateButton->setChecked(presenter_.noteFlag(NoteToggle::CreateDate));
}

// --- RecordDisplay ---

bool ContactPanelController::isPanelVisible() const { return window_->isVisible(); }

// Shows a newly captured record. The old rows and lists are replaced before the panel is laid out,
// and the first row is loaded before render(), so that the window appears with its final content.
void ContactPanelController::showRecord(bool openSourceDrawer)
{
    presenter_.resetRows();
    rows_->reset();
    window_->sourceDataView->setPlainText(state_.sourceData);
    reloadDayliteLists();
    prepareContactWindow();
    initializePanel();
    if (state_.isTabData && !state_.tabDataArray.isEmpty()) {
        presenter_.selectRow(0);
        // The presenter has just selected the row, so the signal is blocked to keep
        // manageWindowState() from doing it a second time.
        const QSignalBlocker block(window_->tabDataTableView->selectionModel());
        window_->tabDataTableView->selectRow(0);
    }
    render();
    retitle();
    // The window is centred only the first time; later it opens where the user left it. A 600 by
    // 435 window in a 1920 by 1000 area at the origin goes to 959 - 300 = 659 across and 499 - 217
    // = 282 down.
    if (!placed_) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window_->move(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
        }
        placed_ = true;
    }
    window_->show();
    window_->keepOnScreen();
    bringToFront();
    // initializePanel() has closed the source pane, so this toggle opens it.
    if (openSourceDrawer)
        toggleSourceDataDrawer();
    if (QWidget* first = window_->controlWithTag(Tag::firstName))
        first->setFocus(Qt::OtherFocusReason);
}

void ContactPanelController::openSocialViews() { openSocialViewsWith(QStringLiteral("safari_MultiTab")); }

void ContactPanelController::openSocialViewsWith(const QString& script)
{
    // Without a script runner an empty answer is passed on, and the presenter still decides
    // whether that calls for a message.
    const ScriptAnswer answer =
        seams_.runSocialScript ? seams_.runSocialScript(script, presenter_.socialProfileUrls()) : ScriptAnswer{};
    const auto [message, small] = ContactPanelPresenter::socialScriptAlert(script, answer);
    if (!message.isEmpty() && seams_.alert)
        seams_.alert(message, small);
}

void ContactPanelController::bringToFront()
{
    if (!window_->isVisible())
        return;
    window_->raise();
    window_->activateWindow();
}

// Brings the record up to date with the screen before a save. The focused field is checked first,
// and if it refuses to end editing the result is false and nothing is committed or stored. Focus
// in another window does not count.
bool ContactPanelController::commitEditing()
{
    if (auto* field = qobject_cast<CVTextField*>(QApplication::focusWidget()); field && window_->isAncestorOf(field))
        if (!field->endEditing())
            return false;
    binders_->commitAll();
    presenter_.storeCurrentRow();
    return true;
}

// Reads the view and not state_.sourceData, which showRecord() only copies into it.
QString ContactPanelController::sourceDataText() const { return window_->sourceDataView->toPlainText(); }

// --- The panel's operations ---

void ContactPanelController::prepareContactWindow()
{
    CarvelloContactPanel& w = *window_;
    // A blank contact hides the controls that deal with captured source data. The sample button
    // has a second condition, a setting that can hide it for captured contacts too.
    const bool blank = ud_.boolForKey(QStringLiteral("blankContact"));
    for (QWidget* button : std::initializer_list<QWidget*>{w.toggleSourceDataDrawerButton, w.includeOrgJobButton,
                                                           w.includeSourceDataButton, w.includeCitationButton})
        button->setVisible(!blank);
    w.sendSampleButton->setVisible(!blank && !ud_.boolForKey(QStringLiteral("sendSampleIsHidden")));
    // The pages of this view are the save buttons themselves. The default button changes along
    // with the page, so that Return presses the one that is visible.
    w.mainButtonTabView->setCurrentWidget(state_.isTabData ? static_cast<QWidget*>(w.saveAllButton) : w.saveButton);
    w.saveButton->setDefault(!state_.isTabData);
    w.saveAllButton->setDefault(state_.isTabData);
}

void ContactPanelController::initializePanel()
{
    // Only the value 1 opens the home page; any other value, including a setting never made, opens
    // the work page.
    showPage(ud_.integerForKey(QStringLiteral("newContactUseHomeView")) == 1 ? QStringLiteral("home") : QStringLiteral("work"));
    presenter_.refreshAll();
    if (state_.isTabData && !state_.tabDataArray.isEmpty()) {
        window_->setRowPaneOpen(true);
        window_->setSourcePaneOpen(false);
    } else {
        window_->setRowPaneOpen(false);
        window_->setSourcePaneOpen(false);
    }
    // The pane was closed directly and not through toggleSourceDataDrawer(), so the button has to
    // be reset here.
    window_->toggleSourceDataDrawerButton->setChecked(false);
}

void ContactPanelController::manageWindowState()
{
    // The selection is empty after a model reset or when the filter has removed the selected row.
    // The current record then stays as it is.
    const QModelIndexList selected = window_->tabDataTableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The view counts filtered rows, the presenter rows of the array. If the filter leaves array
    // rows 3 and 7, view row 1 stands for row 7.
    presenter_.selectRow(filter_->mapToSource(selected.first()).row());
    render();
    retitle();
}

void ContactPanelController::manageContactPanelTitleAndHeight(int height)
{
    // Equal minimum and maximum fix the height. When it is already fixed at this value the resize
    // is skipped, but the title is still renewed.
    if (window_->maximumHeight() != height) {
        window_->setMinimumHeight(height);
        window_->setMaximumHeight(height);
        window_->resize(window_->width(), height);
    }
    retitle();
}

void ContactPanelController::retitle() { window_->setWindowTitle(presenter_.panelTitle(selectedToolbarItemLabel())); }

QString ContactPanelController::selectedToolbarItemLabel() const
{
    // There is no group until the toolbar has been filled, and no label when none of its items is
    // checked.
    QAction* checked = pages_ ? pages_->checkedAction() : nullptr;
    return checked ? checked->text() : QStringLiteral("");
}

void ContactPanelController::setupToolbarForMainWindow()
{
    QToolBar* toolbar = window_->toolbar;
    // The checked item's identifier is taken before the items are deleted, so that its successor
    // can be checked at the end.
    const QString selected = pages_ && pages_->checkedAction() ? pages_->checkedAction()->objectName() : QString();
    // The old items go with their group, so that only the new ones answer to their identifiers.
    const QList<QAction*> old = toolbar->actions();
    toolbar->clear();
    // clear() only takes the actions off the toolbar, which is why they were listed beforehand and
    // are deleted here.
    qDeleteAll(old);
    delete pages_;
    if (ud_.boolForKey(QStringLiteral("showToolbarIcons"))) {
        toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        const int size = ud_.integerForKey(QStringLiteral("smallToolbarIcons")) == 1 ? 16 : 24;
        toolbar->setIconSize(QSize(size, size));
    } else {
        toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    pages_ = seams_.toolbarDelegate.populate(toolbar, [this](const QString& action) { performToolbarAction(action); });
    // The page itself has not changed, so only the mark in the toolbar is restored. If the new
    // toolbar lacks the item, nothing is checked.
    if (!selected.isEmpty())
        if (auto* action = toolbar->findChild<QAction*>(selected))
            action->setChecked(true);
}

void ContactPanelController::performToolbarAction(const QString& action)
{
    const QString page = pageOfAction().value(action);
    if (page.isEmpty())
        return;
    showPage(page);
}

void ContactPanelController::showPage(const QString& page)
{
    window_->selectPage(page);
    // The item must be checked before the title is renewed below, because the title is made with
    // the label of the checked item. A page without an item in the toolbar is still shown.
    if (QAction* item = window_->toolbar->findChild<QAction*>(toolbarItemOfPage().value(page)))
        item->setChecked(true);
    manageContactPanelTitleAndHeight(kPanelContentHeight);
}

void ContactPanelController::toggleSourceDataDrawer()
{
    if (window_->isSourcePaneOpen()) {
        window_->setSourcePaneOpen(false);
    } else {
        // The pane takes 80 percent of the present width, cut to whole pixels: a 603 wide window
        // gives 482. The window grows by that much.
        window_->setSourcePaneOpen(true, int(0.8 * window_->width()));
    }
    // The button follows the actual state of the pane, because this method is also called from
    // code and not just by a click.
    window_->toggleSourceDataDrawerButton->setChecked(window_->isSourcePaneOpen());
}

void ContactPanelController::closeCurrentCarvello()
{
    window_->hide();
    presenter_.closeCurrentCarvello();
    rows_->reset();
}

void ContactPanelController::closeCarvello()
{
    // The pane is closed first so that the window gives back the added width before it is hidden.
    if (window_->isSourcePaneOpen())
        toggleSourceDataDrawer();
    window_->hide();
    presenter_.closeCarvello();
    // The reset follows the presenter's work, so the table reads the rows as the presenter left
    // them.
    rows_->reset();
}

void ContactPanelController::setGoogleGroupNames(const QStringList& names)
{
    for (GroupPopUp* popUp : window_->googleGroupPopUps)
        popUp->setGroupNames(names);
}

// Edits are stored before the filter can move the selection. If a selected row remains it is
// loaded again, if no row matches the record is cleared, and otherwise the first match is
// selected.
void ContactPanelController::setNewPredicate(const QString& text)
{
    presenter_.storeCurrentRow();
    static_cast<RowFilter*>(filter_)->setText(text);
    QItemSelectionModel* selection = window_->tabDataTableView->selectionModel();
    if (selection->hasSelection()) {
        manageWindowState();
    } else if (filter_->rowCount() == 0) {
        presenter_.clearCurrentRecord();
        render();
    } else {
        // Selecting the row triggers manageWindowState() through the selection signal, which loads
        // and draws the record.
        window_->tabDataTableView->selectRow(0);
    }
}

// The pointer is kept for the reload in showRecord(), so the source must stay valid until it is
// replaced. With nullptr the pop-ups are left empty and the status line is shown.
void ContactPanelController::setDayliteSource(DayliteOptionsSource* source)
{
    daylite_ = source;
    reloadDayliteLists();
}

void ContactPanelController::reloadDayliteLists()
{
    CarvelloContactPanel& w = *window_;
    for (auto it = w.daylitePopUps.cbegin(); it != w.daylitePopUps.cend(); ++it) {
        QComboBox* box = it.value();
        {
            // Clearing and refilling would otherwise look like choices and could overwrite the
            // record. The block ends with this scope, before the binder puts the record's value
            // back into the new list.
            const QSignalBlocker block(box);
            box->clear();
            if (daylite_)
                box->addItems(daylite_->dayliteNamesFor(it.key()));
        }
        if (FieldBinder* binder = binders_->binderFor(it.key()))
            binder->refresh();
    }
    w.dayliteStatusLabel->setVisible(!daylite_ || !daylite_->isDayliteConnected());
}

void ContactPanelController::selectDayliteTabView(int segment)
{
    // Segment numbers are not used as tab indexes directly but go through a mapping. Checking the
    // button matters for calls from code and does not emit idClicked.
    window_->dayliteTabView->setCurrentIndex(dayliteTabIndexForSegment(segment));
    if (QAbstractButton* button = window_->dayliteTabSelector->button(segment))
        button->setChecked(true);
}

void ContactPanelController::saveContact()
{
    // A field that fails its check stops the save.
    if (!commitEditing())
        return;
    seams_.saver.saveNewCVContact();
}

void ContactPanelController::saveAllContacts()
{
    // commitEditing() also stores the contact on screen in its row, so the latest edits are in the
    // array before all rows are saved.
    if (!commitEditing())
        return;
    seams_.saver.saveAllTabContacts();
}

} // namespace carvello::capture::panel
