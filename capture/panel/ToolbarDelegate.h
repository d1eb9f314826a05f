#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QActionGroup;
class QToolBar;

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture::panel {

// Toolbar identifiers; the autosaved toolbar configurations hold these values.
inline const QString CarvelloPrefWindowToolbarIdentifier = QStringLiteral("Carvello PrefWindow Toolbar Identifier");
inline const QString CarvelloMainWindowToolbarIdentifier = QStringLiteral("Carvello MainWindow Toolbar Identifier");
inline const QString StorageToolbarIdentifier = QStringLiteral("Carvello Storage Toolbar Identifier");
inline const QString ComponentToolbarIdentifier = QStringLiteral("Carvello Component Toolbar Identifier");
inline const QString DefaultToolbarIdentifier = QStringLiteral("Carvello Default Toolbar Identifier");
inline const QString RulesToolbarIdentifier = QStringLiteral("Carvello Rules Toolbar Identifier");
inline const QString WorldToolbarIdentifier = QStringLiteral("Carvello World Toolbar Identifier");
inline const QString UpdatesToolbarIdentifier = QStringLiteral("Carvello Updates Toolbar Identifier");
inline const QString DemoToolbarIdentifier = QStringLiteral("Carvello Demo Toolbar Identifier");
inline const QString HomeToolbarIdentifier = QStringLiteral("Carvello Home Toolbar Identifier");
inline const QString WorkToolbarIdentifier = QStringLiteral("Carvello Work Toolbar Identifier");
inline const QString SocialToolbarIdentifier = QStringLiteral("Carvello Social Toolbar Identifier");
inline const QString NoteToolbarIdentifier = QStringLiteral("Carvello Note Toolbar Identifier");
inline const QString OptionsToolbarIdentifier = QStringLiteral("Carvello Options Toolbar Identifier");
inline const QString ABToolbarIdentifier = QStringLiteral("Carvello AB Toolbar Identifier");
inline const QString DayliteToolbarIdentifier = QStringLiteral("Carvello Daylite Toolbar Identifier");
inline const QString EntourageToolbarIdentifier = QStringLiteral("Carvello Entourage Toolbar Identifier");
inline const QString GoogleToolbarIdentifier = QStringLiteral("Carvello Google Toolbar Identifier");
// The two spacers of the item lists.
inline const QString SeparatorToolbarItemIdentifier = QStringLiteral("NSToolbarSeparatorItem");
inline const QString FlexibleSpaceToolbarItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");

// What an item shows and what it sends.
struct ToolbarItem {
    QString identifier;
    QString label;
    QString paletteLabel;
    QString toolTip;
    QString image;  // the item's image name (the freedesktop icon standing for it is iconName)
    QString iconName; // theme icon name, or an image path; "" for an item without image
    QString action; // the controller operation the item sends ("storagePrefs", "showHomeView")
};

// The one toolbar delegate of the configuration window's toolbar and the contact panel's: the item
// lists tell the configuration toolbar (the one given to setToolbar) from any other, which is the
// contact panel's. Items are made by their identifier alone.
class ToolbarDelegate {
public:
    struct Facts {
        std::function<bool()> isDayliteInstalled;
        std::function<bool()> isEntourageInstalled;
        // The icon of an installed application; "" when not installed (VoruDori's when empty).
        std::function<QString(const QString& bundleIdentifier)> iconForApplication;
    };

    ToolbarDelegate(const platform::UserDefaults& ud, Facts facts);

    // The field `toolbar`: the configuration window's toolbar; nullptr while there is none.
    void setToolbar(const QToolBar* toolbar) { toolbar_ = toolbar; }
    const QToolBar* toolbar() const { return toolbar_; }

    QStringList toolbarDefaultItemIdentifiers(const QToolBar* toolbar) const;
    QStringList toolbarAllowedItemIdentifiers(const QToolBar* toolbar) const;
    QStringList toolbarSelectableItemIdentifiers(const QToolBar* toolbar) const;
    // The item of an identifier; one in neither table carries only its identifier (as its label).
    ToolbarItem toolbarItemForItemIdentifier(const QString& identifier) const;

    // Fills the toolbar with its default items, in order: each selectable item a checkable action
    // of one exclusive group, whose object name is its identifier; choosing one calls perform with
    // the item's action name. Answers the group (owned by the toolbar).
    QActionGroup* populate(QToolBar* toolbar, std::function<void(const QString& action)> perform) const;

    // A theme icon by freedesktop name (its symbolic form when only that exists), or an image file.
    static QIcon iconNamed(const QString& name);

private:
    bool isConfigurationToolbar(const QToolBar* toolbar) const { return toolbar && toolbar == toolbar_; }

    const platform::UserDefaults& ud_;
    Facts facts_;
    const QToolBar* toolbar_ = nullptr;
};

} // namespace carvello::capture::panel
