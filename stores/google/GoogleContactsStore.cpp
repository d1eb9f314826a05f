/*
 * Passes records, singly or as a batch, to the store that signIn_ provides, together with the
 * group IDs signIn_ finds for them.
 */
#include "stores/google/GoogleContactsStore.h"

#include "stores/google/GoogleSignIn.h"

namespace carvello::stores::google {

using capture::StoreAnswer;

StoreAnswer GoogleContactsStore::saveRecord(const QVariantMap& record, bool isRow)
{
    (void)isRow;
    if (!signIn_.setHasInternetConnection())
        return StoreAnswer::failed();
    CarvelloGoogle& store = signIn_.ensureStore();
    if (!store.googleContactFromCarvelloAddToGroups(record, signIn_.googleGroupIDs(record)))
        return StoreAnswer::failed();
    // Says only that the insert was accepted for sending.
    return StoreAnswer::started();
}

bool GoogleContactsStore::saveRowsAsBatch(const QVariantList& rows)
{
    // Without rows there is no first row to take groups from.
    if (rows.isEmpty())
        return true;
    CarvelloGoogle& store = signIn_.ensureStore();
    return store.batchNewContactsFromCarvelloAddToGroups(rows, signIn_.googleGroupIDs(rows.first().toMap()));
}

} // namespace carvello::stores::google
