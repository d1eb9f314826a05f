/*
 * Packs and unpacks zip archives by running the zip and unzip programs, and copies, empties and
 * describes files and folders. Unpacking lists the archive and checks its entries before anything
 * is extracted; packing builds the archive in a temporary folder and renames it into place.
 * Packing several files first copies them into a staging folder and then packs that folder like a
 * single source. Copying and packing refuse to replace an existing file. Failures are logged and
 * answered with false, except that emptying a folder shows an alert for an item it cannot remove
 * and metadata comes back as an empty map.
 */
#include "utilities/VelmoraFileTool.h"

#include "utilities/FileMetadata.h"
#include "utilities/Log.h"
#include "utilities/Pattern.h"
#include "utilities/ProcessRunner.h"
#include "utilities/VoruDori.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>

namespace carvello::utilities {

namespace {

const QString kClass = QStringLiteral("VelmoraFileTool");

// zip and unzip take default options from these; -n and the other options here must hold.
const QStringList kToolOptionVariables {QStringLiteral("ZIP"), QStringLiteral("ZIPOPT"), QStringLiteral("UNZIP"),
                                        QStringLiteral("UNZIPOPT"), QStringLiteral("ZIPINFO"), QStringLiteral("ZIPINFOOPT")};

// The zip and unzip runs here go through this function, so they share one time limit and pass the
// same list of option variables.
ProcessResult runTool(const QString& program, const QStringList& arguments, const QString& workingFolder = {})
{
    return runProcess(program, arguments, VelmoraFileTool::kToolTimeLimitMilliseconds, workingFolder,
                      kToolOptionVariables);
}

// Makes the path independent of the folder a tool is run in: zip runs in the source's folder,
// where a relative archive path would mean another place. "." and ".." steps are resolved in the
// text alone, without following links.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Lists an archive's entries; false when unzip cannot read it.
bool archiveEntries(const QString& archive, QStringList& names, bool& hasSymbolicLink)
{
    // Two runs are needed: -Z1 prints bare names, one to a line, while -Z adds the permissions
    // that tell a link from a file. The output parameters are set only after both have succeeded.
    const ProcessResult list = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    if (!list.succeeded())
        return false;
    const ProcessResult details = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z"), archive});
    if (!details.succeeded())
        return false;
    const VelmoraFileTool::ArchiveListing listing =
        VelmoraFileTool::readArchiveListing(list.standardOutput, details.standardOutput);
    names = listing.names;
    hasSymbolicLink = listing.hasSymbolicLink;
    return true;
}

void reportRemovalFailure(const QString& relativePath)
{
    VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(
        QStringLiteral("An error occurred when attempting to remove a file!"),
        format("File Name: %@", relativePath), QStringLiteral("OK"));
}

// Works depth first and carries on after a failure, so one item that cannot be removed does not
// stop the rest. relativePrefix is empty at the top and "sub/" one level down; it serves both the
// alert text and the test for hidden items.
void emptyFolder(const QString& folder, const QString& relativePrefix, bool includingFolders)
{
    // Hidden and System make the listing complete, broken links included; an item left out would
    // stay behind and make the later rmdir fail.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // With the prefix, a top-level ".git" starts with a dot and stays, but "sub/.git" starts
        // with "s" and is removed.
        const QString relative = relativePrefix + entry.fileName();
        // Hidden items at the top level stay, with everything below them.
        if (relative.startsWith(QLatin1Char('.')))
            continue;
        // The link test comes first because isDir follows links: a link to a folder would
        // otherwise be entered and the folder it points to emptied.
        if (entry.isSymLink() || !entry.isDir()) {
            // Removing a link removes the link itself, never what it points to.
            if (!QFile::remove(entry.filePath()))
                reportRemovalFailure(relative);
            continue;
        }
        // The contents must go first, as rmdir removes only an empty folder. If something inside
        // could not be removed, the folder is reported as well.
        emptyFolder(entry.filePath(), relative + QLatin1Char('/'), includingFolders);
        if (includingFolders && !QDir().rmdir(entry.filePath()))
            reportRemovalFailure(relative);
    }
}

// Declared ahead because copyItem and copyFolderContents call each other to walk down a tree.
bool copyItem(const QFileInfo& source, const QString& target);

// Merges into a target folder that already exists. An item that fails makes the result false, but
// its siblings are still copied.
bool copyFolderContents(const QString& sourceFolder, const QString& targetFolder)
{
    if (!QFileInfo(targetFolder).isDir() && !QDir().mkpath(targetFolder))
        return false;
    bool allCopied = true;
    const QFileInfoList entries = QDir(sourceFolder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!copyItem(entry, QDir(targetFolder).filePath(entry.fileName())))
            allCopied = false;
    }
    return allCopied;
}

