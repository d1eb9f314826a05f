/*
 * Keeps a folder of vCard files as a book of person and group records. Loading parses the files on
 * several threads and joins their records to the book on one; for each file the book remembers its
 * pieces, a digest and a stamp. Edits only set flags, and save() then rewrites, removes or creates
 * the files concerned, after checking by digest that nobody else changed them. refreshFromFolder()
 * takes in outside changes but leaves files with unsaved records alone. Lookups by value use
 * indexes that are built on demand and brought up to date from a set of changed identifiers.
 */
#include "platform/AddressBook.h"

#include "platform/ABVCardMapping.h"
#include "platform/SafeFile.h"
#include "platform/SupportPaths.h"
#include "platform/VCard.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace carvello::platform {

namespace {

// 32 MiB, or 33,554,432 bytes. The same limit applies when a file is read and when it is compared
// before a write.
constexpr qint64 kLargestCardFile = 32 * 1024 * 1024;
// Counts the identifier without its suffix. The allowed characters are ASCII, so the longest name
// has 200 + 4 = 204 bytes, below the 255 that common Linux file systems accept.
constexpr int kMaxFileNameLength = 200;
const QString kMeFileName = QStringLiteral(".me");
const QString kCardSuffix = QStringLiteral(".vcf");

QByteArray digestOf(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

// Keeps to ASCII, so characters and bytes count alike, and leaves out the slash, so an identifier
// can't lead into another folder.
bool isSafeFileCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.'
        || c == u'_' || c == u'-' || c == u'+' || c == u'@';
}

// A file or a link (even a dangling one) stands at the path.
bool somethingAt(const QString& path)
{
    // exists() follows a link and is false for a dangling one, hence the second test: the name is
    // in use even so.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// What tells a file's contents apart without reading them.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    // A real file has no size of -1, so a default stamp never equals the stamp of an existing
    // file. Two default stamps do equal each other.
    off_t size = -1;
    qint64 modifiedNs = 0;
    // The change time moves even when a program sets the modification time back after writing, so
    // such an edit still shows.
    qint64 changedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. The conversion
    // comes first so that the product is computed in 64 bits.
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

// Describes the name itself: for a symbolic link, this is the stamp of the link and not of its
// target. A failed call gives the default stamp, whose inode is 0.
FileStamp stampOfPath(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return stampOf(info);
}

// The last piece of a file may lack a line end. If another card follows it on writing, its BEGIN
// line would otherwise run into the kept text.
QByteArray withLineEnd(const QByteArray& raw)
{
    return raw.endsWith('\n') || raw.endsWith('\r') ? raw : raw + "\r\n";
}

} // namespace

namespace cardfiles {

// One card file as read, before its records join a book: reading and parsing need no book, so
// the files of a folder are read side by side.
struct ReadCardFile {
    QString name;
    // Null means the file was read; any other text, even an empty one, means it was not. takeFile
    // tests isNull(), so the difference matters.
    QString error;     // not read: why
    FileStamp stamp;
    QByteArray digest;
    struct Block {
        VCardBlock block;
        ABRecordPtr record; // null for a block that is not a readable card
    };
    QList<Block> blocks;
};

ReadCardFile readCardFile(const QString& path, const QString& name)
{
    ReadCardFile read;
    read.name = name;
    // Taken before reading. If the file changes in between, the stored stamp is the older one, and
    // a later examination notices the difference instead of missing it.
    read.stamp = stampOfPath(path);
    // Only regular files: a device or a FIFO under a card's name (or linked from it) is never read;
    // a link to a regular card file is.
    const SafeFile::Result file = SafeFile::readRegularFile(path, kLargestCardFile, SafeFile::Links::Follow);
    if (!file.ok()) {
        // Makes a missing reason non-null, so that takeFile does not mistake the failed read for
        // an empty file.
        read.error = file.reason.isNull() ? QStringLiteral("") : file.reason;
        return read;
    }
    const QByteArray& data = file.data;
    read.digest = digestOf(data);
    for (VCardBlock& block : VCardText::parse(data)) {
        // The record must be built before the next line moves the block away. The block is kept
        // beside it because takeFile needs the raw text and, for a repeated identifier, the card
        // itself.
        ABRecordPtr record = block.isCard ? ABVCard::recordFromCard(block.card) : nullptr;
        read.blocks.append({std::move(block), std::move(record)});
    }
    return read;
}

} // namespace cardfiles

struct AddressBook::Impl {
    // A stretch of a card file. save() serializes a piece with a record anew and writes raw back
    // for one without, so text that could not be parsed outlives a rewrite of its file.
    struct Piece {
        ABRecordPtr record; // null: a piece that is not a readable card, kept as read
        QByteArray raw;
    };
    struct CardFile {
        QList<Piece> pieces;
        QByteArray digest; // of the contents last read or written
        FileStamp stamp;   // of the file as last read or written
        bool dirty = false; // a record of it was removed
        // True if writing this file would lose or add something of the user's; refreshFromFolder
        // neither drops nor reloads such a file.
        bool hasUnsavedRecords() const
        {
            return dirty || std::any_of(pieces.cbegin(), pieces.cend(), [](const Piece& piece) {
                return piece.record && piece.record->changed_;
            });
        }
    };

