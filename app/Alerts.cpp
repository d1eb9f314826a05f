/*
 * Turns a request for an alert into one RequestAlert with text, style and parent window, and hands
 * it to a presenter together with a callback. With doDie, the end of the application hangs on that
 * callback, not on the return of present(). The presenter without a screen logs the alert and
 * calls back at once.
 */
#include "app/Alerts.h"

#include "utilities/AlertPresenter.h"
#include "utilities/Format.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

namespace carvello::app {

void LoggingRequestAlertPresenter::present(const RequestAlert& alert, std::function<void()> dismissed)
{
    utilities::Log::logAlways(utilities::format("Alert: %@; Small: %@", alert.message, alert.smallText));
    if (dismissed)
        dismissed();
}

Alerts::Alerts(RequestAlertPresenter& presenter, WindowSource contactPanel, WindowSource configuration)
    : presenter_(presenter), contactPanel_(std::move(contactPanel)), configuration_(std::move(configuration))
{
}

AlertStyle Alerts::styleFor(const QString& message, bool doDie)
{
    if (doDie)
        return AlertStyle::Critical;
    // Without doDie, "Warning: disk full" gives Warning and "Disk full" gives Informational.
    return message.contains(QLatin1String("warning"), Qt::CaseInsensitive) ? AlertStyle::Warning
                                                                           : AlertStyle::Informational;
}

void Alerts::postRequestAlertSmallTextDoDie(const QString& message, const QString& smallText, bool doDie)
{
    RequestAlert alert;
    alert.message = message;
    alert.smallText = doDie && smallText.isEmpty() ? QStringLiteral("Carvello is unable to run!") : smallText;
    alert.style = styleFor(message, doDie);
    // An empty source is skipped, because calling an empty std::function throws.
    alert.sheetParent = contactPanel_ ? contactPanel_() : nullptr;
    if (!alert.sheetParent && configuration_)
        alert.sheetParent = configuration_();
    // A sheet returns before the user has read it, so terminating after present() would be too
    // early. The callback captures doDie by value and stays valid after this method returns.
    presenter_.present(alert, [doDie] {
        if (doDie)
            utilities::VoruDori::applicationTerminator().terminate();
    });
}

} // namespace carvello::app
