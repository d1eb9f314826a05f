#pragma once

#include "capture/StoreAdapter.h"

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores::daylite {

class DayliteComponent;

// DayLite behind the save sequence: a record is saved through the adapter of the component, and a
// saved contact is opened in DayLite.
class DayliteStore final : public capture::StoreAdapter {
public:
    DayliteStore(DayliteComponent& component, const platform::UserDefaults& ud) : component_(component), ud_(ud) {}

    capture::Store store() const override { return capture::Store::DayLite; }
    // Saved with the new contact's key (none for an organisation); duplicate when a match was
    // opened instead; failed when DayLite is not connected, the user cancelled or a step failed.
    capture::StoreAnswer saveRecord(const QVariantMap& record, bool isRow) override;
    bool openRecord(const QString& identifier) override;

private:
    DayliteComponent& component_;
    const platform::UserDefaults& ud_;
};

} // namespace carvello::stores::daylite
