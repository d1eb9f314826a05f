/*
 * Declares the configuration dialog and the component that owns it together with its controller.
 * The dialog is both a QDialog and the ConfigurationView through which the controller works, so
 * the two hold on to each other: the window by reference, the controller by a view pointer set and
 * cleared in the window's constructor and destructor. The component's calls go to the controller
 * directly, or through window() where the dialog must exist first.
 */
#pragma once

#include "app/config/ConfigurationController.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QActionGroup;
class QStackedWidget;
class QToolBar;

namespace carvello::capture::panel {
class BinderSet;
class ToolbarDelegate;
} // namespace carvello::capture::panel

namespace carvello::app {

class ComponentsPane;
class DefaultsPane;
class HelpPane;
class UpdatesPane;
class LexiconPane;
class LocationPane;
class StoragePane;

// The configuration window: a toolbar of exclusive pane items over the panes. Its controller does
// the work; the window shows the panes, keeps its height per pane and commits when it closes.
class ConfigurationWindow : public QDialog, public ConfigurationView {
    Q_OBJECT
public:
    // The toolbar delegate serves the contact panel's toolbar as well; without one the window
    // makes its own.
    ConfigurationWindow(ConfigurationController& controller, capture::panel::ToolbarDelegate* toolbarDelegate = nullptr,
                        QWidget* parent = nullptr);
    ~ConfigurationWindow() override;

    ConfigurationController& controller() const { return controller_; }
    QToolBar* toolbar() const { return toolbar_; }
    // Null for a name that is not a pane's.
    QWidget* pane(const QString& tabItem) const { return panes_.value(tabItem); }
    QString currentPane() const;
    StoragePane* storagePane() const { return storage_; }
    LexiconPane* lexiconPane() const { return lexicon_; }
    LocationPane* locationPane() const { return location_; }
    DefaultsPane* defaultsPane() const { return defaults_; }
    HelpPane* helpPane() const { return help_; }
    UpdatesPane* updatesPane() const { return updates_; }

    // ConfigurationView
    void showPane(const QString& tabItem) override;
    // Both base classes have this name. The qualified call reaches Qt's setter; an unqualified one
    // would call this method again without end.
    void setWindowTitle(const QString& title) override { QDialog::setWindowTitle(title); }
    double contentHeight() const override;
    void setContentHeight(double height) override;
    void centerLocationSplit() override;
    void showStorageTab(const QString& identifier) override;
    void removeStorageTab(const QString& identifier) override;
    void removeSmsTabs() override;
    void showSmsGroups(const QString& storeTab, const QString& caption, const QStringList& groups,
                       const QString& current) override;
    QString noteText() const override;
    void setNoteText(const QString& text) override;
    bool endEditing() override;
    void reload() override;
    void rebuildToolbar() override;
    void placeUnder(const QRectF& statusItemFrame) override;
    void present() override;
    // Hides without a close event, so closeEvent() and its call to the controller do not run on
    // this way.
    void hide() override { QDialog::hide(); }
    bool isShown() const override { return isVisible(); }
    // Null until Qt has made a native window for the dialog, which normally happens at the first
    // showing.
    QWindow* nativeWindow() const override { return windowHandle(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void perform(const QString& action);

    // Must outlive the window, whose destructor still uses it.
    ConfigurationController& controller_;
    // Empty when the caller gave a delegate; delegate_ points to the one in use in both cases.
    std::unique_ptr<capture::panel::ToolbarDelegate> ownDelegate_;
    capture::panel::ToolbarDelegate* delegate_;
    // A QObject child of the window, shared by the panes through their context.
    capture::panel::BinderSet* binders_;
    // Null only until the first rebuildToolbar(), which tests it to tell a first build from a
    // replacement.
    QToolBar* toolbar_ = nullptr;
    // Replaced together with the toolbar, so a pointer to it must not be kept across a rebuild.
    QActionGroup* toolbarGroup_ = nullptr;
    QStackedWidget* stack_;
    // Finds panes by item name without owning them; they are children of stack_, as are the typed
    // pointers below.
    QHash<QString, QWidget*> panes_;
    StoragePane* storage_;
    ComponentsPane* components_;
    DefaultsPane* defaults_;
    LexiconPane* lexicon_;
    LocationPane* location_;
    UpdatesPane* updates_;
    HelpPane* help_;
};

// The configuration window's component for the controller: the controller with its window.
class ConfigurationWindowComponent final : public ConfigurationComponent {
public:
    ConfigurationWindowComponent(platform::UserDefaults& ud, ConfigurationServices services,
                                 capture::panel::ToolbarDelegate* toolbarDelegate = nullptr);
    ~ConfigurationWindowComponent() override;

    ConfigurationController& controller() { return *controller_; }
    // Made at the first use, once the data layer exists.
    ConfigurationWindow& window();

    // This and the other one-line forwards need only the controller and do not make the window.
    void setHasAddressTypeSelected() override { controller_->setHasAddressTypeSelected(); }
    void toggleChecks() override {}
    void setContextMenuLabel(const QString& label) override { controller_->setContextMenuLabel(label); }
    void setupToolbarForWindow() override;
    void setPredicateForCurLang(const QString& code) override { controller_->setPredicateForCurLang(code); }
    void attachLexiconTables() override;
    void rearrangeJobHints() override {}
    void configure(bool welcome) override;
    void storagePrefs(const QString& storeTab) override;
    void closeConfiguration() override { controller_->closeConfiguration(); }
    QWindow* visibleWindow() const override { return controller_->visibleWindow(); }

private:
    // Declared before window_, so that it is built first and destroyed last; the window keeps a
    // reference to it.
    std::unique_ptr<ConfigurationController> controller_;
    // Not owned. Null lets the window make its own delegate.
    capture::panel::ToolbarDelegate* toolbarDelegate_;
    std::unique_ptr<ConfigurationWindow> window_;
};

} // namespace carvello::app
