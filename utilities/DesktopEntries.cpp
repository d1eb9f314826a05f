/*
 * Finds desktop entries by id, by name or by URL scheme, following the XDG folder order. The
 * searches rest on applicationFolders(), which puts the user's folder first, and on read(), which
 * parses one file, so an earlier folder takes precedence over a later one. A scheme is looked up
 * in the mimeapps.list files first, and the installed entries are scanned only when those give no
 * usable id. Nothing is cached: folders, files and environment variables are read again on each
 * call.
 */
#include "utilities/DesktopEntries.h"

#include "platform/SupportPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace carvello::utilities {

QStringList DesktopEntry::mimeTypes() const
{
    // Skipping empty parts drops the one after the usual closing semicolon, so
    // "text/html;text/plain;" gives two types.
    return values.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

namespace DesktopEntries {

namespace {

QString homeFolder()
{
    return platform::SupportPaths::homeFolder();
}

QString xdgHome(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative path in the variable is ignored, as the XDG rules ask, and the default below the
    // home folder is used.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir(homeFolder()).filePath(fallbackBelowHome);
}

QStringList xdgDirs(const char* variable, const QString& fallback)
{
    QStringList dirs;
    const QString value = qEnvironmentVariable(variable);
    // The fallback replaces only an unset or empty variable; one that holds nothing but relative
    // paths gives an empty list.
    for (const QString& dir : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs << QDir::cleanPath(dir);
    }
    return dirs;
}

QString withSuffix(const QString& id)
{
    return id.endsWith(QStringLiteral(".desktop")) ? id : id + QStringLiteral(".desktop");
}

// The desktop id of a file below an applications folder: its relative path with "/" as "-".
QString idFor(const QString& folder, const QString& path)
{
    // For example, "office/writer.desktop" below the folder gets the id "office-writer.desktop".
    return QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
}

// Every installed entry, each id once, in lookup order (earlier folders hide later ones).
QList<DesktopEntry> allEntries()
{
    QList<DesktopEntry> entries;
    QSet<QString> seen;
    for (const QString& folder : applicationFolders()) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext())
            paths << it.next();
        // The iterator promises no order, so sorting makes the result repeatable. It also settles
        // clashes within a folder: "a-b.desktop" sorts before "a/b.desktop" and wins, which agrees
        // with the order findById() tries them in.
        paths.sort();
        for (const QString& path : paths) {
            const QString id = idFor(folder, path);
            if (seen.contains(id))
                continue;
            // The id is taken before the file is parsed, so a file that read() rejects still hides
            // the same id in later folders.
            seen.insert(id);
            if (auto entry = read(path, id))
                entries << *entry;
        }
    }
    return entries;
}

// The mimeapps.list files in the order the XDG rules read them.
QStringList mimeappsFiles()
{
    QStringList desktops;
    for (const QString& name : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << name.toLower();
    QStringList folders;
    folders << xdgHome("XDG_CONFIG_HOME", QStringLiteral(".config"));
    folders << xdgDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    folders << applicationFolders();
    QStringList files;
    // The folder outranks the desktop name: with XDG_CURRENT_DESKTOP "A:B" each folder gives
    // a-mimeapps.list, b-mimeapps.list and mimeapps.list before the next folder's turn.
    for (const QString& folder : folders) {
        for (const QString& desktop : desktops)
            files << QDir(folder).filePath(desktop + QStringLiteral("-mimeapps.list"));
        files << QDir(folder).filePath(QStringLiteral("mimeapps.list"));
    }
    return files;
}

// The desktop ids listed for a type in one group of a mimeapps.list file.
QStringList listedIds(const QString& file, const QString& group, const QString& mimeType)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString current;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        if (current != group)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first line for the type ends the search of this file, even if its list is empty. The
        // ids keep any blanks around them, so the caller trims them.
        if (eq > 0 && line.left(eq).trimmed() == mimeType)
            return line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace

QStringList applicationFolders()
{
    QStringList folders;
    folders << QDir(xdgHome("XDG_DATA_HOME", QStringLiteral(".local/share"))).filePath(QStringLiteral("applications"));
    for (const QString& dir : xdgDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        folders << QDir(dir).filePath(QStringLiteral("applications"));
    // The first occurrence of a folder stays, so its precedence is unchanged.
    folders.removeDuplicates();
    return folders;
}

std::optional<DesktopEntry> read(const QString& path, const QString& id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DesktopEntry entry;
    entry.path = QFileInfo(path).absoluteFilePath();
    entry.id = id.isEmpty() ? QFileInfo(path).fileName() : id;
    bool inEntryGroup = false;
    bool sawEntryGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches collection off, so the Name or Exec of a "[Desktop
            // Action ...]" group can't mix with the entry's own keys.
            inEntryGroup = line == QStringLiteral("[Desktop Entry]");
            sawEntryGroup = sawEntryGroup || inEntryGroup;
            continue;
        }
        if (!inEntryGroup)
            continue;
        // Only the first "=" separates key and value: "Exec=env A=b" keeps "env A=b" whole.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Translated keys such as "Name[de]" are left out, and the first of two equal keys counts.
        if (key.contains(QLatin1Char('[')) || entry.values.contains(key))
            continue;
        entry.values.insert(key, line.mid(eq + 1).trimmed());
    }
    // A file without the main group is no desktop entry, while one with an empty group still gives
    // an entry with no values.
    if (!sawEntryGroup)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> findById(const QString& desktopId)
{
    // An id is not a path, so one with a slash is refused before it is joined to a folder.
    if (desktopId.trimmed().isEmpty() || desktopId.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString id = withSuffix(desktopId.trimmed());
    for (const QString& folder : applicationFolders()) {
        // A desktop id "a-b.desktop" may also live as a/b.desktop.
        QStringList candidates {QDir(folder).filePath(id)};
        if (id.contains(QLatin1Char('-')))
            candidates << QDir(folder).filePath(QString(id).replace(QLatin1Char('-'), QLatin1Char('/')));
        for (const QString& path : candidates) {
            if (!QFileInfo(path).isFile())
                continue;
            // Hidden=true marks an entry the user or the system has deleted.
            auto entry = read(path, id);
            // Returning here instead of going on to the next folder lets a hidden entry in the
            // user's folder mask a system-wide one with the same id.
            if (entry && entry->values.value(QStringLiteral("Hidden")) == QStringLiteral("true"))
                return std::nullopt;
            // The first existing file decides: if read() rejects it, the answer is empty and later
            // folders are not tried.
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> findByName(const QString& name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const DesktopEntry& entry : allEntries()) {
        QString bareId = entry.id;
        // The "*.desktop" filter in allEntries() ensures that the id ends in this suffix, so the
        // chop removes nothing else.
        bareId.chop(QStringLiteral(".desktop").size());
        // Display name and bare id count equally, so among several matches the lookup order
        // decides.
        if (entry.name().compare(wanted, Qt::CaseInsensitive) == 0 || bareId.compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> defaultHandlerForScheme(const QString& scheme)
{
    if (scheme.trimmed().isEmpty())
        return std::nullopt;
    // Lower case matters because both comparisons with this type are case-sensitive: "HTTP"
    // becomes "x-scheme-handler/http".
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme.trimmed().toLower();
    for (const QString& file : mimeappsFiles()) {
        for (const QString& id : listedIds(file, QStringLiteral("Default Applications"), mimeType)) {
            // An id whose entry is missing or hidden is passed over, and the next id or the next
            // file gets its chance.
            if (auto entry = findById(id.trimmed()))
                return entry;
        }
    }
    // With no usable default, the first installed entry that declares the type is taken.
    for (const DesktopEntry& entry : allEntries()) {
        if (entry.mimeTypes().contains(mimeType))
            return entry;
    }
    return std::nullopt;
}

} // namespace DesktopEntries
} // namespace carvello::utilities
