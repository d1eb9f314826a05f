/*
 * Opens, switches and closes the preferences window, and on closing writes its choices back to the
 * settings and the store. configure prepares the data and fills the window, showPane and
 * tabWillSelect react to the user's moves, and closeConfigure saves; open_ makes a second close do
 * nothing. The window itself is view_, which may be null, and outside work goes through the
 * callbacks in services_, where an empty one counts as a default answer. The store flags,
 * storageType and useMultiDB in the settings are shared by several methods, so their meanings must
 * stay in step.
 */
#include "app/config/ConfigurationController.h"

#include "app/config/PhoneLabelOrder.h"
#include "app/help/HelpCenter.h"
#include "engine/CarvelloTool.h"
#include "model/CarvelloDataLayer.h"
#include "model/ManagedObjectContext.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

namespace carvello::app {

namespace Log = utilities::Log;

namespace {

const QString kClassName = QStringLiteral("CarvelloAppDelegate");

ConfigurationPane pane(const char* id, const char* label, const char* palette, const char* tip, const char* image,
                       const char* tab, const char* title, int height, bool reachability)
{
    return ConfigurationPane{QString::fromLatin1(id), QString::fromLatin1(label), QString::fromLatin1(palette),
                             QString::fromLatin1(tip), QString::fromLatin1(image), QString::fromLatin1(tab),
                             QString::fromLatin1(title), height, reachability};
}

// Calling an empty std::function would throw, so an empty one gives R() instead: false, a null
// pointer, an empty list, or nothing for void. Code below relies on this and treats a yes-or-no
// callback that is not set like one that answered no.
template <class F, class... A>
auto call(const F& f, A&&... args)
{
    using R = decltype(f(std::forward<A>(args)...));
    if (!f)
        return R();
    return f(std::forward<A>(args)...);
}

// Ids keep the order of the rows: dogroup 1, 0, 1 with groupid 5, 6, 9 gives 5 and 9. A row
// without dogroup reads as 0 and is left out.
QVariantList tickedGroupIds(const QVariantList& rows)
{
    QVariantList ids;
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        if (map.value(QStringLiteral("dogroup")).toLongLong() == 1)
            ids.append(map.value(QStringLiteral("groupid")));
    }
    return ids;
}

} // namespace

// The numbers are the values of the storageType setting and must match the order of the keys in
// prepDatabase. The list is built once and lives on, so pointers into it stay valid.
const QList<SmsGroupTab>& smsGroupTabs()
{
    static const QList<SmsGroupTab> tabs{
        {0, QStringLiteral("ab"), QStringLiteral("Add to Address Book Groups")},
        {1, QStringLiteral("daylite"), QStringLiteral("Select the Category")},
        {2, QStringLiteral("entourage"), QStringLiteral("Assign Entourage Categories")},
        {3, QStringLiteral("google"), QStringLiteral("Add to your Google Groups")},
    };
    return tabs;
}

const SmsGroupTab* smsGroupTab(qlonglong storageType)
{
    for (const SmsGroupTab& tab : smsGroupTabs())
        if (tab.storageType == storageType)
            return &tab;
    return nullptr;
}

const SmsGroupTab* smsGroupTab(const QString& storeTab)
{
    for (const SmsGroupTab& tab : smsGroupTabs())
        if (tab.storeTab == storeTab)
            return &tab;
    return nullptr;
}

