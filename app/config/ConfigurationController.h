#pragma once

#include "app/ShellComponents.h"
#include "app/config/LexiconLists.h"
#include "app/config/LocationPreferences.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace carvello::platform {
class UserDefaults;
}
namespace carvello::model {
class CarvelloDataLayer;
}
namespace carvello::engine {
class CarvelloTool;
}

namespace carvello::stores::google {
class GoogleSignIn;
}
namespace carvello::stores::daylite {
class DayliteComponent;
}

namespace carvello::app {

class HelpCenter;
class UpdateSettings;
class StatusItem;

// One pane of the configuration window and the toolbar item that selects it.
struct ConfigurationPane {
    QString toolbarIdentifier; // "Carvello Storage Toolbar Identifier", ...
    QString label;
    QString paletteLabel;
    QString toolTip;
    QString image;
    QString tabItem;       // the pane's identifier: "Storage", "Components", ...
    QString title;         // the window title while it is shown
    int contentHeight = 0; // points
    bool retestsReachability = false;
};

// The panes in toolbar order: Storage, Configure, Defaults, Lexicon, Location, Updates, Help.
const QList<ConfigurationPane>& configurationPanes();
const ConfigurationPane* configurationPane(const QString& tabItem);
// The configuration toolbar's identifier.
QString configurationToolbarIdentifier();

// The SMS tab of each store: its tab of the storage pane and the caption of its group list.
struct SmsGroupTab {
    int storageType; // 0 Address Book, 1 DayLite, 2 Entourage, 3 Google Contacts
    QString storeTab; // "ab", "daylite", "entourage", "google"
    QString caption;
};
const QList<SmsGroupTab>& smsGroupTabs();
// The tab of a storageType; nullptr for a value outside 0 to 3.
const SmsGroupTab* smsGroupTab(qlonglong storageType);
const SmsGroupTab* smsGroupTab(const QString& storeTab);

// What the controller asks of the window.
class ConfigurationView {
public:
    virtual ~ConfigurationView() = default;
    // Shows the pane (tab item "Welcome", "Storage", ...); the toolbar shows it selected, none for
    // "Welcome".
    virtual void showPane(const QString& tabItem) = 0;
    virtual void setWindowTitle(const QString& title) = 0;
    // The content height the window is fixed at now.
    virtual double contentHeight() const = 0;
    // Fixes the content height (the window keeps its top edge).
    virtual void setContentHeight(double height) = 0;
    // The World pane's split halfway.
    virtual void centerLocationSplit() = 0;
    // The storage pane's store tabs ("ab", "daylite", "entourage", "google", "archive").
    virtual void showStorageTab(const QString& identifier) = 0;
    virtual void removeStorageTab(const QString& identifier) = 0;
    virtual void removeSmsTabs() = 0;
    // The SMS tab of a store tab: the caption above its group list, the list and its chosen entry.
    virtual void showSmsGroups(const QString& storeTab, const QString& caption, const QStringList& groups,
                               const QString& current) = 0;
    virtual QString noteText() const = 0;
    virtual void setNoteText(const QString& text) = 0;
    // Ends editing in the window's fields; false when a field keeps its editor.
    virtual bool endEditing() = 0;
    // Fills every control from the settings and the lists again.
    virtual void reload() = 0;
    virtual void rebuildToolbar() = 0;
    // Places the window's top edge one point under the frame, centred on it; an empty frame
    // leaves the position to the window system.
    virtual void placeUnder(const QRectF& statusItemFrame) = 0;
    virtual void present() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    // The window a sheet hangs on; nullptr when it has none.
    virtual QWindow* nativeWindow() const { return nullptr; }
};

// Where the controller reaches the rest of the program; each may be empty (then it does nothing
// or answers the neutral value).
struct ConfigurationServices {
    std::function<model::CarvelloDataLayer*()> dataLayer;
    std::function<engine::CarvelloTool*()> engine;
    std::function<InstallableComponents*()> installable;
    std::function<bool()> testInternetConnection;
    std::function<bool()> isUSAUser;
    std::function<bool()> isDayliteInstalled;
    std::function<bool()> isEntourageInstalled;
    std::function<bool()> appDeath;
    std::function<bool()> firstPrefUse;
    std::function<void()> buildScriptsMenu;
    std::function<void()> setupPanelToolbar;
    // The status menu's blank-contact, to-do and blank to-do titles.
    std::function<void(const QString& blank, const QString& toDo, const QString& blankToDo)> setMenuTitles;
    std::function<QRectF()> statusItemFrame;
    // The store choice: the lists of the chosen stores.
    std::function<void()> changeDatabases;
    // The SMS recipient list of a store (by storageType): its loader runs, the list answers.
    std::function<QStringList(int storageType)> loadSmsGroups;
    // The SMS recipient list of a store (by storageType) as last loaded, loaded when there is none.
    std::function<QStringList(int storageType)> smsGroups;
    // The group update of a store (by storageType) for the setting currentSMSGroupName.
    std::function<void(int storageType)> smsUpdate;
    // The user's identity again (name, e-mail, location), after the lists named it.
    std::function<void()> setWhoAmI;
    // The DayLite keyword rows ({"dogroup", "groupid"}); nothing while DayLite's lists are not at
    // hand (not connected).
    std::function<std::optional<QVariantList>()> contactKeywordArray;
    std::function<std::optional<QVariantList>()> organizationKeywordArray;
    // The DayLite component whose lists the DayLite pane shows; nullptr while there is none.
    std::function<stores::daylite::DayliteComponent*()> daylite;
    std::function<QString()> supportEmailAddress;
    // The status item whose four hot keys the recorders set; nullptr while there is none.
    std::function<StatusItem*()> statusItem;
    // The Google sign-in the Google pane shows; nullptr while there is none.
    std::function<stores::google::GoogleSignIn*()> googleSignIn;
    // Help, feedback and the uninstall survey; the update check (nullptr while there is none).
    std::function<HelpCenter*()> help;
    std::function<UpdateSettings*()> updates;
};

class CarvelloAppDelegate;

// The services of the running controller (reached through the function, once it exists).
ConfigurationServices configurationServicesOf(std::function<CarvelloAppDelegate*()> controller);

// The configuration window's controller: opening and preparing it, the panes and their heights,
// the tab delegate, the commit on close, and the small properties the panes bind to. The window
// is given as a view; the lexicon lists and the location state are its parts.
class ConfigurationController final : public ConfigurationComponent {
public:
    ConfigurationController(platform::UserDefaults& ud, ConfigurationServices services);
    ~ConfigurationController() override;

