#include "utilities/UrlOpener.h"

#include "utilities/Log.h"

namespace carvello::utilities {

bool LoggingUrlOpener::openUrl(const QUrl& url)
{
    // The URL itself may carry a message's text, so only its scheme is logged.
    Log::logAlways(format("No desktop URL opener available; %@: URL not opened", url.scheme()));
    return false;
}

} // namespace carvello::utilities
