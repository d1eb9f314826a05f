/*
 * Keeps a model's objects in one SQLite connection, which starts in memory and can be swapped for
 * a store file once that file's schema is ready. Writes open a transaction on demand and are
 * journalled as they succeed; reads go through the same connection and so see them. A commit
 * empties the journal, and when SQLite rolls the transaction back by itself the journal is run
 * again to rebuild it. Reads and writes share a cache of prepared statements, which must be
 * finalised before the connection they belong to is closed. Values cross between Qt and SQLite
 * through one pair of conversion functions.
 */
#include "model/PersistentStoreCoordinator.h"

#include "model/CarvelloManagedObject.h"
#include "model/ManagedObjectModel.h"
#include "model/StoreFunctions.h"
#include "platform/VariantTypes.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUuid>

#include <sqlite3.h>

#include <cstring>

namespace carvello::model {

namespace {

const QString kSQLiteDomain = QStringLiteral("SQLite");

void setError(StoreError* error, int code, const QString& message)
{
    // A null error is allowed and means that the caller does not want the details.
    if (!error)
        return;
    error->code = code;
    error->domain = kSQLiteDomain;
    error->message = message;
}

void setError(StoreError* error, sqlite3* db, int code)
{
    // The connection keeps only the message of its latest call, so this must run before anything
    // else is done on it. Without a connection the general text for the code is used.
    setError(error, code, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code)));
}