// The number is the content height showPane applies, and the flag says whether the connection is
// tested first. "Welcome" has no entry, so configure shows that pane through the view directly.
const QList<ConfigurationPane>& configurationPanes()
{
    static const QList<ConfigurationPane> panes{
        pane("Carvello Storage Toolbar Identifier", "Storage", "Storage", "Setup the storage location for new contacts",
             "DataStore", "Storage", "Carvello Preferences - Database", 400, true),
        pane("Carvello Component Toolbar Identifier", "Configure", "Configure",
             "Configure the various Carvello components", "prefs", "Components", "Carvello Preferences - Components", 400,
             true),
        pane("Carvello Default Toolbar Identifier", "Defaults", "Defaults", "Setup default values for new contacts",
             "General", "Defaults", "Carvello Preferences - Defaults", 400, false),
        pane("Carvello Rules Toolbar Identifier", "Lexicon", "Lexicon", "Customize the Carvello extractions", "Notes",
             "Rules", "Carvello Preferences - Terms", 550, false),
        pane("Carvello World Toolbar Identifier", "Location", "Location", "Customize your location data", "Countries",
             "World", "Carvello Preferences - International", 550, false),
        pane("Carvello Updates Toolbar Identifier", "Updates", "Updates", "Preferences for updating the software",
             "Updates", "Updates", "Carvello Preferences - Update", 250, true),
        pane("Carvello Demo Toolbar Identifier", "Help", "Help", "Provides resources for better use of Carvello",
             "RingBouy", "Help", "Carvello Preferences - Help", 550, false),
    };
    return panes;
}

// Searches by tab, which can differ from the label: the Lexicon pane is found as "Rules" and
// Location as "World".
const ConfigurationPane* configurationPane(const QString& tabItem)
{
    for (const ConfigurationPane& each : configurationPanes())
        if (each.tabItem == tabItem)
            return &each;
    return nullptr;
}

QString configurationToolbarIdentifier() { return QStringLiteral("Carvello PrefWindow Toolbar Identifier"); }

ConfigurationController::ConfigurationController(platform::UserDefaults& ud, ConfigurationServices services)
    : ud_(ud), services_(std::move(services))
{
}

ConfigurationController::~ConfigurationController() = default;

model::CarvelloDataLayer* ConfigurationController::dataLayer() const { return call(services_.dataLayer); }

// Built on first use and kept. The data layer is dereferenced here and in location(), so it must
// exist by the first call to either; configure tests it for that reason. The lambda looks up
// location() when it is run, not when it is made.
LexiconLists& ConfigurationController::lexicon()
{
    if (!lexicon_)
        lexicon_ = std::make_unique<LexiconLists>(ud_, *dataLayer(), [this] { return location().selStateCountry(); });
    return *lexicon_;
}

LocationPreferences& ConfigurationController::location()
{
    if (!location_)
        location_ = std::make_unique<LocationPreferences>(ud_, *dataLayer());
    return *location_;
}

bool ConfigurationController::hasAddressTypeSelected() const
{
    return ud_.boolForKey(QStringLiteral("newContactApplyDefaultsHome"))
        || ud_.boolForKey(QStringLiteral("newContactApplyDefaultsWork"));
}

// Selects nothing, despite the name: when neither the home nor the work defaults are on, it turns
// the four address defaults off. With either on, they stay as they are.
void ConfigurationController::setHasAddressTypeSelected()
{
    if (hasAddressTypeSelected())
        return;
    for (const char* key : {"useDefaultCity", "useDefaultState", "useDefaultPostalCode", "useDefaultCountry"})
        ud_.setBoolForKey(false, QString::fromLatin1(key));
}

// Applies the stored hideTooltips choice and does not flip it. Tips are hidden by a very long
// delay, and removing the key gives the delay back to its default.
void ConfigurationController::toggleTooltips()
{
    const QString delay = QStringLiteral("NSInitialToolTipDelay");
    if (ud_.boolForKey(QStringLiteral("hideTooltips")))
        ud_.setIntegerForKey(30000, delay);
    else
        ud_.removeObjectForKey(delay); // the tips come back
    ud_.synchronize();
}

void ConfigurationController::setAlertSoundsArray() { alertSounds_ = utilities::VoruDori::alertSounds(); }

