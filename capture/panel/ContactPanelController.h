#pragma once

#include "capture/CaptureSeams.h"
#include "capture/panel/ContactPanelPresenter.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QActionGroup;
class QSortFilterProxyModel;

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture::panel {

class BinderSet;
class CarvelloContactPanel;

// What the panel's DayLite page offers of DayLite: whether it is connected, and the names a pop-up
// lists, by the record key it chooses ("contactCategoryName", "organizationTypeName", ...).
class DayliteOptionsSource {
public:
    virtual ~DayliteOptionsSource() = default;
    virtual bool isDayliteConnected() const = 0;
    virtual QStringList dayliteNamesFor(const QString& recordKey) const = 0;
};
class RowTableModel;
class ToolbarDelegate;

// The contact panel as the capture sees it: shows the current record in the window, runs the
// window's buttons through the presenter, follows the row table and its filter, and saves through
// the capture's saver. Needs a running QApplication.
class ContactPanelController : public QObject, public RecordDisplay {
    Q_OBJECT
public:
    struct Seams {
        RecordSaver& saver;
        PanelServices& services;
        ToolbarDelegate& toolbarDelegate;
        // A modal alert ("OK").
        std::function<void(const QString& message, const QString& smallText)> alert;
        // Runs a social-profile script ("safari_MultiTab") with the addresses.
        std::function<ScriptAnswer(const QString& script, const QStringList& urls)> runSocialScript;
    };

    ContactPanelController(platform::UserDefaults& ud, CaptureState& state, Seams seams);
    ~ContactPanelController() override;

    CarvelloContactPanel& window() { return *window_; }
    ContactPanelPresenter& presenter() { return presenter_; }

    // RecordDisplay
    bool isPanelVisible() const override;
    void showRecord(bool openSourceDrawer) override;
    void openSocialViews() override; // in the default browser ("safari_MultiTab")
    void bringToFront() override;
    bool commitEditing() override;
    QString sourceDataText() const override;

    // Before the panel is shown: buttons of a capture with text, the save-button page.
    void prepareContactWindow();
    // At each showing: the first page, title and height, the buttons, the drawers.
    void initializePanel();
    // The row table's selected row becomes the current record.
    void manageWindowState();
    void manageContactPanelTitleAndHeight(int height);
    QString selectedToolbarItemLabel() const;
    // (Re)builds the panel's toolbar from the toolbar delegate.
    void setupToolbarForMainWindow();
    void toggleSourceDataDrawer();
    // After a save: the panel goes, the capture texts are cleared, the source application is back.
    void closeCurrentCarvello();
    // Without saving (close button, Escape, quit).
    void closeCarvello();
    // The names the three Google group pop-ups offer ("- No Group -" first); the record's
    // choices stay as they are.
    void setGoogleGroupNames(const QStringList& names);
    // The row table's search text.
    void setNewPredicate(const QString& text);
    // A toolbar action by name ("showHomeView").
    void performToolbarAction(const QString& action);
    void showPage(const QString& page);

    // The marked profiles through the named script ("safari_MultiTab", "firefox_MultiTab").
    void openSocialViewsWith(const QString& script);

    // The DayLite page's lists come from the source (none: DayLite is not connected).
    void setDayliteSource(DayliteOptionsSource* source);
    // Fills the DayLite pop-ups from the source again, keeping the record's choices.
    void reloadDayliteLists();
    // selectDayliteTabView: the options tab of a segment of the selector.
    void selectDayliteTabView(int segment);

    // Save and Save All.
    void saveContact();
    void saveAllContacts();

private:
    void wireFields();
    void wireButtons();
    void render();
    void fieldEdited(int tag);
    void retitle();
    // A field's context menu is about to open over the selection: its items' titles and states.
    void prepareContextMenu(const QString& selection, bool hasSelection);

    platform::UserDefaults& ud_;
    CaptureState& state_;
    Seams seams_;
    ContactPanelPresenter presenter_;
    std::unique_ptr<CarvelloContactPanel> window_;
    BinderSet* binders_ = nullptr;
    RowTableModel* rows_ = nullptr;
    QSortFilterProxyModel* filter_ = nullptr;
    QActionGroup* pages_ = nullptr;
    DayliteOptionsSource* daylite_ = nullptr;
    QString menuSelection_;
    bool placed_ = false;
};

} // namespace carvello::capture::panel
