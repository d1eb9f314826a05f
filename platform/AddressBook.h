#pragma once

#include "platform/ABGlobals.h"
#include "platform/ABRecord.h"
#include "platform/ABSearchElement.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace carvello::platform {

class UserDefaults;

// The user's address book: a folder of vCard files, one "<UID>.vcf" per person or group (the layout
// that khard and vdirsyncer use), and a file ".me" that holds the identifier of the user's own card.
// The folder is read when the book is made; changes stay in memory until save(), which writes each
// changed record's own file atomically and removes the files of removed records.
//
// Files are never written outside the folder: a file name comes from the UID only when the UID is a
// safe name ("A-Z a-z 0-9 . _ - + @", not starting with "."), and a fresh UUID name is used when it
// is not or when the name is taken. Only a record's own file is ever replaced, and only while it
// still holds what was read; a file that is a symbolic link is never written through; removing a
// file removes the link, not what it points to. A card that cannot be read is reported through the
// message handler and kept in its file as it was; the other cards of the folder are read.
class AddressBook {
public:
    using MessageHandler = std::function<void(const QString& message)>;

    // Reads the folder (absent: an empty book; the folder is made at the first save). Messages go
    // to the handler, or to qWarning() when none is given.
    explicit AddressBook(const QString& folderPath, MessageHandler messageHandler = {});
    ~AddressBook();
    AddressBook(const AddressBook&) = delete;
    AddressBook& operator=(const AddressBook&) = delete;

    // The settings key of the user's own folder.
    static inline const QString kFolderSettingKey = QStringLiteral("addressBookFolder");
    // The book of the folder named by the setting "addressBookFolder" of the settings, else of the
    // default folder; made on first use (the setting is read then) and kept for the life of the process.
    static AddressBook* sharedAddressBook(const UserDefaults& settings);
    // Replaces the shared book (tests); nullptr makes the next sharedAddressBook() read the setting again.
    static void setSharedAddressBook(AddressBook* book);
    // <support folder>/AddressBook.
    static QString defaultFolderPath();
    // The folder a setting names: the default folder for a null or blank value, "~" and "~/..."
    // below the home folder, a relative path below the home folder, else the path itself.
    static QString folderPathForSetting(const QString& settingValue);
    // "<UID>.vcf" when the UID is a safe file name; null otherwise.
    static QString fileNameForUniqueId(const QString& uniqueId);

    QString folderPath() const;
    void setMessageHandler(MessageHandler messageHandler);

    // Every person, or every group, in the order read, then in the order added.
    QList<ABPersonPtr> people() const;
    QList<ABGroupPtr> groups() const;
    // The record with the identifier; nullptr when there is none.
    ABRecordPtr recordForUniqueId(const QString& uniqueId) const;
    ABPersonPtr personForUniqueId(const QString& uniqueId) const;
    ABGroupPtr groupForUniqueId(const QString& uniqueId) const;
    // The groups whose members include the identifier.
    QList<ABGroupPtr> groupsHoldingUniqueId(const QString& uniqueId) const;

    // Adds a record; false for null, a record of another book, or an identifier already held.
    bool addRecord(const ABRecordPtr& record);
    // Removes a record, its memberships and, when it is the "me" card, that choice; false when the
    // book does not hold it. Its file goes at the next save.
    bool removeRecord(const ABRecordPtr& record);

    // The user's own card; nullptr when none is set or ".me" names no person of the book.
    ABPersonPtr me() const;
    // Makes a person of the book the user's own card (nullptr: none); false for a person of no or
    // another book.
    bool setMe(const ABPersonPtr& person);

    // Takes in what another program (a sync tool, a card editor) did to the folder since it was
    // last read or written: new card files are read, files whose contents changed are read anew and
    // the records of removed files go. A file with a record that has unsaved changes here is left as
    // this book holds it (save() will then refuse to overwrite it). The entries are examined only
    // when the folder itself changed (a card added, removed or replaced by a renamed new file, as
    // sync tools and card editors write), and a file is read only when its size, time or inode
    // changed. A card rewritten in place is taken in at the next change of the folder; until then
    // a save still refuses to overwrite it.
    void refreshFromFolder();

    // The path of the file that holds the record; null when it has none yet.
    QString filePathForUniqueId(const QString& uniqueId) const;

    // The people with a value of the property equal to the text: a text property's value or any
    // entry of a multi-value of texts; with ignoringCase letter case aside. In book order. Answered
    // from an index that follows every change of the book's records.
    QList<ABPersonPtr> peopleWithValue(const QString& property, const QString& value, bool ignoringCase) const;

    // The records that pass the test, in book order.
    QList<ABRecordPtr> recordsMatchingSearchElement(const ABSearchElement& search) const;

    // True when a record was added, changed or removed, or "me" changed, since the last save.
    bool hasUnsavedChanges() const;
    // Writes what changed; true when everything was written. What could not be written is
    // reported and stays unsaved.
    bool save();

private:
    friend class ABRecord;
    void noteRecordChanged(const QString& uniqueId);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace carvello::platform
