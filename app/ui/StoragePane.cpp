#include "app/ui/StoragePane.h"

#include "app/config/ConfigurationController.h"
#include "app/ui/DaylitePane.h"
#include "app/ui/EntouragePane.h"
#include "app/ui/GooglePane.h"
#include "capture/panel/FieldBinder.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace carvello::app {

StoragePane::StoragePane(const PaneContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paneHeading(QStringLiteral("Save new contacts to"), this));

    singleBox_ = new QWidget(this);
    auto* single = new QFormLayout(singleBox_);
    single->setContentsMargins(0, 0, 0, 0);
    auto* store = new QComboBox(singleBox_);
    store->addItems({QStringLiteral("Address Book"), QStringLiteral("DayLite"), QStringLiteral("Entourage"),
                     QStringLiteral("Google Contacts")});
    context_.bind(store, QStringLiteral("storageType"), "currentIndex");
    store->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    store->setMinimumContentsLength(18);
    single->addRow(QStringLiteral("Store:"), store);
    layout->addWidget(singleBox_);

    auto* multi = new QCheckBox(QStringLiteral("Save to several stores at once"), this);
    context_.bind(multi, QStringLiteral("useMultiDB"));
    layout->addWidget(multi);
    multiBox_ = new QWidget(this);
    auto* grid = new QGridLayout(multiBox_);
    grid->setContentsMargins(20, 0, 0, 0);
    grid->setColumnStretch(2, 1);
    const QList<QPair<QString, QString>> switches{{QStringLiteral("useAddressBook"), QStringLiteral("Address Book")},
                                                  {QStringLiteral("useDaylite"), QStringLiteral("DayLite")},
                                                  {QStringLiteral("useEntourage"), QStringLiteral("Entourage")},
                                                  {QStringLiteral("useGoogleContacts"), QStringLiteral("Google Contacts")}};
    for (int i = 0; i < switches.size(); ++i) {
        auto* box = new QCheckBox(switches.at(i).second, multiBox_);
        context_.bind(box, switches.at(i).first);
        grid->addWidget(box, i / 2, i % 2);
    }
    layout->addWidget(multiBox_);
    connect(multi, &QCheckBox::toggled, this, [this] { updateEnabling(); });

    storageTabs_ = new QTabWidget(this);
    storageTabs_->setObjectName(QStringLiteral("storageTabView"));

    auto* addressBook = new QWidget(storageTabs_);
    auto* abLayout = new QVBoxLayout(addressBook);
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
    addressBookSms_ = new QWidget(addressBookTabs_);
    addressBookSms_->setObjectName(QStringLiteral("abSMSTabViewItem"));
    auto* smsLayout = new QVBoxLayout(addressBookSms_);
    auto* sms = new QCheckBox(QStringLiteral("Add the e-mail address of a mobile phone's text messages"), addressBookSms_);
    context_.bind(sms, QStringLiteral("captureSMS"));
    smsLayout->addWidget(sms);
    smsLayout->addStretch(1);
    addressBookTabs_->addTab(addressBookSms_, QStringLiteral("SMS"));
    abLayout->addWidget(addressBookTabs_);

    auto addTab = [this](QWidget* page, const QString& id, const QString& title) {
        page->setObjectName(id);
        storageTabs_->addTab(page, title);
    };
    addTab(addressBook, QStringLiteral("ab"), QStringLiteral("Address Book"));
    addTab(daylite_ = new DaylitePane(context_, storageTabs_), QStringLiteral("daylite"), QStringLiteral("DayLite"));
    addTab(new EntouragePane(storageTabs_), QStringLiteral("entourage"), QStringLiteral("Entourage"));
    addTab(new GooglePane(context_, storageTabs_), QStringLiteral("google"), QStringLiteral("Google"));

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

    connect(storageTabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (QWidget* page = storageTabs_->widget(index))
            context_.controller.tabWillSelect(ConfigurationController::TabView::Storage, page->objectName());
    });
    layout->addWidget(storageTabs_, 1);
    updateEnabling();
}

void StoragePane::updateEnabling()
{
    const bool multi = context_.ud.boolForKey(QStringLiteral("useMultiDB"));
    multiBox_->setEnabled(multi);
    singleBox_->setEnabled(!multi);
}

void StoragePane::reload()
{
    updateEnabling();
    daylite_->reload();
}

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
            storageTabs_->removeTab(i);
            return;
        }
    }
}

void StoragePane::removeSmsTabs()
{
    const int at = addressBookTabs_->indexOf(addressBookSms_);
    if (at >= 0)
        addressBookTabs_->removeTab(at);
    const int dayliteAt = daylite_->tabs()->indexOf(daylite_->smsTab());
    if (dayliteAt >= 0)
        daylite_->tabs()->removeTab(dayliteAt);
}

} // namespace carvello::app
