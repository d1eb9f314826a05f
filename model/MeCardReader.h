#pragma once

#include "platform/ABRecord.h"

#include <QString>
#include <QVariantMap>

namespace carvello::model {

// The reads of a person's card that the owner record is filled from. The address-book adapter of
// the contact stores provides them; every read answers "" (or an empty dictionary) for an absent
// person or value.
class MeCardReader {
public:
    virtual ~MeCardReader() = default;

    virtual QString primaryEmailForPerson(const platform::ABPersonPtr& person) const = 0;
    virtual QString homePhoneForPerson(const platform::ABPersonPtr& person) const = 0;
    virtual QString workPhoneForPerson(const platform::ABPersonPtr& person) const = 0;
    virtual QString mobilePhoneForPerson(const platform::ABPersonPtr& person) const = 0;
    virtual QString urlForPersonForLabel(const platform::ABPersonPtr& person, const QString& label) const = 0;
    virtual QVariantMap primaryAddressForPerson(const platform::ABPersonPtr& person) const = 0;
};

} // namespace carvello::model
