/*
 * Finds a service's open flag by a linear, case-sensitive scan of the fixed table.
 */
#include "engine/ExtractionResult.h"

namespace carvello::engine {

QString openFlagForServiceKey(const QString& serviceKey)
{
    for (const WebServiceKey& service : webServiceKeys) {
        if (service.key == serviceKey)
            return service.openFlag;
    }
    return {};
}

} // namespace carvello::engine
