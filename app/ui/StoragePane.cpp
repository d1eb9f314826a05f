/*
 * Builds the pane that decides where contacts are saved, with a row for one or several stores
 * above a tab for each store and one for the archive. Most controls are bound to settings keys and
 * need no further code here. A tab is known by its page's object name, which is also the store
 * name used for the SMS pages and the controller. Group lists arrive through showSmsGroups, either
 * from Google's sign-in signal or after a tab change has asked the controller for them.
 */
#include "app/ui/StoragePane.h"

#include "app/config/ConfigurationController.h"
#include "app/ui/DaylitePane.h"
#include "app/ui/EntouragePane.h"
#include "app/ui/GooglePane.h"
#include "app/ui/SmsGroupsPage.h"
#include "capture/panel/FieldBinder.h"
#include "platform/UserDefaults.h"
#include "stores/google/GoogleSignIn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace carvello::app {

StoragePane::StoragePane(const PaneContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);

    singleBox_ = new QWidget(this);
    auto* single = new QFormLayout(singleBox_);
    single->setContentsMargins(0, 0, 0, 0);
    auto* store = new QComboBox(singleBox_);
    store->addItems({QStringLiteral("Address Book"), QStringLiteral("DayLite"), QStringLiteral("Entourage"),
                     QStringLiteral("Google Contacts")});
    // The setting holds the position in the list, not the text: 0 is Address Book and 3 is Google
    // Contacts. Reordering the entries would change the meaning of values already stored.
    context_.bind(store, QStringLiteral("storageType"), "currentIndex");
    store->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    store->setMinimumContentsLength(18);
    single->addRow(QStringLiteral("Save new contacts to:"), store);
    // The one store and the switch to several share a row, so the store tabs keep their height.
    auto* choice = new QHBoxLayout;
    choice->addWidget(singleBox_);
    choice->addSpacing(24);
    auto* multi = new QCheckBox(QStringLiteral("Save to several stores at once"), this);
    context_.bind(multi, QStringLiteral("useMultiDB"));
    choice->addWidget(multi);
    choice->addStretch(1);
    layout->addLayout(choice);
    multiBox_ = new QWidget(this);
    auto* grid = new QGridLayout(multiBox_);
    grid->setContentsMargins(20, 0, 0, 0);
    // The four switches take columns 0 to 3, and the empty column 4 takes the spare width so that
    // they stay together on the left.
    grid->setColumnStretch(4, 1);
    const QList<QPair<QString, QString>> switches{{QStringLiteral("useAddressBook"), QStringLiteral("Address Book")},
                                                  {QStringLiteral("useDaylite"), QStringLiteral("DayLite")},
                                                  {QStringLiteral("useEntourage"), QStringLiteral("Entourage")},
                                                  {QStringLiteral("useGoogleContacts"), QStringLiteral("Google Contacts")}};
    for (int i = 0; i < switches.size(); ++i) {
        auto* box = new QCheckBox(switches.at(i).second, multiBox_);
        context_.bind(box, switches.at(i).first);
        grid->addWidget(box, 0, i);
    }
    layout->addWidget(multiBox_);
    // updateEnabling reads the setting and not the box, so it relies on the binding having stored
    // the new value. The binding is made before this connection, and Qt calls slots in the order
    // they were connected.
    connect(multi, &QCheckBox::toggled, this, [this] { updateEnabling(); });

    storageTabs_ = new QTabWidget(this);
    storageTabs_->setObjectName(QStringLiteral("storageTabView"));

    auto* addressBook = new QWidget(storageTabs_);
    auto* abLayout = new QVBoxLayout(addressBook);
    abLayout->setContentsMargins(4, 4, 4, 4);
    addressBookTabs_ = new QTabWidget(addressBook);
    addressBookTabs_->setObjectName(QStringLiteral("abDBTabView"));
    auto* folderPage = new QWidget(addressBookTabs_);
    auto* folderForm = new QFormLayout(folderPage);
    auto* folder = new QLineEdit(folderPage);
    folder->setPlaceholderText(QStringLiteral("the Carvello folder"));
    context_.bind(folder, QStringLiteral("addressBookFolder"));
    folderForm->addRow(QStringLiteral("vCard folder:"), folder);
    folderForm->addRow(paneNote(QStringLiteral("Each contact is one vCard file, as khard and vdirsyncer keep them."), folderPage));
    addressBookTabs_->addTab(folderPage, QStringLiteral("Cards"));
    addSmsPage(addressBookTabs_, QStringLiteral("ab"));
    abLayout->addWidget(addressBookTabs_);

    // The id is what showTab, removeTab and the tab-change slot go by; the title is for display
    // only.
    auto addTab = [this](QWidget* page, const QString& id, const QString& title) {
        page->setObjectName(id);
        storageTabs_->addTab(page, title);
    };
    addTab(addressBook, QStringLiteral("ab"), QStringLiteral("Address Book"));
    // DayLite's own tabs hold its SMS tab.
    daylite_ = new DaylitePane(context_, storageTabs_);
    addSmsPage(daylite_->tabs(), QStringLiteral("daylite"));
    addTab(daylite_, QStringLiteral("daylite"), QStringLiteral("DayLite"));
    // The store panes are made without a parent here and get their owner when withSmsPage adds
    // them to a tab view.
    addTab(withSmsPage(new EntouragePane, QStringLiteral("entourage"), QStringLiteral("entourageDBTabView")),
           QStringLiteral("entourage"), QStringLiteral("Entourage"));
    addTab(withSmsPage(new GooglePane(context_), QStringLiteral("google"), QStringLiteral("googleDBTabView")),
           QStringLiteral("google"), QStringLiteral("Google"));

    auto* archive = new QWidget(storageTabs_);
    auto* archiveForm = new QFormLayout(archive);
    auto* keep = new QCheckBox(QStringLiteral("Add every saved contact to an archive file"), archive);
    context_.bind(keep, QStringLiteral("archiveEngaged"));
    archiveForm->addRow(keep);
    auto* archiveFolder = new QLineEdit(archive);
    context_.bind(archiveFolder, QStringLiteral("archiveFolder"));
    archiveForm->addRow(QStringLiteral("Archive folder:"), archiveFolder);
    auto* archiveName = new QLineEdit(archive);
    context_.bind(archiveName, QStringLiteral("archiveFileName"));
    archiveForm->addRow(QStringLiteral("File name:"), archiveName);
    auto* watch = new QCheckBox(QStringLiteral("Write each saved contact into a watch folder"), archive);
    context_.bind(watch, QStringLiteral("watchFolderEngaged"));
    archiveForm->addRow(watch);
    auto* watchFolder = new QLineEdit(archive);
    context_.bind(watchFolder, QStringLiteral("watchFolder"));
    archiveForm->addRow(QStringLiteral("Watch folder:"), watchFolder);
    addTab(archive, QStringLiteral("archive"), QStringLiteral("Archive"));

    // Google's list follows the sign-in, which loads it whenever the contacts arrive.
    const auto& findSignIn = context_.controller.services().googleSignIn;
    // The service is a function that may be unset or may return null. In both cases the pane works
    // on without live updates of Google's list.
    if (stores::google::GoogleSignIn* signIn = findSignIn ? findSignIn() : nullptr)
        connect(signIn, &stores::google::GoogleSignIn::smsGroupsChanged, this, [this](const QStringList& groups) {
            showSmsGroups(QStringLiteral("google"), smsGroupTab(QStringLiteral("google"))->caption, groups,
                          context_.ud.stringForKey(QStringLiteral("currentSMSGroupName")));
        });
    // Connected only after the tabs are in place, because adding the first tab already changes the
    // current index and would call the controller while the pane is being built.
    connect(storageTabs_, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = storageTabs_->widget(index);
        // The index is -1 once the last tab has been removed, and there is no page for it.
        if (!page)
            return;
        // Despite the method's name, the new tab is already current when the controller hears of
        // it.
        context_.controller.tabWillSelect(ConfigurationController::TabView::Storage, page->objectName());
        const SmsGroupsPage* sms = smsPage(page->objectName());
        // Groups are asked for only while the list is empty: a filled list is kept, and one that
        // stayed empty is tried again at the next visit. The archive tab has no SMS page and is
        // passed over.
        if (sms && sms->groups()->count() == 0)
            context_.controller.showSmsGroupsOf(page->objectName());
    });
    layout->addWidget(storageTabs_, 1);
    updateEnabling();
}

