/*
 * Reduces Qt's network information to reachable, not reachable or unknown, asking afresh at each
 * call.
 */
#include "platform/SystemReachability.h"

#include <QNetworkInformation>

namespace carvello::platform {

NetworkReachability::State SystemReachability::reachability()
{
    QNetworkInformation* information = QNetworkInformation::instance();
    // There is no instance until a backend is loaded. A failed load gives Unknown and is tried
    // again at the next call.
    if (!information && QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        information = QNetworkInformation::instance();
    if (!information)
        return State::Unknown;
    switch (information->reachability()) {
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Site: return State::Reachable;
    case QNetworkInformation::Reachability::Disconnected:
    // A local connection may not lead beyond the local network, so it counts as not reachable.
    case QNetworkInformation::Reachability::Local: return State::NotReachable;
    case QNetworkInformation::Reachability::Unknown: break;
    }
    return State::Unknown;
}

} // namespace carvello::platform
