/*
 * Stacks a heading over a word-wrapped note and keeps both at the top with a stretch below them.
 */
#include "app/ui/PlaceholderPane.h"

#include "app/ui/PaneContext.h"

#include <QVBoxLayout>

namespace carvello::app {

PlaceholderPane::PlaceholderPane(const QString& title, const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paneHeading(title, this));
    layout->addWidget(paneNote(text, this));
    layout->addStretch(1);
}

} // namespace carvello::app
