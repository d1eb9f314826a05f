/*
 * Looks up desktop entries, tells whether their programs run and starts them. A lookup by
 * identifier yields a DesktopEntry, which the caller hands back for the running check or the
 * launch. That check asks the session bus first and scans the process table only when no name
 * matches. The constructor fills in a missing bus query or launcher, so the methods call both
 * without a test.
 */
#include "platform/Workspace.h"

#include "platform/CarvelloBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <atomic>

namespace carvello::platform {

namespace {

// Null selects the built-in workspace. The pointer is not owned: the object must outlive its use
// here and any reference already handed out.
std::atomic<Workspace*> g_replacement{nullptr};

QString canonical(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist; cleaning the text still lets two
    // spellings compare equal, so a missing /opt/a/../b becomes /opt/b.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

// The first two words of a process's command line (NUL-separated).
QStringList leadingCommandWords(const QString& cmdlinePath)
{
    QFile file(cmdlinePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> words = file.read(64 * 1024).split('\0');
    QStringList out;
    for (qsizetype i = 0; i < words.size() && out.size() < 2; ++i)
        out << QFile::decodeName(words[i]);
    return out;
}

} // namespace

Workspace::Workspace() : Workspace(Options()) {}

Workspace::Workspace(Options options) : options_(std::move(options))
{
    if (!options_.busNames)
        options_.busNames = [] { return CarvelloBus::registeredNames(); };
    if (!options_.launcher)
        options_.launcher = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
}

Workspace& Workspace::sharedWorkspace()
{
    if (Workspace* workspace = g_replacement.load())
        return *workspace;
    static Workspace standard;
    return standard;
}

void Workspace::setSharedWorkspace(Workspace* workspace)
{
    g_replacement.store(workspace);
}

std::optional<DesktopEntry> Workspace::installedApplication(const QString& identifier) const
{
    std::optional<DesktopEntry> entry = DesktopApplications::entryForIdentifier(identifier);
    if (!entry || DesktopApplications::resolvedProgram(*entry).isEmpty())
        return std::nullopt;
    return entry;
}

QString Workspace::absolutePathForAppBundleWithIdentifier(const QString& identifier) const
{
    const std::optional<DesktopEntry> entry = DesktopApplications::entryForIdentifier(identifier);
    return entry ? entry->filePath : QString();
}

bool Workspace::isRunning(const DesktopEntry& entry) const
{
    QString identifier = entry.id;
    if (identifier.endsWith(QLatin1String(".desktop")))
        identifier.chop(8);
    for (const QString& name : options_.busNames()) {
        if (name.compare(identifier, Qt::CaseInsensitive) == 0)
            return true;
    }
    const QString program = DesktopApplications::resolvedProgram(entry);
    return !program.isEmpty() && isProgramRunning(program, entry.program());
}

bool Workspace::isProgramRunning(const QString& programPath, const QString& programAsWritten) const
{
    if (programPath.isEmpty())
        return false;
    const QString wanted = canonical(programPath);
    const bool bareName = !programAsWritten.isEmpty() && !programAsWritten.contains(QLatin1Char('/'));
    const QDir root(options_.procRoot);
    const QStringList pids = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString processFolder = root.filePath(pid);
        QString exe = QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget();
        // Linux adds this mark to the link target when the running file was removed or replaced,
        // as by an upgrade; with its 10 characters left on, the paths would not match.
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        if (!exe.isEmpty() && (exe == programPath || canonical(exe) == wanted))
            return true;
        // The link can be unreadable for another user's process, and for a script it names the
        // interpreter. A command line of /usr/bin/python3 /opt/tool/main.py matches on its second
        // word.
        const QStringList words = leadingCommandWords(processFolder + QStringLiteral("/cmdline"));
        for (const QString& word : words) {
            if (!word.isEmpty() && QDir::isAbsolutePath(word) && (word == programPath || canonical(word) == wanted))
                return true;
        }
        // A bare name is compared with the first word only, so an argument that happens to equal
        // it does not count.
        if (bareName && !words.isEmpty() && words.first() == programAsWritten)
            return true;
    }
    return false;
}

bool Workspace::launchApplication(const DesktopEntry& entry) const
{
    const QString program = DesktopApplications::resolvedProgram(entry);
    if (program.isEmpty())
        return false;
    // The first element is dropped because the program is passed separately: {tool, --new} starts
    // the resolved path with {--new}.
    return options_.launcher(program, entry.arguments.mid(1));
}

} // namespace carvello::platform
