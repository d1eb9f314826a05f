/*
 * Finds applications by reading desktop files from disk at each call; nothing is cached.
 * applicationFolders fixes the precedence, and the lookups walk its folders in that order, either
 * for one id (findInFolder) or for the whole set (allEntries). Both ways lead through
 * readDesktopFile, which parses the file and has splitExec cut up its Exec value. Scheme lookups
 * consult the mimeapps.list files first and fall back to the declared MIME types. resolvedProgram
 * then turns an entry into a path that can be run.
 */
#include "platform/DesktopApplications.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace carvello::platform::DesktopApplications {

namespace {

// Desktop files and mimeapps.list files are small; anything larger is not one.
constexpr qint64 kLargestDesktopFile = 1024 * 1024;

// The escapes of a desktop file's string values.
QString unescapeValue(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash at the very end has no partner and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
            out += c;
            continue;
        }
        const QChar e = raw[++i];
        switch (e.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        // An unknown escape keeps its backslash, because Exec values have a second layer of
        // quoting that splitExec undoes. A \" in the file reaches it unchanged, while \\$ becomes
        // \$ here and, inside quotes, $ there.
        default:
            out += QLatin1Char('\\');
            out += e;
            break;
        }
    }
    return out;
}

// Accepts keys such as "X-Foo-Version". The excluded key records the version of the
// desktop-file-install tool, not of the application.
bool isVersionKey(const QString& key)
{
    return key.startsWith(QLatin1String("X-")) && key.endsWith(QLatin1String("Version"))
           && key != QLatin1String("X-Desktop-File-Install-Version");
}

// The desktop-file id of a file below an applications folder: its relative path with "/" as "-".
QString desktopFileId(const QDir& folder, const QString& filePath)
{
    // "kde/foo.desktop" below the folder has the id "kde-foo.desktop". The folder must be the
    // applications folder itself, since a deeper one would drop the prefix.
    return folder.relativeFilePath(filePath).replace(QLatin1Char('/'), QLatin1Char('-'));
}

// The file in one folder whose id is the wanted one; the exact letter case wins.
QString findInFolder(const QString& folderPath, const QString& wantedId)
{
    const QDir folder(folderPath);
    if (!folder.exists())
        return {};
    QString caseInsensitiveMatch;
    QDirIterator it(folderPath, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString id = desktopFileId(folder, path);
        if (id == wantedId)
            return path;
        // Only the first inexact match is remembered, and the scan goes on because an exact one
        // may still follow.
        if (caseInsensitiveMatch.isEmpty() && id.compare(wantedId, Qt::CaseInsensitive) == 0)
            caseInsensitiveMatch = path;
    }
    return caseInsensitiveMatch;
}

