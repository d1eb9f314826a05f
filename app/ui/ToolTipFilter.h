#pragma once

#include <QObject>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::app {

// Holds the application's tool tips back while the settings ask for a delay of 30 seconds or more
// ("NSInitialToolTipDelay", which the hide-tool-tips box writes and removes).
class ToolTipFilter : public QObject {
    Q_OBJECT
public:
    explicit ToolTipFilter(const platform::UserDefaults& ud, QObject* parent = nullptr) : QObject(parent), ud_(ud) {}
    bool tipsHidden() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const platform::UserDefaults& ud_;
};

} // namespace carvello::app