QList<int> ConfigurationController::managePhoneLabels(int index, int value)
{
    // The settings may already hold the new value; the values last seen say which one it replaced.
    const QList<int> before = phoneLabels_.size() == 4 ? phoneLabels_ : PhoneLabelOrder::read(ud_);
    phoneLabels_ = PhoneLabelOrder::changed(before, index, value);
    PhoneLabelOrder::write(ud_, phoneLabels_);
    return phoneLabels_;
}

QList<int> ConfigurationController::phoneLabels()
{
    if (phoneLabels_.size() != 4)
        phoneLabels_ = PhoneLabelOrder::read(ud_);
    return phoneLabels_;
}

// One store or none is false, two or more is true. closeConfigure stores the answer as useMultiDB.
bool ConfigurationController::isMultiDatabase() const
{
    int chosen = 0;
    for (const char* key : {"useAddressBook", "useDaylite", "useEntourage", "useGoogleContacts"})
        chosen += ud_.boolForKey(QString::fromLatin1(key)) ? 1 : 0;
    return chosen > 1;
}

void ConfigurationController::prepDatabase()
{
    // With one store in use the flags follow storageType: 2 sets useEntourage and clears the other
    // three, and a number outside 0 to 3 clears all four. With useMultiDB on, the flags are left
    // as they are.
    if (!ud_.boolForKey(QStringLiteral("useMultiDB"))) {
        const qlonglong type = ud_.integerForKey(QStringLiteral("storageType"));
        const char* keys[] = {"useAddressBook", "useDaylite", "useEntourage", "useGoogleContacts"};
        for (int i = 0; i < 4; ++i)
            ud_.setBoolForKey(type == i, QString::fromLatin1(keys[i]));
        call(services_.changeDatabases);
    }
    QString home = QStringLiteral("Home");
    QString work = QStringLiteral("Work");
    // The terms from the settings win when useDatabaseTerms is off. Otherwise DayLite has its own
    // pair and the other stores keep Home and Work. useDaylite is read after the block above
    // because that block may just have changed it.
    if (!ud_.boolForKey(QStringLiteral("useDatabaseTerms"))) {
        home = ud_.stringForKey(QStringLiteral("databaseTermHome"));
        work = ud_.stringForKey(QStringLiteral("databaseTermWork"));
    } else if (ud_.boolForKey(QStringLiteral("useDaylite"))) {
        home = QStringLiteral("Contact");
        work = QStringLiteral("Organization");
    }
    ud_.setStringForKey(home.isNull() ? QStringLiteral("") : home, QStringLiteral("cvHomeName"));
    ud_.setStringForKey(work.isNull() ? QStringLiteral("") : work, QStringLiteral("cvWorkName"));
}

// A storageType outside the table skips the groups, but setWhoAmI still runs. The groups are
// loaded even without a view, and an empty list is shown too, unlike in showSmsGroupsOf.
void ConfigurationController::specifyStorage()
{
    if (const SmsGroupTab* tab = smsGroupTab(ud_.integerForKey(QStringLiteral("storageType")))) {
        const QStringList groups = call(services_.loadSmsGroups, tab->storageType);
        if (view_) {
            view_->showStorageTab(tab->storeTab);
            view_->showSmsGroups(tab->storeTab, tab->caption, groups, ud_.stringForKey(QStringLiteral("currentSMSGroupName")));
        }
    }
    call(services_.setWhoAmI);
}

void ConfigurationController::showSmsGroupsOf(const QString& storeTab)
{
    const SmsGroupTab* tab = smsGroupTab(storeTab);
    if (!tab || !view_)
        return;
    const QStringList groups = call(services_.smsGroups, tab->storageType);
    if (!groups.isEmpty())
        view_->showSmsGroups(tab->storeTab, tab->caption, groups, ud_.stringForKey(QStringLiteral("currentSMSGroupName")));
}

