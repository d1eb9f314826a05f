#pragma once

#include "app/ui/PaneContext.h"

#include <QWidget>

class QComboBox;
class QPlainTextEdit;

namespace carvello::app {

// The values new contacts start with: the home and work names, the default address, the note
// text, the sounds and the tool tips.
class DefaultsPane : public QWidget {
    Q_OBJECT
public:
    DefaultsPane(const PaneContext& context, QWidget* parent = nullptr);
    QPlainTextEdit* noteText() const { return note_; }
    // The sound menus from the alert sounds.
    void reload();

private:
    PaneContext context_;
    QPlainTextEdit* note_;
    QList<QComboBox*> sounds_;
};

} // namespace carvello::app
