#pragma once

#include <QString>
#include <QStringList>

namespace carvello::utilities {

// Button codes a modal alert answers, by the button's place.
constexpr int kAlertFirstButtonReturn = 1000;
constexpr int kAlertSecondButtonReturn = 1001;
constexpr int kAlertThirdButtonReturn = 1002;

// One modal alert as the user is to see it.
struct AlertRequest {
    QString message;         // main text
    QString informativeText; // smaller text below it; null for none
    QStringList buttons;     // one to three titles, in order
    bool critical = false;   // critical style (the application will quit)
};

// Shows alerts. The user interface installs one that shows a dialog; without it alerts are only logged.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert until a button is chosen; answers 1000, 1001 or 1002 by the chosen button.
    virtual int runModal(const AlertRequest& request) = 0;
};

// The presenter of a program without a user interface: logs the alert and answers the first button.
class LoggingAlertPresenter final : public AlertPresenter {
public:
    int runModal(const AlertRequest& request) override;
};

// Ends the application after a fatal alert, through the application's normal quit sequence.
class ApplicationTerminator {
public:
    virtual ~ApplicationTerminator() = default;
    virtual void terminate() = 0;
};

// Asks the Qt event loop to quit (queued, so it also works before the loop runs).
class EventLoopTerminator final : public ApplicationTerminator {
public:
    void terminate() override;
};

} // namespace carvello::utilities
