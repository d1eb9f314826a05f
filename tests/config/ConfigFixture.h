/*
 * Provides the fixture that starts the whole application around a real ConfigurationController and
 * a fake window. launchWithController() builds the controller, hands it to the application
 * delegate and runs the startup sequence; the controller reaches the rest of the program through
 * the callbacks from services(). FakeView logs window requests and answers the controller's
 * queries from plain fields. A test launches first, then steers behaviour by changing the
 * fixture's members and reads the results from view_, menuTitles_ and the stored settings.
 */
#pragma once

#include "app/ShellFixture.h"
#include "app/StatusItem.h"
#include "app/StatusItemFakes.h"
#include "app/config/ConfigurationController.h"
#include "app/help/HelpCenter.h"
#include "engine/CarvelloTool.h"
#include "model/CarvelloDataLayer.h"
#include "stores/AddressBookComponent.h"
#include "stores/daylite/DayliteComponent.h"

#include <QFile>

namespace carvello::testing {

// What the controller asked of its window.
struct FakeView final : app::ConfigurationView {
    void showPane(const QString& tabItem) override { calls << "pane " + tabItem; pane = tabItem; }
    // Titles, note text and visibility are kept in fields but not entered in calls, so a test that
    // compares the whole list sees just the panes, heights, tabs and similar requests in order.
    void setWindowTitle(const QString& text) override { title = text; }
    double contentHeight() const override { return height; }
    // The value is kept as well as logged, so the controller's next contentHeight() query sees the
    // height it set.
    void setContentHeight(double value) override { calls << QString("height %1").arg(value); height = value; }
    void centerLocationSplit() override { calls << "split"; }
    void showStorageTab(const QString& id) override { calls << "storage tab " + id; }
    void removeStorageTab(const QString& id) override { calls << "remove tab " + id; }
    void removeSmsTabs() override { calls << "remove SMS tabs"; }
    void showSmsGroups(const QString& tab, const QString& caption, const QStringList& groups, const QString& current) override
    {
        calls << "SMS groups " + tab;
        smsCaption = caption;
        smsGroups = groups;
        smsCurrent = current;
    }
    QString noteText() const override { return note; }
    void setNoteText(const QString& text) override { note = text; }
    bool endEditing() override { return editingEnds; }
    void reload() override {}
    void rebuildToolbar() override { calls << "toolbar"; }
    void placeUnder(const QRectF&) override {}
    void present() override { shown = true; }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }

    QStringList calls;
    QString pane, title, note;
    QString smsCaption, smsCurrent;
    QStringList smsGroups;
    double height = 0;
    // Set to false, this plays a field that refuses to give up its editor when endEditing() is
    // called.
    bool editingEnds = true;
    bool shown = false;
};

// A whole start of the program with the configuration window's controller over a fake window;
// the other components are the shell tests' fakes.
class ConfigTest : public ShellTest {
protected:
    // Returns void because the ASSERT_ macros can only be used in such a function.
    void launchWithController(bool firstUse = false)
    {
        delegate_.reset();
        platform::AddressBook::setSharedAddressBook(nullptr);
        // A settings file that exists makes the start a later one.
        if (!firstUse && !QFile::exists(settingsPath())) {
            defaults_->setBoolForKey(true, "configTestRan");
            defaults_->synchronize();
        }
        ::testing::internal::CaptureStderr();
        // Taken before initialize() runs, so the answer describes the settings file as this start
        // found it; the delegate receives it further down.
        const bool first = app::CarvelloAppDelegate::settingsFileIsMissing(*defaults_);
        ASSERT_EQ(app::CarvelloAppDelegate::initialize(*defaults_), app::StartupStatus::Ready);
        // The maker's site is a local one (or a closed port): no test reaches outside.
        defaults_->setStringForKey(helpSite_ + "/plain", "carvelloURL");
        defaults_->setStringForKey(helpSite_ + "/secure", "carvelloSecureURL");
        app::CarvelloAppDelegate::Components made = fakes();
        auto controller = std::make_unique<app::ConfigurationController>(*defaults_, services());
        // The plain pointer has to be taken before the move below, which leaves the local
        // unique_ptr null. The tests use it to call the controller directly.
        controller_ = controller.get();
        controller_->setView(&view_);
        made.configuration = std::move(controller);
        delegate_ = std::make_unique<app::CarvelloAppDelegate>(*defaults_, first, std::move(made));
        ready_ = delegate_->init() == app::StartupStatus::Ready;
        if (ready_) {
            delegate_->awakeFromNib();
            delegate_->applicationDidFinishLaunching();
        }
        // The log is collected whether or not the start succeeded, so the ASSERT below can print
        // it on failure.
        startLog_ = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ready_) << startLog_;
    }

    // The controller is built before its delegate exists, so the callbacks that need delegate_
    // look at it when they are called and give null or false until then. The same late reading
    // lets a test change usaUser_ or daylite_ after the launch.
    app::ConfigurationServices services()
    {
        app::ConfigurationServices s;
        s.dataLayer = [this] { return delegate_ ? &delegate_->dataLayer() : nullptr; };
        s.engine = [this] { return delegate_ ? delegate_->carvelloTool() : nullptr; };
        s.installable = [this] { return delegate_ ? &delegate_->installable() : nullptr; };
        s.isUSAUser = [this] { return usaUser_; };
        s.daylite = [this] { return daylite_; };
        s.isDayliteInstalled = [this] { return daylite_ && daylite_->isDayliteInstalled(); };
        s.isEntourageInstalled = [] { return false; };
        s.firstPrefUse = [this] { return delegate_ && delegate_->startup().firstPrefUse(); };
        s.setMenuTitles = [this](const QString& blank, const QString& toDo, const QString& blankToDo) {
            menuTitles_ = {blank, toDo, blankToDo};
        };
        s.contactKeywordArray = [this] { return contactKeywords_; };
        s.help = [this]() -> app::HelpCenter* { return delegate_ ? &delegate_->help() : nullptr; };
        s.updates = [this] { return updates_; };
        s.statusItem = [this] { return statusItem_.get(); };
        return s;
    }

    // Usable once launchWithController() has created delegate_.
    model::CarvelloDataLayer& layer() { return delegate_->dataLayer(); }
    model::ManagedObjectContext* context() { return layer().managedObjectContext(); }

    // Copied into the settings during the launch, so a test that wants another site has to set it
    // before calling launchWithController().
    QString helpSite_ = "http://127.0.0.1:9";
    app::UpdateSettings* updates_ = nullptr;
    // The status item the hot-key recorders set; made by the tests that want them, over a
    // registry of their choice.
    void makeStatusItem(platform::HotKeyRegistry& registry, app::StatusItem::Operations operations = {})
    {
        statusItem_ = std::make_unique<app::StatusItem>(*defaults_, registry, itemView_, std::move(operations));
    }

    FakeView view_;
    FakeStatusItemView itemView_;
    std::unique_ptr<app::StatusItem> statusItem_;
    app::ConfigurationController* controller_ = nullptr;
    bool usaUser_ = true;
    QStringList menuTitles_;
    QVariantList contactKeywords_;
    stores::daylite::DayliteComponent* daylite_ = nullptr; // none: DayLite is not installed
    std::string startLog_;
};

} // namespace carvello::testing
