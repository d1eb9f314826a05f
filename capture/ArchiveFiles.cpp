/*
 * Turns a contact record into a line of tab-separated text and puts it on disk, with the folders
 * and the archive format read from the settings at each write. Format 1 and the watch folder share
 * writeNewFile, which looks for a free file name; any other format adds to one growing file. Both
 * ways create files through createAndWrite, which tells a name already in use from a real failure.
 * The panel handlers store the folders that later writes use. A failed write is reported by a
 * false return.
 */
#include "capture/ArchiveFiles.h"

#include "platform/UserDefaults.h"
#include "utilities/KeyPath.h"
#include "utilities/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

namespace carvello::capture {

namespace {

// Applies to the first and the last name separately. With the 15-character time stamp, three
// underscores, a number of up to three digits and ".txt", a file name stays within 185 characters.
constexpr int kLongestNamePart = 80;
constexpr int kNameAttempts = 1000;

// The order must match labelLine column by column, since nothing else ties a value to its label. A
// leading "#" marks a service code, which archiveLine writes as a name instead of copying the
// value.
const char* const kFields[] = {"nameDict.prefix", "nameDict.first", "nameDict.last", "nameDict.suffix",
    "nameDict.nick", "mobilePhone", "org", "job", "workEmail", "workPhone", "workFaxPhone", "workURL",
    "#workIMType", "workIM", "workAddrDict.street1", "workAddrDict.street2", "workAddrDict.city",
    "workAddrDict.state", "workAddrDict.postal", "workAddrDict.country", "homeEmail", "homePhone",
    "homeFaxPhone", "homeURL", "#homeIMType", "homeIM", "homeAddrDict.street1", "homeAddrDict.street2",
    "homeAddrDict.city", "homeAddrDict.state", "homeAddrDict.postal", "homeAddrDict.country"};

QString text(const QVariantMap& record, const QString& keyPath)
{
    const QString value = utilities::textValue(utilities::valueForKeyPath(record, keyPath));
    return value.isNull() ? QStringLiteral("") : value;
}

// Tabs and line breaks inside a value would start a new column or line.
QString oneField(QString value)
{
    // Characters are replaced one for one, so a carriage return and line feed pair leaves two
    // blanks.
    for (QChar& c : value) {
        if (c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85)
            || c == u'\v' || c == u'\f')
            c = u' ';
    }
    return value;
}

// A name part as a file-name piece: no path separators, control characters or leading dots.
QString safeNamePart(const QString& part)
{
    // Dots are stripped after the replacement: "../Ann" becomes "..-Ann" and then "-Ann". A part
    // made of dots alone ends up empty.
    QString safe;
    for (QChar c : part) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == u':')
            safe += u'-';
        else
            safe += c;
    }
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    return safe.left(kLongestNamePart);
}

// Reads 64 KB at a time, so a large archive is never held in memory whole. One decoder serves all
// the blocks, because a character may be split between two of them. An empty file passes.
bool isUtf8(QFile& file)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    while (!file.atEnd()) {
        const QString decoded = decoder.decode(file.read(1 << 16));
        if (decoder.hasError())
            return false;
    }
    // A sequence cut off at the end is an error too.
    const QString rest = decoder.decode(QByteArray());
    return !decoder.hasError() && rest.isEmpty();
}

// Makes the folder when nothing is there (its parent must exist).
bool folderReady(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // exists() follows links and is false for a link whose target is gone, hence the second test.
    // A plain file of that name is refused too.
    if (info.exists() || info.isSymLink())
        return false;
    return QDir().mkdir(folder);
}

// NewOnly makes the check and the creation one step, so a file that is already there is never
// overwritten. When writing fails after the file was opened, taken stays false, which tells the
// caller that another name would not help.
bool createAndWrite(const QString& path, const QByteArray& contents, bool* taken)
{
    QFile file(path);
    *taken = false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *taken = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
        return false;
    }
    return file.write(contents) == contents.size() && file.flush();
}

void logFailure(const QString& what, const QString& path)
{
    utilities::Log::diagnostic(QStringLiteral("%@ could not be written: %@"), what, path);
}

} // namespace

// The settings are kept by reference and must outlive this object. Calling an empty function would
// throw, so a missing clock or number source gets a default here.
ArchiveFiles::ArchiveFiles(platform::UserDefaults& ud, Clock clock, RandomNumber random)
    : ud_(ud), clock_(std::move(clock)), random_(std::move(random))
{
    if (!clock_)
        clock_ = [] { return QDateTime::currentDateTime(); };
    if (!random_)
        random_ = [] { return int(QRandomGenerator::global()->bounded(100)); };
}

QString ArchiveFiles::labelLine()
{
    return QStringLiteral("title\tfirst\tlast\tsuffix\tnickname\tmobile\t")
        + QStringLiteral("org\tjob\tworkEmail\tworkPhone\tworkFax\tworkWebsite\tworkProtocol\tworkHandle\tworkStreet1\t"
                         "workStreet2\tworkCity\tworkState\tworkPostal\tworkCountry\t")
        + QStringLiteral("homeEmail\thomePhone\thomeFax\thomeWebsite\thomeProtocol\thomeHandle\thomeStreet1\t"
                         "homeStreet2\thomeCity\thomeState\thomePostal\thomeCountry\t");
}

