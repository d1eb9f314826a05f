#pragma once

namespace carvello::platform {

// Whether the machine can reach the internet, as the system's network service tells.
class NetworkReachability {
public:
    enum class State {
        Reachable,    // a route out of the machine exists
        NotReachable, // no network, or only the local link
        Unknown,      // the system gives no reachability facts (no network service to ask)
    };
    virtual ~NetworkReachability() = default;
    virtual State reachability() = 0;
};

} // namespace carvello::platform
