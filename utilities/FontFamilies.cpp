/*
 * Finds font family names by parsing font files directly. familiesInFolders walks the folders,
 * maps each file into memory and hands the bytes to familyNameOfFontData, which locates the "name"
 * table through nameTable and keeps the record that rank scores lowest. Offsets in a file can hold
 * any number, so they are added up in 64 bits and checked against the data size before bytes are
 * read. Nothing is kept between calls.
 */
#include "utilities/FontFamilies.h"

#include "platform/SupportPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <optional>

namespace carvello::utilities::FontFamilies {

namespace {

constexpr quint16 kNameIdFamily = 1;
constexpr quint16 kNameIdTypographicFamily = 16;
constexpr quint16 kPlatformUnicode = 0;
constexpr quint16 kPlatformMac = 1;
constexpr quint16 kPlatformWindows = 3;
constexpr quint16 kWindowsEnglishUS = 0x0409;
// Larger files are not fonts worth listing.
constexpr qint64 kLargestFontFile = 256ll * 1024 * 1024;

// Big-endian reads that answer nothing past the end of the data.
std::optional<quint16> u16(const QByteArray& d, qint64 at)
{
    if (at < 0 || at + 2 > d.size())
        return std::nullopt;
    // The quint8 casts stop a byte of 0x80 or more from being sign-extended where char is signed.
    // The bytes 01 02 give 258.
    return quint16((quint8(d[at]) << 8) | quint8(d[at + 1]));
}

std::optional<quint32> u32(const QByteArray& d, qint64 at)
{
    if (at < 0 || at + 4 > d.size())
        return std::nullopt;
    // Each byte is widened to quint32 before its shift, since a byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return (quint32(quint8(d[at])) << 24) | (quint32(quint8(d[at + 1])) << 16) | (quint32(quint8(d[at + 2])) << 8)
        | quint32(quint8(d[at + 3]));
}

QString utf16BigEndian(const QByteArray& bytes)
{
    QString text;
    // A trailing odd byte is dropped. Surrogates are appended one unit at a time and so form their
    // pair again in the text.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t((quint8(bytes[i]) << 8) | quint8(bytes[i + 1])));
    return text;
}

// Offset of the "name" table of the font that starts at fontStart; nullopt when there is none.
std::optional<std::pair<quint32, quint32>> nameTable(const QByteArray& d, quint32 fontStart)
{
    // The result is the table's offset and length. The offset counts from the start of the data,
    // not from fontStart, which matters for the fonts of a collection.
    const auto tables = u16(d, qint64(fontStart) + 4);
    if (!tables)
        return std::nullopt;
    for (quint16 i = 0; i < *tables; ++i) {
        // Table records of 16 bytes follow a 12-byte header, so in a plain font the record with
        // index 2 starts at 12 + 2 * 16 = 44.
        const qint64 record = qint64(fontStart) + 12 + qint64(i) * 16;
        if (record + 16 > d.size())
            return std::nullopt;
        if (d.mid(record, 4) == "name") {
            const auto offset = u32(d, record + 8);
            const auto length = u32(d, record + 12);
            // Adding in 64 bits keeps two large 32-bit values from wrapping round to a small sum.
            // Callers rely on this check: the table returned lies wholly inside the data.
            if (!offset || !length || qint64(*offset) + qint64(*length) > d.size())
                return std::nullopt;
            return std::make_pair(*offset, *length);
        }
    }
    return std::nullopt;
}

// Ranks a name record: lower is better; nullopt for records that are not a family name we can read.
std::optional<int> rank(quint16 platform, quint16 encoding, quint16 language, quint16 nameId)
{
    // A typographic name scores 0 to 5 and a plain family name 10 to 15, so the worst typographic
    // record still beats the best plain one. A Windows US English family name scores 10, a Unicode
    // one 14.
    int base = 0;
    if (nameId == kNameIdTypographicFamily)
        base = 0;
    else if (nameId == kNameIdFamily)
        base = 10;
    else
        return std::nullopt;
    // These two Windows encodings hold UTF-16, which is what the caller decodes for every platform
    // but the Mac one.
    if (platform == kPlatformWindows && (encoding == 1 || encoding == 10))
        return base + (language == kWindowsEnglishUS ? 0 : 3);
    if (platform == kPlatformUnicode)
        return base + 4;
    if (platform == kPlatformMac && encoding == 0 && language == 0)
        return base + 5;
    return std::nullopt;
}

} // namespace

// Reads the font's name records in file order and keeps the readable one with the lowest rank.
QString familyNameOfFontData(const QByteArray& d)
{
    const auto tag = u32(d, 0);
    if (!tag)
        return {};
    quint32 fontStart = 0;
    if (*tag == 0x74746366) { // "ttcf": a collection; its first font names the family
        const auto first = u32(d, 12);
        if (!first)
            return {};
        fontStart = *first;
    } else if (*tag != 0x00010000 && *tag != 0x4F54544F && *tag != 0x74727565) { // 1.0, "OTTO", "true"
        return {};
    }
    const auto table = nameTable(d, fontStart);
    if (!table)
        return {};
    const qint64 base = table->first;
    // nameTable has checked that this end is not past the data, so the loop need only compare
    // records with it.
    const qint64 end = base + table->second;
    const auto count = u16(d, base + 2);
    const auto stringOffset = u16(d, base + 4);
    if (!count || !stringOffset)
        return {};

    // Above the highest rank, 15, so the first readable record is always taken.
    int bestRank = 1000;
    QString best;
    for (quint16 i = 0; i < *count; ++i) {
        const qint64 record = base + 6 + qint64(i) * 12;
        // A count too large for the table ends the loop here. Passing this test is also what
        // allows the u16 results below to be dereferenced unchecked.
        if (record + 12 > end)
            break;
        const quint16 platform = *u16(d, record);
        const quint16 encoding = *u16(d, record + 2);
        const quint16 language = *u16(d, record + 4);
        const quint16 nameId = *u16(d, record + 6);
        const quint16 length = *u16(d, record + 8);
        const quint16 offset = *u16(d, record + 10);
        const auto r = rank(platform, encoding, language, nameId);
        // Equal ranks are skipped too, so the earliest of several equally good records wins.
        if (!r || *r >= bestRank)
            continue;
        // A string's offset counts from the string area, not from the table: a table at 300 with
        // its strings at 30 and an offset of 12 gives 342.
        const qint64 start = base + *stringOffset + offset;
        if (start + length > end || start + length > d.size())
            continue;
        const QByteArray raw = d.mid(start, length);
        const QString name = (platform == kPlatformMac ? QString::fromLatin1(raw) : utf16BigEndian(raw)).trimmed();
        // A blank name leaves bestRank untouched, so a record with a worse rank can still supply
        // the family.
        if (name.isEmpty())
            continue;
        bestRank = *r;
        best = name;
    }
    return best.isEmpty() ? QString() : best;
}

// The user's folders come before the system's. Folders are listed whether or not they exist.
QStringList fontFolders()
{
    const QString home = platform::SupportPaths::homeFolder();
    QStringList folders;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    folders << QDir(dataHome.isEmpty() ? QDir(home).filePath(QStringLiteral(".local/share")) : dataHome)
                   .filePath(QStringLiteral("fonts"));
    folders << QDir(home).filePath(QStringLiteral(".fonts"));
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    for (const QString& dir : (dataDirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dataDirs)
                                  .split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << QDir(dir).filePath(QStringLiteral("fonts"));
    // Keeps the first of equal paths, so the search order stays the same.
    folders.removeDuplicates();
    return folders;
}

QStringList familiesInFolders(const QStringList& folders)
{
    // Holds lower-case names, so "Noto Sans" and "NOTO SANS" count as one family; the spelling met
    // first is the one listed.
    QSet<QString> seen;
    QStringList families;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc"),
                                 QStringLiteral("*.TTF"), QStringLiteral("*.OTF"), QStringLiteral("*.TTC")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.size() > kLargestFontFile || !file.open(QIODevice::ReadOnly))
                continue;
            // Mapped, so only the few pages holding the tables are read.
            uchar* mapped = file.map(0, file.size());
            if (!mapped)
                continue;
            // fromRawData only points into the mapping, so the name must be extracted before
            // unmap. The QString returned owns its text and outlives it.
            const QString family = familyNameOfFontData(
                QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size())));
            file.unmap(mapped);
            if (!family.isEmpty() && !seen.contains(family.toLower())) {
                seen.insert(family.toLower());
                families << family;
            }
        }
    }
    std::sort(families.begin(), families.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return families;
}

} // namespace carvello::utilities::FontFamilies