    AddressBook* book = nullptr;
    QString folder;
    MessageHandler handler;
    // In the order in which they joined; people(), groups() and the search results follow it.
    // byUid holds the same records, so the two must be changed together.
    QList<ABRecordPtr> records;
    QHash<QString, ABRecordPtr> byUid;
    // Ordered by name. A file that could not be read has no entry here, though its name still
    // counts as taken because isTaken also looks at the disk.
    std::map<QString, CardFile> files;
    // A record without an entry has not been written yet; save() goes by this when it collects new
    // records.
    QHash<QString, QString> fileOf; // record identifier -> file name
    QString meUid;
    bool meDirty = false;
    FileStamp folderStamp; // of the folder when its entries were last examined

    // Lookups by value: per property and case rule, value -> identifiers, and what each
    // identifier was filed under; records changed since are filed again at the next lookup.
    struct ValueIndex {
        QHash<QString, QStringList> byValue;
        QHash<QString, QStringList> keysOf;
    };
    // Keyed by property and case rule. Mutable because a const lookup builds and updates them, so
    // even const calls to peopleWithValue must not run side by side.
    mutable std::map<std::pair<QString, bool>, ValueIndex> indexes;
    mutable QSet<QString> changedSinceIndexed;

    static QStringList valuesOf(const ABRecord& record, const QString& property, bool ignoringCase);
    void fileRecord(ValueIndex& index, const QString& property, bool ignoringCase, const QString& uid) const;
    void bringIndexesUpToDate() const;

    QString pathOf(const QString& fileName) const { return folder + u'/' + fileName; }

    void report(const QString& message) const
    {
        if (handler)
            handler(message);
        else
            qWarning().noquote() << message;
    }

    // Joins a record to the book without any check: the caller must already know that its
    // identifier is free, or byUid would lose the record that held it.
    void take(const ABRecordPtr& record)
    {
        records.append(record);
        byUid.insert(record->uniqueId(), record);
        record->book_ = book;
        changedSinceIndexed.insert(record->uniqueId());
    }

    void load();
    void loadFile(const QFileInfo& info);
    void takeFile(cardfiles::ReadCardFile& read);
    void loadMe();
    void dropFileRecords(const QString& fileName);

    bool writeExisting(const QString& fileName, CardFile& file, const QByteArray& contents);
    bool removeFile(const QString& fileName, const CardFile& file);
    // Creates a file that did not exist, from a temporary file of the folder already on disk when
    // one is given.
    bool createFile(const QString& path, const QByteArray& contents, bool* nameTaken, const QString& preparedFile = {});
    bool saveNewRecord(const ABRecordPtr& record, const QByteArray& contents, const QString& preparedFile = {});
    void takeNewCard(const ABRecordPtr& record, const QString& name, const QByteArray& contents);
    void saveNewRecords(const std::vector<ABRecordPtr>& fresh, bool& allWritten);
    bool saveMe();
    bool isTaken(const QString& fileName) const { return files.count(fileName) > 0 || somethingAt(pathOf(fileName)); }
    QString freeFileNameFor(const QString& uniqueId) const;
    bool stillAsRead(const QString& fileName, const CardFile& file) const;
};

// Lists the card files, parses them side by side and takes them in one after the other. Hidden
// files are not listed, which leaves out .me and the temporary files of createFile.
void AddressBook::Impl::load()
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Taken before the listing, so a file added meanwhile makes the folder differ from this stamp,
    // and the next refresh finds it.
    folderStamp = stampOfPath(folder);
    // System too: a device or a FIFO under a card's name is reported, not passed over in silence.
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files | QDir::System, QDir::Name)) {
        if (name.endsWith(kCardSuffix, Qt::CaseInsensitive))
            names.append(name);
    }
    // Sized beforehand, so each worker writes to a slot of its own. The shared counter gives out
    // every index once, and no lock is needed.
    std::vector<cardfiles::ReadCardFile> read(size_t(names.size()));
    std::atomic<qsizetype> next{0};
    const auto worker = [&] {
        for (qsizetype i = next++; i < names.size(); i = next++)
            read[size_t(i)] = cardfiles::readCardFile(pathOf(names.at(i)), names.at(i));
    };
    // Below 64 files this thread works alone. Otherwise 4 cores give 3 helpers, 16 cores give 7,
    // and an unknown count (0) gives none; with this thread that makes at most 8 readers.
    const unsigned helpers = names.size() < 64 ? 0 : std::min(7u, std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < helpers; ++i)
        threads.emplace_back(worker);
    // This thread reads too, so the work gets done even with no helpers. The joins must follow
    // before the results are touched.
    worker();
    for (std::thread& thread : threads)
        thread.join();
    // The records join the book in file-name order, whatever order they were read in.
    for (cardfiles::ReadCardFile& file : read)
        takeFile(file);
    loadMe();
}

void AddressBook::Impl::loadFile(const QFileInfo& info)
{
    cardfiles::ReadCardFile read = cardfiles::readCardFile(info.filePath(), info.fileName());
    takeFile(read);
}

