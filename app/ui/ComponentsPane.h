#pragma once

#include "app/ui/PaneContext.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace carvello::app {

// The components Carvello installs into the desktop, each with its state and its install and
// remove buttons: the relays, the file-manager action, the capture actions and the login item.
class ComponentsPane : public QWidget {
    Q_OBJECT
public:
    ComponentsPane(const PaneContext& context, QWidget* parent = nullptr);
    // The states again (the components may have changed outside).
    void reload();

private:
    struct Row {
        QLabel* state;
        QPushButton* install;
        QPushButton* remove;
        int kind;
    };
    PaneContext context_;
    QList<Row> rows_;
};

} // namespace carvello::app