// A statement in use: handed back to the cache reset, or finalised when it was made for one use.
class StatementUse {
public:
    // Does not take over a cached statement: with ownsStatement false the cache keeps it, and only
    // its state is cleaned up at the end of the scope, on early returns too.
    StatementUse(sqlite3_stmt* statement, bool ownsStatement)
        : statement_(statement)
        , owns_(ownsStatement)
    {
    }
    ~StatementUse()
    {
        if (!statement_)
            return;
        if (owns_) {
            sqlite3_finalize(statement_);
        } else {
            // An unreset statement would still count as busy and could hold its read open.
            // Resetting keeps the bound values, so they are cleared separately, or the next use
            // could inherit them.
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
    bool owns_;
};

bool execute(sqlite3* db, const char* sql, StoreError* error)
{
    // SQLite allocates this text, so it has to be released with sqlite3_free once copied. It can
    // stay null on failure, hence the fallback to the code's general text.
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        setError(error, rc, message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool execute(sqlite3* db, const QString& sql, StoreError* error)
{
    return execute(db, sql.toUtf8().constData(), error);
}

// The declared types match what bindValue stores: booleans as 0 or 1, dates as milliseconds and
// related objects as their primary key, all of them INTEGER.
QString columnTypeName(const PropertySlot& slot)
{
    if (slot.isRelationship)
        return QStringLiteral("INTEGER");
    switch (slot.type) {
    case AttributeType::Text:
        return QStringLiteral("TEXT");
    case AttributeType::Decimal:
        return QStringLiteral("REAL");
    case AttributeType::Binary:
        return QStringLiteral("BLOB");
    case AttributeType::Integer:
    case AttributeType::Boolean:
    case AttributeType::Date:
        break;
    }
    return QStringLiteral("INTEGER");
}

QStringList existingColumns(sqlite3* db, const QString& table, StoreError* error)
{
    QStringList columns;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = (QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')')).toUtf8();
    // The table name goes into the SQL as it stands, so the caller passes it already quoted if it
    // needs quoting.
    const int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        setError(error, db, rc);
        return columns;
    }
    // Column 1 of a table_info row is the column's name; column 0 is its position.
    while (sqlite3_step(statement) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    sqlite3_finalize(statement);
    return columns;
}

} // namespace

QString StoreError::description() const
{
    // With code 14 and the message "no store path" this gives "SQLite 14: no store path".
    return domain + QLatin1Char(' ') + QString::number(code) + QStringLiteral(": ") + message;
}

PersistentStoreCoordinator::PersistentStoreCoordinator(const ManagedObjectModel& model)
    : model_(model)
{
    // The schema is made in memory too, so the same SQL works before a store file is added. There
    // is no caller to hand an error to, so a failure here ends the program.
    StoreError error;
    if (!openDatabase(QStringLiteral(":memory:"), &db_, &error) || !createSchema(db_, &storeIdentifier_, &error))
        qFatal("The in-memory store cannot be made: %s", qPrintable(error.description()));
}

PersistentStoreCoordinator::~PersistentStoreCoordinator()
{
    // With statements still alive, sqlite3_close_v2 would only mark the connection for closing and
    // keep it until the last one is finalised.
    finalizeStatements();
    // Closing with the unit of work still open rolls it back: unsaved changes are dropped.
    sqlite3_close_v2(db_);
}

// Hands out a connection only when it is fully set up; on each failure the half-open one is closed
// here and *db stays null.
bool PersistentStoreCoordinator::openDatabase(const QString& path, sqlite3** db, StoreError* error) const
{
    *db = nullptr;
    sqlite3* opened = nullptr;
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use it at the
    // same time.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle. It carries the error message, so it is read
        // first and closed afterwards; closing a null handle does nothing.
        setError(error, opened, rc);
        sqlite3_close_v2(opened);
        return false;
    }
    // From here on result codes carry the detail: a broken UNIQUE constraint gives 2067 instead of
    // the plain 19.
    sqlite3_extended_result_codes(opened, 1);
    // A lock held by another connection is waited for up to two seconds before SQLITE_BUSY is
    // reported.
    sqlite3_busy_timeout(opened, 2000);
    // SQL functions belong to a single connection, so they are registered anew on each one opened.
    if (!registerStoreFunctions(opened)) {
        setError(error, opened, sqlite3_errcode(opened));
        sqlite3_close_v2(opened);
        return false;
    }
    *db = opened;
    return true;
}

// Creates what is absent and keeps what is there, so it can run on a new store and on an existing
// one. All steps after the encoding share one transaction, so a failure halfway leaves no partly
// built schema.
bool PersistentStoreCoordinator::createSchema(sqlite3* db, QString* identifier, StoreError* error) const
{
    // Only takes effect on a new, empty file.
    if (!execute(db, "PRAGMA encoding = 'UTF-16le'", error) || !execute(db, "BEGIN IMMEDIATE", error))
        return false;
    // Answers false so that each failing step can end with "return fail()". The rollback passes on
    // no error of its own, which keeps the one already recorded.
    auto fail = [db]() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (!execute(db, "CREATE TABLE IF NOT EXISTS \"Z_METADATA\" (\"Z_KEY\" TEXT PRIMARY KEY, \"Z_VALUE\")", error))
        return fail();

    // For each entity the table comes first, then its missing columns, then the indexes, since an
    // index can only name columns that exist.
    for (const EntityDescription& entity : model_.entities()) {
        const QString table = entity.tableName();
        QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table
            + QStringLiteral(" (\"Z_PK\" INTEGER PRIMARY KEY AUTOINCREMENT");
        for (int slot = 0; slot < entity.slotCount(); ++slot)
            create += QStringLiteral(", ") + entity.quotedColumn(slot) + QLatin1Char(' ') + columnTypeName(entity.slot(slot));
        create += QLatin1Char(')');
        if (!execute(db, create, error))
            return fail();
        // A store made by an earlier model gains the columns added since.
        const QStringList columns = existingColumns(db, table, error);
        // The table has at least its Z_PK column, so an empty list means that the columns could
        // not be read.
        if (columns.isEmpty())
            return fail();
        for (int slot = 0; slot < entity.slotCount(); ++slot) {
            // Just after a fresh CREATE TABLE every slot is found and nothing is added. Columns
            // that the model no longer has are left in place. Rows already in the table get NULL
            // in an added column.
            if (columns.contains(entity.slot(slot).name))
                continue;
            if (!execute(db, QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ")
                             + entity.quotedColumn(slot) + QLatin1Char(' ') + columnTypeName(entity.slot(slot)),
                         error))
                return fail();
        }
        // Each relationship column gets an index, so finding the rows that point at a given key
        // does not scan the table.
        for (int slot = 0; slot < entity.slotCount(); ++slot) {
            if (!entity.slot(slot).isRelationship)
                continue;
            if (!execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ")
                             + quoteIdentifier(entity.name() + QLatin1Char('_') + entity.slot(slot).name)
                             + QStringLiteral(" ON ") + table + QLatin1Char('(') + entity.quotedColumn(slot) + QLatin1Char(')'),
                         error))
                return fail();
        }
        // The column list is put between the parentheses verbatim, so it must already be valid
        // SQL.
        for (const auto& [indexName, indexColumns] : entity.indexes()) {
            if (!execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ") + quoteIdentifier(indexName)
                             + QStringLiteral(" ON ") + table + QLatin1Char('(') + indexColumns + QLatin1Char(')'),
                         error))
                return fail();
        }
    }
    // The primary key refuses a duplicate pair and serves lookups by source. It cannot serve
    // lookups by target alone, hence the second index.
    for (const QString& joinTable : model_.joinTables()) {
        const QString table = quoteIdentifier(joinTable);
        if (!execute(db, QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table
                         + QStringLiteral(" (\"Z_SOURCE\" INTEGER NOT NULL, \"Z_TARGET\" INTEGER NOT NULL,"
                                          " PRIMARY KEY (\"Z_SOURCE\", \"Z_TARGET\")) WITHOUT ROWID"),
                     error)
            || !execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ") + quoteIdentifier(joinTable + QStringLiteral("_target"))
                            + QStringLiteral(" ON ") + table + QStringLiteral("(\"Z_TARGET\")"),
                        error))
            return fail();
    }

    // The store's identifier: made once, with the file.
    sqlite3_stmt* statement = nullptr;
    // On an existing store the key is already there, so the new UUID is ignored and the old
    // identifier survives. The SELECT below then reads whichever one the store holds.
    int rc = sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO \"Z_METADATA\" VALUES ('storeIdentifier', ?)", -1,
                                &statement, nullptr);
    if (rc == SQLITE_OK) {
        bindValue(statement, 1, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    // A successful insert ends as SQLITE_DONE, also when the row was ignored, so both codes count
    // as success.
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        setError(error, db, rc);
        return fail();
    }
    rc = sqlite3_prepare_v2(db, "SELECT \"Z_VALUE\" FROM \"Z_METADATA\" WHERE \"Z_KEY\" = 'storeIdentifier'", -1,
                            &statement, nullptr);
    if (rc != SQLITE_OK) {
        setError(error, db, rc);
        return fail();
    }
    if (sqlite3_step(statement) == SQLITE_ROW)
        *identifier = columnValue(statement, 0, AttributeType::Text).toString();
    sqlite3_finalize(statement);
    // If the commit fails, fail() rolls back what is still open and supplies the false result.
    return execute(db, "COMMIT", error) || fail();
}

