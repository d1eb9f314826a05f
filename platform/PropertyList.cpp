/*
 * Converts property lists to and from QVariant trees and reads and writes them as files. Reading
 * parses the bytes into a libplist node tree, which a recursive walk copies into QVariants,
 * gathering notes about entries it leaves out. Writing goes the other way in two passes: a check
 * walks the value first, and only a value that passes is built into nodes and serialised, because
 * the building step has no way to report failure. Node trees belong to a handle that frees them
 * once the copy or the XML is done.
 */
#include "platform/PropertyList.h"

#include "platform/VariantTypes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace carvello::platform::PropertyList {

namespace {

// Property-list dates count seconds from 2001-01-01 UTC.
constexpr qint64 kReferenceEpoch = 978307200;
// Settings and resource lists are a few kilobytes; anything this large is not one.
constexpr qint64 kMaxFileSize = qint64(16) << 20;

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

// Where a value sits in the tree, for the messages: "key", "key.inner", "list[2]".
QString childPath(const QString& parent, const QString& key)
{
    return parent.isEmpty() ? key : parent + QLatin1Char('.') + key;
}

// Turns a node tree into QVariants, leaving out what a QVariant tree of settings cannot carry and
// noting it. Texts are taken with their length: libplist aborts on a text holding a NUL when asked
// for it as a C string.
class Reader {
public:
    // Null as long as nothing was left out; several notes are joined with "; ".
    QString problem;

    // Invalid when the value was left out.
    QVariant read(plist_t node, const QString& where)
    {
        // A failed parse leaves a null root, which ends here as an invalid value without a note.
        if (!node)
            return {};
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return QVariant(b != 0);
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // Negative integers come back as their two's-complement bit pattern.
            return QVariant(static_cast<qlonglong>(v));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return QVariant(d);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            // The text is searched over its full reported length, so "a", NUL, "b" with length 3
            // is caught where strlen would stop at 1.
            if (s && std::memchr(s, 0, static_cast<size_t>(length))) {
                note(QStringLiteral("the text of %1 holds a NUL character").arg(where));
                return {};
            }
            return QVariant(s ? QString::fromUtf8(s, static_cast<qsizetype>(length)) : QString(QLatin1String("")));
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            return QVariant(QByteArray(bytes, static_cast<qsizetype>(length)));
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // The epoch is 64-bit, so the sum cannot overflow the 32-bit seconds: sec 1 and usec
            // 500000 give 978307201500 ms.
            const qint64 ms = (kReferenceEpoch + sec) * 1000 + usec / 1000;
            return QVariant(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
        }
        case PLIST_ARRAY: {
            QVariantList list;
            const uint32_t n = plist_array_get_size(node);
            list.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                const QVariant item = read(plist_array_get_item(node, i), where + QStringLiteral("[%1]").arg(i));
                // A left-out item closes the gap: the items after it move up one place, while
                // notes keep using the index in the file.
                if (item.isValid())
                    list.append(item);
            }
            return list;
        }
        case PLIST_DICT: {
            QVariantMap map;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it)
                return map;
            for (;;) {
                // The key is asked for only once it is known to hold no NUL.
                plist_t value = nullptr;
                plist_dict_next_item(node, it, nullptr, &value);
                if (!value)
                    break;
                const plist_t keyNode = plist_dict_item_get_key(value);
                if (!keyNode || keyHoldsNul(keyNode)) {
                    note(QStringLiteral("a key in %1 holds a NUL character")
                             .arg(where.isEmpty() ? QStringLiteral("the top value") : where));
                    continue;
                }
                char* key = nullptr;
                plist_get_key_val(keyNode, &key);
                if (!key)
                    continue;
                const QString name = QString::fromUtf8(key);
                std::free(key);
                const QVariant item = read(value, childPath(where, name));
                if (item.isValid())
                    map.insert(name, item);
            }
            std::free(it);
            return map;
        }
        // Kinds with no QVariant counterpart here, such as a UID, are noted and dropped while the
        // rest of the tree is still read.
        default:
            note(QStringLiteral("%1 is of a kind settings do not hold").arg(where.isEmpty() ? QStringLiteral("the top value") : where));
            return {};
        }
    }

private:
    // libplist aborts when asked for a key holding a NUL as a C string and has no other getter
    // for keys; their XML form is written with the key's whole length, so it shows the NUL.
    static bool keyHoldsNul(plist_t keyNode)
    {
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(keyNode, &xml, &length);
        const bool holds = xml && std::memchr(xml, 0, length) != nullptr;
        if (xml)
            plist_to_xml_free(xml);
        return holds;
    }

    void note(const QString& line)
    {
        if (problem.isEmpty())
            problem = line;
        else
            problem += QStringLiteral("; ") + line;
    }
};

// Property-list dates count whole seconds in 32 bits.
bool dateFits(const QDateTime& when)
{
    if (!when.isValid())
        return false;
    const qint64 sec = when.toSecsSinceEpoch() - kReferenceEpoch;
    return sec >= std::numeric_limits<int32_t>::min() && sec < std::numeric_limits<int32_t>::max();
}

