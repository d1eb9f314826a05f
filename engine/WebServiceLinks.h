#pragma once

#include "engine/ExtractionResult.h"

#include <QString>

#include <optional>

namespace carvello::platform {
class UserDefaults;
}

// Profile links of well-known web services among the web addresses of a text.
namespace carvello::engine {

// The setting that holds a service's host fragment: the service key and "Fragment"
// ("twitterFragment"); the built-in fragment stands while the setting is absent or empty.
QString serviceFragmentKey(const QString& serviceKey);
// The built-in host fragment of a service key ("twitter.com/" for "twitter"); null for another key.
QString defaultServiceFragment(const QString& serviceKey);

// The service whose profile the address links to: the first service, in the engine's order, whose
// host fragment the address holds (case ignored), or whose label form ("Facebook::" anywhere in
// pre, "Twitter::" at its start) the web-address recogniser left in pre. None for an absent or
// empty address.
std::optional<WebServiceKey> webServiceForLink(const QString& url, const QString& pre,
                                               const platform::UserDefaults& defaults);

} // namespace carvello::engine
