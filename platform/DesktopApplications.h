#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace carvello::platform {

// What an application's desktop file says about it.
struct DesktopEntry {
    QString id;            // desktop-file id: "com.velmora.carvello.desktop"
    QString filePath;      // where the file is
    QString name;          // Name
    QString icon;          // Icon
    QString version;       // the first X-...-Version key (the application's own version); "" when none
    QString exec;          // Exec as written (after the file's escapes)
    QStringList arguments; // Exec split into program and arguments, field codes removed
    QStringList mimeTypes; // MimeType, split at ";"
    bool hidden = false;   // Hidden=true: the entry counts as removed

    // The program Exec names ("" when Exec is empty).
    QString program() const { return arguments.isEmpty() ? QString() : arguments.first(); }
};

// Finds applications by identifier among the desktop files of the XDG application folders.
namespace DesktopApplications {

// $XDG_DATA_HOME/applications (default ~/.local/share), then each $XDG_DATA_DIRS/applications
// (default /usr/local/share:/usr/share), in that order of precedence.
QStringList applicationFolders();

// The entry whose desktop-file id is the identifier plus ".desktop" (letter case aside; the exact
// case wins inside a folder); the first folder that has it decides, so a hidden entry there hides
// the others. Never a partial match: "com.foo" does not find "com.foobar.desktop". Empty for an
// absent or empty identifier, when there is no such file, or when it is hidden.
std::optional<DesktopEntry> entryForIdentifier(const QString& identifier);

// The first entry, in folder order (each desktop-file id once), whose Name or whose id without
// ".desktop" equals the name, letter case aside; hidden entries do not count. Empty for an absent
// or empty name or when none matches.
std::optional<DesktopEntry> entryForName(const QString& name);

// The application that opens "scheme:" addresses: the first installed entry that the
// [Default Applications] groups of the mimeapps.list files name for "x-scheme-handler/<scheme>"
// (read in the XDG order: config home, config dirs, then the application folders; desktop-specific
// files first), else the first entry whose MimeType lists that type. Empty when there is none.
std::optional<DesktopEntry> defaultApplicationForScheme(const QString& scheme);

// Reads the [Desktop Entry] group of a desktop file; empty when it cannot be read or has no group.
std::optional<DesktopEntry> readDesktopFile(const QString& path);

// Splits an Exec value into program and arguments by the desktop-entry quoting rules (double
// quotes; \" \` \$ \\ inside them) and removes the field codes (%f %F %u %U %i %c %k ...); "%%"
// stays as "%". Nothing is ever handed to a shell.
QStringList splitExec(const QString& exec);

// The absolute path of an entry's program: itself when absolute, else found through PATH; "" when
// it is not an executable file.
QString resolvedProgram(const DesktopEntry& entry);

} // namespace DesktopApplications
} // namespace carvello::platform
