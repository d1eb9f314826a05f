/*
 * Works out the application's folders and files from the environment and creates folders on
 * request. The XDG variables and HOME are read again at each call and nothing is cached, so two
 * calls can differ if the environment changes between them. The path functions only build text; a
 * caller that needs the folder to exist calls ensureFolder first.
 */
#include "platform/SupportPaths.h"

#include "platform/Bundle.h"

#include <QDir>
#include <QFileInfo>

namespace carvello::platform::SupportPaths {

namespace {

QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative value counts as unset, since it would make the result depend on the current
    // directory.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(homeFolder() + QLatin1Char('/') + fallbackBelowHome);
}

} // namespace

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : QDir::cleanPath(home);
}

QString supportFolder()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QLatin1Char('/') + Bundle::name();
}

QString backupFolder() { return supportFolder() + QStringLiteral("/backup"); }
QString tmpFolder() { return supportFolder() + QStringLiteral("/tmp"); }
QString scriptsFolder() { return supportFolder() + QStringLiteral("/scripts"); }
QString postProcessFolder() { return scriptsFolder() + QStringLiteral("/postProcess"); }
QString citationFolder() { return scriptsFolder() + QStringLiteral("/citation"); }
QString googleLogsFolder() { return supportFolder() + QStringLiteral("/googleLogs"); }

QString preferencesFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QLatin1Char('/') + Bundle::makerName();
}

QString preferencesFile()
{
    return preferencesFolder() + QLatin1Char('/') + Bundle::identifier() + QStringLiteral(".plist");
}

QString logFolder()
{
    return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + QLatin1Char('/') + Bundle::makerName();
}

QString logFile() { return logFolder() + QLatin1Char('/') + Bundle::identifier() + QStringLiteral(".log"); }

QString desktopFolder() { return xdgFolder("XDG_DESKTOP_DIR", QStringLiteral("Desktop")); }

QString folderFromSetting(const QString& settingValue, const QString& fallback)
{
    // Surrounding white space is dropped, so a value of blanks alone also gives the fallback,
    // which is returned as it stands.
    const QString value = settingValue.trimmed();
    if (value.isEmpty())
        return fallback;
    const QString home = homeFolder();
    if (value == u"~")
        return home;
    if (value.startsWith(QStringLiteral("~/")))
        return QDir::cleanPath(home + value.mid(1));
    // Anything else that is not absolute lands here, "~x" included: it becomes /home/u/~x, not
    // another user's home.
    if (QDir::isRelativePath(value))
        return QDir::cleanPath(home + u'/' + value);
    return QDir::cleanPath(value);
}

bool ensureFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    // mkpath also succeeds for a folder that is already there, so repeated calls do no harm.
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

} // namespace carvello::platform::SupportPaths