bool copyItem(const QFileInfo& source, const QString& target)
{
    // exists() follows links and is false for a broken one, so the checks below also ask isSymLink
    // to notice any link already at the target.
    const QFileInfo existing(target);
    if (source.isSymLink()) {
        if (existing.exists() || existing.isSymLink())
            return false;
        // The link's own text, relative or not, as it stands.
        std::error_code error;
        // The error_code overloads report failure through the variable instead of throwing.
        const auto linkText = std::filesystem::read_symlink(QFile::encodeName(source.filePath()).toStdString(), error);
        if (error)
            return false;
        std::filesystem::create_symlink(linkText, QFile::encodeName(target).toStdString(), error);
        return !error;
    }
    if (source.isDir()) {
        // An existing real folder is accepted and merged into; a file or a link in its place is
        // refused, so the copy is not written through a link.
        if (existing.isSymLink() || (existing.exists() && !existing.isDir()))
            return false;
        return copyFolderContents(source.filePath(), target);
    }
    // QFile::copy refuses an existing target, so nothing is overwritten.
    if (existing.exists() || existing.isSymLink())
        return false;
    return QFile::copy(source.filePath(), target);
}

} // namespace

// Accepts only a relative name that has no control characters, no ".." step and no drive letter.
// unzipSourceToDestination asks this for each listed entry before it extracts.
bool VelmoraFileTool::isSafeArchiveEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    static const Pattern separators(QStringLiteral("[/\\\\]"));
    // Both slashes separate steps, and a step must be exactly ".." to be refused: "a/../b" and
    // "a\..\b" fail, "a..b" passes. A folder entry such as "docs/" ends in an empty step, which is
    // accepted. Should the replacement fail, the name is split as it stands.
    for (const QString& step : separators.replaceAll(name, QStringLiteral("/")).value_or(name).split(u'/')) {
        if (step == QStringLiteral(".."))
            return false;
    }
    // A drive letter ("C:") is absolute on the systems that write one.
    static const Pattern drive(QStringLiteral("^[A-Za-z]:"));
    return !drive.containsMatch(name);
}

