/*
 * Saves captured records to DayLite and opens saved contacts there: a save needs a connection
 * first, runs through a DayliteSave made for that one record, and has its outcome reduced to
 * saved, duplicate or failed.
 */
#include "stores/daylite/DayliteStore.h"

#include "stores/daylite/DayliteComponent.h"
#include "stores/daylite/DayliteSave.h"
#include "utilities/Log.h"

namespace carvello::stores::daylite {

capture::StoreAnswer DayliteStore::saveRecord(const QVariantMap& record, bool)
{
    CarvelloDayLite& adapter = component_.adapter();
    // One attempt, without starting DayLite or waiting for it.
    if (!adapter.attemptConnection()) {
        utilities::Log::logAlways(QStringLiteral("[DayliteStore saveRecord] DayLite is not connected: the contact was not saved there"));
        return capture::StoreAnswer::failed();
    }
    const DayliteSaveResult result = DayliteSave(adapter, ud_).updateDayliteCV(record);
    switch (result.outcome) {
    case DayliteSaveResult::Outcome::Created: return capture::StoreAnswer::saved(result.contactID);
    case DayliteSaveResult::Outcome::Opened: return capture::StoreAnswer::duplicate();
    // A cancelled dialog gives the same answer as a failure, so callers cannot tell the two apart.
    case DayliteSaveResult::Outcome::Cancelled:
    case DayliteSaveResult::Outcome::Failed: break;
    }
    return capture::StoreAnswer::failed();
}

bool DayliteStore::openRecord(const QString& identifier)
{
    // The tool can be null, in which case the answer is false.
    CarvelloDayLite* tool = component_.dayliteContactTool();
    return tool && tool->editInDayliteContactID(identifier);
}

} // namespace carvello::stores::daylite