// The new connection is prepared completely before the current one is touched, so each failure
// returns with the coordinator's state unchanged.
bool PersistentStoreCoordinator::addSQLiteStore(const QString& path, StoreError* error)
{
    StoreError local;
    StoreError* sink = error ? error : &local;
    if (path.isEmpty()) {
        setError(sink, SQLITE_CANTOPEN, QStringLiteral("no store path"));
        return false;
    }
    sqlite3* opened = nullptr;
    QString identifier;
    if (!openDatabase(path, &opened, sink))
        return false;
    // The store belongs to this process alone: holding the file lock spares every read the
    // lock and change checks of a shared file.
    if (!execute(opened, "PRAGMA locking_mode = EXCLUSIVE", sink) || !createSchema(opened, &identifier, sink)) {
        sqlite3_close_v2(opened);
        return false;
    }
    // The cached statements were compiled for the old connection and cannot run on the new one.
    finalizeStatements();
    sqlite3_close_v2(db_);
    // These writes belong to the database just closed; left in the journal, a later replay would
    // put them into the file.
    journal_.clear();
    db_ = opened;
    hasPersistentStore_ = true;
    storePath_ = path;
    storeIdentifier_ = identifier;
    store_ = {QUrl::fromLocalFile(path), identifier};
    return true;
}

const PersistentStore* PersistentStoreCoordinator::persistentStoreForURL(const QUrl& url) const
{
    if (!hasPersistentStore_ || !url.isLocalFile())
        return nullptr;
    // Both paths are made absolute before comparing, so with /home/u as working directory
    // "data/a.db" matches a URL for /home/u/data/a.db. Symbolic links are not resolved.
    const QString asked = QFileInfo(url.toLocalFile()).absoluteFilePath();
    return asked == QFileInfo(storePath_).absoluteFilePath() ? &store_ : nullptr;
}

void PersistentStoreCoordinator::finalizeStatements()
{
    for (sqlite3_stmt* statement : std::as_const(statements_))
        sqlite3_finalize(statement);
    statements_.clear();
}

