#include "platform/DesktopApplications.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace carvello::platform::DesktopApplications {

namespace {

// The escapes of a desktop file's string values.
QString unescapeValue(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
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
        default:
            out += QLatin1Char('\\');
            out += e;
            break;
        }
    }
    return out;
}

bool isVersionKey(const QString& key)
{
    return key.startsWith(QLatin1String("X-")) && key.endsWith(QLatin1String("Version"))
           && key != QLatin1String("X-Desktop-File-Install-Version");
}

// The desktop-file id of a file below an applications folder: its relative path with "/" as "-".
QString desktopFileId(const QDir& folder, const QString& filePath)
{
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
        if (caseInsensitiveMatch.isEmpty() && id.compare(wantedId, Qt::CaseInsensitive) == 0)
            caseInsensitiveMatch = path;
    }
    return caseInsensitiveMatch;
}

QString dataHome()
{
    const QString set = qEnvironmentVariable("XDG_DATA_HOME");
    if (!set.isEmpty())
        return set;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

} // namespace

QStringList applicationFolders()
{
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
        if (!entry || entry->hidden)
            return std::nullopt;
        entry->id = desktopFileId(QDir(folder), path);
        return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> readDesktopFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    DesktopEntry entry;
    entry.filePath = path;
    entry.id = QFileInfo(path).fileName();
    bool inGroup = false;
    bool sawGroup = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unescapeValue(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
        else if (entry.version.isEmpty() && isVersionKey(key))
            entry.version = value;
    }
    if (!sawGroup)
        return std::nullopt;
    entry.arguments = splitExec(entry.exec);
    return entry;
}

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
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            finish();
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            inArgument = true;
            continue;
        }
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
    finish();
    return arguments;
}

QString resolvedProgram(const DesktopEntry& entry)
{
    const QString program = entry.program();
    if (program.isEmpty())
        return {};
    QString path = program;
    if (!QDir::isAbsolutePath(program)) {
        if (program.contains(QLatin1Char('/')))
            return {};
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return {};
    }
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

} // namespace carvello::platform::DesktopApplications
