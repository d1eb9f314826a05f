/*
 * Builds the menu once, in the constructor, and keeps it for the object's whole life, while the
 * tray icon is made by show() and dropped by remove(). Titles, keys and scripts can therefore be
 * set with or without an icon. Choices go out through handlers_, which is looked up at the moment
 * of the click, so the handlers may be set after construction and an unset one is passed over.
 */
#include "app/ui/TrayStatusItemView.h"

#include "app/ui/StatusIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace carvello::app::ui {

TrayStatusItemView::TrayStatusItemView()
    : menu_(std::make_unique<QMenu>())
{
    addItem(kFromClipboardItem, QStringLiteral("New Contact from Clipboard"));
    addItem(kBlankContactItem, QStringLiteral("New Blank Contact"));
    menu_->addSeparator();
    addItem(kToDoFromClipboardItem, QStringLiteral("New To Do from Clipboard"));
    addItem(kBlankToDoItem, QStringLiteral("New To Do"));
    menu_->addSeparator();
    scripts_ = menu_->addMenu(QStringLiteral("Post-Processing Script"));
    scriptGroup_ = new QActionGroup(scripts_);
    scriptGroup_->setExclusive(true);
    // Puts the disabled placeholder in, so the submenu is not empty before the first real list
    // arrives.
    setScripts({}, {});
    sms_ = menu_->addMenu(QStringLiteral("Add SMS E-mail Addresses"));
    sms_->setObjectName(QStringLiteral("smsMenu"));
    sms_->menuAction()->setVisible(false);
    // The groups are asked for at each opening, so the submenu follows the current store without
    // being told of changes.
    connect(menu_.get(), &QMenu::aboutToShow, this, [this] { fillSmsMenu(); });
    addItem(kConfigureItem, QStringLiteral("Configure Carvello…"));
    menu_->addSeparator();
    addItem(kQuitItem, QStringLiteral("Quit Carvello"));
}

// tray_ is declared after menu_ and so is destroyed first, while the menu it points to still
// exists.
TrayStatusItemView::~TrayStatusItemView() = default;

QAction* TrayStatusItemView::addItem(int tag, const QString& title)
{
    QAction* action = menu_->addAction(title);
    action->setData(tag);
    // The key equivalents only show what the global hot keys are; they do not act in the menu.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, [this, tag] {
        if (handlers_.itemChosen)
            handlers_.itemChosen(tag);
    });
    // Tags must be unique: a repeated one would leave both entries in the menu, but item() would
    // find only the later.
    items_[tag] = action;
    return action;
}

void TrayStatusItemView::fillSmsMenu()
{
    const QStringList groups = handlers_.smsGroups ? handlers_.smsGroups() : QStringList();
    sms_->clear();
    for (const QString& name : groups) {
        // The item's title is the entry the update takes.
        QAction* action = sms_->addAction(name);
        connect(action, &QAction::triggered, this, [this, name] {
            if (handlers_.smsGroupChosen)
                handlers_.smsGroupChosen(name);
        });
    }
    sms_->menuAction()->setVisible(!groups.isEmpty());
}

QAction* TrayStatusItemView::item(int tag) const
{
    const auto found = items_.find(tag);
    return found == items_.end() ? nullptr : found->second;
}

// Returns false and makes no icon where the desktop has no tray. A further call reuses the icon
// and only renews its picture and tool tip.
bool TrayStatusItemView::show(const QString& iconName, const QString& toolTip)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (!tray_) {
        tray_ = std::make_unique<QSystemTrayIcon>();
        tray_->setContextMenu(menu_.get());
        connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                menu_->popup(QCursor::pos());
        });
    }
    tray_->setIcon(statusIcon(iconName));
    tray_->setToolTip(toolTip);
    tray_->show();
    return true;
}

void TrayStatusItemView::setIcon(const QString& iconName)
{
    if (tray_)
        tray_->setIcon(statusIcon(iconName));
}

void TrayStatusItemView::setItemTitle(int tag, const QString& title)
{
    if (QAction* action = item(tag))
        action->setText(title);
}

void TrayStatusItemView::setItemKeyEquivalent(int tag, const QKeySequence& keys)
{
    if (QAction* action = item(tag))
        action->setShortcut(keys);
}

// A name is checked if it equals the choice or is followed in it by a dot: "Mail" matches
// "Mail.sh" but not "Mailing.sh". Checking an action here does not emit triggered, so filling the
// list never calls scriptChosen.
void TrayStatusItemView::setScripts(const QStringList& names, const QString& chosen)
{
    scripts_->clear(); // the menu owns its actions
    if (names.isEmpty()) {
        scripts_->addAction(QStringLiteral("No Scripts"))->setEnabled(false);
        return;
    }
    for (const QString& name : names) {
        QAction* action = scripts_->addAction(name);
        action->setCheckable(true);
        // The setting may name the file with its extension.
        action->setChecked(name == chosen || chosen.startsWith(name + QLatin1Char('.')));
        scriptGroup_->addAction(action);
        connect(action, &QAction::triggered, this, [this, name] {
            if (handlers_.scriptChosen)
                handlers_.scriptChosen(name);
        });
    }
}

// The menu stays, so a later show() makes a new icon with the same entries.
void TrayStatusItemView::remove()
{
    if (tray_) {
        tray_->hide();
        tray_.reset();
    }
}

QRect TrayStatusItemView::statusItemFrame() const { return tray_ ? tray_->geometry() : QRect(); }

} // namespace carvello::app::ui
