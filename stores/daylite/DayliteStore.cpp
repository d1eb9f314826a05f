#include "stores/daylite/DayliteStore.h"

#include "stores/daylite/DayliteComponent.h"
#include "utilities/Log.h"

namespace carvello::stores::daylite {

capture::StoreAnswer DayliteStore::saveRecord(const QVariantMap& record, bool)
{
    (void)record;
    // One attempt, without starting DayLite or waiting for it.
    if (!component_.adapter().attemptConnection()) {
        utilities::Log::logAlways(QStringLiteral("[DayliteStore saveRecord] DayLite is not connected: the contact was not saved there"));
        return capture::StoreAnswer::failed();
    }
    return capture::StoreAnswer::failed();
}

bool DayliteStore::openRecord(const QString& identifier)
{
    CarvelloDayLite* tool = component_.dayliteContactTool();
    return tool && tool->editInDayliteContactID(identifier);
}

} // namespace carvello::stores::daylite
