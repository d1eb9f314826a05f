#pragma once

#include "utilities/AlertPresenter.h"

#include <QList>

namespace carvello::testing {

// Records the alerts shown (each answered with its first button) and the quits asked for.
struct RecordingAlerts final : utilities::AlertPresenter, utilities::ApplicationTerminator {
    int runModal(const utilities::AlertRequest& request) override
    {
        shown.append(request);
        return utilities::kAlertFirstButtonReturn;
    }
    void terminate() override { ++terminations; }

    QList<utilities::AlertRequest> shown;
    int terminations = 0;
};

} // namespace carvello::testing
