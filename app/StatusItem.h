#pragma once

#include "app/ShellComponents.h"
#include "platform/HotKeys.h"

#include <QKeySequence>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QTimer;

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::app {

// The tags of the status menu's items.
enum StatusMenuTag : int {
    kFromClipboardItem = 7,
    kBlankContactItem = 9,
    kToDoFromClipboardItem = 11,
    kBlankToDoItem = 13,
    kConfigureItem = 15,
    kQuitItem = 17,
};

// The tray icon and its menu as the status item drives them. The menu's items carry the tags
// above plus a scripts submenu; choosing one calls the handler the view was given.
class StatusItemView {
public:
    struct Handlers {
        std::function<void(int tag)> itemChosen;
        std::function<void(const QString& scriptName)> scriptChosen;
        // The SMS submenu: its entries when the menu opens (none: no submenu), and the one chosen.
        std::function<QStringList()> smsGroups;
        std::function<void(const QString& groupName)> smsGroupChosen;
    };
    virtual ~StatusItemView() = default;
    virtual void setHandlers(Handlers handlers) = 0;
    // Shows the item with its icon, tool tip and menu; false when the desktop hosts no tray.
    virtual bool show(const QString& iconName, const QString& toolTip) = 0;
    virtual void setIcon(const QString& iconName) = 0;
    virtual void setItemTitle(int tag, const QString& title) = 0;
    // The key equivalent an item shows (only shown: the global hot key does the work).
    virtual void setItemKeyEquivalent(int tag, const QKeySequence& keys) = 0;
    // The scripts submenu: the names, the chosen one checked.
    virtual void setScripts(const QStringList& names, const QString& chosen) = 0;
    virtual void remove() = 0;
    // The screen rectangle of the icon; empty when the tray does not say.
    virtual QRect statusItemFrame() const = 0;
};

// The status item, its menu, the blink cycle and the four global hot keys with their recorders'
// settings and the menu titles they set.
class StatusItem final : public QObject, public StatusItemComponent {
public:
    // The four hot keys, in the order the recorders load.
    enum class HotKey { FromClipboard, BlankContact, ToDoFromClipboard, BlankToDo };

    // What the menu and the hot keys start; an operation left empty is logged as not available.
    struct Operations {
        std::function<void()> carvelloFromClipboard;
        std::function<void()> carvelloBlankContact;
        std::function<void()> toDoFromClipboard;
        std::function<void()> blankToDo;
        std::function<void()> configure;
        std::function<void()> terminateStatusItem;
        // Rebuilds the post-processing scripts' list and answers it.
        std::function<QStringList()> buildScriptNames;
        // Tells the user of a hot key that could not be had (message, small text).
        std::function<void(const QString&, const QString&)> postAlert;
        // The recipient list of the chosen store, and its group update of the entry chosen.
        std::function<QStringList()> smsGroups;
        std::function<void(const QString&)> smsUpdate;
    };

    // The resting icon and the blink cycle's order.
    static inline const QString kRestingIcon = QStringLiteral("carvello100");
    static QStringList blinkCycle();

    StatusItem(platform::UserDefaults& ud, platform::HotKeyRegistry& registry, StatusItemView& view,
               Operations operations);
    ~StatusItem() override;

    // StatusItemComponent
    void loadHotKeyRecorders() override;
    void initAsStatusItem() override;
    void buildScriptsMenu() override;
    void unregisterHotKeys() override;
    void removeStatusItem() override;

    // The recorder of a hot key recorded (or cleared) a combination: it is stored under the
    // hot key's settings key and reported.
    void recordHotKey(HotKey hotKey, const platform::HotKeyCombination& combination);
    // The recorder callback: the old hot key is released, the new one registered (a failure is
    // told to the user and logged), and the item's title and key equivalent set. Answers how the
    // registration went.
    platform::HotKeyRegistration recorderControlKeyComboDidChange(HotKey hotKey,
                                                                  const platform::HotKeyCombination& combination);
    // How the hot key's last registration went (Cleared before the first).
    platform::HotKeyRegistration registration(HotKey hotKey) const { return registrations_[static_cast<int>(hotKey)]; }
    // The combination a recorder shows: the stored one.
    platform::HotKeyCombination storedCombination(HotKey hotKey) const;
    static QString settingsKey(HotKey hotKey);
    static QString identifier(HotKey hotKey);
    static int menuTag(HotKey hotKey);

    // The title setters keep the title and give the item its key equivalent; the blank-contact
    // title names the one store while several are not in use.
    void setCustomMenuTitle(const QString& title);
    void setCustomBlankMenuTitle(const QString& title);
    void setCustomToDoTitle(const QString& title);
    void setCustomBlankToDoTitle(const QString& title);
    QString customMenuTitle() const { return titles_[0]; }
    QString customBlankMenuTitle() const { return titles_[1]; }
    QString customToDoTitle() const { return titles_[2]; }
    QString customBlankToDoTitle() const { return titles_[3]; }

    // Blinking: a 0.15 s cycle of icons, back to the resting icon when stopped.
    void startBlinker();
    void stopBlinker();
    void blink();
    bool isBlinking() const { return blinker_ != nullptr; }
    QString icon() const { return icon_; }

    bool isStatusItem() const { return true; }
    bool isShown() const { return shown_; }
    QRect statusItemFrame() const { return view_.statusItemFrame(); }

    // appLogLevel from a menu item's tag; toggleLogging follows doLogging and writes the settings.
    void setLoggingLevel(int tag);
    void toggleLogging();

    QStringList scriptNames() const { return scriptNames_; }

    // The menu's items; a script chosen becomes the post-processing script.
    void chooseMenuItem(int tag);
    void chooseScript(const QString& name);

private:
    void run(const std::function<void()>& operation, const char* name);
    void applyTitle(HotKey hotKey, const QString& title);
    void setDefaultTitle(HotKey hotKey);
    std::function<void()> actionFor(HotKey hotKey);
    void reportFailure(HotKey hotKey, const platform::HotKeyCombination& combination,
                       platform::HotKeyRegistration outcome);

    platform::UserDefaults& ud_;
    platform::HotKeyRegistry& registry_;
    StatusItemView& view_;
    Operations operations_;
    std::array<QString, 4> titles_;
    std::array<platform::HotKeyRegistration, 4> registrations_{
        platform::HotKeyRegistration::Cleared, platform::HotKeyRegistration::Cleared,
        platform::HotKeyRegistration::Cleared, platform::HotKeyRegistration::Cleared};
    QString icon_ = kRestingIcon;
    QTimer* blinker_ = nullptr;
    bool shown_ = false;
    bool toldUnavailable_ = false;
    // While the recorders load at start-up, failures are gathered into one alert.
    bool loading_ = false;
    QStringList failures_;
    QStringList scriptNames_;
};

} // namespace carvello::app