QString ArchiveFiles::serviceName(const QVariant& typeCode, const QString& handle)
{
    static const char* const names[] = {"AIM", "GoogleTalk", "ICQ", "Jabber", "MSN", "QQ", "Skype", "Yahoo"};
    if (handle.isEmpty())
        return QStringLiteral("");
    // A missing code counts as 0, so a handle without a type is listed as "AIM". The range test
    // has to come before the table is indexed; a code of 8 gives an empty column.
    const qlonglong code = typeCode.isValid() ? typeCode.toLongLong() : 0;
    return code >= 0 && code <= 7 ? QString::fromLatin1(names[code]) : QStringLiteral("");
}

QString ArchiveFiles::archiveLine(const QVariantMap& record)
{
    QString line;
    line.reserve(256);
    for (const char* field : kFields) {
        if (field[0] == '#') {
            const QString typeKey = QString::fromLatin1(field + 1);
            // Cutting four characters works because the marked keys end in "Type"; a new marked
            // field has to follow the same pattern.
            const QString handleKey = typeKey.chopped(4); // "workIMType" -> "workIM"
            line += serviceName(record.value(typeKey), text(record, handleKey));
        } else {
            line += oneField(text(record, QString::fromLatin1(field)));
        }
        line += u'\t';
    }
    return line;
}

QString ArchiveFiles::archiveContactWithLabels(const QVariantMap& record, bool labels)
{
    return labels ? labelLine() + u'\r' + archiveLine(record) : archiveLine(record);
}

QString ArchiveFiles::oneContactFileName(const QVariantMap& record, const QDateTime& when, int number)
{
    // The number is not padded, and empty names still leave their underscores, so a nameless
    // contact with number 7 gives two underscores, the time stamp and "_7.txt".
    return QStringLiteral("%1_%2_%3_%4.txt")
        .arg(safeNamePart(text(record, QStringLiteral("nameDict.first"))),
             safeNamePart(text(record, QStringLiteral("nameDict.last"))), when.toString(QStringLiteral("yyyyMMdd_HHmmss")))
        .arg(number);
}

bool ArchiveFiles::writeNewFile(const QString& folder, const QVariantMap& record)
{
    if (!folderReady(folder)) {
        logFailure(QStringLiteral("The folder"), folder);
        return false;
    }
    const QByteArray contents = archiveContactWithLabels(record, true).toUtf8();
    // Time and first number are taken once, so the attempts differ in the number alone.
    const QDateTime when = clock_();
    const int first = random_();
    // If 97 is drawn, the tries run 97, 98, 99, 0 and on to 96, then 100 to 999, so no number is
    // tried twice. This relies on the drawn number being from 0 to 99.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // 0 to 99 from the drawn number on, then beyond.
        const int number = attempt < 100 ? (first + attempt) % 100 : attempt;
        const QString path = folder + u'/' + oneContactFileName(record, when, number);
        bool taken = false;
        if (createAndWrite(path, contents, &taken))
            return true;
        // A cause other than a used name, such as missing write permission, would stop the next
        // number as well.
        if (!taken) {
            logFailure(QStringLiteral("The file"), path);
            return false;
        }
    }
    logFailure(QStringLiteral("A file"), folder);
    return false;
}

bool ArchiveFiles::writeArchive(const QVariantMap& record)
{
    const QString folder = ud_.stringForKey(QStringLiteral("archiveFolder"));
    if (ud_.integerForKey(QStringLiteral("archiveFormat")) == 1)
        return writeNewFile(folder, record);
    if (!folderReady(folder)) {
        logFailure(QStringLiteral("The archive folder"), folder);
        return false;
    }
    const QString path = folder + u'/' + ud_.stringForKey(QStringLiteral("archiveFileName"));
    bool taken = false;
    // The labels are written only when this call creates the file; an archive that already exists
    // falls through to the append below.
    if (createAndWrite(path, archiveContactWithLabels(record, true).toUtf8(), &taken))
        return true;
    if (!taken) {
        logFailure(QStringLiteral("The archive"), path);
        return false;
    }
    // The check comes before the append so that UTF-8 is not added to a file in another encoding.
    // It reads the whole archive for each added contact.
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly) || !isUtf8(existing)) {
        utilities::Log::diagnostic(QStringLiteral("The archive %@ cannot be read as UTF-8 text; the contact was not added"), path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        logFailure(QStringLiteral("The archive"), path);
        return false;
    }
    // The line break goes in front because the lines are written without one at their end.
    const QByteArray line = (u'\r' + archiveLine(record)).toUtf8();
    return file.write(line) == line.size() && file.flush();
}

bool ArchiveFiles::watchFolder(const QVariantMap& record)
{
    return writeNewFile(ud_.stringForKey(QStringLiteral("watchFolder")), record);
}

// Cancelling also forgets the earlier folder, and folderReady refuses the empty one. The write
// methods here do not read the engaged flag, so acting on it is up to the caller.
void ArchiveFiles::archivePanelDidEnd(int returnCode, const QString& chosenFolder)
{
    const bool ok = returnCode == 1;
    ud_.setStringForKey(ok ? chosenFolder : QStringLiteral(""), QStringLiteral("archiveFolder"));
    ud_.setBoolForKey(ok, QStringLiteral("archiveEngaged"));
}

void ArchiveFiles::watchPanelDidEnd(int returnCode, const QString& chosenFolder)
{
    const bool ok = returnCode == 1;
    ud_.setStringForKey(ok ? chosenFolder : QStringLiteral(""), QStringLiteral("watchFolder"));
    ud_.setBoolForKey(ok, QStringLiteral("watchFolderEngaged"));
}

} // namespace carvello::capture