    void setView(ConfigurationView* view) { view_ = view; }
    platform::UserDefaults& ud() const { return ud_; }
    const ConfigurationServices& services() const { return services_; }
    model::CarvelloDataLayer* dataLayer() const;
    // Made with the data layer, at the first use.
    LexiconLists& lexicon();
    LocationPreferences& location();

    // --- ConfigurationComponent ---
    void setHasAddressTypeSelected() override;
    void toggleChecks() override {}
    void setContextMenuLabel(const QString& label) override { contextMenuLabel_ = label; }
    void setupToolbarForWindow() override;
    void setPredicateForCurLang(const QString& languageCode) override { predicateForCurLang_ = languageCode; }
    void attachLexiconTables() override;
    void rearrangeJobHints() override;
    void configure(bool welcome) override;
    void closeConfiguration() override;
    QWindow* visibleWindow() const override;

    // closeConfigure: the commit; runs only while the window is open since configure.
    void closeConfigure();
    bool isOpen() const { return open_; }

    // The pane actions (storagePrefs:, componentPrefs:, ...), by tab item.
    void showPane(const QString& tabItem);
    // managePrefPanelHeight:
    void managePrefPanelHeight(double height);
    // tabView:willSelectTabViewItem: of the storage, help and location tab views.
    enum class TabView { Storage, Help, Other };
    void tabWillSelect(TabView tabView, const QString& identifier);

    // Bound properties and pane actions.
    bool hasAddressTypeSelected() const;
    void toggleTooltips();
    QStringList alertSoundsArray() const { return alertSounds_; }
    void setAlertSoundsArray();
    // managePhoneLabels: pop-up `index` (0 to 3) was set to `value`; answers the four values.
    QList<int> managePhoneLabels(int index, int value);
    // The four values as last seen (read from the settings at the first call and at configure).
    QList<int> phoneLabels();
    bool isMultiDatabase() const;
    // specifyStorage: the storage pane shows the SMS tab of storageType with its caption and the
    // list its loader gives; the user's identity is built again in every case.
    void specifyStorage();
    // The SMS tab of a store tab that shows no list yet gets its store's list (a store chosen
    // besides storageType).
    void showSmsGroupsOf(const QString& storeTab);
    // An SMS tab's update button: the entry chosen becomes currentSMSGroupName, then the store's
    // group update runs on it.
    void smsUpdate(const QString& storeTab, const QString& groupName);
    // prepDatabase: the store switches from storageType without useMultiDB, the home and work names.
    void prepDatabase();
    QString contextMenuLabel() const { return contextMenuLabel_; }
    QString predicateForCurLang() const { return predicateForCurLang_; }
    bool firstPrefUse() const { return firstPrefUse_; }
    bool firstTimeVideo() const { return firstTimeVideo_; }

    // Called when the lexicon tables changed the store, so the window's tables show it again.
    void setLexiconChanged(std::function<void()> changed) { lexiconChanged_ = std::move(changed); }

private:
    platform::UserDefaults& ud_;
    ConfigurationServices services_;
    ConfigurationView* view_ = nullptr;
    std::unique_ptr<LexiconLists> lexicon_;
    std::unique_ptr<LocationPreferences> location_;
    std::function<void()> lexiconChanged_;
    QStringList alertSounds_;
    QList<int> phoneLabels_;
    QString contextMenuLabel_;
    QString predicateForCurLang_;
    bool open_ = false;
    bool firstPrefUse_ = false;
    bool firstPrefUseRead_ = false;
    bool firstTimeVideo_ = true;
};

} // namespace carvello::app
