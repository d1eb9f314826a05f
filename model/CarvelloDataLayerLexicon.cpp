// The data layer's share of the lexicon file: export, quit-time backup and import of lexicon files.
#include "model/CarvelloDataLayer.h"

#include "model/DataImporter.h"
#include "model/LexiconFile.h"
#include "model/ReferenceTextFile.h"
#include "platform/LocaleNames.h"
#include "platform/SupportPaths.h"
#include "utilities/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace carvello::model {

namespace Paths = platform::SupportPaths;
using utilities::format;
namespace Log = utilities::Log;
using utilities::Log::logAlways;

namespace {

const QString kBackupFileName = QStringLiteral("userSupportData.txt");
const QString kReportFileName = QStringLiteral("CarvelloCustomLabels.txt");

bool writeAtomically(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

// Removes a file, a link (not what it points at) or a folder tree; nothing when there is none.
void removeItem(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile())
        QFile::remove(path);
    else if (info.isDir())
        QDir(path).removeRecursively();
}

// An archive path in the folder that no file holds yet; the number runs from a random start.
QString freeArchivePath(const QDir& folder, const QString& fileName, const QDateTime& when)
{
    const int start = int(QRandomGenerator::global()->bounded(100));
    for (int step = 0; step < 100; ++step) {
        const QString path = folder.filePath(LexiconFile::archiveName(fileName, when, (start + step) % 100));
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    return {};
}

} // namespace

QString CarvelloDataLayer::exportHintString() const
{
    return LexiconFile::exportTextForLanguageInContext(platform::LocaleNames::currentLanguageCode(),
                                                       managedObjectContext_.get());
}

void CarvelloDataLayer::archiveCustomData()
{
    removeItem(Paths::supportFolder() + QStringLiteral("/data"));
    Paths::ensureFolder(Paths::backupFolder());
    if (!writeAtomically(Paths::backupFolder() + QLatin1Char('/') + kBackupFileName, exportHintString()))
        Log::note(QStringLiteral("CarvelloDataLayer"), QStringLiteral("archiveCustomData"),
                  QStringLiteral("backup not written"));
}

void CarvelloDataLayer::importCustomDataUsingInternal(bool internal)
{
    ManagedObjectContext* context = managedObjectContext_.get();
    if (!context)
        return;
    const QDir folder(internal ? Paths::backupFolder() : Paths::supportFolder());
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (entries.isEmpty())
        return;

    const QDateTime importTime = QDateTime::currentDateTime();
    if (internal)
        DataImporter::importSupportLabelsOnlyInContext(context, ud_);
    LexiconFile::LexiconImporter importer(context, internal);
    QStringList read;
    for (const QString& name : entries) {
        const QString path = folder.filePath(name);
        // Folders are never read, archived or removed, whatever their name.
        if (!name.contains(QStringLiteral(".txt")) || QFileInfo(path).isDir())
            continue;
        // Only regular files: a link, a device or a FIFO under the name is left as it is.
        QString reason;
        const std::optional<QString> text = ReferenceTextFile::readUtf8File(path, platform::SafeFile::Links::Refuse, &reason);
        if (!text) {
            logAlways(format("Lexicon file %@ skipped: %@", name, reason));
            continue;
        }
        importer.importText(*text);
        read << name;
    }

    // The user's files go only once their words are saved: a run ended before (a signal, a crash,
    // a failed save) finds them again at the next start, and words already stored are not stored
    // twice.
    if (!internal && !read.isEmpty()) {
        if (!updateCoreData()) {
            logAlways(QStringLiteral("Lexicon files kept: their words could not be saved in the store"));
        } else if (!zipper_) {
            logAlways(QStringLiteral("Zip failed: no file tool to archive the lexicon files"));
        } else {
            const QDir archive(Paths::supportFolder() + QStringLiteral("/archive"));
            Paths::ensureFolder(archive.path());
            for (const QString& name : read) {
                // A file that is not archived stays and is read again next time; its words are then known.
                const QString path = folder.filePath(name);
                const QString archivePath = freeArchivePath(archive, name, importTime);
                if (!archivePath.isEmpty() && zipper_(path, archivePath))
                    QFile::remove(path);
            }
        }
    }

    const QStringList unconverted = importer.unconvertedLabels();
    if (unconverted.isEmpty())
        return;
    Paths::ensureFolder(Paths::desktopFolder());
    writeAtomically(Paths::desktopFolder() + QLatin1Char('/') + kReportFileName,
                    LexiconFile::unconvertedLabelsReport(unconverted));
    const QString message = QStringLiteral("Carvello has converted data! Some of your labels were not converted!");
    const QString smallText = QStringLiteral("See the file on desktop named 'CarvelloCustomLabels'");
    if (requestAlert_)
        requestAlert_(message, smallText, false);
    else
        logAlways(format("Alert: %@; Small: %@; Terminate: %i", message, smallText, 0));
}

} // namespace carvello::model
