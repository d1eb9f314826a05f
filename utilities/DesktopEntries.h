#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace carvello::utilities {

// One application's XDG desktop file (the [Desktop Entry] group; localized keys are not read).
struct DesktopEntry {
    QString id;   // desktop id, "org.example.App.desktop" (subfolders joined with "-")
    QString path; // the desktop file
    QMap<QString, QString> values;

    QString name() const { return values.value(QStringLiteral("Name")); }
    QString exec() const { return values.value(QStringLiteral("Exec")); }
    QString icon() const { return values.value(QStringLiteral("Icon")); }
    QStringList mimeTypes() const;
};

// Lookups of installed applications through their desktop files, read anew at each call.
namespace DesktopEntries {

// $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications (defaults as the XDG rules say).
QStringList applicationFolders();

// Reads a desktop file; nullopt when it cannot be read or holds no [Desktop Entry] group.
std::optional<DesktopEntry> read(const QString& path, const QString& id = {});

// The entry of a desktop id ("firefox", "firefox.desktop", "com.velmora.carvello"); the first
// folder that holds it wins. nullopt when none is installed or the id is empty.
std::optional<DesktopEntry> findById(const QString& desktopId);

// The entry whose Name, or desktop id without ".desktop", equals the name (case ignored).
std::optional<DesktopEntry> findByName(const QString& name);

// The application that handles "scheme:" URLs: the default of the mimeapps.list files for
// "x-scheme-handler/<scheme>", else the first installed entry that lists that type. nullopt if none.
std::optional<DesktopEntry> defaultHandlerForScheme(const QString& scheme);

} // namespace DesktopEntries
} // namespace carvello::utilities
