#pragma once

#include "stores/sms/SmsGroupUpdate.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace carvello::stores {

// The SMS progress panel: the bar, the message line and the stop button of a running group update.
// The update runs on the main thread, so each step redraws at once and lets a click on Stop through.
class SmsPanelWindow final : public QWidget, public SmsProgress {
public:
    // onStop: what the stop button does (the update's smsStop).
    explicit SmsPanelWindow(std::function<void()> onStop, QWidget* parent = nullptr);

    void begin(int count) override;
    void advance(int value, const QString& message) override;
    void end() override;

    QProgressBar* progressBar() const { return bar_; }
    QLabel* messageLine() const { return message_; }
    QPushButton* stopButton() const { return stop_; }

private:
    QProgressBar* bar_;
    QLabel* message_;
    QPushButton* stop_;
};

} // namespace carvello::stores
