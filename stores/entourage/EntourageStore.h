#pragma once

#include "capture/StoreAdapter.h"

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores {

// Entourage behind the save sequence: a record that Entourage already holds is opened instead of
// written; otherwise a new contact is made and its GUID answered. A script that fails (Entourage
// is not here) is a failed save, counted nowhere, and the sequence goes on with the other stores
// and outputs.
class EntourageStore : public capture::StoreAdapter {
public:
    explicit EntourageStore(const platform::UserDefaults& ud) : ud_(ud) {}

    capture::Store store() const override { return capture::Store::Entourage; }
    capture::StoreAnswer saveRecord(const QVariantMap& record, bool isRow) override;
    bool openRecord(const QString& identifier) override;

private:
    const platform::UserDefaults& ud_;
};

} // namespace carvello::stores
