/*
 * Names the application and finds its resource files. resourcePath() picks one folder by a fixed
 * order of precedence, and pathForResource() builds a path in it and answers only when a file is
 * there. Nothing is cached, so each call searches again.
 */
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef CARVELLO_VERSION
#define CARVELLO_VERSION "0.0.0"
#endif
#ifndef CARVELLO_SOURCE_RESOURCE_DIR
#define CARVELLO_SOURCE_RESOURCE_DIR ""
#endif
#ifndef CARVELLO_INSTALLED_RESOURCE_DIR
#define CARVELLO_INSTALLED_RESOURCE_DIR "../share/carvello"
#endif

namespace carvello::platform::Bundle {

QString name() { return QStringLiteral("Carvello"); }
QString identifier() { return QStringLiteral("com.velmora.carvello"); }
QString version() { return QStringLiteral(CARVELLO_VERSION); }
QString makerName() { return QStringLiteral("Velmora"); }

QString resourcePath()
{
    const QString fromEnvironment = qEnvironmentVariable("CARVELLO_RESOURCES");
    // Wins over every other place and is returned without a check that the folder exists.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // applicationDirPath() needs an application object; before one is made, both candidates are
    // skipped.
    if (QCoreApplication::instance()) {
        const QDir exe(QCoreApplication::applicationDirPath());
        for (const QString& candidate : {exe.filePath(QStringLiteral("resources")),
                                         exe.filePath(QStringLiteral(CARVELLO_INSTALLED_RESOURCE_DIR))}) {
            // cleanPath resolves the "..": "/opt/bin/../share" becomes "/opt/share".
            if (QFileInfo(candidate).isDir())
                return QDir::cleanPath(candidate);
        }
    }
    return QStringLiteral(CARVELLO_SOURCE_RESOURCE_DIR);
}

QString pathForResource(const QString& name, const QString& type, const QString& subfolder)
{
    QDir dir(resourcePath());
    if (!subfolder.isEmpty())
        dir.setPath(dir.filePath(subfolder));
    const QString file = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    const QString path = dir.filePath(file);
    // A folder of that name does not count and gives null.
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace carvello::platform::Bundle