// A variable set to the empty string counts as unset, as the XDG base directory rules ask.
QString dataHome()
{
    const QString set = qEnvironmentVariable("XDG_DATA_HOME");
    if (!set.isEmpty())
        return set;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString configHome()
{
    const QString set = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!set.isEmpty())
        return set;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Every entry that is not hidden, each desktop-file id once, the earlier folder winning.
QList<DesktopEntry> allEntries()
{
    QList<DesktopEntry> entries;
    QStringList seen;
    for (const QString& folderPath : applicationFolders()) {
        const QDir folder(folderPath);
        QStringList paths;
        QDirIterator it(folderPath, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        // Directory order depends on the file system; sorting makes the first match within a
        // folder repeatable.
        paths.sort();
        for (const QString& path : paths) {
            const QString id = desktopFileId(folder, path);
            if (seen.contains(id))
                continue;
            // The id is marked before the file is read, so a hidden or unreadable file in an
            // earlier folder still suppresses the same id in later folders. Marking it after the
            // check would bring back entries that the user has hidden.
            seen << id;
            std::optional<DesktopEntry> entry = readDesktopFile(path);
            if (!entry || entry->hidden)
                continue;
            // Replaces the plain file name set by readDesktopFile, which lacks the subfolder
            // prefix.
            entry->id = id;
            entries << *entry;
        }
    }
    return entries;
}

// The mimeapps.list files in the order the XDG rules read them.
QStringList mimeappsFiles()
{
    // For the value "A:B" each folder contributes a-mimeapps.list, b-mimeapps.list and then
    // mimeapps.list; the names are lower-cased because the files are named so.
    QStringList desktops;
    for (const QString& name : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << name.toLower();
    QStringList folders{configHome()};
    QString configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (configDirs.isEmpty())
        configDirs = QStringLiteral("/etc/xdg");
    folders << configDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << applicationFolders();
    QStringList files;
    for (const QString& folder : folders) {
        for (const QString& desktop : desktops)
            files << QDir(folder).filePath(desktop + QStringLiteral("-mimeapps.list"));
        files << QDir(folder).filePath(QStringLiteral("mimeapps.list"));
    }
    return files;
}

// The desktop-file ids one group of a mimeapps.list file lists for a type.
QStringList listedIds(const QString& path, const QString& group, const QString& mimeType)
{
    // An unreadable file looks the same as one without the type, so the caller simply moves on to
    // the next.
    const SafeFile::Result read = SafeFile::readRegularFile(path, kLargestDesktopFile, SafeFile::Links::Follow);
    if (!read.ok())
        return {};
    QString current;
    for (QString line : QString::fromUtf8(read.data).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The first line for the type decides and later ones in the file are not looked at.
        // "x-scheme-handler/foo=a.desktop;b.desktop;" gives two ids, the empty part after the last
        // semicolon being dropped. Blanks around an id remain for the caller to trim.
        if (current == group && equals > 0 && line.left(equals).trimmed() == mimeType)
            return line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace

std::optional<DesktopEntry> entryForName(const QString& name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const DesktopEntry& entry : allEntries()) {
        // The folder scan lets only names with this ending through, so cutting its length off
        // "com.foo.desktop" leaves "com.foo".
        QString bareId = entry.id;
        bareId.chop(QStringLiteral(".desktop").size());
        // Both tests run on one entry before the next is tried, so an earlier entry that matches
        // by id beats a later one that matches by Name.
        if (entry.name.compare(wanted, Qt::CaseInsensitive) == 0 || bareId.compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> defaultApplicationForScheme(const QString& scheme)
{
    if (scheme.trimmed().isEmpty())
        return std::nullopt;
    // The scheme is expected without its colon; " HTTP" becomes "x-scheme-handler/http".
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme.trimmed().toLower();
    for (const QString& file : mimeappsFiles()) {
        for (QString id : listedIds(file, QStringLiteral("Default Applications"), mimeType)) {
            id = id.trimmed();
            // entryForIdentifier adds the ending again, so its eight characters come off first.
            if (id.endsWith(QLatin1String(".desktop")))
                id.chop(8);
            // An id that is not installed or is hidden does not end the search; the next id in the
            // list, then the next file, gets its turn.
            if (std::optional<DesktopEntry> entry = entryForIdentifier(id))
                return entry;
        }
    }
    // Reached when no list names a usable default: any visible entry that declares the type will
    // do, in folder order.
    for (const DesktopEntry& entry : allEntries()) {
        if (entry.mimeTypes.contains(mimeType))
            return entry;
    }
    return std::nullopt;
}

QStringList applicationFolders()
{
    // cleanPath removes doubled and trailing slashes, so "/usr/share/" and "/usr/share" give the
    // same folder and the duplicate test below can see it. A repeated folder keeps its first,
    // stronger position. The folders need not exist.
    QStringList folders{QDir::cleanPath(dataHome() + QStringLiteral("/applications"))};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString folder = QDir::cleanPath(dir + QStringLiteral("/applications"));
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

std::optional<DesktopEntry> entryForIdentifier(const QString& identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    const QString wantedId = identifier + QStringLiteral(".desktop");
    for (const QString& folder : applicationFolders()) {
        const QString path = findInFolder(folder, wantedId);
        if (path.isEmpty())
            continue;
        std::optional<DesktopEntry> entry = readDesktopFile(path);
        // Returning here instead of going on to the next folder is what lets a user's hidden file
        // override a system one. A file that cannot be read, or that lacks the group, ends the
        // search in the same way.
        if (!entry || entry->hidden)
            return std::nullopt;
        // Taken from the path found, so the letter case is the one on disk and not the one asked
        // for.
        entry->id = desktopFileId(QDir(folder), path);
        return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> readDesktopFile(const QString& path)
{
    const SafeFile::Result read = SafeFile::readRegularFile(path, kLargestDesktopFile, SafeFile::Links::Follow);
    if (!read.ok())
        return std::nullopt;
    DesktopEntry entry;
    entry.filePath = path;
    // Provisional: the folder is not known here, so callers that know it put the full id in its
    // place.
    entry.id = QFileInfo(path).fileName();
    bool inGroup = false;
    bool sawGroup = false;
    const QStringList lines = QString::fromUtf8(read.data).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Any other group, such as "[Desktop Action new]", switches collecting off; its own Name
        // and Exec would otherwise overwrite the main ones.
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it.
        if (equals <= 0)
            continue;
        // Cutting at the first "=" leaves later ones in the value, as in "Exec=env A=1 foo".
        const QString key = line.left(equals).trimmed();
        const QString value = unescapeValue(line.mid(equals + 1).trimmed());
        // Keys must match exactly, so translated ones such as "Name[de]" are ignored. A repeated
        // key overwrites the earlier value, except for the version, where the first non-empty one
        // stays.
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("MimeType"))
            entry.mimeTypes = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
        else if (entry.version.isEmpty() && isVersionKey(key))
            entry.version = value;
    }
    // Only the group is required; an entry without Name or Exec is returned with those fields
    // empty.
    if (!sawGroup)
        return std::nullopt;
    entry.arguments = splitExec(entry.exec);
    return entry;
}

// Scans once, with two flags. quoted says that blanks and "%" are ordinary characters; inArgument
// says that an argument has begun even if it has no characters yet, which is how "" yields an
// empty argument. So foo "" %U gives "foo" and an empty text, while the field code leaves nothing.
QStringList splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    auto finish = [&] {
        if (inArgument)
            arguments << current;
        current.clear();
        inArgument = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // Inside quotes a backslash makes the next character literal, whichever it is; outside
            // quotes a backslash is an ordinary character.
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        // In a run of blanks the second call finds no argument begun and adds nothing.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            finish();
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            inArgument = true;
            continue;
        }
        // Only the code itself goes, so "--file=%f" leaves "--file=", and "100%%" gives "100%". A
        // lone "%" at the end is kept as text.
        if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            if (code == QLatin1Char('%')) {
                current += QLatin1Char('%');
                inArgument = true;
            }
            // Any other field code stands for files, addresses or names the launch does not pass.
            continue;
        }
        current += c;
        inArgument = true;
    }
    // The last argument has no blank after it; one with an unclosed quote is also ended here.
    finish();
    return arguments;
}

QString resolvedProgram(const DesktopEntry& entry)
{
    const QString program = entry.program();
    if (program.isEmpty())
        return {};
    QString path = program;
    // A relative path with a slash is refused, since its meaning would depend on the working
    // directory. A bare name is looked up in PATH.
    if (!QDir::isAbsolutePath(program)) {
        if (program.contains(QLatin1Char('/')))
            return {};
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return {};
    }
    const QFileInfo info(path);
    // isFile is needed as well because directories usually carry the execute permission too.
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

} // namespace carvello::platform::DesktopApplications
