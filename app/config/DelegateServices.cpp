// What the configuration window reaches of the running controller.
#include "app/CaptureFeature.h"
#include "app/CarvelloAppDelegate.h"
#include "app/GoogleFeature.h"
#include "app/StatusItem.h"
#include "app/SupportFolder.h"
#include "platform/UserDefaults.h"
#include "app/config/ConfigurationController.h"
#include "stores/AddressBookComponent.h"
#include "stores/EntourageComponent.h"
#include "stores/SmsComponent.h"
#include "stores/daylite/DayliteComponent.h"

namespace carvello::app {

namespace {

CaptureFeature* captureOf(CarvelloAppDelegate* c) { return c ? dynamic_cast<CaptureFeature*>(c->capture()) : nullptr; }
GoogleFeature* googleOf(CarvelloAppDelegate* c) { return c ? dynamic_cast<GoogleFeature*>(&c->googleSignIn()) : nullptr; }

} // namespace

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
        c->startup().setHasInternetConnection(c->googleSignIn().setHasInternetConnection());
        return c->hasInternetConnection();
    };
    s.googleSignIn = [controller]() -> stores::google::GoogleSignIn* {
        CarvelloAppDelegate* c = controller();
        GoogleFeature* google = googleOf(c);
        return google ? &google->signIn() : nullptr;
    };
    s.isUSAUser = [controller] {
        CarvelloAppDelegate* c = controller();
        return c && c->addressBook().isUSAUser();
    };
    // Neither DayLite nor Entourage runs here.
    s.isDayliteInstalled = [] { return false; };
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
    s.statusItemFrame = [controller] {
        CarvelloAppDelegate* c = controller();
        auto* item = c ? dynamic_cast<StatusItem*>(&c->statusItem()) : nullptr;
        return item ? QRectF(item->statusItemFrame()) : QRectF();
    };
    s.changeDatabases = [controller] {
        CarvelloAppDelegate* c = controller();
        if (c && (c->ud().boolForKey(QStringLiteral("useAddressBook"))
                  || c->ud().integerForKey(QStringLiteral("storageType")) == 0)) {
            c->addressBook().loadABGroups();
            c->addressBook().loadABSMSGroups();
        }
    };
    // Each store's own loader; the list is the store's.
    s.loadSmsGroups = [controller](int storageType) -> QStringList {
        CarvelloAppDelegate* c = controller();
        CaptureFeature* capture = captureOf(c);
        switch (storageType) {
        case 0:
            if (!c)
                return {};
            c->addressBook().loadABSMSGroups();
            return c->addressBook().smsGroups();
        case 1:
            if (!capture)
                return {};
            capture->daylite().loadDayliteSMSCategories();
            return capture->daylite().smsGroups();
        case 2:
            if (!capture)
                return {};
            capture->entourage().loadEntourageSMSCategories();
            return capture->entourage().smsGroups();
        case 3:
            if (GoogleFeature* google = googleOf(c)) {
                google->signIn().loadGoogleSMSGroups();
                return google->signIn().smsGroups();
            }
            return {};
        default:
            return {};
        }
    };
    s.smsUpdate = [controller](int storageType) {
        CarvelloAppDelegate* c = controller();
        CaptureFeature* capture = captureOf(c);
        if (!capture)
            return;
        stores::SmsComponent& sms = capture->sms();
        switch (storageType) {
        case 0: sms.smsAddressBook(c->addressBook().book()); break;
        case 1: sms.smsDaylite(capture->daylite().dayliteContactTool()); break;
        case 2: sms.smsEntourage(); break;
        case 3:
            if (GoogleFeature* google = googleOf(c))
                sms.smsGoogle(google->signIn().store());
            break;
        default: break;
        }
    };
    s.setWhoAmI = [controller] {
        if (CarvelloAppDelegate* c = controller())
            c->setWhoAmI();
    };
    s.supportEmailAddress = [controller] {
        CarvelloAppDelegate* c = controller();
        return c ? c->supportEmailAddress() : QString();
    };
    return s;
}

} // namespace carvello::app