// Answers a statement owned by the cache, keyed by the exact SQL text; callers must not finalise
// it. Values belong in bindings, since each different text adds an entry that stays until the
// connection is replaced or closed.
sqlite3_stmt* PersistentStoreCoordinator::statement(const QString& sql, StoreError* error)
{
    if (sqlite3_stmt* cached = statements_.value(sql))
        return cached;
    sqlite3_stmt* prepared = nullptr;
    // The PERSISTENT flag tells SQLite that the statement will be kept for long and reused.
    const int rc = sqlite3_prepare_v3(db_, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    if (rc != SQLITE_OK) {
        setError(error, db_, rc);
        return nullptr;
    }
    statements_.insert(sql, prepared);
    return prepared;
}

bool PersistentStoreCoordinator::hasOpenUnitOfWork() const
{
    // Autocommit is off exactly between a BEGIN and the commit or rollback that ends it, so
    // SQLite's own state is asked and no separate flag can drift from it.
    return sqlite3_get_autocommit(db_) == 0;
}

int PersistentStoreCoordinator::executeWrite(const QString& sql, const QVariantList& bindings, StoreError* error,
                                             qint64* insertedRowId)
{
    // runWrite has reset its statement and recorded the error by the time it returns, so the
    // replay can reuse the statement and does not disturb the message.
    const int changed = runWrite(sql, bindings, error, insertedRowId);
    if (changed < 0) {
        replayJournalAfterRollback();
        return changed;
    }
    if (!replaying_) {
        // An insert is journalled with the key it got, so that a replay makes the same row.
        if (insertedRowId) {
            // If NULL was bound and SQLite chose 42, the entry holds 42. Later entries may refer
            // to that key, so a replay must not let SQLite choose again.
            journal_.push_back({sql, {*insertedRowId}});
        } else {
            journal_.push_back({sql, bindings});
        }
    }
    return changed;
}

// Does the write without touching the journal, which lets the replay use it while walking through
// the journal.
int PersistentStoreCoordinator::runWrite(const QString& sql, const QVariantList& bindings, StoreError* error,
                                         qint64* insertedRowId)
{
    // Autocommit on means that no unit is open, so the first write starts one and the following
    // writes join it.
    if (sqlite3_get_autocommit(db_)) {
        const int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            setError(error, db_, rc);
            return -1;
        }
    }
    sqlite3_stmt* prepared = statement(sql, error);
    if (!prepared)
        return -1;
    StatementUse use(prepared, false);
    // SQLite numbers parameters from 1, the list from 0.
    for (int i = 0; i < bindings.size(); ++i)
        bindValue(prepared, i + 1, bindings[i]);
    // A statement that returns rows also counts as done; the rows themselves are not read.
    const int rc = sqlite3_step(prepared);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        setError(error, db_, rc);
        return -1;
    }
    if (insertedRowId)
        *insertedRowId = sqlite3_last_insert_rowid(db_);
    // Zero means that the write ran but matched no row, unlike -1 for a failure. Rows changed by
    // triggers or foreign key actions are not counted.
    return sqlite3_changes(db_);
}

bool PersistentStoreCoordinator::executeQuery(const QString& sql, const QVariantMap& namedBindings,
                                              const QVariantList& positionalBindings,
                                              const std::function<void(sqlite3_stmt*)>& row, StoreError* error)
{
    sqlite3_stmt* prepared = statement(sql, error);
    if (!prepared)
        return false;
    // A read started from inside another read of the same text gets a statement of its own.
    bool owned = false;
    // Resetting the shared statement here would restart the outer read in the middle of its rows.
    // The extra one is finalised by StatementUse at the end of this call.
    if (sqlite3_stmt_busy(prepared)) {
        prepared = nullptr;
        const int rc = sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &prepared, nullptr);
        if (rc != SQLITE_OK) {
            setError(error, db_, rc);
            return false;
        }
        owned = true;
    }
    StatementUse use(prepared, owned);
    const int count = sqlite3_bind_parameter_count(prepared);
    int positional = 0;
    // In "a = :x AND b = ? AND c = ?" the first takes "x" from the map, and the others take list
    // items 0 and 1. A name or item that is not supplied is bound as NULL, not reported.
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(prepared, i);
        if (name && (name[0] == ':' || name[0] == '@' || name[0] == '$'))
            bindValue(prepared, i, namedBindings.value(QString::fromUtf8(name + 1)));
        else
            bindValue(prepared, i, positional < positionalBindings.size() ? positionalBindings[positional++] : QVariant());
    }
    for (;;) {
        const int rc = sqlite3_step(prepared);
        if (rc == SQLITE_ROW) {
            // The statement is valid only during this call, so the callback must copy what it
            // needs and must not step, reset or finalise it. Rows delivered before a later error
            // are not taken back.
            row(prepared);
            continue;
        }
        if (rc == SQLITE_DONE)
            return true;
        setError(error, db_, rc);
        return false;
    }
}

