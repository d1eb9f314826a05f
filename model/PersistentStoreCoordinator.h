#pragma once

#include "model/EntityDescription.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace carvello::model {

class ManagedObjectModel;

// What went wrong in the store: SQLite's result code (or one of ours) and its message.
struct StoreError {
    int code = 0;
    QString domain;
    QString message;

    bool isSet() const { return code != 0; }
    // "domain code: message", as the log shows it.
    QString description() const;
};

// A store file a coordinator holds: where it is and its own identifier.
struct PersistentStore {
    QUrl url;
    QString identifier;
};

// The one SQLite connection of the application, holding the model's tables. Until a store file is
// added it works on a database in memory: objects can be inserted and fetched, but nothing can be
// saved. All writes of a unit of work run inside one open transaction, so that every read on the
// connection sees them; committing the transaction saves the unit, closing the connection without
// it drops the unit and nothing else.
class PersistentStoreCoordinator {
public:
    explicit PersistentStoreCoordinator(const ManagedObjectModel& model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    const ManagedObjectModel& managedObjectModel() const { return model_; }

    // Opens (creating when missing) the SQLite store file at the path and makes the model's tables
    // in it. False, with the error, when the file cannot be opened or is not a usable store; the
    // coordinator then stays on its database in memory and the file is left as it was. Add the store
    // before any object is inserted: the objects of the database in memory do not move to the file.
    bool addSQLiteStore(const QString& path, StoreError* error = nullptr);
    bool hasPersistentStore() const { return hasPersistentStore_; }
    // Path of the store file; "" without a persistent store.
    QString storePath() const { return storePath_; }
    // The store's own identifier, kept in the file (a UUID text); part of every object's URI.
    QString storeIdentifier() const { return storeIdentifier_; }
    // The store file added, nullptr while the coordinator works in memory; and the one added from
    // that file URL, nullptr when none was.
    const PersistentStore* persistentStore() const { return hasPersistentStore_ ? &store_ : nullptr; }
    const PersistentStore* persistentStoreForURL(const QUrl& url) const;
    // The raw connection, for diagnostics and tests.
    sqlite3* sqliteHandle() const { return db_; }

    // Runs one write of the current unit of work, opening the unit when none is open. Answers the
    // number of rows it changed, or -1 with the error. For an insert whose only binding is the new
    // row's key (NULL, so that SQLite picks it), `insertedRowId` receives the key that was given.
    int executeWrite(const QString& sql, const QVariantList& bindings, StoreError* error,
                     qint64* insertedRowId = nullptr);
    // Runs a read; `row` is called with the statement positioned on each row in turn. Named
    // parameters (":name") take the variable of that name, positional ones the list in order.
    bool executeQuery(const QString& sql, const QVariantMap& namedBindings, const QVariantList& positionalBindings,
                      const std::function<void(sqlite3_stmt*)>& row, StoreError* error);
    // True while a unit of work has writes that are not committed.
    bool hasOpenUnitOfWork() const;
    // Commits the unit of work. On failure the unit stays open with all its writes (SQLite's own
    // rollback of a failed commit is undone by running the unit's writes again) and the error is
    // answered; true when there was nothing to commit.
    bool commitUnitOfWork(StoreError* error);

    // Reads a column as the Qt value of the attribute type (invalid for NULL).
    static QVariant columnValue(sqlite3_stmt* statement, int column, AttributeType type);
    // Binds a value: texts, numbers, booleans, dates (milliseconds since the epoch), objects (their
    // primary key) and lists of texts (as a JSON array, for json_each); invalid or null as NULL.
    static bool bindValue(sqlite3_stmt* statement, int index, const QVariant& value);

private:
    struct JournalEntry {
        QString sql;
        QVariantList bindings;
    };

    bool openDatabase(const QString& path, sqlite3** db, StoreError* error) const;
    bool createSchema(sqlite3* db, QString* identifier, StoreError* error) const;
    sqlite3_stmt* statement(const QString& sql, StoreError* error);
    void finalizeStatements();
    int runWrite(const QString& sql, const QVariantList& bindings, StoreError* error, qint64* insertedRowId);
    void replayJournalAfterRollback();

    const ManagedObjectModel& model_;
    sqlite3* db_ = nullptr;
    bool hasPersistentStore_ = false;
    QString storePath_;
    QString storeIdentifier_;
    PersistentStore store_;
    QHash<QString, sqlite3_stmt*> statements_;
    std::vector<JournalEntry> journal_;
    bool replaying_ = false;
};

} // namespace carvello::model
