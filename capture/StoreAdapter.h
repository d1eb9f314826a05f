#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace carvello::capture {

// The contact stores, in the fixed order the save sequence writes them.
enum class Store { Entourage, AddressBook, DayLite, GoogleContacts };

// The record flag that chooses a store ("storeInAddressBook" ...).
QString storeFlagKey(Store store);
// The store's name for messages.
QString storeName(Store store);

// What one store made of one record.
struct StoreAnswer {
    enum class Outcome {
        Saved,         // written; identifier names the new record when the store gives one
        Duplicate,     // an existing record matched: nothing written, the existing one was opened
        Started,       // handed on to be written later (a network request); no identifier
        NotChosenHere, // the store cannot work on this system
        Failed,        // the store reported its own failure
    };
    Outcome outcome = Outcome::NotChosenHere;
    QString identifier;

    static StoreAnswer saved(const QString& identifier = {}) { return {Outcome::Saved, identifier}; }
    static StoreAnswer duplicate() { return {Outcome::Duplicate, {}}; }
    static StoreAnswer started() { return {Outcome::Started, {}}; }
    static StoreAnswer notChosenHere() { return {Outcome::NotChosenHere, {}}; }
    static StoreAnswer failed() { return {Outcome::Failed, {}}; }
};

// A saved record as the store that gave it names it.
struct SavedRecord {
    Store store = Store::AddressBook;
    QString identifier; // empty: nothing to open

    bool isEmpty() const { return identifier.isEmpty(); }
};

// One contact store behind the save sequence.
class StoreAdapter {
public:
    virtual ~StoreAdapter() = default;
    virtual Store store() const = 0;

    // Writes one record. A row of tab-separated input (isRow) may be held until finishRows().
    virtual StoreAnswer saveRecord(const QVariantMap& record, bool isRow) = 0;
    // Writes what the rows left pending (the Address Book's one save after the last row).
    virtual void finishRows() {}
    // Writes many rows in one go (Google Contacts' batches); false when the store does not take
    // rows that way or cannot work here.
    virtual bool saveRowsAsBatch(const QVariantList& rows)
    {
        (void)rows;
        return false;
    }
    // Opens a record this store saved in the store's own program; false when it cannot.
    virtual bool openRecord(const QString& identifier)
    {
        (void)identifier;
        return false;
    }
};

// A store of a later issue, or one that cannot work on this system: answers "not chosen here".
class UnavailableStore : public StoreAdapter {
public:
    explicit UnavailableStore(Store store) : store_(store) {}
    Store store() const override { return store_; }
    StoreAnswer saveRecord(const QVariantMap&, bool) override { return StoreAnswer::notChosenHere(); }

private:
    Store store_;
};

} // namespace carvello::capture