// Runs on one thread, as it changes the book and calls the message handler. The file is entered in
// files only if it was read, so a skipped one is tried again when the folder is next examined.
void AddressBook::Impl::takeFile(cardfiles::ReadCardFile& read)
{
    const QString& name = read.name;
    if (!read.error.isNull()) {
        report(QStringLiteral("Address Book: skipped \"%1\": %2").arg(name, read.error));
        return;
    }
    CardFile cardFile;
    cardFile.digest = read.digest;
    cardFile.stamp = read.stamp;
    for (cardfiles::ReadCardFile::Block& piece : read.blocks) {
        const VCardBlock& block = piece.block;
        if (!block.isCard) {
            report(QStringLiteral("Address Book: \"%1\" at line %2 is not a readable card (%3); it is skipped and"
                                  " left in the file as it is")
                       .arg(name)
                       .arg(block.line)
                       .arg(block.error));
            cardFile.pieces.append({nullptr, block.raw});
            continue;
        }
        ABRecordPtr record = piece.record;
        if (byUid.contains(record->uniqueId())) {
            // Two cards with one identifier: the later one gets a fresh identifier of its own.
            report(QStringLiteral("Address Book: the card in \"%1\" at line %2 repeats the identifier of another card;"
                                  " it gets a new one")
                       .arg(name)
                       .arg(block.line));
            // recordFromCard gives a card without UID a fresh identifier. The original raw text
            // stays in the piece, and the new identifier reaches the file only when the file is
            // rewritten for some other reason.
            VCard copy = block.card;
            copy.properties.removeIf([](const VCardProperty& property) { return property.name() == u"UID"; });
            record = ABVCard::recordFromCard(copy);
        }
        take(record);
        // A record just read counts as saved, whatever flag building it has left.
        record->changed_ = false;
        fileOf.insert(record->uniqueId(), name);
        cardFile.pieces.append({record, block.raw});
    }
    // emplace would keep an older entry of that name, so refreshFromFolder has to drop the old
    // file before it loads the new one.
    files.emplace(name, cardFile);
}

// A missing file is normal and leaves meUid as it was; the caller clears it beforehand where that
// matters. The identifier is not looked up here, so it may name nobody, and me() then returns
// null.
void AddressBook::Impl::loadMe()
{
    const SafeFile::Result read = SafeFile::readRegularFile(pathOf(kMeFileName), 4096, SafeFile::Links::Follow);
    if (read.status == SafeFile::Status::Missing)
        return;
    if (!read.ok()) {
        report(QStringLiteral("Address Book: skipped \"%1\": %2").arg(kMeFileName, read.reason));
        return;
    }
    // Just the first line counts, without surrounding blanks: "A-1\nnote" gives "A-1".
    meUid = QString::fromUtf8(read.data).section(u'\n', 0, 0).trimmed();
}

// Takes a file and its records out of the book without touching the disk. Callers elsewhere may
// still hold the records, so their link to the book is cut as well.
void AddressBook::Impl::dropFileRecords(const QString& fileName)
{
    const auto it = files.find(fileName);
    if (it == files.end())
        return;
    for (const Piece& piece : it->second.pieces) {
        if (!piece.record)
            continue;
        records.removeOne(piece.record);
        byUid.remove(piece.record->uniqueId());
        fileOf.remove(piece.record->uniqueId());
        // The identifier is gone from byUid, so the next index update removes its entries and
        // files nothing in their place.
        changedSinceIndexed.insert(piece.record->uniqueId());
        piece.record->book_ = nullptr;
    }
    files.erase(it);
}

// Lists the texts by which a record can be found: a plain text, or the text entries of a
// multi-value. Other values, such as addresses, which are maps, are passed over and can't be
// looked up this way.
QStringList AddressBook::Impl::valuesOf(const ABRecord& record, const QString& property, bool ignoringCase)
{
    QStringList values;
    const QVariant value = record.valueForProperty(property);
    if (value.metaType() == QMetaType::fromType<QString>()) {
        values << value.toString();
    } else if (value.canConvert<ABMultiValue>() && value.metaType() == QMetaType::fromType<ABMultiValue>()) {
        const ABMultiValue multi = value.value<ABMultiValue>();
        for (qsizetype i = 0; i < multi.count(); ++i) {
            const QVariant entry = multi.valueAtIndex(i);
            if (entry.metaType() == QMetaType::fromType<QString>())
                values << entry.toString();
        }
    }
    if (ignoringCase) {
        for (QString& text : values)
            text = text.toCaseFolded();
    }
    return values;
}

// First takes away what the identifier was filed under, then files its current values. The old
// keys have to come from keysOf, because the record no longer knows the values it had before the
// change.
void AddressBook::Impl::fileRecord(ValueIndex& index, const QString& property, bool ignoringCase, const QString& uid) const
{
    const auto old = index.keysOf.find(uid);
    if (old != index.keysOf.end()) {
        for (const QString& key : old.value()) {
            auto holders = index.byValue.find(key);
            if (holders != index.byValue.end()) {
                holders->removeAll(uid);
                // Removes a key with no holders left, so that values no longer in use do not pile
                // up.
                if (holders->isEmpty())
                    index.byValue.erase(holders);
            }
        }
        index.keysOf.erase(old);
    }
    // For a removed record or a group the work ends here, with its old entries gone.
    const ABRecordPtr record = byUid.value(uid);
    if (!record || record->isGroup())
        return;
    QStringList keys = valuesOf(*record, property, ignoringCase);
    // The same number under two labels would otherwise list the identifier twice and return the
    // person twice.
    keys.removeDuplicates();
    for (const QString& key : keys)
        index.byValue[key].append(uid);
    if (!keys.isEmpty())
        index.keysOf.insert(uid, keys);
}

