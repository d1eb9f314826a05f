#pragma once

#include "capture/StoreAdapter.h"

namespace carvello::platform {
class AddressBook;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores {

// The Address Book (the vCard folder) behind the save sequence: under matchInAB a duplicate is
// opened instead of written; otherwise the record's person joins the book and up to three of its
// groups and the book is saved, except for rows, which are saved once after the last one.
class AddressBookStore : public capture::StoreAdapter {
public:
    AddressBookStore(platform::AddressBook& book, platform::UserDefaults& ud);

    capture::Store store() const override { return capture::Store::AddressBook; }
    capture::StoreAnswer saveRecord(const QVariantMap& record, bool isRow) override;
    void finishRows() override;
    bool openRecord(const QString& identifier) override;

private:
    platform::AddressBook& book_;
    platform::UserDefaults& ud_;
    bool inRows_ = false;
};

} // namespace carvello::stores