void ConfigurationController::smsUpdate(const QString& storeTab, const QString& groupName)
{
    const SmsGroupTab* tab = smsGroupTab(storeTab);
    if (!tab)
        return;
    // An empty name keeps the stored group and the update still runs. A new name is stored first,
    // so it is in the settings when the callback starts.
    if (!groupName.isEmpty())
        ud_.setStringForKey(groupName, QStringLiteral("currentSMSGroupName"));
    call(services_.smsUpdate, tab->storageType);
}

void ConfigurationController::setupToolbarForWindow()
{
    if (view_)
        view_->rebuildToolbar();
}

void ConfigurationController::attachLexiconTables()
{
    if (view_)
        view_->reload();
}

void ConfigurationController::rearrangeJobHints()
{
    if (lexiconChanged_)
        lexiconChanged_();
}

void ConfigurationController::configure(bool welcome)
{
    // The service is asked at most once in this object's life. closeConfigure clears the answer
    // and marks it read, so a later opening starts at Storage unless welcome is passed.
    if (!firstPrefUseRead_) {
        firstPrefUse_ = call(services_.firstPrefUse);
        firstPrefUseRead_ = true;
    }
    firstPrefUse_ = firstPrefUse_ || welcome;
    model::CarvelloDataLayer* layer = dataLayer();
    if (layer)
        layer->importCustomDataUsingInternal(false);
    call(services_.testInternetConnection);
    if (layer)
        location().loadRegionData();
    setAlertSoundsArray();
    call(services_.changeDatabases);
    open_ = true;
    phoneLabels_ = PhoneLabelOrder::read(ud_);
    if (!view_)
        return;
    view_->reload();
    specifyStorage();
    if (firstPrefUse_) {
        view_->showPane(QStringLiteral("Welcome"));
    } else {
        showPane(QStringLiteral("Storage"));
        view_->showStorageTab(QStringLiteral("ab"));
    }
    // An empty callback answers false, so these three tests remove the tabs when no callback is
    // set as well as when the answer is no.
    if (!call(services_.isUSAUser))
        view_->removeSmsTabs();
    if (!call(services_.isDayliteInstalled))
        view_->removeStorageTab(QStringLiteral("daylite"));
    if (!call(services_.isEntourageInstalled))
        view_->removeStorageTab(QStringLiteral("entourage"));
    call(services_.buildScriptsMenu);
    view_->setNoteText(ud_.stringForKey(QStringLiteral("defaultNoteTag")));
    view_->placeUnder(call(services_.statusItemFrame));
    view_->present();
}

QWindow* ConfigurationController::visibleWindow() const
{
    return view_ && view_->isShown() ? view_->nativeWindow() : nullptr;
}

void ConfigurationController::closeConfiguration() { closeConfigure(); }

