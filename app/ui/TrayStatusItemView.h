#pragma once

#include "app/StatusItem.h"

#include <QObject>

#include <map>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;
class QSystemTrayIcon;

namespace carvello::app::ui {

// The status item as a tray icon (a StatusNotifierItem where the desktop hosts them, an XEmbed
// icon otherwise) with its menu: the four captures, the scripts submenu, the SMS submenu of the
// chosen store's groups, the configuration window and quit. A click on the icon opens the menu too.
class TrayStatusItemView final : public QObject, public StatusItemView {
public:
    TrayStatusItemView();
    ~TrayStatusItemView() override;

    void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
    bool show(const QString& iconName, const QString& toolTip) override;
    void setIcon(const QString& iconName) override;
    void setItemTitle(int tag, const QString& title) override;
    void setItemKeyEquivalent(int tag, const QKeySequence& keys) override;
    void setScripts(const QStringList& names, const QString& chosen) override;
    void remove() override;
    QRect statusItemFrame() const override;

    // The menu and the icon as they stand (tests, screenshots).
    QMenu* menu() const { return menu_.get(); }
    QMenu* scriptsMenu() const { return scripts_; }
    QMenu* smsMenu() const { return sms_; }
    // Fills the SMS submenu from the handler, as opening the menu does.
    void fillSmsMenu();
    QAction* item(int tag) const;
    QSystemTrayIcon* trayIcon() const { return tray_.get(); }

private:
    QAction* addItem(int tag, const QString& title);

    Handlers handlers_;
    std::unique_ptr<QMenu> menu_;
    QMenu* scripts_ = nullptr;
    QActionGroup* scriptGroup_ = nullptr;
    QMenu* sms_ = nullptr;
    std::map<int, QAction*> items_;
    std::unique_ptr<QSystemTrayIcon> tray_;
};

} // namespace carvello::app::ui
