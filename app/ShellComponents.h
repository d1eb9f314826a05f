#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWindow;

namespace carvello::capture {
class ContactRecord;
class CaptureSources;
class TextPreparation;
} // namespace carvello::capture

namespace carvello::app {

// The seams through which the start-up phases reach the components of the status item, the
// contact panel, the configuration window, the installable components, the other stores, Google
// sign-in, updates and capture. Each comes with a do-nothing form that stands in until the
// component is built; the controller owns whichever it is given.

// The status item, its menu and the four global hot keys.
class StatusItemComponent {
public:
    virtual ~StatusItemComponent() = default;
    // The four recorders load their stored combinations, which registers the hot keys.
    virtual void loadHotKeyRecorders() = 0;
    virtual void initAsStatusItem() = 0;
    // The status menu's scripts submenu from the post-processing folder.
    virtual void buildScriptsMenu() = 0;
    // Quit: the hot keys are unregistered and the status item removed.
    virtual void unregisterHotKeys() = 0;
    virtual void removeStatusItem() = 0;
};

// The contact panel window.
class ContactPanelComponent {
public:
    virtual ~ContactPanelComponent() = default;
    // The panel's toolbar, the tab items it hides and shows, its font.
    virtual void setupToolbarForMainWindow() = 0;
    // Row selection, country menus and text selection reach the panel from here on.
    virtual void observeNotifications() = 0;
    // The panel's window while it is visible (a request alert is attached to it), else nullptr.
    virtual QWindow* visibleWindow() const { return nullptr; }
    // Closes the panel without saving (the status menu's quit); with autoQuit that asks for the
    // quit itself.
    virtual void closeCarvello() {}
};

// The configuration window with its lexicon tables.
class ConfigurationComponent {
public:
    virtual ~ConfigurationComponent() = default;
    virtual void setHasAddressTypeSelected() = 0;
    virtual void toggleChecks() = 0;
    // The installable component tab shows the component named by the label ("Service").
    virtual void setContextMenuLabel(const QString& label) = 0;
    virtual void setupToolbarForWindow() = 0;
    // The lexicon tables show the rows of this language.
    virtual void setPredicateForCurLang(const QString& languageCode) = 0;
    // Each lexicon table gets its controller and is sorted; store changes refresh them.
    virtual void attachLexiconTables() = 0;
    // The job-hint table rearranges its rows once the launch finished.
    virtual void rearrangeJobHints() = 0;
    // Opens the window; on first use on its welcome content.
    virtual void configure(bool welcome) = 0;
    // Shows the Storage pane on the store's tab ("google", ...).
    virtual void storagePrefs(const QString& storeTab) { (void)storeTab; }
    // Quit: the window closes, committing what it holds.
    virtual void closeConfiguration() = 0;
    // The window while it is visible (a request alert is attached to it), else nullptr.
    virtual QWindow* visibleWindow() const { return nullptr; }
};

// What the application installs into the user's desktop: the relays, the file-manager action,
// the capture actions and the autostart entry. The checks answer whether each is present.
class InstallableComponents {
public:
    virtual ~InstallableComponents() = default;
    virtual bool serviceIsInstalled() const = 0;
    virtual bool pluginIsInstalled() const = 0;
    virtual bool actionsAreInstalled() const = 0;
    virtual bool isLoginItemInstalled() const = 0;
    virtual void installService() = 0;
    virtual void removeService() = 0;
    virtual void installPlugin() = 0;
    virtual void removePlugin() = 0;
    virtual void installActions() = 0;
    virtual void removeActions() = 0;
    virtual void installLoginItem() = 0;
    virtual void removeLoginItem() {}
    // Removes everything the application installed, its support folder, logs and settings file;
    // answers the failures, one line each.
    virtual QStringList removeComponents() { return {}; }
};

// The stores other than the vCard folder, and the calendars.
class OtherStoresComponent {
public:
    virtual ~OtherStoresComponent() = default;
    virtual void setIsEntourageInstalled() = 0;
    virtual void setIsDayliteInstalled() = 0;
    // The calendar list starts empty; it is loaded when first asked for.
    virtual void setIcalCalendarsArray() = 0;
    // The to-do hot keys and status-menu items: a to-do from the clipboard's text, a blank one.
    virtual void toDoFromClipboard() {}
    virtual void blankToDo() {}
};

// Google Contacts sign-in.
class GoogleSignInComponent {
public:
    virtual ~GoogleSignInComponent() = default;
    // Tests the network; true when connected.
    virtual bool setHasInternetConnection() = 0;
    // Signs in and loads the groups.
    virtual void initializeGoogle() = 0;
    // The names the contact panel's three Google group pop-ups offer: "- No Group -" first, then
    // the user's groups; the function hears every new list.
    virtual QStringList googleGroupNamesArray() const { return {QStringLiteral("- No Group -")}; }
    virtual void observeGoogleGroupNames(std::function<void(const QStringList&)> changed) { (void)changed; }
    // One tick of the internet poll: re-tests the network and signs in when connected; answers
    // whether it is.
    virtual bool attemptLogin()
    {
        const bool connected = setHasInternetConnection();
        if (connected)
            initializeGoogle();
        return connected;
    }
};

// The update feed's settings.
class UpdatesComponent {
public:
    virtual ~UpdatesComponent() = default;
    virtual void setThreadParameters() = 0;
};

// Captures started from outside: a second start's command line.
class CaptureComponent {
public:
    virtual ~CaptureComponent() = default;
    // The arguments of a later start of the program (without the program's name).
    virtual void handleCommandLine(const QStringList& arguments) = 0;
    // Quit: the capture's data is let go.
    virtual void releaseCaptureData() = 0;