void ConfigurationController::closeConfigure()
{
    if (!open_)
        return;
    open_ = false;
    firstTimeVideo_ = true;
    if (HelpCenter* help = call(services_.help))
        help->setFirstTimeVideo(true);
    firstPrefUse_ = false;
    firstPrefUseRead_ = true;
    // After an uninstall the writes to the settings and the store below are skipped.
    if (call(services_.appDeath))
        return;

    // Without DayLite's lists (not connected) the stored keyword choices stay as they are.
    if (const std::optional<QVariantList> rows = call(services_.contactKeywordArray))
        ud_.setObjectForKey(tickedGroupIds(*rows), QStringLiteral("defaultDayliteContactKeywords"));
    // An empty optional skips the write, while an empty list is written and clears the stored
    // choices.
    if (const std::optional<QVariantList> rows = call(services_.organizationKeywordArray))
        ud_.setObjectForKey(tickedGroupIds(*rows), QStringLiteral("defaultDayliteOrgKeywords"));

    if (view_) {
        // Editing is ended before noteText is read, and the window hides if that succeeds. The
        // note is stored either way.
        if (view_->endEditing())
            view_->hide();
        ud_.setStringForKey(view_->noteText(), QStringLiteral("defaultNoteTag"));
    }

    model::CarvelloDataLayer* layer = dataLayer();
    if (layer && layer->managedObjectContext()) {
        model::ManagedObjectContext* context = layer->managedObjectContext();
        context->processPendingChanges();
        model::StoreError error;
        // save stands first in the condition, so it runs at log level 0 too; the level affects
        // just the log line. A failed save does not stop the closing.
        if (!context->save(&error) && Log::appLogLevel() > 0)
            Log::logAlways(utilities::format("[%@ %@] - %@", kClassName, QStringLiteral("closeConfigure:"),
                                             QStringLiteral("MOC Save returned 'False'")));
        // Emptying these lists leaves the engine with none of the entries it held before the
        // edits. It happens after the save, whether or not that succeeded.
        if (engine::CarvelloTool* tool = call(services_.engine)) {
            tool->setPrefixes({});
            tool->setSuffixes({});
            tool->setOrgHints({});
            tool->setJobHints({});
            tool->setStreetHints({});
            tool->setLabels({});
            tool->setNonPhoneLabels({});
            tool->setSlashLabels({});
            tool->setTriggers({});
            tool->setPhoneLabels({});
        }
    }

    call(services_.setupPanelToolbar);
    setupToolbarForWindow();
    // With two stores ticked this becomes true, and prepDatabase then leaves the store flags
    // alone; with one it becomes false and storageType rules them again.
    ud_.setBoolForKey(isMultiDatabase(), QStringLiteral("useMultiDB"));
    const bool daylite = ud_.boolForKey(QStringLiteral("useDaylite"));
    if (services_.setMenuTitles)
        services_.setMenuTitles(QStringLiteral("New Blank Contact"),
                                daylite ? QStringLiteral("New Task from Clipboard") : QStringLiteral("New To Do from Clipboard"),
                                daylite ? QStringLiteral("New Task") : QStringLiteral("New To Do"));
}

void ConfigurationController::showPane(const QString& tabItem)
{
    const ConfigurationPane* info = configurationPane(tabItem);
    if (!info || !view_)
        return;
    // World takes its height before it is shown, so the split is centred at the size the pane will
    // have. The other panes are shown first and resized after.
    if (tabItem == QLatin1String("World")) {
        managePrefPanelHeight(info->contentHeight);
        view_->centerLocationSplit();
        view_->showPane(tabItem);
        view_->setWindowTitle(info->title);
        return;
    }
    if (info->retestsReachability)
        call(services_.testInternetConnection);
    view_->showPane(tabItem);
    view_->setWindowTitle(info->title);
    managePrefPanelHeight(info->contentHeight);
}

void ConfigurationController::managePrefPanelHeight(double height)
{
    if (!view_ || view_->contentHeight() == height)
        return;
    view_->setContentHeight(height);
}

void ConfigurationController::tabWillSelect(TabView tabView, const QString& identifier)
{
    // Handled before the switch, so it applies in whichever tab view the name occurs.
    if (identifier == QLatin1String("States")) {
        location().prepareStatesTab();
        return;
    }
    switch (tabView) {
    // The names are case sensitive: "video" here gives a height of 550, while "Video" under Other
    // gives 400. An identifier not listed keeps the current height.
    case TabView::Help:
        if (identifier == QLatin1String("ask") || identifier == QLatin1String("use"))
            managePrefPanelHeight(400);
        else if (identifier == QLatin1String("faq") || identifier == QLatin1String("video"))
            managePrefPanelHeight(550);
        break;
    case TabView::Storage:
        if (identifier == QLatin1String("ab") || identifier == QLatin1String("daylite")
            || identifier == QLatin1String("entourage") || identifier == QLatin1String("google"))
            prepDatabase();
        break;
    case TabView::Other:
        if (identifier == QLatin1String("Video") || identifier == QLatin1String("Demo"))
            managePrefPanelHeight(400);
        break;
    }
}

} // namespace carvello::app
