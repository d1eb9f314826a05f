/*
 * Decides which items a toolbar gets, describes each one by its identifier and builds the matching
 * Qt actions. The item lists depend on whether the toolbar is the configuration one, on user
 * preferences and on which applications are installed. populate ties it together: it walks the
 * default list, turns each identifier into a ToolbarItem, loads its icon and connects the action
 * to the caller's perform function. The configuration toolbar has to be given to setToolbar before
 * populate runs, or it is filled with the panel's items.
 */
#include "capture/panel/ToolbarDelegate.h"

#include "platform/UserDefaults.h"
#include "utilities/VoruDori.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QHash>
#include <QSizePolicy>
#include <QToolBar>
#include <QWidget>

namespace carvello::capture::panel {

namespace {

// The unchanging part of a configuration item; image is a key for themeIconForImage, and action is
// the name handed to perform.
struct FixedItem {
    QString label;
    QString paletteLabel;
    QString toolTip;
    QString image;
    QString action;
};

const QHash<QString, FixedItem>& configurationItems()
{
    // Built on the first call, so the table does not depend on the order in which the global
    // identifier strings are initialised.
    static const QHash<QString, FixedItem> items{
        {StorageToolbarIdentifier,
         {"Storage", "Storage", "Setup the storage location for new contacts", "DataStore", "storagePrefs"}},
        {ComponentToolbarIdentifier,
         {"Configure", "Configure", "Configure the various Carvello components", "prefs", "componentPrefs"}},
        {DefaultToolbarIdentifier,
         {"Defaults", "Defaults", "Setup default values for new contacts", "General", "defaultPrefs"}},
        {RulesToolbarIdentifier, {"Lexicon", "Lexicpn", "Customize the Carvello extractions", "Notes", "rulesPrefs"}},
        {WorldToolbarIdentifier, {"Location", "Location", "Customize your location data", "Countries", "worldPrefs"}},
        {UpdatesToolbarIdentifier,
         {"Updates", "Updates", "Preferences for updating the software", "Updates", "updatePrefs"}},
        {DemoToolbarIdentifier,
         {"Help", "Help", "Provides resources for better use of Carvello", "RingBouy", "demoPrefs"}},
    };
    return items;
}

// The freedesktop icon that stands for each of the program's named images.
QString themeIconForImage(const QString& image)
{
    static const QHash<QString, QString> icons{
        {"DataStore", "drive-harddisk"},      {"prefs", "preferences-system"},
        {"General", "preferences-other"},     {"Notes", "accessories-text-editor"},
        {"Countries", "preferences-desktop-locale"}, {"Updates", "software-update-available"},
        {"RingBouy", "help-browser"},         {"Account", "user-home"},
        {"Company", "network-workgroup"},     {"butterfly", "system-users"},
        {"Google", "web-browser"},            {"AddressBook", "x-office-address-book"},
    };
    // An image without an entry gives a null string, for which iconNamed answers an empty icon.
    return icons.value(image);
}

} // namespace

// Gaps in the given facts are filled here, because calling an empty std::function throws and the
// other methods call them without a test. Without an install check the application counts as not
// installed and its item stays out of the default list.
ToolbarDelegate::ToolbarDelegate(const platform::UserDefaults& ud, Facts facts) : ud_(ud), facts_(std::move(facts))
{
    if (!facts_.iconForApplication)
        facts_.iconForApplication = [](const QString& id) { return utilities::VoruDori::iconForApplication(id); };
    if (!facts_.isDayliteInstalled)
        facts_.isDayliteInstalled = [] { return false; };
    if (!facts_.isEntourageInstalled)
        facts_.isEntourageInstalled = [] { return false; };
}

QStringList ToolbarDelegate::toolbarDefaultItemIdentifiers(const QToolBar* toolbar) const
{
    // A null toolbar, or any toolbar while none has been set, takes the panel's list below.
    if (isConfigurationToolbar(toolbar))
        return {StorageToolbarIdentifier, ComponentToolbarIdentifier, DefaultToolbarIdentifier, RulesToolbarIdentifier,
                WorldToolbarIdentifier,   SeparatorToolbarItemIdentifier, UpdatesToolbarIdentifier,
                SeparatorToolbarItemIdentifier, DemoToolbarIdentifier};
    QStringList items;
    // Only the value 1 puts Home first; a different number puts Work first.
    if (ud_.integerForKey(QStringLiteral("newContactUseHomeView")) == 1)
        items << HomeToolbarIdentifier << WorkToolbarIdentifier;
    else
        items << WorkToolbarIdentifier << HomeToolbarIdentifier;
    items << SocialToolbarIdentifier << NoteToolbarIdentifier << FlexibleSpaceToolbarItemIdentifier;
    if (ud_.boolForKey(QStringLiteral("useAddressBook")))
        items << ABToolbarIdentifier;
    // The preference is tested first, so the install check runs only for users who turned the item
    // on. The same holds for Entourage below.
    if (ud_.boolForKey(QStringLiteral("useDaylite")) && facts_.isDayliteInstalled())
        items << DayliteToolbarIdentifier;
    if (ud_.boolForKey(QStringLiteral("useEntourage")) && facts_.isEntourageInstalled())
        items << EntourageToolbarIdentifier;
    if (ud_.boolForKey(QStringLiteral("useGoogleContacts")))
        items << GoogleToolbarIdentifier;
    // This second flexible space shares the free width with the first: the optional application
    // items sit between the two, and Options is pushed to the far end.
    items << FlexibleSpaceToolbarItemIdentifier << OptionsToolbarIdentifier;
    return items;
}

// Unlike the default list, this one looks at neither preferences nor installed applications, so
// the optional items are listed in any case.
QStringList ToolbarDelegate::toolbarAllowedItemIdentifiers(const QToolBar* toolbar) const
{
    if (isConfigurationToolbar(toolbar))
        return {DefaultToolbarIdentifier, RulesToolbarIdentifier,   StorageToolbarIdentifier, ComponentToolbarIdentifier,
                WorldToolbarIdentifier,   UpdatesToolbarIdentifier, DemoToolbarIdentifier};
    return {HomeToolbarIdentifier,      WorkToolbarIdentifier,      NoteToolbarIdentifier,
            SocialToolbarIdentifier,    OptionsToolbarIdentifier,   ABToolbarIdentifier,
            DayliteToolbarIdentifier,   EntourageToolbarIdentifier, GoogleToolbarIdentifier,
            SeparatorToolbarItemIdentifier};
}

// populate makes exactly these items checkable; the spacers are left out because they stand for no
// view.
QStringList ToolbarDelegate::toolbarSelectableItemIdentifiers(const QToolBar* toolbar) const
{
    if (isConfigurationToolbar(toolbar))
        return {DefaultToolbarIdentifier, RulesToolbarIdentifier,   ComponentToolbarIdentifier, StorageToolbarIdentifier,
                WorldToolbarIdentifier,   UpdatesToolbarIdentifier, DemoToolbarIdentifier};
    return {HomeToolbarIdentifier,    WorkToolbarIdentifier, SocialToolbarIdentifier,
            NoteToolbarIdentifier,    OptionsToolbarIdentifier, ABToolbarIdentifier,
            DayliteToolbarIdentifier, EntourageToolbarIdentifier, GoogleToolbarIdentifier};
}

// Looks in the fixed configuration table first, then goes through the panel's identifiers. The
// result is built anew on each call, so preferences and installed applications are read as they
// are at that moment.
ToolbarItem ToolbarDelegate::toolbarItemForItemIdentifier(const QString& identifier) const
{
    ToolbarItem item;
    item.identifier = identifier;
    if (const auto found = configurationItems().constFind(identifier); found != configurationItems().constEnd()) {
        item.label = found->label;
        item.paletteLabel = found->paletteLabel;
        item.toolTip = found->toolTip;
        item.image = found->image;
        item.action = found->action;
        item.iconName = themeIconForImage(item.image);
        return item;
    }
    // The panel's items: label, palette label and tool tip are one text.
    auto panelItem = [&item](const QString& label, const QString& image, const QString& action) {
        item.label = item.paletteLabel = item.toolTip = label;
        item.image = image;
        item.iconName = themeIconForImage(image);
        item.action = action;
    };
    // Uses an installed application's own icon: panelItem runs with no image name, and the icon
    // name it leaves is then replaced. A null answer becomes an empty string, the mark of an item
    // without an image.
    auto applicationItem = [&](const QString& label, const QString& bundleIdentifier, const QString& action) {
        panelItem(label, QString(), action);
        const QString icon = facts_.iconForApplication(bundleIdentifier);
        item.iconName = icon.isNull() ? QStringLiteral("") : icon;
    };
    // The Home and Work labels are the user's own names from the preferences; a toolbar already
    // filled keeps the old text until its items are made again.
    if (identifier == HomeToolbarIdentifier)
        panelItem(ud_.stringForKey(QStringLiteral("cvHomeName")), QStringLiteral("Account"), QStringLiteral("showHomeView"));
    else if (identifier == WorkToolbarIdentifier)
        panelItem(ud_.stringForKey(QStringLiteral("cvWorkName")), QStringLiteral("Company"), QStringLiteral("showWorkView"));
    else if (identifier == SocialToolbarIdentifier)
        panelItem(QStringLiteral("Social"), QStringLiteral("butterfly"), QStringLiteral("showSocialView"));
    else if (identifier == NoteToolbarIdentifier)
        panelItem(QStringLiteral("Note"), QStringLiteral("Notes"), QStringLiteral("showNoteView"));
    else if (identifier == OptionsToolbarIdentifier)
        panelItem(QStringLiteral("Options"), QStringLiteral("General"), QStringLiteral("showOptionsView"));
    else if (identifier == ABToolbarIdentifier) {
        // The vCard folder is no application of its own: the address-book icon stands for it.
        panelItem(QStringLiteral("AddressBook"), QStringLiteral("AddressBook"), QStringLiteral("showAddressBookView"));
    } else if (identifier == DayliteToolbarIdentifier)
        applicationItem(QStringLiteral("Daylite"), QStringLiteral("com.marketcircle.Daylite3"), QStringLiteral("showDayliteView"));
    else if (identifier == EntourageToolbarIdentifier)
        applicationItem(QStringLiteral("Entourage"), QStringLiteral("com.microsoft.Entourage"), QStringLiteral("showEntourageView"));
    else if (identifier == GoogleToolbarIdentifier)
        panelItem(QStringLiteral("Google"), QStringLiteral("Google"), QStringLiteral("showGoogleView"));
    else
        item.label = item.paletteLabel = identifier;
    return item;
}

// Takes either kind of name that ToolbarItem::iconName can hold. Setting the fallback theme
// affects the whole process, not just this lookup.
QIcon ToolbarDelegate::iconNamed(const QString& name)
{
    if (name.isEmpty())
        return {};
    // An absolute path is an image file, which a theme lookup by name would not find.
    if (QFileInfo(name).isAbsolute())
        return QIcon(name);
    // Without a desktop theme (offscreen, bare X servers) the standard one is looked up.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    QIcon icon = QIcon::fromTheme(name);
    // Some themes carry only the symbolic form: when "user-home" is not found,
    // "user-home-symbolic" is tried.
    if (icon.isNull())
        icon = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
    return icon;
}

// The toolbar must not be null. Items are appended to what it already holds, so a second call on
// the same toolbar would double them.
QActionGroup* ToolbarDelegate::populate(QToolBar* toolbar, std::function<void(const QString& action)> perform) const
{
    auto* group = new QActionGroup(toolbar);
    group->setExclusive(true);
    const QStringList selectable = toolbarSelectableItemIdentifiers(toolbar);
    for (const QString& identifier : toolbarDefaultItemIdentifiers(toolbar)) {
        if (identifier == SeparatorToolbarItemIdentifier) {
            toolbar->addSeparator();
            continue;
        }
        if (identifier == FlexibleSpaceToolbarItemIdentifier) {
            // QToolBar has no flexible space of its own; an empty widget with an expanding width
            // policy takes up the free room instead.
            auto* space = new QWidget(toolbar);
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            toolbar->addWidget(space);
            continue;
        }
        const ToolbarItem item = toolbarItemForItemIdentifier(identifier);
        QAction* action = toolbar->addAction(iconNamed(item.iconName), item.label);
        // The object name lets a caller find the action by its identifier, whatever label the user
        // has chosen for it.
        action->setObjectName(identifier);
        action->setToolTip(item.toolTip);
        action->setCheckable(selectable.contains(identifier));
        if (action->isCheckable())
            group->addAction(action);
        // The lambda holds its own copies of perform and the action name and nothing of the
        // delegate, so a click does not need the delegate to be alive. With the toolbar as
        // context, the connection ends when the toolbar is destroyed.
        QObject::connect(action, &QAction::triggered, toolbar, [perform, name = item.action] {
            if (perform && !name.isEmpty())
                perform(name);
        });
    }
    // No action is checked yet; the caller can use the group to mark the view shown at the start.
    return group;
}

} // namespace carvello::capture::panel
