#pragma once

#include "app/Alerts.h"
#include "utilities/AlertPresenter.h"

namespace carvello::app::ui {

// The modal alert as a message box: the buttons in order, the first the default.
class DialogAlertPresenter final : public utilities::AlertPresenter {
public:
    int runModal(const utilities::AlertRequest& request) override;
};

// The request alert as a message box with the single button "OK": a sheet (window-modal, over
// its window) when it has one, else application-modal.
class MessageBoxRequestAlertPresenter final : public RequestAlertPresenter {
public:
    void present(const RequestAlert& alert, std::function<void()> dismissed) override;
};

} // namespace carvello::app::ui
