/*
 * Hands out one address book for the process: a replacement if set, never deleted here, else an
 * owned one built on first request.
 */
#include "platform/AddressBook.h"

#include "platform/UserDefaults.h"

namespace carvello::platform {

namespace {

std::unique_ptr<AddressBook>& ownedShared()
{
    static std::unique_ptr<AddressBook> book;
    return book;
}

AddressBook*& replacement()
{
    static AddressBook* book = nullptr;
    return book;
}

} // namespace

AddressBook* AddressBook::sharedAddressBook(const UserDefaults& settings)
{
    if (replacement())
        return replacement();
    if (!ownedShared()) {
        // Read only at creation: a changed folder setting takes effect once
        // setSharedAddressBook(nullptr) has dropped the owned book.
        const QString setting = settings.stringForKey(kFolderSettingKey);
        ownedShared() = std::make_unique<AddressBook>(folderPathForSetting(setting));
    }
    return ownedShared().get();
}

void AddressBook::setSharedAddressBook(AddressBook* book)
{
    replacement() = book;
    if (!book)
        ownedShared().reset();
}

} // namespace carvello::platform