VelmoraFileTool::ArchiveListing VelmoraFileTool::readArchiveListing(const QByteArray& shortListing,
                                                                    const QByteArray& longListing)
{
    ArchiveListing listing;
    listing.names = QString::fromUtf8(shortListing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The long listing shows each entry's kind as the first letter of its permissions.
    static const Pattern linkEntry = [] {
        // Multiline lets ^ match at the start of each listing line, not just the first.
        // "lrwxrwxrwx " matches, while "-rw-r--r--" and "drwxr-xr-x" do not.
        PatternOptions options;
        options.multiline = true;
        return Pattern(QStringLiteral("^l[-rwxsStT]{9}[\\t\\n\\x0B\\f\\r ]"), options);
    }();
    listing.hasSymbolicLink = linkEntry.containsMatch(QString::fromUtf8(longListing));
    return listing;
}

bool VelmoraFileTool::unzipSourceToDestination(const QString& archive, const QString& destination)
{
    const QString source = absolute(archive);
    const QString target = absolute(destination);
    // Returns false so that a check can log and leave in one statement. The general line goes to
    // logAlways, the reason to note.
    auto fail = [](const QString& reason) {
        Log::logAlways(QStringLiteral("Unzip failed"));
        Log::note(kClass, QStringLiteral("unzipSource:toDestination:"), reason);
        return false;
    };
    if (archive.isEmpty() || destination.isEmpty() || !QFileInfo(source).isFile())
        return fail(QStringLiteral("no archive at the source path"));

    QStringList names;
    bool hasSymbolicLink = false;
    if (!archiveEntries(source, names, hasSymbolicLink))
        return fail(QStringLiteral("the source is not a readable zip archive"));
    // A single refused entry rejects the whole archive, while the destination is still untouched.
    for (const QString& name : names) {
        if (!isSafeArchiveEntryName(name)) {
            Log::logAlways(format("Unzip refused: the archive entry \"%@\" would land outside the destination", name));
            return fail(QStringLiteral("unsafe entry"));
        }
    }
    // Names alone cannot show where a link leads: with "a" linking to /tmp, an entry "a/x" would
    // be written to /tmp/x although both names pass the check above.
    if (hasSymbolicLink) {
        Log::logAlways(QStringLiteral("Unzip refused: the archive holds a symbolic link"));
        return fail(QStringLiteral("symbolic link entry"));
    }

    // -n: a file already in the destination is kept, never overwritten.
    const ProcessResult run = runTool(QStringLiteral("unzip"),
                                      {QStringLiteral("-q"), QStringLiteral("-n"), source, QStringLiteral("-d"), target});
    // Files extracted before a failure are not removed here, so false does not mean the
    // destination is unchanged.
    if (!run.succeeded())
        return fail(run.timedOut ? QStringLiteral("time limit reached") : QString::fromUtf8(run.standardError).trimmed());
    return true;
}

bool VelmoraFileTool::zipSourceToDestination(const QString& source, const QString& archive)
{
    // The cleaned path has no trailing slash, so "docs/" still yields the file name "docs" that
    // zip is given below; with the slash, fileName() would be empty.
    const QFileInfo item(absolute(source));
    const QString target = absolute(archive);
    auto fail = [](const QString& reason) {
        Log::logAlways(QStringLiteral("Zip failed"));
        Log::note(kClass, QStringLiteral("zipSource:toDestination:"), reason);
        return false;
    };
    // A broken link is a valid source, since -y stores links as links rather than what they point
    // to.
    if (source.isEmpty() || archive.isEmpty() || (!item.exists() && !item.isSymLink()))
        return fail(QStringLiteral("nothing at the source path"));
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return fail(QStringLiteral("a file already exists at the archive path"));
    const QString targetFolder = QFileInfo(target).absolutePath();
    // Must come before the temporary folder, which is created inside this one. mkpath also
    // succeeds when the folder already exists.
    if (!QDir().mkpath(targetFolder))
        return fail(QStringLiteral("the archive's folder cannot be made"));

    // zip writes the new archive, and its own temporary files (-b), in a private folder beside the
    // final one, which goes whatever happens: a failed run (a full disk) leaves nothing behind. The
    // rename at the end never replaces a file.
    QTemporaryDir work(QDir(targetFolder).filePath(QStringLiteral(".zip-XXXXXX")));
    if (!work.isValid())
        return fail(QStringLiteral("no room for the archive in its folder: ") + work.errorString());
    // Being in the same folder tree as the target, the finished archive can normally be moved by a
    // plain rename, without copying its data.
    const QString partial = QDir(work.path()).filePath(QStringLiteral("archive.zip"));
    // Run in the source's folder so its own name is the top entry; "--" and -nw keep names literal.
    const ProcessResult run = runTool(QStringLiteral("zip"),
                                      {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-y"),
                                       QStringLiteral("-b"), work.path(), partial, QStringLiteral("-nw"),
                                       QStringLiteral("--"), item.fileName()},
                                      item.absolutePath());
    // Both output streams are joined so that the reason is logged whichever one zip wrote it to.
    if (!run.succeeded())
        return fail(run.timedOut ? QStringLiteral("time limit reached") : QString::fromUtf8(run.standardOutput + run.standardError).trimmed());
    if (!QFileInfo(partial).isFile() || !QFile::rename(partial, target))
        return fail(QStringLiteral("the archive could not be put in place"));
    return true;
}

// The files are gathered under a folder named "Archive", which becomes the top entry of the zip.
// Unlike zipSourceToDestination, this needs the archive's folder to exist already.
bool VelmoraFileTool::zipFilesToDestination(const QStringList& paths, const QString& archive)
{
    const QString target = absolute(archive);
    const QString targetFolder = QFileInfo(target).absolutePath();
    if (archive.isEmpty() || !QFileInfo(targetFolder).isDir()) {
        Log::logAlways(QStringLiteral("Zip failed"));
        return false;
    }
    QTemporaryDir staging(QDir(targetFolder).filePath(QStringLiteral(".staging-XXXXXX")));
    const QString archiveFolder = QDir(staging.path()).filePath(QStringLiteral("Archive"));
    if (!staging.isValid() || !QDir().mkdir(archiveFolder)) {
        Log::logAlways(QStringLiteral("Zip failed"));
        return false;
    }
    // A failed copy is logged and the loop goes on, so the result speaks for the archive and not
    // for each path. Of x/a.txt and y/a.txt only the first goes in, because the second finds its
    // name taken. A folder adds its contents, not itself.
    for (const QString& path : paths)
        copySourceToDestination(path, archiveFolder);
    // zipSource logs "Zip failed" itself; the staging folder goes away with its contents either way.
    return zipSourceToDestination(archiveFolder, target);
}

// A folder's contents go into the destination: copying /a/docs to /b puts /a/docs/x at /b/x. A
// file or link goes inside an existing folder under its own name; otherwise the destination is its
// new path.
bool VelmoraFileTool::copySourceToDestination(const QString& source, const QString& destination)
{
    auto fail = []() {
        Log::logAlways(QStringLiteral("Ditto copy failed"));
        return false;
    };
    if (source.isEmpty() || destination.isEmpty())
        return fail();
    const QFileInfo item(absolute(source));
    QString target = absolute(destination);
    if (!item.exists() && !item.isSymLink())
        return fail();

    const QFileInfo destinationInfo(target);
    // A link to a folder does not count as a folder here; copyItem then refuses it as an existing
    // target.
    const bool intoFolder = destinationInfo.isDir() && !destinationInfo.isSymLink();
    if (item.isDir() && !item.isSymLink()) {
        // A folder copied into itself would never end.
        const QString from = item.canonicalFilePath();
        // canonicalFilePath is empty for a path that does not exist, hence the plain target in
        // that case. The slash added below keeps neighbours apart: from /a, the target /a/b is
        // refused but /ab is allowed.
        const QString to = intoFolder ? destinationInfo.canonicalFilePath() : target;
        if (to == from || to.startsWith(from + QLatin1Char('/')))
            return fail();
    } else if (intoFolder) {
        target = QDir(target).filePath(item.fileName());
    }
    // Missing parent folders are made before the copy and stay even if the copy is then refused.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return fail();
    if (!copyItem(item, target))
        return fail();
    return true;
}

// The folder itself stays. Without includingFolders the files go at every level but the tree of
// subfolders remains.
void VelmoraFileTool::emptyDirectoryIncludingFolders(const QString& folder, bool includingFolders)
{
    // QDir takes an empty path for the current folder, so an empty argument must not get as far as
    // the removal.
    if (folder.isEmpty())
        return;
    const QFileInfo info(folder);
    // Checked before isDir, which follows the link and would let the folder behind it be emptied.
    if (info.isSymLink()) {
        Log::logAlways(format("Empty folder refused: %@ is a symbolic link", folder));
        return;
    }
    if (!info.isDir())
        return;
    emptyFolder(info.absoluteFilePath(), QString(), includingFolders);
}

// A missing file and unreadable metadata both give an empty map; only the log tells them apart.
QVariantMap VelmoraFileTool::metadataForFilePath(const QString& path)
{
    const QString op = QStringLiteral("metadataForFilePath:");
    Log::value(kClass, op, QStringLiteral("thisPath"), path);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Log::note(kClass, op, QStringLiteral("file does not exist"));
        return {};
    }
    const auto metadata = fileMetadata(path);
    if (!metadata) {
        Log::note(kClass, op, QStringLiteral("MDItemRef is notValid"));
        return {};
    }
    return *metadata;
}

} // namespace carvello::utilities