// Refiles each changed identifier in every index that exists. The set may be cleared afterwards
// even if there are no indexes, since a new one is built from all records.
void AddressBook::Impl::bringIndexesUpToDate() const
{
    if (changedSinceIndexed.isEmpty())
        return;
    for (auto& [which, index] : indexes) {
        for (const QString& uid : changedSinceIndexed)
            fileRecord(index, which.first, which.second, uid);
    }
    changedSinceIndexed.clear();
}

// "A-1" becomes A-1.vcf if that is free; "a/b" can't be a file name and gets a random one. The
// answer holds only for the moment, which is why the callers create the file in a way that fails
// if the name exists.
QString AddressBook::Impl::freeFileNameFor(const QString& uniqueId) const
{
    const QString own = fileNameForUniqueId(uniqueId);
    if (!own.isNull() && !isTaken(own))
        return own;
    QString name;
    do {
        name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + kCardSuffix;
    } while (isTaken(name));
    return name;
}

// Compares contents and not stamps, so a file that was merely touched or copied back unchanged
// still counts as the same. A file that can't be read any more counts as changed.
bool AddressBook::Impl::stillAsRead(const QString& fileName, const CardFile& file) const
{
    const SafeFile::Result current = SafeFile::readRegularFile(pathOf(fileName), kLargestCardFile, SafeFile::Links::Follow);
    return current.ok() && digestOf(current.data) == file.digest;
}

// Creates a file that did not exist: the contents go to a temporary file first, which is then
// linked to the name; the link fails rather than replace a file that appeared meanwhile.
bool AddressBook::Impl::createFile(const QString& path, const QByteArray& contents, bool* nameTaken,
                                   const QString& preparedFile)
{
    *nameTaken = false;
    // The leading dot and the .tmp ending keep the file out of load() and refreshFromFolder().
    // With a prepared file it is never opened, so nothing is created.
    QTemporaryFile temporary(folder + QStringLiteral("/.carvello-XXXXXX.tmp"));
    // fsync comes before the link, so that the final name never stands for contents that have not
    // reached the disk.
    if (preparedFile.isEmpty()
        && (!temporary.open() || temporary.write(contents) != contents.size() || !temporary.flush()
            || ::fsync(temporary.handle()) != 0)) {
        report(QStringLiteral("Address Book: could not write \"%1\": %2").arg(QFileInfo(path).fileName(), temporary.errorString()));
        return false;
    }
    const QByteArray from = QFile::encodeName(preparedFile.isEmpty() ? temporary.fileName() : preparedFile);
    const QByteArray to = QFile::encodeName(path);
    // After this the contents have two names; the temporary one goes with the QTemporaryFile
    // object, and the card stays.
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    // No message here: a taken name is for the caller to deal with, by trying another one or by
    // reporting it.
    if (errno == EEXIST) {
        *nameTaken = true;
        return false;
    }
    // A file system without hard links: create the name exclusively and write into it.
    QFile target(path);
    // NewOnly fails if the name exists, so here too nothing is replaced.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *nameTaken = somethingAt(path);
        if (!*nameTaken)
            report(QStringLiteral("Address Book: could not write \"%1\": %2").arg(QFileInfo(path).fileName(), target.errorString()));
        return false;
    }
    if (target.write(contents) != contents.size() || !target.flush()) {
        report(QStringLiteral("Address Book: could not write \"%1\": %2").arg(QFileInfo(path).fileName(), target.errorString()));
        target.close();
        // Removes the partly written file, which this call has itself created, so that the name is
        // free again.
        target.remove();
        return false;
    }
    return true;
}

// Replaces a file's contents only if they are still those the book knows. On failure it returns
// false with digest and stamp unchanged, and save() keeps the records marked as changed for
// another try.
bool AddressBook::Impl::writeExisting(const QString& fileName, CardFile& file, const QByteArray& contents)
{
    const QString path = pathOf(fileName);
    const QFileInfo info(path);
    // Comes before the exists() test, which is false for a dangling link and would lead into
    // creating a new file.
    if (info.isSymLink()) {
        report(QStringLiteral("Address Book: \"%1\" is a symbolic link; it is not written").arg(fileName));
        return false;
    }
    if (!info.exists()) {
        // Removed by someone else since it was read: the record's changes make it anew.
        bool taken = false;
        if (!createFile(path, contents, &taken)) {
            if (taken)
                report(QStringLiteral("Address Book: \"%1\" appeared while it was being written; it is left as it is").arg(fileName));
            return false;
        }
        file.digest = digestOf(contents);
        file.stamp = stampOfPath(path);
        return true;
    }
    if (!info.isFile() || !stillAsRead(fileName, file)) {
        report(QStringLiteral("Address Book: \"%1\" changed on disk since it was read; it is not overwritten").arg(fileName));
        return false;
    }
    // QSaveFile writes beside the target and renames on commit, so a failed write leaves the old
    // file whole.
    QSaveFile save(path);
    if (!save.open(QIODevice::WriteOnly) || save.write(contents) != contents.size() || !save.commit()) {
        report(QStringLiteral("Address Book: could not write \"%1\": %2").arg(fileName, save.errorString()));
        return false;
    }
    // Must follow the new contents; with the old digest, the next save would take our own write
    // for somebody else's change.
    file.digest = digestOf(contents);
    file.stamp = stampOfPath(path);
    return true;
}

