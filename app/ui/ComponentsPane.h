#pragma once

#include "app/ui/PaneContext.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace carvello::app {

namespace ui {
class HotKeyRecorder;
}

// The components Carvello installs into the desktop, each with its state and its install and
// remove buttons: the relays, the file-manager action, the capture actions and the login item;
// below them the recorders of the four global hot keys, each with how its registration went.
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
    struct HotKeyRow {
        QLabel* title;
        ui::HotKeyRecorder* recorder;
        QLabel* state;
        int hotKey;
    };
    void addHotKeys(QVBoxLayout* layout);
    void showRegistration(const HotKeyRow& row);

    PaneContext context_;
    QList<Row> rows_;
    QList<HotKeyRow> hotKeys_;
};

} // namespace carvello::app
