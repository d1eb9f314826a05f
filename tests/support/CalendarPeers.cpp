/*
 * Runs two command line calendar programs over a calendar folder and hands back what they printed.
 * Each list function first writes the program's settings below the temporary home, then starts it
 * through runPeer, whose environment points HOME and the XDG folders at that same home, so the
 * program finds these settings rather than the user's. The settings must be in place before the
 * start.
 */
#include "support/CalendarPeers.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace carvello::testing::CalendarPeers {

namespace {

Run runPeer(const QString& program, const QStringList& arguments, const TempHome& home)
{
    Run result;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that is not installed comes here as an empty name, fails to start and yields the
    // default Run: finished is false, the exit code -1, and so ok() is false.
    if (!process.waitForStarted(10000))
        return result;
    // Ends the standard input, so that a program reading it sees its end instead of waiting out
    // the 60 seconds.
    process.closeWriteChannel();
    result.finished = process.waitForFinished(60000);
    if (!result.finished)
        process.kill();
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

bool writeConfig(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

QString todoman() { return QStandardPaths::findExecutable(QStringLiteral("todoman")); }
QString khal() { return QStandardPaths::findExecutable(QStringLiteral("khal")); }

Run todomanList(const TempHome& home, const QString& calendarFolder)
{
    writeConfig(home.filePath(QStringLiteral(".config/todoman/config.py")),
                QStringLiteral("path = \"%1/*\"\ndate_format = \"%Y-%m-%d\"\ntime_format = \"%H:%M\"\n").arg(calendarFolder));
    return runPeer(todoman(), {QStringLiteral("--porcelain"), QStringLiteral("list")}, home);
}

QJsonArray todomanTodos(const Run& run) { return QJsonDocument::fromJson(run.out).array(); }

Run khalList(const TempHome& home, const QString& calendarFolder, const QString& timeZone, const QString& fromDay,
             const QString& days)
{
    // The two-argument arg() fills %1 and %2 in one pass, so a folder name holding "%2" stays as
    // it is. %H, %Y and the like are left alone, as place markers are digits.
    writeConfig(home.filePath(QStringLiteral(".config/khal/config")),
                QStringLiteral("[calendars]\n[[mine]]\npath = %1/*\ntype = discover\n"
                               "[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                               "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                               "local_timezone = %2\ndefault_timezone = %2\n")
                    .arg(calendarFolder, timeZone));
    return runPeer(khal(),
                   {QStringLiteral("list"), QStringLiteral("--format"),
                    QStringLiteral("{start} {end} {title} [{calendar}] {description}"), fromDay, days},
                   home);
}

} // namespace carvello::testing::CalendarPeers
