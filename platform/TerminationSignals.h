#pragma once

#include <QObject>

class QSocketNotifier;

namespace carvello::platform {

// Turns SIGTERM, SIGINT and SIGHUP into a signal of the event loop, so that the application ends
// through its own quit sequence rather than in the middle of whatever it was doing. One per
// process; the handlers go back to the defaults when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // The number of the signal that arrived.
    void terminationRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace carvello::platform