bool AddressBook::Impl::removeFile(const QString& fileName, const CardFile& file)
{
    const QString path = pathOf(fileName);
    const QFileInfo info(path);
    // A file that is already gone is what was wanted, so this counts as success.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isSymLink() && !stillAsRead(fileName, file)) {
        report(QStringLiteral("Address Book: \"%1\" changed on disk since it was read; it is not removed").arg(fileName));
        return false;
    }
    // QFile::remove unlinks the name itself: a link goes, what it points to stays.
    QFile target(path);
    if (!target.remove()) {
        report(QStringLiteral("Address Book: could not remove \"%1\": %2").arg(fileName, target.errorString()));
        return false;
    }
    return true;
}

// A card just written under its own name becomes the record's file, saved as it is on disk.
void AddressBook::Impl::takeNewCard(const ABRecordPtr& record, const QString& name, const QByteArray& contents)
{
    // The name must be new to files, as freeFileNameFor makes sure, because emplace would not
    // replace an entry. Clearing changed_ also keeps the last loop of saveNewRecords from writing
    // the card twice.
    CardFile file;
    file.pieces.append({record, contents});
    file.digest = digestOf(contents);
    file.stamp = stampOfPath(pathOf(name));
    files.emplace(name, file);
    fileOf.insert(record->uniqueId(), name);
    record->changed_ = false;
}

bool AddressBook::Impl::saveNewRecord(const ABRecordPtr& record, const QByteArray& contents, const QString& preparedFile)
{
    // Tries again only when the name was taken meanwhile. The second round sees the file that has
    // appeared and moves on to a random name; other failures have already been reported by
    // createFile and end the attempt.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString name = freeFileNameFor(record->uniqueId());
        bool taken = false;
        if (createFile(pathOf(name), contents, &taken, preparedFile)) {
            takeNewCard(record, name, contents);
            return true;
        }
        if (!taken)
            return false;
    }
    report(QStringLiteral("Address Book: found no free file name for a new card"));
    return false;
}

// Many new cards (rows of a table): each chunk is written into unnamed files of the folder first,
// which reach the disk in one flush of the file system and then get their names, so that a card
// file is never seen half written; one card is flushed on its own.
void AddressBook::Impl::saveNewRecords(const std::vector<ABRecordPtr>& fresh, bool& allWritten)
{
    constexpr size_t kChunk = 256;
    const QByteArray folderName = QFile::encodeName(folder);
    size_t done = 0;
    if (fresh.size() > 1) {
        // If the folder can't be opened, the loop is skipped, done stays 0 and all the records are
        // saved one by one below.
        const int dir = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY);
        while (dir >= 0 && done < fresh.size()) {
            // 600 records make chunks of 256, 256 and 88, which limits how many descriptors are
            // open at a time.
            const size_t end = std::min(fresh.size(), done + kChunk);
            std::vector<std::pair<int, QByteArray>> unnamed; // descriptor, contents
            for (size_t i = done; i < end; ++i) {
                const QByteArray contents = VCardText::serialize(ABVCard::cardFromRecord(*fresh[i]));
                // O_TMPFILE makes a file without a name. Where the file system does not offer it,
                // the chunk ends short, gets no names and leaves its records to the loop at the
                // end.
                const int fd = ::openat(dir, ".", O_TMPFILE | O_WRONLY, 0644);
                if (fd >= 0 && ::write(fd, contents.constData(), size_t(contents.size())) == contents.size()) {
                    unnamed.push_back({fd, contents});
                    continue;
                }
                if (fd >= 0)
                    ::close(fd);
                break;
            }
            // Names are given only if the whole chunk was written and flushed. Otherwise the loop
            // below merely closes the descriptors, and the unnamed files vanish with them.
            const bool flushed = unnamed.size() == end - done && ::syncfs(dir) == 0;
            // Kept apart because done moves on inside the loop, while k counts from the start of
            // the chunk.
            const size_t start = done;
            for (size_t k = 0; k < unnamed.size(); ++k) {
                const auto& [fd, contents] = unnamed[k];
                bool named = false;
                const ABRecordPtr& record = fresh[start + k];
                for (int attempt = 0; flushed && !named && attempt < 5; ++attempt) {
                    const QString name = freeFileNameFor(record->uniqueId());
                    const QByteArray from = "/proc/self/fd/" + QByteArray::number(fd);
                    // Linking through /proc/self/fd, with the link followed, is the usual Linux
                    // way to name such a file without special rights. It fails with EEXIST if the
                    // name has appeared meanwhile, and a new name is then tried, up to five times.
                    if (::linkat(AT_FDCWD, from.constData(), dir, QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW) == 0) {
                        takeNewCard(record, name, contents);
                        named = true;
                    } else if (errno != EEXIST) {
                        break;
                    }
                }
                ::close(fd);
                // done counts just the unbroken run from the start. If the second of four cards
                // gets no name, it stays at 1 although the third and fourth may have theirs.
                if (named && done == start + k)
                    ++done;
            }
            if (done < end)
                break; // the rest the one-by-one way
        }
        if (dir >= 0)
            ::close(dir);
    }
    // Starts at the first card without a name. Later ones that did get a file are passed over by
    // the two tests, as takeNewCard cleared their flag and entered them in fileOf.
    for (size_t i = done; i < fresh.size(); ++i) {
        if (fresh[i]->changed_ && !fileOf.contains(fresh[i]->uniqueId())
            && !saveNewRecord(fresh[i], VCardText::serialize(ABVCard::cardFromRecord(*fresh[i]))))
            allWritten = false;
    }
}