// Walks the tree the way toNode() will and returns the first reason found. A null string means the
// value can be written, so callers test isNull(). A type added to toNode() has to be judged here
// too, since toNode() cannot refuse a value.
QString reasonUnwritable(const QVariant& value, const QString& where)
{
    const QString subject = where.isEmpty() ? QStringLiteral("the value") : where;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateFits(value.toDateTime())
            ? QString()
            : QStringLiteral("the date of %1 is outside the years a settings file can count (1933 to 2069)").arg(subject);
    case QMetaType::QByteArray:
        return {};
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString reason = reasonUnwritable(list.at(i), where + QStringLiteral("[%1]").arg(i));
            if (!reason.isNull())
                return reason;
        }
        return {};
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Keys go to the library as C strings; with a NUL inside, "a", NUL, "b" would be
            // stored as plain "a".
            if (it.key().contains(QChar(0)))
                return QStringLiteral("a key of %1 holds a NUL character").arg(subject);
            const QString reason = reasonUnwritable(it.value(), childPath(where, it.key()));
            if (!reason.isNull())
                return reason;
        }
        return {};
    }
    default:
        if (isNumberType(value.typeId()))
            return {};
        // Types without a case of their own in toNode() are written as text, so that text is what
        // gets checked.
        return value.toString().contains(QChar(0))
            ? QStringLiteral("the text of %1 holds a NUL character").arg(subject)
            : QString();
    }
}

// Builds the node tree for a value that unwritableReason() has passed; nothing is checked here.
// The caller owns the returned node, and a node appended to or set into a container belongs to
// that container, so freeing the root frees the whole tree.
plist_t toNode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), static_cast<uint64_t>(data.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - kReferenceEpoch * 1000;
        qint64 sec = ms / 1000;
        qint64 rest = ms % 1000;
        // C++ division rounds toward zero, so dates before 2001 need the remainder made positive:
        // -500 ms gives second 0 and rest -500, corrected to second -1 and rest 500.
        if (rest < 0) {
            rest += 1000;
            --sec;
        }
        return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>(rest * 1000));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            plist_array_append_item(array, toNode(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), toNode(it.value()));
        return dict;
    }
    default:
        // Negative integers are passed as their unsigned bit pattern, -1 as 0xFFFFFFFFFFFFFFFF,
        // and Reader::read() casts them back.
        if (isIntegerType(value.typeId()))
            return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

} // namespace

QVariant fromBytes(const QByteArray& bytes, QString* problem)
{
    // libplist takes 32-bit lengths, so a larger buffer is turned away before the casts below
    // could cut its size. problem is not touched on this path.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return {};
    plist_t root = nullptr;
    if (bytes.startsWith("bplist"))
        plist_from_bin(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    else
        plist_from_xml(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    // Owns the nodes until the function returns; the QVariants built from them hold their own
    // copies.
    PlistHandle handle(root);
    Reader reader;
    const QVariant value = reader.read(root, QString());
    if (problem)
        *problem = reader.problem;
    return value;
}

QString unwritableReason(const QVariant& value)
{
    return reasonUnwritable(value, QString());
}

QByteArray toXml(const QVariant& value)
{
    // Checked here even though writeFile() has already done so, because toNode() relies on it for
    // direct callers as well.
    if (!unwritableReason(value).isNull())
        return {};
    PlistHandle root(toNode(value));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
    const QByteArray out(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    return out;
}

QVariant readFile(const QString& path, QString* problem)
{
    if (problem)
        *problem = QString();
    const QFileInfo info(path);
    // A missing file gives an invalid value but no message: problem stays null. A link whose
    // target is gone counts as missing too.
    if (!info.exists())
        return {};
    const auto fail = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return QVariant();
    };
    // A device or a pipe in the file's place would hang or flood the reader.
    if (!info.isFile())
        return fail(QStringLiteral("it is not a regular file"));
    if (info.size() > kMaxFileSize)
        return fail(QStringLiteral("it is larger than %1 MB").arg(kMaxFileSize >> 20));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("it cannot be opened (%1)").arg(file.errorString()));
    // The file may have grown since its size was looked up, so the read is bounded itself; the one
    // byte beyond the cap, 16777217 in all, is what reveals an oversized file.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return fail(QStringLiteral("it is larger than %1 MB").arg(kMaxFileSize >> 20));
    QString partly;
    const QVariant value = fromBytes(bytes, &partly);
    if (!value.isValid())
        return fail(bytes.isEmpty() ? QStringLiteral("it is empty") : QStringLiteral("it is not a property list"));
    if (problem)
        *problem = partly;
    return value;
}

bool writeFile(const QString& path, const QVariant& value, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Comes before any step on disk, so a refused value creates no folder and leaves an existing
    // file as it is.
    const QString reason = unwritableReason(value);
    if (!reason.isNull())
        return fail(reason);
    // A folder that cannot be made is not reported here; opening the file in it then fails and
    // supplies the error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray xml = toXml(value);
    if (file.write(xml) != xml.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    // Only commit() puts the new contents in the old file's place; the earlier returns leave the
    // old file untouched.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace carvello::platform::PropertyList
