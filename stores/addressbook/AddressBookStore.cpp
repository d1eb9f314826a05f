/*
 * Saves captured records as persons of the address book and reports the outcome of each as a
 * StoreAnswer. A single record is written out at once, while rows are only added to the book.
 * inRows_ remembers that a run of rows is on, so finishRows has to follow the last row: it saves
 * the book and ends the run.
 */
#include "stores/addressbook/AddressBookStore.h"

#include "platform/AddressBook.h"
#include "platform/UserDefaults.h"
#include "stores/addressbook/CarvelloAddressBook.h"

namespace carvello::stores {

AddressBookStore::AddressBookStore(platform::AddressBook& book, platform::UserDefaults& ud) : book_(book), ud_(ud) {}

capture::StoreAnswer AddressBookStore::saveRecord(const QVariantMap& record, bool isRow)
{
    // What other programs did to the folder is taken in once per save, and once per run of rows.
    if (!isRow || !inRows_)
        book_.refreshFromFolder();
    // In a run the first row refreshes the book and the later ones do not; a single save in
    // between clears the flag, so the next row refreshes again.
    inRows_ = isRow;
    if (ud_.boolForKey(QStringLiteral("matchInAB"))) {
        if (const platform::ABPersonPtr found = CarvelloAddressBook::duplicateOf(record, book_, ud_)) {
            // The result is ignored: the answer is duplicate even when no program could open the
            // card.
            CarvelloAddressBook::openAddressBookForABID(book_, found->uniqueId());
            return capture::StoreAnswer::duplicate();
        }
    }
    const platform::ABPersonPtr person = CarvelloAddressBook::abContactFromCarvello(record, ud_);
    if (!book_.addRecord(person))
        return capture::StoreAnswer::failed();
    for (const char* key : {"group1Name", "group2Name", "group3Name"}) {
        const QString name = record.value(QString::fromLatin1(key)).toString();
        if (name.isEmpty() || name == CarvelloAddressBook::kNoGroup)
            continue;
        // A name that no group or more than one group has gives null; the person is then saved
        // without that group.
        if (const platform::ABGroupPtr group = CarvelloAddressBook::groupByName(book_, name))
            group->addMember(person);
    }
    // A row's answer carries no identifier, and its write waits for finishRows.
    if (isRow)
        return capture::StoreAnswer::saved();
    if (!book_.save())
        return capture::StoreAnswer::failed();
    return capture::StoreAnswer::saved(person->uniqueId());
}

void AddressBookStore::finishRows()
{
    // Cleared even when there is nothing to save, so that the next run starts with a refresh.
    inRows_ = false;
    if (book_.hasUnsavedChanges())
        book_.save();
}

bool AddressBookStore::openRecord(const QString& identifier)
{
    return CarvelloAddressBook::openAddressBookForABID(book_, identifier);
}

} // namespace carvello::stores