// Files the page and the tab view holding it under the same key. removeSmsTabs looks up one map
// with the keys of the other, so both entries have to be made together.
void StoragePane::addSmsPage(QTabWidget* storeTabs, const QString& storeTab)
{
    auto* page = new SmsGroupsPage(context_, storeTab, storeTabs);
    page->setObjectName(QStringLiteral("sms"));
    storeTabs->addTab(page, QStringLiteral("SMS"));
    smsPages_.insert(storeTab, page);
    smsTabViews_.insert(storeTab, storeTabs);
}

// Wraps a store's settings and its SMS page in a tab view of their own and returns the holder,
// which the caller still has to add as a store tab. It needs storageTabs_ to exist, since that is
// the holder's parent.
QWidget* StoragePane::withSmsPage(QWidget* storePane, const QString& storeTab, const QString& tabViewName)
{
    // The store's own settings first, its SMS tab beside them.
    auto* holder = new QWidget(storageTabs_);
    auto* layout = new QVBoxLayout(holder);
    // The store's tab view fills its tab: the pane's height is fixed.
    layout->setContentsMargins(4, 4, 4, 4);
    auto* tabs = new QTabWidget(holder);
    tabs->setObjectName(tabViewName);
    tabs->addTab(storePane, QStringLiteral("Settings"));
    addSmsPage(tabs, storeTab);
    layout->addWidget(tabs);
    return holder;
}

