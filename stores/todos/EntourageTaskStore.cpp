/*
 * Maps a script call's GUID onto the task store interface: an empty GUID is the sign of failure
 * and yields an invalid identifier with an error text.
 */
#include "stores/todos/EntourageTaskStore.h"

#include "stores/entourage/CarvelloEntourage.h"

namespace carvello::stores {

TaskStoreAdapter::Created EntourageTaskStore::createTask(const QVariantMap& task)
{
    const QString guid = CarvelloEntourage::entourageTaskFromCarvello(task);
    if (guid.isEmpty())
        return {QVariant(), QStringLiteral("Entourage did not make the task (it cannot be reached).")};
    return {guid, {}};
}

void EntourageTaskStore::openTask(const QVariant& identifier) { CarvelloEntourage::openEntourageTaskGUID(identifier.toString()); }

} // namespace carvello::stores