    // The record, the entry operations and the preparation that show the panel and save. A
    // component without them leaves the controller's own capture core in their place.
    struct Parts {
        capture::ContactRecord* record = nullptr;
        capture::CaptureSources* sources = nullptr;
        capture::TextPreparation* preparation = nullptr;
    };
    virtual Parts parts() { return {}; }
};

// The do-nothing forms.
class NoStatusItem final : public StatusItemComponent {
public:
    void loadHotKeyRecorders() override {}
    void initAsStatusItem() override {}
    void buildScriptsMenu() override {}
    void unregisterHotKeys() override {}
    void removeStatusItem() override {}
};

class NoContactPanel final : public ContactPanelComponent {
public:
    void setupToolbarForMainWindow() override {}
    void observeNotifications() override {}
};

class NoConfigurationWindow final : public ConfigurationComponent {
public:
    void setHasAddressTypeSelected() override {}
    void toggleChecks() override {}
    void setContextMenuLabel(const QString&) override {}
    void setupToolbarForWindow() override {}
    void setPredicateForCurLang(const QString&) override {}
    void attachLexiconTables() override {}
    void rearrangeJobHints() override {}
    void configure(bool) override {}
    void closeConfiguration() override {}
};

// Nothing is installed, and nothing gets installed.
class NoInstallableComponents final : public InstallableComponents {
public:
    bool serviceIsInstalled() const override { return false; }
    bool pluginIsInstalled() const override { return false; }
    bool actionsAreInstalled() const override { return false; }
    bool isLoginItemInstalled() const override { return false; }
    void installService() override {}
    void removeService() override {}
    void installPlugin() override {}
    void removePlugin() override {}
    void installActions() override {}
    void removeActions() override {}
    void installLoginItem() override {}
};

class NoOtherStores final : public OtherStoresComponent {
public:
    void setIsEntourageInstalled() override {}
    void setIsDayliteInstalled() override {}
    void setIcalCalendarsArray() override {}
};

// Never connected.
class NoGoogleSignIn final : public GoogleSignInComponent {
public:
    bool setHasInternetConnection() override { return false; }
    void initializeGoogle() override {}
};

class NoUpdates final : public UpdatesComponent {
public:
    void setThreadParameters() override {}
};

// Logs the command line it is handed and does nothing else.
class NoCapture final : public CaptureComponent {
public:
    void handleCommandLine(const QStringList& arguments) override;
    void releaseCaptureData() override {}
};

} // namespace carvello::app