// Gives null for a store without an SMS page, which callers have to check.
SmsGroupsPage* StoragePane::smsPage(const QString& storeTab) const { return smsPages_.value(storeTab); }

// A store without an SMS page is ignored, so the call is harmless for "archive".
void StoragePane::showSmsGroups(const QString& storeTab, const QString& caption, const QStringList& groups,
                                const QString& current)
{
    if (SmsGroupsPage* page = smsPage(storeTab))
        page->showGroups(caption, groups, current);
}

// Keeps exactly one of the two choices usable: the single store list, or the row of switches when
// several stores are on.
void StoragePane::updateEnabling()
{
    const bool multi = context_.ud.boolForKey(QStringLiteral("useMultiDB"));
    multiBox_->setEnabled(multi);
    singleBox_->setEnabled(!multi);
}

// Refreshes only what does not come through a binding made in this class: the enabled state and
// DayLite's own contents.
void StoragePane::reload()
{
    updateEnabling();
    daylite_->reload();
}

// Changing the index also runs the tab-change slot, so the controller is told and an empty group
// list is asked for, just as after a click. An unknown identifier leaves the current tab as it is.
void StoragePane::showTab(const QString& identifier)
{
    for (int i = 0; i < storageTabs_->count(); ++i)
        if (storageTabs_->widget(i)->objectName() == identifier)
            storageTabs_->setCurrentIndex(i);
}

void StoragePane::removeTab(const QString& identifier)
{
    for (int i = 0; i < storageTabs_->count(); ++i) {
        if (storageTabs_->widget(i)->objectName() == identifier) {
            // The page is taken out but not deleted, so daylite_ and the entries in smsPages_ stay
            // valid. Removing the current tab makes another one current, which runs the tab-change
            // slot.
            storageTabs_->removeTab(i);
            return;
        }
    }
}

// The pages stay in smsPages_ after their tabs are gone, so showSmsGroups can still fill them.
void StoragePane::removeSmsTabs()
{
    for (auto it = smsPages_.cbegin(); it != smsPages_.cend(); ++it) {
        QTabWidget* tabs = smsTabViews_.value(it.key());
        // The tab is found by its page because its position differs between stores. After an
        // earlier removal the index is -1, and a second call does nothing.
        const int at = tabs->indexOf(it.value());
        if (at >= 0)
            tabs->removeTab(at);
    }
}

} // namespace carvello::app