// Having no own card is stored as the absence of the file, so an empty identifier removes it. If
// that name is a link, removing takes just the link away, whereas writing through one is refused.
bool AddressBook::Impl::saveMe()
{
    const QString path = pathOf(kMeFileName);
    const QFileInfo info(path);
    if (meUid.isEmpty()) {
        if ((info.exists() || info.isSymLink()) && !QFile::remove(path)) {
            report(QStringLiteral("Address Book: could not remove \"%1\"").arg(kMeFileName));
            return false;
        }
        return true;
    }
    if (info.isSymLink()) {
        report(QStringLiteral("Address Book: \"%1\" is a symbolic link; it is not written").arg(kMeFileName));
        return false;
    }
    QSaveFile save(path);
    const QByteArray contents = meUid.toUtf8() + '\n';
    if (!save.open(QIODevice::WriteOnly) || save.write(contents) != contents.size() || !save.commit()) {
        report(QStringLiteral("Address Book: could not write \"%1\": %2").arg(kMeFileName, save.errorString()));
        return false;
    }
    return true;
}

// --- AddressBook ---

AddressBook::AddressBook(const QString& folderPath, MessageHandler messageHandler) : d(std::make_unique<Impl>())
{
    // book, folder and handler must be set before load(): the records get the book pointer, and
    // messages about unreadable files go to the handler.
    d->book = this;
    d->folder = QDir::cleanPath(folderPath);
    d->handler = std::move(messageHandler);
    d->load();
}

// Records are shared and may outlive the book, so they must not keep a pointer to it.
AddressBook::~AddressBook()
{
    for (const ABRecordPtr& record : d->records)
        record->book_ = nullptr;
}

QString AddressBook::defaultFolderPath() { return SupportPaths::supportFolder() + QStringLiteral("/AddressBook"); }

QString AddressBook::folderPathForSetting(const QString& settingValue)
{
    return SupportPaths::folderFromSetting(settingValue, defaultFolderPath());
}

// Null means the identifier can't serve as a file name and another has to be made up. A leading
// dot is refused because load() and refreshFromFolder() pass over hidden files, so the card would
// not be found again.
QString AddressBook::fileNameForUniqueId(const QString& uniqueId)
{
    if (uniqueId.isEmpty() || uniqueId.size() > kMaxFileNameLength || uniqueId.startsWith(u'.'))
        return {};
    for (QChar c : uniqueId) {
        if (!isSafeFileCharacter(c))
            return {};
    }
    return uniqueId + kCardSuffix;
}

QString AddressBook::folderPath() const { return d->folder; }

void AddressBook::setMessageHandler(MessageHandler messageHandler) { d->handler = std::move(messageHandler); }

QList<ABPersonPtr> AddressBook::people() const
{
    QList<ABPersonPtr> people;
    for (const ABRecordPtr& record : d->records) {
        if (!record->isGroup())
            people.append(std::static_pointer_cast<ABPerson>(record));
    }
    return people;
}

QList<ABGroupPtr> AddressBook::groups() const
{
    QList<ABGroupPtr> groups;
    for (const ABRecordPtr& record : d->records) {
        if (record->isGroup())
            groups.append(std::static_pointer_cast<ABGroup>(record));
    }
    return groups;
}

ABRecordPtr AddressBook::recordForUniqueId(const QString& uniqueId) const { return d->byUid.value(uniqueId); }

// Null for an unknown identifier and also for one that belongs to a group, so callers need no
// check of their own.
ABPersonPtr AddressBook::personForUniqueId(const QString& uniqueId) const
{
    const ABRecordPtr record = recordForUniqueId(uniqueId);
    return record && !record->isGroup() ? std::static_pointer_cast<ABPerson>(record) : nullptr;
}

ABGroupPtr AddressBook::groupForUniqueId(const QString& uniqueId) const
{
    const ABRecordPtr record = recordForUniqueId(uniqueId);
    return record && record->isGroup() ? std::static_pointer_cast<ABGroup>(record) : nullptr;
}

QList<ABGroupPtr> AddressBook::groupsHoldingUniqueId(const QString& uniqueId) const
{
    QList<ABGroupPtr> holders;
    for (const ABGroupPtr& group : groups()) {
        if (group->memberIdentifiers().contains(uniqueId))
            holders.append(group);
    }
    return holders;
}