bool PersistentStoreCoordinator::commitUnitOfWork(StoreError* error)
{
    if (!hasOpenUnitOfWork()) {
        // With no transaction open, nothing is left that a replay would have to rebuild.
        journal_.clear();
        return true;
    }
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        journal_.clear();
        return true;
    }
    // The message is taken before the replay, whose own calls on the connection would overwrite
    // it.
    setError(error, db_, rc);
    replayJournalAfterRollback();
    return false;
}

// After a failure that leaves the transaction open, such as a busy commit or a broken constraint,
// the writes are still in place and running them again would apply them twice.
void PersistentStoreCoordinator::replayJournalAfterRollback()
{
    // Only when SQLite itself ended the unit of work (a failed commit, a full disk, an I/O error).
    if (replaying_ || !sqlite3_get_autocommit(db_) || journal_.empty())
        return;
    replaying_ = true;
    // The first entry finds autocommit on and opens a new transaction; the rest join it in their
    // original order. The journal itself is kept, so a later commit can fail and be rebuilt again.
    for (const JournalEntry& entry : journal_) {
        // The caller already has the error that caused the rollback; errors of the replay do not
        // replace it.
        StoreError ignored;
        if (runWrite(entry.sql, entry.bindings, &ignored, nullptr) < 0)
            break;
    }
    replaying_ = false;
}

QVariant PersistentStoreCoordinator::columnValue(sqlite3_stmt* statement, int column, AttributeType type)
{
    // The type is asked before any value is read, because SQLite leaves it undefined once a read
    // has converted the column.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return {};
    switch (type) {
    case AttributeType::Text: {
        // The text is fetched first and its length second, as the fetch may convert the value to
        // UTF-16 and so change its size.
        const void* data = sqlite3_column_text16(statement, column);
        const int bytes = sqlite3_column_bytes16(statement, column);
        if (!data || bytes <= 0)
            return QStringLiteral("");
        // The length is in bytes and QString counts 16-bit units: "abc" arrives as 6 bytes and
        // becomes 3 units. The copy is needed because SQLite's buffer lasts only until the next
        // step, reset or conversion.
        QString text(bytes / 2, Qt::Uninitialized);
        std::memcpy(text.data(), data, size_t(bytes / 2) * 2);
        return text;
    }
    case AttributeType::Integer:
        return qlonglong(sqlite3_column_int64(statement, column));
    case AttributeType::Boolean:
        return sqlite3_column_int64(statement, column) != 0;
    case AttributeType::Date:
        // The column holds milliseconds since the epoch, and the result is always in UTC whatever
        // zone the date had when it was bound.
        return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, column), Qt::UTC);
    case AttributeType::Decimal:
        return sqlite3_column_double(statement, column);
    case AttributeType::Binary: {
        const void* data = sqlite3_column_blob(statement, column);
        const int bytes = sqlite3_column_bytes(statement, column);
        // A zero-length blob comes back as a null pointer; it is still an empty value, not an absent one.
        return data && bytes > 0 ? QByteArray(static_cast<const char*>(data), bytes) : QByteArray("");
    }
    }
    return {};
}

bool PersistentStoreCoordinator::bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    // Checked ahead of the switch, whose default branch would try to store an object pointer as
    // text. A null pointer is bound as NULL.
    if (value.metaType() == QMetaType::fromType<CarvelloManagedObject*>()) {
        const CarvelloManagedObject* object = value.value<CarvelloManagedObject*>();
        return object ? sqlite3_bind_int64(statement, index, object->primaryKey()) == SQLITE_OK
                      : sqlite3_bind_null(statement, index) == SQLITE_OK;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // In Qt 6 a variant holding a null QString is not itself null, so the check at the top
        // lets it through and it is caught here.
        if (text.isNull())
            return sqlite3_bind_null(statement, index) == SQLITE_OK;
        // The size is in bytes, so 3 units give 6. SQLITE_TRANSIENT makes SQLite take its own
        // copy, which it needs because the local string is gone before the statement runs.
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    case QMetaType::QDateTime:
        return sqlite3_bind_int64(statement, index, value.toDateTime().toMSecsSinceEpoch()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        // A list of a and b is bound as the single text ["a","b"], so one parameter serves a list
        // of any length and the SQL text, the cache key, stays the same.
        const QByteArray json = QJsonDocument(QJsonArray::fromStringList(value.toStringList())).toJson(QJsonDocument::Compact);
        return sqlite3_bind_text(statement, index, json.constData(), int(json.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        // Integer types without a case of their own are bound as 64-bit numbers; the types left
        // after that are stored as whatever text QVariant converts them to.
        if (platform::isIntegerType(value.typeId()))
            return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
        const QString text = value.toString();
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

} // namespace carvello::model
