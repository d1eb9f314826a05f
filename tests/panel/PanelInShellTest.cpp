// The contact panel as the rest of the program reaches it: the status menu's quit, the request
// alerts that hang on it, and the Google group pop-ups filled from the signed-in account.
#include "PanelProgramFixture.h"

#include "app/GoogleFeature.h"
#include "app/QuitSequence.h"
#include "capture/SaveSequence.h"
#include "capture/panel/FieldClasses.h"
#include "platform/ABGlobals.h"
#include "platform/ABRecord.h"
#include "platform/AddressBook.h"
#include "stores/AddressBookComponent.h"
#include "stores/EntourageComponent.h"
#include "stores/GoogleFixture.h"
#include "stores/google/GoogleContactsStore.h"
#include "utilities/KeyPath.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace carvello::testing {
namespace {

using capture::panel::GroupPopUp;

// Keeps each request alert it is handed, dismissed at once.
struct RecordingRequestAlerts final : app::RequestAlertPresenter {
    void present(const app::RequestAlert& alert, std::function<void()> dismissed) override
    {
        shown.append(alert);
        if (dismissed)
            dismissed();
    }
    QList<app::RequestAlert> shown;
};

class PanelInShell : public PanelProgramTest {
protected:
    void pump(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// The status menu's quit closes a panel left open without saving it, with and without autoQuit
// (whose close asks for a quit of its own): the sequence runs once, now.
TEST_F(PanelInShell, TheStatusMenusQuitClosesThePanelAndQuitsOnce)
{
    for (const bool autoQuit : {false, true}) {
        SCOPED_TRACE(autoQuit ? "autoQuit" : "no autoQuit");
        delegate_.reset();
        start();
        defaults_->setBoolForKey(autoQuit, "autoQuit");
        capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
        ASSERT_TRUE(window().isVisible());
        quits = 0;
        shell_.terminations = 0;

        delegate_->terminateStatusItem();
        EXPECT_FALSE(window().isVisible());
        EXPECT_FALSE(capture_->state().contactPanelIsOpen);
        EXPECT_TRUE(capture_->state().sourceData.isEmpty());
        EXPECT_TRUE(delegate_->quitSequence().hasRun());
        EXPECT_EQ(shell_.terminations, 1);
        EXPECT_TRUE(cards().isEmpty()) << "closed, not saved";

        // The panel's own quit request comes a second later and finds the sequence done.
        pump(1300);
        EXPECT_EQ(quits, autoQuit ? 1 : 0);
        delegate_->terminateStatusItem();
        EXPECT_EQ(shell_.terminations, 1);
    }
}

// The status menu's and the hot keys' captures go through the controller: they show the panel with
// the record it edits, and the controller's record (the sample report's) is that one.
TEST_F(PanelInShell, TheControllersCapturesShowThePanel)
{
    start();
    QGuiApplication::clipboard()->setText(kSignature);
    delegate_->carvelloFromClipboard();
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(utilities::valueForKeyPath(delegate_->currentCVContact(), "nameDict.last"), "Roe");
    EXPECT_EQ(&delegate_->currentCVContact(), &capture_->parts().record->currentCVContact());
    EXPECT_FALSE(capture_->state().sourceData.isEmpty());

    window().closeButton->click();
    ASSERT_FALSE(window().isVisible());
    delegate_->carvelloBlankContact();
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(cards().isEmpty()) << "shown, not saved";
}

// A request alert is a sheet on the panel while the panel shows, and modal once it is closed.
TEST_F(PanelInShell, RequestAlertsHangOnThePanelWhileItShows)
{
    auto* alerts = new RecordingRequestAlerts;
    makeRequestAlerts_ = [alerts] { return std::unique_ptr<app::RequestAlertPresenter>(alerts); };
    start();
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    ASSERT_TRUE(window().isVisible());
    ASSERT_NE(window().windowHandle(), nullptr);
    EXPECT_EQ(panel_->visibleWindow(), window().windowHandle());

    delegate_->postRequestAlertSmallTextDoDie("Warning: the card could not be written.", "Disk full", false);
    window().closeButton->click();
    ASSERT_FALSE(window().isVisible());
    EXPECT_EQ(panel_->visibleWindow(), nullptr);
    delegate_->postRequestAlertSmallTextDoDie("Saved.", "", false);

    ASSERT_EQ(alerts->shown.size(), 2);
    EXPECT_EQ(alerts->shown[0].sheetParent, window().windowHandle());
    EXPECT_EQ(alerts->shown[0].style, app::AlertStyle::Warning);
    EXPECT_EQ(alerts->shown[1].sheetParent, nullptr);
}

// The program signed in to the fake service: the three group pop-ups offer the account's own
// groups after "- No Group -", keep a default group the account lacks, follow a new list without
// changing the record, and the chosen group reaches the saved entry.
TEST_F(PanelInShell, GoogleGroupPopUpsOfferTheAccountsGroups)
{
    FakeGoogleServer server;
    server.groups = accountGroups();
    FakeKeychain keychain;
    keychain.items[{"Carvello Google Contacts", server.account}] = server.password;
    FakeReachability reachability;
    defaults_->setStringForKey("@gmail.com", "mailSuffix");
    defaults_->setStringForKey("Carvello Google Contacts", "keychainItemName");
    defaults_->setStringForKey(server.loginAddress(), "googleLoginAddress");
    defaults_->setStringForKey(server.feedsAddress(), "googleFeedsAddress");
    defaults_->setStringForKey(server.account, "googleAccount");
    defaults_->setBoolForKey(true, "useGoogleContacts");
    defaults_->setBoolForKey(false, "useAddressBook");
    defaults_->setIntegerForKey(3, "storageType");
    defaults_->setBoolForKey(true, "useDefaultGoogleGroup3");
    defaults_->setStringForKey("Suppliers", "defaultGoogleGroup3");
    app::GoogleFeature* google = nullptr;
    makeGoogle_ = [&] {
        app::GoogleFeature::Services services;
        services.keychain = &keychain;
        services.reachability = &reachability;
        auto made = std::make_unique<app::GoogleFeature>(*defaults_, std::move(services));
        google = made.get();
        return std::unique_ptr<app::GoogleSignInComponent>(std::move(made));
    };
    start();
    ASSERT_NE(google, nullptr);
    capture_->saveSequence().addStore(std::make_unique<stores::google::GoogleContactsStore>(google->signIn()));
    GroupPopUp* const* popUps = window().googleGroupPopUps;
    auto items = [](QComboBox* popUp) {
        QStringList shown;
        for (int i = 0; i < popUp->count(); ++i)
            shown << popUp->itemText(i);
        return shown;
    };
    ASSERT_TRUE(waitUntil([&] { return google->signIn().isLoggedIntoGoogle(); }));
    ASSERT_EQ(popUps[0]->count(), 3) << items(popUps[0]).join('|').toStdString();

    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(items(popUps[0]), (QStringList{"- No Group -", "Band", "Team"}));
    EXPECT_EQ(popUps[0]->currentText(), "- No Group -");
    EXPECT_EQ(popUps[2]->currentText(), "Suppliers");
    EXPECT_EQ(items(popUps[2]), (QStringList{"- No Group -", "Band", "Team", "Suppliers"}));

    // The user picks the second entry of pop-up 1 from the keyboard: "Band", then "Team".
    controller().showPage("google");
    popUps[0]->setFocus();
    QTest::keyClick(popUps[0], Qt::Key_Down);
    QTest::keyClick(popUps[0], Qt::Key_Down);
    EXPECT_EQ(capture_->state().currentCVContact.value("googleGroup1Name").toString(), "Team");

    // A new list from the account: choices and the record stay.
    emit google->signIn().googleGroupNamesChanged({"- No Group -", "Choir", "Team"});
    EXPECT_EQ(items(popUps[1]), (QStringList{"- No Group -", "Choir", "Team"}));
    EXPECT_EQ(popUps[0]->currentText(), "Team");
    EXPECT_EQ(popUps[2]->currentText(), "Suppliers");
    EXPECT_EQ(capture_->state().currentCVContact.value("googleGroup1Name").toString(), "Team");
    EXPECT_EQ(capture_->state().currentCVContact.value("googleGroup2Name").toString(), "- No Group -");

    window().saveButton->click();
    ASSERT_TRUE(waitUntil([&] { return !server.insertedEntries.isEmpty(); }));
    const QByteArray entry = server.insertedEntries.first();
    EXPECT_TRUE(entry.contains("g-team")) << entry.toStdString();
    EXPECT_FALSE(entry.contains("g-band")) << entry.toStdString();
    delegate_.reset(); // before the server and the keychain go
}

// The Address Book's group pop-ups (filled from the folder's groups) and Entourage's category and
// project pop-ups (Entourage is never found here: its lists are set as its loaders would): each
// offers its list, keeps a default the store lacks, follows a new list without changing the
// record, and the entry chosen from the keyboard reaches the record.
TEST_F(PanelInShell, StoreGroupPopUpsOfferTheStoresLists)
{
    defaults_->setBoolForKey(true, "useDefaultABGroup2");
    defaults_->setStringForKey("Old Friends", "defaultABGroup2");
    defaults_->setBoolForKey(true, "useDefaultEntourageCategory3");
    defaults_->setStringForKey("Archived", "defaultEntourageCategory3");
    defaults_->setBoolForKey(true, "useDefaultEntourageProject1");
    defaults_->setStringForKey("Q9", "defaultEntourageProject1");
    start();
    stores::AddressBookComponent& book = delegate_->addressBook();
    auto team = std::make_shared<platform::ABGroup>();
    team->setValueForProperty(QString("Team"), platform::kABGroupNameProperty);
    book.book().addRecord(team);
    ASSERT_TRUE(book.book().save());
    book.loadABGroups();
    stores::EntourageComponent& entourage = capture_->entourage();
    entourage.setEntourageGroupNamesArray({"- No Category -", "Clients", "VIP"});
    entourage.setProjectNamesArray({"- No Project -", "Launch"});
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    ASSERT_TRUE(window().isVisible());

    const QVariantMap& record = capture_->state().currentCVContact;
    auto items = [](QComboBox* popUp) {
        QStringList shown;
        for (int i = 0; i < popUp->count(); ++i)
            shown << popUp->itemText(i);
        return shown;
    };
    const struct {
        const char* page;
        GroupPopUp* const* popUps;
        const char* keyPattern;
        QStringList list;
        int keptSlot;
        QString kept;
        std::function<void(const QStringList&)> relist;
    } cases[] = {
        {"addressbook", window().addressBookGroupPopUps, "group%1Name", {"- No Group -", "Team"}, 1, "Old Friends",
         [&](const QStringList& names) { book.setGroupNamesArray(names); }},
        {"entourage", window().entourageCategoryPopUps, "entourageGroup%1Name", {"- No Category -", "Clients", "VIP"}, 2,
         "Archived", [&](const QStringList& names) { entourage.setEntourageGroupNamesArray(names); }},
        {"entourage", window().entourageProjectPopUps, "project%1Name", {"- No Project -", "Launch"}, 0, "Q9",
         [&](const QStringList& names) { entourage.setProjectNamesArray(names); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyPattern);
        auto key = [&](int slot) { return QString::fromLatin1(c.keyPattern).arg(slot + 1); };
        for (int slot = 0; slot < 3; ++slot) {
            SCOPED_TRACE(slot);
            const bool kept = slot == c.keptSlot;
            EXPECT_EQ(items(c.popUps[slot]), kept ? c.list + QStringList{c.kept} : c.list);
            EXPECT_EQ(c.popUps[slot]->currentText(), kept ? c.kept : c.list.first());
            EXPECT_EQ(record.value(key(slot)).toString(), kept ? c.kept : c.list.first()) << "shown, not changed";
        }

        const int picked = (c.keptSlot + 1) % 3;
        controller().showPage(c.page);
        c.popUps[picked]->setFocus();
        QTest::keyClick(c.popUps[picked], Qt::Key_Down);
        EXPECT_EQ(record.value(key(picked)).toString(), c.list.at(1));

        const QStringList longer = c.list + QStringList{"Added"};
        c.relist(longer);
        EXPECT_EQ(items(c.popUps[picked]), longer);
        EXPECT_EQ(c.popUps[picked]->currentText(), c.list.at(1));
        EXPECT_EQ(c.popUps[c.keptSlot]->currentText(), c.kept);
        EXPECT_EQ(record.value(key(picked)).toString(), c.list.at(1));
        EXPECT_EQ(record.value(key(c.keptSlot)).toString(), c.kept);
    }
}

} // namespace
} // namespace carvello::testing
