#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace carvello::utilities {

// File operations beyond the plain file manager: zip archives made and unpacked with the "zip" and
// "unzip" programs (argument lists, no shell, a time limit), copies that never overwrite, emptying a
// folder without following symbolic links, and a file's metadata. Failure lines are always logged.
class VelmoraFileTool {
public:
    VelmoraFileTool() = delete;

    // Time limit of one run of zip or unzip.
    static constexpr int kToolTimeLimitMilliseconds = 120000;

    // Unpacks the archive into the destination folder (made when missing), never overwriting a file
    // already there. The whole archive is refused when any entry is absolute, holds a ".." step or is
    // a symbolic link. true when unzip ran to a clean end; else logs "Unzip failed" and answers false.
    static bool unzipSourceToDestination(const QString& archive, const QString& destination);

    // Makes a new zip archive of the file or folder (its name is the archive's top entry; symbolic
    // links are stored as links). Refuses to replace an existing file at the archive path. true on
    // success; else logs "Zip failed" and answers false (no half-written archive is left behind).
    static bool zipSourceToDestination(const QString& source, const QString& archive);

    // Copies the paths, in order, into a folder "Archive" and zips that folder to the archive path,
    // so the archive holds the one top folder "Archive". The staging folder is private (an "Archive"
    // folder of the user beside the archive is never touched) and removed afterwards. true when the
    // archive was made; a failed copy is logged and the others still go in.
    static bool zipFilesToDestination(const QStringList& paths, const QString& archive);

    // Copies a file, symbolic link (as a link) or folder tree. A file onto an existing folder goes
    // inside it; a folder onto an existing folder merges into it. Never overwrites a file: a clash
    // fails that item. true when everything was copied; else logs "Ditto copy failed".
    static bool copySourceToDestination(const QString& source, const QString& destination);

    // Removes every file below the folder, and with includingFolders also the folders, leaving the
    // folder itself and the hidden items at its top level (names starting with ".") with what they
    // hold. Symbolic links are removed, never followed; a folder that is itself a link is refused.
    // Each item that cannot be removed is reported in an alert "An error occurred when attempting to
    // remove a file!" / "File Name: <relative path>", and the walk goes on.
    static void emptyDirectoryIncludingFolders(const QString& folder, bool includingFolders);

    // The file's metadata (see FileMetadata.h); an empty map when no file exists at the path.
    static QVariantMap metadataForFilePath(const QString& path);

    // True when an archive entry name stays inside the folder it is unpacked to: not empty, not
    // absolute, no ".." step (with "/" or "\" as separator), no control characters.
    static bool isSafeArchiveEntryName(const QString& name);

    // What unzip's listings say of an archive: the entry names of the short listing ("-Z1", one
    // per line) and whether the long listing ("-Z") shows a symbolic link among the entries.
    struct ArchiveListing {
        QStringList names;
        bool hasSymbolicLink = false;
    };
    static ArchiveListing readArchiveListing(const QByteArray& shortListing, const QByteArray& longListing);
};

} // namespace carvello::utilities
