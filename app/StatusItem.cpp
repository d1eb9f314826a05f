/*
 * Ties four global hot keys and the status menu to one set of operations handed in by the owner. A
 * combination goes from the settings or a recorder to the registry; the outcome is kept per key,
 * then the menu item's title and shortcut are refreshed. Menu choices return through handlers
 * given to the view and end in the same dispatcher as the hot keys. The blinking icon runs on its
 * own timer, which stops before the view's item is removed. The settings, registry and view are
 * only referenced and must outlive this object.
 */
#include "app/StatusItem.h"

#include "app/KeyCombination.h"
#include "platform/UserDefaults.h"
#include "utilities/Format.h"
#include "utilities/Log.h"

#include <QTimer>

namespace carvello::app {

namespace Log = utilities::Log;
using platform::HotKeyCombination;
using platform::HotKeyRegistration;
using utilities::format;

namespace {

// Six icons at 150 ms each make a full cycle of 900 ms.
constexpr int kBlinkIntervalMs = 150;
const QString kClassName = QStringLiteral("CarvelloAppDelegate");

struct HotKeyFacts {
    const char* settingsKey;
    const char* identifier;
    int tag;
};

// The rows are indexed by the numeric value of HotKey, so their order must match the enum; a
// swapped row would give a key another one's setting, identifier and menu item.
constexpr HotKeyFacts kHotKeys[] = {
    {"fromClipboardHotKey", "carV", kFromClipboardItem},
    {"blankContactHotKey", "carV2", kBlankContactItem},
    {"todoFromClipboardHotKey", "carV3", kToDoFromClipboardItem},
    {"blankToDoHotKey", "carV4", kBlankToDoItem},
};

constexpr StatusItem::HotKey kAllHotKeys[] = {StatusItem::HotKey::FromClipboard, StatusItem::HotKey::BlankContact,
                                              StatusItem::HotKey::ToDoFromClipboard, StatusItem::HotKey::BlankToDo};

const HotKeyFacts& facts(StatusItem::HotKey hotKey) { return kHotKeys[static_cast<int>(hotKey)]; }

} // namespace

// The order is the animation, starting at rest. Each name must occur once, because blink finds its
// place by looking up the current icon.
QStringList StatusItem::blinkCycle()
{
    return {kRestingIcon,           QStringLiteral("carvello66-2"), QStringLiteral("carvello33-2"),
            QStringLiteral("carvello0"), QStringLiteral("carvello33"),   QStringLiteral("carvello66")};
}

StatusItem::StatusItem(platform::UserDefaults& ud, platform::HotKeyRegistry& registry, StatusItemView& view,
                       Operations operations)
    : ud_(ud), registry_(registry), view_(view), operations_(std::move(operations))
{
    StatusItemView::Handlers handlers;
    handlers.itemChosen = [this](int tag) { chooseMenuItem(tag); };
    handlers.scriptChosen = [this](const QString& name) { chooseScript(name); };
    handlers.smsGroups = [this] { return operations_.smsGroups ? operations_.smsGroups() : QStringList(); };
    handlers.smsGroupChosen = [this](const QString& name) {
        if (operations_.smsUpdate)
            operations_.smsUpdate(name);
        else
            run({}, "smsUpdate");
    };
    view_.setHandlers(std::move(handlers));
}

StatusItem::~StatusItem()
{
    // The view may outlive the item: its menu reaches nothing from here on.
    view_.setHandlers({});
}

QString StatusItem::settingsKey(HotKey hotKey) { return QString::fromLatin1(facts(hotKey).settingsKey); }
QString StatusItem::identifier(HotKey hotKey) { return QString::fromLatin1(facts(hotKey).identifier); }
int StatusItem::menuTag(HotKey hotKey) { return facts(hotKey).tag; }

HotKeyCombination StatusItem::storedCombination(HotKey hotKey) const
{
    return KeyCombination::fromStored(ud_.objectForKey(settingsKey(hotKey)));
}

void StatusItem::loadHotKeyRecorders()
{
    // While loading_ is set, reportFailure collects its lines instead of alerting, so several
    // refused keys give one alert at the end.
    loading_ = true;
    failures_.clear();
    for (const HotKey hotKey : kAllHotKeys)
        recorderControlKeyComboDidChange(hotKey, storedCombination(hotKey));
    loading_ = false;
    if (!failures_.isEmpty() && operations_.postAlert)
        operations_.postAlert(QStringLiteral("Some Carvello hot keys could not be set up."), failures_.join(QLatin1Char('\n')));
    failures_.clear();
}

void StatusItem::recordHotKey(HotKey hotKey, const HotKeyCombination& combination)
{
    // Stored first, because applyTitle, reached through the next call, reads the menu shortcut
    // from the settings and not from the combination passed on. The setting stays even when the
    // registration fails.
    ud_.setObjectForKey(KeyCombination::toStored(combination), settingsKey(hotKey));
    recorderControlKeyComboDidChange(hotKey, combination);
}

HotKeyRegistration StatusItem::recorderControlKeyComboDidChange(HotKey hotKey, const HotKeyCombination& combination)
{
    const QString id = identifier(hotKey);
    // The old and the new combination share one identifier, so the old one is released first.
    registry_.unregisterHotKey(id);
    const HotKeyRegistration outcome = registry_.registerHotKey(id, combination, actionFor(hotKey));
    registrations_[static_cast<int>(hotKey)] = outcome;
    // Cleared is as good an outcome as Registered. The others are reported, but the title is
    // refreshed in every case.
    if (outcome != HotKeyRegistration::Registered && outcome != HotKeyRegistration::Cleared)
        reportFailure(hotKey, combination, outcome);
    setDefaultTitle(hotKey);
    return outcome;
}

// The returned function looks up its operation when the key is pressed. It captures this, so a
// registration must not outlive the object.
std::function<void()> StatusItem::actionFor(HotKey hotKey)
{
    switch (hotKey) {
    case HotKey::FromClipboard: return [this] { run(operations_.carvelloFromClipboard, "carvelloFromClipboard"); };
    case HotKey::BlankContact: return [this] { run(operations_.carvelloBlankContact, "carvelloBlankContact"); };
    case HotKey::ToDoFromClipboard: return [this] { run(operations_.toDoFromClipboard, "toDoFromClipboard"); };
    case HotKey::BlankToDo: break;
    }
    return [this] { run(operations_.blankToDo, "blankToDo"); };
}

void StatusItem::reportFailure(HotKey hotKey, const HotKeyCombination& combination, HotKeyRegistration outcome)
{
    if (outcome == HotKeyRegistration::Unavailable) {
        // Without a display the keys fail alike, so this is logged once in the object's life. The
        // return skips the alert and the collected failures.
        if (!toldUnavailable_) {
            Log::logAlways(QStringLiteral("Global hot keys are not available without an X11 display; bind "
                                          "\"carvello contactFromClipboard\" to a desktop shortcut instead."));
            toldUnavailable_ = true;
        }
        return;
    }
    const QString keys = KeyCombination::textForm(combination);
    const QString line = outcome == HotKeyRegistration::Taken
                             ? format("The hot key %@ (%@) is held by another program.", keys, identifier(hotKey))
                             : format("The hot key %@ (%@) has no key on this keyboard.", keys, identifier(hotKey));
    Log::logAlways(line);
    if (loading_) {
        failures_ << line;
        return;
    }
    if (operations_.postAlert)
        operations_.postAlert(line, QStringLiteral("Choose another combination in the configuration window."));
}

void StatusItem::setDefaultTitle(HotKey hotKey)
{
    // With "useDaylite" on, the two to-do items say Task. The titles pass through the setters
    // because the one for blank contacts may replace its text.
    const bool daylite = ud_.boolForKey(QStringLiteral("useDaylite"));
    switch (hotKey) {
    case HotKey::FromClipboard: setCustomMenuTitle(QStringLiteral("New Contact from Clipboard")); break;
    case HotKey::BlankContact: setCustomBlankMenuTitle(QStringLiteral("New Blank Contact")); break;
    case HotKey::ToDoFromClipboard:
        setCustomToDoTitle(daylite ? QStringLiteral("New Task from Clipboard") : QStringLiteral("New To Do from Clipboard"));
        break;
    case HotKey::BlankToDo:
        setCustomBlankToDoTitle(daylite ? QStringLiteral("New Task") : QStringLiteral("New To Do"));
        break;
    }
}

void StatusItem::applyTitle(HotKey hotKey, const QString& title)
{
    const int row = static_cast<int>(hotKey);
    if (titles_[row] != title)
        titles_[row] = title;
    // The view is updated even when the title is the same, since the shortcut may have changed
    // beneath it.
    view_.setItemTitle(menuTag(hotKey), titles_[row]);
    view_.setItemKeyEquivalent(menuTag(hotKey), KeyCombination::menuKeyEquivalent(ud_.objectForKey(settingsKey(hotKey))));
}

void StatusItem::setCustomMenuTitle(const QString& title) { applyTitle(HotKey::FromClipboard, title); }

void StatusItem::setCustomBlankMenuTitle(const QString& title)
{
    QString shown = title;
    // The given title is shown only with "useMultiDB" on. Otherwise the first store flag that is
    // set decides: with both the address book and Daylite on, the item names the address book.
    if (!ud_.boolForKey(QStringLiteral("useMultiDB"))) {
        if (ud_.boolForKey(QStringLiteral("useAddressBook")))
            shown = QStringLiteral("New Contact  (Address Book)");
        else if (ud_.boolForKey(QStringLiteral("useDaylite")))
            shown = QStringLiteral("New Contact  (Daylite)");
        else if (ud_.boolForKey(QStringLiteral("useEntourage")))
            shown = QStringLiteral("New Contact  (Entourage)");
        else if (ud_.boolForKey(QStringLiteral("useGoogleContacts")))
            shown = QStringLiteral("New Contact  (Google Contacts)");
        else
            shown = QStringLiteral("New Contact");
    }
    applyTitle(HotKey::BlankContact, shown);
}

void StatusItem::setCustomToDoTitle(const QString& title) { applyTitle(HotKey::ToDoFromClipboard, title); }

void StatusItem::setCustomBlankToDoTitle(const QString& title) { applyTitle(HotKey::BlankToDo, title); }

void StatusItem::initAsStatusItem()
{
    if (Log::appLogLevel() == 2)
        Log::entry(kClassName, QStringLiteral("initAsStatusItem"));
    icon_ = kRestingIcon;
    shown_ = view_.show(icon_, QStringLiteral("Carvello"));
    if (!shown_)
        Log::logAlways(QStringLiteral("No system tray on this desktop: Carvello runs without its status item."));
}

void StatusItem::buildScriptsMenu()
{
    // The names are kept because chooseScript hands the same list to the view again.
    scriptNames_ = operations_.buildScriptNames ? operations_.buildScriptNames() : QStringList();
    view_.setScripts(scriptNames_, ud_.stringForKey(QStringLiteral("postProcessScriptName")));
}

void StatusItem::unregisterHotKeys()
{
    // The stored combinations are left in the settings, so a later loadHotKeyRecorders can
    // register them again.
    for (const HotKey hotKey : kAllHotKeys)
        registry_.unregisterHotKey(identifier(hotKey));
}

void StatusItem::removeStatusItem()
{
    // This sets the resting icon on the view, so it comes before the item is removed.
    stopBlinker();
    view_.remove();
    shown_ = false;
}

void StatusItem::startBlinker()
{
    // A second timer would step the icon twice per interval, and the first would run on after
    // stopBlinker because its pointer was lost.
    if (blinker_)
        return;
    blinker_ = new QTimer(this);
    blinker_->setInterval(kBlinkIntervalMs);
    connect(blinker_, &QTimer::timeout, this, [this] { blink(); });
    blinker_->start();
}

void StatusItem::stopBlinker()
{
    // Deleting a null pointer does nothing, so this may be called when nothing blinks.
    delete blinker_;
    blinker_ = nullptr;
    icon_ = kRestingIcon;
    view_.setIcon(icon_);
}

void StatusItem::blink()
{
    const QStringList cycle = blinkCycle();
    const qsizetype at = cycle.indexOf(icon_);
    // The remainder closes the cycle: from index 5, the last of six, (5 + 1) % 6 gives 0, the
    // resting icon. An icon outside the cycle also starts again there.
    icon_ = at < 0 ? kRestingIcon : cycle.at((at + 1) % cycle.size());
    view_.setIcon(icon_);
}

void StatusItem::setLoggingLevel(int tag) { ud_.setIntegerForKey(tag, QStringLiteral("appLogLevel")); }

void StatusItem::toggleLogging()
{
    // "doLogging" is only read here; on gives level 2 and off gives 0, as at start-up.
    ud_.setIntegerForKey(ud_.boolForKey(QStringLiteral("doLogging")) ? 2 : 0, QStringLiteral("appLogLevel"));
    ud_.synchronize();
}

void StatusItem::chooseMenuItem(int tag)
{
    switch (tag) {
    case kFromClipboardItem: run(operations_.carvelloFromClipboard, "carvelloFromClipboard"); break;
    case kBlankContactItem: run(operations_.carvelloBlankContact, "carvelloBlankContact"); break;
    case kToDoFromClipboardItem: run(operations_.toDoFromClipboard, "toDoFromClipboard"); break;
    case kBlankToDoItem: run(operations_.blankToDo, "blankToDo"); break;
    case kConfigureItem: run(operations_.configure, "configure"); break;
    case kQuitItem: run(operations_.terminateStatusItem, "terminateStatusItem"); break;
    default: break;
    }
}

void StatusItem::chooseScript(const QString& name)
{
    ud_.setStringForKey(name, QStringLiteral("postProcessScriptName"));
    // The folder is not read again: a script added since the last buildScriptsMenu shows up only
    // after the next one.
    view_.setScripts(scriptNames_, name);
}

void StatusItem::run(const std::function<void()>& operation, const char* name)
{
    // Calling an empty std::function throws, so a missing operation is logged by its name instead.
    if (operation)
        operation();
    else
        Log::logAlways(format("%@ is not available in this version.", QString::fromLatin1(name)));
}

} // namespace carvello::app
