/*
 * Saves a contact record to Entourage and opens contacts by GUID, looking for a match first so
 * that a known contact is answered as a duplicate and not created again.
 */
#include "stores/entourage/EntourageStore.h"

#include "stores/entourage/CarvelloEntourage.h"
#include "utilities/Log.h"

namespace carvello::stores {

capture::StoreAnswer EntourageStore::saveRecord(const QVariantMap& record, bool)
{
    if (CarvelloEntourage::matchFound(record, ud_))
        return capture::StoreAnswer::duplicate();
    const QString guid = CarvelloEntourage::entourageContactFromCarvello(record);
    if (guid.isNull()) {
        utilities::Log::logAlways(QStringLiteral("Entourage could not be reached: the contact was not saved there."));
        return capture::StoreAnswer::failed();
    }
    return capture::StoreAnswer::saved(guid);
}

bool EntourageStore::openRecord(const QString& identifier)
{
    // Without a GUID there is no contact to show, so Entourage is left alone.
    if (identifier.isEmpty())
        return false;
    CarvelloEntourage::openEntourageForGUID(identifier);
    return true;
}

} // namespace carvello::stores
