#pragma once

#include <QString>

#include <functional>

class QWindow;

namespace carvello::app {

enum class AlertStyle { Informational, Warning, Critical };

// One request alert as the user is to see it: the single button "OK", the small text shown as it
// stands, and the window it is attached to (nullptr: an application-modal alert).
struct RequestAlert {
    QString message;
    QString smallText;
    AlertStyle style = AlertStyle::Informational;
    QWindow* sheetParent = nullptr;
};

// Shows request alerts. A sheet returns at once and calls dismissed when the user closes it; a
// modal alert calls it before it returns.
class RequestAlertPresenter {
public:
    virtual ~RequestAlertPresenter() = default;
    virtual void present(const RequestAlert& alert, std::function<void()> dismissed) = 0;
};

// Without a screen: the alert is logged and taken as dismissed.
class LoggingRequestAlertPresenter final : public RequestAlertPresenter {
public:
    void present(const RequestAlert& alert, std::function<void()> dismissed) override;
};

// The request alert: on the contact panel while it is visible, else on the configuration window
// while that is visible, else modal. With doDie it is critical, an empty small text becomes
// "Carvello is unable to run!", and the application ends once it is dismissed.
class Alerts {
public:
    // Where a sheet can go: the visible window of the panel and of the configuration window
    // (nullptr when not visible).
    using WindowSource = std::function<QWindow*()>;

    Alerts(RequestAlertPresenter& presenter, WindowSource contactPanel, WindowSource configuration);

    void postRequestAlertSmallTextDoDie(const QString& message, const QString& smallText, bool doDie);

    // Critical with doDie; warning when the message holds "warning" in any letter case.
    static AlertStyle styleFor(const QString& message, bool doDie);

private:
    RequestAlertPresenter& presenter_;
    WindowSource contactPanel_;
    WindowSource configuration_;
};

} // namespace carvello::app
