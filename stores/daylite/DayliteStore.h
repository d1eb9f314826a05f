#pragma once

#include "capture/StoreAdapter.h"

namespace carvello::stores::daylite {

class DayliteComponent;

// DayLite behind the save sequence: a record is saved through the adapter of the component, and a
// saved contact is opened in DayLite.
class DayliteStore final : public capture::StoreAdapter {
public:
    explicit DayliteStore(DayliteComponent& component) : component_(component) {}

    capture::Store store() const override { return capture::Store::DayLite; }
    // Saved with the new contact's key; failed when DayLite is not connected or made nothing.
    capture::StoreAnswer saveRecord(const QVariantMap& record, bool isRow) override;
    bool openRecord(const QString& identifier) override;

private:
    DayliteComponent& component_;
};

} // namespace carvello::stores::daylite