// Refuses null, a record that is already in a book and an identifier in use, and changes nothing
// then. The changed mark is what makes save() write a file for the record.
bool AddressBook::addRecord(const ABRecordPtr& record)
{
    if (!record || record->book_ || d->byUid.contains(record->uniqueId()))
        return false;
    d->take(record);
    record->changed_ = true;
    return true;
}

bool AddressBook::removeRecord(const ABRecordPtr& record)
{
    // The last test makes sure that it is this very object, not merely one with the same
    // identifier, that the book holds.
    if (!record || record->book_ != this || d->byUid.value(record->uniqueId()) != record)
        return false;
    const QString uid = record->uniqueId();
    // Groups let go of the member while the record is still in the book. groupsHoldingUniqueId
    // returns a list of its own, so changing the groups does not disturb the loop.
    for (const ABGroupPtr& group : groupsHoldingUniqueId(uid)) {
        QStringList members = group->memberIdentifiers();
        members.removeAll(uid);
        group->setMemberIdentifiers(members);
    }
    d->records.removeOne(record);
    d->byUid.remove(uid);
    d->changedSinceIndexed.insert(uid);
    record->book_ = nullptr;
    // A record that was never saved has no file name; the empty name then finds nothing, since the
    // names in files end in .vcf.
    const auto file = d->files.find(d->fileOf.value(uid));
    if (file != d->files.end()) {
        file->second.pieces.removeIf([&record](const Impl::Piece& piece) { return piece.record == record; });
        // The file itself stays until save(), which rewrites it with its other pieces or removes
        // it if none are left.
        file->second.dirty = true;
    }
    d->fileOf.remove(uid);
    if (d->meUid == uid) {
        d->meUid.clear();
        d->meDirty = true;
    }
    return true;
}

// Null also when the stored identifier belongs to nobody in the book or to a group.
ABPersonPtr AddressBook::me() const { return d->meUid.isEmpty() ? nullptr : personForUniqueId(d->meUid); }

// Null clears the choice. The change is written by save(), and setting the same person again
// leaves nothing to save.
bool AddressBook::setMe(const ABPersonPtr& person)
{
    if (person && (person->book_ != this || d->byUid.value(person->uniqueId()) != person))
        return false;
    const QString uid = person ? person->uniqueId() : QString();
    if (uid != d->meUid) {
        d->meUid = uid;
        d->meDirty = true;
    }
    return true;
}

void AddressBook::refreshFromFolder()
{
    // Adding, removing or replacing a card (as sync tools and card editors write: a new file
    // renamed over the old one) changes the folder itself; only then are its entries examined.
    const FileStamp folderNow = stampOfPath(d->folder);
    // A missing folder has inode 0 and must not pass for an unchanged one, though its default
    // stamp equals the one stored for it.
    if (folderNow == d->folderStamp && folderNow.inode != 0)
        return;
    // Stored before the entries are read, so a change during the reading shows up at the next
    // call.
    d->folderStamp = folderNow;
    const QByteArray folderName = QFile::encodeName(d->folder);
    DIR* dir = ::opendir(folderName.constData());
    if (!dir)
        return;
    std::map<QString, FileStamp> seen;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.startsWith(u'.') || !name.endsWith(kCardSuffix, Qt::CaseInsensitive))
            continue;
        struct stat info {};
        // Follows links, so a link to a regular file counts as a card file, while a folder, device
        // or FIFO named like one does not.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
            continue;
        seen.emplace(name, stampOf(info));
    }
    ::closedir(dir);

    // Collected first because dropFileRecords erases from the map this loop walks. A vanished file
    // with unsaved records stays in the book, and writeExisting creates it anew.
    QStringList gone;
    for (const auto& [name, file] : d->files) {
        if (!seen.count(name) && !file.hasUnsavedRecords())
            gone.append(name);
    }
    for (const QString& name : gone)
        d->dropFileRecords(name);

    for (const auto& [name, stamp] : seen) {
        const auto known = d->files.find(name);
        if (known != d->files.end()) {
            // A symbolic link's own stamp was kept; compare what it points to only by contents.
            if (known->second.stamp == stamp || known->second.hasUnsavedRecords())
                continue;
            if (QFileInfo(d->pathOf(name)).isSymLink() || d->stillAsRead(name, known->second)) {
                known->second.stamp = stamp;
                continue;
            }
            // The old records must leave before the file is loaded again, or its own identifiers
            // would count as repeated and the cards would get new ones.
            d->dropFileRecords(name);
        }
        d->loadFile(QFileInfo(d->pathOf(name)));
    }
    // An unsaved choice of the own card outlasts the refresh. Otherwise the identifier is cleared
    // first, since loadMe leaves it alone when the file is missing.
    if (!d->meDirty) {
        d->meUid.clear();
        d->loadMe();
    }
}

// Empty for an unknown identifier and for a record that has not been saved yet.
QString AddressBook::filePathForUniqueId(const QString& uniqueId) const
{
    const QString name = d->fileOf.value(uniqueId);
    return name.isEmpty() ? QString() : d->pathOf(name);
}

