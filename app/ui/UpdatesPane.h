#pragma once

#include "app/ui/PaneContext.h"

#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;

namespace carvello::app {

class UpdateSettings;
struct UpdateCheckResult;

// The Updates pane: whether Carvello looks for new versions by itself, a check on request and
// what the last check found, with the new version's page.
class UpdatesPane : public QWidget {
    Q_OBJECT
public:
    UpdatesPane(const PaneContext& context, QWidget* parent = nullptr);

    // The last check's outcome again.
    void reload();
    QLabel* status() const { return status_; }
    QPushButton* checkNow() const { return check_; }
    QPushButton* openPage() const { return page_; }

private:
    UpdateSettings* updates() const;
    void show(const UpdateCheckResult& result);

    PaneContext context_;
    UpdateSettings* connected_ = nullptr;
    QLabel* status_;
    QPushButton* check_;
    QPushButton* page_;
    QUrl pageAddress_;
};

} // namespace carvello::app
