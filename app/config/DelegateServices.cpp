// What the configuration window reaches of the running controller.
#include "app/CaptureFeature.h"
#include "app/CarvelloAppDelegate.h"
#include "app/GoogleFeature.h"
#include "app/SmsStores.h"
#include "app/StatusItem.h"
#include "app/SupportFolder.h"
#include "app/help/UpdateCheck.h"
#include "platform/UserDefaults.h"
#include "app/config/ConfigurationController.h"
#include "stores/AddressBookComponent.h"
#include "stores/daylite/DayliteComponent.h"

namespace carvello::app {

// Builds the table of callbacks through which the configuration window works on the running
// program. The callbacks copy the lookup function and call it when they run, not when the table is
// built, so the table can be made before the controller exists. While the lookup gives null, a
// callback does nothing or answers false, an empty value or a null pointer. DayLite is reached in
// steps, from the controller to its capture feature and on to the component, and each step passes
// a null along. The pointers handed out stay owned by the controller's side, so callers should ask
// again and not keep them.
ConfigurationServices configurationServicesOf(std::function<CarvelloAppDelegate*()> controller)
{
    ConfigurationServices s;
    s.dataLayer = [controller]() -> model::CarvelloDataLayer* {
        CarvelloAppDelegate* c = controller();
        return c ? &c->dataLayer() : nullptr;
    };
    s.engine = [controller]() -> engine::CarvelloTool* {
        CarvelloAppDelegate* c = controller();
        return c ? c->carvelloTool() : nullptr;
    };
    s.installable = [controller]() -> InstallableComponents* {
        CarvelloAppDelegate* c = controller();
        return c ? &c->installable() : nullptr;
    };
    s.testInternetConnection = [controller] {
        CarvelloAppDelegate* c = controller();
        if (!c)
            return false;
        // The sign-in's connection result is stored in the startup state before the controller is
        // asked, so the answer is read after the new result is in place.
        c->startup().setHasInternetConnection(c->googleSignIn().setHasInternetConnection());
        return c->hasInternetConnection();
    };
    s.googleSignIn = [controller]() -> stores::google::GoogleSignIn* {
        CarvelloAppDelegate* c = controller();
        // The controller hands out the sign-in as a more general type. The cast finds the feature
        // that carries the real sign-in object, and another implementation gives null here, just
        // as a missing controller does.
        auto* google = c ? dynamic_cast<GoogleFeature*>(&c->googleSignIn()) : nullptr;
        return google ? &google->signIn() : nullptr;
    };
    s.isUSAUser = [controller] {
        CarvelloAppDelegate* c = controller();
        return c && c->addressBook().isUSAUser();
    };
    auto capture = [controller]() -> CaptureFeature* {
        CarvelloAppDelegate* c = controller();
        return c ? dynamic_cast<CaptureFeature*>(c->capture()) : nullptr;
    };
    // This helper and the one before it are captured by value in the callbacks below, so they stay
    // usable after this function has returned.
    auto daylite = [capture]() -> stores::daylite::DayliteComponent* {
        CaptureFeature* feature = capture();
        return feature ? &feature->daylite() : nullptr;
    };
    // The keyword rows are DayLite's only while it is connected.
    auto connected = [daylite]() -> stores::daylite::DayliteComponent* {
        stores::daylite::DayliteComponent* d = daylite();
        // The order of the tests matters: the component, then its contact tool, must exist before
        // the tool can be asked whether it is connected.
        return d && d->dayliteContactTool() && d->dayliteContactTool()->isConnected() ? d : nullptr;
    };
    s.daylite = daylite;
    s.isDayliteInstalled = [daylite] {
        stores::daylite::DayliteComponent* d = daylite();
        return d && d->isDayliteInstalled();
    };
    s.contactKeywordArray = [connected]() -> std::optional<QVariantList> {
        stores::daylite::DayliteComponent* d = connected();
        // An empty optional means DayLite is not connected, while an optional holding an empty
        // list means it is connected and has no keywords. Callers can keep the rows they already
        // show in the first case.
        return d ? std::optional<QVariantList>(d->contactKeywordArray()) : std::nullopt;
    };
    s.organizationKeywordArray = [connected]() -> std::optional<QVariantList> {
        stores::daylite::DayliteComponent* d = connected();
        return d ? std::optional<QVariantList>(d->organizationKeywordArray()) : std::nullopt;
    };
    // Entourage does not run here.
    s.isEntourageInstalled = [] { return false; };
    s.appDeath = [controller] {
        CarvelloAppDelegate* c = controller();
        return c && c->supportFolder().appDeath();
    };
    s.firstPrefUse = [controller] {
        CarvelloAppDelegate* c = controller();
        return c && c->startup().firstPrefUse();
    };
    s.buildScriptsMenu = [controller] {
        if (CarvelloAppDelegate* c = controller())
            c->statusItem().buildScriptsMenu();
    };
    s.setupPanelToolbar = [controller] {
        if (CarvelloAppDelegate* c = controller())
            c->panel().setupToolbarForMainWindow();
    };
    // The titles and the frame are the status item's own, beyond its seam.
    s.setMenuTitles = [controller](const QString& blank, const QString& toDo, const QString& blankToDo) {
        CarvelloAppDelegate* c = controller();
        auto* item = c ? dynamic_cast<StatusItem*>(&c->statusItem()) : nullptr;
        if (!item)
            return;
        item->setCustomBlankMenuTitle(blank);
        item->setCustomToDoTitle(toDo);
        item->setCustomBlankToDoTitle(blankToDo);
    };
    s.statusItem = [controller]() -> StatusItem* {
        CarvelloAppDelegate* c = controller();
        return c ? dynamic_cast<StatusItem*>(&c->statusItem()) : nullptr;
    };
    s.statusItemFrame = [controller] {
        CarvelloAppDelegate* c = controller();
        auto* item = c ? dynamic_cast<StatusItem*>(&c->statusItem()) : nullptr;
        // Without a status item the frame is empty, which placeUnder takes as leaving the window's
        // position to the window system.
        return item ? QRectF(item->statusItemFrame()) : QRectF();
    };
    s.changeDatabases = [controller, capture] {
        CarvelloAppDelegate* c = controller();
        // Address Book counts as chosen when its own switch is on or when storageType is 0. With
        // the switch off, storageType 0 still loads both lists and storageType 1 skips them. The
        // hook below runs in either case, provided the capture feature exists and has set it.
        if (c && (c->ud().boolForKey(QStringLiteral("useAddressBook"))
                  || c->ud().integerForKey(QStringLiteral("storageType")) == 0)) {
            c->addressBook().loadABGroups();
            c->addressBook().loadABSMSGroups();
        }
        // DayLite (connected and its lists loaded, or let go) and Entourage follow the choice.
        if (CaptureFeature* feature = capture(); feature && feature->hooks().changeDatabases)
            feature->hooks().changeDatabases(feature->state().currentCVContact);
    };
    // Each store's own loader; the list is the store's.
    s.loadSmsGroups = [controller](int storageType) {
        CarvelloAppDelegate* c = controller();
        return c ? SmsStores::of(*c).loadSmsGroups(storageType) : QStringList();
    };
    s.smsGroups = [controller](int storageType) {
        CarvelloAppDelegate* c = controller();
        // Unlike loadSmsGroups, which runs the store's loader, this takes the list as last loaded.
        // Both go through the SmsStores object belonging to the controller, so they share its
        // lists.
        return c ? SmsStores::of(*c).smsGroups(storageType) : QStringList();
    };
    s.smsUpdate = [controller](int storageType) {
        if (CarvelloAppDelegate* c = controller())
            SmsStores::of(*c).smsUpdate(storageType);
    };
    s.setWhoAmI = [controller] {
        if (CarvelloAppDelegate* c = controller())
            c->setWhoAmI();
    };
    s.supportEmailAddress = [controller] {
        CarvelloAppDelegate* c = controller();
        return c ? c->supportEmailAddress() : QString();
    };
    s.help = [controller]() -> HelpCenter* {
        CarvelloAppDelegate* c = controller();
        return c ? &c->help() : nullptr;
    };
    s.updates = [controller]() -> UpdateSettings* {
        CarvelloAppDelegate* c = controller();
        // An update object that does not offer UpdateSettings answers null, the same as no
        // controller.
        return c ? dynamic_cast<UpdateSettings*>(&c->updates()) : nullptr;
    };
    return s;
}

} // namespace carvello::app
