#pragma once

#include "platform/NetworkReachability.h"

namespace carvello::platform {

// Reachability from QNetworkInformation (NetworkManager or GLib's network monitor); needs a
// QCoreApplication. A site or internet connection counts as reachable.
class SystemReachability final : public NetworkReachability {
public:
    State reachability() override;
};

} // namespace carvello::platform
