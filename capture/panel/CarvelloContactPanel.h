#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolBar;
class QToolButton;
class QWidget;

namespace carvello::capture::panel {

class CVTextField;
class CVTextView;
class GroupPopUp;

// The contact panel window: the toolbar over the nine pages, the name header, the save-button
// pages, the row-table pane on the left and the source-text pane on the right. It only shows
// and forwards; the controller binds its fields and runs its buttons. Every field carries the tag
// of its control (see Tag) and, as its object name, the record key path it shows.
class CarvelloContactPanel : public QDialog {
    Q_OBJECT
public:
    explicit CarvelloContactPanel(QWidget* parent = nullptr);

    // The record key path of each bound field, editor and box.
    const QHash<QWidget*, QString>& recordBindings() const { return recordBindings_; }
    // The settings key of each box bound to a setting.
    const QHash<QWidget*, QString>& settingBindings() const { return settingBindings_; }
    // The control with the tag; nullptr when none has it.
    QWidget* controlWithTag(int tag) const;
    QList<CVTextField*> fields() const;

    // Shows the named page ("home", "work", ...).
    void selectPage(const QString& name);
    QString currentPage() const;

    // The side panes; opening one widens the window by its width.
    void setSourcePaneOpen(bool open, int width = 0);
    bool isSourcePaneOpen() const;
    void setRowPaneOpen(bool open);
    bool isRowPaneOpen() const;

    static QIcon statusIcon(bool filled); // "OnStatus" / "OffStatus"
    // Moves (and if need be narrows) the window so that it lies within its screen.
    void keepOnScreen();

    QToolBar* toolbar = nullptr;
    QStackedWidget* newContactTabView = nullptr;
    QStackedWidget* mainButtonTabView = nullptr;
    QWidget* sourcePane = nullptr;
    QPlainTextEdit* sourceDataView = nullptr;
    QWidget* rowPane = nullptr;
    QLineEdit* rowSearchField = nullptr;
    QTableView* tabDataTableView = nullptr;
    CVTextView* notesTextView = nullptr;
    QMenu* fieldContextMenu = nullptr;
    QComboBox* workCountryPopUp = nullptr;
    QComboBox* homeCountryPopUp = nullptr;
    QCheckBox* companyBox = nullptr;
    QCheckBox* useFirstForNickBox = nullptr;
    QCheckBox* orgTitleBox = nullptr;
    QCheckBox* evaluateOrgBox = nullptr;
    QPushButton* toggleSourceDataDrawerButton = nullptr;
    QPushButton* sendSampleButton = nullptr;
    QAbstractButton* includeOrgJobButton = nullptr;
    QCheckBox* includeDefaultNoteButton = nullptr;
    QCheckBox* includeSourceDataButton = nullptr;
    QCheckBox* includeCitationButton = nullptr;
    QCheckBox* includeCreateDateButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* saveAllButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* openSocialButton = nullptr;
    QPushButton* openFirefoxSocialButton = nullptr;
    QToolButton* swapNamesButton = nullptr;
    QToolButton* swapOrgTitleButton = nullptr;
    QPushButton* swapWorkHomeButton = nullptr;
    // Per side (0 work, 1 home): the swap buttons by kind (phone, e-mail, IM, fax, URL, address)
    // and the default buttons by kind (city, state, postal, country).
    QToolButton* swapButtons[2][6] = {};
    QToolButton* defaultButtons[2][4] = {};
    // The Google page's three group pop-ups (googleGroup1Name to googleGroup3Name).
    GroupPopUp* googleGroupPopUps[3] = {};

    // The DayLite page: the options' tab selector (segments Contact, Organization, Note, Extra
    // Fields) over their tabs, the line saying DayLite is not connected, the pop-ups by the record
    // key they choose ("contactCategoryName", ...) and the labels of the sixteen extra fields.
    QButtonGroup* dayliteTabSelector = nullptr;
    QStackedWidget* dayliteTabView = nullptr;
    QLabel* dayliteStatusLabel = nullptr;
    QHash<QString, QComboBox*> daylitePopUps;
    QLabel* dayliteExtraLabels[16] = {};

signals:
    // A drop of files: the first that is a text file (csv, txt, tab) says the source is a file.
    void textFilesDropped();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildAddressPage(bool work);
    QWidget* buildNotePage();
    QWidget* buildSocialPage();
    QWidget* buildOptionsPage();
    QWidget* buildStorePage(const QString& title, const QString& flagKey, const QStringList& groupKeys);
    QWidget* buildDaylitePage();
    // A control of the DayLite page bound to a record key.
    template <typename Control> Control* bound(Control* control, const QString& keyPath);
    QWidget* buildGooglePage();
    QWidget* buildButtons();
    QWidget* buildRowPane();
    CVTextField* field(int tag, const QString& keyPath, const QString& placeholder = {});
    QToolButton* smallButton(const QString& toolTip);

    QHash<QWidget*, QString> recordBindings_;
    QHash<QWidget*, QString> settingBindings_;
    QHash<QString, QWidget*> pages_;
};

} // namespace carvello::capture::panel
