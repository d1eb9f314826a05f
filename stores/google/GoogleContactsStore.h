#pragma once

#include "capture/StoreAdapter.h"

namespace carvello::stores::google {

class GoogleSignIn;

// Google Contacts behind the save sequence. A record is inserted after a reachability re-test
// (offline: nothing is sent, the offline handling applies); rows go as batches. The inserts are
// answered later: the store counts what the service added.
class GoogleContactsStore : public capture::StoreAdapter {
public:
    explicit GoogleContactsStore(GoogleSignIn& signIn) : signIn_(signIn) {}

    capture::Store store() const override { return capture::Store::GoogleContacts; }
    capture::StoreAnswer saveRecord(const QVariantMap& record, bool isRow) override;
    // The rows' group names are those of the first row, which the panel shows.
    bool saveRowsAsBatch(const QVariantList& rows) override;

private:
    GoogleSignIn& signIn_;
};

} // namespace carvello::stores::google