// Only notes the identifier; the cost of refiling falls on the next peopleWithValue call, once
// however often the record has changed.
void AddressBook::noteRecordChanged(const QString& uniqueId) { d->changedSinceIndexed.insert(uniqueId); }

// Finds people by an exact value. The first question about a property and case rule goes through
// all records to build an index; later ones refile just what has changed. A null value finds
// nothing, while an empty one is looked up like any other.
QList<ABPersonPtr> AddressBook::peopleWithValue(const QString& property, const QString& value, bool ignoringCase) const
{
    if (value.isNull())
        return {};
    const std::pair<QString, bool> which{property, ignoringCase};
    auto found = d->indexes.find(which);
    if (found == d->indexes.end()) {
        // The older indexes must be updated before the set is cleared. The new index needs no such
        // step, as it is filled from the current records right after.
        d->bringIndexesUpToDate();
        Impl::ValueIndex& index = d->indexes[which];
        for (const ABRecordPtr& record : d->records)
            d->fileRecord(index, property, ignoringCase, record->uniqueId());
        found = d->indexes.find(which);
    } else {
        d->bringIndexesUpToDate();
    }
    const QStringList uids = found->second.byValue.value(ignoringCase ? value.toCaseFolded() : value);
    QList<std::pair<qsizetype, ABPersonPtr>> people;
    for (const QString& uid : uids) {
        if (const ABPersonPtr person = personForUniqueId(uid))
            people.append({d->records.indexOf(std::static_pointer_cast<ABRecord>(person)), person});
    }
    // A refiled person moves to the end of an index entry, so the people are sorted back into the
    // order of the book.
    std::sort(people.begin(), people.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<ABPersonPtr> inOrder;
    for (const auto& [position, person] : people)
        inOrder.append(person);
    return inOrder;
}

QList<ABRecordPtr> AddressBook::recordsMatchingSearchElement(const ABSearchElement& search) const
{
    QList<ABRecordPtr> found;
    for (const ABRecordPtr& record : d->records) {
        if (search.matchesRecord(*record))
            found.append(record);
    }
    return found;
}

// A changed record shows by its own flag, but a removed one is no longer in the list, and just the
// dirty mark of its file tells of it.
bool AddressBook::hasUnsavedChanges() const
{
    if (d->meDirty)
        return true;
    for (const auto& [name, file] : d->files) {
        if (file.dirty)
            return true;
    }
    for (const ABRecordPtr& record : d->records) {
        if (record->changed_)
            return true;
    }
    return false;
}

// Goes on after a failure, so that one file that can't be written does not hold up the others.
// What failed keeps its mark, and calling save() again retries it; the result is true only if
// everything was written.
bool AddressBook::save()
{
    if (!hasUnsavedChanges())
        return true;
    if (!SupportPaths::ensureFolder(d->folder)) {
        d->report(QStringLiteral("Address Book: could not make the folder \"%1\"").arg(d->folder));
        return false;
    }
    // When nobody else changed the folder since it was examined, what this save does to it needs
    // no examining later.
    const bool folderAsKnown = stampOfPath(d->folder) == d->folderStamp;
    bool allWritten = true;

    // Files read before: rewrite those with a changed record, remove those left empty.
    for (auto it = d->files.begin(); it != d->files.end();) {
        Impl::CardFile& file = it->second;
        const bool needed = file.dirty || std::any_of(file.pieces.cbegin(), file.pieces.cend(), [](const Impl::Piece& piece) {
            return piece.record && piece.record->changed_;
        });
        if (!needed) {
            ++it;
            continue;
        }
        QByteArray contents;
        // The whole file is written, unchanged cards included, with the pieces in their old order.
        for (const Impl::Piece& piece : file.pieces)
            contents += piece.record ? VCardText::serialize(ABVCard::cardFromRecord(*piece.record)) : withLineEnd(piece.raw);
        if (file.pieces.isEmpty()) {
            if (d->removeFile(it->first, file)) {
                // erase returns the next entry, so the step at the end of the loop must be skipped
                // here.
                it = d->files.erase(it);
                continue;
            }
            allWritten = false;
        } else if (d->writeExisting(it->first, file, contents)) {
            // The marks are cleared only after the write succeeded.
            file.dirty = false;
            for (const Impl::Piece& piece : file.pieces) {
                if (piece.record)
                    piece.record->changed_ = false;
            }
        } else {
            allWritten = false;
        }
        ++it;
    }

    // Records that have no file yet.
    std::vector<ABRecordPtr> fresh;
    // Runs after the files above are done; a changed record whose file could not be written is
    // still in fileOf and is not given a second file here.
    for (const ABRecordPtr& record : d->records) {
        if (record->changed_ && !d->fileOf.contains(record->uniqueId()))
            fresh.push_back(record);
    }
    d->saveNewRecords(fresh, allWritten);

    if (d->meDirty) {
        if (d->saveMe())
            d->meDirty = false;
        else
            allWritten = false;
    }
    // If somebody else had changed the folder, the old stamp stays, so that the next refresh still
    // examines the entries and finds that change.
    if (folderAsKnown)
        d->folderStamp = stampOfPath(d->folder);
    return allWritten;
}

} // namespace carvello::platform
